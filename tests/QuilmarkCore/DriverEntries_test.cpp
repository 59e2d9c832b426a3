#include <ctime>
#include <vector>

#include <gtest/gtest.h>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/LaserVerify.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify2D.h"
#include "engine/device/Clock.h"

namespace {

struct Capture {
    unsigned row0, col0, row1, col1;
};
std::vector<Capture> captures;
std::vector<int> lights;

int RecordCapture(unsigned char **, unsigned row0, unsigned col0, unsigned row1, unsigned col1)
{
    captures.push_back({row0, col0, row1, col1});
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

TEST_F(DriverEntriesTest, SetTimeNowTakesTheVerificationTimeFromTheClock)
{
    verify_time = nullptr;
    const std::time_t before = std::time(nullptr);
    set_time_now();
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(verify_time, &rtc_tm);
    std::tm copy = *verify_time;
    const std::time_t at = std::mktime(&copy);
    EXPECT_GE(at, before);
    EXPECT_LE(at, after);
}

}  // namespace
