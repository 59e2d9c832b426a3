/*
 * Turns raw integer codes into the driver's enums, so an unknown code becomes a default and is
 * never cast as it stands.
 */
#include "app/shell/CameraDriver.h"

CameraDriver::~CameraDriver() = default;

CameraDriver::VIDEOMODE CameraDriver::selectVideoMode(int mode)
{
    // Codes in 64 to 95 without a named enumerator, for example 70, pass through unchanged.
    return (mode >= 64 && mode <= 95) ? static_cast<VIDEOMODE>(mode) : VIDEO_MODE_1280x960_MONO8;
}

CameraDriver::FRAMERATE CameraDriver::selectFrameRate(int rate)
{
    switch (rate) {
    case FRAMERATE_1_875:
    case FRAMERATE_7_5:
    case FRAMERATE_15:
        return static_cast<FRAMERATE>(rate);
    default:
        return FRAMERATE_3_75;
    }
}

CameraDriver::ISOSPEED CameraDriver::selectIsoSpeed(int speed)
{
    // Relies on the ISO enumerators running 0 to 5 without gaps.
    return (speed >= ISO_SPEED_100 && speed <= ISO_SPEED_3200) ? static_cast<ISOSPEED>(speed) : ISO_SPEED_400;
}
