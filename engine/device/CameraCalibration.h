#pragma once

// Camera calibration against the calibration card.

#include <cstdint>

// 1 while a calibration run uses the verification code; overlays are not
// drawn then.
extern uint16_t in_calibrate_mode;

// Lighting and exposure of the camera: brightness and contrast of the video,
// the calibrated white and black grey levels of the card, and the exposure
// the calibration was made with.
struct LuminationFactors {
    uint32_t brightness;
    uint32_t contrast;
    uint32_t maxLevel;
    uint32_t minLevel;
    double gain;
};

extern LuminationFactors lum_factors;

// Rmax, Rmin and the sample count of the last calibration measurement.
extern int32_t CalMaxMin[3];

// The exposure that brings the bright level rmax to target: half the
// exposure when the Rmax held in CalMaxMin is above 235, else
// target x exposure / rmax. A frame with no light at all (rmax 0) gets a
// bounded step up instead of an unbounded one.
double GetNextCalibratedShutter(unsigned rmax, unsigned target, double exposure);
// Camera exposure register units in milliseconds.
double ConvertPGRExposureToMS(int units);
