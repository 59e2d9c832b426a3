#include "engine/stacked/StackedScanGrading.h"

#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/SymbologyTable.h"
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
