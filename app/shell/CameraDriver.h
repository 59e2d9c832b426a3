#pragma once

#include <string>

class CameraImage;

// A camera as the main window drives it: power, initialise, start one-shot
// capture, set the shutter before each frame, capture, stop.
class CameraDriver
{
public:
    // The IIDC codes, equal to libdc1394's own values.
    enum VIDEOMODE {
        VIDEO_MODE_1280x960_MONO8 = 81,
        VIDEO_MODE_FORMAT7_0 = 88,
    };
    enum FRAMERATE {
        FRAMERATE_1_875 = 32,
        FRAMERATE_3_75 = 33,
        FRAMERATE_7_5 = 34,
        FRAMERATE_15 = 35,
    };
    enum ISOSPEED {
        ISO_SPEED_100 = 0,
        ISO_SPEED_200 = 1,
        ISO_SPEED_400 = 2,
        ISO_SPEED_800 = 3,
        ISO_SPEED_1600 = 4,
        ISO_SPEED_3200 = 5,
    };

    CameraDriver() = default;
    CameraDriver(const CameraDriver &) = delete;
    CameraDriver &operator=(const CameraDriver &) = delete;
    virtual ~CameraDriver();

    virtual bool Init() = 0;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    virtual bool SetPower(bool on) = 0;
    // The three settings take effect at the next Start; they always succeed.
    virtual bool SetVideoMode(VIDEOMODE mode) = 0;
    virtual bool SetFrameRate(FRAMERATE rate) = 0;
    virtual bool SetIsoSpeed(ISOSPEED speed) = 0;
    // Milliseconds asked for; returns the milliseconds the camera took, 0.0
    // on failure.
    virtual double SetShutterSpeed(double ms) = 0;
    virtual bool CaptureImage(CameraImage *frame) = 0;
    virtual bool IsCameraConnected() = 0;
    // The operator has verified the symbol in view and moves the device on.
    // A real camera has nothing to do; a stand-in brings its next symbol into
    // view.
    virtual void NextSymbol() {}

    // The camera's 64-bit GUID in unsigned decimal; empty until Init.
    const std::string &getGUID() const { return guid_; }
    // Message of the last failed operation.
    const std::string &getLastError() const { return lastError_; }
    // Frames are stored upside down while set.
    void SetFlipY(bool flip) { flipY_ = flip; }
    bool getFlipY() const { return flipY_; }

    // The code a setter keeps: a video mode from 64 to 95 as given, any
    // other 1280 x 960 mono; frame rates 32, 34 and 35 as given, any other
    // 33; ISO speeds 0, 1, 3, 4 and 5 as given, any other 2.
    static VIDEOMODE selectVideoMode(int mode);
    static FRAMERATE selectFrameRate(int rate);
    static ISOSPEED selectIsoSpeed(int speed);

protected:
    std::string guid_;
    std::string lastError_;
    bool flipY_ = false;
};
