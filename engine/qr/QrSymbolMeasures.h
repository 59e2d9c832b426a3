#pragma once

// Symbol-wide measures of a decoded QR Code or Micro QR symbol: axial and grid
// non-uniformity, the timing-module widths and the print growth from them.

#include "QuilmarkCore/Geometry.h"

// Axial non-uniformity (a fraction) into dvi.
void MeasureANU();
// Grid non-uniformity (percent of the mean module pitch) into dvi.
void GridNonuniformity();
// Widths in pixels of the timing modules 8 .. size - 9 of a QR Code symbol
// into hTimingWidths and vTimingWidths.
void CTModules();
// The edge where the image crosses its threshold walking from (row1,
// column1) towards (row2, column2); the last step's interpolation when it
// does not cross.
MyFloatPoint FindPoint(float column1, float row1, float column2, float row2);
// Mean growth of the dark timing modules against each pair's mean width, a
// fraction (0 for a perfect pattern).
float PrintGrowth(const float *widths);
