#pragma once

// The ECC 200 placement of the current mapping matrix (the symbol's data
// modules without finder and alignment patterns), row-major with tdm's cols
// entries per row. A cell holds 10 x c + b for bit b (1 = most significant)
// of codeword c (1 = the first), 1 for the fixed pattern of the lower-right
// corner, 0 where nothing is placed.

// Cells: the mapping matrix of the largest symbol, 132 x 132 modules.
constexpr int DMX_PLACEMENT_CELLS = 132 * 132;

extern int arrayVals[DMX_PLACEMENT_CELLS];
