#include "engine/linear/Codabar.h"

#include <algorithm>

#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Code39.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ElementReportLine.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ElementWidthReport.h"

int cbar_bwg_total;
int cbar_char_bwg;

namespace {

constexpr int kInvalid = 255;
constexpr int kElements = 7;
// Elements of a character with its inter-character gap.
constexpr int kCharStride = 8;
constexpr int kMarginMultiple = 7;
constexpr uint8_t kNone = 255;

// Bar code by the wide-bar mask and space code by the wide-space mask, both
// with bit 0 for the last element of the character in reading order.
constexpr uint8_t cbar_bar_lookup[16] = {kNone, 0, 1, kNone, 2, kNone, kNone, 3,
                                         4,     kNone, kNone, 5, kNone, 6, 7, kNone};
constexpr uint8_t cbar_space_lookup[8] = {0, 8, 16, kNone, 24, kNone, kNone, kNone};
// Character by space code + bar code.
constexpr uint8_t cbar_lookupt[32] = {
    kNone, kNone, kNone, '+', kNone, ':', '/', '.', '0', '1', '4', kNone, '5', kNone, kNone, kNone,
    '2',   '-',   '$',   kNone, '9', kNone, kNone, kNone, '6', '7', '8', kNone, '3', kNone, kNone, kNone,
};
// Start and stop letters by bar mask - 1 for the two masks of two wide
// spaces: lower case read in the letter's own direction, capitals from its
// other end (0: none, the general lookup decides).
constexpr char cbar_letters3[8] = {'c', 'd', 0, 'a', 0, 0, 0, 'B'};
constexpr char cbar_letters6[8] = {'b', 'A', 0, 'D', 0, 0, 0, 'C'};

// Per-scan sums of the element classes, over the first reading of each
// character.
struct ClassSums {
    long wide_bar;
    long wide_space;
    long narrow_bar;
    long narrow_space;
    int wide_bars;
    int wide_spaces;
    int narrow_bars;
    int narrow_spaces;
};
ClassSums scan_sums;
// 1 during the grading pass of cbar_stop.
uint8_t doing_decodability;

// How the elements of a character are classed: against the character's own
// widest bar and space first. Blur widens the narrow elements and narrows
// the wide ones, so at a 2:1 ratio the narrow bars soon pass five eighths of
// the widest and no character reads. A scan refused so is read again against
// its character width, which blur moves far less: an element is wide above
// 2/13 of the seven widths. A character is 5 + 2R or 4 + 3R narrow modules
// (two or three wide elements at ratio R), so from 2:1 to 3:1 that lies
// between 1.4 and 2 narrow modules, between the classes of every character.
// The margins stay those of the widest-element thresholds: a character that
// only the second reading parts grades as undecodable.
enum class Classing : uint8_t { Widest, CharacterWidth };
// A start, three data characters and a stop.
constexpr int kLeastBlurredCharacters = 5;
Classing classing = Classing::Widest;

bool wide_of_character(uint32_t width, long sum)
{
    return 13L * width > 2 * sum;
}

// Element classes of the character last read, wide = 1.
uint8_t last_classes[kElements];

bool fits(const uint32_t *p, int n)
{
    return p >= load_buf && p + n <= load_buf + data_len && p + n - 1 < qmglobal_right;
}

// Mean of a sum of widths in the x8 scale of the thresholds, rounded.
long mean8(long sum, int count)
{
    return count > 0 ? (8 * sum + count / 2) / count : 0;
}

// Margin of an extreme element against its threshold, in percent of the
// distance between the class mean and the threshold (0 when that is 0).
long margin(long extreme, long threshold, long mean)
{
    const long span = mean - threshold;
    if (span == 0)
        return 0;
    return ((extreme - threshold) * 100 + span / 2) / span;
}

// The same against the symbol's class mean, as a percentage: distances
// taken towards the class (threshold - element for a narrow class).
long symbol_margin(long towardsClass, long span)
{
    return lint_div(int(towardsClass), int(span));
}

int trad_index(int character, int element)
{
    return kCharStride * character + element;
}

// One reading of the character at p, as character k of the symbol.
int read_cbar(uint32_t *p, int k)
{
    if (!fits(p, kElements)) {
        sim_ptr = p + kCharStride;
        return kInvalid;
    }
    long sum = 0;
    uint32_t maxBar = 0;
    uint32_t maxSpace = 0;
    for (int j = 0; j < kElements; ++j) {
        sum += p[j];
        if ((j & 1) == 0)
            maxBar = std::max(maxBar, p[j]);
        else
            maxSpace = std::max(maxSpace, p[j]);
    }
    sim_char_sum = int(sum);
    const bool first = doing_decodability == 0;

    const bool widest = classing == Classing::Widest;
    const long tb = 5L * maxBar;
    int nb = 0;
    unsigned barMask = 0;
    long wideBarSum = 0;
    long narrowBarSum = 0;
    long widestNarrowBar = 0;
    long narrowestWideBar = -1;
    for (int i = 0; i < 4; ++i) {
        const long w8 = 8L * p[2 * i];
        const bool wide = widest ? w8 > tb : wide_of_character(p[2 * i], sum);
        last_classes[2 * i] = wide ? 1 : 0;
        if (wide) {
            ++nb;
            barMask |= 1u << i;
            wideBarSum += p[2 * i];
            narrowestWideBar = narrowestWideBar < 0 ? w8 : std::min(narrowestWideBar, w8);
        } else {
            narrowBarSum += p[2 * i];
            widestNarrowBar = std::max(widestNarrowBar, w8);
        }
    }
    if (nb != 1 && nb != 3) {
        sim_ptr = p + kCharStride;
        return kInvalid;
    }

    const long ts = (nb == 1 ? 5L : 3L) * maxSpace;
    int ns = 0;
    unsigned spaceMask = 0;
    long wideSpaceSum = 0;
    long narrowSpaceSum = 0;
    int narrowSpaces = 0;
    long widestNarrowSpace = 0;
    long narrowestWideSpace = -1;
    for (int i = 0; i < 3; ++i) {
        const long w8 = 8L * p[2 * i + 1];
        const bool wide = widest ? w8 > ts : wide_of_character(p[2 * i + 1], sum);
        if (nb == 3) {
            // Three wide bars: every space counts as narrow, and must be near
            // the widest (or, classed by the character width, narrow).
            if (widest ? !wide : wide) {
                sim_ptr = p + kCharStride;
                return kInvalid;
            }
            last_classes[2 * i + 1] = 0;
            narrowSpaceSum += p[2 * i + 1];
            ++narrowSpaces;
            widestNarrowSpace = std::max(widestNarrowSpace, w8);
            continue;
        }
        last_classes[2 * i + 1] = wide ? 1 : 0;
        if (wide) {
            ++ns;
            spaceMask |= 1u << i;
            wideSpaceSum += p[2 * i + 1];
            narrowestWideSpace = narrowestWideSpace < 0 ? w8 : std::min(narrowestWideSpace, w8);
        } else {
            narrowSpaceSum += p[2 * i + 1];
            ++narrowSpaces;
            widestNarrowSpace = std::max(widestNarrowSpace, w8);
        }
    }
    if (ns == 3) {
        sim_ptr = p + kCharStride;
        return kInvalid;
    }
    // Three wide bars leave every space narrow, so each wide bar is wider
    // than any space. At a low wide-to-narrow ratio a digit's narrow bars
    // can pass the five-eighths test, and its wide space then stands as wide
    // as the bars that are taken for wide.
    if (nb == 3 && widestNarrowSpace >= narrowestWideBar) {
        sim_ptr = p + kCharStride;
        return kInvalid;
    }
    if (nb == 3 && p + kElements < load_buf + data_len) {
        // The gap after the character is a narrow space too: the mean is over
        // four widths.
        narrowSpaceSum += p[kElements];
        ++narrowSpaces;
    }

    if (first) {
        for (int j = 0; j < kElements; ++j) {
            const int slot = trad_index(k, j);
            if (perfect_els != nullptr && slot < ANSI_TRAD_ELEMENTS)
                perfect_els[slot] = last_classes[j];
        }
        scan_sums.wide_bar += wideBarSum;
        scan_sums.wide_bars += nb;
        scan_sums.narrow_bar += narrowBarSum;
        scan_sums.narrow_bars += 4 - nb;
        scan_sums.wide_space += wideSpaceSum;
        scan_sums.wide_spaces += ns;
        scan_sums.narrow_space += narrowSpaceSum;
        scan_sums.narrow_spaces += narrowSpaces;
    }

    const long bw = mean8(wideBarSum, nb);
    const long bn = 8 * narrowBarSum / (4 - nb);
    const long sw = mean8(wideSpaceSum, ns);
    const long sn = mean8(narrowSpaceSum, narrowSpaces);
    if (first && bn != 0) {
        const long barRatio = (bn / 2 + 10 * bw) / bn;
        long ratio = barRatio;
        if (ns > 0 && sn != 0)
            ratio = ((sn / 2 + 10 * sw) / sn + barRatio + 1) / 2;
        ave_ratio += unsigned(ratio);
    }

    if (direct != 1) {
        barMask = reverse_byte[(barMask << 4) & 0xFF];
        spaceMask = reverse_byte[(spaceMask << 5) & 0xFF];
    }
    sim_ptr = p + kCharStride;
    int c = 0;
    if ((spaceMask == 3 || spaceMask == 6) && barMask >= 1 && barMask <= 8)
        c = (spaceMask == 3 ? cbar_letters3 : cbar_letters6)[barMask - 1];
    if (c == 0) {
        const uint8_t s = cbar_space_lookup[spaceMask];
        const uint8_t b = cbar_bar_lookup[barMask];
        if (s == kNone || b == kNone)
            return kInvalid;
        c = cbar_lookupt[s + b];
        if (c == kNone)
            return kInvalid;
    }

    long d;
    if (first) {
        const long d1 = margin(widestNarrowBar, tb, bn);
        const long d2 = margin(narrowestWideBar, tb, bw);
        const long d3 = margin(widestNarrowSpace, ts, sn);
        long d4 = 100;
        if (nb == 1 && ns > 0)
            d4 = margin(narrowestWideSpace, ts, sw);
        d = std::min({d1, d2, d3, d4});
        cbar_char_bwg = bn + sn != 0 ? int(200 * bn / (bn + sn) - 100) : 0;
        cbar_bwg_total += cbar_char_bwg;
    } else {
        const long symBw = mean8(scan_sums.wide_bar, scan_sums.wide_bars);
        const long symBn = mean8(scan_sums.narrow_bar, scan_sums.narrow_bars);
        const long symSw = mean8(scan_sums.wide_space, scan_sums.wide_spaces);
        const long symSn = mean8(scan_sums.narrow_space, scan_sums.narrow_spaces);
        const long d1 = symbol_margin(tb - widestNarrowBar, tb - symBn);
        const long d2 = margin(narrowestWideBar, tb, symBw);
        const long d3 = nb == 1 ? symbol_margin(ts - widestNarrowSpace, ts - symSn)
                                : symbol_margin(widestNarrowSpace - ts, symSn - ts);
        long d4 = 100;
        if (nb == 1 && ns > 0)
            d4 = symbol_margin(narrowestWideSpace - ts, symSw - ts);
        d = std::min({d1, d2, d3, d4});
        cbar_char_bwg = bn + sn != 0 ? int(200 * bn / (bn + sn) - 100) : 0;
    }
    sim_char_decodability = static_cast<uint16_t>(std::clamp(d, 0L, 100L));
    return c;
}

bool start_stop_letter(int c)
{
    return (c >= 'a' && c <= 'd') || (c >= 'A' && c <= 'D');
}

}  // namespace

int cbar_install()
{
    cbar_activate();
    return install_symbology(SYMBOLOGY_CBAR, cbar_main, simple_decodability, simple_decodability_char, cbar_bwg,
                             simple_qz, simple_graded_qz_size, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

int cbar_main(uint32_t *buffer)
{
    classing = Classing::Widest;
    int n = simple_main(buffer);
    if (n == 0) {
        classing = Classing::CharacterWidth;
        n = simple_main(buffer);
        classing = Classing::Widest;
        // The bars and spaces of other symbologies are one or two modules
        // wide as well: blurred, a UPC add-on between its quiet zones reads
        // so as a start, a character and a stop. Read against the character
        // width, a Codabar is taken with three data characters or more.
        if (n < kLeastBlurredCharacters)
            n = 0;
    }
    return n;
}

void cbar_activate()
{
    sim_main = simple_main;
    sim_char = char_cbar;
    sim_start = cbar_start;
    sim_stop = cbar_stop;
    sim_post_margins = cbar_post_margins;
    sim_check = nullptr;
    sim_init_scan = cbar_init_scan;
    sim_find_margins = sim_auto_margins;
    sim_marg_mult = kMarginMultiple;
    sim_must_save_start = 1;
    sim_must_save_stop = 1;
}

void cbar_init_scan()
{
    cbar_bwg_total = 0;
    ave_ratio = 0;
    scan_sums = ClassSums{};
    doing_decodability = 0;
    cbar_char_bwg = 0;
}

int cbar_post_margins(int)
{
    bound_len = static_cast<int16_t>((qmglobal_right - qmglobal_left) - 1);
    if (bound_len <= 22 || (bound_len + 1) % kCharStride != 0)
        return 0;
    required_num_chars = static_cast<int16_t>((bound_len + 1) / kCharStride - 1);
    return 1;
}

int char_cbar(uint32_t *p)
{
    // A, B, C and D stand only at the ends: inside the data they are a
    // misread character or the end of another symbol.
    const int c = read_cbar(p, num_chars);
    return start_stop_letter(c) ? kInvalid : c;
}

int cbar_start(uint32_t *p)
{
    direct = 0;
    const int c = read_cbar(p, num_chars);
    if (c >= 'A' && c <= 'D') {
        direct = 1;
        return c - 'A' + 'a';
    }
    return c >= 'a' && c <= 'd' ? c : 0;
}

int cbar_stop(uint32_t *p, int)
{
    if (p == nullptr)
        return 0;
    const int stop = read_cbar(p, num_chars);
    if (stop < 'a' || stop > 'd')
        return 0;
    const int stopSum = sim_char_sum;
    uint32_t *const after = sim_ptr;

    const int n = num_chars;
    const long r = (long(ave_ratio) + (n + 1) / 2) / (n + 1);
    ave_ratio = unsigned(r);
    sim_scan_decodability = 100;
    doing_decodability = 1;
    for (int k = 0; k <= n; ++k) {
        uint32_t *character = qmglobal_left + 1 + kCharStride * k;
        const long s = k < n ? char_sums[k] : stopSum;
        read_cbar(character, k);
        if (sim_char_decodability < sim_scan_decodability)
            sim_scan_decodability = sim_char_decodability;
        int wide = 0;
        for (int j = 0; j < kElements; ++j)
            wide += last_classes[j];
        const long divisor = 70 + wide * (r - 10);
        const long x = divisor != 0 ? 100 * s / divisor : 100 * s;
        const long e = (x * (5 * r - 80) + 100) / 200;
        add_trad_ratio(int(r));
        add_trad_nominal(int(x));
        add_trad_tol(int(e));
        for (int j = 0; j < kElements; ++j) {
            const int slot = trad_index(k, j);
            if (slot >= ANSI_TRAD_ELEMENTS)
                continue;
            const long width = long(character[j]);
            const bool isWide = last_classes[j] != 0;
            add_stat_value((j & 1) == 0 ? 1 : 0, isWide ? 1 : 0, count_to_mil(int(width)));
            const long perfect = isWide ? (x * r + 5) / 10 : x;
            const long deviation = 10 * width - perfect;
            if (perfect_els != nullptr)
                perfect_els[slot] = int32_t(perfect);
            if (tolerance_els != nullptr)
                tolerance_els[slot] = int32_t(deviation);
            if (deviation > e || deviation < -e) {
                if (traditional_element_info != nullptr)
                    traditional_element_info[slot] = 1;
                count_el_out(0);
            }
        }
    }
    doing_decodability = 0;
    sim_char_sum = stopSum;
    sim_ptr = after;
    set_trad_valid(1);
    return stop;
}

int cbar_bwg(int)
{
    return num_chars != 0 ? cbar_bwg_total / num_chars : 0;
}

char *format_cbar_char_info(int line, int tolerance)
{
    const int n = num_chars;
    const bool deviations = tolerance != 0 || doTradParams == 1;
    const int character = deviations ? line / 2 : line;
    if (line < 0 || character >= n)
        return nullptr;
    const bool metric = currentSystemSetup->MetricSystem() != 0;
    const int voted = show_decode_data_char(character);
    ElementReportLine out;
    // Element j of the character, counted from the end when the report
    // counts from the right.
    auto slot_of = [&](int j) {
        const int forward = trad_index(character, j);
        return show_rdir() != 0 ? trad_index(n - 1, kElements - 1) - forward : forward;
    };
    auto flagged = [&](int slot) {
        return traditional_element_info != nullptr && traditional_element_info[slot] != 0;
    };
    if (!deviations) {
        out.put(" %c : ", voted != 0 ? voted : ' ');
        for (int j = 0; j < kElements; ++j) {
            const int slot = slot_of(j);
            const uint32_t *element = qmglobal_left + 1 + slot;
            if (slot < 0 || slot >= ANSI_TRAD_ELEMENTS || element >= load_buf + data_len)
                break;
            out.put("%3d ", report_width(*element));
            if (flagged(slot))
                out.mark();
        }
        return out.text();
    }
    const bool firstHalf = (line & 1) == 0;
    if (firstHalf)
        out.put(" %c :  ", voted != 0 ? voted : ' ');
    else
        out.put("        ");
    for (int j = firstHalf ? 0 : 5; j < (firstHalf ? 5 : kElements); ++j) {
        const int slot = slot_of(j);
        if (slot < 0 || slot >= ANSI_TRAD_ELEMENTS)
            break;
        // Deviations in tenths of a mil.
        const int deviation = tolerance_els != nullptr ? count_to_mil(tolerance_els[slot]) : 0;
        note_report_deviation(deviation);
        if (metric) {
            out.put(firstHalf ? "%3d  " : " %3d", deviation * 254 / 100);
        } else {
            out.tenths(deviation, !firstHalf);
        }
        if (flagged(slot))
            out.mark();
    }
    return out.text();
}
