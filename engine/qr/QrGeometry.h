#pragma once

// Module positions of the QR Code or Micro QR symbol being decoded: the side
// directions from the finder centres, the alignment-pattern grid, and the
// image position of every module centre, ideal (an affine grid over the three
// finders) and measured (following the alignment patterns, or the Micro QR
// timing patterns). Module (row, column) counts from the upper-left module;
// negative values and values from the size up address the quiet zone.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

// Alignment-pattern centre coordinates by version: the count, then the
// coordinates (ISO/IEC 18004 Annex E).
extern const uint8_t algnPats[40][8];

// The alignment grid, n x n nodes row by row with a row stride of 7: node
// (0, 0), (0, n - 1) and (n - 1, 0) are the finder centres, the others the
// alignment patterns; image positions and module coordinates.
constexpr int QR_ALIGN_STRIDE = 7;
extern MyFloatPoint AlPatterns[QR_ALIGN_STRIDE * QR_ALIGN_STRIDE];
struct QrGridIndex {
    int16_t row;
    int16_t column;
};
extern QrGridIndex AlPatternsIndexes[QR_ALIGN_STRIDE * QR_ALIGN_STRIDE];

// The triple being tried: its finder centres, (row, column), and the line
// types the side slopes were taken in (a slope near 1 means another line in
// the other type).
struct QrTriple {
    MyFloatPoint upperLeft, upperRight, lowerLeft;
    LINETYPE topType, leftType;
};
extern QrTriple qrTriple;

// Side slopes of the symbol from the finder records' centres.
void SetSymbolSlopes(int ul, int ur, int ll);
// Finds every alignment pattern the version has; 1 on success (also without
// any), 0 when a prediction or search walk leaves the inner area or the
// verification is cancelled.
int FindAlgnPatsCenters(int sizeRecord, int ul, int ur, int ll);
// Predicted image position of the alignment pattern at module (row, column),
// grid node (i, j).
MyFloatPoint CalculateAlgnPatternCenter(int row, int column, int i, int j);
// Ideal image position of a module centre.
MyFloatPoint GetQrAddress(int row, int column, int unused);
// Measured image position of a module centre, quiet zone included, clamped to
// the image; a table read once the decoder has filled the module-centre table.
// (-1, -1), outside the image, while no symbol has been located.
MyFloatPoint GetRealQRAddress(int row, int column);
// Position of module target from the finder node N0 and the alignment nodes
// N1 and N2; packed module coordinates hold the row in the low 16 bits and
// the column in the high 16 bits.
MyFloatPoint GetLocationFromPoints(uint32_t first, uint32_t second, uint32_t third, uint32_t target,
                                   MyFloatPoint N0, MyFloatPoint N1, MyFloatPoint N2);
// Quiet-zone width of the symbol in modules.
int GetNumOfQzModules();
// 1 when the grey value at the module's measured centre is at or above the
// image threshold.
int ModuleIsBlackOrWhite(int row, int column);
int GetNumOfHorzAlignments();
int GetNumOfVertAlignments();
// Row coordinate (low 16 bits) and column coordinate (high 16 bits) of grid
// lines i and j for the grid overlay.
int GetAlPatternGridCoordinate(int i, int j);
