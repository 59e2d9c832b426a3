#pragma once

#include <cstdint>

// The older start/stop pattern and width checks of the PDF417 flows over
// stored scans, beside the ones the search uses.

// Edge-to-similar-edge distance of two adjacent elements (their width sum)
// in modules of a 17-module pattern of the given total width, rounded.
int one_t(uint32_t pair, uint32_t total);
// Kind of the eight elements of the current scan from index (total width):
// 0 none, 1 start, 2 stop, 3 start and 4 stop read right to left.
int is_pdf_mark(int index, uint32_t total);
// Records a pattern of that kind at element index of stored line `line`:
// starts as left_mark / left_status, stops as right_mark / right_status,
// index + 1000 when read right to left. Other kinds change nothing.
void set_start_indexes(int line, int index, int kind);
// The element index a stored mark records, -1 for no mark.
int pattern_element(int mark);
// Whether a stored mark records a pattern read right to left.
bool pattern_reversed(int mark);
// The kind, as is_pdf_mark gives it, of a stored start mark, or of a stored
// stop mark when stop is set.
int pattern_kind(int mark, bool stop);
// The seven edge-to-similar-edge values t of a 17-module codeword of total
// width, turned into modules in place; 1 when every one exceeds 1.
int normtseq(uint32_t t[7], uint32_t total);
// 1 when a x the width of the first run of widths and b x the width of the
// run after it agree within an eighth of the smaller product.
int ratio_present(const uint32_t *widths, int firstCount, int secondCount, int a, int b);
