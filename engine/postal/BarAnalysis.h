#pragma once

// The analysis of a collected candidate: two-state or four-state from the
// bar heights alone, every bar's type, then the structural rules of the kind.

#include "engine/postal/PostalTypes.h"

#include <string>

namespace postal {

struct IndexedBarHeight {
    double height = 0;
    int32_t index = 0;
};

// BarCountException under 8 bars.
void analyzeBarCode(PostNetBarCode &code);
// Sets the subtype, or BarCountException, FrameBarException,
// CheckDigitException; the digit look-up's exceptions pass.
void checkForErrors(PostNetBarCode &code);
std::string toString(unsigned value);

}  // namespace postal
