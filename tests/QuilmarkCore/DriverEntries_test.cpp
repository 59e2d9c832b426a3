/*
 * Tests the driver entry points for camera capture and the clock. SetUp swaps the
 * captureVideoImage and setCameraLights hooks for recorders that log each call in order. The tests
 * then check the window each entry point asks for and the order in which it switches the lights.
 * TearDown puts the original hooks back.
 */
#include <ctime>
#include <vector>

#include <gtest/gtest.h>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/LaserVerify.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify2D.h"
#include "engine/device/Clock.h"

namespace {

// One requested window as the capture hook received it, with row1 and col1 being the end bounds.
struct Capture {
    unsigned row0, col0, row1, col1;
};
std::vector<Capture> captures;
std::vector<int> lights;

// Records the window and writes its corner coordinates into the first row.
int RecordCapture(unsigned char **rows, unsigned row0, unsigned col0, unsigned row1, unsigned col1)
{
    // Logs the window before touching the rows, so a call is recorded even when no row buffer is
    // given.
    captures.push_back({row0, col0, row1, col1});
    // The whole-frame test passes an empty row pointer, so this guard is what keeps the recorder
    // from writing through null.
    if (rows[0] != nullptr) {
        // Both values are truncated to a byte, so tests read them back only with small
        // coordinates.
        rows[0][0] = static_cast<unsigned char>(row0);
        rows[0][1] = static_cast<unsigned char>(col0);
    }
    return 1;
}

void RecordLights(int on)
{
    lights.push_back(on);
}

class DriverEntriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        // The hooks are process globals, so the originals are kept for TearDown to restore for
        // later tests.
        keptCapture_ = captureVideoImage;
        keptLights_ = setCameraLights;
        captureVideoImage = RecordCapture;
        setCameraLights = RecordLights;
        captures.clear();
        lights.clear();
    }
    void TearDown() override
    {
        captureVideoImage = keptCapture_;
        setCameraLights = keptLights_;
    }
    CaptureVideoImageFn keptCapture_ = nullptr;
    SetCameraLightsFn keptLights_ = nullptr;
};

TEST_F(DriverEntriesTest, NewCameraImageCapturesTheWholeFrame)
{
    imageWidth = 2048;
    imageHeight = 1536;
    unsigned char *rows[1] = {};
    // A second argument of 1 keeps the lights as they are, so the lights log must stay empty. The
    // window spans the whole frame: rows 0 to imageHeight and columns 0 to imageWidth.
    get_new_camera_image(rows, 1, 0);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].row0, 0u);
    EXPECT_EQ(captures[0].col0, 0u);
    EXPECT_EQ(captures[0].row1, 1536u);
    EXPECT_EQ(captures[0].col1, 2048u);
    EXPECT_TRUE(lights.empty());

    // Without the lights the hook turns them off for the capture and on after.
    get_new_camera_image(rows, 0, 0);
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(lights, (std::vector<int>{0, 1}));
}

TEST_F(DriverEntriesTest, ShowingACaptureLeavesItsRowsAsCaptured)
{
    // There is no screen to show the capture on, whichever way the Camera
    // byte's display bit stands.
    for (int camera : {1, 3}) {
        op_settings1.SetCamera(static_cast<int8_t>(camera));
        unsigned char row[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        unsigned char *rows[1] = {row};
        // The recorder writes row0 into byte 0 and col0 into byte 1. The expected 5 and 7
        // therefore show which arguments became the window's top row and left column. The
        // untouched 0xAA bytes show nothing else wrote the row.
        get_camera_image_custom(rows, 1, 1, 7, 9, 5, 6);
        EXPECT_EQ(row[0], 5) << camera;
        EXPECT_EQ(row[1], 7) << camera;
        EXPECT_EQ(row[2], 0xAA) << camera;
        EXPECT_EQ(row[3], 0xAA) << camera;
    }
    // One capture per camera value: the capture happens whichever way the display bit stands.
    EXPECT_EQ(captures.size(), 2u);
}

TEST_F(DriverEntriesTest, SetTimeNowTakesTheVerificationTimeFromTheClock)
{
    // Cleared first, so the assertion proves set_time_now itself points verify_time at the clock's
    // tm.
    verify_time = nullptr;
    const std::time_t before = std::time(nullptr);
    set_time_now();
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(verify_time, &rtc_tm);
    std::tm copy = *verify_time;
    // mktime may normalise the tm it is given, so it works on a copy. The result must fall between
    // the two time() readings taken around the call.
    const std::time_t at = std::mktime(&copy);
    EXPECT_GE(at, before);
    EXPECT_LE(at, after);
}

}  // namespace
