#pragma once

// Matrix symbols made from given data codewords, whatever they hold: the
// check codewords are computed over the engine's Galois field, the codewords
// placed by the engine's own placement, and libzint draws the finder and the
// format information of a symbol of the same size. Codewords no encoder
// would write (unused values, misplaced mode switches, counts past the end)
// make symbols whose error correction holds, for testing that a reader
// refuses them.

#include "tests/support/RenderSymbol.h"

#include <cstdint>
#include <vector>

namespace qmtest {

// ECC 200 Data Matrix of zint's size option2 (1-30): data codewords of the
// size. Throws std::invalid_argument for a wrong count or an unknown size.
int dataMatrixDataCodewords(int option2);
Symbol dataMatrixOfCodewords(int option2, const std::vector<std::uint8_t> &data, bool quietZones);

// QR Code (micro false; version 1-40) or Micro QR (version 1-4) at error
// correction level 0-3 (L, M, Q, H; Micro QR M1 only 0) with data mask
// pattern `mask` (QR Code 0-7, Micro QR 0-3). The low four bits of the 4-bit
// codeword of Micro QR M1, M3-L and M3-M are not drawn. Throws
// std::invalid_argument for a wrong count or a version and level the symbol
// does not have.
int qrDataCodewords(bool micro, int version, int level);
Symbol qrOfCodewords(bool micro, int version, int level, int mask, const std::vector<std::uint8_t> &data,
                     bool quietZones);

// PDF417 (zint's -b 55): the codeword of data column `column` (from 0) in
// row `row` redrawn before drawing: with the 17 modules of data column
// `source` of the same row (another codeword of the row's cluster: an
// error), or, with source -1, with a pattern of 4 bars and 4 spaces that
// belongs to no cluster (an erasure); its first bar and last space keep
// their edges. Throws std::invalid_argument outside the data region.
void overwritePdf417Codeword(Symbol &sym, int row, int column, int source);

// MicroPDF417 (zint's -b 84): the codeword of data column `column` in row
// `row` redrawn as overwritePdf417Codeword does: with data column `source`
// of the row (an error) or, with -1, a pattern of no cluster (an erasure).
void overwriteMicroPdf417Codeword(Symbol &sym, int row, int column, int source);

// count bytes from std::mt19937(seed).
std::vector<std::uint8_t> randomCodewords(int count, std::uint32_t seed);

}  // namespace qmtest
