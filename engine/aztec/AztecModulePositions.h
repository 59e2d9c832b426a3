#pragma once

// Module positions of the decoded Aztec symbol.

#include "QuilmarkCore/Geometry.h"

// Image position of module (i, j) counted from the symbol centre, clipped to
// the image.
MyFloatPoint AztecAddress(int i, int j);
