#include "engine/device/CameraCalibration.h"

// pending: set and cleared by the calibration run; until then no calibration
// runs.
uint16_t in_calibrate_mode = 0;

LuminationFactors lum_factors;
int32_t CalMaxMin[3];
