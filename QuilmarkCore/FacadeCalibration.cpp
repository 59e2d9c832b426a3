#include "QuilmarkCore/QuilmarkCore.h"

#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/DpmExposure.h"

// pending: the camera calibration steps (calibrateCameraRemote,
// calibrateDpmCamera) with their frame copy; until then no step runs and the
// answer is negative, which no calibration step gives.
double QuilmarkCore::CalibrateCamera(unsigned char*, unsigned, unsigned, double, bool, char, unsigned char)
{
    return -1.0;
}

// pending: the direct-part-marking exposure step (adjustImageDPM); until then
// no new exposure is proposed.
double QuilmarkCore::AdjustImageDPM(unsigned char*, int, int, int, int, int, int, double, unsigned char)
{
    return 0.0;
}

void QuilmarkCore::InitAdjustDPMImage() { ::InitAdjustDPMImage(); }

int QuilmarkCore::CheckDPMImageAdjusted(int top, int bottom, int left, int right)
{
    return ::CheckDPMImageAdjusted(top, bottom, left, right);
}

unsigned QuilmarkCore::GetAdjustImgMax() { return GetCalMax(); }

double QuilmarkCore::GetDpmCalibratedGain() { return GetDpmCalGain(); }

double QuilmarkCore::SetExposureTime(double t) { return setVideoExposure(t); }

void QuilmarkCore::SetInCalibrateMode(unsigned short on) { in_calibrate_mode = on; }

unsigned short QuilmarkCore::GetInCalibrateMode() { return in_calibrate_mode; }

// pending: the white-balance measure and factors; until then it fails.
int QuilmarkCore::CalibrateWhiteBalance(unsigned char*, bool, char*, char*) { return -1; }

// pending: the shading array from "advcal1.dat" or "advcal.dat"; until then
// nothing is loaded.
int QuilmarkCore::LoadAdvancedFiles() { return 0; }

// pending: the shading correction with the loaded array; until then the
// pixels stay as they are.
int QuilmarkCore::ApplyWhiteBalanceCorrection(unsigned char*, int, int) { return 0; }
