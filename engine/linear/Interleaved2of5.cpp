#include "engine/linear/Interleaved2of5.h"

#include <algorithm>
#include <cstdlib>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Code39.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ElementReportLine.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ElementWidthReport.h"

int left_narrow_unit6;
int right_narrow_unit6;
int i25_bwg_total;

namespace {

constexpr int kInvalid = 255;
constexpr int kPair = 10;
constexpr int kDigitElements = 5;
constexpr int kStartElements = 4;
constexpr int kStopElements = 3;
constexpr int kMarginMultiple = 6;
// Digits of the symbols that must stand clear of other marks.
constexpr int kShortDigits = 4;
constexpr uint8_t kNone = 255;

// Digit by the 5-bit mask of its wide elements, bit i for element i + 1 in
// symbol order (0 nnwwn, 1 wnnnw, 2 nwnnw, 3 wwnnn, 4 nnwnw, 5 wnwnn,
// 6 nwwnn, 7 nnnww, 8 wnnwn, 9 nwnwn).
constexpr uint8_t i25_lookup_table[32] = {
    kNone, kNone, kNone, '3',   kNone, '5',   '6',   kNone, kNone, '8',   '9',   kNone, '0',   kNone, kNone, kNone,
    kNone, '1',   '2',   kNone, '4',   kNone, kNone, kNone, '7',   kNone, kNone, kNone, kNone, kNone, kNone, kNone,
};

// State of the pair being read.
struct PairState {
    uint32_t bars[kDigitElements];
    uint32_t spaces[kDigitElements];
    long mid_point;
    long char_sum;
    long narrow_sum;
    long wide_sum;
    long bar_sum;
    long widest_narrow;
    long narrowest_wide;
};
PairState pair;

bool five_widest()
{
    return (currentSystemSetup->I25Alg() & 1) != 0;
}

bool measured_end_decodability()
{
    return (currentSystemSetup->I25Alg() & 2) != 0;
}

bool fits(const uint32_t *p, int n)
{
    return p >= load_buf && p + n <= load_buf + data_len && p + n - 1 < qmglobal_right;
}

bool is_bar(const uint32_t *p)
{
    return ((p - qmglobal_left) & 1) != 0;
}

// perfect_els slot of an element: its offset from the left margin.
int32_t *perfect_slot(const uint32_t *p)
{
    const long i = p - qmglobal_left;
    return perfect_els != nullptr && i >= 0 && i < ANSI_TRAD_ELEMENTS ? perfect_els + i : nullptr;
}

unsigned reversed5(unsigned mask)
{
    return reverse_byte[(mask << 3) & 0xFF];
}

int lookup(unsigned mask)
{
    return i25_lookup_table[(direct == 1 ? reversed5(mask) : mask) & 31];
}

int negative_mode_gain()
{
    if (currentSystemSetup->NegativeMode() != 1)
        return 0;
    int corr = currentSystemSetup->CorrFact();
    if (corr > 100)
        corr = 100 - corr;
    return corr / 4;
}

int clamp_decodability(long d)
{
    if (d < 0)
        return 0;
    return d > 0xFFFF ? 0xFFFF : int(d);
}

// The five-widest decodability of a pair: how far its narrow and wide
// elements lie from each other against their spread. A spread that exceeds
// the mean narrow width, or wide elements less than a twelfth of the narrow
// total above the narrow ones, leaves no margin: 0 rather than a negative.
int five_widest_decodability(const uint32_t *bars, const uint32_t *spaces)
{
    const long a = long(bars[0]) + bars[1] + bars[2] + spaces[0] + spaces[1] + spaces[2];
    const long bm = 2400L * long(std::min(bars[0], spaces[0]));
    if (a == 0 || 100 * a >= bm)
        return 0;
    const long v = std::max({long(bars[2]) - long(bars[0]), long(bars[4]) - long(bars[3]),
                             long(spaces[4]) - long(spaces[3]), long(spaces[2]) - long(spaces[0])});
    const long d = 100 - (a / 2 + 600 * v) / a;
    const long g = (a / 2 + 600 * std::min(long(spaces[3]) - long(spaces[2]), long(bars[3]) - long(bars[2]))) / a - 50;
    const long k = (bm + 3 * a / 2 - 100 * a) / (3 * a);
    return clamp_decodability(std::min({d, g, k}));
}

}  // namespace

int i25_install()
{
    i25_activate();
    return install_symbology(SYMBOLOGY_I25, simple_main, simple_decodability, simple_decodability_char, i25_bwg,
                             i25_qz, i25_qz_size, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

void i25_activate()
{
    sim_main = simple_main;
    if (five_widest()) {
        sim_char = char_i25;
        sim_start = i25_start;
        sim_stop = i25_stop;
    } else {
        sim_char = char_i25_oldansi;
        sim_start = i25_start_oldansi;
        sim_stop = i25_stop_oldansi;
    }
    sim_check = nullptr;
    sim_post_margins = i25_post_margins;
    sim_find_margins = sim_auto_margins;
    sim_marg_mult = kMarginMultiple;
    sim_init_scan = i25_init_scan;
    sim_must_save_start = 0;
    sim_must_save_stop = 0;
}

void i25_init_scan()
{
    i25_bwg_total = 0;
    ave_ratio = 0;
}

int i25_post_margins(int)
{
    auto accept = [] {
        bound_len = static_cast<int16_t>((qmglobal_right - qmglobal_left) - 1);
        if (bound_len <= 16 || (bound_len - 7) % kPair != 0)
            return false;
        required_num_chars = static_cast<int16_t>((bound_len - 7) / 5);
        return true;
    };
    if (accept())
        return 1;
    if (sim_retry_margins(sim_marg_mult) == 0)
        return 0;
    return accept() ? 1 : 0;
}

namespace {

// Backward when the last two bars differ less than the first two: then the
// stop (wide bar first) leads the buffer and the start's narrow bars end it.
int choose_direction(uint32_t *p, bool markStopBar)
{
    const uint32_t *end = p + bound_len;
    const bool backward =
        known_direct == 1 ||
        (known_direct == 2 && std::labs(long(end[-3]) - long(end[-1])) < std::labs(long(p[2]) - long(p[0])));
    if (backward) {
        sim_ptr = p + kStopElements;
        direct = 1;
        if (markStopBar) {
            if (int32_t *slot = perfect_slot(p + 2))
                *slot = 1;
        }
    } else {
        sim_ptr = p + kStartElements;
        direct = 0;
        sim_char_decodability = 100;
    }
    return 1;
}

// Records the gain, nominal and ratio of a pair read by the five-widest
// classifier.
void five_widest_measures(const uint32_t *bars, const uint32_t *spaces)
{
    const long narrowBars = long(bars[0]) + bars[1] + bars[2];
    const long narrowSpaces = long(spaces[0]) + spaces[1] + spaces[2];
    if (narrowBars == 0 || narrowSpaces == 0)
        return;
    const long narrow = narrowBars + narrowSpaces;
    const long wide = long(bars[3]) + bars[4] + spaces[3] + spaces[4];
    i25_bwg_total += lint_div(int(narrowBars - narrowSpaces), int(narrow)) + negative_mode_gain();
    add_trad_nominal(int((narrow * 10 + 3) / 6));
    const int ratio = lint_div(int(15 * wide), int(100 * narrow));
    add_trad_ratio(ratio);
    ave_ratio += unsigned(ratio);
}

// The end pattern next to the first pair read (the start forwards, the stop
// backwards) and the one after the last pair (p), against the threshold and
// narrow total of the pair next to each: -1 when an element has the wrong
// width.
int end_before_first_pair()
{
    return direct == 1 ? stop_decodability(qmglobal_left + 1) : start_decodability(qmglobal_left + 1);
}

int end_after_last_pair(const uint32_t *p)
{
    return direct == 1 ? start_decodability(p) : stop_decodability(p);
}

bool end_pattern_fits(const uint32_t *p)
{
    return p != nullptr && p >= load_buf && p + kStartElements <= load_buf + data_len;
}

// The unit of both quiet zones, six narrow modules, from the start pattern:
// from its first bar's trailing edge to its second bar's is two modules, and
// the two edges stand between the same narrow elements, so that blur moves
// them alike. The narrow elements of a pair, beside wide ones, read wider
// the more the symbol is blurred, and a zone of ten modules measured in
// them fell short of the 9.5 the grade asks.
void set_quiet_zone_units()
{
    const uint32_t *start = direct == 1 ? qmglobal_left + bound_len - (kStartElements - 1) : qmglobal_left + 1;
    const int unit6 = int(3 * (long(start[1]) + long(start[2])));
    left_narrow_unit6 = unit6;
    right_narrow_unit6 = unit6;
}

// A zone passes when it is wider than 9.5 narrow modules.
bool zone_holds(long margin, long unit6)
{
    return 12 * margin > 19 * unit6;
}

// The darkest and lightest samples from `from` to `to` (samples).
void sample_range(long from, long to, int &darkest, int &lightest)
{
    darkest = 255;
    lightest = 0;
    for (long i = from; i < to && i < REAL_SAMPLES_LEN; ++i) {
        darkest = std::min(darkest, int(real_samples[i]));
        lightest = std::max(lightest, int(real_samples[i]));
    }
}

// A symbol of one or two pairs is what a few bars of another symbol or of
// print form most easily: it counts only with both quiet zones whole on the
// line, 9.5 narrow modules from its first and its last bar, each one light
// element with no sample in it as dark as halfway from the symbol's
// spaces to its bars (a faint bar that the digitiser let pass). The module
// next to each outer bar is left to its blurred edge.
bool short_symbol_stands_clear()
{
    if (num_chars > kShortDigits)
        return true;
    const long unit6 = left_narrow_unit6;
    if (qmglobal_left < load_buf || qmglobal_right >= load_buf + data_len)
        return false;
    if (!zone_holds(long(*qmglobal_left), unit6) || !zone_holds(long(*qmglobal_right), unit6))
        return false;
    const long zone = 19 * unit6 / 192;
    const long module = unit6 / 96;
    const long firstBar = symbol_first_bar_sample();
    const long lastBar = symbol_last_bar_sample();
    if (firstBar - zone < 0 || lastBar + zone > long(sample_len))
        return false;
    int dark = 0;
    int light = 0;
    sample_range(firstBar, lastBar, dark, light);
    const int middle = (dark + light) / 2;
    int before = 0;
    int after = 0;
    int unused = 0;
    sample_range(firstBar - zone, firstBar - module, before, unused);
    sample_range(lastBar + module, lastBar + zone, after, unused);
    return before > middle && after > middle;
}

// The two calls of a pair: the first reads the elements from its first bar
// and moves one element on, the second the others and moves to the next
// pair. The pair's first element, or null when its ten elements do not end
// before the right margin.
uint32_t *step_pair(uint32_t *p, bool firstCall)
{
    uint32_t *pairStart = firstCall ? p : p - 1;
    sim_ptr = firstCall ? p + 1 : p + 9;
    return fits(pairStart, kPair) ? pairStart : nullptr;
}

}  // namespace

int i25_start(uint32_t *p)
{
    return choose_direction(p, false);
}

int i25_start_oldansi(uint32_t *p)
{
    return choose_direction(p, true);
}

int char_i25(uint32_t *p)
{
    const bool firstCall = (num_chars & 1) == 0;
    if (step_pair(p, firstCall) == nullptr)
        return kInvalid;

    uint32_t *sorted = is_bar(p) ? pair.bars : pair.spaces;
    uint32_t own[kDigitElements];
    long sum = 0;
    for (int j = 0; j < kDigitElements; ++j) {
        own[j] = p[2 * j];
        sum += own[j];
    }
    sim_char_sum = int(sum);
    std::copy(own, own + kDigitElements, sorted);
    std::sort(sorted, sorted + kDigitElements);
    const uint32_t threshold = (sorted[0] + sorted[4]) / 2;
    unsigned wide = 0;
    unsigned widest = 0;
    for (int j = 0; j < kDigitElements; ++j) {
        if (own[j] > threshold)
            wide |= 1u << j;
        if (own[j] >= sorted[3])
            widest |= 1u << j;
    }
    const int digit = wide == widest ? lookup(wide) : kInvalid;
    if (digit == kNone)
        return kInvalid;
    if (firstCall) {
        pair.char_sum = sum;
        return digit;
    }

    // The end patterns are held to the threshold of the pair next to them,
    // as the fixed-threshold reading holds them.
    pair.char_sum += sum;
    pair.mid_point = (7 * pair.char_sum + 32) >> 6;
    pair.narrow_sum = long(pair.bars[0]) + pair.bars[1] + pair.bars[2] + pair.spaces[0] + pair.spaces[1] + pair.spaces[2];
    pair.wide_sum = pair.char_sum - pair.narrow_sum;
    if (num_chars == 1 && end_before_first_pair() < 0)
        return kInvalid;
    sim_char_decodability = static_cast<uint16_t>(five_widest_decodability(pair.bars, pair.spaces));
    five_widest_measures(pair.bars, pair.spaces);
    return digit;
}

int char_i25_oldansi(uint32_t *p)
{
    const bool firstCall = (num_chars & 1) == 0;
    uint32_t *pairStart = step_pair(p, firstCall);
    if (pairStart == nullptr)
        return kInvalid;

    if (firstCall) {
        pair = PairState{};
        pair.narrowest_wide = 65535;
        long w = 0;
        for (int j = 0; j < kPair; ++j)
            w += pairStart[j];
        pair.char_sum = w;
        pair.mid_point = (7 * w + 32) >> 6;
        sim_char_sum = int(w);
    }
    const long t = pair.mid_point;
    unsigned wide = 0;
    for (int j = 0; j < kDigitElements; ++j) {
        const uint32_t *element = p + 2 * j;
        const long width = long(*element);
        const bool isWide = width > t;
        if (isWide) {
            wide |= 1u << j;
            pair.wide_sum += width;
            pair.narrowest_wide = std::min(pair.narrowest_wide, width);
        } else {
            pair.narrow_sum += width;
            pair.widest_narrow = std::max(pair.widest_narrow, width);
        }
        if (is_bar(element))
            pair.bar_sum += width;
        if (int32_t *slot = perfect_slot(element))
            *slot = isWide ? 1 : 0;
    }
    int digit = lookup(wide);
    if (firstCall) {
        sim_char_decodability = 100;
        return digit == kNone ? kInvalid : digit;
    }

    --pair.widest_narrow;
    ++pair.narrowest_wide;
    if (digit != kNone) {
        const long l = 6 * t - pair.narrow_sum;
        const long bw = pair.wide_sum - 4 * t;
        long m = 0;
        if (l != 0 && bw != 0) {
            const long dw = ((pair.narrowest_wide - t) * 400 + bw / 2) / bw;
            const long dn = 600 * (t - pair.widest_narrow) / l;
            m = std::min(dw, dn);
        }
        if (num_chars == 1) {
            const int end = end_before_first_pair();
            if (end < 0) {
                digit = kNone;
                m = 0;
            } else {
                m = std::min(m, long(end));
            }
        }
        sim_char_decodability = static_cast<uint16_t>(clamp_decodability(m));
    }

    if (pair.char_sum != 0) {
        i25_bwg_total += int(2 * pair.bar_sum - pair.char_sum) + negative_mode_gain();
        const int ratio =
            pair.narrow_sum != 0 ? lint_div(int(15 * pair.wide_sum), int(pair.narrow_sum)) / 100 : 20;
        sim_char_sum = ratio;
        ave_ratio += unsigned(ratio);
    }
    return digit == kNone ? kInvalid : digit;
}

int start_decodability(const uint32_t *p)
{
    const long t = pair.mid_point;
    const long n6 = pair.narrow_sum;
    const int pass = measured_end_decodability() ? 0 : 100;
    if (6 * t == n6)
        return pass;
    const long widest = long(*std::max_element(p, p + kStartElements));
    if (widest > t)
        return -1;
    return measured_end_decodability() ? int((t - widest) * 600 / (6 * t - n6)) : 100;
}

int stop_decodability(const uint32_t *p)
{
    const long t = pair.mid_point;
    const long n6 = pair.narrow_sum;
    const bool measured = measured_end_decodability();
    const long wide = direct == 1 ? long(p[2]) : long(p[0]);
    const long narrow = direct == 1 ? long(std::max(p[0], p[1])) : long(std::max(p[1], p[2]));
    if (6 * t == n6)
        return measured ? 0 : 100;
    if (narrow > t || wide < t)
        return -1;
    const long bw = pair.wide_sum - 4 * t;
    if (bw == 0)
        return measured ? 0 : 100;
    if (!measured)
        return 100;
    const long dw = (wide - t) * 400 / bw;
    const long dn = (t - narrow) * 600 / (6 * t - n6);
    return int(std::min(dn, dw));
}

int i25_stop(uint32_t *p, int)
{
    if (!end_pattern_fits(p) || end_after_last_pair(p) < 0)
        return 0;
    set_quiet_zone_units();
    if (!short_symbol_stands_clear())
        return 0;
    set_trad_valid(1);
    return 1;
}

namespace {

// Perfect widths and deviations of every element of the fixed-threshold
// read, from each pair's width and wide-to-narrow ratio.
void i25_trad_els()
{
    const int pairs = num_chars / 2;
    if (pairs == 0)
        return;
    ave_ratio = (ave_ratio + unsigned(pairs) / 2) / unsigned(pairs);
    const int lead = 1 + (direct == 1 ? kStopElements : kStartElements);
    for (int k = 0; k < pairs; ++k) {
        const long s = char_sums[2 * k];
        const long r = char_sums[2 * k + 1];
        add_trad_ratio(int(r));
        const long x = (200 * s + 4 * (r + 15)) / (8 * (r + 15));
        add_trad_nominal(int(x));
        const long e = (x * ((18 * r - 206) / 8) + 50) / 100;
        add_trad_tol(int(e));
        for (int j = 0; j < kPair; ++j) {
            const uint32_t *element = qmglobal_left + lead + kPair * k + j;
            int32_t *slot = perfect_slot(element);
            if (slot == nullptr || element >= load_buf + data_len)
                continue;
            const long width = long(*element);
            const bool wide = *slot != 0;
            add_stat_value(is_bar(element) ? 1 : 0, wide ? 1 : 0, count_to_mil(int(width)));
            const long perfect = wide ? (x * r + 5) / 10 : x;
            const long deviation = 10 * width - perfect;
            *slot = int32_t(perfect);
            const long i = element - qmglobal_left;
            if (tolerance_els != nullptr)
                tolerance_els[i] = int32_t(deviation);
            if (deviation > e || deviation < -e) {
                if (traditional_element_info != nullptr)
                    traditional_element_info[i] = 1;
                count_el_out(0);
            }
        }
    }
}

}  // namespace

int i25_stop_oldansi(uint32_t *p, int)
{
    if (!end_pattern_fits(p))
        return 0;
    if (direct != 1) {
        if (int32_t *slot = perfect_slot(p))
            *slot = 1;
    }
    const int result = end_after_last_pair(p);
    if (result <= 0) {
        sim_char_decodability = 0;
        return 0;
    }
    set_quiet_zone_units();
    if (!short_symbol_stands_clear()) {
        sim_char_decodability = 0;
        return 0;
    }
    sim_char_decodability = static_cast<uint16_t>(result);
    set_trad_valid(1);
    i25_trad_els();
    return 1;
}

int i25_bwg(int arg)
{
    if (arg != 0)
        return 0;
    if (five_widest())
        return lint_div(i25_bwg_total, 50 * num_chars);
    long s = 0;
    for (int k = 0; k + 1 < num_chars; k += 2)
        s += char_sums[k];
    return lint_div(int(long(i25_bwg_total) * 4 * (long(ave_ratio) + 15)), int(s)) / 100;
}

int i25_qz(int side)
{
    const long l6 = left_narrow_unit6;
    const long r6 = right_narrow_unit6;
    const long leftMargin = long(left_margin_width());
    const long rightMargin = long(right_margin_width());
    bool leftPass = zone_holds(leftMargin, l6);
    bool rightPass = zone_holds(rightMargin, r6);

    const int firstBar = symbol_first_bar_sample();
    const int lastBar = symbol_last_bar_sample();
    const long from = std::max(0L, firstBar - 19 * l6 / 192);
    const long to = std::min(long(sample_len), lastBar + 19 * r6 / 192);
    measure_symbol_extremes(from, to);
    widen_symbol_window(from, to);
    if (currentSystemSetup->Camera() != 0 && !(leftPass && rightPass))
        camera_edge_allowance(leftPass, rightPass, 19 * l6 / 12, 19 * r6 / 12);
    return qz_side_grade(side, leftPass, rightPass);
}

int i25_qz_size(int side)
{
    const long l6 = left_narrow_unit6;
    const long r6 = right_narrow_unit6;
    if (l6 == 0 || r6 == 0)
        return 0;
    const long leftMargin = long(left_margin_width());
    const long rightMargin = long(right_margin_width());
    const long right = (r6 / 2 + 6 * rightMargin) / r6;
    const long left = (l6 / 2 + 6 * leftMargin) / l6;
    return graded_qz_size_of_side(side, i25_qz, int(left), int(right), kTenModuleZone, kTenModuleZone);
}

char *format_i25_char_info(int line, int tolerance, int)
{
    const int n = num_chars;
    if (line < 0 || line > n + 1)
        return nullptr;
    // Elements counted from the left margin in symbol order: the start's
    // four, the five of each digit (alternate elements of its pair), the
    // stop's three.
    int first = 1;
    int count = kStartElements;
    int step = 1;
    int label = '*';
    if (line == n + 1) {
        first = kPair * (n / 2) + kStartElements + 1;
        count = kStopElements;
    } else if (line > 0) {
        const int voted = show_decode_data_char(line - 1);
        label = voted != 0 ? voted : ' ';
        first = kPair * ((line - 1) / 2) + (line - 1) % 2 + kStartElements + 1;
        count = kDigitElements;
        step = 2;
    }
    const bool deviations = tolerance != 0 || doTradParams == 1;
    ElementReportLine out;
    out.put(" %c : ", label);
    for (int j = 0; j < count; ++j) {
        const int index = first + step * j;
        const int buffered = direct == 1 ? bound_len - index + 1 : index;
        const uint32_t *element = qmglobal_left + buffered;
        if (buffered < 1 || buffered >= ANSI_TRAD_ELEMENTS || element >= load_buf + data_len)
            break;
        // Spaces stand in a column of their own, four blanks to the right.
        if ((index & 1) == 0)
            out.put("    ");
        int value = report_width(*element);
        if (deviations) {
            value = tolerance_els != nullptr ? sint_div(count_to_mil(tolerance_els[buffered]), 10) : 0;
            note_report_deviation(value);
        }
        out.put("%3d ", value);
        if (traditional_element_info != nullptr && traditional_element_info[buffered] != 0)
            out.mark();
    }
    return out.text();
}
