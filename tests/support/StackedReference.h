#pragma once

// What the stacked-symbol tests and the table tool know independently of the
// engine: the Reed-Solomon check codewords of ISO/IEC 15438 and the element
// widths of a row of a libzint module grid.

#include "tests/support/RenderSymbol.h"

#include <vector>

namespace qmtest {

// The k check codewords that make data(x) * x^k + check(x) vanish at
// 3^1 .. 3^k over GF(929), highest degree first (the order they follow the
// data in a symbol).
std::vector<int> gf929CheckCodewords(const std::vector<int> &data, int k);

// Element widths in modules of one grid row, from its first dark module to
// its last: bar, space, bar, ... Empty for a row without a dark module.
std::vector<int> rowElements(const Piece &piece, int row);

}  // namespace qmtest
