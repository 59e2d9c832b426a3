/*
 * Checks the conversion between grey levels and reflectance in tenths of a percent, and the
 * calibration that turns two reference cards into black and white levels. The conversions read
 * shared globals (full_black, full_white, v0, v1, doDPMCalibration), so each test starts from the
 * levels reset in SetUp and sets its own range first.
 */
#include "engine/linear/Reflectance.h"

#include <gtest/gtest.h>

#include "engine/linear/ScanGrading.h"

namespace {

class ReflectanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a test, so without this reset a range set by one test would carry
        // into the next.
        full_black = 0;
        full_white = 4095;
        v0 = 0;
        v1 = 0;
        doDPMCalibration = 0;
    }
};

TEST_F(ReflectanceTest, UncalibratedLevelsReadTheCameraWhiteAsSixPointTwoPercent)
{
    // With the levels 0 and 4095, the grey 255 is 6.2 % of the range, which is 62 tenths.
    EXPECT_EQ(ad_to_refl(255), 62);
}

TEST_F(ReflectanceTest, ValuesAtAndBeyondTheLevels)
{
    set_ansi_calibration(20, 220);
    EXPECT_EQ(ad_to_refl(220), 1000);
    EXPECT_EQ(ad_to_refl(221), 1000);
    EXPECT_EQ(ad_to_refl(19), 0);
    EXPECT_EQ(ad_to_refl(20), 0);
    // 50 of 200 grey units: 25.0 %; 51: 25.5 % rounds to 255 tenths.
    EXPECT_EQ(ad_to_refl(70), 250);
    EXPECT_EQ(ad_to_refl(71), 255);
}

TEST_F(ReflectanceTest, EqualLevelsGiveTheMarkerValue)
{
    set_full_range(100, 100);
    EXPECT_EQ(ad_to_refl(100), 9990);
}

TEST_F(ReflectanceTest, GreyOfAReflectance)
{
    set_full_range(0, 255);
    EXPECT_EQ(refl_to_ad(30), 1);
    // Halfway up 0..255 is 127.5, read as 127; with 20..220, 85 % is 20 + 0.85 x 200 = 190.
    EXPECT_EQ(refl_to_a2d(50), 127);
    set_full_range(20, 220);
    EXPECT_EQ(refl_to_a2d(85), 190);
}

TEST_F(ReflectanceTest, CalibrationExtrapolatesTheTwoReferencesToBlackAndWhite)
{
    // White card 85 % read 190, black card 5 % read 30: 2 grey units per
    // percent, black level 20, white level 220.
    ASSERT_EQ(callibrate(nullptr, 190, 30, 85, 5), 1);
    EXPECT_EQ(v0, 20u);
    EXPECT_EQ(v1, 220u);
    EXPECT_EQ(full_black, 0);
    // callibrate sets only v0 and v1; the conversions take them on only after calc_full_range.
    calc_full_range(nullptr);
    EXPECT_EQ(full_black, 20);
    EXPECT_EQ(full_white, 220);
}

TEST_F(ReflectanceTest, CalibrationWithEqualReferencesIsRefused)
{
    v0 = 7;
    v1 = 9;
    EXPECT_EQ(callibrate(nullptr, 190, 30, 50, 50), 0);
    EXPECT_EQ(v0, 7u);
    EXPECT_EQ(v1, 9u);
}

TEST_F(ReflectanceTest, ABlackLevelBelowZeroIsTakenAsZero)
{
    // 200 at 85 %, 5 at 5 %: the line crosses 0 % below grey 0.
    ASSERT_EQ(callibrate(nullptr, 200, 5, 85, 5), 1);
    EXPECT_EQ(v0, 0u);
}

TEST_F(ReflectanceTest, DirectPartMarkingCalibrationKeepsTheMeasuredLevels)
{
    doDPMCalibration = 1;
    ASSERT_EQ(callibrate(nullptr, 190, 30, 50, 50), 1);
    EXPECT_EQ(v0, 30u);
    EXPECT_EQ(v1, 190u);
}

}  // namespace
