#include "engine/datamatrix/DotPeenSearch.h"

// pending: the circle of the search disc (or of the operator's pointer)
// through the drawACircle hook; until then nothing is drawn.
void Draw_circle(MYCOLOR) {}
