/*
 * Grades single scan lines of stacked symbols. Each PDF417 start or stop pattern, or MicroPDF417
 * row address pattern, that a line crosses gets an edge-to-similar-edge decodability, a bar width
 * gain and a quiet zone in modules. Through analog2d it also gets its reflectance extremes, edge
 * contrast and defects, all folded into the current scan's globals. Callers reset a line with
 * new_ansi_scan, init_2dscan_qz and init_analog_parts, then feed patterns through pdf_ansi or
 * rap_ansi; the lowest decodability and quiet zone over the patterns become the line's.
 * Rmax_voltage and Rmin_voltage accumulate across analog_part1 calls until reset, and
 * show_updf_bwg averages the RAP bar width gains.
 */
#include "engine/stacked/StackedScanGrading.h"

#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/StackedReportServices.h"

// Starts a line with the decodabilities at the 100 ceiling that each pattern can only lower. With
// a PDF417 detected, the current symbology becomes SYMBOLOGY_C128 before its decodability hook is
// reset; a symbology outside 1 .. SYMBOLOGY_SLOTS-1 keeps its hook.
void new_ansi_scan()
{
    sim_scan_decodability = 100;
    sim_char_decodability = 100;
    sim_worst_char = 0;
    if (p_detected) {
        current_symbology = SYMBOLOGY_C128;
        symbology_decoded = SYMBOLOGY_C128;
    }
    if (current_symbology > 0 && current_symbology < SYMBOLOGY_SLOTS)
        symbologies[current_symbology].decodability = simple_decodability;
    reset_scan_measures();
}

namespace {

// Edge contrast between a space's highest and a bar's lowest sample.
void note_contrast(int space, int bar, int place)
{
    // Subtracts the bar's dark valley from the space's light peak. A negative difference is no
    // edge and is ignored; otherwise the smallest so far is kept, with its place and the narrower
    // of the two widths.
    const int contrast = int(pos_peaks[space]) - int(neg_peaks[bar]);
    if (contrast < 0 || contrast >= scan_min_edge_contrast)
        return;
    scan_min_edge_contrast = static_cast<uint8_t>(contrast);
    worst_ec_element = place;
    worst_ec_element_width = static_cast<int>(load_buf[space] < load_buf[bar] ? load_buf[space] : load_buf[bar]);
}

void note_defect(int element, int place)
{
    // An element's defect is the spread between its peak and valley, counted only when the valley
    // lies below the peak; the largest spread of the line is kept.
    if (neg_peaks[element] < pos_peaks[element] && pos_peaks[element] - neg_peaks[element] > scan_max_defect) {
        scan_max_defect = static_cast<uint8_t>(pos_peaks[element] - neg_peaks[element]);
        worst_defect_element = place;
    }
}

}  // namespace

// Measures count elements starting one before index, so the light element ahead of a pattern is
// included. Fewer than 4 elements, or index 0, measure nothing and return 0. An even count is
// rounded up to odd so the window starts and ends on a light element; e.g. count 8 at index 20
// covers elements 19 .. 27.
int analog2d(int index, int count)
{
    if (count < 4 || index < 1)
        return 0;
    if ((count & 1) == 0)
        ++count;
    if (index - 1 + count > MAX_ELEMENTS)
        return 0;
    bound_len = static_cast<int16_t>(count - 2);
    const int first = index - 1;
    const int last = first + count - 1;
    for (int space = first; space + 1 <= last; space += 2) {
        const int bar = space + 1;
        const int place = space - first;
        // The leading light element lies on the quiet zone side, so it gives no defect.
        if (space != first)
            note_defect(space, place);
        if (pos_peaks[space] < scan_min_space)
            scan_min_space = pos_peaks[space];
        // A bar with peak 0 and valley 255 holds no samples and is left out of the bar extremes.
        const bool missing = pos_peaks[bar] == 0 && neg_peaks[bar] == 255;
        if (!missing) {
            if (neg_peaks[bar] > scan_max_bar)
                scan_max_bar = neg_peaks[bar];
            if (neg_peaks[bar] < scan_min_voltage)
                scan_min_voltage = neg_peaks[bar];
        }
        const bool lastPair = bar + 1 > last;
        if (!lastPair)
            note_contrast(space, bar, place);
        note_defect(bar, place + 1);
        if (lastPair)
            break;
        const int next = bar + 1;
        if (pos_peaks[next] > scan_max_voltage)
            scan_max_voltage = pos_peaks[next];
        if (pos_peaks[next] < scan_min_space)
            scan_min_space = pos_peaks[next];
        // The closing light element can raise the maximum, but its edge with the last bar is not
        // taken as contrast.
        if (next != last)
            note_contrast(next, bar, place + 1);
    }
    // Places count from the window's left. On a line read right to left (direct 1), the worst edge
    // is mirrored; e.g. place 2 of 9 becomes 6.
    if (direct == 1 && worst_ec_element >= 0)
        worst_ec_element = count - 1 - worst_ec_element;
    return 1;
}

int pdf_bwg = 0;
int scan_qz_min = 16;
// The element range of each stored line that its row address patterns cover, filled by
// record_rap_range.
int data_start_pdf[3000];
int data_end[3000];
char doing_matrix_grading = 0;
// Reflectance extremes of pattern elements, kept apart from the scan's own until image_pdf_ansi or
// adjust_rmaxrmin copies them. They start inverted so that the first element sets both.
uint8_t Rmax_voltage = 0;
uint8_t Rmin_voltage = 255;

namespace {

// Quiet zones of 16 modules and more count as 16.
constexpr int kWideQuietZone = 16;

// An even element is light: its peak can raise Rmax_voltage, and the dark element after it can
// lower Rmin_voltage.
void widen(int element)
{
    if (element < 0 || element + 1 >= MAX_ELEMENTS)
        return;
    if (pos_peaks[element] > Rmax_voltage)
        Rmax_voltage = pos_peaks[element];
    if (neg_peaks[element + 1] < Rmin_voltage)
        Rmin_voltage = neg_peaks[element + 1];
}

}  // namespace

void init_analog_parts()
{
    Rmax_voltage = 0;
    Rmin_voltage = 255;
}

// Folds elements first-1 .. last into Rmax/Rmin, pairing each light element with a dark neighbour
// whatever the parity. A last of -1 runs to the line's end, and a first of -1 starts at element 1.
// Nothing is reset here, so each call adds to the earlier ones until init_analog_parts.
void analog_part1(int first, int last)
{
    if (last == -1)
        last = data_len - 1;
    const int start = first == -1 ? 1 : first - 1;
    for (int i = start < 0 ? 0 : start; i <= last && i + 1 < MAX_ELEMENTS; ++i) {
        if ((i & 1) != 0) {
            if (pos_peaks[i + 1] > Rmax_voltage)
                Rmax_voltage = pos_peaks[i + 1];
            if (neg_peaks[i] < Rmin_voltage)
                Rmin_voltage = neg_peaks[i];
        } else {
            widen(i);
        }
    }
}

// Works like analog_part1 but writes straight into the scan's own extremes, minimum edge contrast
// and defect, taking each element's own spread as a defect. It returns the element after last,
// where a caller can continue.
int analog_part2(int first, int last)
{
    for (int i = first < 0 ? 0 : first; i <= last && i + 1 < MAX_ELEMENTS; ++i) {
        const int light = (i & 1) != 0 ? i + 1 : i;
        const int dark = (i & 1) != 0 ? i : i + 1;
        if (pos_peaks[light] > scan_max_voltage)
            scan_max_voltage = pos_peaks[light];
        if (neg_peaks[dark] < scan_min_voltage)
            scan_min_voltage = neg_peaks[dark];
        const int contrast = int(pos_peaks[light]) - int(neg_peaks[dark]);
        if (contrast >= 0 && contrast < scan_min_edge_contrast)
            scan_min_edge_contrast = static_cast<uint8_t>(contrast);
        if (neg_peaks[i] < pos_peaks[i] && pos_peaks[i] - neg_peaks[i] > scan_max_defect)
            scan_max_defect = static_cast<uint8_t>(pos_peaks[i] - neg_peaks[i]);
    }
    return last + 1;
}

// Measures the quiet zone beside a PDF417 start or stop pattern in modules. The 8 widths from
// element span 17 modules, and kind and direction pick the light element outside the pattern. E.g.
// s 170 and zone 100 give (1700+85)/170 = 10 modules; a zone above 31/34 of s (about 15.5 modules)
// counts as 16.
int mark_qz(int element, const uint32_t *widths, int kind, int reversed)
{
    uint32_t s = 0;
    for (int k = 0; k < 8; ++k)
        s += widths[element + k];
    int l;
    if (kind == 1 && !reversed)
        l = element - 1;
    else if (kind == 2 && !reversed)
        l = element + 9;
    else if (kind == 4)
        l = element - 2;
    else if (kind == 3)
        l = element + 8;
    else
        l = element;
    // A line that ends before the quiet zone does leaves it unmeasured.
    if (s == 0 || l < 0 || l >= data_len)
        return kWideQuietZone;
    const uint32_t zone = widths[l];
    const int q = 31 * s < 2 * 17 * zone ? kWideQuietZone : static_cast<int>((17 * zone + s / 2) / s);
    if (q < scan_qz_min)
        scan_qz_min = q;
    return q;
}

// Scores a start or stop pattern from its 8 widths, whose total g spans 17 modules; a pattern out
// of the line or of zero width scores 0.
void pdf_mark_decodability(int, int element, const uint32_t *widths, int kind, int reversed)
{
    if (element < 0 || element + 8 > data_len) {
        sim_char_decodability = 0;
        return;
    }
    const uint32_t *e = widths + element;
    const int g = static_cast<int>(e[0] + e[1] + e[2] + e[3] + e[4] + e[5] + e[6] + e[7]);
    if (g == 0) {
        sim_char_decodability = 0;
        return;
    }
    if (kind != 0)
        mark_qz(element, widths, kind, reversed);

    // Kind picks the first bar among the 8 widths. The bars' total, set against the nominal 11
    // modules (10 for kinds 2 and 4), gives the bar width gain.
    static const int kBarOffset[5] = {1, 0, 0, 1, 1};
    const int offset = kind >= 0 && kind <= 4 ? kBarOffset[kind] : 1;
    int bars = 0;
    for (int k = offset; k < 8; k += 2)
        bars += static_cast<int>(e[k]);
    const int modules = kind == 2 || kind == 4 ? 10 : 11;
    pdf_bwg = lint_div(lint_div(17 * bars - g * modules, g), 400);
    // During matrix grading the gain is kept but adds no module width; otherwise a gain within ±59
    // adds the module width in tenths, 10g/17 rounded.
    if (!doing_matrix_grading) {
        if (pdf_bwg >= -59 && pdf_bwg <= 59)
            add_trad_nominal((10 * g + 8) / 17);
        set_trad_valid(1);
    }

    // Takes six edge-to-similar-edge sums, one element later on a reversed line; each must round
    // to 2 .. 10 modules, or the pattern scores 0. The margin is the distance to the nearer of
    // m-0.5 and m+0.5 modules. E.g. g 170 and pair 20+10 give t 510, m 3, bounds 425 and 595,
    // margin 85, and decodability 17085/170 = 100.
    const int from = reversed ? 1 : 0;
    int smallest = g;
    for (int k = 0; k < 6; ++k) {
        const int t = 17 * static_cast<int>(e[from + k] + e[from + k + 1]);
        const int modulesT = (t + g / 2) / g;
        if (modulesT < 2 || modulesT > 10) {
            sim_char_decodability = 0;
            return;
        }
        const int below = (3 * g + 1) / 2 + (modulesT - 2) * g;
        const int above = (3 * g + 1) / 2 + (modulesT - 1) * g;
        const int margin = t - below < above - t ? t - below : above - t;
        if (margin < smallest)
            smallest = margin;
    }
    sim_char_decodability = static_cast<uint16_t>((g / 2 + 200 * smallest) / g);
}

void pdf_ansi(int, int element, const uint32_t *widths, int kind, int reversed)
{
    // Kinds 1 and 2 must begin on an odd element and kinds 3 and 4 on an even one; a pattern on
    // the other parity is not graded at all.
    const bool odd = (element & 1) != 0;
    if (((kind == 1 || kind == 2) && !odd) || ((kind == 3 || kind == 4) && odd))
        return;
    pdf_mark_decodability(0, element, widths, kind, reversed);
    if (sim_char_decodability < sim_scan_decodability)
        sim_scan_decodability = sim_char_decodability;
    // Kinds 3 and 4 are measured from the element after their own.
    analog2d(kind == 3 || kind == 4 ? element + 1 : element, 8);
    set_profile_bwg(pdf_bwg);
}

int qz2d_size()
{
    return scan_qz_min == -1 ? kWideQuietZone : scan_qz_min;
}

void init_2dscan_qz()
{
    scan_qz_min = kWideQuietZone;
}

namespace {

// Nominal bar modules of each RAP, left/right and centre.
const signed char lrap_bar_info[RAP_TABLE_LEN] = {4, 5, 6, 5, 6, 7, 6, 7, 6, 7, 6, 5, 4, 5, 4, 5, 6, 7,
                                                  6, 5, 6, 5, 6, 7, 6, 5, 4, 5, 6, 5, 6, 7, 6, 5, 4, 5,
                                                  6, 5, 6, 7, 6, 5, 4, 5, 6, 7, 6, 5, 4, 5, 4, 5};
// Centre RAP 32 (2 2 1 2 1 2 wide) has 3 bar modules.
const signed char crap_bar_info[RAP_TABLE_LEN] = {6, 5, 6, 5, 4, 5, 4, 3, 4, 5, 4, 3, 4, 5, 6, 7, 6, 7,
                                                  6, 5, 4, 5, 4, 3, 4, 5, 6, 5, 6, 5, 4, 3, 4, 5, 4, 5,
                                                  4, 5, 4, 5, 4, 5, 4, 5, 4, 3, 4, 3, 4, 5, 6, 7};
// The element whose edge-to-similar-edge sums a RAP's decodability leaves
// out.
const signed char LRAP_X[RAP_TABLE_LEN] = {0, 2, 0, 1, 2, 1, 0, 1, 0, 1, 0, 0, 1, 2, 0, 0, 3, 4,
                                           0, 1, 2, 4, 3, 4, 4, 0, 4, 4, 3, 2, 0, 1, 0, 4, 1, 1,
                                           2, 4, 3, 4, 4, 2, 3, 4, 4, 3, 4, 3, 4, 3, 2, 1};
const signed char CRAP_X[RAP_TABLE_LEN] = {1, 2, 1, 3, 2, 1, 3, 2, 1, 2, 2, 1, 2, 2, 1, 2, 3, 1,
                                           4, 2, 4, 2, 3, 1, 2, 3, 4, 3, 1, 1, 1, 4, 1, 2, 4, 3,
                                           4, 2, 3, 4, 3, 4, 3, 4, 3, 2, 1, 4, 4, 1, 4, 3};

constexpr int kMissingRap = 997;
constexpr int kRefusedRap = 998;
// A RAP refused by its decodability. Margins are in the widths' units, a
// tenth of a module times the pattern's width, so any fixed ceiling such as
// 255 would also be a real margin of a wide pattern.
constexpr int kNoMargin = -1;

int updf_bwg_total = 0;
int updf_bwg_count = 0;

int six_widths(const uint32_t *pattern)
{
    return static_cast<int>(pattern[0] + pattern[1] + pattern[2] + pattern[3] + pattern[4] + pattern[5]);
}

}  // namespace

// Widens the current line's RAP element range. An odd element moves on to the next even one, and
// the end lies 4 (kind 1) or 6 elements further. The line's start must read -1 before its first
// pattern.
void record_rap_range(int e, int kind)
{
    if (curscan < 0 || curscan >= MAX_STORED_LINES)
        return;
    const int start = (e & 1) != 0 ? e + 1 : e;
    const int end = start + (kind == 1 ? 4 : 6);
    if (data_start_pdf[curscan] == -1 || start < data_start_pdf[curscan])
        data_start_pdf[curscan] = start;
    if (end > data_end[curscan])
        data_end[curscan] = end;
}

// Adds the current line's recorded RAP range to whatever Rmax/Rmin already hold, and makes the
// result the scan's reflectance range.
void adjust_rmaxrmin()
{
    if (curscan < 0 || curscan >= MAX_STORED_LINES)
        return;
    analog_part1(data_start_pdf[curscan], data_end[curscan]);
    scan_max_voltage = Rmax_voltage;
    scan_min_voltage = Rmin_voltage;
}

// Reads the table entry for number0 + shift, wrapped at RAP_TABLE_LEN; a shift of RAP_TABLE_LEN-1
// reads the previous number's entry, so number0 0 reads the last one.
int rap_xt(int number0, int kind, int shift)
{
    const int n = (number0 + shift) % RAP_TABLE_LEN;
    return kind == 2 ? CRAP_X[n] : LRAP_X[n];
}

// Scores a 10-module RAP from its 6 widths (total s); the pattern needs 7 elements up to the
// line's right bound. It returns the smallest margin, or kNoMargin when a pair rounds outside 2 ..
// 8 modules.
int RAP_decodability(const uint32_t *pattern, int number0, int kind, int shift)
{
    if (qmglobal_right == nullptr || qmglobal_right - pattern + 1 < 7) {
        sim_char_decodability = 0;
        return kNoMargin;
    }
    const int s = six_widths(pattern);
    if (s == 0)
        return kNoMargin;
    const int first = direct == 1 ? 1 : 0;
    const int bars = static_cast<int>(pattern[first] + pattern[first + 2] + pattern[first + 4]);
    const int nominal = kind == 2 ? crap_bar_info[number0] : lrap_bar_info[number0];
    // The bar width gain is the measured bar modules (10·bars/s) minus the pattern's nominal,
    // divided by 3 for its three bars.
    pdf_bwg = lint_div(static_cast<int>(((10.0 * bars / s - nominal) / 3.0) * 1000.0), 1000);
    add_trad_nominal((10 * s + 5) / 10);
    set_trad_valid(1);

    const int x = rap_xt(number0, kind, shift);
    int smallest = 10 * s;
    for (int j = 1; j <= 5; ++j) {
        // A reversed line reads its pairs from the far end.
        const int k = direct == 1 ? 5 - j : j - 1;
        const int p = 10 * static_cast<int>(pattern[k] + pattern[k + 1]);
        const int e = (p + s / 2) / s;
        if (e < 2 || e > 8)
            return kNoMargin;
        // The pair that the table marks, and the one two before it, are left out of the margin.
        if (x == j || x == j - 2 || (j == 1 && x == -1))
            continue;
        // Bounds lie at e-0.5 and e+0.5 modules, in tenths of s. E.g. s 100 and pair 20+10 give p
        // 300, e 3, bounds 250 and 350, margin 50, and decodability 100.
        const int above = (3 * s + 1) / 2 + (e - 1) * s;
        const int below = (3 * s + 1) / 2 + (e - 2) * s;
        const int margin = above - p < p - below ? above - p : p - below;
        if (margin < smallest)
            smallest = margin;
    }
    sim_char_decodability = static_cast<uint16_t>((200 * smallest + s / 2) / s);
    return smallest;
}

// Measures the quiet zone in modules beside a left or right RAP (kind 0 or 1), on the side that
// the line's direction puts outside. A centre RAP (kind 2), or a zone past the line's end, counts
// as 16, as does a zone above 31/20 of s.
int rap_qz(const uint32_t *pattern, int kind, int reversed)
{
    const int s = six_widths(pattern);
    const int element = static_cast<int>(pattern - load_buf);
    int l;
    if (kind == 0)
        l = reversed ? element + 6 : element - 1;
    else if (kind == 1)
        l = reversed ? element - 2 : element + 7;
    else
        return kWideQuietZone;
    // A line that ends before the quiet zone does leaves it unmeasured.
    if (s == 0 || l < 0 || l >= data_len)
        return kWideQuietZone;
    const int zone = static_cast<int>(load_buf[l]);
    const int q = 31 * s < 20 * zone ? kWideQuietZone : (s / 2 + 10 * zone) / s;
    if (q < scan_qz_min)
        scan_qz_min = q;
    return q;
}

// Grades one RAP and sets the shared direction flag that RAP_decodability and analog2d read. A
// missing, refused or null pattern makes the whole line score 0.
void rap_ansi(const uint32_t *pattern, int number0, int kind, int reversed)
{
    direct = reversed;
    if (number0 == kMissingRap || number0 == kRefusedRap || pattern == nullptr) {
        sim_scan_decodability = 0;
        return;
    }
    const int element = static_cast<int>(pattern - load_buf);
    record_rap_range(element, 1);
    // Tries the pattern both with the previous number's left-out pair and with its own. The larger
    // margin keeps its decodability, and only when both margins agree is the gain counted in the
    // MicroPDF417 average.
    const int d1 = RAP_decodability(pattern, number0, kind, RAP_TABLE_LEN - 1);
    const int c1 = sim_char_decodability;
    const int d2 = RAP_decodability(pattern, number0, kind, 0);
    if (d1 == kNoMargin && d2 == kNoMargin)
        sim_char_decodability = 0;
    else if (d1 == d2)
        add_updf_bwg(pdf_bwg);
    else if (d1 > d2)
        sim_char_decodability = static_cast<uint16_t>(c1);
    if (sim_char_decodability < sim_scan_decodability)
        sim_scan_decodability = sim_char_decodability;
    // The 6 elements round up to 7, so the window also covers the light element before the RAP.
    analog2d(reversed ? element + 1 : element, 6);
    rap_qz(pattern, kind, reversed);
}

void init_updf_totals()
{
    updf_bwg_total = 0;
    updf_bwg_count = 0;
}

void add_updf_bwg(int bwg)
{
    updf_bwg_total += bwg;
    ++updf_bwg_count;
}

// Returns the mean of the counted RAP gains, rounded half away from zero; a non-zero flag, or no
// gains, gives 0. E.g. a total of -7 over 2 gives (-7-1)/2 = -4.
int show_updf_bwg(int flag)
{
    if (flag != 0 || updf_bwg_count == 0)
        return 0;
    const int half = updf_bwg_count / 2;
    return (updf_bwg_total + (updf_bwg_total < 0 ? -half : half)) / updf_bwg_count;
}
