#pragma once

#include "engine/stacked/SymbolVersions.h"

// The extent of a stacked symbol among the stored lines: the row numbers the
// lines read, fitted against the line index, give the first and last line of
// the symbol and the lines per row.

// The version record of a plain PDF417 for the fit (its rows are the
// decoded symbol's).
extern SymbolVersion updf_versionInfo;

// Fits the rows of the current version record's lines: type 1 right, 2 left,
// 3 centre row address patterns, 4 left and 5 right PDF417 row numbers.
// first, last and height stay unchanged when fewer than three lines fit.
void find_cca_layout(int *first, int *last, int *height, int type);
// The symbol row 0 .. 51 of a row address pattern number in a pattern
// column (0 left, 1 centre, 2 right).
int GetRowFromRap(int rap, int column);
