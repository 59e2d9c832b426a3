#pragma once

#include "app/shell/CameraDriver.h"

#include <QString>

// Stands in for the IIDC camera where there is none: the 8-bit grey PGM
// frames (1280 x 960 or 2048 x 1536) of a folder are the symbols the device
// is pointed at, in name order, starting again after the last. Every capture
// serves the symbol in view, until the operator moves on to the next one
// after a verification (NextSymbol). It answers like the camera would:
// it is connected only while the camera supply (GPIO 97) is on, captures only
// when started and powered, clamps the shutter to its limits, and the frame
// grows brighter with the shutter time and darker with the lights off. A frame
// as stored in the folder is what the camera sees at 15 ms with the lights on,
// and it reaches the frame buffer as drawn: the camera stands mounted as the
// flip setting says, so the flip of its driver turns the image right again.
// Its GUID is fixed; its model is the one the simulated device's USB device
// list names for the frame size.
class FolderCamera : public CameraDriver
{
public:
    static const char kGuid[];
    // Shutter limits in seconds.
    static constexpr double kShutterMin = 0.00002;
    static constexpr double kShutterMax = 0.5;
    // The shutter time at which frames are served as stored, ms.
    static constexpr double kReferenceShutterMs = 15.0;
    // Share of the light left when the camera lights are off.
    static constexpr double kAmbientLight = 0.25;

    explicit FolderCamera(const QString &folder);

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
    void NextSymbol() override;

    const QString &folder() const { return folder_; }
    // The frames folder of the simulated device: QM_CAMERA_FRAMES when set,
    // else "/frames" under a folder device root when it exists; empty when
    // there is none.
    static QString framesFolder();

    bool isPowered() const { return powered_; }
    bool isStarted() const { return started_; }
    double shutterSeconds() const { return shutter_; }
    VIDEOMODE videoMode() const { return videoMode_; }
    FRAMERATE frameRate() const { return frameRate_; }
    ISOSPEED isoSpeed() const { return isoSpeed_; }

private:
    QString folder_;
    bool initialized_ = false;
    bool powered_ = false;
    bool started_ = false;
    double shutter_ = kReferenceShutterMs / 1000.0;
    VIDEOMODE videoMode_ = VIDEO_MODE_FORMAT7_0;
    FRAMERATE frameRate_ = FRAMERATE_3_75;
    ISOSPEED isoSpeed_ = ISO_SPEED_400;
};
