#pragma once

#include <cstdint>

// The current scan line: the grey samples the sampler or the stored-line code
// put in place, and the element widths, edge positions, peaks and defects the
// digitiser derives from them. Every linear decoder, the grader and the
// stacked flows read these; the multi-scan store copies them in and out.
// Positions and widths are in sixteenths of a sample.

constexpr int REAL_SAMPLES_LEN = 32767;
constexpr int MAX_ELEMENTS = 512;
constexpr int ELEMENT_PEAKS_LEN = 3000;

// Grey samples of the current line; sample_len of them are valid and the low
// bit of the last valid one carries the scan direction (1 = forward).
extern unsigned char real_samples[REAL_SAMPLES_LEN];
extern unsigned sample_len;
// The samples the current scan was digitised from.
extern unsigned char *this_scan_samples;

// Edge positions; run_count points at the second entry, so run_count[j] is
// the trailing edge of element j. One entry more than the element limit so
// that the run counts of a full 512-element line fit.
extern uint32_t edges[MAX_ELEMENTS + 1];
// Element widths; load_buf points at the second entry (or, after a stored
// line was made current, at that line's own width buffer).
extern uint32_t deltarray[MAX_ELEMENTS + 1];
extern uint32_t *load_buf;
extern uint32_t *run_count;
extern uint16_t data_len;

// Per element the highest and the lowest accepted sample inside it.
extern unsigned char max_peaks[MAX_ELEMENTS];
extern unsigned char min_peaks[MAX_ELEMENTS];
extern unsigned char *pos_peaks;
extern unsigned char *neg_peaks;
// Per element the extreme its edge contrasts are graded on, as sampled before
// the modulation correction: a light element's highest sample, a dark
// element's lowest.
extern unsigned char uncorrected_peaks[MAX_ELEMENTS];

// Per element the position of its deepest inner extreme (image coordinates
// after the defect conversion), 0 when it has none.
extern float def_location_col[MAX_ELEMENTS];
extern float def_location_row[MAX_ELEMENTS];
extern float *def_col;
extern float *def_row;

// All accepted local extremes of the line, element after element, and per
// element the running count of them.
extern int16_t element_peaks[ELEMENT_PEAKS_LEN];
extern int16_t num_element_peaks[MAX_ELEMENTS];

// Edge threshold and middle-zone centre of the line.
extern unsigned char global_thresh;
extern unsigned midpoint;

// Highest and lowest sample inside the symbol (0 = none) and the symbol's
// left and right sample positions (-1 = none).
extern int symbolMax;
extern int symbolMin;
extern int symbolLeftPos;
extern int symbolRightPos;

// Margin elements of the symbol found in load_buf.
extern uint32_t *qmglobal_left;
extern uint32_t *qmglobal_right;

// Index of the stored line that is the current scan.
extern int curscan;
