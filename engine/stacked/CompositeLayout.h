#pragma once

#include <cstdint>
#include <functional>

// The geometry of a decoded MicroPDF417 or composite component among the
// stored lines: the row address patterns (RAPs) of every line, the lines
// that agree with the decoded codewords, the symbol's first and last line
// and lines per row, the linear component's lines, and the grading of
// evenly spread lines as linear scans of their RAPs.

// A RAP read from widths: its number - 1 and its family (0 left/right,
// 1 centre).
struct RapSlot {
    int16_t number0;
    int16_t family;
};

// Offset of the left RAP column's lines against the right one's, for the
// grading of a line; the RAP offset T of the current version.
extern int left_offset;
extern int rotation;

// Reads six elements from widths as a RAP (forward, or in reverse order);
// stores their width in total when every pair is at least 2 modules. Null
// when they are no RAP or fewer than seven elements remain on the line.
const RapSlot *decode_rap(const uint32_t *widths, int forward, unsigned *total);
// rap belongs to the rows numbered start .. start + rows - 1, cyclically.
int rap_cca_range(int rap, int start, int rows);
int rows_aggree(int a, int b);
// Judges stored line `line` against the decoded codewords (left_status +1
// trusted, -1 not).
void cca_check_trust(int line);
// Reads RAPs the line decoder missed on lines between trusted lines.
void cca_fill_in();
int left_first_offset(int first, int height);
// The linear component's lines and the composite region from the
// component's extent (height < 0: upside down).
void set_linear_scans(int first, int last, int height);
// Lines to grade in each of rows rows when n lines are asked for.
void lines_per_row(int n, int rows, int *counts);
// Grades the current line as a scan of the component's RAPs.
void cca_ansi();

// Copies of one label one above the other: the groups of lines 0 .. lines
// - 1 that `read` holds for, each parted from the next by more than `gap`
// lines without one, a group of fewer than half the lines of the largest
// being no copy (a line misread). The first copy's first and last line,
// the second's first line and the line that ends the copy before the last;
// -1 where there is no second copy.
struct LabelCopies {
    int firstStart = -1;
    int firstEnd = -1;
    int secondStart = -1;
    int beforeLast = -1;
};
LabelCopies label_copies(int lines, int gap, const std::function<bool(int)> &read);
