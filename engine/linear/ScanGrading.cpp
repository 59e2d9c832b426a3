/*
 * Measures and grades one scan reflectance profile. analog walks the element peaks of the scan
 * (pos_peaks and neg_peaks, widths in load_buf) and gathers extremes, edge contrasts and defects
 * into the shared scan_* globals and the defect profile. It then calls grade_ansi, which turns
 * those globals and the accumulator's symbology hooks into letter and continuous grades in
 * this_profile. value_to_cgrade, param_letter_grade, cgrade_to_letter and normalizedDefect map
 * percentages onto grade_cutoffs. set_ansi_calibration must supply the black and white levels
 * before grading, and each analog call resets the scan measures before filling them.
 */
#include "engine/linear/ScanGrading.h"

#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/device/CalSymbolMeasures.h"
#include "engine/device/Clock.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBarEdges.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/RowMeasures.h"
#include "engine/stacked/StackedReportServices.h"

// The defects row is negated so that a single "at least the bound" comparison serves every row;
// value_to_cgrade interpolates between neighbouring entries of a row in tenths of a percent.
const int grade_cutoffs[GRADE_PARAM_ROWS][5] = {
    {0, 0, 0, 0, 0},          // edge determination
    {0, 0, 0, 0, 0},          // Rmin
    {0, 0, 0, 0, 0},          // decode
    {70, 55, 40, 20, 15},     // symbol contrast
    {15, 16, 17, 15, 0},      // minimum edge contrast
    {70, 60, 50, 40, 30},     // modulation
    {-15, -20, -25, -30, -30},// defects, negated
    {0, 0, 0, 0, 0},          // decode
    {62, 50, 37, 25, 20},     // decodability
    {7, 7, 7, 7, 0},
};

uint8_t scan_max_voltage;
uint8_t scan_min_voltage;
uint8_t scan_max_bar;
uint8_t scan_min_space;
uint8_t scan_min_edge_contrast;
uint8_t scan_max_defect;
uint8_t scan_min_uncorrected_edge_contrast;
// Positions count from the scan's left margin space, which is position 0; they are mirrored for
// reverse scans.
int worst_ec_element = -1;
int worst_ec_element_width = -1;
int worst_defect_element = -1;
int scan_max_element = -1;
int scan_min_element = -1;
uint8_t left_margin_max;
uint8_t left_margin_min;
uint8_t right_margin_max;
uint8_t right_margin_min;
uint8_t scan_min_reflectance;
uint8_t scan_max_reflectance;
uint8_t scan_range;
unsigned full_range;

int defect_profile_sum[DEFECT_PROFILE_LEN];
int defect_profile_count[DEFECT_PROFILE_LEN];
int num_defect_profiles;
int defect_profile_max;
int defect_profile_loc = -1;
int profile_range;
int range_count;

namespace {

// Grading stage of the stage-time record.
constexpr int GRADING_STAGE = 6;
// Spot-size factors of the laser heads by LaserSpotWidth 3 .. 20.
constexpr double kSpotFactorDefault = 1.2622;

double spot_factor(int spotWidth)
{
    switch (spotWidth) {
    case 3:
        return 1.2366;
    case 10:
        return 1.538;
    case 20:
        return 1.568;
    default:
        // Any other spot width, 5 for example, takes the default factor.
        return kSpotFactorDefault;
    }
}

// Index in load_buf of an element pointer of the current scan; 0 for none.
int element_index(const uint32_t *element)
{
    // Pointer difference, so it counts elements, not bytes.
    return element != nullptr ? static_cast<int>(element - load_buf) : 0;
}

void add_to_defect_profile(int position, int defect)
{
    // Positions outside the profile are dropped without counting.
    if (position < 0 || position >= DEFECT_PROFILE_LEN)
        return;
    defect_profile_sum[position] += defect;
    ++defect_profile_count[position];
    // Only a strictly larger sum moves the location, so a tie keeps the earlier position.
    if (defect_profile_sum[position] > defect_profile_max) {
        defect_profile_max = defect_profile_sum[position];
        defect_profile_loc = position;
    }
}

// The non-uniformity of one element into the scan's largest defect.
void note_defect(int index, int position, int decoded)
{
    // The spread between an element's highest and lowest sample. Every element can set the scan
    // maximum, but only decoded scans feed the per-position profile.
    const int defect = pos_peaks[index] - neg_peaks[index];
    if (defect <= 0)
        return;
    if (defect > scan_max_defect) {
        scan_max_defect = static_cast<uint8_t>(defect);
        worst_defect_element = position;
    }
    if (decoded)
        add_to_defect_profile(position, defect);
}

// Set by analog for the grading that follows: the scan's uncorrected edge
// contrast was measured. The stacked-code graders measure only their own.
bool uncorrected_contrast_measured = false;

// Edge contrast between a space peak and a bar valley at a position.
void note_edge_contrast(int spaceIndex, int barIndex, int position)
{
    const uint8_t uncorrected =
        static_cast<uint8_t>(uncorrected_peaks[spaceIndex] - uncorrected_peaks[barIndex]);
    if (uncorrected < scan_min_uncorrected_edge_contrast)
        scan_min_uncorrected_edge_contrast = uncorrected;
    const uint8_t contrast = static_cast<uint8_t>(pos_peaks[spaceIndex] - neg_peaks[barIndex]);
    if (contrast < scan_min_edge_contrast) {
        scan_min_edge_contrast = contrast;
        worst_ec_element = position;
        const uint32_t a = load_buf[spaceIndex];
        const uint32_t b = load_buf[barIndex];
        // The narrower of the two elements; grade_ansi's laser correction reads it.
        worst_ec_element_width = static_cast<int>(a < b ? a : b);
    }
}

void fill_plot(ANSI_Profile *p, int decoded, SymbologyCode code)
{
    ScanPlot *plot = p->plot;
    if (plot == nullptr)
        return;
    plot->profile_index = this_accum->current_index;
    if (decoded)
        plot->decoded = 1;
    else
        plot->graded_without_decode = 1;
    plot->scan_number = this_accum->committed_scans;
    // Clipped to the plot buffer's size in bytes.
    const unsigned samples = sample_len < sizeof plot->samples ? sample_len : sizeof plot->samples;
    std::memcpy(plot->samples, real_samples, samples);
    plot->sample_count = static_cast<int32_t>(samples);
    plot->num_edges = num_edges;
    plot->worst_ec_element = worst_ec_element;
    plot->worst_defect_element = worst_defect_element;
    const int edgesToCopy = data_len < ANSI_PLOT_EDGES ? data_len : ANSI_PLOT_EDGES;
    for (int i = 0; i < edgesToCopy; ++i) {
        plot->edge_positions[i] = static_cast<int32_t>(run_count[i]);
        plot->edge_thresholds[i] = static_cast<int32_t>(lthreshes[i]);
    }
    if (decoded) {
        plot->first_element = element_index(qmglobal_left);
        plot->last_element = element_index(qmglobal_right);
        // Forward RSS scans extend the decoded range by 3 (RSS14) or 2 (RSSL) elements past
        // qmglobal_right.
        if (direct == 0 && code == SYMBOLOGY_RSS14)
            plot->last_element += 3;
        else if (direct == 0 && code == SYMBOLOGY_RSSL)
            plot->last_element += 2;
    } else {
        plot->first_element = 0;
        // Without a decode, the plot spans every edge of the scan.
        plot->last_element = num_edges > 0 ? num_edges - 1 : 0;
    }
    plot->direct = static_cast<uint8_t>(direct);
    plot->image_byte = 0;
    plot->scan_direction = this_scan_dir;
}

// Upper bound of the band a grade 0..3 ends at.
int band_upper(const int row, int grade)
{
    // The lower bound of the next better grade: for SC, grade 2 reads index 1, 55, and grade 0
    // reads index 3, 20.
    return grade_cutoffs[row][3 - grade];
}

}  // namespace

void set_ansi_calibration(int black, int white)
{
    full_black = black;
    full_white = white;
}

void clear_defect_profile()
{
    std::memset(defect_profile_sum, 0, sizeof defect_profile_sum);
    std::memset(defect_profile_count, 0, sizeof defect_profile_count);
    num_defect_profiles = 0;
    defect_profile_max = 0;
    profile_range = 0;
    range_count = 0;
    defect_profile_loc = -1;
}

void reset_scan_measures()
{
    // Extremes start at the opposite end of 0..255 and positions at -1, so the first element
    // measured replaces them.
    scan_max_defect = 0;
    scan_max_voltage = 0;
    scan_min_voltage = 255;
    scan_min_edge_contrast = 255;
    scan_min_uncorrected_edge_contrast = 255;
    worst_ec_element = -1;
    worst_ec_element_width = -1;
    worst_defect_element = -1;
    scan_max_element = -1;
    scan_min_element = -1;
    scan_max_bar = 0;
    scan_min_space = 255;
}

int analog(int first, int count, int decoded)
{
    reset_scan_measures();
    // Elements alternate from a margin space to a margin space, so the count must be odd and at
    // least 5; the slice must also lie inside MAX_ELEMENTS.
    if (count < 4 || (count & 1) == 0 || first < 0 || first + count > MAX_ELEMENTS)
        return 0;

    // Counted for every graded scan, decoded or not.
    ++num_defect_profiles;
    // Margins excluded: from first + 1, over count - 2 elements.
    setMinMaxVoltage(first + 1, count - 2);
    const int last = first + count - 1;
    left_margin_max = pos_peaks[first];
    left_margin_min = neg_peaks[first];
    right_margin_max = pos_peaks[last];
    right_margin_min = neg_peaks[last];

    // Each pass handles one bar (odd position), the space before it and the space after it. With
    // count 5, position 1 skips the margin space, measures bar 1, space 2 and edge 2/1; position 3
    // measures defect 2, bar 3 and edge 2/3, then breaks, so the right margin at 4 is never
    // visited.
    for (int position = 1; position < count - 1; position += 2) {
        const int bar = first + position;
        const int space = bar - 1;
        if (position > 1)
            note_defect(space, position - 1, decoded);
        if (neg_peaks[bar] > scan_max_bar)
            scan_max_bar = neg_peaks[bar];
        // Ties move the location, so the last of equal lowest bars wins; the same holds at the
        // highest-space comparison below.
        if (neg_peaks[bar] <= scan_min_voltage) {
            scan_min_voltage = neg_peaks[bar];
            scan_min_element = position;
        }
        if (position > 1)
            note_edge_contrast(space, bar, position);
        note_defect(bar, position, decoded);
        if (position + 1 >= count - 1)
            break;
        const int next = bar + 1;
        if (pos_peaks[next] >= scan_max_voltage) {
            scan_max_voltage = pos_peaks[next];
            scan_max_element = position + 1;
        }
        if (pos_peaks[next] < scan_min_space)
            scan_min_space = pos_peaks[next];
        note_edge_contrast(next, bar, position + 1);
    }
    // Reverse scans report the element as counted from the other end.
    if (direct == 1 && worst_ec_element >= 0)
        worst_ec_element = bound_len + 1 - worst_ec_element;
    if (decoded) {
        profile_range += scan_max_voltage - scan_min_voltage;
        ++range_count;
    }
    if (aaInfo.active)
        info_adjust_range(scan_max_voltage, scan_min_voltage, right_margin_max - left_margin_max - 1, decoded);
    // Lets the next grade_ansi call, and only that one, use the uncorrected contrast measured
    // here.
    uncorrected_contrast_measured = true;
    return grade_ansi(decoded);
}

int8_t grade_ansi(int decoded)
{
    const int started = rtimer_get_time();
    ANSI_Profile *p = this_profile;
    // Without an accumulator or profile, nothing is graded.
    if (this_accum == nullptr || p == nullptr)
        return static_cast<int8_t>(decoded);
    const Settings &s = *currentSystemSetup;
    const SymbologyCode code = this_accum->symbology;
    const SymbologyHooks *slot = code >= 0 && code < SYMBOLOGY_SLOTS ? &symbologies[code] : nullptr;
    // The bar-width-gain hooks come from current_symbology, which can differ from the
    // accumulator's symbology that selects the other hooks.
    const SymbologyHooks *gainSlot =
        current_symbology >= 0 && current_symbology < SYMBOLOGY_SLOTS ? &symbologies[current_symbology] : nullptr;
    const bool continuous = s.UseContinuousGrading() != 0;
    // Stacked rows grade defects on the raw maximum and skip the modified-defect calculation.
    const bool stackedRow = p_detected || u_detected || c_detected;
    const bool uncorrectedContrast = uncorrected_contrast_measured;
    // Consumed here so a later grading without analog does not reuse it.
    uncorrected_contrast_measured = false;

    p->valid = 1;
    p->profile_direct = direct;

    p->decode_grade = decoded ? 4 : 0;
    p->decode_cgrade = decoded ? 40 : 0;

    if (code == SYMBOLOGY_RSSL) {
        p->edge_grade = static_cast<int8_t>(rssL_edge_grade());
        p->edge_value = rssL_edge_value();
    } else if (code == SYMBOLOGY_RSS14) {
        p->edge_grade = static_cast<int8_t>(decoded ? rss14_edge_grade() : 0);
        p->edge_value = rss14_edge_value();
    } else {
        // Symbologies other than RSS take the decode result as their edge grade and bound_len as
        // the value.
        p->edge_grade = p->decode_grade;
        p->edge_value = bound_len;
    }
    p->edge_cgrade = 10 * p->edge_grade;

    if (decoded)
        p->qz_grade = static_cast<int8_t>(slot != nullptr && slot->qz != nullptr ? slot->qz(0) : 0);
    else
        p->qz_grade = static_cast<int8_t>(simple_nd_qz(0));
    // Any non-zero quiet-zone grade gives the full continuous grade.
    p->qz_cgrade = p->qz_grade != 0 ? 40 : 0;

    const bool ownSize = decoded && slot != nullptr && slot->qz_size != nullptr;
    // Arguments 0, 1 and 2 give the overall, left and right sizes; the symbology's hook is used
    // only for a decoded scan that has one.
    p->qz_size = ownSize ? slot->qz_size(0) : simple_qz_size(0);
    p->qz_left_size = ownSize ? slot->qz_size(1) : simple_qz_size(1);
    p->qz_right_size = ownSize ? slot->qz_size(2) : simple_qz_size(2);
    if (decoded) {
        const bool gain = gainSlot != nullptr && gainSlot->bwg != nullptr;
        p->bwg = gain ? gainSlot->bwg(0) : 0;
        p->bwg_second = gain ? gainSlot->bwg(-1) : 0;
        const bool sides = slot != nullptr && slot->qz != nullptr;
        p->qz_left_grade = sides ? slot->qz(1) : 0;
        p->qz_right_grade = sides ? slot->qz(2) : 0;
    } else {
        p->bwg = 0;
        p->bwg_second = 0;
        p->qz_left_grade = 0;
        p->qz_right_grade = 0;
    }

    fill_plot(p, decoded, code);

    unsigned v = 0;
    if (decoded) {
        v = slot != nullptr && slot->decodability != nullptr ? static_cast<unsigned>(slot->decodability()) : 0;
        p->decodability_char =
            slot != nullptr && slot->decodability_char != nullptr ? slot->decodability_char() : -1;
        // The same bands as the decodability row: 62 and above A, 50 B, 37 C, 25 D.
        p->decodability_grade = static_cast<int8_t>(v > 61 ? 4 : v >= 50 ? 3 : v >= 37 ? 2 : v >= 25 ? 1 : 0);
    } else {
        p->decodability_char = -1;
        p->decodability_grade = 0;
    }
    p->decodability_percent = static_cast<int32_t>(v);
    // Tenths of a percent, as value_to_cgrade expects.
    p->decodability_cgrade = value_to_cgrade(GRADE_PARAM_DECODABILITY, 10 * static_cast<int>(v));

    // Non-zero symbol extremes replace the scan's own.
    if (symbolMax != 0) {
        scan_min_voltage = static_cast<uint8_t>(symbolMin);
        scan_max_voltage = static_cast<uint8_t>(symbolMax);
    }
    p->min_sample = scan_min_voltage;
    p->max_sample = scan_max_voltage;

    const uint8_t black = static_cast<uint8_t>(full_black);
    uint8_t rmin;
    uint8_t rmax;
    // Reflectances are taken above the black level, e.g. black 20, lowest bar 35, highest space
    // 200 give Rmin 15 and Rmax 180. Below black, Rmin is 0 and Rmax is the sampled span. For an
    // inverted image the values are mirrored in 8 bits, and the lowest space and highest bar swap
    // roles.
    if (scan_min_voltage < full_black) {
        rmax = static_cast<uint8_t>(scan_max_voltage - scan_min_voltage);
        rmin = 0;
        scan_max_bar = static_cast<uint8_t>(scan_max_bar - black);
        scan_min_space = static_cast<uint8_t>(scan_min_space - black);
    } else if (s.InvertImage() != 0) {
        rmin = static_cast<uint8_t>(-scan_max_voltage - black);
        rmax = static_cast<uint8_t>(-black - scan_min_voltage);
        const uint8_t oldMinSpace = scan_min_space;
        scan_min_space = static_cast<uint8_t>(-black - scan_max_bar);
        scan_max_bar = static_cast<uint8_t>(-black - oldMinSpace);
    } else {
        rmin = static_cast<uint8_t>(scan_min_voltage - black);
        rmax = static_cast<uint8_t>(scan_max_voltage - black);
        scan_max_bar = static_cast<uint8_t>(scan_max_bar - black);
        scan_min_space = static_cast<uint8_t>(scan_min_space - black);
    }
    scan_min_reflectance = rmin;
    scan_max_reflectance = rmax;

    full_range = static_cast<unsigned>(full_white - full_black);
    const int range = static_cast<int>(full_range);
    const int h = range / 2;
    p->full_range = range;
    if (range != 0) {
        // Rounded half up: range 180 and SC 165 give (90 + 16500) / 180 = 92 %.
        p->max_bar_percent = (h + 100 * scan_max_bar) / range;
        p->min_space_percent = (h + 100 * scan_min_space) / range;
        p->rmin_percent = (h + 100 * rmin) / range;
        p->rmax_percent = (h + 100 * rmax) / range;
    } else {
        p->max_bar_percent = 100 * scan_max_bar;
        p->min_space_percent = 100 * scan_min_space;
        p->rmin_percent = 0;
        p->rmax_percent = 0;
    }

    const uint8_t sc = static_cast<uint8_t>(rmax - rmin);
    scan_range = sc;
    p->sc_raw = sc;
    // Rmin passes when it is at most half of Rmax.
    const bool rminPasses = rmax >= 2 * rmin;
    p->rmin_grade = rminPasses ? 4 : 0;
    p->rmin_cgrade = rminPasses ? 40 : 0;

    if (range != 0)
        p->sc_percent = (h + 100 * sc) / range;
    const int scHundred = 100 * sc;
    // Graded on the unrounded ratio. Range 200 and SC 110 give 11000, not above 55 * 200, so grade
    // 2.
    p->sc_grade = static_cast<int8_t>(scHundred > 70 * range   ? 4
                                      : scHundred > 55 * range ? 3
                                      : scHundred > 40 * range ? 2
                                      : scHundred > 20 * range ? 1
                                                               : 0);
    // Keeps the shown percentage inside its band: the example above rounds to 55, B's bound, and
    // is shown as 54.
    if (p->sc_grade < 4 && p->sc_percent == band_upper(GRADE_PARAM_SC, p->sc_grade))
        --p->sc_percent;
    p->sc_cgrade = value_to_cgrade(GRADE_PARAM_SC, 10 * p->sc_percent);

    // Hundredths of a grey unit, so the +50 below rounds to the nearest unit.
    unsigned e = 100u * scan_min_edge_contrast;
    if (sc != 0 && worst_ec_element_width >= 0) {
        // Laser heads (Camera 0) scale the contrast by the spot factor less 0.0144 per mil of the
        // narrowest element, and only when that factor is at least 1.
        if (s.Camera() == 0) {
            const double b = spot_factor(s.LaserSpotWidth());
            const double k = b - 0.0144 * count_to_mil(worst_ec_element_width);
            if (k >= 1.0) {
                const double f = (1.0 / k - 1.0) / 8.0;
                const double g = 1.0 + f * (e * k / sc) - 92.0 * f;
                const double limit = g < 1.0 ? g : 1.0;
                const double m = 1.0 / k > limit ? 1.0 / k : limit;
                e = static_cast<unsigned>(e * k * m);
            }
        }
        e += 50;
        scan_min_edge_contrast = static_cast<uint8_t>(e / 100);
    }
    // The camera profile's edge contrast is taken as sampled: the modulation
    // correction may lift a narrow edge's contrast by more than half its
    // distance to the symbol's extremes and would pass a symbol whose edges
    // lie below 15 %. Modulation is the same edge contrast over the symbol
    // contrast, so the scan's ECmin, SC and MOD agree with one another.
    if (uncorrectedContrast && s.Camera() != 0 && scan_min_uncorrected_edge_contrast < scan_min_edge_contrast) {
        scan_min_edge_contrast = scan_min_uncorrected_edge_contrast;
        // Keeps e in the same rounded form as the path above.
        e = 100u * scan_min_edge_contrast + (sc != 0 && worst_ec_element_width >= 0 ? 50u : 0u);
    }
    // Pass or fail only: ECmin above 15 % of the range gives 4.
    p->ecmin_grade = static_cast<int8_t>(static_cast<int>(e) > 15 * range ? 4 : 0);
    p->ecmin_cgrade = 10 * p->ecmin_grade;
    p->ecmin_percent = lint_div(scan_min_edge_contrast, range);
    p->ecmin_element = worst_ec_element;
    p->mod_element = worst_ec_element;

    const int ie = static_cast<int>(e);
    // Modulation compares the edge contrast with percentages of SC. SC 150 and ECmin 80 give e
    // 8050, which reaches 50 * 150 but not 60 * 150, so grade 2.
    p->mod_grade = static_cast<int8_t>(ie >= 70 * sc   ? 4
                                       : ie >= 60 * sc ? 3
                                       : ie >= 50 * sc ? 2
                                       : ie >= 40 * sc ? 1
                                                       : 0);
    // Lowers the reported contrast until its rounded percentage leaves the band's upper bound. SC
    // 250 and ECmin 174 give e 17450, below 70 * 250, so grade 3, yet it rounds to 70; the value
    // is stepped to 173 (69 %).
    if (p->mod_grade < 4 && sc != 0) {
        const int bound = band_upper(GRADE_PARAM_MOD, p->mod_grade);
        const int halfSc = static_cast<uint8_t>(sc / 2);
        while (scan_min_edge_contrast > 0 && (100 * scan_min_edge_contrast + halfSc) / sc == bound)
            --scan_min_edge_contrast;
    }
    p->mod_value = scan_min_edge_contrast;
    p->mod_cgrade =
        sc != 0 ? value_to_cgrade(GRADE_PARAM_MOD, 10 * ((100 * scan_min_edge_contrast + sc / 2) / sc)) : 0;

    // Modified defects cover bound_len + 2 elements from the decoded left element.
    if (!stackedRow)
        calculate_modified_defect(element_index(qmglobal_left), bound_len + 2, scan_min_voltage, scan_max_voltage);
    const int defectHundred = 100 * scan_max_defect;
    p->defects_grade = static_cast<int8_t>(defectHundred <= 15 * sc   ? 4
                                           : defectHundred <= 20 * sc ? 3
                                           : defectHundred <= 25 * sc ? 2
                                           : defectHundred <= 30 * sc ? 1
                                                                      : 0);
    // Raises the defect until its rounded percentage leaves the bound. SC 250 and defect 38 give
    // grade 3 but round to 15 %, so the value becomes 39 (16 %).
    if (p->defects_grade < 4 && sc != 0) {
        const int bound = -grade_cutoffs[GRADE_PARAM_DEFECTS][3 - p->defects_grade];
        while (scan_max_defect < 255 && (100 * scan_max_defect + sc / 2) / sc == bound)
            ++scan_max_defect;
    }
    const int d = stackedRow ? scan_max_defect : scan_modified_ern;
    p->defects_cgrade = value_to_cgrade(GRADE_PARAM_DEFECTS, 10 * normalizedDefect(d, sc));
    // Continuous grading of a decoded non-PDF417 scan reports the modified figure; otherwise it
    // reports the raw maximum.
    if (sc == 0)
        p->defects_value = 0;
    else if (continuous && decoded && !p_detected)
        p->defects_value = scan_modified_ern;
    else
        p->defects_value = scan_max_defect;
    p->defects_element = worst_defect_element;

    // Every overall grade starts at the top and is lowered to the worst parameter below.
    p->scan_grade = 4;
    p->scan_grade_without_sc = 4;
    p->sc_grade_copy = 4;
    p->scan_cgrade = 40;
    p->scan_grade_without_sc_cgrade = 40;
    p->sc_grade_copy_cgrade = 40;
    const int8_t grades[9] = {p->edge_grade, p->rmin_grade, p->sc_grade, p->ecmin_grade, p->mod_grade,
                              p->defects_grade, p->decode_grade, p->decodability_grade, p->qz_grade};
    const int32_t cgrades[9] = {p->edge_cgrade, p->rmin_cgrade, p->sc_cgrade, p->ecmin_cgrade, p->mod_cgrade,
                                p->defects_cgrade, p->decode_cgrade, p->decodability_cgrade, p->qz_cgrade};
    const bool negative = this_accum->negative_mode != 0;
    for (int i = 0; i < 9; ++i) {
        // Grades outside 0..6 index the letter table at 0.
        const int g = grades[i] >= 0 && grades[i] <= 6 ? grades[i] : 0;
        p->grade_string[i] = continuous ? cgrade_to_letter(cgrades[i]) : letter_grades[g];
        // The continuous minimum takes every parameter, negative mode included.
        if (cgrades[i] < p->scan_cgrade)
            p->scan_cgrade = cgrades[i];
        // A negative image's letter grades leave out the parameters its
        // polarity spoils.
        if (negative && (i == 2 || i == 4 || i == 7))
            continue;
        if (grades[i] < p->scan_grade)
            p->scan_grade = grades[i];
        if (i != 2 && grades[i] < p->scan_grade_without_sc)
            p->scan_grade_without_sc = grades[i];
    }
    // Replaces the 4 set above with the scan's own SC grade.
    p->sc_grade_copy = p->sc_grade;
    p->grade_string[9] = '\0';
    p->colour_string[9] = '\0';
    runtimes[GRADING_STAGE] = rtimer_elapsed_time(started);
    return static_cast<int8_t>(decoded);
}

char param_letter_grade(int parameter, int v)
{
    if (parameter < 0 || parameter >= GRADE_PARAM_ROWS)
        return 'F';
    const int *row = grade_cutoffs[parameter];
    // Defects compare negated, so 15 % or less grades A; SC 56 grades B.
    const int x = parameter == GRADE_PARAM_DEFECTS ? -v : v;
    if (x >= row[0])
        return 'A';
    if (x >= row[1])
        return 'B';
    if (x >= row[2])
        return 'C';
    if (x >= row[3])
        return 'D';
    return 'F';
}

int value_to_cgrade(int parameter, int v)
{
    if (parameter < 0 || parameter >= GRADE_PARAM_ROWS)
        return 0;
    // Rows outside these four grade by letter bands only.
    const bool interpolated = parameter == GRADE_PARAM_SC || parameter == GRADE_PARAM_MOD ||
                              parameter == GRADE_PARAM_DEFECTS || parameter == GRADE_PARAM_DECODABILITY;
    if (!interpolated) {
        switch (param_letter_grade(parameter, v)) {
        case 'A':
            return 40;
        case 'B':
            return 30;
        case 'C':
            return 20;
        case 'D':
            return 10;
        default:
            return 0;
        }
    }
    const int *c = grade_cutoffs[parameter];
    if (parameter == GRADE_PARAM_DEFECTS)
        v = -v;
    // v is in tenths. SC at 620: at k = 1 it reaches 550, d is 15, so 30 + (70 + 7) / 15 = 35.
    if (v >= 10 * c[0])
        return 40;
    for (int k = 1; k <= 4; ++k) {
        if (v < 10 * c[k])
            continue;
        const int d = c[k - 1] - c[k];
        // Equal neighbouring bounds leave nothing to interpolate.
        if (d == 0)
            return 40 - 10 * k;
        return 40 - 10 * k + (v - 10 * c[k] + d / 2) / d;
    }
    // Below the row's floor.
    return 0;
}

char cgrade_to_letter(int cgrade)
{
    // 35 and above is A, 34 is B.
    if (cgrade > 34)
        return 'A';
    if (cgrade > 24)
        return 'B';
    if (cgrade > 14)
        return 'C';
    if (cgrade > 4)
        return 'D';
    return 'F';
}

int normalizedDefect(int d, int sc)
{
    if (sc <= 0)
        return 0;
    // Defect 38 over SC 250 rounds to 15 but exceeds 15 %, so 16 is returned; an exact 15 %
    // (defect 30, SC 200) stays 15.
    const int rounded = (100 * d + sc / 2) / sc;
    static const int bounds[] = {15, 20, 25, 30};
    for (int bound : bounds) {
        // Above the bound but rounded onto it: the next whole percentage.
        if (rounded == bound && 100 * d > bound * sc)
            return bound + 1;
    }
    return rounded;
}
