#pragma once

// The data columns of a drawn PDF417 symbol, for overwriting codewords.

#include "tests/support/RenderSymbol.h"

namespace qmtest {

// The next data column of the row (the ones after it are not overwritten
// yet) whose codeword differs from the column's: pad codewords repeat.
inline int differentPdf417Column(const qmtest::Symbol &symbol, int row, int column)
{
    const qmtest::Piece &p = symbol.pieces.at(0);
    const int dataColumns = (p.cols - 1) / 17 - 4;
    for (int k = 1; k < dataColumns; ++k) {
        const int other = (column + k) % dataColumns;
        for (int m = 0; m < 17; ++m)
            if (p.at(row, 17 * (2 + other) + m).dark != p.at(row, 17 * (2 + column) + m).dark)
                return other;
    }
    return -1;
}

}  // namespace qmtest
