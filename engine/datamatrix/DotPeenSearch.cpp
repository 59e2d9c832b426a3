#include "engine/datamatrix/DotPeenSearch.h"

// pending: the circle of the search disc (or of the operator's pointer)
// through the drawACircle hook; until then nothing is drawn.
void Draw_circle(MYCOLOR) {}

// pending: the grey-level extremes of the symbol area (histogram of the code
// area or the image centre); until then gtmax and gtmin keep their values.
void FindRmaxRmin(int) {}
