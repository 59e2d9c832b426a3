#include "engine/stacked/StackedScanGrading.h"

#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/StackedReportServices.h"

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
    const int contrast = int(pos_peaks[space]) - int(neg_peaks[bar]);
    if (contrast < 0 || contrast >= scan_min_edge_contrast)
        return;
    scan_min_edge_contrast = static_cast<uint8_t>(contrast);
    worst_ec_element = place;
    worst_ec_element_width = static_cast<int>(load_buf[space] < load_buf[bar] ? load_buf[space] : load_buf[bar]);
}

void note_defect(int element, int place)
{
    if (neg_peaks[element] < pos_peaks[element] && pos_peaks[element] - neg_peaks[element] > scan_max_defect) {
        scan_max_defect = static_cast<uint8_t>(pos_peaks[element] - neg_peaks[element]);
        worst_defect_element = place;
    }
}

}  // namespace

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
        if (space != first)
            note_defect(space, place);
        if (pos_peaks[space] < scan_min_space)
            scan_min_space = pos_peaks[space];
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
        if (next != last)
            note_contrast(next, bar, place + 1);
    }
    if (direct == 1 && worst_ec_element >= 0)
        worst_ec_element = count - 1 - worst_ec_element;
    return 1;
}

int pdf_bwg = 0;
int scan_qz_min = 16;
int data_start_pdf[3000];
int data_end[3000];
char doing_matrix_grading = 0;
uint8_t Rmax_voltage = 0;
uint8_t Rmin_voltage = 255;

namespace {

// Quiet zones of 16 modules and more count as 16.
constexpr int kWideQuietZone = 16;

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

    static const int kBarOffset[5] = {1, 0, 0, 1, 1};
    const int offset = kind >= 0 && kind <= 4 ? kBarOffset[kind] : 1;
    int bars = 0;
    for (int k = offset; k < 8; k += 2)
        bars += static_cast<int>(e[k]);
    const int modules = kind == 2 || kind == 4 ? 10 : 11;
    pdf_bwg = lint_div(lint_div(17 * bars - g * modules, g), 400);
    if (!doing_matrix_grading) {
        if (pdf_bwg >= -59 && pdf_bwg <= 59)
            add_trad_nominal((10 * g + 8) / 17);
        set_trad_valid(1);
    }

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
    const bool odd = (element & 1) != 0;
    if (((kind == 1 || kind == 2) && !odd) || ((kind == 3 || kind == 4) && odd))
        return;
    pdf_mark_decodability(0, element, widths, kind, reversed);
    if (sim_char_decodability < sim_scan_decodability)
        sim_scan_decodability = sim_char_decodability;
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
