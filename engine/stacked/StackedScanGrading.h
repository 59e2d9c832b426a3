#pragma once

#include <cstdint>

// ISO/IEC 15416 measurement of the rows of stacked symbols read from the
// stored scan lines: the scan statistics of a new profile and the analog
// measures over the elements of a row.

// Resets the scan statistics for a new scan profile (a detected PDF417 is
// graded as Code 128) and gives the current symbology the plain
// decodability hook.
void new_ansi_scan();
// Analog statistics (extremes, edge contrasts, defects) over the count
// elements from index, which alternate space and bar from index - 1; 1, or
// 0 for a count below 4.
int analog2d(int index, int count);

// Bar-width gain of the last start or stop pattern measured, in hundredths of
// a module per bar.
extern int pdf_bwg;
// Smallest quiet zone, in modules, next to a pattern of the current line; 16
// when none smaller was found.
extern int scan_qz_min;
// Per stored line the first and last element of the symbol's data, -1 =
// none.
extern int data_start_pdf[3000];
extern int data_end[3000];
extern char doing_matrix_grading;
// Extremes over a chosen element range.
extern uint8_t Rmax_voltage;
extern uint8_t Rmin_voltage;

void init_analog_parts();
// Extremes over elements first - 1 .. last (last -1: the scan's last) into
// Rmax_voltage and Rmin_voltage.
void analog_part1(int first, int last);
// Scan extremes, edge contrasts and defects over elements first .. last;
// returns last + 1.
int analog_part2(int first, int last);
// Grades one start (kinds 1, 3) or stop (2, 4) pattern of the current line
// at `element`.
void pdf_ansi(int line, int element, const uint32_t *widths, int kind, int reversed);
// Decodability (into sim_char_decodability), bar-width gain and quiet zone
// of the eight elements from `element`: a start or stop pattern (kinds 1 to
// 4) or a codeword (kind 0).
void pdf_mark_decodability(int line, int element, const uint32_t *widths, int kind, int reversed);
// Quiet zone in modules next to the pattern at `element`.
int mark_qz(int element, const uint32_t *widths, int kind, int reversed);
int qz2d_size();
void init_2dscan_qz();

// Row address patterns (RAPs) of MicroPDF417 and composite components: 52
// per family, numbered 1 .. 52 (number0 = number - 1).
constexpr int RAP_TABLE_LEN = 52;
// Widens the current line's data extent at the element index of a pattern
// (kind 1: a right RAP, whose data lies before it).
void record_rap_range(int element, int kind);
// Extremes over the current line's data extent into the scan's.
void adjust_rmaxrmin();
// Grades one RAP of the current line, kind 0 left, 1 right, 2 centre;
// number0 997 or 998 stands for a RAP the line lacks.
void rap_ansi(const uint32_t *pattern, int number0, int kind, int reversed);
// Decodability and bar-width gain of the RAP at pattern with the left-out
// pair of RAP (number0 + shift) mod 52; the smallest margin, or -1 when
// the pattern is refused.
int RAP_decodability(const uint32_t *pattern, int number0, int kind, int shift);
// Quiet zone next to a left or right RAP, in modules (16 for a centre RAP).
int rap_qz(const uint32_t *pattern, int kind, int reversed);
int rap_xt(int number0, int kind, int shift);
// The symbol's average RAP bar-width gain.
void init_updf_totals();
void add_updf_bwg(int bwg);
