#pragma once

// Symbol capacities from the mode message, the reference grid of a
// full-range symbol, and module addressing through it.

#include "QuilmarkCore/Geometry.h"
#include "engine/aztec/AztecSymbol.h"

// Copies the capacity row of the symbol's layers and derives the check
// codewords and the data field; a data-codeword count the reader-
// initialisation flag cannot explain gives 0, else 1.
int GetSymbolCapacities(AZTEC_SYMBOL *symbol);
// Measures the module centres of every reference-grid line (full-range).
void ConstructSymbolGrids(AZTEC_SYMBOL *symbol);
// Measures the reference grid again module by module, each module centred
// between its neighbours on the grid lines, for a symbol whose pitch changes
// across it (seen in perspective); false without grids.
bool FollowSymbolGrids(AZTEC_SYMBOL *symbol);
// The size module centres of one grid line through start, entry 0 at its
// end in direction dir; returns the last entry written.
MyFloatPoint FindCTCenters(MyFloatPoint start, MyFloatPoint *out, Aline lineA, Aline lineB, float moduleSize,
                           uint16_t size, DIRECTION dir);
// Measured image position of module (x, y) of a full-range symbol, clamped
// to the image.
MyFloatPoint GetAztecAddress(AZTEC_SYMBOL *symbol, int x, int y);
// Its position on a perfectly regular grid.
MyFloatPoint GetTheoreticalAztecAddress(AZTEC_SYMBOL *symbol, int x, int y);

// One module from p along `along` (sign +1 or -1 on its stepping
// coordinate; a module is moduleSize scaled by the pitch AztecSymbol
// measured along the symbol axis nearest `along` over the mean of its two
// axis pitches), refined by the module source between the axis lines a and b
// moved through the new point. *shift, when given, keeps the largest
// distance between a predicted and a refined centre.
MyFloatPoint AztecStepModule(MyFloatPoint p, const Aline &along, int sign, const Aline &a, const Aline &b,
                             float moduleSize, float *shift = nullptr);
// The line through p in the (row, column) direction d.
Aline AztecLineThrough(MyFloatPoint p, MyFloatPoint d);
// The unit (row, column) direction of the line, towards its larger
// stepping coordinate.
MyFloatPoint AztecLineUnit(const Aline &line);
// +1 when `to` lies at the larger stepping coordinate of the line than
// `from`, else -1.
int AztecLineDirection(const Aline &line, MyFloatPoint from, MyFloatPoint to);
// The point clamped to the image.
MyFloatPoint AztecClampToImage(MyFloatPoint p);
