#include "engine/datamatrix/DotPeenSearch.h"

#include "QuilmarkCore/CalibrationMeasures.h"

// pending: the circle of the search disc (or of the operator's pointer)
// through the drawACircle hook; until then nothing is drawn.
void Draw_circle(MYCOLOR) {}

// pending: the grey-level extremes of the symbol area (histogram of the code
// area or the image centre); until then nothing is measured and both read 0,
// never the levels of an earlier attempt.
void FindRmaxRmin(int)
{
    gtmax = 0;
    gtmin = 0;
}
