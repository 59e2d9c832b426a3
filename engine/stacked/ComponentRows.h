#pragma once

#include <cstdint>

#include "engine/stacked/SymbolVersions.h"

// The rows of a MicroPDF417 and of a composite component, as the line
// decoder's row records (RowRecord) hold them: the patterns of a row from
// left to right, each a row address pattern (RAP) of 10 modules and 6
// elements or a codeword of 17 modules and 8 elements, and a stop bar of
// one module after them. A CC-B's rows are a MicroPDF417's; a CC-A's are
// too, but for three data columns, whose rows begin with a codeword and
// have no left RAP (ISO/IEC 24723, symbol structure, the 2D component).

enum class RowPattern { LeftRap, Slot1, Slot2, CentreRap, Slot3, Slot4, RightRap };

struct RowLayout {
    int columns;
    bool ccA;
    int count;
    RowPattern pattern[7];
};

// The row of a symbol of 1 to 4 data columns, a CC-A's or a MicroPDF417's
// (and so a CC-B's).
const RowLayout &row_layout(int columns, bool ccA);
// Modules from the row's left edge to the leading edge of that pattern, -1
// where the row holds none.
double pattern_module(const RowLayout &row, RowPattern p);
// Elements from the leading edge of pattern a to that of pattern b, after
// it in the row.
int elements_between(const RowLayout &row, RowPattern a, RowPattern b);
// Modules of the whole row, its stop bar included.
double row_modules(const RowLayout &row);
bool is_rap(RowPattern p);
// The number or codeword a record holds for that pattern and the index of
// the element before it on its line.
int32_t record_value(const RowRecord &r, RowPattern p);
int32_t record_element(const RowRecord &r, RowPattern p);

// Whether a codeword of that cluster (0 to 2) may stand beside a RAP of
// that number in a row of that layout: a row's codewords are of the
// cluster its left RAP's number gives, and its centre and right RAPs are
// numbered a version's RAP offset (twice it for the right one of three and
// four columns) after it.
bool cluster_fits(const RowLayout &row, RowPattern rap, int32_t number, int cluster);

constexpr double RAP_MODULES = 10.0;
constexpr int RAP_ELEMENTS = 6;
