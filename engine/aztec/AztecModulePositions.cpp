#include "engine/aztec/AztecModulePositions.h"

// pending: the reference grid or compact addressing of the decoded symbol;
// until then no module lies in the image.
MyFloatPoint AztecAddress(int, int) { return MyFloatPoint{-1.0f, -1.0f}; }
