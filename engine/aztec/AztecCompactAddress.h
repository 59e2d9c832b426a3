#pragma once

// Module addressing of compact symbols, which have no reference grid: a
// walk from the bull's-eye centre round the rings, module by module.
//
// Address (n, i): n grows from corners 0 towards corners 1, i from corners 0
// towards corners 2; the mode-message corners are (-5, -5), (5, -5), (-5, 5)
// and (5, 5). Ring r (r >= 1) holds the module numbers (2r - 1)^2 to
// (2r + 1)^2 - 1, from (-r, -r + 1) along increasing i, increasing n,
// decreasing i and decreasing n to (-r, -r).

#include "QuilmarkCore/Geometry.h"

// Image position of module (n, i) of AztecSymbol, clamped to the image. An
// address outside the symbol gives the last module of its outer ring.
MyFloatPoint GetCompactAztecAddress(int n, int i);
// Module number of (n, i); -1 outside the symbol.
int Convert2DAddressTo1D(int n, int i);
