#pragma once

// The theoretical (ideal) module grid and the small point helpers of the
// two-dimensional finders. The grids themselves are built by TdmFinder.

#include "QuilmarkCore/Geometry.h"

float CalcDistance(MyFloatPoint a, MyFloatPoint b);
// The point between a and b where the grey level of the active plane crosses
// threshold; b when both ends lie on one side of it, and b as well when both
// sit exactly at it.
MyFloatPoint LinearInterpolation(MyFloatPoint a, MyFloatPoint b, int threshold);
