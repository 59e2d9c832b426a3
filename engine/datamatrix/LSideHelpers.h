#pragma once

// The L-side helpers of the clock-track search that need no finder state.

#include "QuilmarkCore/Geometry.h"
#include "engine/datamatrix/EdgeLines.h"

// The bisector of the L's angle through corner into slope, intercept and
// type; returns the slope. Sets both sides' cornerEnd. flag is not used.
double FindBisectingLine(TempEdgeInfo *L1, TempEdgeInfo *L2, MyFloatPoint corner, int flag, double *slope,
                         double *intercept, LINETYPE *type);
