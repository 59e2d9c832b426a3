#pragma once

// Camera calibration against the calibration card: one camera frame per
// step, the exposure brought to where the card's white lies at a fixed grey
// level, then the card's white and black levels turned into the calibrated
// levels of the active settings, and the pixel size taken from a known card.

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

// 1: the card is read as a Data Matrix symbol; 0: as a linear symbol.
extern char useDmxCalCard;
// 1: the grey-level measurements use the user's code area instead of the
// image centre.
extern char areaIsSelected;
// 1 once the pixel size was taken from a recognised card.
extern signed char systemPixDimmed;
// A request to measure the pixel size on the next Data Matrix verification.
extern char setPixDimension;
// White and black grey levels of the last calibration measurement.
extern int white_v;
extern int black_v;

// The exposure that brings the bright level rmax to target: half the
// exposure when the Rmax held in CalMaxMin is above 235, else
// target x exposure / rmax. A frame with no light at all (rmax 0) gets a
// bounded step up instead of an unbounded one.
double GetNextCalibratedShutter(unsigned rmax, unsigned target, double exposure);

void set_adjust_values(int white, int black);

// Camera exposure register value to milliseconds.
double ConvertPGRExposureToMS(int value);
// Its inverse: milliseconds to the exposure register value, rounded.
int ConvertMSToPGRExposure(double ms);

// One step of the standard calibration on the frame in the engine image:
// the next exposure to capture with, or 0 when the settings hold the new
// calibrated levels.
double calibrateCameraRemote(double exposure);

// One step of the direct-part-marking calibration: the next exposure with
// the lights on, -1.0 when the next frame must be taken with the lights off
// (a call with -1.0 answers -1.0 and measures nothing), 0 when finished.
double calibrateDpmCamera(double exposure);
