/*
 * Measures the brightest level in a window of a frame and scales the exposure towards 200, leaving
 * the measurement in CalMaxMin and lum_factors, which the calibration code shares. adjustDPMImage
 * keeps maxLast and maxClose between calls, so a sequence begins with initAdjustDPMImage. Both
 * stepping routines start from exposure 0.5 when none is stored.
 */
#include "engine/device/DpmExposure.h"

#include <cstdio>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/CameraCalibration.h"

namespace {

// The bright level the live adjustment aims at.
constexpr unsigned DPM_TARGET = 200;

// Rmax of the previous adjustDPMImage step, and whether one of them lay
// below the window (approaching from below).
int maxLast = 0;
char maxClose = 0;

void StartMeasurement()
{
    // Rmin is never measured here, so it stays at 255, and the log shows that value.
    CalMaxMin[0] = 0;
    CalMaxMin[1] = 255;
}

void StoreMeasurement(unsigned rmax)
{
    CalMaxMin[0] = static_cast<int32_t>(rmax);
    lum_factors.maxLevel = rmax;
}

} // namespace

double adjustImageDPM(unsigned char* frame, int columns, int rows, int top, int bottom, int left, int right,
                      bool wholeFrameArray, double exposure)
{
    StartMeasurement();
    lum_factors.gain = exposure;
    unsigned rmax = 0;
    // Bottom and right are limited to the frame's size only in the single-array case. A null frame
    // leaves rmax at 0, so the next exposure is the dark-frame step, four times the current one.
    if (!wholeFrameArray)
        rmax = FindCalRmax(0, camera_rows, top, bottom, left, right);
    else if (frame != nullptr)
        rmax = FindCalRmaxSingleDimArray(frame, columns, 0, top, bottom < rows ? bottom : rows, left,
                                         right < columns ? right : columns);
    StoreMeasurement(rmax);
    // CalMaxMin[0] now holds rmax, so above 235 the exposure halves. Otherwise, e.g., rmax 100 at
    // exposure 2.0 gives 200 x 2.0 / 100 = 4.0.
    const double next = GetNextCalibratedShutter(rmax, DPM_TARGET, exposure);
    std::printf("calData::  AdjustImage DPM OldShutter=%f  NewShutter=%f  rMax=%d  rMin=%d  rMaxPixel=%f\n", exposure,
                next, CalMaxMin[0], CalMaxMin[1], static_cast<double>(DPM_TARGET));
    std::fflush(stdout);
    return next;
}

void initAdjustDPMImage()
{
    maxLast = 0;
    maxClose = 0;
}

int adjustDPMImage(int top, int bottom, int left, int right)
{
    StartMeasurement();
    if (lum_factors.gain == 0.0) {
        lum_factors.gain = 0.5;
        setVideoExposure(0.5);
    }
    const unsigned rmax = FindCalRmax(0, camera_rows, top, bottom, left, right);
    StoreMeasurement(rmax);
    const int level = static_cast<int>(rmax);

    double factor;
    // Levels up to 25 get one and a half times the exposure, 26 to 179 the ratio to 200, and 220
    // and up three quarters; 180 to 219 is done.
    if (level <= 25) {
        factor = 1.5;
    } else if (level <= 179) {
        maxClose = 1;
        factor = 200.0 / level;
    } else if (level <= 219) {
        maxLast = level;
        return 1;
    } else {
        factor = 0.75;
    }

    // The exposure jumped from above the window to below it after having
    // been below before: it will not settle inside, so stop here.
    if (level <= 179 && maxLast > 220 && maxClose != 0) {
        // For levels 26 to 179, maxClose was set just above, so any drop from above 220 into that
        // band stops the sequence, e.g. 230 then 150.
        maxLast = level;
        return 1;
    }

    const double requested = factor * lum_factors.gain;
    lum_factors.gain = setVideoExposure(requested);
    // Stored in thousandths and truncated: 0.75 becomes 750.
    currentSystemSetup->SetPotSettings1(static_cast<uint32_t>(lum_factors.gain * 1000.0));
    maxLast = level;
    // The difference is truncated toward zero. A gap over 20 means the camera did not take the
    // requested exposure, and the sequence stops.
    const int change = static_cast<int>(lum_factors.gain - requested);
    return (change > 20 || change < -20) ? 1 : 0;
}

int set_contr_bright(int, int, int top, int bottom, int left, int right, unsigned short useDisplayImage)
{
    StartMeasurement();
    if (lum_factors.gain == 0.0) {
        lum_factors.gain = 0.5;
        setVideoExposure(0.5);
    }
    if (bmp == nullptr)
        return 0;
    // All four -1 select the centre half: a 480 by 640 image gives rows 120 to 360 and columns 160
    // to 480.
    if (top == -1 && bottom == -1 && left == -1 && right == -1) {
        const int height = bmp->getheight();
        const int width = bmp->getwidth();
        top = height / 4;
        bottom = 3 * height / 4;
        left = width / 4;
        right = 3 * width / 4;
    }
    unsigned char** rows = useDisplayImage != 0 ? display_image : camera_rows;
    captureVideoImage(rows, static_cast<unsigned>(top), static_cast<unsigned>(left), static_cast<unsigned>(bottom),
                      static_cast<unsigned>(right));
    const int level = static_cast<int>(FindCalRmax(useDisplayImage != 0 ? 3 : 0, rows, top, bottom, left, right));
    CalMaxMin[0] = level;
    if (level >= 180 && level <= 220)
        return 1;
    // Between 221 and 229 the ratio rule still applies, e.g. 225 gives 200 / 225, about 0.89.
    const double factor = level <= 25 ? 1.5 : level > 229 ? 0.75 : 200.0 / level;
    const double requested = factor * lum_factors.gain;
    const double taken = setVideoExposure(requested);
    lum_factors.gain = taken * 1000.0;
    const int change = static_cast<int>(taken - requested);
    return (change > 20 || change < -20) ? 1 : 0;
}

void InitAdjustDPMImage() { initAdjustDPMImage(); }

int CheckDPMImageAdjusted(int top, int bottom, int left, int right) { return adjustDPMImage(top, bottom, left, right); }
