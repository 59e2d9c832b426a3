#pragma once

// Reading the data layers into bits and packing the bits into codewords.
// Each layer is a band two modules wide read as module pairs, side by side
// round the core, innermost layer first; a pair gives its inner (path)
// module's bit, then its outer partner's. A bit is 1 for a dark module.

#include "QuilmarkCore/Geometry.h"
#include "engine/aztec/AztecSymbol.h"

// All capLayers layers of a full-range symbol, through the reference grid.
void GetAztecDataBits(AZTEC_SYMBOL *symbol);
// One full-range layer from start with n steps per side; crossed is set when
// a partner stepped over a grid line. Returns where the next start is taken from.
MySignedPoint DoSpiralDataLayer(AZTEC_SYMBOL *symbol, MySignedPoint start, unsigned n, uint16_t *crossed);
// All layers of a compact symbol, walking module to module.
void GetCompactDataBits(AZTEC_SYMBOL *symbol);
// One compact layer of n pairs per side from start; returns the last module
// read, from which the next layer starts one module further out.
MyFloatPoint FindDataBits(AZTEC_SYMBOL *symbol, MyFloatPoint start, unsigned n, Aline side, Aline out, int outDir,
                          int sideDir);
// cwds from bits: the last codeword first, each least significant bit first.
void AssembleCodeWords(AZTEC_SYMBOL *symbol);
// count bits from start, the first most significant; a field cut off at
// limit yields the bits before it, and 0 when nothing lies before it.
unsigned getbits(const uint8_t *bits, unsigned start, unsigned count, unsigned limit);
