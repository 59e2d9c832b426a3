#include "engine/device/CameraCalibration.h"

// pending: set and cleared by the calibration run; until then no calibration
// runs.
uint16_t in_calibrate_mode = 0;

LuminationFactors lum_factors;
int32_t CalMaxMin[3];

namespace {
// Exposure factor for a frame with no measurable light, where the ratio rule
// would divide by zero: a bounded step up.
constexpr double DARK_FRAME_FACTOR = 4.0;
}

double GetNextCalibratedShutter(unsigned rmax, unsigned target, double exposure)
{
    if (CalMaxMin[0] > 235)
        return exposure * 0.5;
    if (rmax == 0)
        return exposure * DARK_FRAME_FACTOR;
    return static_cast<double>(target) * exposure / static_cast<double>(rmax);
}

double ConvertPGRExposureToMS(int units)
{
    if (units < 9)
        return 0.0;
    if (units < 74)
        return double(units - 8);
    return double(units) * 8.0 - 519.0;
}
