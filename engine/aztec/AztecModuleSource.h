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
    // The centre of a reference-grid module of colour `dark` (1: symbol-dark)
    // predicted less than half a module off, `pitch` the local module pitch:
    // along the unit direction `along` its neighbours have the other colour,
    // and so across (`across`) where two grid lines cross.
    virtual MyFloatPoint GridCentre(MyFloatPoint predicted, MyFloatPoint along, MyFloatPoint across, float pitch,
                                    int dark, bool crossing);
};

// The source the readers use: the camera frame unless a caller sets its own.
extern AztecModuleSource *aztecModules;
