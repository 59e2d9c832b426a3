/*
 * Collects the per-scan grading results of one symbol into up to 501 profile slots and reduces
 * them to an average profile, a worst profile and a vote on the decoded data. Accum_Init obtains
 * the slots as three large zeroed blocks plus a spare profile. set_this_ANSI publishes the current
 * slot through the this_accum, this_profile and string globals the grader writes. new_symbol
 * clears the state for a symbol, each add_ansi_results commits the current slot and moves on, and
 * calc_ansi_average votes, sums the qualifying scans and turns the sums into means and grades, or
 * into per-section grades for stacked symbols.
 */
#include "engine/linear/Accumulator.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/linear/Code39.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"

ANSI_Accum *this_accum = nullptr;
ANSI_Profile *this_profile = nullptr;
char *this_grade_string = nullptr;
char *this_color_string = nullptr;
char *pbuf = nullptr;

namespace {

// The grader writes into the plot buffer of every scan, so a profile without
// one cannot be used: the whole set-up fails.
void report_plot_failure()
{
    lcd_puts("SRP Mem Failed ");
}

// The element arrays and plot buffer a profile owns; 0 when one of them
// cannot be had (the ones obtained stay attached for release_profile_buffers).
int alloc_profile_buffers(ANSI_Profile *p)
{
    // calloc zeroes each array. On a failure the function returns at once and the pointers already
    // set stay, and release_profile_buffers frees them, null ones included, since free ignores
    // null.
    p->perfect_els = static_cast<int32_t *>(std::calloc(ANSI_TRAD_ELEMENTS, sizeof(int32_t)));
    p->tolerance_els = static_cast<int32_t *>(std::calloc(ANSI_TRAD_ELEMENTS, sizeof(int32_t)));
    p->traditional_element_info = static_cast<uint8_t *>(std::calloc(ANSI_TRAD_ELEMENTS, 1));
    if (p->perfect_els == nullptr || p->tolerance_els == nullptr ||
        p->traditional_element_info == nullptr)
        return 0;
    p->plot = static_cast<ScanPlot *>(std::calloc(1, ANSI_PLOT_BYTES));
    if (p->plot == nullptr) {
        report_plot_failure();
        return 0;
    }
    return 1;
}

void release_profile_buffers(ANSI_Profile *p)
{
    std::free(p->perfect_els);
    std::free(p->tolerance_els);
    std::free(p->traditional_element_info);
    std::free(p->plot);
    p->perfect_els = nullptr;
    p->tolerance_els = nullptr;
    p->traditional_element_info = nullptr;
    p->plot = nullptr;
}

// Points a slot's profile at its element arrays and plot buffer. A slot is
// set up when a scan takes it, not at start-up: writing the pointers into all
// 501 profiles would touch their pages, most of which no verification reaches.
void attach_slot_buffers(ANSI_Accum *accum, int slot)
{
    constexpr size_t kSlots = ANSI_PROFILE_SLOTS;
    // slot_arrays holds three regions in turn: the perfect arrays of all slots, then all tolerance
    // arrays, then all one-byte info arrays. Each slot takes its ANSI_TRAD_ELEMENTS share of every
    // region, so this layout must match kArraysPerSlot in Accum_Init.
    auto *perfect = reinterpret_cast<int32_t *>(accum->slot_arrays);
    int32_t *tolerance = perfect + kSlots * ANSI_TRAD_ELEMENTS;
    auto *info = reinterpret_cast<uint8_t *>(tolerance + kSlots * ANSI_TRAD_ELEMENTS);
    auto *plots = reinterpret_cast<unsigned char *>(accum->slot_plots);
    ANSI_Profile *p = accum->profiles[slot];
    p->perfect_els = perfect + slot * ANSI_TRAD_ELEMENTS;
    p->tolerance_els = tolerance + slot * ANSI_TRAD_ELEMENTS;
    p->traditional_element_info = info + slot * ANSI_TRAD_ELEMENTS;
    // Plots are spaced ANSI_PLOT_BYTES apart, the same size the plot block is allocated with per
    // slot.
    p->plot = reinterpret_cast<ScanPlot *>(plots + slot * ANSI_PLOT_BYTES);
}

}  // namespace

void setup_worst_profile(ANSI_Profile *p)
{
    // Each worst value starts at the best end of its range (modulation, decodability and quiet
    // zone size 10000, defects 0, quiet zone grade 4), so the first scan added replaces it.
    // Element indexes of -1 mean that none has been recorded yet.
    p->defects_value = 0;
    p->qz_grade = 4;
    p->qz_cgrade = 40;
    p->mod_value = 10000;
    p->ecmin_percent = 10000;
    p->decodability_percent = 10000;
    p->qz_size = 10000;
    p->mod_element = -1;
    p->ecmin_element = -1;
    p->defects_element = -1;
    p->decodability_char = -1;
}

int Accum_Init(ANSI_Accum *accum)
{
    // Start from known-empty pointers so a failure part way releases exactly
    // what was obtained.
    for (ANSI_Profile *&p : accum->profiles)
        p = nullptr;
    accum->spare_profile.perfect_els = nullptr;
    accum->spare_profile.tolerance_els = nullptr;
    accum->spare_profile.traditional_element_info = nullptr;
    accum->spare_profile.plot = nullptr;

    // The 501 slots take tens of megabytes, most of which a verification never
    // reaches: obtained whole, they are fresh zeroed pages that cost nothing
    // until written, where one allocation per slot would have each cleared.
    constexpr size_t kSlots = ANSI_PROFILE_SLOTS;
    // Per slot, two int32 element arrays and one byte array, the same split attach_slot_buffers
    // uses.
    constexpr size_t kArraysPerSlot = 2 * ANSI_TRAD_ELEMENTS * sizeof(int32_t) + ANSI_TRAD_ELEMENTS;
    accum->slot_profiles = static_cast<ANSI_Profile *>(std::calloc(kSlots, sizeof(ANSI_Profile)));
    accum->slot_arrays = static_cast<unsigned char *>(std::calloc(kSlots, kArraysPerSlot));
    // The plot block is tried only when both other blocks exist, so a null plot block stands for
    // either failure, and the message is shown only when the plot block itself failed.
    accum->slot_plots = accum->slot_profiles != nullptr && accum->slot_arrays != nullptr
                            ? static_cast<ScanPlot *>(std::calloc(kSlots, ANSI_PLOT_BYTES))
                            : nullptr;
    if (accum->slot_plots == nullptr) {
        if (accum->slot_profiles != nullptr && accum->slot_arrays != nullptr)
            report_plot_failure();
        // The profile pointers are still null here, and Accum_Free frees whatever blocks were
        // obtained.
        Accum_Free(accum);
        return 0;
    }
    // All slot pointers are set now, but only slot 0 gets its arrays here; every later slot gets
    // them when add_ansi_results moves to it.
    for (size_t slot = 0; slot < kSlots; ++slot)
        accum->profiles[slot] = accum->slot_profiles + slot;
    attach_slot_buffers(accum, 0);
    // The spare profile owns separate allocations outside the three blocks.
    if (!alloc_profile_buffers(&accum->spare_profile)) {
        Accum_Free(accum);
        return 0;
    }
    setup_worst_profile(&accum->worst_profile);
    accum->current_index = 0;
    accum->current_profile = accum->profiles[0];
    return 1;
}

void Accum_Free(ANSI_Accum *accum)
{
    // The profile pointers point into slot_profiles, so they are cleared along with the block they
    // refer to.
    for (ANSI_Profile *&p : accum->profiles)
        p = nullptr;
    std::free(accum->slot_profiles);
    std::free(accum->slot_arrays);
    std::free(accum->slot_plots);
    accum->slot_profiles = nullptr;
    accum->slot_arrays = nullptr;
    accum->slot_plots = nullptr;
    release_profile_buffers(&accum->spare_profile);
    accum->current_profile = nullptr;
}

namespace {

constexpr char kResetGradeString[] = "FFFFFFFFF";

// Clears what a profile holds of one scan; the positions of the graded
// parameters and the buffers stay.
void reset_profile(ANSI_Profile *p)
{
    p->decoded_data[0] = '\0';
    // The three lists run in parallel: the grade, value and continuous grade of one parameter sit
    // at the same index, with the spare entry last.
    int8_t *grades[] = {&p->edge_grade, &p->rmin_grade, &p->sc_grade, &p->ecmin_grade, &p->mod_grade,
                        &p->defects_grade, &p->decode_grade, &p->decodability_grade, &p->qz_grade,
                        &p->scan_grade, &p->scan_grade_without_sc, &p->sc_grade_copy, &p->spare.grade};
    int32_t *values[] = {&p->edge_value, &p->rmin_value, &p->sc_percent, &p->ecmin_percent, &p->mod_value,
                         &p->defects_value, &p->sc_raw, &p->decodability_percent, &p->qz_size,
                         &p->scan_grade_tenths, &p->scan_grade_without_sc_tenths, &p->sc_grade_copy_tenths,
                         &p->spare.value};
    int32_t *cgrades[] = {&p->edge_cgrade, &p->rmin_cgrade, &p->sc_cgrade, &p->ecmin_cgrade, &p->mod_cgrade,
                          &p->defects_cgrade, &p->decode_cgrade, &p->decodability_cgrade, &p->qz_cgrade,
                          &p->scan_cgrade, &p->scan_grade_without_sc_cgrade, &p->sc_grade_copy_cgrade,
                          &p->spare.cgrade};
    for (int8_t *g : grades)
        *g = 0;
    for (int32_t *v : values)
        *v = 0;
    for (int32_t *c : cgrades)
        *c = 0;
    std::memset(p->scan_flags, 0, sizeof p->scan_flags);
    std::memset(p->scan_work, 0, sizeof p->scan_work);
    std::memset(p->scan_bytes, 0, sizeof p->scan_bytes);
    p->scan_word = 0;
    p->full_range = 0;
    p->rmin_percent = 0;
    p->rmax_percent = 0;
    p->min_sample = 0;
    p->max_sample = 0;
    // sizeof includes the terminator, so the string becomes nine F's followed by a NUL.
    std::memcpy(p->grade_string, kResetGradeString, sizeof kResetGradeString);
    for (TradStats *stats : {p->bar_stats, p->space_stats}) {
        for (int i = 0; i < ANSI_TRAD_STATS; ++i)
            stats[i] = TradStats{0, INT32_MAX, INT32_MIN, 0, 0};
    }
    clear_trad_params(p);
    p->valid = 0;
    p->qz_left_size = 0;
    p->qz_right_size = 0;
    // A scan committed without being graded shows no earlier scan's zones.
    p->qz_left_grade = 0;
    p->qz_right_grade = 0;
    p->stacked_info[4] = 0;
    p->c128_char_count = 0;
    p->c128_start_char = 0;
    std::memset(p->c128_values, 0, sizeof p->c128_values);
    p->c128_line_1[0] = '\0';
    p->c128_line_2[0] = '\0';
}

// Rounded mean; 0 for an empty count.
int32_t rounded_mean(int32_t sum, int32_t count)
{
    // Half the count is added before dividing. Example: sum 7 over count 2 gives (7 + 1) / 2 = 4.
    return count > 0 ? (sum + count / 2) / count : 0;
}

bool profile_decoded(const ANSI_Profile *p)
{
    // Only decode grade 4 counts as decoded; every lower grade is treated as a failed decode.
    return p->decode_grade == 4;
}

void copy_data(char *to, const char *from)
{
    // At most ANSI_DATA_LEN - 1 bytes are copied and the result is always terminated, so an
    // unterminated source is cut short. memmove allows the buffers to overlap.
    const void *end = std::memchr(from, '\0', ANSI_DATA_LEN - 1);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) - from)
                                         : static_cast<size_t>(ANSI_DATA_LEN - 1);
    std::memmove(to, from, length);
    to[length] = '\0';
}

// One step of the misdecode vote: the data seen most often becomes the
// symbol's data, and its count goes with it.
void evaluate_misd(ANSI_Accum *a, const ANSI_Profile *p)
{
    ANSI_Profile &average = a->average_profile;
    // The first decoded scan sets the leading data with a count of 1.
    if (a->good_decode_count == 0) {
        a->good_decode_count = 1;
        copy_data(average.decoded_data, p->decoded_data);
        average.char_count = p->char_count;
        return;
    }
    if (std::strcmp(p->decoded_data, average.decoded_data) == 0) {
        ++a->good_decode_count;
        average.char_count = p->char_count;
        return;
    }
    // Only one rival is tracked. Data that differs from both the leader and the rival replaces the
    // rival and restarts its count at 1. Example: A, B, C, C leaves C as the rival with 2, which
    // then takes the lead from A, which had 1.
    if (a->misdecode_count != 0 && std::strcmp(p->decoded_data, a->misdecode_data) == 0) {
        ++a->misdecode_count;
    } else {
        copy_data(a->misdecode_data, p->decoded_data);
        a->misdecode_count = 1;
    }
    // The rival must exceed the leader, not tie it, to take over. Counts swap with the strings,
    // and char_count follows the scan that tipped the vote.
    if (a->misdecode_count > a->good_decode_count) {
        char held[ANSI_DATA_LEN];
        copy_data(held, average.decoded_data);
        copy_data(average.decoded_data, a->misdecode_data);
        copy_data(a->misdecode_data, held);
        std::swap(a->misdecode_count, a->good_decode_count);
        average.char_count = p->char_count;
    }
}

// DataBar edge results of a profile into the average (mode 4 of the sums).
void add_rss_edge(ANSI_Profile &average, const ANSI_Profile *p)
{
    if (symbology_decoded == SYMBOLOGY_RSSL) {
        // For limited DataBar, a single scan with grade 4 passes the symbol's edge; otherwise the
        // highest value seen is kept.
        if (p->edge_grade == 4) {
            average.edge_grade = 4;
            average.edge_value = p->edge_value;
        } else if (p->edge_value > average.edge_value) {
            average.edge_value = p->edge_value;
        }
    } else if (symbology_decoded == SYMBOLOGY_RSS14) {
        // For DataBar, a value of exactly 40 held in the average sets the grade to 0 and stops
        // later passing scans from replacing it.
        if (p->edge_grade == 0) {
            if (p->edge_value >= 40)
                average.edge_value = p->edge_value;
            if (average.edge_value == 40)
                average.edge_grade = 0;
        } else if (average.edge_value != 40) {
            average.edge_grade = 4;
            average.edge_value = p->edge_value;
        }
    }
}

// Adds one profile to the sums of the average and to the worst values.
// mode 2: every valid scan; 3: the fallback; others: decoded scans only.
void add_to_ansi_ave(ANSI_Accum *a, ANSI_Profile *p, int mode)
{
    ANSI_Profile &average = a->average_profile;
    // These sums take every profile passed in, decoded or not, and averaged_count becomes their
    // divisor.
    ++a->averaged_count;
    average.scan_grade_tenths += p->scan_grade;
    average.scan_cgrade += p->scan_cgrade;
    average.scan_grade_without_sc_tenths += p->scan_grade_without_sc;
    average.scan_grade_without_sc_cgrade += p->scan_grade_without_sc_cgrade;
    average.sc_grade_copy_tenths += p->sc_grade_copy;
    average.sc_grade_copy_cgrade += p->sc_grade_copy_cgrade;
    average.rmin_percent += p->rmin_percent;
    average.rmax_percent += p->rmax_percent;
    average.min_sample += p->min_sample;
    average.max_sample += p->max_sample;
    average.min_space_percent += p->min_space_percent;
    average.max_bar_percent += p->max_bar_percent;
    average.sc_percent += p->sc_percent;
    average.sc_raw += p->sc_raw;

    // Mode 3 admits undecoded scans only while no scan has decoded, which is why calc_ansi_average
    // finishes the vote first.
    if (!(profile_decoded(p) || mode == 2 || (mode == 3 && a->good_decode_count == 0)))
        return;
    ++a->decoded_averaged_count;
    a->bwg_sum += p->bwg;
    a->bwg_second_sum += p->bwg_second;
    add_rss_edge(average, p);
    if (p->sc_raw != 0) {
        // Modulation and defects become rounded percentages of this scan's raw contrast and are
        // written back into the scan's own profile. Scans whose sc_raw is 0 add nothing to these
        // two sums but still count as decoded. Example: mod 45 over sc_raw 60 gives (4500 + 30) /
        // 60 = 75.
        p->mod_value = (100 * p->mod_value + p->sc_raw / 2) / p->sc_raw;
        p->defects_value = (100 * p->defects_value + p->sc_raw / 2) / p->sc_raw;
        average.mod_value += p->mod_value;
        average.defects_value += p->defects_value;
    }
    average.decodability_percent += p->decodability_percent;
    average.ecmin_percent += p->ecmin_percent;
    a->qz_grade_sum += p->qz_grade;
    average.qz_size += p->qz_size;

    ANSI_Profile &worst = a->worst_profile;
    // Lower modulation, decodability, quiet zone grade and quiet zone size and higher defects
    // count as worse. The element or character index travels with the modulation, defects and
    // decodability values.
    if (p->mod_value < worst.mod_value) {
        worst.mod_value = p->mod_value;
        worst.mod_element = p->mod_element;
    }
    if (p->defects_value > worst.defects_value) {
        worst.defects_value = p->defects_value;
        worst.defects_element = p->defects_element;
    }
    if (p->decodability_percent < worst.decodability_percent) {
        worst.decodability_percent = p->decodability_percent;
        worst.decodability_char = p->decodability_char;
    }
    if (p->qz_grade < worst.qz_grade)
        worst.qz_grade = p->qz_grade;
    if (p->qz_size < worst.qz_size)
        worst.qz_size = p->qz_size;
}

// Mean of continuous grades that never rounds a mean below 40 up to 40.
int32_t cgrade_mean(int32_t sum, int32_t count)
{
    if (count <= 0)
        return 0;
    // 10 * sum / count below 395 means a mean under 39.5, which is rounded. From 39.5 up the mean
    // is truncated, so 39.7 stays 39. Example: 119 over 3 gives 396, so the result is 119 / 3 =
    // 39.
    if (10 * sum / count < 395)
        return (sum + count / 2) / count;
    return sum / count;
}

// The symbol grade from the sections (rows) of a stacked symbol.
void grade_by_sections(ANSI_Accum *a)
{
    // currentSystemSetup is read without a null check, so it must be set before sections are
    // graded.
    const bool continuous = currentSystemSetup->UseContinuousGrading() != 0;
    // Starting at 50, above any section grade, lets the lowest section set the result. If no
    // section holds a scan, the symbol grade stays 50 tenths.
    int lowest = 50;
    for (int s = 0; s < a->num_sections && s < ANSI_MAX_SECTIONS; ++s) {
        AnsiSection &section = a->sections[s];
        int sum = 0;
        int count = 0;
        // first_scan and last_scan are inclusive slot indexes; indexes outside the slots are
        // skipped rather than read.
        for (int slot = section.first_scan; slot <= section.last_scan; ++slot) {
            if (slot < 0 || slot >= ANSI_PROFILE_SLOTS)
                continue;
            sum += continuous ? a->profiles[slot]->scan_cgrade : a->profiles[slot]->scan_grade;
            ++count;
        }
        if (count == 0)
            continue;
        if (continuous) {
            // A continuous mean between 39.5 and 40 stays 39, as in cgrade_mean. Discrete grades
            // from 0 to 4 turn into tenths. Example: grades 4, 3, 3 give 100 / 3 = 33.
            section.grade = (sum + count / 2) / count;
            if (section.grade == 40 && sum / count == 39)
                section.grade = 39;
        } else {
            section.grade = 10 * sum / count;
        }
        if (section.grade < lowest)
            lowest = section.grade;
    }
    ANSI_Profile &average = a->average_profile;
    average.scan_grade_tenths = lowest;
    average.scan_cgrade = lowest;
    // Adding 5 before dividing rounds tenths to the letter grade: 33 gives 3 and 35 gives 4.
    average.scan_grade = static_cast<int8_t>((lowest + 5) / 10);
}

// One of the three symbol grades from its sums over divisor scans.
void average_grade(int8_t &grade, int32_t &tenths, int32_t &cgrade, int32_t divisor)
{
    // Summed grades become a rounded mean in tenths. Example: sum 11 over 3 scans gives (1 + 110)
    // / 3 = 37 and grade (37 + 5) / 10 = 4.
    tenths = divisor > 0 ? (divisor / 2 + 10 * tenths) / divisor : 0;
    grade = static_cast<int8_t>((tenths + 5) / 10);
    cgrade = cgrade_mean(cgrade, divisor);
}

int compute_ansi_averages(ANSI_Accum *a, int32_t *outMin, int32_t *outMax, int mode)
{
    ANSI_Profile &average = a->average_profile;
    const int32_t n = a->averaged_count;
    const int32_t decodedCount = a->decoded_averaged_count;
    // With no scan averaged, decodedCount is also 0, so the grades are zeroed and the quiet zone
    // grade comes out 0.
    if (n == 0) {
        average.scan_grade = 0;
        average.scan_grade_tenths = 0;
        average.scan_cgrade = 0;
        average.scan_grade_without_sc = 0;
        average.scan_grade_without_sc_tenths = 0;
        average.scan_grade_without_sc_cgrade = 0;
        average.sc_grade_copy = 0;
        average.sc_grade_copy_tenths = 0;
        average.sc_grade_copy_cgrade = 0;
        average.qz_grade = static_cast<int8_t>(rounded_mean(a->qz_grade_sum, decodedCount));
        return average.qz_grade;
    }
    // Every sum is replaced by its mean in place, so these sums may be reduced only once for each
    // set added.
    average.min_sample = rounded_mean(average.min_sample, n);
    average.max_sample = rounded_mean(average.max_sample, n);
    if (outMin != nullptr)
        *outMin = average.min_sample;
    if (outMax != nullptr)
        *outMax = average.max_sample;
    average.rmax_percent = rounded_mean(average.rmax_percent, n);
    average.rmin_percent = rounded_mean(average.rmin_percent, n);
    average.min_space_percent = rounded_mean(average.min_space_percent, n);
    average.max_bar_percent = rounded_mean(average.max_bar_percent, n);
    // sc_percent is kept in tenths of a percent. Example: a sum of 150 over 2 scans gives (1500 +
    // 1) / 2 = 750.
    average.sc_percent = (10 * average.sc_percent + n / 2) / n;
    average.sc_cgrade = value_to_cgrade(GRADE_PARAM_SC, average.sc_percent);

    if (a->num_sections > 0) {
        grade_by_sections(a);
    } else {
        // Modes other than 0 divide by every committed scan, so scans that were not averaged count
        // as grade 0 and pull the symbol grade down; mode 0 divides by the averaged scans only.
        const int32_t l = mode != 0 ? a->committed_scans : n;
        average_grade(average.scan_grade, average.scan_grade_tenths, average.scan_cgrade, l);
        average_grade(average.scan_grade_without_sc, average.scan_grade_without_sc_tenths,
                      average.scan_grade_without_sc_cgrade, l);
        average_grade(average.sc_grade_copy, average.sc_grade_copy_tenths, average.sc_grade_copy_cgrade, l);
    }

    a->bwg_sum = rounded_mean(a->bwg_sum, decodedCount);
    a->bwg_second_sum = rounded_mean(a->bwg_second_sum, decodedCount);

    // Without a good decode the symbol's defects are those of its worst scan.
    if (a->good_decode_count > 0) {
        average.defects_value = rounded_mean(average.defects_value, decodedCount);
    } else {
        average.defects_value = a->worst_profile.defects_value;
        average.defects_element = a->worst_profile.defects_element;
    }
    // Defects, modulation and decodability go to value_to_cgrade in tenths, as SC does above.
    average.defects_cgrade = value_to_cgrade(GRADE_PARAM_DEFECTS, 10 * average.defects_value);

    average.mod_value = rounded_mean(average.mod_value, n);
    average.mod_cgrade = value_to_cgrade(GRADE_PARAM_MOD, 10 * average.mod_value);
    average.ecmin_percent = rounded_mean(average.ecmin_percent, n);

    if (decodedCount > 0) {
        average.decodability_percent = rounded_mean(average.decodability_percent, decodedCount);
        average.decode_grade = 4;
    } else {
        average.decodability_percent = 0;
        average.decode_grade = 0;
    }
    average.decodability_cgrade = value_to_cgrade(GRADE_PARAM_DECODABILITY, 10 * average.decodability_percent);

    average.rmin_value = rounded_mean(average.rmin_value, decodedCount);
    // The returned quiet zone grade is the rounded mean over the scans that passed the decode
    // test.
    average.qz_grade = static_cast<int8_t>(rounded_mean(a->qz_grade_sum, decodedCount));
    return average.qz_grade;
}

bool data_ends_in_t(const char *data)
{
    const size_t length = std::strlen(data);
    // Empty data never ends in T.
    return length > 0 && data[length - 1] == 'T';
}

}  // namespace

void set_this_ANSI(ANSI_Accum *accum)
{
    if (accum == nullptr)
        return;
    set_this_ANSI_profile(accum, accum->profiles[accum->current_index]);
}

void set_this_ANSI_profile(ANSI_Accum *accum, ANSI_Profile *profile)
{
    this_accum = accum;
    accum->current_profile = profile;
    this_profile = profile;
    // The grade and colour strings are published as pointers into the profile, so they follow the
    // current profile and are null together with it.
    this_grade_string = profile != nullptr ? profile->grade_string : nullptr;
    this_color_string = profile != nullptr ? profile->colour_string : nullptr;
}

void new_symbol()
{
    // Acts on this_accum, so set_this_ANSI must have published the accumulator beforehand.
    ANSI_Accum *a = this_accum;
    if (a == nullptr)
        return;
    a->committed_scans = 0;
    a->addon_first_decode_scan = -1;
    a->addon_last_decode_scan = -1;
    a->averaged_count = 0;
    a->decoded_averaged_count = 0;
    a->bwg_sum = 0;
    a->bwg_second_sum = 0;
    a->misdecode_count = 0;
    a->good_decode_count = 0;
    // Only the slots up to the current one are ever read, and each further
    // slot is cleared as a scan takes it (add_ansi_results): a symbol clears
    // the slots its scans use, not all 501.
    if (a->profiles[0] != nullptr)
        reset_profile(a->profiles[0]);
    reset_profile(&a->spare_profile);
    ANSI_Profile &average = a->average_profile;
    reset_profile(&average);
    // The average's further sums start empty too.
    average.bwg = 0;
    average.bwg_second = 0;
    average.min_space_percent = 0;
    average.max_bar_percent = 0;
    average.char_count = 0;
    a->misdecode_data[0] = '\0';
    setup_worst_profile(&a->worst_profile);
    a->current_index = 0;
    // Publishes slot 0 again once current_index is back at 0.
    set_this_ANSI(a);
    clear_defect_profile();
    ScanPlot *plot = a->profiles[0] != nullptr ? a->profiles[0]->plot : nullptr;
    if (plot != nullptr) {
        plot->first_element = 0;
        plot->last_element = 0;
        plot->num_edges = 0;
        plot->worst_defect_element = 0;
        plot->worst_ec_element = 0;
        plot->direct = 0;
        plot->decoded = 0;
        plot->graded_without_decode = 0;
        plot->sample_count = 0;
        plot->profile_index = -1;
    }
    a->num_sections = 0;
    a->current_section = 0;
    // pbuf and num_chars restart at the start of the average's data buffer.
    pbuf = average.decoded_data;
    num_chars = 0;
    qm.addon_flag = 0;
    qm.gs1_check_result = 0;
    a->rss_direction_count = 0;
    a->qz_grade_sum = 0;
    a->magnification = 100;
}

void add_ansi_results()
{
    ANSI_Accum *a = this_accum;
    // Commits stop once current_index reaches ANSI_PROFILE_SLOTS - 1, so the last slot can become
    // current but is never committed.
    if (a == nullptr || a->current_index >= ANSI_PROFILE_SLOTS - 1)
        return;
    a->profiles[a->current_index]->scan_direction = show_this_scan_dir();
    a->samples_per_pixel = GetLastUsedSamplesPerPixel();
    ++a->committed_scans;
    ++a->current_index;
    // The next slot gets its buffers and is cleared before it is published, which is what lets
    // new_symbol clear only slot 0.
    attach_slot_buffers(a, a->current_index);
    reset_profile(a->profiles[a->current_index]);
    set_this_ANSI(a);
}

int calc_ansi_average(int fallback_all, int32_t *outMin, int32_t *outMax, int mode)
{
    ANSI_Accum *a = this_accum;
    if (a == nullptr)
        return 0;
    const int stored = a->committed_scans;
    // With tlc39_symbol set on a Code 39 symbol, a decode whose data does not end in T is demoted
    // to undecoded and loses its data before the vote.
    if (stored > 0 && tlc39_symbol && a->symbology == SYMBOLOGY_C39) {
        for (int slot = 0; slot < stored; ++slot) {
            ANSI_Profile *p = a->profiles[slot];
            if (profile_decoded(p) && !data_ends_in_t(p->decoded_data)) {
                p->decode_grade = 0;
                p->decoded_data[0] = '\0';
            }
        }
    }
    // The vote runs over all stored scans first, so good_decode_count is final before
    // add_to_ansi_ave tests it in mode 3.
    for (int slot = 0; slot < stored; ++slot) {
        if (profile_decoded(a->profiles[slot]))
            evaluate_misd(a, a->profiles[slot]);
    }
    for (int slot = 0; slot < stored; ++slot) {
        ANSI_Profile *p = a->profiles[slot];
        // Mode 2 takes every valid scan; the other modes take only valid decoded ones.
        if (p->valid && (mode == 2 || profile_decoded(p)))
            add_to_ansi_ave(a, p, mode);
    }
    // When nothing qualified, every valid scan is added in mode 3, skipping the first and last
    // committed scans unless fallback_all is set. Example: with 2 committed scans and fallback_all
    // 0, both are skipped and the averages stay empty.
    if (a->averaged_count == 0 && stored > 0) {
        for (int slot = 0; slot < stored; ++slot) {
            if (!fallback_all && (slot == 0 || slot == stored - 1))
                continue;
            if (a->profiles[slot]->valid)
                add_to_ansi_ave(a, a->profiles[slot], 3);
        }
    }
    return compute_ansi_averages(a, outMin, outMax, mode);
}

void set_num_sections(int n)
{
    // Clamped to 0 through ANSI_MAX_SECTIONS; 0 makes compute_ansi_averages average whole scans
    // instead of sections.
    if (this_accum != nullptr)
        this_accum->num_sections = n < 0 ? 0 : (n > ANSI_MAX_SECTIONS ? ANSI_MAX_SECTIONS : n);
}

void set_current_section(int i)
{
    if (this_accum != nullptr && i >= 0 && i < ANSI_MAX_SECTIONS)
        this_accum->current_section = i;
}

void set_current_first()
{
    // set_current_first and set_current_last record the index of the slot being filled, which
    // grade_by_sections then reads as an inclusive range.
    if (this_accum != nullptr)
        this_accum->sections[this_accum->current_section].first_scan = this_accum->current_index;
}

void set_current_last()
{
    if (this_accum != nullptr)
        this_accum->sections[this_accum->current_section].last_scan = this_accum->current_index;
}

void set_section_info(int i, int first, int last)
{
    if (this_accum == nullptr || i < 0 || i >= ANSI_MAX_SECTIONS)
        return;
    this_accum->sections[i].first_scan = first;
    this_accum->sections[i].last_scan = last;
}

void set_section_grade(int i, int grade)
{
    if (this_accum != nullptr && i >= 0 && i < ANSI_MAX_SECTIONS)
        this_accum->sections[i].grade = grade;
}

int show_section_grade(int i)
{
    if (this_accum == nullptr || i < 0 || i >= ANSI_MAX_SECTIONS)
        return 0;
    return this_accum->sections[i].grade;
}

void set_negative_mode(int mode)
{
    if (this_accum != nullptr)
        this_accum->negative_mode = mode;
}

void set_invert_mode(int mode)
{
    if (this_accum != nullptr)
        this_accum->invert_mode = mode;
}

int show_decode_data_char(int i)
{
    if (this_accum == nullptr || i < 0 || i >= ANSI_DATA_LEN)
        return 0;
    // Reads the average's data, which holds the winner of the vote, as an unsigned byte so that
    // values above 127 do not come out negative.
    return static_cast<unsigned char>(this_accum->average_profile.decoded_data[i]);
}

void set_profile_bwg(int value)
{
    if (this_profile != nullptr)
        this_profile->bwg = value;
}

int show_profile_bwg()
{
    return this_profile != nullptr ? this_profile->bwg : 0;
}

void initSymbolLeftRightPos()
{
    if (this_accum == nullptr)
        return;
    // The window starts inverted, with left at 11000 above right at -1.
    this_accum->window_left = 11000;
    this_accum->window_right = -1;
    this_accum->window_lock = 0;
}

int overall_2d_scan_grade(int decoded)
{
    ANSI_Profile *p = this_profile;
    if (p == nullptr)
        return 0;
    // Starts at the top grade and lowers it to the lowest of eight parameter grades, doing so
    // separately for letter grades and continuous grades.
    p->scan_grade = 4;
    p->scan_cgrade = 40;
    const int code = this_accum != nullptr ? this_accum->symbology : 0;
    // DataBar symbols keep the edge results their own grading set.
    if (code != SYMBOLOGY_RSS14 && code != SYMBOLOGY_RSSL) {
        p->edge_grade = decoded ? 4 : 0;
        p->edge_cgrade = decoded ? 40 : 0;
        p->edge_value = bound_len - 1;
    }
    if (decoded) {
        p->decode_grade = 4;
        p->decode_cgrade = 40;
    } else {
        p->decode_grade = 0;
        p->decode_cgrade = 0;
        p->decodability_grade = 0;
    }
    p->qz_grade = 4;
    p->qz_cgrade = 40;
    p->grade_string[0] = 'A';
    p->grade_string[6] = 'A';
    p->grade_string[7] = 'A';
    p->grade_string[8] = 'A';
    const int8_t grades[] = {p->edge_grade, p->rmin_grade, p->sc_grade, p->ecmin_grade,
                             p->mod_grade, p->defects_grade, p->decode_grade, p->decodability_grade};
    const int32_t cgrades[] = {p->edge_cgrade, p->rmin_cgrade, p->sc_cgrade, p->ecmin_cgrade,
                               p->mod_cgrade, p->defects_cgrade, p->decode_cgrade, p->decodability_cgrade};
    for (int i = 0; i < 8; ++i) {
        if (grades[i] < p->scan_grade)
            p->scan_grade = grades[i];
        if (cgrades[i] < p->scan_cgrade)
            p->scan_cgrade = cgrades[i];
    }
    // Returns the decodability grade; the combined scan grade stays in the profile.
    return p->decodability_grade;
}

void copyProfilePlotInfo(const ANSI_Profile *from, ANSI_Profile *to)
{
    // Does nothing on a null profile or plot, or when both profiles share one plot.
    if (from != nullptr && to != nullptr && from->plot != nullptr && to->plot != nullptr && from->plot != to->plot)
        std::memcpy(to->plot, from->plot, sizeof(ScanPlot));
}
