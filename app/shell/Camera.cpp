/*
 * Holds one CameraDriver and forwards each call to it, answering the failure value when none is
 * set. SetDriver replaces the driver and must come before Init and Start. A debug mode takes
 * frames from a file instead of the driver. getGUID and getLastError return references to strings
 * that outlive the call, either the driver's own or file-level constants.
 */
#include "app/shell/Camera.h"

#include "app/shell/CameraImage.h"
#include "app/shell/Configuration.h"
#include "app/shell/Dc1394Driver.h"
#include "app/shell/FolderCamera.h"

#include <iostream>

Camera *Camera::instance = nullptr;

namespace {

const std::string kNoGuid = "N/A";
const std::string kNoDriver = "No camera driver";

}  // namespace

Camera::~Camera()
{
    // Only clears the static pointer when it points at this camera, so deleting another Camera
    // leaves it alone.
    delete driver_;
    if (instance == this)
        instance = nullptr;
}

bool Camera::SetDriver(const CameraSpec &spec)
{
    // The old driver goes first, so an unsupported spec leaves the camera with no driver, though
    // spec_ still records it.
    delete driver_;
    driver_ = nullptr;
    spec_ = spec;
    if (spec.driver != "Dc1394") {
        std::cerr << "WARNING: Unsupported Camera driver: " << spec.driver << std::endl;
        return false;
    }
    auto *iidc = new Dc1394Driver;
    const QString frames = FolderCamera::framesFolder();
    // The folder camera is used only when a frames folder is named and no IIDC camera answers;
    // otherwise the IIDC driver is kept, even unconnected.
    if (!frames.isEmpty() && !iidc->IsCameraConnected()) {
        delete iidc;
        driver_ = new FolderCamera(frames);
        return true;
    }
    driver_ = iidc;
    return true;
}

bool Camera::Init()
{
    return driver_ && driver_->Init();
}

bool Camera::Start()
{
    return driver_ && driver_->Start();
}

bool Camera::Stop()
{
    return driver_ && driver_->Stop();
}

bool Camera::SetPower(bool on)
{
    return driver_ && driver_->SetPower(on);
}

bool Camera::SetVideoMode(CameraDriver::VIDEOMODE mode)
{
    return driver_ && driver_->SetVideoMode(mode);
}

bool Camera::SetFrameRate(CameraDriver::FRAMERATE rate)
{
    return driver_ && driver_->SetFrameRate(rate);
}

bool Camera::SetIsoSpeed(CameraDriver::ISOSPEED speed)
{
    return driver_ && driver_->SetIsoSpeed(speed);
}

double Camera::SetShutterSpeed(double ms)
{
    return driver_ ? driver_->SetShutterSpeed(ms) : 0.0;
}

bool Camera::SetFlipY(bool flip)
{
    if (!driver_)
        return false;
    // The driver's setter returns nothing, so the only failure is having no driver.
    driver_->SetFlipY(flip);
    return true;
}

bool Camera::CaptureImage(CameraImage *frame)
{
    // Works with or without a driver; false when frame is null or the file does not load.
    if (gDebugMode)
        return frame && frame->Load("debug/debug.pgm");
    return driver_ && driver_->CaptureImage(frame);
}

bool Camera::IsCameraConnected()
{
    return driver_ && driver_->IsCameraConnected();
}

void Camera::NextSymbol()
{
    if (driver_)
        driver_->NextSymbol();
}

const std::string &Camera::getGUID() const
{
    return driver_ ? driver_->getGUID() : kNoGuid;
}

const std::string &Camera::getLastError() const
{
    return driver_ ? driver_->getLastError() : kNoDriver;
}
