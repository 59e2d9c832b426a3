#include "engine/device/FocusMeasures.h"

#include <gtest/gtest.h>

#include <vector>

#include "QuilmarkCore/Settings.h"
#include "tests/QuilmarkCore/ImageEngineFixture.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;

class FocusMeasures : public qmtest::ImageEngineTest {
protected:
    void SetUp() override { StartEngine(kWidth, kHeight); }

    // Background 20 with a 3 x 3 laser spot of 250 centred on (row, col).
    void Spot(int row, int col)
    {
        std::vector<uint8_t> f(kWidth * kHeight, 20);
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = col - 1; c <= col + 1; ++c)
                f[r * kWidth + c] = 250;
        HandOver(f);
    }
};

TEST_F(FocusMeasures, SpotIsComparedWithItsReference)
{
    // Rows 39 to 41 hold 3 spot pixels each: the running total reaches
    // 9 - 4 = 5 at row 40, reported one higher as 41.
    Spot(40, 60);
    EXPECT_EQ(CheckFocusState(true), 0.0f);
    EXPECT_EQ(currentLaserCenterRow, 41);
    EXPECT_EQ(currentLaserCenterCol, 61);
    EXPECT_EQ(op_settings1.PointerRow(), 41);
    EXPECT_EQ(op_settings1.PointerCol(), 61);

    Spot(43, 56);
    EXPECT_EQ(CheckFocusState(false), 25.0f);
    EXPECT_EQ(op_settings1.PointerRow(), 41);
}

TEST_F(FocusMeasures, NoSpotAnswersTheImageWidth)
{
    HandOver(std::vector<uint8_t>(kWidth * kHeight, 0));
    EXPECT_EQ(CheckFocusState(false), static_cast<float>(kWidth));
}

TEST_F(FocusMeasures, SharpEdgesMeasureHigherThanBlurredOnes)
{
    // Vertical bars 4 pixels wide, then the same bars with ramps of 8 pixels.
    std::vector<uint8_t> sharp(kWidth * kHeight), soft(kWidth * kHeight);
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) {
            sharp[r * kWidth + c] = ((c / 4) % 2) ? 220 : 30;
            const int phase = c % 16;
            const int tri = phase < 8 ? phase : 16 - phase;
            soft[r * kWidth + c] = static_cast<uint8_t>(30 + tri * 190 / 8);
        }
    HandOver(sharp);
    const float sharpMeasure = CheckWaveletFocus(10, 100, 10, 60);
    HandOver(soft);
    const float softMeasure = CheckWaveletFocus(10, 100, 10, 60);
    EXPECT_GT(sharpMeasure, softMeasure);
    EXPECT_GT(softMeasure, 0.0f);
    // An empty window or one leaving the image measures nothing.
    EXPECT_EQ(CheckWaveletFocus(10, 10, 10, 60), 0.0f);
    EXPECT_EQ(CheckWaveletFocus(10, kWidth, 10, 60), 0.0f);
}

TEST(FocusTransforms, ShiftedCopyWrapsAround)
{
    int src[4] = {1, 2, 3, 4};
    int dst[4] = {};
    cpv(src, dst, -1, 3);
    EXPECT_EQ(std::vector<int>(dst, dst + 4), (std::vector<int>{4, 1, 2, 3}));
    cpv(src, dst, 1, 3);
    EXPECT_EQ(std::vector<int>(dst, dst + 4), (std::vector<int>{2, 3, 4, 1}));
}

TEST(FocusTransforms, FiveThreeTransformOfAConstantHasNoDetail)
{
    std::vector<int> line(8, 50);
    int* rows[1] = {line.data()};
    rowTransform(rows, 0, 7, 0, 0, 1);
    EXPECT_EQ(line, (std::vector<int>{50, 50, 50, 50, 0, 0, 0, 0}));
    // A ramp predicts exactly inside; only the wrap-around detail is left.
    std::vector<int> ramp = {0, 2, 4, 6, 8, 10, 12, 14};
    rows[0] = ramp.data();
    rowTransform(rows, 0, 7, 0, 0, 1);
    EXPECT_EQ(ramp[4], 0);
    EXPECT_EQ(ramp[5], 0);
    EXPECT_EQ(ramp[6], 0);
    EXPECT_EQ(ramp[7], 14 - (12 + 0) / 2);
    // Other types leave the data alone.
    std::vector<int> kept = {1, 5, 9, 2};
    rows[0] = kept.data();
    rowTransform(rows, 0, 3, 0, 0, 3);
    EXPECT_EQ(kept, (std::vector<int>{1, 5, 9, 2}));
}

TEST(FocusTransforms, FourTapTransformOfRowsAndColumns)
{
    // [10, 4, 6, 8] by hand: s = [10, 6], d = [4, 8]; s += round(sqrt3 d)
    // gives [17, 20]; d -= round(sqrt3/4 s[i] + (sqrt3 - 2)/4 s[i - 1]) with
    // s[-1] = s[1] gives 4 - round(6.02) = -2 and 8 - round(7.52) = 0;
    // s -= d[i + 1] with d[2] = d[0] gives [17, 22].
    const std::vector<int> expected = {17, 22, -2, 0};
    std::vector<int> row = {10, 4, 6, 8};
    int* rows[1] = {row.data()};
    rowTransformD4(rows, 0, 3, 0, 0);
    EXPECT_EQ(row, expected);
    row = {10, 4, 6, 8};
    rowTransform(rows, 0, 3, 0, 0, 2);
    EXPECT_EQ(row, expected);

    // The same line down a column, beside a column left alone; an odd last
    // value of the window stays.
    const int column[5] = {10, 4, 6, 8, 99};
    int grid[5][2];
    int* pointers[5];
    const auto fill = [&] {
        for (int i = 0; i < 5; ++i) {
            grid[i][0] = column[i];
            grid[i][1] = 1;
            pointers[i] = grid[i];
        }
    };
    fill();
    colTransformD4(pointers, 0, 0, 0, 4);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(grid[i][0], expected[i]) << i;
        EXPECT_EQ(grid[i][1], 1) << i;
    }
    EXPECT_EQ(grid[4][0], 99);
    fill();
    colTransform(pointers, 0, 0, 0, 4, 2);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(grid[i][0], expected[i]) << i;
}

} // namespace
