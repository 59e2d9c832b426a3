#include "engine/device/DpmExposure.h"

// pending: the adjustment state of the exposure loop.
void InitAdjustDPMImage() {}

// pending: the exposure measure of the area; until then never adjusted.
int CheckDPMImageAdjusted(int, int, int, int)
{
    return 0;
}
