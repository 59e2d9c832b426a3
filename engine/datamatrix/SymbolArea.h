#pragma once

// The pixels of a symbol's area for its global threshold: the area between
// the side from P1 to P3 and the side from P2 to P4 (P1, P2 the top corners,
// P3, P4 the bottom ones, in any orientation), walked as a ladder of lines
// from the first side to the second, one pixel apart along the first side.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;

// Adds the grey value of every pixel the walk meets, from the image's active
// plane, to histogram; positions outside the image are left out.
void HistogramOfSymbolArea(Bitmapfile *image, MyFloatPoint p1, MyFloatPoint p2, MyFloatPoint p3, MyFloatPoint p4,
                           uint32_t histogram[256]);
