#pragma once

// From the bull's-eye to the mode message: walking the rings of module
// centres round the symbol centre to learn the polarity and the symbol's
// format, matching the orientation marks of the mode-message ring to its
// corners, and reading the mode-message bits along its sides.

#include "QuilmarkCore/Geometry.h"

// Walks rings 1 to 5, and on to 7 for a full-range symbol: polarity,
// compact or full-range, print-growth points and orientation marks.
void GetSymbolFormat();
// The count module centres of the ring after the one ending at start, A's
// direction first; the last centre (a corner of the ring).
MyFloatPoint SpiralFindCenters(MyFloatPoint start, float moduleSize, unsigned count, Aline lineA, Aline lineB);
// Assigns the marked corners of the mode-message ring to the symbol's
// corners in reading order; 0 when more than three marks disagree or a
// corner lies outside the image.
int FindSymbolOrientation();
// The 28 (compact) or 40 mode-message bits, clockwise from corner 0.
void GetModeMessageBits();
