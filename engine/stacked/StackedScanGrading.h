#pragma once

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
