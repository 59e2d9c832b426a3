#pragma once

// Scan-level views of a linear symbol's accumulator: the "Individual Scan
// Results:" grid, the per-scan grade table and the parameter list of one
// scan.

struct ANSI_Accum;

// Parameter line type 0..8 of scan s of the current accumulator into
// display_string (its address); null for any other type.
char *ansi_scan_text_lines(int type, int s);
// Line index of the per-scan grade table into display_string; null past the
// last scan's line.
char *grade_detail_lines(int index);
void print_ansi_grid(ANSI_Accum *accum);
void print_scan_params(int s);
// Worst of a scan's printed grid letters; the SC and decodability letters do
// not count in transparency mode, and the decode letter is 'F' while a
// required UPC/EAN add-on is missing.
char scan_row_letter(const ANSI_Accum *accum, int s);
// Scans of each row of a stacked GS1 DataBar symbol, which is also the
// first scan of its lower row: those graded in the top row, or the scan
// area's number of steps when the rows were not recorded.
int stacked_row_scans(const ANSI_Accum *accum);
