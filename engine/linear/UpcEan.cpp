#include "engine/linear/UpcEan.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"

int supp_status;
int suplen;
int scan_addon_elements;

namespace {

constexpr int kInvalid = 255;
constexpr int kFlag = 0x80;
// Nominal bar total of each digit in number set A, thirteenths of a module.
constexpr uint8_t mils_lookup[10] = {39, 37, 37, 65, 39, 39, 65, 67, 67, 39};
// Parity pattern of a 5-digit add-on by its check value (first digit in
// bit 5, 1 = odd).
constexpr uint8_t supp5parity_lookup[10] = {14, 22, 26, 28, 38, 50, 56, 42, 44, 52};
// Element widths in modules of the digits in number set A (ISO/IEC 15420),
// space first.
constexpr uint8_t upc_el_widths[40] = {
    3, 2, 1, 1, 2, 2, 2, 1, 2, 1, 2, 2, 1, 4, 1, 1, 1, 1, 3, 2,
    1, 2, 3, 1, 1, 1, 1, 4, 1, 3, 1, 2, 1, 2, 1, 3, 3, 1, 1, 2,
};
constexpr int kSeventhsPerModule = 13;
constexpr int kCharModules = 91;  // 7 modules in thirteenths

bool in_scan(const uint32_t *p)
{
    return p >= load_buf && p < load_buf + data_len;
}

uint32_t el(const uint32_t *p)
{
    return in_scan(p) ? *p : 0;
}

// Width of the four elements from p.
uint32_t char_width(const uint32_t *p)
{
    return el(p) + el(p + 1) + el(p + 2) + el(p + 3);
}

int corr_fact()
{
    int corr = currentSystemSetup->CorrFact();
    if (corr > 100)
        corr = 100 - corr;
    return corr;
}

// The main symbol's left margin: after a backward add-on, past it.
uint32_t *main_left()
{
    return direct == 1 && scan_addon_elements != 0 ? qmglobal_left + scan_addon_elements + 1 : qmglobal_left;
}

// The add-on rules apply to a scan that read the add-on of its symbol.
bool addon_in_scan()
{
    return qm.addon_flag != 0 && scan_addon_elements != 0;
}

enum class ZoneCode { UpcA, Ean13, UpcE };

// Quiet-zone grade of UPC-A, EAN-13 and UPC-E: the required zones in width
// units from the characters next to them, strict tests for EAN-13 and
// UPC-E, and the gap to an add-on.
int retail_qz(int side, ZoneCode code)
{
    const uint32_t *w = qmglobal_left;
    const uint32_t *r = qmglobal_right;
    const bool addon = addon_in_scan();
    const bool upce = code == ZoneCode::UpcE;
    // Main-symbol rule of the symbol's own left and right zones, in
    // multiples of a character (numerator, denominator).
    const int64_t symbolLeftNum = code == ZoneCode::Ean13 ? 10 : 8;
    const int64_t symbolRightNum = code == ZoneCode::UpcA ? 8 : 31;
    const int64_t symbolRightDen = code == ZoneCode::UpcA ? 7 : 35;

    // The characters next to the scan's ends.
    int64_t tl;
    int64_t tr;
    int64_t ql;
    int64_t qr;
    if (addon && direct == 0) {
        tl = char_width(w + 4);
        tr = char_width(r - 4);
        ql = tl * symbolLeftNum / 7;
        qr = tr * 5 / 7;
    } else if (addon) {
        tl = char_width(w + 1);
        tr = char_width(r - 7);
        ql = tl * 5 / 7;
        qr = tr * symbolLeftNum / 7;
    } else if (direct == 0) {
        tl = char_width(w + 4);
        tr = char_width(upce ? r - 10 : r - 7);
        ql = tl * symbolLeftNum / 7;
        qr = tr * symbolRightNum / symbolRightDen;
    } else {
        tl = char_width(upce ? w + 7 : w + 4);
        tr = char_width(r - 7);
        ql = tl * symbolRightNum / symbolRightDen;
        qr = tr * symbolLeftNum / 7;
    }

    const int firstBar = symbol_first_bar_sample();
    const int lastBar = symbol_last_bar_sample();
    measure_symbol_extremes(firstBar - long(ql / 16), lastBar + long(qr / 16));
    const int64_t leftMargin = left_margin_width();
    const int64_t rightMargin = right_margin_width();
    const bool strict = code != ZoneCode::UpcA;
    bool leftPass = strict ? leftMargin > ql : leftMargin >= ql;
    bool rightPass = strict ? rightMargin > qr : rightMargin >= qr;
    if (currentSystemSetup->Camera() != 0) {
        camera_edge_allowance(leftPass, rightPass, ql, qr);
        widen_symbol_window(firstBar - long(ql / 16), lastBar + long(qr / 16));
    }

    if (addon) {
        const int n = scan_addon_elements;
        const uint32_t *gap = direct == 0 ? r - n - 1 : w + n + 1;
        const int64_t g = direct == 0 ? int64_t(el(gap - 3)) + el(gap - 2) : int64_t(el(gap + 2)) + el(gap + 3);
        const int64_t lowest = code == ZoneCode::UpcA ? 4 * g : 31 * g / 10;
        const int64_t gapWidth = el(gap);
        rightPass = rightPass && gapWidth >= lowest && gapWidth <= 6 * g;
    }
    return qz_side_grade(side, leftPass, rightPass);
}

// Bar growth sum h and character width sum c of six characters from
// first (4 elements apart); bars at offsets barA and barB.
struct Growth {
    int64_t h = 0;
    int64_t c = 0;
};

void add_growth(Growth &g, const uint32_t *ch, int barA, int barB, int adjust, int digit, int position)
{
    const int64_t t = char_width(ch);
    const int64_t b = int64_t(el(ch + barA)) + el(ch + barB) + adjust;
    const int64_t n = (t * black_mils(digit, position) + 45) / kCharModules;
    g.h += b - n;
    g.c += t;
}

// Appends whole lines to a report buffer; a line that does not fit is left
// out.
struct ReportWriter {
    char *out;
    int capacity;
    int used;

    void line(const char *label, int first, int count)
    {
        char text[96];
        int n = std::snprintf(text, sizeof text, "%s:", label);
        for (int i = 0; i < count; ++i)
            n += std::snprintf(text + n, sizeof text - size_t(n), " %lu", static_cast<unsigned long>(rel(first + i)));
        n += std::snprintf(text + n, sizeof text - size_t(n), "\n");
        if (used + n >= capacity)
            return;
        std::memcpy(out + used, text, size_t(n) + 1);
        used += n;
    }
};

int element_report(char *buffer, int capacity, int n, int firstDigit)
{
    if (buffer == nullptr || capacity <= 0)
        return 0;
    ReportWriter writer{buffer, capacity, 0};
    buffer[0] = 0;
    auto digit_line = [&](int digit, int first) {
        if (writer.used > capacity - 50)
            return;
        char label[2] = {char(show_decode_data_char(firstDigit + digit)), 0};
        writer.line(label, first, 4);
    };
    writer.line("LGB", 1, 3);
    for (int i = 0; i < n; ++i) digit_line(i, 4 + 4 * i);
    writer.line("CGB", 4 * n + 4, 5);
    for (int j = 0; j < n; ++j) digit_line(n + j, 4 * n + 9 + 4 * j);
    writer.line("RGB", 8 * n + 9, 3);
    return writer.used;
}

}  // namespace

int upc_install()
{
    return install_symbology(SYMBOLOGY_UPCA, upc_main, upc_decodability, upc_decodability_char, upca_bwg, upc_qz,
                             upc_qz_size, upc_element_report, 12, 0, 0, 0, upc_init_per_session, upc_post_session);
}

int upce_install()
{
    return install_symbology(SYMBOLOGY_UPCE, upce_main, upc_decodability, upc_decodability_char, upce_bwg, upce_qz,
                             upc_qz_size, upce_element_report, 6, 0, 0, 0, nullptr, nullptr);
}

int ean8_install()
{
    return install_symbology(SYMBOLOGY_EAN8, ean8_main, upc_decodability, upc_decodability_char, ean8_bwg, ean8_qz,
                             upc_qz_size, ean8_element_report, 8, 0, 0, 0, nullptr, nullptr);
}

int ean13_install()
{
    return install_symbology(SYMBOLOGY_EAN13, upc_main, upc_decodability, upc_decodability_char, upca_bwg, ean13_qz,
                             upc_qz_size, ean13_element_report, 13, 0, 0, 0, nullptr, nullptr);
}

int upc_decodability()
{
    return scan_decodability;
}

int upc_decodability_char()
{
    return last_dec_char;
}

int upc_init_per_session(int value)
{
    supp_status = 0;
    return value;
}

int upc_post_session(int value)
{
    return value;
}

namespace {

// Element k of the add-on being tried, counted outwards from the main
// symbol: 0 the gap, 1-3 the add-on guard, suplen + 1 its outer quiet zone.
uint32_t addon_el(int k)
{
    return el(direct == 0 ? qmglobal_right + k : qmglobal_left - k);
}

// What makes an add-on beside a main symbol rather than print that happens
// to lie there: the gap the standard gives (7 to 12 modules, a module of
// slack either way), the guard (a bar, a space, a bar of two modules) and
// the separators (a space and a bar) between its characters, all against
// the width t of a character.
bool addon_frame(uint32_t t)
{
    // Two modules of the main symbol's guard next to the gap.
    const uint64_t g = direct == 0 ? uint64_t(el(qmglobal_right - 3)) + el(qmglobal_right - 2)
                                   : uint64_t(el(qmglobal_left + 2)) + el(qmglobal_left + 3);
    const uint64_t gap = addon_el(0);
    if (gap < 3 * g || 2 * gap > 13 * g)
        return false;
    if (upc_modules(addon_el(1) + addon_el(2), t) != 2 || upc_modules(addon_el(2) + addon_el(3), t) != 3)
        return false;
    for (int k = 8; k < suplen - 4; k += 6)
        if (upc_modules(addon_el(k) + addon_el(k + 1), t) != 2)
            return false;
    return true;
}

}  // namespace

int try_supp_type(int length)
{
    suplen = length == 2 ? 13 : 31;
    const long left = qmglobal_left - load_buf;
    const long right = qmglobal_right - load_buf;
    uint32_t *first;
    const uint32_t *pairBase;
    int kind;
    int incr;
    if (direct == 0) {
        // The add-on's outer margin must be an element of the scan.
        if (right + suplen + 1 >= long(data_len))
            return 0;
        pair_sum(qmglobal_right + 1, suplen);
        pairBase = qmglobal_right + 1;
        first = qmglobal_right + 4;
        kind = 1;
        incr = 6;
    } else {
        if (left <= suplen)
            return 0;
        pair_sum(qmglobal_left - suplen, suplen);
        pairBase = qmglobal_left - suplen;
        first = qmglobal_left - 7;
        kind = 0;
        incr = -6;
    }
    if (!addon_frame(last_sum))
        return 0;

    int parity = 0;
    char digits[5];
    uint32_t *ch = first;
    for (int i = 0; i < length; ++i, ch += incr) {
        const int c = upc_char_decode(pairs + (ch - pairBase), ch, kind);
        if (c == kInvalid)
            return 0;
        if (decodability < scan_decodability) {
            scan_decodability = uint16_t(decodability);
            decodability_loc = int16_t(num_chars + 1);
        }
        const bool odd = (c & kFlag) != 0;
        digits[i] = char(c & ~kFlag);
        if (length == 2)
            parity = (parity << 1) | (odd ? 0 : 1);
        else
            parity = (parity | (odd ? 1 : 0)) << 1;
    }
    // The add-on's own quiet zone, five modules, again with a module of
    // slack: without it the characters read may be the first of a longer
    // add-on or of other print.
    if (7 * uint64_t(addon_el(suplen + 1)) < 4 * uint64_t(last_sum))
        return 0;
    if (length == 2) {
        if (parity != (10 * (digits[0] - '0') + digits[1] - '0') % 4)
            return 0;
    } else {
        const int d[5] = {digits[0] - '0', digits[1] - '0', digits[2] - '0', digits[3] - '0', digits[4] - '0'};
        const int check = (3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10;
        if (parity != supp5parity_lookup[check])
            return 0;
    }

    if (direct == 0)
        qmglobal_right += suplen + 1;
    else
        qmglobal_left -= suplen + 1;
    bound_len = int16_t(bound_len + suplen + 1);
    supp_status = length;
    scan_addon_elements = suplen;
    ANSI_Accum *accum = qm.current_accum;
    if (currentSystemSetup->LinearAutoDetect() != 0 && accum != nullptr) {
        // The add-on has its own decodable height: the main symbol's is the
        // span of the grading scans, in their own numbering.
        if (accum->addon_first_decode_scan == -1)
            accum->addon_first_decode_scan = curscan;
        if (accum->addon_last_decode_scan < curscan)
            accum->addon_last_decode_scan = curscan;
    }
    int at = num_chars;
    decode_data[at++] = '+';
    for (int i = 0; i < length; ++i) decode_data[at++] = uint8_t(digits[i]);
    decode_data[at] = 0;
    return 1;
}

int try_upc_supp(int count)
{
    const int mode = currentSystemSetup->UpcSupp();
    int result;
    int length;
    if (mode == 1) {
        length = 5;
        result = try_supp_type(5);
        if (result == 0) {
            length = 2;
            result = try_supp_type(2);
        }
    } else if (mode == 2 || mode == 5) {
        length = mode;
        result = try_supp_type(mode);
    } else {
        return count;
    }
    if (result != 0) {
        qm.addon_flag = 1;
        if (qm.current_accum != nullptr)
            qm.current_accum->addon_length = length;
    }
    return result;
}

int upc_qz(int side)
{
    return retail_qz(side, ZoneCode::UpcA);
}

int ean13_qz(int side)
{
    return retail_qz(side, ZoneCode::Ean13);
}

int upce_qz(int side)
{
    return retail_qz(side, ZoneCode::UpcE);
}

int ean8_qz(int side)
{
    const uint32_t *w = qmglobal_left;
    const uint32_t *r = qmglobal_right;
    const int64_t x2l = 2 * int64_t(char_width(w + 4)) / 7;
    const int64_t x2r = 2 * int64_t(char_width(r - 7)) / 7;
    const int firstBar = symbol_first_bar_sample();
    const int lastBar = symbol_last_bar_sample();
    const int64_t reachLeft = 31 * (int64_t(el(w + 2)) + el(w + 3)) / 160;
    const int64_t reachRight = 31 * (int64_t(el(r - 3)) + el(r - 2)) / 160;
    measure_symbol_extremes(firstBar - long(reachLeft), lastBar + long(reachRight));
    bool leftPass = 10 * left_margin_width() >= 31 * x2l;
    bool rightPass = 10 * right_margin_width() >= 31 * x2r;
    if (currentSystemSetup->Camera() != 0) {
        camera_edge_allowance(leftPass, rightPass, 31 * x2l / 10, 31 * x2r / 10);
        widen_symbol_window(firstBar - long(reachLeft), lastBar + long(reachRight));
    }
    return qz_side_grade(side, leftPass, rightPass);
}

int upc_qz_size(int side)
{
    const uint32_t *w = qmglobal_left;
    const uint32_t *r = qmglobal_right;
    const bool addon = addon_in_scan();
    const ANSI_Accum *accum = qm.current_accum;
    const SymbologyCode code = accum != nullptr ? accum->symbology : symbology_decoded;
    const bool upce = code == SYMBOLOGY_UPCE;
    const uint32_t *leftChar = w + 4;
    const uint32_t *rightChar = r - 7;
    if (addon) {
        if (direct == 0)
            rightChar = r - 4;
        else
            leftChar = w + 1;
    } else if (upce) {
        if (direct == 0)
            rightChar = r - 10;
        else
            leftChar = w + 7;
    }
    const int64_t x2l = 2 * int64_t(char_width(leftChar)) / 7;
    const int64_t x2r = 2 * int64_t(char_width(rightChar)) / 7;
    const int64_t w0 = left_margin_width();
    const int64_t r0 = right_margin_width();
    const int left = x2l < w0 / 50 ? 100 : x2l == 0 ? 0 : int((x2l + 2 * w0) / x2l);
    const int right = x2r == 0 ? 0 : int((x2r + 2 * r0) / x2r);
    if (code < SYMBOLOGY_UPCA || code > SYMBOLOGY_EAN13 || symbologies[code].qz == nullptr)
        return qz_size_of_side(side, left, right);
    // The zones the symbology asks for before the symbol's first bar and
    // after its last, in modules; 5 after an add-on. Read backwards, the
    // scan's left is the symbol's end.
    const int before = code == SYMBOLOGY_EAN13 ? 11 : code == SYMBOLOGY_EAN8 ? 7 : 9;
    const int after = addon ? 5 : code == SYMBOLOGY_UPCA ? 9 : 7;
    const bool forwards = direct == 0;
    return graded_qz_size_of_side(side, symbologies[code].qz, left, right, forwards ? before : after,
                                  forwards ? after : before);
}

int black_mils(int digit, int position)
{
    const int index = digit - '0';
    if (index < 0 || index > 9)
        return 0;
    const int v = mils_lookup[index];
    bool odd;
    if (symbology_decoded == SYMBOLOGY_UPCE)
        odd = ((uint8_t(ean_parity) >> (position + 1)) & 1) != 0;
    else if (symbology_decoded == SYMBOLOGY_EAN13)
        odd = position <= 5 && ((uint8_t(ean_parity) >> (5 - position)) & 1) != 0;
    else
        odd = position <= 5;
    return odd ? v : kCharModules - v;
}

int upca_bwg(int arg)
{
    const uint32_t *w = main_left();
    const int mode = currentSystemSetup->NegativeMode();
    const int corr = corr_fact();
    const int adjust = mode == 1 ? corr + 2 : mode == 2 ? -4 - corr : 0;
    const int lead = symbology_decoded == SYMBOLOGY_EAN13 ? 1 : 0;
    Growth g;
    for (int k = 0; k < 6; ++k) {
        const int position = direct == 1 ? 11 - k : k;
        add_growth(g, w + 4 + 4 * k, 1, 3, adjust, decode_data[position + lead], position);
    }
    if (arg == -1)
        return lint_div(count_to_mil(int(10 * g.h)), 12) / 100;
    return g.c == 0 ? 0 : int((350 * g.h + g.c / 2) / g.c);
}

int upce_bwg(int arg)
{
    const uint32_t *w = main_left();
    const int mode = currentSystemSetup->NegativeMode();
    const int adjust = mode == 1 ? corr_fact() + 2 : mode == 2 ? -4 : 0;
    Growth g;
    for (int k = 0; k < 6; ++k) {
        const bool backward = direct == 1;
        const int position = backward ? 5 - k : k;
        add_growth(g, w + (backward ? 7 : 4) + 4 * k, backward ? 0 : 1, backward ? 2 : 3, adjust,
                   decode_data[1 + position], position);
    }
    if (arg == -1)
        return sint_div(count_to_mil(int(10 * g.h)), 12);
    return lint_div(int(350 * g.h), int(100 * g.c));
}

int ean8_bwg(int arg)
{
    const uint32_t *w = qmglobal_left;
    const int64_t b = int64_t(el(w + 21)) + el(w + 23);
    const int64_t s = int64_t(el(w + 22)) + el(w + 24);
    if (arg == -1)
        return (count_to_mil(int(10 * (b - s))) + 2) / 4;
    if (b > s)
        return s == 0 ? 100 : int((200 * b + (b + s) / 2) / (b + s) - 100);
    return b == 0 ? 100 : int(-(200 * s + (b + s) / 2) / (b + s) + 100);
}

int upc_element_report(char *buffer, int capacity, int)
{
    return element_report(buffer, capacity, 6, 0);
}

int ean8_element_report(char *buffer, int capacity, int)
{
    return element_report(buffer, capacity, 4, 0);
}

int ean13_element_report(char *buffer, int capacity, int)
{
    if (buffer == nullptr || capacity <= 0)
        return 0;
    char parities[7];
    for (int bit = 0; bit < 6; ++bit) parities[bit] = ((uint8_t(ean_parity) >> bit) & 1) != 0 ? 'O' : 'E';
    parities[6] = 0;
    int used = std::snprintf(buffer, size_t(capacity), "%c: %s\n", show_decode_data_char(0), parities);
    if (used < 0 || used >= capacity)
        return capacity - 1;
    return used + element_report(buffer + used, capacity - used, 6, 1);
}

int upce_element_report(char *, int, int)
{
    return 0;
}

int upc_el_width(int digit, int odd, int, int index)
{
    if (digit < 0 || digit > 9 || index < 0 || index > 3)
        return 0;
    const int base = kSeventhsPerModule * upc_el_widths[4 * digit + (odd != 0 ? index : 3 - index)];
    const bool barIndex = (index & 1) != 0;
    int delta = 0;
    if (digit == 1 || digit == 2)
        delta = (odd != 0) == barIndex ? -1 : 1;
    else if (digit == 7 || digit == 8)
        delta = (odd != 0) == barIndex ? 1 : -1;
    return int(int8_t(base + delta));
}

int get_mag_percentage()
{
    Settings *s = currentSystemSetup;
    const ANSI_Accum *accum = qm.current_accum;
    const int code = accum != nullptr ? accum->symbology : symbology_decoded;
    if (s->Camera() != 0) {
        const uint32_t lmag = uint32_t(16 * ConvertMilsToPixs(1157));
        s->SetLmagFactor(lmag);
        s->SetRevLMagFactor(lmag);
        s->SetMagFactor(uint16_t(lmag / 16));
        s->SetRevMagFactor(uint16_t(lmag / 16));
    }
    if (code < SYMBOLOGY_UPCA || code > SYMBOLOGY_EAN13)
        return 0;
    const bool sideFactor = code == SYMBOLOGY_UPCA || code == SYMBOLOGY_EAN13;
    const int64_t f = sideFactor && show_rforward() == 0 ? s->RevLMagFactor() : s->LmagFactor();
    if (f == 0) {
        // Without a calibrated factor the module follows from the width of
        // elements 29-32 (52 thirteenths of a module).
        const int64_t mils = int64_t(rel(29)) + rel(30) + rel(31) + rel(32);
        return int(mils * 100 / 52);
    }
    if (code == SYMBOLOGY_UPCE) {
        const int64_t d = scantime(31) - scantime(2);
        return int((d * 9300 / 48 + f / 2) / f);
    }
    if (code == SYMBOLOGY_EAN8) {
        const int64_t d = scantime(41) - scantime(2);
        return int(((d * 9100 + 31) / 63 + f / 2) / f);
    }
    return lint_div(scantime(57) - scantime(2), int(f));
}
