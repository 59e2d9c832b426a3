#pragma once

// The digitiser: one scan line of grey samples (real_samples) becomes the
// edge table, the element widths of load_buf with their running sums
// run_count, the per-element reflectance extremes and inner peaks, and the
// defect positions. Positions and widths are in sixteenths of a sample.

#include <cstdint>

#include "engine/linear/CurrentScan.h"

// Fraction bits of every position and width.
constexpr int precision_bits = 4;
// Samples per image pixel of the camera lines the defect positions refer to.
constexpr float enhancedSampleRate = 4.0f;
// Counted edges never exceed this.
constexpr int MAX_COUNTED_EDGES = MAX_ELEMENTS - 1;

// Edges counted in edges, and the grey threshold each one was placed at.
extern int num_edges;
extern uint32_t lthreshes[MAX_ELEMENTS];
// After the two passes are joined: index of the first edge of the rightward
// pass.
extern int max_left_index;
// Brightest and darkest sample of the middle zone, and the sample where the
// edge passes start.
extern unsigned char mid_max;
extern unsigned char mid_min;
extern unsigned char *startpoint;
// Modified element non-uniformity of the last graded symbol: the largest
// value in grey levels and its share of the range.
extern int scan_modified_ern;
extern double scan_modified_defect;
// Reverses the scan direction of every line; nothing in the system sets it.
extern int flip_scan_dir;

// Digitises the camera line in real_samples; mode 1 also runs the peak and
// defect pass and turns the defect positions into image coordinates
// (scanLeft and scanRight are the image column, or row for ladder lines, of
// the line's first and last pixel). A non-zero symbolBounds takes the middle
// zone and grey range from the symbol found earlier. Returns the number of
// elements in load_buf, 0 when the line could not be digitised.
unsigned prepare_camera_scan(int mode, int scanLeft, int scanRight, int symbolBounds);
// The leftward and the rightward edge pass from the start point, joined into
// one edge table in line order; 0 when either pass failed.
int find_joined_edges(unsigned char *samples, unsigned length);
// Element widths of load_buf from the joined edges; clears the defect
// positions.
void form_widths();
// Elements of the line: the edges counted, less an unclosed last element.
unsigned counted_elements();
// Middle zone, grey range, global threshold and start point of the line;
// non-zero when a usable start point exists.
int initial_range(unsigned char *samples, unsigned length, int symbolBounds);
// One edge pass from the start point, leftward (-1) or rightward (+1),
// appending to edges from num_edges on.
void find_edges(unsigned char *samples, unsigned length, int direction);
// Lifts narrow spaces and deepens narrow bars towards the middle-zone
// extremes in proportion to their narrowness; keeps the direction bit of the
// last sample.
void correctMod(unsigned char *samples, unsigned length);
// Peaks and defect positions of every element from the edges found.
void find_defect(unsigned char *samples);
// Largest modified element non-uniformity over the elements first + 1 ..
// first + count - 2 for the reflectance range low .. high.
int calculate_modified_defect(int firstElement, int elementCount, int low, int high);
// Reverses the width list of load_buf (data_len entries) and rebuilds
// run_count.
void flip_scan_direction();
