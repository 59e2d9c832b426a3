#pragma once

#include "app/shell/CameraDriver.h"

#include <cstdint>
#include <utility>

struct __dc1394_t;
struct __dc1394_camera;

// The IIDC camera on USB through libdc1394: one-shot captures of 8-bit grey
// frames, manual gain and shutter.
class Dc1394Driver : public CameraDriver
{
public:
    Dc1394Driver();
    ~Dc1394Driver() override;

    bool Init() override;
    bool Start() override;
    bool Stop() override;
    bool SetPower(bool on) override;
    bool SetVideoMode(VIDEOMODE mode) override;
    bool SetFrameRate(FRAMERATE rate) override;
    bool SetIsoSpeed(ISOSPEED speed) override;
    double SetShutterSpeed(double ms) override;
    bool CaptureImage(CameraImage *frame) override;
    bool IsCameraConnected() override;

    // Shutter limits read at Init, maximum first: in milliseconds, and in
    // the camera's raw register units.
    std::pair<double, double> getRealShutterLimits() const;
    std::pair<uint32_t, uint32_t> getIntShutterLimits() const;

    VIDEOMODE videoMode() const { return videoMode_; }
    FRAMERATE frameRate() const { return frameRate_; }
    ISOSPEED isoSpeed() const { return isoSpeed_; }

private:
    bool createContext();

    __dc1394_t *context_ = nullptr;
    __dc1394_camera *camera_ = nullptr;
    bool capturing_ = false;
    FRAMERATE frameRate_ = FRAMERATE_3_75;
    VIDEOMODE videoMode_ = VIDEO_MODE_FORMAT7_0;
    ISOSPEED isoSpeed_ = ISO_SPEED_400;
    double shutterAbsoluteMin_ = 0.0;
    double shutterAbsoluteMax_ = 0.0;
    uint32_t shutterMin_ = 0;
    uint32_t shutterMax_ = 0;
};
