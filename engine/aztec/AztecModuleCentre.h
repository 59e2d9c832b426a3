#pragma once

// Refining a predicted module centre from the image: the module's edges are
// looked for along two lines through the estimate, in the grey values of the
// active image plane against the image threshold, and the estimate moves a
// small step towards the middle between them.

#include "QuilmarkCore/Geometry.h"

// The estimate after a step along first, then along second, each at most
// 5 percent of the way to the measured middle of the module.
MyFloatPoint FindCenter(MyFloatPoint p, float moduleSize, Aline first, Aline second);
// The sub-pixel edge nearest to start along line in direction step (+1 or
// -1), closer than maxDist; (-1, -1) when there is none.
MyFloatPoint FindColorTransition(MyFloatPoint start, float maxDist, Aline line, int step);
// The middle, along the unit direction u, of the module of colour `dark`
// (image-dark) at or next to p whose neighbours that way have the other
// colour, its edges looked for within `pitch` of p in the grey values of
// the active plane; p when there is none.
MyFloatPoint CentreBetweenEdges(MyFloatPoint p, MyFloatPoint u, float pitch, bool dark);
// a moved percent of the way towards b.
MyFloatPoint AdjustCenter(MyFloatPoint a, MyFloatPoint b, float percent);
