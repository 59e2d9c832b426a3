#include "engine/linear/Code128.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NearTies.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ElementWidthReport.h"
#include "engine/report/ReportText.h"

uint8_t c128_start_char_was;
uint8_t c128_char_set;
uint8_t c128_original_set;
uint8_t c128_decode_data[C128_BUFFER_LEN];
uint8_t c128_num_chars;
uint8_t c128_serial_data[C128_SERIAL_LEN];
int c128_serial_num_chars;
char c128_lines[2][C128_BUFFER_LEN];
uint8_t c128_func4_loc;
uint8_t c128_link;
int c128_bwg_total;
int c128_bwg_num_chars;
int out_of_tol;
int do_tassimo;
int tassimo_type;

namespace {

constexpr int kElements = 6;
constexpr int kModules = 11;
constexpr int kInvalid = 255;
constexpr int kMarginMultiple = 7;
constexpr int kValues = 108;
constexpr uint8_t kSetA = 1;
constexpr uint8_t kSetB = 3;
constexpr uint8_t kSetC = 2;
// Serial-form markers of the code-set changes.
constexpr uint8_t kMarkA = 133;
constexpr uint8_t kMarkB = 134;
constexpr uint8_t kMarkC = 135;
constexpr int kPhraseEncodation = 122;

// Element widths in modules of each symbol value, bar first (ISO/IEC 15417
// table of symbol characters); 106 is the stop's first six elements, 107 its
// last six read backwards.
constexpr int kPatterns[kValues] = {
    212222, 222122, 222221, 121223, 121322, 131222, 122213, 122312, 132212, 221213, 221312, 231212, 112232,
    122132, 122231, 113222, 123122, 123221, 223211, 221132, 221231, 213212, 223112, 312131, 311222, 321122,
    321221, 312212, 322112, 322211, 212123, 212321, 232121, 111323, 131123, 131321, 112313, 132113, 132311,
    211313, 231113, 231311, 112133, 112331, 132131, 113123, 113321, 133121, 313121, 211331, 231131, 213113,
    213311, 213131, 311123, 311321, 331121, 312113, 312311, 332111, 314111, 221411, 431111, 111224, 111422,
    121124, 121421, 141122, 141221, 112214, 112412, 122114, 122411, 142112, 142211, 241211, 221114, 413111,
    241112, 134111, 111242, 121142, 121241, 114212, 124112, 124211, 411212, 421112, 421211, 212141, 214121,
    412121, 111143, 111341, 131141, 114113, 114311, 411113, 411311, 113141, 114131, 311141, 411131, 211412,
    211214, 211232, 233111, 211133,
};

constexpr int pattern_element(int value, int i)
{
    int p = kPatterns[value];
    for (int k = 5; k > i; --k)
        p /= 10;
    return p % 10;
}

// Bits 0-3 the bar total; bits 4-11 the first four elements less one, two
// bits each.
struct BarInfo {
    uint32_t v[kValues];
};
constexpr BarInfo make_bar_info()
{
    BarInfo info{};
    for (int value = 0; value < kValues; ++value) {
        const uint32_t bars = uint32_t(pattern_element(value, 0) + pattern_element(value, 2) + pattern_element(value, 4));
        uint32_t packed = bars;
        for (int i = 0; i < 4; ++i)
            packed |= uint32_t(pattern_element(value, i) - 1) << (4 + 2 * i);
        info.v[value] = packed;
    }
    return info;
}
constexpr BarInfo c128_bar_info = make_bar_info();

// Key of four edge distances in modules: (k - 2) mod 4, two bits each, the
// first distance lowest.
constexpr int edge_key(const int k[4])
{
    int key = 0;
    for (int j = 0; j < 4; ++j)
        key |= ((k[j] - 2) % 4) << (2 * j);
    return key;
}

struct Lookup {
    uint8_t v[256];
    bool unique;
};
constexpr Lookup make_lookup()
{
    Lookup table{};
    table.unique = true;
    for (int key = 0; key < 256; ++key)
        table.v[key] = kInvalid;
    for (int value = 0; value < kValues; ++value) {
        int k[4] = {};
        for (int j = 0; j < 4; ++j)
            k[j] = pattern_element(value, j) + pattern_element(value, j + 1);
        const int key = edge_key(k);
        if (table.v[key] != kInvalid)
            table.unique = false;
        table.v[key] = uint8_t(value);
    }
    return table;
}
constexpr Lookup kLookup = make_lookup();
static_assert(kLookup.unique, "every Code 128 value needs a key of its own");

// Meaning of values 96-102 as serial markers.
constexpr uint8_t c128_upper_table[7] = {131, 130, 136, 135, 134, 133, 129};
constexpr char control_char_letters[] = "NUSHSTETEOENACBEBSHTLFVTFFCRSOSIDLD1D2D3D4NKSYEBCAEMSUESFSGSRSUSSP";

bool fits(const uint32_t *p, int n)
{
    return p >= load_buf && p + n < load_buf + data_len;
}

bool trad_slot(int index)
{
    return index >= 0 && index < ANSI_TRAD_ELEMENTS;
}

// 1.5 w rounded half up.
uint32_t one_and_a_half(uint32_t w)
{
    return uint32_t((uint64_t(3) * w * 32768 + 32768) >> 16);
}

// The other values each character could have been read as (near ties).
// Those of the character single_char_c128 read last.
NearTieAlternatives lastAlternatives;
// Those of each character of the pass, in the order the scan met them.
NearTieAlternatives passAlternatives[C128_BUFFER_LEN];

// Hundredths of a module that bars totalling m hundredths lie from the bar
// total of value.
int64_t bar_miss(uint32_t m, int value)
{
    const int64_t n = 100 * int64_t(c128_bar_info.v[value] & 15u);
    return m < n ? n - m : m - n;
}

// k: the four edge distances read, in modules; margins: each one's distance
// to the nearer bound, toward: the side of that bound (-1 or 1); m: the bars
// in hundredths of a module. An alternative's bars fit its bar total no
// worse than the value read.
void find_alternatives(const int k[4], const int64_t margins[4], const int toward[4], uint32_t s, int value,
                       uint32_t m)
{
    const bool bars = currentSystemSetup->NegativeMode() == 0;
    const bool startValue = value >= C128_START_A;
    near_tie_alternatives(
        4, k, margins, toward, 2, 7, s,
        [&](const int *other, int64_t cost, auto add) {
            const int v = c128_lookup[edge_key(other)];
            // A start stays a start, a data or check character stays one.
            const bool kind = startValue ? v >= C128_START_A && v <= C128_START_C : v < C128_START_A;
            if (v != kInvalid && v != value && kind && !(bars && bar_miss(m, v) > bar_miss(m, value)))
                add(v, cost);
        },
        lastAlternatives);
}

// The least cost of a reading other than the one that passed the check,
// made of alternatives of its characters, that passes it as well;
// NEAR_TIE_NONE when there is none. values are in symbol order; the scan met
// them the other way round when direct is 1.
int other_reading_cost(const unsigned char *values, int n)
{
    constexpr int kMod = 103;
    // Characters past the decode buffers keep no alternatives; such a symbol
    // does not fit those buffers either and is refused.
    if (n > C128_BUFFER_LEN)
        return NEAR_TIE_NONE;
    int best[kMod];
    // The start and the data characters add to the sum, the check character
    // stands on the other side (the stop, last, has no weight).
    least_reading_costs(
        passAlternatives, n,
        [&](int scanned, int a) {
            const int i = direct == 1 ? n - 1 - scanned : scanned;
            if (i > n - 2)
                return -1;
            const int weight = i == 0 ? 1 : i == n - 2 ? kMod - 1 : i;
            return (weight * (int(passAlternatives[scanned].value[a]) - int(values[i]) + kMod)) % kMod;
        },
        [](int g, int h) { return (g + h) % kMod; }, best);
    return best[0];
}

// The decoded symbol being interpreted: text, serial form and labels.
struct Interpretation {
    unsigned char text[DECODE_DATA_LEN];
    int textLen;
    bool overflow;
    // A data character was read: function characters alone carry no message.
    bool data;

    void text_byte(unsigned char b)
    {
        if (textLen < DECODE_DATA_LEN - 1)
            text[textLen++] = b;
        else
            overflow = true;
    }
    void serial_byte(uint8_t b)
    {
        if (c128_serial_num_chars < C128_SERIAL_LEN - 1)
            c128_serial_data[c128_serial_num_chars++] = b;
        else
            overflow = true;
    }
};

void label_byte(int position, unsigned char b, uint8_t set)
{
    static const char hex[] = "0123456789ABCDEF";
    if (b == ' ')
        set_lines(position, 'S', 'p');
    else if (b == 127 && set == kSetB)
        set_lines(position, 'D', 'L');
    else if (b < 32)
        set_lines(position, control_char_letters[2 * b], control_char_letters[2 * b + 1]);
    else if (b >= 128)
        set_lines(position, hex[b >> 4], hex[b & 15]);
    else
        set_lines(position, char(b), ' ');
}

// One data byte of set A or B (after an FNC4 with 128 added).
void data_byte(Interpretation &out, int position, unsigned char b)
{
    if (c128_func4_loc != 0) {
        b = static_cast<unsigned char>(b + 128);
        c128_func4_loc = 0;
    }
    out.data = true;
    out.text_byte(b);
    out.serial_byte(b);
    label_byte(position, b, c128_char_set);
}

void function_char(Interpretation &out, int position, unsigned char marker)
{
    out.text_byte(marker);
    out.serial_byte(marker);
    set_lines(position, 'F', char('0' + (marker - C128_FNC1 + 1)));
    if (marker == C128_FNC4)
        c128_func4_loc = 1;
}

void change_set(Interpretation &out, int position, uint8_t to)
{
    const uint8_t mark = to == kSetA ? kMarkA : to == kSetB ? kMarkB : kMarkC;
    const char letter = to == kSetA ? 'A' : to == kSetB ? 'B' : 'C';
    out.serial_byte(mark);
    set_lines(position, letter, letter);
    if (c128_char_set == kSetC && to != kSetC)
        c128_original_set = to;
    else
        c128_original_set = 0;
    c128_char_set = to;
}

// A shifted character has been read: its set ends.
void end_shift()
{
    if (c128_original_set != 0) {
        c128_char_set = c128_original_set;
        c128_original_set = 0;
    }
}

// Value v of set A or B at position.
void interpret_ab(Interpretation &out, int position, int v)
{
    const bool setA = c128_char_set == kSetA;
    if (v < 64 || (!setA && v < 96)) {
        data_byte(out, position, static_cast<unsigned char>(v + 32));
        end_shift();
        return;
    }
    if (v < 96) {
        data_byte(out, position, static_cast<unsigned char>(v - 64));
        end_shift();
        return;
    }
    switch (v) {
    case 96:
        function_char(out, position, C128_FNC3);
        end_shift();
        return;
    case 97:
        function_char(out, position, C128_FNC2);
        end_shift();
        return;
    case 102:
        function_char(out, position, C128_FNC1);
        end_shift();
        return;
    case 98: {
        const uint8_t to = setA ? kSetB : kSetA;
        c128_original_set = c128_char_set;
        c128_char_set = to;
        out.serial_byte(setA ? kMarkB : kMarkA);
        set_lines(position, '^', to == kSetA ? 'A' : 'B');
        return;
    }
    case 99:
        change_set(out, position, kSetC);
        return;
    case 100:
        if (setA)
            change_set(out, position, kSetB);
        else {
            function_char(out, position, C128_FNC4);
            end_shift();
        }
        return;
    default:  // 101
        if (setA) {
            function_char(out, position, C128_FNC4);
            end_shift();
        } else
            change_set(out, position, kSetA);
        return;
    }
}

void interpret_c(Interpretation &out, int position, int v)
{
    if (v < 100) {
        const unsigned char tens = static_cast<unsigned char>('0' + v / 10);
        const unsigned char units = static_cast<unsigned char>('0' + v % 10);
        out.data = true;
        out.text_byte(tens);
        out.text_byte(units);
        out.serial_byte(tens);
        out.serial_byte(units);
        set_lines(position, char(tens), char(units));
    } else if (v == 100) {
        change_set(out, position, kSetB);
    } else if (v == 101) {
        change_set(out, position, kSetA);
    } else {
        function_char(out, position, C128_FNC1);
    }
}

// Interprets the n symbol values through the code sets; the text replaces
// the values in decode_data. False when the symbol does not fit the buffers
// or holds no data character: Start C, FNC1 and the value 1 of every GS1-128
// that begins with AI 01 pass the check as a symbol of their own, so a stop
// misread after them would otherwise report an FNC1 alone.
bool lookup_c128(unsigned char *values, int n)
{
    static Interpretation out;
    out.textLen = 0;
    out.overflow = false;
    out.data = false;
    c128_num_chars = 0;
    c128_serial_num_chars = 0;
    c128_func4_loc = 0;
    if (n >= C128_BUFFER_LEN)
        return false;
    values[0] = c128_start_char_was;
    values[n - 1] = C128_STOP;
    const char startLetter = char(GetC128StartChar());
    set_lines(0, '*', startLetter);
    out.serial_byte(startLetter == 'A' ? kMarkA : startLetter == 'B' ? kMarkB : kMarkC);
    for (int i = 1; i <= n - 3; ++i) {
        const int v = values[i];
        if (v > 102)
            break;
        if (c128_char_set == kSetC)
            interpret_c(out, i, v);
        else
            interpret_ab(out, i, v);
    }
    if (out.overflow || !out.data)
        return false;
    if (c128_original_set != 0)
        c128_link = 1;
    set_lines(n - 2, 'C', 'K');
    set_lines(n - 1, '*', '*');
    c128_lines[0][n] = 0;
    c128_lines[1][n] = 0;

    std::memcpy(c128_decode_data, values, size_t(n));
    c128_decode_data[n] = 0;
    c128_num_chars = uint8_t(n);
    std::memcpy(decode_data, out.text, size_t(out.textLen));
    decode_data[out.textLen] = 0;
    num_chars = uint16_t(out.textLen);
    return true;
}

// Sum of elements from..to of the symbol between the margins, inside the
// scan.
uint32_t element_sum(const uint32_t *from, int n)
{
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i)
        if (from + i >= load_buf && from + i < load_buf + data_len)
            sum += from[i];
    return sum;
}

void select_start(int ch)
{
    c128_char_set = ch == C128_START_A ? kSetA : ch == C128_START_B ? kSetB : kSetC;
    c128_start_char_was = uint8_t(ch);
}

char *text_line()
{
    return display_string;
}

}  // namespace

int code128::extract_element(int kind, int value)
{
    if (value < 0 || value >= kValues || kind < 0 || kind > 5)
        return 0;
    const uint32_t info = c128_bar_info.v[value];
    const int first[4] = {int((info >> 4) & 3) + 1, int((info >> 6) & 3) + 1, int((info >> 8) & 3) + 1,
                          int((info >> 10) & 3) + 1};
    if (kind < 4)
        return first[kind];
    const int bars = int(info & 15);
    if (kind == 4)
        return bars - first[0] - first[2];
    return kModules - bars - first[1] - first[3];
}

const uint8_t c128_lookup[256] = {
#define QM_C128_ROW(r) kLookup.v[r], kLookup.v[r + 1], kLookup.v[r + 2], kLookup.v[r + 3]
#define QM_C128_ROW16(r) QM_C128_ROW(r), QM_C128_ROW(r + 4), QM_C128_ROW(r + 8), QM_C128_ROW(r + 12)
    QM_C128_ROW16(0),   QM_C128_ROW16(16),  QM_C128_ROW16(32),  QM_C128_ROW16(48),
    QM_C128_ROW16(64),  QM_C128_ROW16(80),  QM_C128_ROW16(96),  QM_C128_ROW16(112),
    QM_C128_ROW16(128), QM_C128_ROW16(144), QM_C128_ROW16(160), QM_C128_ROW16(176),
    QM_C128_ROW16(192), QM_C128_ROW16(208), QM_C128_ROW16(224), QM_C128_ROW16(240),
#undef QM_C128_ROW16
#undef QM_C128_ROW
};

int c128_install()
{
    return install_symbology(SYMBOLOGY_C128, simple_main, simple_decodability, simple_decodability_char, c128_bwg,
                             c128_qz, c128_qz_size, nullptr, 0, 0, 0, 0, c128_init_per_session, c128_post_session);
}

int c128_init_per_session(int value)
{
    return value;
}

int c128_post_session(int value)
{
    return value;
}

void c128_activate()
{
    sim_main = simple_main;
    sim_char = char_c128;
    sim_start = c128_start;
    sim_stop = c128_stop;
    sim_post_margins = c128_post_margins;
    sim_check = c128_check;
    sim_init_scan = c128_init_scan;
    sim_find_margins = sim_auto_margins;
    sim_must_save_start = 1;
    sim_must_save_stop = 1;
    sim_marg_mult = kMarginMultiple;
    do_tassimo = 0;
    if (currentSystemSetup != nullptr)
        currentSystemSetup->SetTassimoC128(0);
}

void initC128Params(int)
{
    c128_original_set = 0;
}

void c128_init_scan()
{
    c128_bwg_total = 0;
    c128_bwg_num_chars = 0;
    sim_brute_force = 1;
}

int single_char_c128(uint32_t *p, int reverse, int record)
{
    lastAlternatives.count = 0;
    if (!fits(p, kElements))
        return kInvalid;
    // The six elements in symbol order.
    uint32_t e[kElements];
    for (int i = 0; i < kElements; ++i)
        e[i] = reverse != 0 ? p[kElements - 1 - i] : p[i];
    const uint32_t s = e[0] + e[1] + e[2] + e[3] + e[4] + e[5];
    sim_char_sum = int(s);
    if (s == 0)
        return kInvalid;
    const uint32_t h = one_and_a_half(s);
    int k[4];
    int64_t margins[4];
    int toward[4];
    uint32_t smallestMargin = s;
    for (int j = 0; j < 4; ++j) {
        const uint32_t t11 = kModules * (e[j] + e[j + 1]);
        k[j] = int((t11 + s / 2) / s);
        if (k[j] < 2 || k[j] > 7)
            return kInvalid;
        const int64_t lower = int64_t(h) + int64_t(k[j] - 2) * s;
        const int64_t upper = lower + s;
        int64_t margin = int64_t(t11) - lower;
        toward[j] = -1;
        if (upper - int64_t(t11) < margin) {
            margin = upper - int64_t(t11);
            toward[j] = 1;
        }
        if (margin < 0)
            margin = 0;
        margins[j] = margin;
        if (uint32_t(margin) < smallestMargin)
            smallestMargin = uint32_t(margin);
        if (record != 0 && 2 * int64_t(s) < 5 * (2 * int64_t(t11) - lower - upper < 0 ? lower + upper - 2 * int64_t(t11)
                                                                                   : 2 * int64_t(t11) - lower - upper)) {
            out_of_tol = 1;
            const int scanElement = reverse != 0 ? kElements - 1 - j : j;
            const int slot = kElements * num_chars + scanElement;
            if (traditional_element_info != nullptr && trad_slot(slot))
                traditional_element_info[slot] |= 2;
        }
    }
    const int value = c128_lookup[edge_key(k)];
    if (value == kInvalid)
        return kInvalid;

    const uint32_t edge = (s / 2 + 200 * smallestMargin) / s;
    const uint32_t b3 = e[0] + e[2] + e[4];
    const uint32_t m = uint32_t(lint_div(int(kModules * b3), int(s)));
    const uint32_t n = 100u * (c128_bar_info.v[value] & 15u);
    // Hundredths of a module the bars lie from the value's bar total beyond
    // three width units of slack; negative inside the slack.
    const int64_t dev = m < n ? int64_t(n) - (1100 * (int64_t(b3) + 3) + s / 2) / s
                              : (1100 * (int64_t(b3) - 3) + s / 2) / s - int64_t(n);
    uint32_t d = edge;
    if (currentSystemSetup->NegativeMode() == 0 && dev >= 7) {
        // The bars of every character total an even number of modules: bars
        // 1.75 modules off the value's total belong to another character, one
        // whose edge distances were misread. Two such misreads in a scan can
        // meet the check character, as a '3' read as '7' beside a check
        // character read as the one '7' asks.
        if (dev > 175)
            return kInvalid;
        const uint32_t bar = uint32_t(175 - dev) * 100 / 175;
        if (bar < d)
            d = bar;
    }
    sim_char_decodability = uint16_t(d);
    find_alternatives(k, margins, toward, s, value, m);

    if (record == 0)
        return value;
    int gain = (int(m) - int(n)) / 3;
    if (currentSystemSetup->NegativeMode() == 1) {
        int corr = currentSystemSetup->CorrFact();
        if (corr > 100)
            corr = 100 - corr;
        gain += corr / 4;
    }
    c128_bwg_total += gain;
    ++c128_bwg_num_chars;

    add_trad_nominal(int((10 * s + 5) / kModules));
    add_trad_tol(int((4 * s + 5) / kModules));
    for (int i = 0; i < kElements; ++i) {
        const int symbolElement = reverse != 0 ? kElements - 1 - i : i;
        const int modules = code128::extract_element(symbolElement, value);
        const int slot = kElements * num_chars + i;
        const int64_t perfect = int64_t(s) * modules;
        const int64_t deviation = int64_t(kModules) * p[i] - perfect;
        if (perfect_els != nullptr && trad_slot(slot))
            perfect_els[slot] = int32_t(perfect);
        if (tolerance_els != nullptr && trad_slot(slot))
            tolerance_els[slot] = int32_t(deviation);
        const bool bar = (symbolElement & 1) == 0;
        add_stat_value(bar ? 1 : 0, modules - 1, count_to_mil(int(p[i])));
        if ((deviation < 0 ? -deviation : deviation) * 10 > 4 * int64_t(s)) {
            if (traditional_element_info != nullptr && trad_slot(slot))
                traditional_element_info[slot] |= 1;
            count_el_out(0);
        }
    }
    return value;
}

int char_c128(uint32_t *p)
{
    const int ch = single_char_c128(p, direct, 1);
    NearTieAlternatives &alternatives = passAlternatives[num_chars < C128_BUFFER_LEN ? num_chars : C128_BUFFER_LEN - 1];
    alternatives = lastAlternatives;
    const uint16_t d1 = sim_char_decodability;
    const int sum = sim_char_sum;
    const int c = single_char_c128(p + 1, direct == 0 ? 1 : 0, 0);
    const uint16_t d2 = sim_char_decodability;
    sim_char_sum = sum;
    sim_ptr = p + kElements;
    const uint16_t both = d1 < d2 ? d1 : d2;
    if (ch >= C128_START_A && ch <= C128_STOP) {
        sim_stop_found = 1;
        if (ch == C128_STOP)
            sim_char_decodability = c == C128_STOP_BACKWARDS ? both : 0;
        else
            sim_char_decodability = d1;
        return ch;
    }
    if (c == C128_STOP && num_chars == 0) {
        alternatives.count = 0;
        sim_char_decodability = ch == C128_STOP_BACKWARDS ? both : 0;
        return C128_STOP_BACKWARDS;
    }
    sim_char_decodability = d1;
    return ch;
}

int c128_start(uint32_t *p)
{
    direct = 0;
    const int ch = char_c128(p);
    if (ch >= C128_START_A && ch <= C128_START_C) {
        select_start(ch);
        return 1;
    }
    if (ch == C128_STOP_BACKWARDS) {
        direct = 1;
        sim_ptr = p + kElements + 1;
        return 1;
    }
    return 0;
}

int c128_stop(uint32_t *p, int)
{
    if (p == nullptr) {
        p = sim_ptr - kElements;
        sim_ptr = p;
    }
    // The character was recorded when the loop read it: read it again
    // without counting it twice.
    const int ch = single_char_c128(p, direct, 0);
    if (ch >= C128_START_A && ch <= C128_START_C) {
        select_start(ch);
        return ch;
    }
    return ch == C128_STOP ? ch : 0;
}

int c128_check(unsigned char *values, int n)
{
    if (n < 3)
        return 0;
    uint32_t sum = c128_start_char_was;
    for (int i = 1; i <= n - 3; ++i)
        sum = (sum + uint32_t(i) * values[i]) % 103;
    if (values[n - 2] != sum)
        return 0;
    if (other_reading_cost(values, n) <= NEAR_TIE_HUNDREDTHS || !lookup_c128(values, n))
        return 0;
    set_trad_valid(1);
    return 1;
}

int c128_post_margins(int)
{
    bound_len = static_cast<int16_t>((qmglobal_right - qmglobal_left) - 1);
    if (bound_len < 25 || (bound_len - 1) % kElements != 0)
        return 0;
    required_num_chars = static_cast<int16_t>((bound_len - 1) / kElements - 1);
    pair_sum(qmglobal_left + 1, bound_len - 1);
    return 1;
}

int c128_bwg(int)
{
    return c128_bwg_num_chars != 0 ? c128_bwg_total / c128_bwg_num_chars : 0;
}

int c128_qz(int side)
{
    const int64_t w = element_sum(qmglobal_left + 1, kElements);
    const int64_t wr = element_sum(qmglobal_right - kElements, kElements);
    const int64_t leftMargin = left_margin_width();
    const int64_t rightMargin = right_margin_width();
    const int firstBar = symbol_first_bar_sample();
    const int lastBar = symbol_last_bar_sample();
    const long from = firstBar - long((10 * w + 88) / 176);
    const long to = lastBar + long((10 * wr + 88) / 176);
    measure_symbol_extremes(from, to);
    widen_symbol_window(from, to);

    bool leftPass = kModules * leftMargin > 10 * w;
    bool rightPass = kModules * rightMargin > 10 * wr;
    if (currentSystemSetup->Camera() != 0) {
        // Only a symbol whose margin is the first or last element of the
        // line can be cut short by the line's end.
        const int64_t leftZone = left_margin_at_line_end() ? 10 * w / kModules : 0;
        const int64_t rightZone = right_margin_at_line_end() ? 10 * wr / kModules : 0;
        camera_edge_allowance(leftPass, rightPass, leftZone, rightZone);
    }
    return qz_side_grade(side, leftPass, rightPass);
}

int c128_qz_size(int side)
{
    const int64_t w = element_sum(qmglobal_left + 1, kElements);
    const int64_t wr = element_sum(qmglobal_right - kElements, kElements);
    const int left = w == 0 ? 20 : int((w + 22 * left_margin_width()) / (2 * w));
    const int right = wr == 0 ? 20 : int((wr + 22 * right_margin_width()) / (2 * wr));
    return graded_qz_size_of_side(side, c128_qz, left, right, kTenModuleZone, kTenModuleZone);
}

int c128_f1_ean128_format()
{
    return c128_decode_data[1] == 102 || c128_decode_data[2] == 102 ? 1 : 0;
}

void c128_keep_decode(ANSI_Profile *profile)
{
    static_assert(sizeof profile->c128_values == sizeof c128_decode_data, "one value per buffer byte");
    static_assert(sizeof profile->c128_line_1 == sizeof c128_lines[0], "one label per buffer byte");
    if (profile == nullptr)
        return;
    profile->c128_char_count = c128_num_chars;
    profile->c128_start_char = c128_start_char_was;
    std::memcpy(profile->c128_values, c128_decode_data, sizeof c128_decode_data);
    std::memcpy(profile->c128_line_1, c128_lines[0], sizeof c128_lines[0]);
    std::memcpy(profile->c128_line_2, c128_lines[1], sizeof c128_lines[1]);
}

void c128_restore_decode(const ANSI_Profile *profile)
{
    if (profile == nullptr || profile->c128_char_count == 0)
        return;
    c128_num_chars = profile->c128_char_count;
    c128_start_char_was = profile->c128_start_char;
    std::memcpy(c128_decode_data, profile->c128_values, sizeof c128_decode_data);
    std::memcpy(c128_lines[0], profile->c128_line_1, sizeof c128_lines[0]);
    std::memcpy(c128_lines[1], profile->c128_line_2, sizeof c128_lines[1]);
}

int GetC128StartChar()
{
    return c128_start_char_was - 38;
}

void set_lines(int position, char first, char second)
{
    if (position < 0 || position >= C128_BUFFER_LEN)
        return;
    c128_lines[0][position] = first;
    c128_lines[1][position] = second;
}

const char *c128_character_text_lines(int row)
{
    const int count = c128_num_chars;
    if (row < 0 || row > 6 || count == 0)
        return nullptr;
    const bool compact = count > 14;
    char *out = text_line();
    int len = 0;
    out[len++] = ' ';
    out[len++] = ' ';
    if (row == 0) {
        std::snprintf(out + len, DISPLAY_STRING_SIZE - size_t(len), "C128(%c) Encodation", GetC128StartChar());
        return out;
    }
    if (row == 3) {
        const int dashes = compact ? count : 2 * count - 1;
        for (int i = 0; i < dashes; ++i)
            out[len++] = '-';
        out[len] = 0;
        return out;
    }
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !compact)
            out[len++] = ' ';
        if (row <= 2) {
            out[len++] = c128_lines[row - 1][i];
        } else {
            char digits[8];
            const int v = c128_decode_data[i];
            std::snprintf(digits, sizeof digits, v < 100 ? " %02d" : "%3d", v);
            out[len++] = digits[row - 4];
        }
    }
    out[len] = 0;
    return out;
}

const char *c128_character_encodation(int position)
{
    char *out = text_line();
    if (position == 0) {
        const char *encodation = inputReportStrings != nullptr && inputReportStrings[kPhraseEncodation] != nullptr
                                     ? inputReportStrings[kPhraseEncodation]
                                     : "Encodation";
        std::snprintf(out, DISPLAY_STRING_SIZE, "C128(%c) %s", GetC128StartChar(), encodation);
        return out;
    }
    if (position == 1) {
        std::snprintf(out, DISPLAY_STRING_SIZE, "Position;Value;Meaning");
        return out;
    }
    const int value = position - 2;
    if (position < 0 || position - 1 > c128_num_chars)
        return nullptr;
    std::snprintf(out, DISPLAY_STRING_SIZE, "%3d %3d %c%c", value, c128_decode_data[value], c128_lines[0][value],
                  c128_lines[1][value]);
    return out;
}

const char *format_c128_char_info(int position, int tolerance)
{
    if (position < 0 || position >= c128_num_chars)
        return nullptr;
    const bool deviations = tolerance != 0 || doTradParams == 1;
    const bool metric = currentSystemSetup->MetricSystem() != 0;
    auto element = [&](int j) {
        return direct == 1 ? bound_len - kElements * position - j - 1 : kElements * position + j;
    };
    auto edge_flag = [&](int j) {
        const int slot = element(j);
        return traditional_element_info != nullptr && trad_slot(slot) && (traditional_element_info[slot] & 2) != 0;
    };
    char *out = text_line();
    int len = std::snprintf(out, DISPLAY_STRING_SIZE, " %03d : ", c128_decode_data[position]);
    for (int j = 0; j < kElements; ++j) {
        const int slot = element(j);
        int number;
        if (deviations) {
            const int32_t dev = tolerance_els != nullptr && trad_slot(slot) ? tolerance_els[slot] : 0;
            const int rounded = dev < 0 ? -((-dev + 5) / 11) : (dev + 5) / 11;
            number = count_to_mil(rounded);
        } else {
            // The measuring frame runs in symbol order from the left margin
            // (its element 0): the character's first bar is one further.
            number = rel(kElements * position + j + 1);
        }
        if (metric)
            number = number * 254 / 100;
        if (doTradParams == 1)
            add_bar_deviation(number);
        const bool outOfTolerance =
            traditional_element_info != nullptr && trad_slot(slot) && (traditional_element_info[slot] & 1) != 0;
        const bool edges = j > 0 && j + 1 < kElements && edge_flag(j) && edge_flag(j + 1);
        if (outOfTolerance || edges)
            out[len++] = '*';
        len += std::snprintf(out + len, DISPLAY_STRING_SIZE - size_t(len), "%3d  ", number);
    }
    return out;
}
