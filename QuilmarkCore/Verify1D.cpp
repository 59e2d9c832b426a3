#include "QuilmarkCore/Verify1D.h"

// pending: the linear and stacked decode flags of the verification.
bool Is1DDecoded() { return false; }
