#include "engine/device/DpmExposure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/CameraCalibration.h"
#include "tests/QuilmarkCore/ImageEngineFixture.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The exposures the steps asked the camera for; the camera takes them as
// asked unless told otherwise.
std::vector<double> requested;
double takenOffset = 0.0;
double RecordingExposure(double e)
{
    requested.push_back(e);
    return e + takenOffset;
}

// A simulated camera over a part: grey = clamp(reflectance x 4 x exposure +
// black + noise), the left half dull metal (reflectance 0.2), the right half
// bright marks (0.6), black level 8 and up to 2 levels of noise.
std::vector<uint8_t> Capture(double exposure)
{
    std::vector<uint8_t> f(kWidth * kHeight);
    unsigned seed = 7u;
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) {
            seed = seed * 1103515245u + 12345u;
            const double noise = static_cast<double>((seed >> 16) % 5) - 2.0;
            const double refl = c < kWidth / 2 ? 0.2 : 0.6;
            const double grey = refl * 4.0 * exposure + 8.0 + noise;
            f[r * kWidth + c] = static_cast<uint8_t>(std::clamp(grey, 0.0, 255.0));
        }
    return f;
}

// Left half at 5, right half at level: the bright level is level itself.
std::vector<uint8_t> TwoLevels(int level)
{
    std::vector<uint8_t> f(kWidth * kHeight, 5);
    for (int r = 0; r < kHeight; ++r)
        for (int c = kWidth / 2; c < kWidth; ++c)
            f[r * kWidth + c] = static_cast<uint8_t>(level);
    return f;
}

class DpmExposure : public qmtest::ImageEngineTest {
protected:
    void SetUp() override
    {
        StartEngine(kWidth, kHeight);
        requested.clear();
        takenOffset = 0.0;
        setVideoExposure = RecordingExposure;
        lum_factors = LuminationFactors{};
        initAdjustDPMImage();
    }
    void TearDown() override
    {
        setVideoExposure = FncSetVideoExposure;
        ImageEngineTest::TearDown();
    }

    double Step(std::vector<uint8_t> f, double exposure)
    {
        return adjustImageDPM(f.data(), kWidth, kHeight, 0, kHeight, 0, kWidth, true, exposure);
    }
    int CheckStep(int level)
    {
        HandOver(TwoLevels(level));
        return adjustDPMImage(0, kHeight, 0, kWidth);
    }
};

TEST_F(DpmExposure, LiveStepScalesTheExposureTowards200)
{
    struct Row {
        int rmax;
        double exposure, next;
    } const rows[] = {{100, 10.0, 20.0}, {236, 10.0, 5.0}, {235, 10.0, 2000.0 / 235.0}, {200, 10.0, 10.0},
                      {250, 3.0, 1.5}};
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(Step(TwoLevels(r.rmax), r.exposure), r.next) << r.rmax;
        EXPECT_EQ(CalMaxMin[0], r.rmax);
        EXPECT_EQ(lum_factors.maxLevel, static_cast<unsigned>(r.rmax));
        EXPECT_EQ(lum_factors.gain, r.exposure);
    }
}

TEST_F(DpmExposure, LiveStepWritesItsLineToStandardOutput)
{
    testing::internal::CaptureStdout();
    Step(TwoLevels(100), 10.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "calData::  AdjustImage DPM OldShutter=10.000000  NewShutter=20.000000  rMax=100  rMin=255  "
              "rMaxPixel=200.000000\n");
}

TEST_F(DpmExposure, DarkFrameGivesAFiniteStepUp)
{
    const double next = Step(std::vector<uint8_t>(kWidth * kHeight, 0), 10.0);
    EXPECT_TRUE(std::isfinite(next));
    EXPECT_DOUBLE_EQ(next, 40.0);
}

TEST_F(DpmExposure, LiveStepsSettleTheSimulatedCameraNear200)
{
    struct Start {
        double exposure;
    } const starts[] = {{1.0}, {20.0}, {200.0}};
    for (const Start& s : starts) {
        double exposure = s.exposure;
        int steps = 0;
        for (; steps < 10; ++steps) {
            exposure = Step(Capture(exposure), exposure);
            const int rmax = CalMaxMin[0];
            if (rmax >= 181 && rmax <= 219)
                break;
        }
        EXPECT_LT(steps, 10) << s.exposure;
        // The marks (0.6 x 4 x e + 8) sit near 200 at an exposure of 80.
        EXPECT_NEAR(exposure, 80.0, 8.0) << s.exposure;
    }
}

TEST_F(DpmExposure, FacadeStepCopiesTheFrameUnlessToldNot)
{
    // Without the copy the engine image keeps its old frame; the live step
    // measures the caller's frame either way.
    HandOver(TwoLevels(90));
    std::vector<uint8_t> f = TwoLevels(100);
    EXPECT_DOUBLE_EQ(adjustImageDPM(f.data(), kWidth, kHeight, 0, kHeight, 0, kWidth, false, 10.0), 2000.0 / 90.0);
    EXPECT_DOUBLE_EQ(adjustImageDPM(f.data(), kWidth, kHeight, 0, kHeight, 0, kWidth, true, 10.0), 20.0);
}

TEST_F(DpmExposure, CheckedStepStopsInsideTheWindow)
{
    lum_factors.gain = 4.0;
    EXPECT_EQ(CheckStep(180), 1);
    EXPECT_EQ(CheckStep(219), 1);
    EXPECT_TRUE(requested.empty());

    EXPECT_EQ(CheckStep(220), 0);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_DOUBLE_EQ(requested[0], 3.0);
    EXPECT_EQ(op_settings1.PotSettings1(), 3000u);

    EXPECT_EQ(CheckStep(100), 0);
    EXPECT_DOUBLE_EQ(requested.back(), 6.0);
}

TEST_F(DpmExposure, CheckedStepStopsWhenTheExposureJumpsAcrossTheWindow)
{
    lum_factors.gain = 3.0;
    EXPECT_EQ(CheckStep(150), 0);
    EXPECT_DOUBLE_EQ(requested.back(), 4.0);
    EXPECT_EQ(CheckStep(230), 0);
    EXPECT_DOUBLE_EQ(requested.back(), 3.0);
    EXPECT_EQ(CheckStep(170), 1);
    EXPECT_EQ(requested.size(), 2u);

    // A new sequence forgets the jump.
    initAdjustDPMImage();
    EXPECT_EQ(CheckStep(170), 0);
}

TEST_F(DpmExposure, CheckedStepStartsFromHalfAndStopsWhenTheCameraDisagrees)
{
    lum_factors.gain = 0.0;
    EXPECT_EQ(CheckStep(20), 0);
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_DOUBLE_EQ(requested[0], 0.5);
    EXPECT_DOUBLE_EQ(requested[1], 0.75);

    // The camera took 25 more than asked: the change test stops the loop.
    takenOffset = 25.0;
    EXPECT_EQ(CheckStep(20), 1);
    EXPECT_DOUBLE_EQ(lum_factors.gain, 0.75 * 1.5 + 25.0);
}

// The older camera path's step captures through the capture hook; the
// simulated camera here hands over the frame of the level it was given.
int captureLevel = 0;
std::vector<uint8_t> capturedWindow;
int CaptureTwoLevels(unsigned char** rows, unsigned top, unsigned left, unsigned bottom, unsigned right)
{
    capturedWindow = {static_cast<uint8_t>(top), static_cast<uint8_t>(left), static_cast<uint8_t>(bottom),
                      static_cast<uint8_t>(right)};
    const std::vector<uint8_t> f = TwoLevels(captureLevel);
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c)
            rows[r][c] = f[static_cast<size_t>(r) * kWidth + c];
    return 1;
}

class ContrastBrightness : public DpmExposure {
protected:
    void SetUp() override
    {
        DpmExposure::SetUp();
        captureVideoImage = CaptureTwoLevels;
    }
    void TearDown() override
    {
        captureVideoImage = FncCaptureVideoImage;
        DpmExposure::TearDown();
    }
    int Step(int level, unsigned short display = 0)
    {
        captureLevel = level;
        return set_contr_bright(0, 0, -1, -1, -1, -1, display);
    }
};

// Rmax 180 to 220 stops at once; up to 25 the exposure grows by half, from
// 221 to 229 it takes 200 / Rmax, above 229 three quarters. The gain then
// holds 1000 times what the camera took, the setup is left alone.
TEST_F(ContrastBrightness, StepsTowards200AndStopsInsideTheWindow)
{
    struct Row {
        int rmax;
        int result;
        double factor;
    } const rows[] = {{180, 1, 0.0}, {220, 1, 0.0}, {25, 0, 1.5},       {100, 0, 2.0},
                      {221, 0, 200.0 / 221}, {229, 0, 200.0 / 229}, {230, 0, 0.75}, {179, 0, 200.0 / 179}};
    for (const Row& r : rows) {
        requested.clear();
        lum_factors.gain = 0.004;
        op_settings1.SetPotSettings1(77);
        EXPECT_EQ(Step(r.rmax), r.result) << r.rmax;
        EXPECT_EQ(CalMaxMin[0], r.rmax);
        if (r.result == 1) {
            EXPECT_TRUE(requested.empty()) << r.rmax;
            EXPECT_DOUBLE_EQ(lum_factors.gain, 0.004) << r.rmax;
            continue;
        }
        ASSERT_EQ(requested.size(), 1u) << r.rmax;
        EXPECT_DOUBLE_EQ(requested[0], 0.004 * r.factor) << r.rmax;
        EXPECT_DOUBLE_EQ(lum_factors.gain, 1000.0 * 0.004 * r.factor) << r.rmax;
        EXPECT_EQ(op_settings1.PotSettings1(), 77u) << r.rmax;
    }
}

// All four bounds -1 give the centre half of the image in each direction;
// a gain of 0 starts from 0.5; a camera that takes more than 20 off the
// exposure asked ends the adjustment.
TEST_F(ContrastBrightness, CentreWindowHalfStartAndTheCameraDisagreeing)
{
    lum_factors.gain = 0.0;
    EXPECT_EQ(Step(100), 0);
    EXPECT_EQ(capturedWindow, (std::vector<uint8_t>{kHeight / 4, kWidth / 4, 3 * kHeight / 4, 3 * kWidth / 4}));
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_DOUBLE_EQ(requested[0], 0.5);
    EXPECT_DOUBLE_EQ(requested[1], 1.0);

    takenOffset = -25.0;
    lum_factors.gain = 4.0;
    EXPECT_EQ(Step(100), 1);
    EXPECT_DOUBLE_EQ(lum_factors.gain, 1000.0 * (8.0 - 25.0));

    // The display image is measured the same way.
    takenOffset = 0.0;
    lum_factors.gain = 4.0;
    EXPECT_EQ(Step(200, 1), 1);
    EXPECT_EQ(CalMaxMin[0], 200);
}

} // namespace
