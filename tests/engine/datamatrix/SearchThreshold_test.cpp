#include "engine/datamatrix/SearchThreshold.h"

#include <gtest/gtest.h>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "tests/engine/datamatrix/DmxFixture.h"

namespace {

// Radius of the search disc: 7.5 apertures of 4 pixels. Points on circles up
// to 4/3 of it are read: 39 pixels around the centre.
constexpr float kRadius = 30.0f;

class SearchThresholdTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(200, 160);
        tdm = new TdmFinder(bmp, dvi, 4.0f);
        SetArea(0, 159, 0, 199);  // centre (79, 99)
        // Light ground, a dark square by the centre, and extremes the
        // circles never reach.
        Paint([](int r, int c) {
            if (r >= 75 && r <= 85 && c >= 95 && c <= 105) return 40;
            if (r == 5 && c == 5) return 0;
            if (r == 150 && c == 190) return 255;
            return 200;
        });
    }
};

TEST_F(SearchThresholdTest, MidwayBetweenTheExtremesAroundTheCentre) {
    EXPECT_EQ(ThreshBmp(kRadius), 120);
    EXPECT_EQ(bmp->GetThresh(), 120u);
    EXPECT_EQ(gtmax, 200u);
    EXPECT_EQ(gtmin, 40u);
    EXPECT_EQ(gthresh, 120u);
    EXPECT_EQ(tdm->localThresh, 120);
    EXPECT_EQ(dvi->findThreshold, 120);
    EXPECT_EQ(image0_gl_thresh, 120);
    EXPECT_FLOAT_EQ(tdm->centerRow, 79.0f);
    EXPECT_FLOAT_EQ(tdm->centerCol, 99.0f);
    EXPECT_DOUBLE_EQ(diameter, kRadius);
}

TEST_F(SearchThresholdTest, DiscReachesFourThirdsOfTheRadius) {
    camera_rows[79][99] = 200;
    for (int r = 75; r <= 85; ++r)
        for (int c = 95; c <= 105; ++c) camera_rows[r][c] = 200;
    camera_rows[79][99 + 38] = 90;  // on the circle of radius 38
    EXPECT_EQ(ThreshBmp(kRadius), (200 + 90) / 2);
    camera_rows[79][99 + 38] = 200;
    camera_rows[79][99 + 41] = 90;  // beyond the last circle
    EXPECT_EQ(ThreshBmp(kRadius), 200);
    EXPECT_EQ(gtmin, 200u);
}

// A disc far larger than the image (a huge aperture) still reads the circles
// out to the area's edge: a black pixel on the centre row 95 pixels out, by
// the area's right edge, counts.
TEST_F(SearchThresholdTest, AHugeDiscReachesTheAreaEdge) {
    camera_rows[79][99 + 95] = 0;
    EXPECT_EQ(ThreshBmp(1.0e6f), (255 + 0) / 2);
    EXPECT_EQ(gtmax, 255u);
    EXPECT_EQ(gtmin, 0u);
}

TEST_F(SearchThresholdTest, BlackFrameFallsBackToTheDefaultLightLevel) {
    Paint([](int, int) { return 0; });
    EXPECT_EQ(ThreshBmp(kRadius), 96);
    EXPECT_EQ(gtmax, 192u);
    EXPECT_EQ(gtmin, 0u);
}

TEST_F(SearchThresholdTest, OnlyTheInnerAreaCounts) {
    SetArea(82, 159, 0, 199);  // centre (120, 99): the last circle reaches row 81
    for (int r = 75; r <= 85; ++r)
        for (int c = 95; c <= 105; ++c) camera_rows[r][c] = r >= 82 ? 100 : 40;
    EXPECT_EQ(ThreshBmp(kRadius), (200 + 100) / 2);
}

TEST_F(SearchThresholdTest, WholeAreaWhenTheBlurSettingAsksForIt) {
    op_settings1.SetDoBlur(2);
    EXPECT_EQ(ThreshBmp(kRadius), (255 + 0) / 2);
}

TEST_F(SearchThresholdTest, PointerAimMovesTheSearch) {
    tdm->usePointer = 1;
    tdm->pointerRow = 30;
    tdm->pointerCol = 150;
    for (int r = 38; r <= 42; ++r)
        for (int c = 158; c <= 162; ++c) camera_rows[r][c] = 10;
    EXPECT_EQ(ThreshBmp(kRadius), (200 + 10) / 2);
    EXPECT_FLOAT_EQ(tdm->centerRow, 30.0f);
    EXPECT_FLOAT_EQ(tdm->centerCol, 150.0f);
}

TEST_F(SearchThresholdTest, LowContrastSearchWidensToTheMiddleOfTheArea) {
    for (int r = 75; r <= 85; ++r)
        for (int c = 95; c <= 105; ++c) camera_rows[r][c] = 190;
    camera_rows[45][55] = 100;  // in the middle half, outside every circle
    EXPECT_EQ(ThreshBmp(kRadius), 195);
    currentDecodeMode = 1;
    EXPECT_EQ(ThreshBmp(kRadius), 150);
    // Enough contrast already: no widening.
    camera_rows[79][99] = 150;
    EXPECT_EQ(ThreshBmp(kRadius), 175);
}

TEST_F(SearchThresholdTest, SpecularLightingTakesTheHistogramOfTheWindow) {
    op_settings1.SetSpecularMode(1);
    const int expected = bmp->calc_thresh(0, 79 - 50, 79 + 50, 99 - 50, 99 + 50);
    bmp->SetThresh(0);
    EXPECT_EQ(ThreshBmp(kRadius), expected);
    EXPECT_GT(expected, 40);
    EXPECT_LT(expected, 200);
    // Bit value 2 of the specular mode keeps the midway threshold.
    op_settings1.SetSpecularMode(2);
    EXPECT_EQ(ThreshBmp(kRadius), 120);
}

TEST_F(SearchThresholdTest, DirectPartGradingBeforeADecodeTakesTheWindowHistogram) {
    op_settings1.SetNewGrade(1);
    const int expected = bmp->calc_thresh(0, 79 - 50, 79 + 50, 99 - 50, 99 + 50);
    EXPECT_EQ(ThreshBmp(kRadius), expected);
}

TEST_F(SearchThresholdTest, BlurredPlaneIsSearchedWhenBlurringIsOn) {
    op_settings1.SetDoBlur(1);
    for (int r = 0; r < 160; ++r)
        for (int c = 0; c < 200; ++c) bmp->blurredRows[r][c] = uint8_t(camera_rows[r][c] / 2 + 20);
    bmp->SetActiveImage(BLURRED_PLANE);
    image0_gl_thresh = -1;
    EXPECT_EQ(ThreshBmp(kRadius), (120 + 40) / 2);
    EXPECT_EQ(bmp->GetActiveImage(), BLURRED_PLANE);
    EXPECT_EQ(image0_gl_thresh, -1);
    // Blurring off: the camera plane is searched even so.
    op_settings1.SetDoBlur(0);
    EXPECT_EQ(ThreshBmp(kRadius), 120);
}

TEST_F(SearchThresholdTest, WithoutAFinderTheAreaCentreIsUsed) {
    delete tdm;
    tdm = nullptr;
    EXPECT_EQ(ThreshBmp(kRadius), 120);
    EXPECT_EQ(gthresh, 120u);
}

}  // namespace
