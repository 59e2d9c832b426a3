/*
 * Reads Code 39 characters for the shared character framework. char_c39 splits each run of nine
 * widths into wide and narrow by one eighth of their sum, looks the wide-bar and wide-space masks
 * up in tables, and records decodability, ratio and bar width gain for each character. c39_start
 * sets the direction and any bar correction before char_c39 uses them. c39_stop then turns the
 * wide flags that char_c39 left in perfect_els into nominal widths and tolerances, and probes one
 * gap past the stop for a TLC39 "T". c39_qz grades the quiet zones from the mean nominal and
 * stores their module sizes for c39_qz_size.
 */
#include "engine/linear/Code39.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ElementWidthReport.h"
#include "engine/report/ReportText.h"

int c39_bwg_total;
unsigned ave_ratio;
int was_special;
int c39_char_bwg;
uint8_t tlc39_scan;
uint8_t tlc39_symbol;
// Stays -1 until c39_qz measures a nonzero nominal; until then c39_qz_size falls back to
// simple_qz_size.
int c39__left_qz_size_on_this_scan = -1;
int c39__right_qz_size_on_this_scan = -1;

namespace {

// Five bars and four spaces; bars sit at even offsets.
constexpr int kElements = 9;
// Elements of a character with its inter-character gap.
constexpr int kCharStride = 10;
constexpr int kInvalid = 255;
constexpr int kMarginMultiple = 6;
// Only the ten 5-bit bar masks with two bits set and the four space masks with one bit set have
// values. Bar values step by 4, so adding a space value 0-3 gives each of the 40 characters of
// c39_lookupt its own index: bar value 8 with space value 3 picks index 11.
constexpr uint8_t kNone = 255;

// Bar value by the 5-bit wide-bar pattern (first bar in reading order = bit 4).
constexpr uint8_t c39_bar_lookup[32] = {
    kNone, kNone, kNone, 0,     kNone, 4,     8,     kNone, kNone, 12,    16,    kNone, 20,    kNone, kNone, kNone,
    kNone, 24,    28,    kNone, 32,    kNone, kNone, kNone, 36,    kNone, kNone, kNone, kNone, kNone, kNone, kNone,
};
// Space value by the 4-bit wide-space pattern (first space = bit 3).
constexpr uint8_t c39_space_lookup[16] = {
    kNone, 0, 1, kNone, 2, kNone, kNone, kNone, 3, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
};
// Characters by bar value + space value.
constexpr char c39_lookupt[] = "QG7-ND4XTJ0*LB2VSI9 PF6ZKA1URH8.OE5YMC3W";

// Mirrors the low bits and drops any above them: reverse_bits(0b00011, 5) is 0b11000.
unsigned reverse_bits(unsigned value, int bits)
{
    unsigned out = 0;
    for (int i = 0; i < bits; ++i)
        if ((value >> i) & 1u)
            out |= 1u << (bits - 1 - i);
    return out;
}

// The four characters without a wide bar: three wide spaces.
int special_char(unsigned spaces)
{
    // The mask is already in reading order; each of the four has three of its four bits set.
    switch (spaces) {
    case 7: return '%';
    case 11: return '+';
    case 13: return '/';
    case 14: return '$';
    default: return kInvalid;
    }
}

bool fits(const uint32_t *p, int n)
{
    // True when all n elements from p lie inside the loaded scan.
    return p >= load_buf && p + n <= load_buf + data_len;
}

int trad_index(int character, int element)
{
    // The traditional arrays keep ten slots per character, nine elements and the gap: character 2,
    // element 3 is slot 23.
    return kCharStride * character + element;
}

bool trad_slot(int index)
{
    return index >= 0 && index < ANSI_TRAD_ELEMENTS;
}

// Mean nominal of the traditional counters: ten times the narrow module.
int mean_nominal()
{
    // 0 when nothing was added, which c39_qz treats as not measured; otherwise a rounded mean, so
    // a sum of 305 over 3 gives (305 + 1) / 3 = 101.
    if (trad_profile == nullptr || trad_profile->nominal_count == 0)
        return 0;
    return (trad_profile->nominal_sum + trad_profile->nominal_count / 2) / trad_profile->nominal_count;
}

}  // namespace

int c39_install()
{
    // Pairs the framework's simple main and decodability routines with Code 39's own gain and
    // quiet-zone functions; the remaining hooks are left empty.
    return install_symbology(SYMBOLOGY_C39, simple_main, simple_decodability, simple_decodability_char, c39_bwg,
                             c39_qz, c39_qz_size, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

void c39_activate()
{
    sim_main = simple_main;
    sim_char = char_c39;
    sim_start = c39_start;
    sim_stop = c39_stop;
    sim_post_margins = c39_post_margins;
    // Code 39 installs no check-character hook.
    sim_check = nullptr;
    sim_init_scan = c39_init_scan;
    sim_find_margins = sim_auto_margins;
    sim_marg_mult = kMarginMultiple;
    sim_must_save_start = 1;
    sim_must_save_stop = 1;
}

void c39_init_scan()
{
    c39_bwg_total = 0;
    ave_ratio = 0;
    tlc39_scan = 0;
    c39__left_qz_size_on_this_scan = -1;
    c39__right_qz_size_on_this_scan = -1;
    // c39_stop reads this flag to pick its brute-force ending.
    sim_brute_force = 1;
}

int c39_post_margins(int)
{
    const long between = qmglobal_right - qmglobal_left;
    // bound_len counts the elements strictly between the two margin elements.
    bound_len = static_cast<int16_t>(between - 1);
    // n characters take 10n - 1 elements, as the last has no gap, so bound_len + 1 must be a
    // multiple of ten; 29 is three characters. A bound_len of 49 gives required_num_chars 4.
    if (bound_len < 29 || (bound_len + 1) % kCharStride != 0)
        return 0;
    required_num_chars = static_cast<int16_t>((bound_len + 1) / kCharStride - 1);
    return 1;
}

int char_c39(uint32_t *p)
{
    // The nine elements must also end at or before qmglobal_right.
    if (p < load_buf || p + (kElements - 1) > qmglobal_right || !fits(p, kElements))
        return kInvalid;
    uint32_t sum = 0;
    for (int k = 0; k < kElements; ++k)
        sum += p[k];
    sim_char_sum = int(sum);
    // An element is wide above one eighth of the sum. With narrow 10 and wide 30 the sum is 150
    // and the threshold 18; with wide 20 it is 120 and 15.
    const long threshold = long(sum / 8);

    int wideBars = 0;
    int wideSpaces = 0;
    long wideBarSum = 0;
    long wideSpaceSum = 0;
    long narrowBarSum = 0;
    long narrowSpaceSum = 0;
    long widestNarrow = 0;
    long narrowestWide = -1;
    unsigned bars = 0;
    unsigned spaces = 0;
    for (int k = 0; k < kElements; ++k) {
        const bool bar = (k & 1) == 0;
        const long w = long(p[k]);
        // bar_correction from c39_start widens bars and narrows spaces before the compare.
        const bool wide = (bar ? w + bar_correction : w - bar_correction) > threshold;
        const int slot = trad_index(num_chars, k);
        // At this point perfect_els holds only the wide flag; c39_stop reads it and replaces it
        // with the nominal width of the same slot.
        if (perfect_els != nullptr && trad_slot(slot))
            perfect_els[slot] = wide ? 1 : 0;
        if (wide) {
            narrowestWide = narrowestWide < 0 || w < narrowestWide ? w : narrowestWide;
            if (bar) {
                ++wideBars;
                wideBarSum += w;
                // Masks are built in buffer order, bit k/2 for the element at offset k.
                bars |= 1u << (k / 2);
            } else {
                ++wideSpaces;
                wideSpaceSum += w;
                spaces |= 1u << (k / 2);
            }
        } else {
            widestNarrow = w > widestNarrow ? w : widestNarrow;
            if (bar)
                narrowBarSum += w;
            else
                narrowSpaceSum += w;
        }
    }

    // Ten times wide over narrow. Both kinds of character have six narrow elements, so with narrow
    // 10 and wide 30 the result is (180 + 180) * 5 / 60 = 30, a ratio of 3.0. A character without
    // a wide bar counts its wide-space mean twice.
    long ratio = 0;
    if (wideSpaces > 0) {
        const long spaceTerm = (6 * wideSpaceSum + wideSpaces / 2) / wideSpaces;
        ratio = spaceTerm + (wideBars > 0 ? (6 * wideBarSum + wideBars / 2) / wideBars : spaceTerm);
        const long narrowSum = narrowBarSum + narrowSpaceSum;
        if (narrowSum != 0) {
            ratio = (5 * ratio + narrowSum / 2) / narrowSum;
            ave_ratio += unsigned(ratio);
        }
    }

    // In a forward read the first bar in reading order must become bit 4, so the buffer-order
    // masks are mirrored; in a backwards read buffer order already matches.
    if (direct != 1) {
        bars = reverse_bits(bars, 5);
        spaces = reverse_bits(spaces, 4);
    }
    // The next character starts after the gap; sim_ptr moves on even when this character is
    // invalid.
    sim_ptr = p + kCharStride;
    int c = kInvalid;
    const bool special = bars == 0;
    if (special) {
        c = special_char(spaces);
    } else {
        const uint8_t barValue = c39_bar_lookup[bars];
        const uint8_t spaceValue = c39_space_lookup[spaces];
        if (barValue != kNone && spaceValue != kNone)
            c = c39_lookupt[barValue + spaceValue];
    }
    if (c == kInvalid)
        return kInvalid;

    // Narrow spaces number wideBars + 1 in both kinds: three beside two wide bars, one beside
    // three wide spaces.
    const long nb = lint_div(int(narrowBarSum), 5 - wideBars);
    const long ns = lint_div(int(narrowSpaceSum), wideBars + 1);
    add_trad_nominal(int((nb + ns + 10) / 20));
    const long sixNarrow = 3 * (nb + ns) / 100;

    // A narrow element beyond the threshold (possible only with a bar width
    // correction) leaves no margin: its decodability is 0, not a wrapped value.
    long g = 100;
    // g is the room between the widest narrow element and the threshold, i the room from the
    // threshold up to the narrowest wide element; the decodability is the smaller, clamped to 0
    // and 0xFFFF.
    if (6 * threshold != sixNarrow)
        g = (threshold - widestNarrow) * 600 / (6 * threshold - sixNarrow);
    const long nominalWide = (ratio * sixNarrow + 30) / 60;
    long i = 100;
    if (nominalWide != 0)
        i = (narrowestWide - threshold) * 300 / nominalWide;
    long d = g < i ? g : i;
    if (d < 0)
        d = 0;
    sim_char_decodability = static_cast<uint16_t>(d > 0xFFFF ? 0xFFFF : d);

    was_special = special ? 1 : 0;
    // Gain is the relative excess of the mean narrow bar over a sixth of sixNarrow; a special
    // character has five narrow bars, the others three.
    c39_char_bwg = special ? lint_div(int(6 * narrowBarSum - 5 * sixNarrow), int(5 * sixNarrow))
                           : lint_div(int(2 * narrowBarSum - sixNarrow), int(sixNarrow));
    c39_bwg_total += c39_char_bwg;
    if (c == '*')
        sim_stop_found = 1;
    return c;
}

int c39_start(uint32_t *p)
{
    // direct and bar_correction must be reset here, before char_c39 reads them.
    std::memset(decode_data, 0, 20);
    direct = 0;
    bar_correction = 0;
    if (currentSystemSetup->NegativeMode() != 0 && fits(p, kElements)) {
        const long bar2 = long(p[2]);
        const long bar4 = long(p[6]);
        const long space2 = long(p[3]);
        const long space3 = long(p[5]);
        // In negative mode this is half the difference between the narrower of bars 2 and 4 and
        // its neighbouring space (p[3] or p[5]).
        bar_correction = int((bar2 < bar4 ? space2 - bar2 : space3 - bar4) / 2);
    }
    const int c = char_c39(p);
    tlc39_scan = 0;
    if (known_direct == 2) {
        // With known_direct 2 a 'P' is taken as the start read from the other end, so direct
        // becomes 1; that character itself was decoded with direct 0.
        if (c == 'P') {
            direct = 1;
            return '*';
        }
        return c == '*' ? '*' : 0;
    }
    // With the direction fixed elsewhere the start character is still '*'.
    return c == '*' ? '*' : 0;
}

int c39_stop(uint32_t *p, int)
{
    const bool bruteForce = sim_brute_force != 0;
    if (bruteForce) {
        // Brute force needs three characters and a quiet zone of at least 4 by simple_qz_size(0);
        // otherwise num_chars is cleared and the read ends.
        if (num_chars < 3 || simple_qz_size(0) < 4) {
            num_chars = 0;
            return 0;
        }
    } else if (p == nullptr || char_c39(p) != '*') {
        return 0;
    }

    const int count = num_chars + (bruteForce ? 0 : 1);
    // Turns the running sum of ratios into their rounded mean over count.
    ave_ratio = (ave_ratio + unsigned(count) / 2) / unsigned(count);
    const long r = long(ave_ratio);
    for (int c = 0; c < count; ++c) {
        // The last character's sum is in sim_char_sum; the earlier ones are in char_sums.
        const long s = c == count - 1 ? long(sim_char_sum) : long(char_sums[c]);
        add_trad_ratio(int(r));
        // e is ten times the narrow width, since six narrow and three wide elements sum to N(60 +
        // 3r)/10. With r 30 and sum 150: e = (30000 + 150) / 300 = 100, the wide nominal is 300,
        // and t = (280 * 1500 + 6075) / 12150 = 35.
        const long b = 81 * (3 * r + 60);
        const long t = ((12 * r - 80) * 10 * s + b / 2) / b;
        add_trad_tol(int(t));
        const long e = (200 * s + 3 * r + 60) / (6 * r + 120);
        for (int k = 0; k < kElements; ++k) {
            // The left margin element is at qmglobal_left, so the first bar is one further on;
            // slots are in buffer order.
            const uint32_t *element = qmglobal_left + trad_index(c, k) + 1;
            const int slot = trad_index(c, k);
            if (!fits(element, 1) || !trad_slot(slot))
                continue;
            const long width = long(*element);
            // Reads the wide flag before it is overwritten; without perfect_els every element is
            // taken as narrow.
            const bool wide = perfect_els != nullptr && perfect_els[slot] != 0;
            add_stat_value((k & 1) == 0, wide ? 1 : 0, count_to_mil(int(width)));
            const long nominal = wide ? (r * e + 5) / 10 : e;
            const long deviation = 10 * width - nominal;
            if (perfect_els != nullptr)
                perfect_els[slot] = int32_t(nominal);
            if (tolerance_els != nullptr)
                tolerance_els[slot] = int32_t(deviation);
            if (deviation > t || deviation < -t) {
                if (traditional_element_info != nullptr)
                    traditional_element_info[slot] = 1;
                count_el_out(0);
            }
        }
    }
    set_trad_valid(1);

    // TLC39: a "T" one gap beyond the stop in reading direction.
    int c;
    if (direct == 1) {
        // A link needs ten elements of room beyond the margin; otherwise the plain stop is
        // returned.
        if (qmglobal_left - load_buf < kCharStride)
            return '*';
        c = char_c39(qmglobal_left - kElements);
    } else {
        if ((load_buf + data_len - 1) - qmglobal_right < kCharStride)
            return '*';
        uint32_t *stop = qmglobal_right;
        // char_c39 refuses elements past qmglobal_right, so the bound is pushed one character out
        // for the probe and pulled back when no "T" is found.
        qmglobal_right += kCharStride;
        c = char_c39(stop + 1);
    }
    if (c == 'T' && num_chars < DECODE_DATA_LEN - 1) {
        tlc39_scan = 1;
        tlc39_symbol = 1;
        if (direct == 1) {
            // The data is still in buffer order: "T" goes first and every
            // character read so far moves up by one.
            qmglobal_left -= kCharStride;
            std::memmove(decode_data + 1, decode_data, num_chars);
            decode_data[0] = 'T';
            ++num_chars;
            // sim_worst_char indexes decode_data, so it must follow the shift.
            ++sim_worst_char;
            update_decodability(0);
            return '*';
        }
        // Forwards, the "T" is appended, the widened right bound is kept, and 'T' is returned
        // instead of '*'.
        decode_data[num_chars++] = 'T';
        update_decodability(num_chars - 1);
        return 'T';
    }
    tlc39_scan = 0;
    if (direct != 1)
        qmglobal_right -= kCharStride;
    return '*';
}

int c39_bwg(int)
{
    return lint_div(c39_bwg_total, num_chars) / 100;
}

int c39_qz(int side)
{
    const long nominal = mean_nominal();
    const long leftMargin = long(left_margin_width());
    const long rightMargin = long(right_margin_width());
    if (nominal != 0) {
        // Modules, because nominal is ten narrow widths: a margin of 100 with nominal 100 gives
        // 10.
        c39__left_qz_size_on_this_scan = int((10 * leftMargin + nominal / 2) / nominal);
        c39__right_qz_size_on_this_scan = int((10 * rightMargin + nominal / 2) / nominal);
    }
    const int firstBar = symbol_first_bar_sample();
    const int lastBar = symbol_last_bar_sample();
    const long reach = 95 * nominal / 1600;
    measure_symbol_extremes(firstBar - reach, lastBar + reach);
    widen_symbol_window(firstBar - nominal / 152, lastBar + nominal / 152);

    // A margin between two edges found across the reflectances holds its
    // zone from 9.5 modules, half a module allowed for the two edges. One
    // the line's end cuts has a single found edge, its other end the exact
    // end of the line's view, and takes half that allowance: 9.75 modules.
    const auto holds = [nominal](long margin, bool cut) {
        return cut ? 40 * margin >= 39 * nominal : 20 * margin >= 19 * nominal;
    };
    bool leftPass = holds(leftMargin, left_margin_at_line_end());
    bool rightPass = holds(rightMargin, right_margin_at_line_end());
    // Without a camera the left side is graded again, passing from 19/12 narrow widths; this
    // replaces the line-end rule.
    if (currentSystemSetup->Camera() == 0) {
        leftPass = 120 * leftMargin >= 19 * nominal;
    } else {
        // With a camera both results go through camera_edge_allowance with 2/19 of nominal on each
        // side.
        camera_edge_allowance(leftPass, rightPass, 2 * nominal / 19, 2 * nominal / 19);
    }
    return qz_side_grade(side, leftPass, rightPass);
}

int c39_qz_size(int side)
{
    if (c39__left_qz_size_on_this_scan < 0 || c39__right_qz_size_on_this_scan < 0)
        return simple_qz_size(side);
    return graded_qz_size_of_side(side, c39_qz, c39__left_qz_size_on_this_scan, c39__right_qz_size_on_this_scan,
                                  kTenModuleZone, kTenModuleZone);
}

char *format_c39_char_info(int i, int deviations)
{
    // With deviations each character takes two lines: even i prints elements 0-4, odd i elements
    // 5-8.
    const bool showDeviations = deviations != 0 || doTradParams == 1;
    const bool metric = currentSystemSetup->MetricSystem() != 0;
    const int characters = num_chars;
    const int lines = showDeviations ? 2 * characters : characters;
    if (i < 0 || i >= lines)
        return nullptr;
    const int character = showDeviations ? i / 2 : i;
    // Trad arrays in buffer order; a backwards read is reported from the end.
    auto slot_of = [&](int k) {
        const int forward = trad_index(character, k);
        // With three characters read backwards, character 0 element 0 maps to slot 28.
        return direct == 1 ? trad_index(characters - 1, kElements - 1) - forward : forward;
    };
    auto flagged = [&](int slot) {
        return traditional_element_info != nullptr && trad_slot(slot) && traditional_element_info[slot] != 0;
    };

    char *out = display_string;
    size_t room = sizeof display_string;
    // A failed or truncated write sets room to 0, which stops every later write and loop.
    auto put = [&](int written) {
        if (written < 0 || size_t(written) >= room) {
            room = 0;
            return;
        }
        out += written;
        room -= size_t(written);
    };
    const int voted = show_decode_data_char(character);
    const int letter = voted != 0 ? voted : ' ';

    if (!showDeviations) {
        put(std::snprintf(out, room, " %c : ", letter));
        // The frame's element 0 is the left margin: the character's first bar
        // is one element further.
        for (int k = 0; k < kElements && room > 0; ++k) {
            const int width = rel(trad_index(character, k) + 1);
            // Metric output scales the width by 25.4.
            put(std::snprintf(out, room, "%3d ", metric ? width * 254 / 10 : width));
        }
        return display_string;
    }

    const bool firstHalf = (i & 1) == 0;
    if (firstHalf)
        put(std::snprintf(out, room, " %c :  ", letter));
    else
        put(std::snprintf(out, room, "           "));
    const int from = firstHalf ? 0 : 5;
    const int to = firstHalf ? 5 : kElements;
    for (int k = from; k < to && room > 0; ++k) {
        const int slot = slot_of(k);
        const int deviation =
            tolerance_els != nullptr && trad_slot(slot) ? count_to_mil(tolerance_els[slot]) : 0;
        if (doTradParams == 1)
            add_bar_deviation(deviation);
        if (metric) {
            // Tenths times 2.54 gives micrometres.
            const int micrometres = deviation * 254 / 100;
            put(std::snprintf(out, room, firstHalf ? "%3d  " : " %3d", micrometres));
        } else {
            // Tenths of a mil; the sign is kept for deviations under a mil.
            const int magnitude = deviation < 0 ? -deviation : deviation;
            char whole[16];
            // A deviation of -5 prints as "-0.5": the magnitude is 5 and the whole part "-0".
            std::snprintf(whole, sizeof whole, "%s%d", deviation < 0 ? "-" : "", magnitude / 10);
            put(std::snprintf(out, room, firstHalf ? "%3s.%-d " : " %3s.%-1d", whole, magnitude % 10));
        }
        if (flagged(slot)) {
            // The element out of tolerance is marked in the blank before it.
            precede(display_string, '*', 8);
        }
    }
    return display_string;
}
