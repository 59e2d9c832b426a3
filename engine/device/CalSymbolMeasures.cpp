#include "engine/device/CalSymbolMeasures.h"

AutoAdjustInfo aaInfo;

// pending: the averaging of the calibration card's levels and the pixel size
// derived from its bar edges; until then a scan adds nothing.
int info_adjust_range(int, int, int, int)
{
    return 0;
}
