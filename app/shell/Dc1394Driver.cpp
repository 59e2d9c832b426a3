/*
 * Drives the first IIDC camera found through libdc1394. Init creates the shared context, opens the
 * camera and reads its shutter limits. The Set methods only store codes, which Start writes to the
 * camera before it sets up DMA capture once. CaptureImage triggers one shot, checks the dequeued
 * frame and copies it into a CameraImage. Stop and the destructor undo capture, and lastError_
 * keeps the text of the latest failure.
 */
#include "app/shell/Dc1394Driver.h"

#include "app/shell/CameraImage.h"

#include <dc1394/dc1394.h>

#include <algorithm>
#include <iostream>

// Start casts the driver's enum codes straight to libdc1394 types, so these checks keep the two
// numberings equal.
static_assert(int(CameraDriver::VIDEO_MODE_1280x960_MONO8) == int(DC1394_VIDEO_MODE_1280x960_MONO8),
              "IIDC video mode code");
static_assert(int(CameraDriver::VIDEO_MODE_FORMAT7_0) == int(DC1394_VIDEO_MODE_FORMAT7_0), "IIDC video mode code");
static_assert(int(CameraDriver::FRAMERATE_1_875) == int(DC1394_FRAMERATE_1_875)
                  && int(CameraDriver::FRAMERATE_15) == int(DC1394_FRAMERATE_15),
              "IIDC frame rate codes");
static_assert(int(CameraDriver::ISO_SPEED_100) == int(DC1394_ISO_SPEED_100)
                  && int(CameraDriver::ISO_SPEED_3200) == int(DC1394_ISO_SPEED_3200),
              "IIDC bus speed codes");

namespace {

// Size of the DMA ring given to dc1394_capture_setup; CaptureImage hands each dequeued frame back
// with enqueue.
const uint32_t kDmaBuffers = 4;

// The fallback keeps a null pointer out of the std::string construction.
std::string errorText(dc1394error_t error)
{
    const char *text = dc1394_error_get_string(error);
    return text ? text : "unknown error";
}

}  // namespace

Dc1394Driver::Dc1394Driver() = default;

// Capture is stopped before the camera handle is freed, and the context is freed last because the
// camera was made from it.
Dc1394Driver::~Dc1394Driver()
{
    if (camera_) {
        Stop();
        dc1394_camera_free(camera_);
    }
    if (context_)
        dc1394_free(context_);
}

// Init and IsCameraConnected share one context, made the first time either needs it.
bool Dc1394Driver::createContext()
{
    if (context_)
        return true;
    context_ = dc1394_new();
    if (!context_) {
        lastError_ = "Failed to create dc1394 object";
        return false;
    }
    return true;
}

bool Dc1394Driver::Init()
{
    if (!createContext())
        return false;
    dc1394camera_list_t *list = nullptr;
    dc1394error_t error = dc1394_camera_enumerate(context_, &list);
    if (error != DC1394_SUCCESS) {
        lastError_ = "Failed to enumerate cameras. Dc1394 error: " + errorText(error);
        return false;
    }
    if (!list || list->num == 0) {
        lastError_ = "No cameras found.";
        if (list)
            dc1394_camera_free_list(list);
        return false;
    }
    // Only the first camera listed is used; its guid is copied out before the list is freed.
    const uint64_t guid = list->ids[0].guid;
    dc1394_camera_free_list(list);
    guid_ = std::to_string(guid);

    // A camera that is already open is kept, so a repeated Init only re-reads the guid and the
    // shutter limits.
    if (!camera_) {
        camera_ = dc1394_camera_new(context_, guid);
        if (!camera_) {
            lastError_ = "Failed to initialize camera - guid: " + guid_;
            return false;
        }
    }
    std::cout << "Initialized camera - guid: " << guid_ << std::endl;

    dc1394feature_info_t shutter{};
    shutter.id = DC1394_FEATURE_SHUTTER;
    error = dc1394_feature_get(camera_, &shutter);
    if (error != DC1394_SUCCESS) {
        lastError_ = "CameraDriver: Could not get shutter info  - Dc1394: " + errorText(error);
        return false;
    }
    // The absolute limits are compared with seconds in SetShutterSpeed; the getters report both
    // pairs.
    shutterMin_ = shutter.min;
    shutterMax_ = shutter.max;
    shutterAbsoluteMin_ = shutter.abs_min;
    shutterAbsoluteMax_ = shutter.abs_max;
    return true;
}

bool Dc1394Driver::Start()
{
    if (!camera_) {
        lastError_ = "CameraDriver: Could not turn on camera power - Dc1394: no camera initialized";
        return false;
    }
    // Returns true on failure after recording the message with the library's text, so each ||
    // chain below stops at its first failing step.
    auto failed = [this](dc1394error_t error, const char *message) {
        if (error == DC1394_SUCCESS)
            return false;
        lastError_ = message + errorText(error);
        return true;
    };
    if (failed(dc1394_camera_set_power(camera_, DC1394_ON),
               "CameraDriver: Could not turn on camera power - Dc1394: ")
        || failed(dc1394_feature_set_mode(camera_, DC1394_FEATURE_GAIN, DC1394_FEATURE_MODE_MANUAL),
                  "CameraDriver: Could not set gain mode to manual - Dc1394: ")
        || failed(dc1394_feature_set_mode(camera_, DC1394_FEATURE_SHUTTER, DC1394_FEATURE_MODE_MANUAL),
                  "CameraDriver: Could not set shutter mode to manual - Dc1394: "))
        return false;
    // The raw shutter register is used until SetShutterSpeed turns absolute control on; this
    // call's result is not checked.
    dc1394_feature_set_absolute_control(camera_, DC1394_FEATURE_SHUTTER, DC1394_OFF);
    // Values stored by the Set methods reach the camera only here, so a change takes effect at the
    // next Start.
    if (failed(dc1394_video_set_iso_speed(camera_, static_cast<dc1394speed_t>(isoSpeed_)),
               "CameraDriver: Could not set ISO speed  - Dc1394: ")
        || failed(dc1394_video_set_mode(camera_, static_cast<dc1394video_mode_t>(videoMode_)),
                  "CameraDriver: Could not set video mode  - Dc1394: ")
        || failed(dc1394_video_set_framerate(camera_, static_cast<dc1394framerate_t>(frameRate_)),
                  "CameraDriver: Could not set framerate - Dc1394: "))
        return false;
    // Capture is set up only once; a later Start reapplies the settings without a second setup.
    if (!capturing_) {
        if (failed(dc1394_capture_setup(camera_, kDmaBuffers, DC1394_CAPTURE_FLAGS_DEFAULT),
                   "CameraDriver: Could not setup camera - Dc1394: "))
            return false;
        capturing_ = true;
    }
    return true;
}

bool Dc1394Driver::Stop()
{
    if (!camera_)
        return true;
    // Transmission is switched off even when capture was never set up, and Stop always reports
    // success.
    dc1394_video_set_transmission(camera_, DC1394_OFF);
    if (capturing_) {
        dc1394_capture_stop(camera_);
        capturing_ = false;
    }
    return true;
}

bool Dc1394Driver::SetPower(bool on)
{
    // The library's result is ignored, and the method always returns true.
    if (camera_)
        dc1394_camera_set_power(camera_, on ? DC1394_ON : DC1394_OFF);
    return true;
}

bool Dc1394Driver::SetVideoMode(VIDEOMODE mode)
{
    // The value is only stored; Start sends it to the camera.
    videoMode_ = selectVideoMode(mode);
    return true;
}

bool Dc1394Driver::SetFrameRate(FRAMERATE rate)
{
    frameRate_ = selectFrameRate(rate);
    return true;
}

bool Dc1394Driver::SetIsoSpeed(ISOSPEED speed)
{
    isoSpeed_ = selectIsoSpeed(speed);
    return true;
}

double Dc1394Driver::SetShutterSpeed(double ms)
{
    if (!camera_) {
        lastError_ = "CameraDriver: Could not set absolute shutter speed  - Dc1394: no camera initialized";
        return 0.0;
    }
    // Example: 20 ms gives 0.02 s, which limits of 0.0001 s and 0.01 s clamp to 0.01 s.
    const double seconds = std::min(std::max(ms / 1000.0, shutterAbsoluteMin_), shutterAbsoluteMax_);
    dc1394error_t error = dc1394_feature_set_absolute_control(camera_, DC1394_FEATURE_SHUTTER, DC1394_ON);
    if (error == DC1394_SUCCESS)
        error = dc1394_feature_set_absolute_value(camera_, DC1394_FEATURE_SHUTTER, static_cast<float>(seconds));
    float taken = 0.0f;
    if (error == DC1394_SUCCESS)
        error = dc1394_feature_get_absolute_value(camera_, DC1394_FEATURE_SHUTTER, &taken);
    if (error != DC1394_SUCCESS) {
        lastError_ = "CameraDriver: Could not set absolute shutter speed  - Dc1394: " + errorText(error);
        return 0.0;
    }
    // Returns the camera's own readback in milliseconds, so the caller sees the value the camera
    // settled on; 0.0 marks a failure.
    return static_cast<double>(taken) * 1000.0;
}

bool Dc1394Driver::CaptureImage(CameraImage *frame)
{
    if (!camera_ || !capturing_ || !frame) {
        lastError_ = "Dc1394Driver::CaptureImage: the camera is not started.";
        return false;
    }
    // One shot makes the camera send a single frame, and the wait policy blocks until it arrives.
    dc1394_video_set_one_shot(camera_, DC1394_ON);
    dc1394video_frame_t *dequeued = nullptr;
    dc1394_capture_dequeue(camera_, DC1394_CAPTURE_POLICY_WAIT, &dequeued);
    if (!dequeued || !dequeued->image) {
        std::cerr << " Dc1394Driver::CaptureImage: Dropped a frame." << std::endl;
        lastError_ = "Dc1394Driver::CaptureImage: Dropped a frame.";
        // A frame without image data still goes back to the ring.
        if (dequeued)
            dc1394_capture_enqueue(camera_, dequeued);
        return false;
    }

    // A corrupt frame is never handed on: the verification would grade a
    // picture the camera did not take.
    bool stored = false;
    const uint32_t width = dequeued->size[0];
    const uint32_t height = dequeued->size[1];
    if (dc1394_capture_is_frame_corrupt(camera_, dequeued) == DC1394_TRUE) {
        std::cerr << " Dc1394Driver::CaptureImage: frame was corrupt!." << std::endl;
        lastError_ = "Dc1394Driver::CaptureImage: frame was corrupt.";
    } else if (dequeued->data_depth != 8 || dequeued->stride < width || height == 0
               || static_cast<uint64_t>(dequeued->stride) * height > dequeued->image_bytes + dequeued->padding_bytes) {
        lastError_ = "Dc1394Driver::CaptureImage: the frame is not 8-bit grey.";
    } else if (!frame->setGeometry(static_cast<int>(height), static_cast<int>(width))) {
        lastError_ = "Dc1394Driver::CaptureImage: the frame's size differs from the frame buffer's.";
    } else {
        stored = frame->setScanLines(dequeued->image, static_cast<int>(dequeued->stride), flipY_);
    }

    // Every path reaches this point, so the frame returns to the ring whether or not it was
    // stored.
    if (dc1394_capture_enqueue(camera_, dequeued) != DC1394_SUCCESS)
        std::cerr << "Dc1394Driver::CaptureImage: Could not enqueue a frame." << std::endl;
    return stored;
}

// Enumerates without opening a camera, so it works before Init and leaves camera_ untouched.
bool Dc1394Driver::IsCameraConnected()
{
    if (!createContext())
        return false;
    dc1394camera_list_t *list = nullptr;
    const dc1394error_t error = dc1394_camera_enumerate(context_, &list);
    if (error != DC1394_SUCCESS) {
        lastError_ = "Failed to enumerate cameras. Dc1394 error: " + errorText(error);
        return false;
    }
    const bool found = list && list->num > 0;
    if (list)
        dc1394_camera_free_list(list);
    return found;
}

std::pair<double, double> Dc1394Driver::getRealShutterLimits() const
{
    // The maximum comes first, and the absolute limits are scaled from seconds to milliseconds.
    return {shutterAbsoluteMax_ * 1000.0, shutterAbsoluteMin_ * 1000.0};
}

std::pair<uint32_t, uint32_t> Dc1394Driver::getIntShutterLimits() const
{
    return {shutterMax_, shutterMin_};
}
