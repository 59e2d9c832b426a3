#pragma once

// Module centres of a found Data Matrix symbol: the helpers that need no
// finder state. The centre finders themselves are members of TdmFinder.

#include "QuilmarkCore/Geometry.h"

// 1 when a is at least as near to p as b, else 2.
int ComparePoints(MyFloatPoint p, MyFloatPoint a, MyFloatPoint b);
// Bit of the module centred at p on the finder's (tdm) black/white plane: 1
// for a dark pixel, 0 for a light one, exchanged in a negative image.
int ModuleBitAt(MyFloatPoint p);
