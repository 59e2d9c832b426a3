#pragma once

// The Data Matrix verification run: its decode result and the module centres
// of the symbol it found.

#include "QuilmarkCore/Geometry.h"

// A search box of the direct-part-mark re-find, in pixels.
struct DpmBox {
    float top, bottom, left, right;
};
// The boxes around the decoded symbol's two L sides, in which the re-find
// for direct-part-mark grading looks for them; corners is scratch.
struct DpmArea {
    MyFloatPoint corners[4];
    DpmBox sideArea1;
    DpmBox sideArea2;
};
extern DpmArea dpm_area;

// Decoded text of the current verification's Data Matrix symbol; null until
// one is decoded, cleared at the start of every verification.
extern char *d_decoded;

// Image position (row in x, column in y), rounded, of the centre of module
// (row, column) of the decoded symbol; rows and columns -1 and one past the
// last give the ring around the symbol.
IntPoint GetCenter(int row, int column);
