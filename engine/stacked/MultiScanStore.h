#pragma once

#include <cstdint>

#include "engine/linear/CurrentScan.h"

// The multi-scan store: up to 3000 parallel scan lines of one symbol, each
// with its element widths, peaks, defects, threshold, symbol limits and the
// per-line findings of the stacked flows. The grey samples of line i stay in
// image_scans[i]. Every stacked flow makes a stored line the current scan
// again, so the linear decoders and the grader run unchanged on it.

constexpr int MAX_STORED_LINES = 3000;

struct MultiScanImage {
    // 1 while the stored lines were re-sampled along the measured tilt.
    int32_t resampled;
    // Lines appended so far; the next append writes this line.
    int32_t line_count;
    int32_t line_len[MAX_STORED_LINES];
    int32_t line_samples[MAX_STORED_LINES];
    // Start/stop pattern element index (+1000 when read right to left), or
    // row address pattern numbers; -1 = none.
    int32_t left_mark[MAX_STORED_LINES];
    int32_t centre_mark[MAX_STORED_LINES];
    int32_t right_mark[MAX_STORED_LINES];
    // Row address pattern positions (1/16 sample) and first element indexes.
    int32_t left_rap_pos[MAX_STORED_LINES];
    int32_t centre_rap_pos[MAX_STORED_LINES];
    int32_t right_rap_pos[MAX_STORED_LINES];
    int32_t left_rap_index[MAX_STORED_LINES];
    int32_t right_rap_index[MAX_STORED_LINES];
    int32_t centre_rap_index[MAX_STORED_LINES];
    // Per-line buffers owned by the store, MAX_ELEMENTS entries each.
    uint32_t *line_widths[MAX_STORED_LINES];
    unsigned char *line_pos_peaks[MAX_STORED_LINES];
    unsigned char *line_neg_peaks[MAX_STORED_LINES];
    float *line_def_col[MAX_STORED_LINES];
    float *line_def_row[MAX_STORED_LINES];
    // 1 read right to left, 0 left to right, -1 not yet judged.
    int32_t line_reversed[MAX_STORED_LINES];
    int32_t left_status[MAX_STORED_LINES];
    int32_t right_status[MAX_STORED_LINES];
    uint8_t line_thresh[MAX_STORED_LINES];
    int32_t line_midpoint[MAX_STORED_LINES];
    int32_t left_row[MAX_STORED_LINES];
    int32_t right_row[MAX_STORED_LINES];
    int8_t line_dir[MAX_STORED_LINES];
    int32_t line_samples_per_pixel[MAX_STORED_LINES];
    int32_t line_symbol_max[MAX_STORED_LINES];
    int32_t line_symbol_min[MAX_STORED_LINES];
    int16_t line_element_peaks[MAX_STORED_LINES][ELEMENT_PEAKS_LEN];
    int16_t line_num_element_peaks[MAX_STORED_LINES][MAX_ELEMENTS];
    // The line whose two peak blocks hold this line's element peaks: a line
    // whose peaks equal the line's before it shares that line's blocks, so the
    // seven kilobytes are written once for a run of lines without new peaks.
    int32_t line_peaks_line[MAX_STORED_LINES];
};

// The store; all code goes through this pointer.
extern MultiScanImage *the_image;
// 1 while the per-line buffers are allocated.
extern int image_status;

// Allocates the per-line buffers once and builds the GF(929) tables; 1 on
// success, 0 when an allocation failed (the store then stays unusable).
int init_image();
// Frees the per-line buffers; always 1.
int free_image();

// Appends the current scan as line line_count; a scan of more than
// MAX_ELEMENTS elements is cut to its first MAX_ELEMENTS (the current scan
// too). Nothing happens once MAX_STORED_LINES lines are stored.
void store_scan_to_image();
// Overwrites the given line with the current scan, leaving line_count and the
// line's direction, samples per pixel and element-peak blocks as they were.
void new_store_scan_to_image(int line);
// Makes stored line `line` the current scan again; a line outside
// 0 .. line_count - 1 changes nothing. Callers set curscan first.
void setup_scan_from_stored(int line);
// run_count = prefix sums of the widths.
void compute_run_counts(const uint32_t *widths, int n);

void storeSymbolMinMax(int line);
void recalSymbolMinMax(int line);
// Threshold byte of a stored line, 0..255 (0 outside the store).
int GetScanThreshValue(int line);
// The line's width buffer and the address of its element count (null outside
// the store).
uint32_t *width_array(int line);
int32_t *len_array(int line);
