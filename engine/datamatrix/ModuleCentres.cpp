#include "engine/datamatrix/TdmFinder.h"

// pending: the module placement over the clock tracks and their vanishing
// points; until then no module has a centre in the image.
MyFloatPoint TdmFinder::GetModuleCenter_SeaOfPoints(int, int) { return MyFloatPoint{-1.0f, -1.0f}; }
