// The libdc1394 calls of the IIDC driver, seen through a stand-in camera:
// this file defines the libdc1394 functions the driver calls, so the test
// binary's calls land here. While no stand-in is active every call goes on to
// the real library, and the other tests of this binary see libdc1394 as it is.

#include "app/shell/CameraImage.h"
#include "app/shell/Dc1394Driver.h"

#include <dc1394/dc1394.h>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// StandInCamera holds what the overriding functions record and hand back: the call log, the errors
// to return, the values feature and frame queries report, and the library objects whose addresses
// go to the driver, which stay valid as long as the global does.
struct StandInCamera {
    // While false, every override forwards to the next definition found through dlsym; SetUp sets
    // it and TearDown clears it.
    bool active = false;
    // Each entry is a call's short name, followed by a space and its rendered arguments when it
    // has any, e.g. "camera_new 81985529216486895"; tests compare the whole list or only its last
    // entry.
    std::vector<std::string> calls;
    // A name not present means success, and since the key is the short name without arguments, one
    // entry fails every call of that kind, e.g. "set_mode" fails the gain and the shutter mode
    // calls alike.
    std::map<std::string, dc1394error_t> failing;  // call name -> its error
    // Put into the single enumerated id; the driver prints and reports it in decimal,
    // 81985529216486895 for this default.
    uint64_t guid = 0x0123456789abcdefULL;
    // Absolute limits, which the driver reports multiplied by 1000 with the maximum first: 0.5
    // becomes 500 and 0.00001 becomes 0.01.
    float absoluteMin = 0.00001f;
    float absoluteMax = 0.5f;
    // Raw limits, which getIntShutterLimits returns as (4095, 2), maximum first.
    uint32_t rawMin = 2;
    uint32_t rawMax = 4095;
    // Written only by a successful set_absolute_value and returned by get_absolute_value, so the
    // driver reads back exactly what it last set.
    float shutter = 0.0f;
    // The answer is_frame_corrupt gives for every frame while set.
    bool corrupt = false;
    // When set, dequeue hands back a frame whose image pointer is null while its sizes still
    // describe image.
    bool dropped = false;
    // width, height and stride are set by serveFrame and copied into each dequeued frame.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
    std::vector<unsigned char> image;
    // camera, id, list and frame are value-initialized; the overrides give out their addresses
    // instead of allocating.
    dc1394camera_t camera{};
    dc1394camera_id_t id{};
    dc1394camera_list_t list{};
    dc1394video_frame_t frame{};
    // Only its address is used, as the context handle dc1394_new returns; the overrides ignore the
    // context they get back.
    int contextToken = 0;

    // Logs the call and returns its configured error. Overrides that fill outputs do so before
    // calling this, so a failing call still hands back filled outputs.
    dc1394error_t call(const std::string &name, const std::string &arguments = std::string())
    {
        calls.push_back(arguments.empty() ? name : name + " " + arguments);
        const auto found = failing.find(name);
        return found == failing.end() ? DC1394_SUCCESS : found->second;
    }
};

// A single global, because the overrides have the library's exact signatures and can reach no
// other state; SetUp replaces it wholesale for each test.
StandInCamera standIn;

// RTLD_NEXT makes dlsym skip this binary's own definitions and return the next one in lookup
// order, the real libdc1394 function.
template <typename F>
F realFunction(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// decltype(&name) takes the pointer type from the libdc1394 declaration, so each forwarded call
// keeps the real signature; "return f(...)" also compiles for the void functions, since the call
// expression is then void.
#define QM_REAL(name, ...) realFunction<decltype(&name)>(#name)(__VA_ARGS__)

// Any value other than DC1394_ON is logged as "off".
std::string onOff(dc1394switch_t value)
{
    return value == DC1394_ON ? "on" : "off";
}

// Only shutter and gain have names; any other feature is logged as its enum's integer value.
std::string featureName(dc1394feature_t feature)
{
    if (feature == DC1394_FEATURE_SHUTTER)
        return "shutter";
    if (feature == DC1394_FEATURE_GAIN)
        return "gain";
    return std::to_string(static_cast<int>(feature));
}

}  // namespace

// The returned context is non-null, so the driver treats the library as opened.
dc1394_t *dc1394_new(void)
{
    if (!standIn.active)
        return QM_REAL(dc1394_new);
    standIn.call("new");
    return reinterpret_cast<dc1394_t *>(&standIn.contextToken);
}

void dc1394_free(dc1394_t *context)
{
    if (!standIn.active)
        return QM_REAL(dc1394_free, context);
    standIn.call("free");
}

// The list always holds exactly one camera with the current guid, and it points into standIn, so
// the driver's free_list releases nothing. It is filled before the error is looked up, so a
// failing enumerate still hands back a list.
dc1394error_t dc1394_camera_enumerate(dc1394_t *context, dc1394camera_list_t **list)
{
    if (!standIn.active)
        return QM_REAL(dc1394_camera_enumerate, context, list);
    standIn.id.guid = standIn.guid;
    standIn.list.num = 1;
    standIn.list.ids = &standIn.id;
    *list = &standIn.list;
    return standIn.call("enumerate");
}

void dc1394_camera_free_list(dc1394camera_list_t *list)
{
    if (!standIn.active)
        return QM_REAL(dc1394_camera_free_list, list);
    standIn.call("free_list");
}

// The guid is logged in decimal; the same camera object comes back whatever guid is asked for.
dc1394camera_t *dc1394_camera_new(dc1394_t *context, uint64_t guid)
{
    if (!standIn.active)
        return QM_REAL(dc1394_camera_new, context, guid);
    standIn.call("camera_new", std::to_string(guid));
    return &standIn.camera;
}

void dc1394_camera_free(dc1394camera_t *camera)
{
    if (!standIn.active)
        return QM_REAL(dc1394_camera_free, camera);
    standIn.call("camera_free");
}

// The limits are copied into whatever feature the caller asks about, and the id the caller set is
// logged, which shows which feature the driver queried.
dc1394error_t dc1394_feature_get(dc1394camera_t *camera, dc1394feature_info_t *feature)
{
    if (!standIn.active)
        return QM_REAL(dc1394_feature_get, camera, feature);
    feature->min = standIn.rawMin;
    feature->max = standIn.rawMax;
    feature->abs_min = standIn.absoluteMin;
    feature->abs_max = standIn.absoluteMax;
    return standIn.call("feature_get", featureName(feature->id));
}

dc1394error_t dc1394_camera_set_power(dc1394camera_t *camera, dc1394switch_t power)
{
    if (!standIn.active)
        return QM_REAL(dc1394_camera_set_power, camera, power);
    return standIn.call("set_power", onOff(power));
}

// Modes are logged only as "manual" or "other".
dc1394error_t dc1394_feature_set_mode(dc1394camera_t *camera, dc1394feature_t feature, dc1394feature_mode_t mode)
{
    if (!standIn.active)
        return QM_REAL(dc1394_feature_set_mode, camera, feature, mode);
    return standIn.call("set_mode",
                        featureName(feature) + (mode == DC1394_FEATURE_MODE_MANUAL ? " manual" : " other"));
}

dc1394error_t dc1394_feature_set_absolute_control(dc1394camera_t *camera, dc1394feature_t feature,
                                                  dc1394switch_t power)
{
    if (!standIn.active)
        return QM_REAL(dc1394_feature_set_absolute_control, camera, feature, power);
    return standIn.call("absolute_control", featureName(feature) + " " + onOff(power));
}

// The speed, the video mode and the framerate are logged as their enum's integer values, which the
// Start test compares as they stand.
dc1394error_t dc1394_video_set_iso_speed(dc1394camera_t *camera, dc1394speed_t speed)
{
    if (!standIn.active)
        return QM_REAL(dc1394_video_set_iso_speed, camera, speed);
    return standIn.call("iso_speed", std::to_string(static_cast<int>(speed)));
}

dc1394error_t dc1394_video_set_mode(dc1394camera_t *camera, dc1394video_mode_t mode)
{
    if (!standIn.active)
        return QM_REAL(dc1394_video_set_mode, camera, mode);
    return standIn.call("video_mode", std::to_string(static_cast<int>(mode)));
}

dc1394error_t dc1394_video_set_framerate(dc1394camera_t *camera, dc1394framerate_t rate)
{
    if (!standIn.active)
        return QM_REAL(dc1394_video_set_framerate, camera, rate);
    return standIn.call("framerate", std::to_string(static_cast<int>(rate)));
}

// The buffer count is logged, followed by "default" only when flags equal
// DC1394_CAPTURE_FLAGS_DEFAULT.
dc1394error_t dc1394_capture_setup(dc1394camera_t *camera, uint32_t buffers, uint32_t flags)
{
    if (!standIn.active)
        return QM_REAL(dc1394_capture_setup, camera, buffers, flags);
    return standIn.call("capture_setup", std::to_string(buffers)
                                             + (flags == DC1394_CAPTURE_FLAGS_DEFAULT ? " default" : " other"));
}

dc1394error_t dc1394_video_set_transmission(dc1394camera_t *camera, dc1394switch_t power)
{
    if (!standIn.active)
        return QM_REAL(dc1394_video_set_transmission, camera, power);
    return standIn.call("transmission", onOff(power));
}

dc1394error_t dc1394_capture_stop(dc1394camera_t *camera)
{
    if (!standIn.active)
        return QM_REAL(dc1394_capture_stop, camera);
    return standIn.call("capture_stop");
}

// The feature is not checked, so setting any feature's absolute value writes shutter; a failing
// call leaves the previous value in place.
dc1394error_t dc1394_feature_set_absolute_value(dc1394camera_t *camera, dc1394feature_t feature, float value)
{
    if (!standIn.active)
        return QM_REAL(dc1394_feature_set_absolute_value, camera, feature, value);
    const dc1394error_t error = standIn.call("absolute_value", featureName(feature));
    if (error == DC1394_SUCCESS)
        standIn.shutter = value;
    return error;
}

// value is written before the error is looked up, so the caller gets the stored shutter even when
// this call is made to fail.
dc1394error_t dc1394_feature_get_absolute_value(dc1394camera_t *camera, dc1394feature_t feature, float *value)
{
    if (!standIn.active)
        return QM_REAL(dc1394_feature_get_absolute_value, camera, feature, value);
    *value = standIn.shutter;
    return standIn.call("get_absolute_value", featureName(feature));
}

dc1394error_t dc1394_video_set_one_shot(dc1394camera_t *camera, dc1394switch_t power)
{
    if (!standIn.active)
        return QM_REAL(dc1394_video_set_one_shot, camera, power);
    return standIn.call("one_shot", onOff(power));
}

// Any policy other than DC1394_CAPTURE_POLICY_WAIT is logged as "poll". The returned frame is
// always standIn.frame, overwritten on each call.
dc1394error_t dc1394_capture_dequeue(dc1394camera_t *camera, dc1394capture_policy_t policy,
                                     dc1394video_frame_t **frame)
{
    if (!standIn.active)
        return QM_REAL(dc1394_capture_dequeue, camera, policy, frame);
    dc1394video_frame_t &f = standIn.frame;
    // Starts from a zeroed frame, so no field of an earlier dequeue survives into this one.
    f = dc1394video_frame_t{};
    f.image = standIn.dropped ? nullptr : standIn.image.data();
    f.size[0] = standIn.width;
    f.size[1] = standIn.height;
    f.data_depth = 8;
    f.stride = standIn.stride;
    // Both byte counts cover the whole buffer, padding included: serveFrame(640, 480, 648) gives
    // 648 * 480 = 311040.
    f.image_bytes = static_cast<uint32_t>(standIn.image.size());
    f.total_bytes = standIn.image.size();
    *frame = &f;
    return standIn.call("dequeue", policy == DC1394_CAPTURE_POLICY_WAIT ? "wait" : "poll");
}

dc1394bool_t dc1394_capture_is_frame_corrupt(dc1394camera_t *camera, dc1394video_frame_t *frame)
{
    if (!standIn.active)
        return QM_REAL(dc1394_capture_is_frame_corrupt, camera, frame);
    // The call is logged first and standIn.corrupt gives the answer; failing cannot change what
    // this returns.
    standIn.call("is_corrupt");
    return standIn.corrupt ? DC1394_TRUE : DC1394_FALSE;
}

dc1394error_t dc1394_capture_enqueue(dc1394camera_t *camera, dc1394video_frame_t *frame)
{
    if (!standIn.active)
        return QM_REAL(dc1394_capture_enqueue, camera, frame);
    return standIn.call("enqueue");
}

namespace {

using Calls = std::vector<std::string>;

// Each test drives one Dc1394Driver against the active StandInCamera and checks the logged calls,
// the errors and the frames it gets back.
class Dc1394SequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The whole global is replaced before it is activated, so no failures, frames or calls
        // from an earlier test carry over.
        standIn = StandInCamera();
        standIn.active = true;
    }

    // Only the flag is cleared; the recorded state remains until the next SetUp replaces it.
    void TearDown() override { standIn.active = false; }

    // A frame whose pixel (x, y) is the low byte of x + 3 y, its scan lines
    // stride bytes apart.
    static void serveFrame(uint32_t width, uint32_t height, uint32_t stride)
    {
        standIn.width = width;
        standIn.height = height;
        standIn.stride = stride;
        standIn.image.assign(static_cast<size_t>(stride) * height, 0xEE);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                standIn.image[static_cast<size_t>(y) * stride + x] = static_cast<unsigned char>(x + 3 * y);
    }

    // dc1394_error_get_string has no override in this file, so the text always comes from
    // libdc1394 itself.
    static std::string libraryText(dc1394error_t error) { return dc1394_error_get_string(error); }

    // Init and Start of a driver, the calls forgotten.
    static void start(Dc1394Driver &driver)
    {
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on
        // after a failed Init or Start.
        ASSERT_TRUE(driver.Init()) << driver.getLastError();
        ASSERT_TRUE(driver.Start()) << driver.getLastError();
        standIn.calls.clear();
    }
};

// The list is freed right after the guid is read and before the camera opens, and only the
// shutter's feature info is queried.
TEST_F(Dc1394SequenceTest, InitOpensTheFirstCameraOnceAndReadsTheShutterLimits)
{
    Dc1394Driver driver;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(driver.Init()) << driver.getLastError();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Initialized camera - guid: 81985529216486895\n");
    EXPECT_EQ(driver.getGUID(), "81985529216486895");
    EXPECT_EQ(standIn.calls,
              (Calls{"new", "enumerate", "free_list", "camera_new 81985529216486895", "feature_get shutter"}));
    // The integer limits come back maximum first, as do the real ones, which are the absolute
    // limits times 1000.
    EXPECT_EQ(driver.getIntShutterLimits(), std::make_pair(uint32_t(4095), uint32_t(2)));
    EXPECT_DOUBLE_EQ(driver.getRealShutterLimits().first, double(0.5f) * 1000.0);
    EXPECT_DOUBLE_EQ(driver.getRealShutterLimits().second, double(0.00001f) * 1000.0);

    // A second Init keeps the open camera and refreshes the GUID and limits.
    standIn.calls.clear();
    standIn.guid = 42;
    standIn.absoluteMax = 0.25f;
    testing::internal::CaptureStdout();
    // Printed output is captured here and then read only to end the capture.
    ASSERT_TRUE(driver.Init());
    testing::internal::GetCapturedStdout();
    // Neither new nor camera_new appears, while enumerate and feature_get run again.
    EXPECT_EQ(standIn.calls, (Calls{"enumerate", "free_list", "feature_get shutter"}));
    EXPECT_EQ(driver.getGUID(), "42");
    // The new maximum of 0.25 s reads back as 250.
    EXPECT_DOUBLE_EQ(driver.getRealShutterLimits().first, double(0.25f) * 1000.0);
}

TEST_F(Dc1394SequenceTest, InitFailuresNameTheirStep)
{
    {
        standIn.failing["enumerate"] = DC1394_FAILURE;
        Dc1394Driver driver;
        EXPECT_FALSE(driver.Init());
        // The driver's message for a step is followed by the library's own text for the error.
        EXPECT_EQ(driver.getLastError(), "Failed to enumerate cameras. Dc1394 error: " + libraryText(DC1394_FAILURE));
    }
    standIn.failing.clear();
    {
        standIn.failing["feature_get"] = DC1394_FUNCTION_NOT_SUPPORTED;
        Dc1394Driver driver;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(driver.Init());
        testing::internal::GetCapturedStdout();
        // This message has the "CameraDriver:" prefix and the double space before the dash, unlike
        // the enumerate message.
        EXPECT_EQ(driver.getLastError(), "CameraDriver: Could not get shutter info  - Dc1394: "
                                             + libraryText(DC1394_FUNCTION_NOT_SUPPORTED));
    }
}

TEST_F(Dc1394SequenceTest, StartConfiguresTheCameraInItsOrder)
{
    Dc1394Driver driver;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(driver.Init());
    testing::internal::GetCapturedStdout();
    // The framerate is set before Start and applied by Start, which logs it among its steps.
    driver.SetFrameRate(CameraDriver::FRAMERATE_7_5);
    standIn.calls.clear();
    ASSERT_TRUE(driver.Start()) << driver.getLastError();
    // Four capture buffers are set up with the default flags, after power, the two manual modes,
    // absolute control off, ISO speed, video mode and framerate.
    EXPECT_EQ(standIn.calls, (Calls{"set_power on", "set_mode gain manual", "set_mode shutter manual",
                                    "absolute_control shutter off", "iso_speed 2", "video_mode 88",
                                    "framerate 34", "capture_setup 4 default"}));
}

TEST_F(Dc1394SequenceTest, TheFirstFailingStartStepEndsStartWithItsMessage)
{
    // callsMade counts the logged calls up to and including the failing one: iso_speed is the
    // fifth, after power, two set_mode calls and absolute_control.
    const struct {
        const char *step;
        const char *message;
        size_t callsMade;
    } cases[] = {
        {"set_power", "CameraDriver: Could not turn on camera power - Dc1394: ", 1},
        {"set_mode", "CameraDriver: Could not set gain mode to manual - Dc1394: ", 2},
        {"iso_speed", "CameraDriver: Could not set ISO speed  - Dc1394: ", 5},
        {"video_mode", "CameraDriver: Could not set video mode  - Dc1394: ", 6},
        {"framerate", "CameraDriver: Could not set framerate - Dc1394: ", 7},
        {"capture_setup", "CameraDriver: Could not setup camera - Dc1394: ", 8},
    };
    for (const auto &c : cases) {
        // Init runs with no failures; only the step under test is then made to fail, after the log
        // is cleared.
        standIn.failing.clear();
        Dc1394Driver driver;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(driver.Init());
        testing::internal::GetCapturedStdout();
        standIn.calls.clear();
        standIn.failing[c.step] = DC1394_FAILURE;
        EXPECT_FALSE(driver.Start()) << c.step;
        EXPECT_EQ(driver.getLastError(), c.message + libraryText(DC1394_FAILURE)) << c.step;
        EXPECT_EQ(standIn.calls.size(), c.callsMade) << c.step;
    }

    // The absolute-control switch is not a step that can fail Start.
    standIn.failing.clear();
    standIn.failing["absolute_control"] = DC1394_FAILURE;
    Dc1394Driver driver;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(driver.Init());
    testing::internal::GetCapturedStdout();
    // Start still succeeds when absolute_control returns an error.
    EXPECT_TRUE(driver.Start());
}

TEST_F(Dc1394SequenceTest, TheShutterIsClampedToTheCamerasLimits)
{
    Dc1394Driver driver;
    testing::internal::CaptureStdout();
    start(driver);
    testing::internal::GetCapturedStdout();

    // A request of 1000 ms exceeds the 0.5 s maximum, so 0.5 s is set and 500 ms comes back; the
    // returned value is the read-back value times 1000.
    EXPECT_DOUBLE_EQ(driver.SetShutterSpeed(1000.0), double(0.5f) * 1000.0);
    EXPECT_EQ(standIn.calls,
              (Calls{"absolute_control shutter on", "absolute_value shutter", "get_absolute_value shutter"}));
    EXPECT_FLOAT_EQ(standIn.shutter, 0.5f);
    // 0.001 ms is 0.000001 s, below the 0.00001 s minimum, so the minimum is set.
    driver.SetShutterSpeed(0.001);
    EXPECT_FLOAT_EQ(standIn.shutter, 0.00001f);
    // 15 ms lies inside the limits and is set as 0.015 s; it comes back through the float
    // read-back, hence double(0.015f) * 1000.
    EXPECT_DOUBLE_EQ(driver.SetShutterSpeed(15.0), double(0.015f) * 1000.0);

    standIn.failing["absolute_value"] = DC1394_FAILURE;
    // A failing set returns 0.0 and leaves the step's message.
    EXPECT_EQ(driver.SetShutterSpeed(20.0), 0.0);
    EXPECT_EQ(driver.getLastError(),
              "CameraDriver: Could not set absolute shutter speed  - Dc1394: " + libraryText(DC1394_FAILURE));
}

TEST_F(Dc1394SequenceTest, ACaptureTakesOneShotAndGivesTheFrameBack)
{
    Dc1394Driver driver;
    testing::internal::CaptureStdout();
    start(driver);
    testing::internal::GetCapturedStdout();
    // Scan lines padded past the frame width.
    serveFrame(640, 480, 648);

    CameraImage frame;
    ASSERT_TRUE(driver.CaptureImage(&frame)) << driver.getLastError();
    // Each capture triggers one shot, waits for the frame, checks it and hands the buffer back.
    EXPECT_EQ(standIn.calls, (Calls{"one_shot on", "dequeue wait", "is_corrupt", "enqueue"}));
    EXPECT_EQ(frame.columns(), 640);
    EXPECT_EQ(frame.rows(), 480);
    // rows and columns come from the frame's size fields, not from its byte count.
    EXPECT_EQ(frame.headerLength(), 15);
    EXPECT_EQ(frame.pixels()[0], 0);
    EXPECT_EQ(frame.pixels()[639], static_cast<unsigned char>(639));
    EXPECT_EQ(frame.pixels()[640], 3);  // row 1 starts at the next scan line, not in its padding

    driver.SetFlipY(true);
    ASSERT_TRUE(driver.CaptureImage(&frame));
    EXPECT_EQ(frame.pixels()[0], static_cast<unsigned char>(3 * 479));
    EXPECT_EQ(frame.pixels()[479 * 640], 0);
}

TEST_F(Dc1394SequenceTest, CorruptDroppedAndMisfitFramesAreNotStored)
{
    Dc1394Driver driver;
    testing::internal::CaptureStdout();
    start(driver);
    testing::internal::GetCapturedStdout();
    serveFrame(640, 480, 640);
    CameraImage frame;
    // A good frame is stored first, so it can be seen that the failing captures below leave it in
    // place.
    ASSERT_TRUE(driver.CaptureImage(&frame));
    standIn.calls.clear();

    standIn.corrupt = true;
    serveFrame(640, 480, 640);
    // Every byte is 9, so any pixel that reached the stored image would show it.
    standIn.image.assign(standIn.image.size(), 9);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(driver.CaptureImage(&frame));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " Dc1394Driver::CaptureImage: frame was corrupt!.\n");
    // Pixel (5, 0) of the earlier frame is still 5, and the corrupt buffer was still handed back.
    EXPECT_EQ(frame.pixels()[5], 5);
    EXPECT_EQ(standIn.calls.back(), "enqueue");
    standIn.corrupt = false;

    standIn.dropped = true;
    testing::internal::CaptureStderr();
    // The null image pointer makes the capture fail with its own message on stderr.
    EXPECT_FALSE(driver.CaptureImage(&frame));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " Dc1394Driver::CaptureImage: Dropped a frame.\n");
    standIn.dropped = false;

    standIn.calls.clear();
    serveFrame(1280, 960, 1280);
    // The driver refuses a 1280 x 960 frame here; the stored image keeps its 640 columns, and the
    // buffer is still enqueued.
    EXPECT_FALSE(driver.CaptureImage(&frame));
    EXPECT_EQ(frame.columns(), 640);
    EXPECT_EQ(standIn.calls.back(), "enqueue");
}

TEST_F(Dc1394SequenceTest, StopEndsTransmissionAndCaptureAndTheDriverClosesEverything)
{
    {
        Dc1394Driver driver;
        testing::internal::CaptureStdout();
        start(driver);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(driver.Stop());
        // Stop ends transmission before stopping capture.
        EXPECT_EQ(standIn.calls, (Calls{"transmission off", "capture_stop"}));
        EXPECT_TRUE(driver.SetPower(false));
        EXPECT_EQ(standIn.calls.back(), "set_power off");
        standIn.calls.clear();
    }
    // On destruction the driver turns transmission off again, frees the camera, then the context.
    EXPECT_EQ(standIn.calls, (Calls{"transmission off", "camera_free", "free"}));
}

}  // namespace
