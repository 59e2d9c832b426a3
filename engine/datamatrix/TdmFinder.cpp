#include "engine/datamatrix/TdmFinder.h"

// pending: the per-camera reduction table; until then no reduction.
float GetApertureReductionAmount() { return 0.0f; }
