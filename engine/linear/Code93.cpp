/*
 * Reads Code 93 characters of six elements. char_c93 rounds the four edge-to-similar-edge pair
 * widths to 2-5 modules and finds the value in a table that is built at compile time from the
 * module patterns. It also records decodability, bar width gain and a traditional deviation for
 * each element. c93_start sets the direction, since a backwards read meets the reversed stop
 * first, and c93_stop accepts either end pattern. c93_check tests both weighted check values, then
 * lookup_c93 puts the text into decode_data and keeps the values in c93_decode_data for
 * format_c93_char_info.
 */
#include "engine/linear/Code93.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ElementReportLine.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ElementWidthReport.h"

// Values of the last checked symbol, with the first set to 47 and the last to 48, so the report
// labels them STR and STP.
unsigned char c93_decode_data[64];
uint8_t c93_num_chars;
int c93_bwg_total;
int c93_bwg_num_chars;

namespace {

constexpr int kInvalid = 255;
// Three bars and three spaces, nine modules in all.
constexpr int kElements = 6;
constexpr int kMarginMultiple = 6;
constexpr int kValues = 49;
constexpr int kStartStop = 47;
// The start/stop pattern met first in a backwards read: the termination bar
// and the stop read from its end.
constexpr int kStopReversed = 48;
constexpr int kShiftDollar = 43;
constexpr int kShiftPercent = 44;
constexpr int kShiftSlash = 45;
constexpr int kShiftPlus = 46;
constexpr int kFirstLetter = 10;
constexpr int kLastLetter = 35;

// Text of values 0-42; the shifts 43-46 give text only together with a following letter.
constexpr char c93_alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Report labels of the values 36-48.
constexpr const char *c93_print_strings[13] = {"-",  ".",  "SPC", "$",  "/",   "+",  "%",
                                               "S1", "S2", "S3",  "S4", "STR", "STP"};
constexpr int kFirstPrintString = 36;

// Module counts of the six elements of each character value, bar first.
constexpr const char *kPatterns[kValues] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141", "114111",
};

// Module counts - 1 of elements 0-4 of each character value in two bits
// each from bit 4; element 5 is 9 minus the other five.
constexpr std::array<uint32_t, kValues> make_bar_info()
{
    // For "131112" element 1 stores 2 at bit 6, giving 0x80; element 5 comes back as 9 - 7 = 2.
    // Bits 0-3 stay clear.
    std::array<uint32_t, kValues> info{};
    for (int v = 0; v < kValues; ++v)
        for (int e = 0; e < 5; ++e)
            info[v] |= uint32_t(kPatterns[v][e] - '1') << (4 + 2 * e);
    return info;
}

// Character value by the four pair widths, each - 2 in two bits, the first
// pair highest; 255 for none.
constexpr std::array<uint8_t, 256> make_lookup()
{
    std::array<uint8_t, 256> lookup{};
    for (int i = 0; i < 256; ++i)
        lookup[i] = kInvalid;
    for (int v = 0; v < kValues; ++v) {
        const char *m = kPatterns[v];
        int index = 0;
        for (int i = 0; i < 4; ++i)
            index = (index << 2) | ((m[i] - '0') + (m[i + 1] - '0') - 2);
        lookup[index] = uint8_t(v);
    }
    return lookup;
}

constexpr std::array<uint32_t, kValues> c93_bar_info = make_bar_info();
constexpr std::array<uint8_t, 256> c93_lookup = make_lookup();

bool fits(const uint32_t *p, int n)
{
    // The last element must also lie before the right margin element.
    return p >= load_buf && p + n <= load_buf + data_len && p + n - 1 < qmglobal_right;
}

int trad_slot(int element)
{
    const int slot = kElements * num_chars + element;
    // -1 past the traditional arrays; callers then skip the slot.
    return slot < ANSI_TRAD_ELEMENTS ? slot : -1;
}

// The data byte of a full-ASCII shift followed by the letter value c, or -1
// when the pair has no meaning.
int shifted(int shift, int c)
{
    // Only the letters A-Z, values 10-35, may follow a shift.
    if (c < kFirstLetter || c > kLastLetter)
        return -1;
    const int letter = c - kFirstLetter;  // 0 = A
    switch (shift) {
    // For example ($, A) gives 1, (+, C) gives 'c' and (/, C) gives '!' + 2 = '#'; under % the
    // letters X-Z give 127.
    case kShiftDollar: return letter + 1;
    case kShiftPlus: return 'a' + letter;
    case kShiftSlash:
        if (letter <= 'O' - 'A')
            return '!' + letter;
        return letter == 'Z' - 'A' ? ':' : -1;
    case kShiftPercent:
        if (letter <= 'E' - 'A')
            return 27 + letter;
        if (letter <= 'J' - 'A')
            return ';' + letter - ('F' - 'A');
        if (letter <= 'O' - 'A')
            return '[' + letter - ('K' - 'A');
        if (letter <= 'T' - 'A')
            return '{' + letter - ('P' - 'A');
        switch (letter + 'A') {
        case 'U': return 0;
        case 'V': return '@';
        case 'W': return '`';
        default: return 127;
        }
    default: return -1;
    }
}

// Turns the character values of decode_data into the data string; false when
// a shift pair has no full-ASCII meaning.
bool lookup_c93()
{
    const int n = num_chars;
    // At most 64 values are copied, and the end marker is set only when the whole list fits.
    c93_num_chars = uint8_t(std::min(n, int(sizeof c93_decode_data)));
    std::memcpy(c93_decode_data, decode_data, c93_num_chars);
    c93_decode_data[0] = kStartStop;
    if (n <= int(sizeof c93_decode_data))
        c93_decode_data[n - 1] = kStopReversed;

    unsigned char text[DECODE_DATA_LEN];
    int out = 0;
    // Value 0 is the start and the last three are the two check values and the stop, so data runs
    // from 1 to n - 4. A shift in the last data position has no letter and fails.
    const int last = n - 4;
    for (int i = 1; i <= last; ++i) {
        const int v = decode_data[i];
        if (v < kShiftDollar) {
            text[out++] = static_cast<unsigned char>(c93_alphabet[v]);
            continue;
        }
        if (v > kShiftPlus || i == last)
            return false;
        const int c = shifted(v, decode_data[++i]);
        if (c < 0)
            return false;
        text[out++] = static_cast<unsigned char>(c);
    }
    // c93_check ensures n >= 5; afterwards decode_data holds NUL-terminated text and num_chars its
    // length.
    std::memcpy(decode_data, text, size_t(out));
    decode_data[out] = 0;
    num_chars = uint16_t(out);
    return true;
}

int weighted_sum(const unsigned char *data, int from, int maxWeight)
{
    int sum = 0;
    int weight = 1;
    // Weights run 1, 2, … leftwards from index from, return to 1 after maxWeight, and stop before
    // the start at 0. Values 1, 2, 3 at indices 1-3 give 3 + 4 + 3 = 10.
    for (int i = from; i >= 1; --i) {
        sum += weight * data[i];
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 47;
}

}  // namespace

int c93_install()
{
    c93_activate();
    return install_symbology(SYMBOLOGY_C93, simple_main, simple_decodability, simple_decodability_char, c93_bwg,
                             simple_qz, simple_graded_qz_size, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

void c93_activate()
{
    sim_main = simple_main;
    sim_char = char_c93;
    sim_start = c93_start;
    sim_stop = c93_stop;
    sim_check = c93_check;
    sim_init_scan = c93_init_scan;
    sim_find_margins = sim_auto_margins;
    sim_marg_mult = kMarginMultiple;
    sim_post_margins = c93_post_margins;
    sim_must_save_start = 1;
    sim_must_save_stop = 1;
}

void c93_init_scan()
{
    c93_bwg_total = 0;
    c93_bwg_num_chars = 0;
}

int c93_post_margins(int)
{
    bound_len = static_cast<int16_t>((qmglobal_right - qmglobal_left) - 1);
    // n characters plus the termination bar make 6n + 1 elements, so bound_len - 1 must divide by
    // six; 31 is the least, five characters. A bound_len of 37 gives required_num_chars 5.
    if (bound_len <= 30 || (bound_len - 1) % kElements != 0)
        return 0;
    required_num_chars = static_cast<int16_t>((bound_len - 1) / kElements - 1);
    return 1;
}

int code93::extract_element(int position, int value)
{
    if (value < 0 || value >= kValues || position < 0 || position >= kElements)
        return 0;
    const uint32_t info = c93_bar_info[value];
    if (position < 5)
        return int((info >> (4 + 2 * position)) & 3u) + 1;
    int others = 0;
    for (int e = 0; e < 5; ++e)
        others += int((info >> (4 + 2 * e)) & 3u) + 1;
    return 9 - others;
}

int char_c93(uint32_t *p)
{
    if (!fits(p, kElements))
        return kInvalid;
    const bool backward = direct == 1;
    // Element j in reading order.
    auto read = [&](int j) { return long(p[backward ? kElements - 1 - j : j]); };
    long s = 0;
    for (int j = 0; j < kElements; ++j)
        s += p[j];
    sim_char_sum = int(s);
    // Ten module widths, a module being s/9; this is added even before the zero test.
    add_trad_nominal(int((10 * s + 4) / 9));
    if (s == 0)
        return kInvalid;
    // Sum of the bars in reading order, which in a backwards read sit at buffer positions 1, 3 and
    // 5.
    const long bs = backward ? long(p[1]) + p[3] + p[5] : long(p[0]) + p[2] + p[4];

    int index = 0;
    long smallest = s;
    bool pairOff[4] = {};
    for (int i = 0; i < 4; ++i) {
        const long pair9 = 9 * (read(i) + read(i + 1));
        const long k = (s / 2 + pair9) / s;
        if (k < 2 || k > 5)
            return kInvalid;
        // Halved, below and above become the pair's distance to the boundaries k - 1/2 and k +
        // 1/2; smallest / s is the tightest margin in modules.
        const long below = 2 * pair9 - (2 * k - 1) * s;
        const long above = (2 * k + 1) * s - 2 * pair9;
        smallest = std::min(smallest, std::min(below, above) / 2);
        const long off = pair9 - k * s;
        // Flags a pair more than 0.2 module off its whole value.
        pairOff[i] = 10 * (off < 0 ? -off : off) > 2 * s;
        index = (index << 2) | int(k - 2);
    }
    // g is 100 at a half-module margin. Example: s 90, pair 20, k 2, below and above 90, smallest
    // 45; the one-count allowance gives g 120, over 99, so the plain 100 is kept.
    long g = (200 * (smallest + 9) + s / 2) / s;
    if (g > 99)
        g = (200 * smallest + s / 2) / s;

    // sim_ptr moves on before the lookup, so an invalid pattern still advances it.
    sim_ptr = p + kElements;
    const int value = c93_lookup[index];
    if (value == kInvalid)
        return kInvalid;

    const long t = (4 * s + 4) / 9;
    add_trad_tol(int(t));
    long barModules = 0;
    for (int j = 0; j < kElements; ++j) {
        const int modules = code93::extract_element(j, value);
        const int buffered = backward ? kElements - 1 - j : j;
        const bool bar = (j & 1) == 0;
        if (bar)
            barModules += modules;
        const long width = read(j);
        const long nominal = s * modules;
        // The deviation is in ninths of a count. Flag 1 marks more than 0.4 module off (10|dev| >
        // 4s); flag 2 marks an element in a pair more than 0.2 module off.
        const long deviation = 9 * width - nominal;
        add_stat_value(bar ? 1 : 0, modules - 1, count_to_mil(int(width)));
        const int slot = trad_slot(buffered);
        if (slot < 0)
            continue;
        uint8_t flags = 0;
        if ((j > 0 && j <= 4 && pairOff[j - 1]) || (j < 4 && pairOff[j]))
            flags |= 2;
        if (10 * (deviation < 0 ? -deviation : deviation) > 4 * s) {
            flags |= 1;
            count_el_out(0);
        }
        if (perfect_els != nullptr)
            perfect_els[slot] = int32_t(nominal);
        if (tolerance_els != nullptr)
            tolerance_els[slot] = int32_t(deviation);
        if (traditional_element_info != nullptr)
            traditional_element_info[slot] = flags;
    }

    // aq is a hundred times the bars' width in modules; the gain adds a third of its excess over
    // the pattern's bar modules.
    const long aq = (900 * bs + s / 2) / s;
    c93_bwg_total += int((aq - 100 * barModules) / 3);
    ++c93_bwg_num_chars;
    // v shortens the bar excess by three counts. Decodability keeps g up to v 6, drops linearly to
    // 0 at 175 (v 87 gives at most 50), and is clamped to 0-100.
    const long v = aq < 100 * barModules ? 100 * barModules - (900 * (bs + 3) + s / 2) / s
                                         : (900 * (bs - 3) + s / 2) / s - 100 * barModules;
    long d = g;
    if (v > 175)
        d = 0;
    else if (v > 6)
        d = std::min(g, 100 * (175 - v) / 175);
    sim_char_decodability = static_cast<uint16_t>(std::clamp(d, 0L, 100L));
    return value;
}

int c93_start(uint32_t *p)
{
    direct = 0;
    const int c = char_c93(p);
    if (c == kStartStop)
        return kStartStop;
    if (c != kStopReversed)
        return 0;
    // In a backwards read the reversed pattern spans the termination bar, so the start/stop proper
    // begins one element later and must read 47.
    direct = 1;
    clear_trad_params(trad_profile);
    return char_c93(p + 1) == kStartStop ? kStartStop : 0;
}

int c93_stop(uint32_t *p, int)
{
    if (p == nullptr)
        return 0;
    const int c = char_c93(p);
    // Returns the value itself, so the caller learns which end pattern closed the read.
    return c == kStartStop || c == kStopReversed ? c : 0;
}

int c93_check(unsigned char *data, int count)
{
    if (count < 5)
        return 0;
    // C covers values 1 to count - 4 with weights up to 20; K covers 1 to count - 3, C included,
    // with weights up to 15.
    if (weighted_sum(data, count - 4, 20) != data[count - 3])
        return 0;
    if (weighted_sum(data, count - 3, 15) != data[count - 2])
        return 0;
    if (!lookup_c93())
        return 0;
    set_trad_valid(1);
    return 1;
}

int c93_bwg(int)
{
    return c93_bwg_num_chars != 0 ? lint_div(c93_bwg_total, 100 * c93_bwg_num_chars) : 0;
}

char *format_c93_char_info(int i, int deviations)
{
    // i indexes the stored values, start and stop included.
    const int n = c93_num_chars;
    if (i < 0 || i >= n)
        return nullptr;
    const bool showDeviations = deviations != 0 || doTradParams == 1;
    const bool metric = currentSystemSetup->MetricSystem() != 0;
    const int value = c93_decode_data[i];
    ElementReportLine out;
    if (value < kFirstPrintString)
        out.put("%3c :", c93_alphabet[value]);
    else if (value < kValues)
        out.put("%3s :", c93_print_strings[value - kFirstPrintString]);
    else
        out.put("%3s :", "?");
    // The character's slots in buffer order: a backwards read filled them
    // from the symbol's end, after the termination bar.
    const bool backward = direct == 1;
    const int base = kElements * (backward ? n - 1 - i : i);
    // The left margin element is at qmglobal_left, and in a backwards read the termination bar
    // comes first in the buffer.
    const uint32_t *first = qmglobal_left + 1 + (backward ? 1 : 0) + base;
    auto slot_of = [&](int j) { return base + (backward ? kElements - 1 - j : j); };
    auto flags = [&](int j) -> uint8_t {
        const int slot = slot_of(j);
        return traditional_element_info != nullptr && slot < ANSI_TRAD_ELEMENTS ? traditional_element_info[slot] : 0;
    };
    for (int j = 0; j < kElements; ++j) {
        const int slot = slot_of(j);
        const uint32_t *element = first + (slot - base);
        if (slot >= ANSI_TRAD_ELEMENTS || element >= load_buf + data_len)
            break;
        if (showDeviations) {
            // The deviation is kept in ninths of a width unit.
            const int tenths = tolerance_els != nullptr ? count_to_mil(10 * tolerance_els[slot] / 9) : 0;
            note_report_deviation(tenths);
            out.tenths(tenths, true);
        } else if (metric) {
            out.put(" %3d", count_to_mil(int(*element)) * 254 / 10);
        } else {
            out.tenths(count_to_mil(10 * int(*element)), true);
        }
        const uint8_t f = flags(j);
        // '*' marks an element out of tolerance; 'T' marks an off-pair flag shared with a
        // neighbour, so both members of the pair are marked.
        if ((f & 1) != 0)
            out.mark('*');
        else if ((f & 2) != 0 && ((j > 0 && (flags(j - 1) & 2) != 0) || (j < kElements - 1 && (flags(j + 1) & 2) != 0)))
            out.mark('T');
    }
    return out.text();
}
