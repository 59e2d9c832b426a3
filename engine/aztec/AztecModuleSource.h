#pragma once

// Where the Aztec readers take a module from: its centre, refined from a
// predicted position between two lines through it, and whether it is dark.
// Reading a camera frame, the centre comes from the image's module-centre
// search and the value from the threshold and the symbol's polarity; a
// module grid answers both directly.

#include "QuilmarkCore/Geometry.h"

class AztecModuleSource {
public:
    virtual ~AztecModuleSource() = default;
    // The module centre nearest to predicted; a and b pass through it along
    // the symbol's two axes.
    virtual MyFloatPoint Centre(MyFloatPoint predicted, const Aline &a, const Aline &b) = 0;
    // 1 for a symbol-dark module at p, else 0.
    virtual int Dark(MyFloatPoint p) = 0;
};

// The source the readers use: the camera frame unless a caller sets its own.
extern AztecModuleSource *aztecModules;
