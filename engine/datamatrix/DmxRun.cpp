#include "engine/datamatrix/DmxRun.h"

// pending: set by the Data Matrix verification run when it decodes a symbol.
char *d_decoded = nullptr;

// pending: the finder's fitted module grid; until then no module has a centre
// in the image.
IntPoint GetCenter(int, int) { return IntPoint{-1, -1}; }
