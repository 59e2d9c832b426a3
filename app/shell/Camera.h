#pragma once

#include "app/shell/CameraDriver.h"

#include <string>

class CameraImage;

// The process-wide camera: creates the driver a CameraSpec names and
// forwards every call to it. Without a driver every call answers false, 0
// or 0.0 and the GUID is "N/A".
class Camera
{
public:
    struct CameraSpec {
        std::string vendor;
        std::string model;
        std::string driver;
    };

    // Created and assigned by the main window; reset by the destructor.
    static Camera *instance;

    Camera() = default;
    ~Camera();
    Camera(const Camera &) = delete;
    Camera &operator=(const Camera &) = delete;

    // Driver "Dc1394": the IIDC camera through libdc1394; on the simulated
    // device, where a frames folder exists and no IIDC camera answers, the
    // folder camera stands in. Any other driver text is unsupported.
    bool SetDriver(const CameraSpec &spec);
    const CameraSpec &spec() const { return spec_; }
    CameraDriver *driver() const { return driver_; }

    bool Init();
    bool Start();
    bool Stop();
    bool SetPower(bool on);
    bool SetVideoMode(CameraDriver::VIDEOMODE mode);
    bool SetFrameRate(CameraDriver::FRAMERATE rate);
    bool SetIsoSpeed(CameraDriver::ISOSPEED speed);
    double SetShutterSpeed(double ms);
    bool SetFlipY(bool flip);
    // In debug mode the frame is the debug bundle's "debug/debug.pgm".
    bool CaptureImage(CameraImage *frame);
    bool IsCameraConnected();
    void NextSymbol();
    const std::string &getGUID() const;
    // The driver's last error text; says so when there is no driver.
    const std::string &getLastError() const;

private:
    CameraDriver *driver_ = nullptr;
    CameraSpec spec_;
};
