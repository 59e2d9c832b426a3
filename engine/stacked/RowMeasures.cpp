/*
 * Widens the shared scan extremes over a run: bars from neg_peaks set scan_min_voltage and
 * scan_max_bar, and spaces from pos_peaks set scan_max_voltage and scan_min_space.
 */
#include "engine/stacked/RowMeasures.h"

#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanGrading.h"

void setMinMaxVoltage(int first, int count)
{
    if (first < 0 || first >= MAX_ELEMENTS)
        return;
    const uint8_t bar = neg_peaks[first];
    if (bar < scan_min_voltage)
        scan_min_voltage = bar;
    if (bar > scan_max_bar)
        scan_max_bar = bar;
    const int end = first + count < MAX_ELEMENTS ? first + count : MAX_ELEMENTS;
    // Each space is paired with the bar after it, both below end: first 0 with count 5 reads bars
    // 0, 2, 4 and spaces 1, 3.
    for (int i = first + 1; i + 1 < end; i += 2) {
        const uint8_t space = pos_peaks[i];
        if (space > scan_max_voltage)
            scan_max_voltage = space;
        if (space < scan_min_space)
            scan_min_space = space;
        const uint8_t nextBar = neg_peaks[i + 1];
        if (nextBar < scan_min_voltage)
            scan_min_voltage = nextBar;
        if (nextBar > scan_max_bar)
            scan_max_bar = nextBar;
    }
}
