#pragma once

#include <cstdint>

// Calibration-symbol measurements: while the camera calibration verifies a
// linear calibration card, every graded scan feeds its white and black levels
// and margins into the auto-adjust record.

struct AutoAdjustInfo {
    int32_t active;   // non-zero while scans feed the measurements
    uint32_t step;
    int32_t phase;
    uint32_t start_time;
    uint32_t centre;
    int32_t scan_count;
    int32_t white_sum;
    int32_t black_sum;
    int32_t top;
    int32_t bottom;
    int32_t margin_sum;
    int32_t step_count;
    int32_t decoded_scans;
};

extern AutoAdjustInfo aaInfo;

// One graded scan: its highest and lowest level, right minus left margin
// level less 1, and whether it decoded.
int info_adjust_range(int max, int min, int marginDiff, int decoded);
