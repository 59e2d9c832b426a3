#pragma once

#include <cstdint>

// Calibration-symbol measurements: while the camera calibration verifies a
// linear calibration card, the first two graded scans feed their white and
// black levels and margins into the auto-adjust record, and a known
// calibration symbol gives the pixel size and the scan geometry from its bar
// edges.

struct AutoAdjustInfo {
    int32_t active;   // non-zero while scans feed the measurements
    uint32_t step;    // legacy adjustment step; 0 on this device
    int32_t phase;    // 0 not started, 2 settling, 1 stepping
    uint32_t start_time;
    uint32_t centre;
    int32_t scan_count;  // scans measured since the last reset
    int32_t white_sum;
    int32_t black_sum;
    int32_t top;
    int32_t bottom;
    int32_t margin_sum;
    int32_t step_count;
    int32_t decoded_scans;
};

extern AutoAdjustInfo aaInfo;

// 1 once a calibration symbol was measured read left to right (got_forward)
// or right to left (got_reverse).
extern int got_forward;
extern int got_reverse;

// One graded scan: its highest and lowest level, right minus left margin
// level less 1, and whether it decoded. Returns 0.
int info_adjust_range(int max, int min, int marginDiff, int decoded);
// The adjustment values (bottom, top, current gain and offset) on the
// character display; the legacy video view has nothing to refresh here.
void show_info();

// 1 or 2 when the last decode is one of the two Interleaved 2 of 5
// calibration symbols, else 0.
int itf_cal_symbol();

// MilFactor from PixelMil and the Data Matrix pixels per module:
// (PixelMil x 52 + p / 2) / p, truncated at each step in single precision.
// Unchanged when the symbol gives no module size.
void set_pix_mil();
