// The pieces of the Aztec finder on small hand-made inputs: the right-angle
// test of two lines, the ring-count peaks and their vertical confirmation,
// the orientation marks, and the module-centre step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "engine/aztec/AztecBullsEye.h"
#include "engine/aztec/AztecModuleCentre.h"
#include "engine/aztec/AztecOrientation.h"
#include "engine/aztec/AztecSymbol.h"
#include "tests/engine/aztec/AztecRunFixture.h"

namespace aztest {
namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

struct PerpCase {
    Aline a, b;
    int perpendicular;
};

TEST(AztecCheckLinesPerp, RightAngleWithinFiveDegrees)
{
    const std::vector<PerpCase> cases = {
        {{0, 0, XFROMY}, {0, 0, YFROMX}, 1},
        {{0, 0, XFROMY}, {0, 0, XFROMY}, 0},
        // 4 degrees off: 86 apart; 6 degrees off: 84 apart.
        {{0, std::tan(4 * kDegree), XFROMY}, {0, 0, YFROMX}, 1},
        {{0, std::tan(6 * kDegree), XFROMY}, {0, 0, YFROMX}, 0},
        // Both steep at 45 degrees to the rows, one each way: 45 and 135.
        {{0, 1, YFROMX}, {0, -1, YFROMX}, 1},
        {{0, 1, YFROMX}, {0, 1, XFROMY}, 0},
    };
    for (const PerpCase &c : cases) EXPECT_EQ(CheckLinesPerp(&c.a, &c.b), c.perpendicular);
}

class AztecMap : public AztecRun {
protected:
    void SetUp() override
    {
        AztecRun::SetUp();
        StartImage(64, 16);
        ASSERT_NE(black_image_rows, nullptr);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 64; ++c) black_image_rows[r][c] = 0;
        be_index = 0;
    }
    void Row(int r, const std::vector<int> &values)
    {
        for (size_t c = 0; c < values.size(); ++c) black_image_rows[r][c] = static_cast<unsigned char>(values[c]);
    }
    // Rings of one pixel around (row, column) in the thresholded image, dark
    // at the centre: the image a damaged candidate is looked at in.
    void Rings(int row, int column)
    {
        SetArea(0, 16, 0, 64);
        bmp->SetThresh(120);
        for (int r = 0; r < 16; ++r)
            for (int c = column - 6; c <= column + 6; ++c)
                bmp->blackWhiteRows[r][c] =
                    std::max(std::abs(r - row), std::abs(c - column)) % 2 == 0 ? PIXEL_BLACK : PIXEL_WHITE;
    }
};

TEST_F(AztecMap, PeakWithThreeRisesAndThreeFallsIsACandidate)
{
    Row(2, {0, 1, 2, 3, 4, 3, 2, 1, 0});
    // Two rises before the top: no candidate.
    Row(5, {0, 0, 1, 2, 1, 0, 0, 0, 0});
    // Three rises but only two falls before the row ends.
    Row(8, {0, 1, 2, 3, 4, 3, 2, 2, 2});
    SearchBullsEyeCandidate(0, 16, 0, 9);
    ASSERT_EQ(be_index, 1);
    EXPECT_EQ(bullseyes[0].row, 2);
    // Last rise at column 4, first fall at 5: (5 + 4) / 2.
    EXPECT_EQ(bullseyes[0].col, 4);
    EXPECT_EQ(bullseyes[0].firstCol, 4u);
    EXPECT_EQ(bullseyes[0].lastCol, 4u);
    EXPECT_EQ(bullseyes[0].count, 4);
}

TEST_F(AztecMap, CandidatesRankByRingCountThenPlateauWidth)
{
    Row(1, {0, 1, 2, 3, 2, 1, 0, 0, 0, 0, 0, 0});
    Row(3, {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 0});
    Row(5, {0, 1, 2, 3, 4, 5, 5, 5, 4, 3, 2, 1});
    SearchBullsEyeCandidate(0, 16, 0, 12);
    ASSERT_EQ(be_index, 3);
    EXPECT_EQ(bullseyes[0].row, 5);  // count 5, plateau 5..7
    EXPECT_EQ(bullseyes[1].row, 3);  // count 5, plateau of one column
    EXPECT_EQ(bullseyes[2].row, 1);
    EXPECT_EQ(bullseyes[0].firstCol, 5u);
    EXPECT_EQ(bullseyes[0].lastCol, 7u);
}

TEST_F(AztecMap, VerticalConfirmationKeepsFallingColumnsAndOneColumnPlateaus)
{
    // Column 6 falls by one ring three times up and down from row 8;
    // candidate 1 has a plateau of one column and is not tested; candidate
    // 2's column rises above it.
    const int falling[16] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 4, 4, 3, 2, 2, 1, 0};
    for (int r = 0; r < 16; ++r) black_image_rows[r][6] = static_cast<unsigned char>(falling[r]);
    bullseyes[0] = BE_CANDIDATE{8, 6, 4, 7, 5};
    bullseyes[1] = BE_CANDIDATE{8, 20, 20, 20, 5};
    bullseyes[2] = BE_CANDIDATE{8, 30, 29, 31, 5};
    for (int r = 0; r < 16; ++r) black_image_rows[r][30] = black_image_rows[r][31] = static_cast<unsigned char>(r);
    be_index = 3;
    CheckVerticalPatterns(0, 16);
    ASSERT_EQ(be_index, 2);
    EXPECT_EQ(bullseyes[0].col, 6);
    EXPECT_EQ(bullseyes[1].col, 20);
}

// A ring with a module of the wrong colour lets its count skip two rings
// past it: along a row through the centre the counts rise, dip by one ring
// and rise back, then fall, rise by one and fall back. The whole-ring search
// passes such a peak by; the damaged search takes it where its column falls
// too, once, and nothing with two such reversals on one side.
TEST_F(AztecMap, DamagedSearchTakesPeaksWithOneReversalEachSide)
{
    Row(2, {0, 1, 2, 3, 4, 3, 2, 1, 0});
    // Beside the first, from column 20, a peak with two reversals before it.
    Row(8, {1, 1, 2, 2, 3, 3, 2, 2, 3, 3, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0,
            3, 3, 4, 4, 3, 3, 4, 4, 3, 3, 4, 4, 3, 3, 2, 2, 1, 1});
    const int down[2][7] = {{0, 1, 2, 3, 2, 1, 0}, {1, 2, 3, 4, 3, 2, 1}};
    for (int r = 5; r <= 11; ++r) {
        black_image_rows[r][9] = static_cast<unsigned char>(down[0][r - 5]);
        black_image_rows[r][31] = static_cast<unsigned char>(down[1][r - 5]);
    }
    Rings(8, 9);
    Rings(8, 31);
    SearchBullsEyeCandidate(0, 16, 0, 38);
    CheckVerticalPatterns(0, 16);
    ASSERT_EQ(be_index, 1);
    EXPECT_EQ(bullseyes[0].row, 2);
    ASSERT_EQ(SearchDamagedBullsEyes(0, 16), 1);
    ASSERT_EQ(be_index, 2);
    EXPECT_EQ(bullseyes[0].row, 2);
    EXPECT_EQ(bullseyes[1].row, 8);
    EXPECT_EQ(bullseyes[1].col, 9);
    // Out to the right: 2, 3 and back to 2 (one), 1, then 0 at the gap.
    EXPECT_EQ(bullseyes[1].count, 4);
}

// Down a column the same: from the peak's row the counts fall one ring,
// rise one for two rows and fall back, then fall again. The counts alone
// are not enough: the image must show the rings.
TEST_F(AztecMap, DamagedSearchConfirmsAColumnThatRisesOnceAndFallsBack)
{
    Row(8, {0, 1, 2, 3, 4, 4, 4, 3, 2, 1, 0});
    const int column[16] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 3, 4, 4, 3, 2, 1, 0};
    for (int r = 0; r < 16; ++r) black_image_rows[r][5] = static_cast<unsigned char>(column[r]);
    SearchBullsEyeCandidate(0, 16, 0, 11);
    ASSERT_EQ(be_index, 1);
    CheckVerticalPatterns(0, 16);
    EXPECT_EQ(be_index, 0);
    // Only where the image shows rings crossed evenly around it.
    EXPECT_EQ(SearchDamagedBullsEyes(0, 16), 0);
    Rings(8, 5);
    ASSERT_EQ(SearchDamagedBullsEyes(0, 16), 1);
    EXPECT_EQ(bullseyes[0].row, 8);
    EXPECT_EQ(bullseyes[0].col, 5);
}

class AztecOrient : public AztecRun {
protected:
    void SetUp() override
    {
        AztecRun::SetUp();
        StartImage(64, 64);
        AztecSymbol.inverted = 0;
    }
    // Entry k at corner position corners[k] with the given marks.
    void Marks(const std::vector<std::vector<uint8_t>> &marks)
    {
        const MyFloatPoint at[4] = {{10, 10}, {10, 40}, {40, 40}, {40, 10}};
        for (int k = 0; k < 4; ++k) {
            for (int m = 0; m < 3; ++m) orient_pat[k].marks[m] = marks[static_cast<size_t>(k)][static_cast<size_t>(m)];
            orient_pat[k].corner = at[k];
        }
    }
};

constexpr uint8_t D = 0, L = 254;

TEST_F(AztecOrient, CornersInReadingOrderForEitherPolarity)
{
    // Entries 0..3: two dark, three dark, none, one.
    Marks({{L, D, D}, {D, D, D}, {L, L, L}, {D, L, L}});
    ASSERT_EQ(FindSymbolOrientation(), 1);
    EXPECT_EQ(AztecSymbol.orientErrors, 0u);
    // Corner 0 three dark (entry 1), 1 none (entry 2), 2 two (entry 0), 3 one (entry 3).
    const MyFloatPoint expected[4] = {{10, 40}, {40, 40}, {10, 10}, {40, 10}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(AztecSymbol.corners[k].x, expected[k].x) << k;
        EXPECT_EQ(AztecSymbol.corners[k].y, expected[k].y) << k;
    }
    // Light on dark: the marks stand for the opposite colours.
    AztecSymbol.inverted = 1;
    ASSERT_EQ(FindSymbolOrientation(), 1);
    const MyFloatPoint swapped[4] = {{40, 40}, {10, 40}, {40, 10}, {10, 10}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(AztecSymbol.corners[k].x, swapped[k].x) << k;
        EXPECT_EQ(AztecSymbol.corners[k].y, swapped[k].y) << k;
    }
}

TEST_F(AztecOrient, ThreeWrongMarksStillOrientAFourthFails)
{
    // One wrong mark at three corners.
    Marks({{L, D, L}, {D, L, D}, {L, L, L}, {D, D, L}});
    EXPECT_EQ(FindSymbolOrientation(), 1);
    EXPECT_EQ(AztecSymbol.orientErrors, 3u);
    Marks({{L, D, L}, {D, L, D}, {L, L, D}, {D, D, L}});
    EXPECT_EQ(FindSymbolOrientation(), 0);
    EXPECT_GT(AztecSymbol.orientErrors, 3u);
}

class AztecCentre : public AztecRun {
protected:
    void SetUp() override
    {
        AztecRun::SetUp();
        StartImage(64, 32);
        bmp->SetActiveImage(CAMERA_PLANE);
        bmp->SetThresh(120);
    }
};

TEST_F(AztecCentre, NoEdgeWithinAModuleLeavesTheEstimate)
{
    Paint([](int, int) { return 20; });
    const MyFloatPoint p{16.0f, 30.0f};
    const MyFloatPoint q = FindCenter(p, 8.0f, Aline{16.0f, 0.0f, XFROMY}, Aline{30.0f, 0.0f, YFROMX});
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
    EXPECT_EQ(FindColorTransition(p, 0.0f, Aline{16.0f, 0.0f, XFROMY}, 1).x, -1.0f);
}

TEST_F(AztecCentre, EstimateStepsFivePercentTowardsTheModuleMiddle)
{
    // A dark column band of 10 px, columns 20 to 29, its edges half-way
    // between pixels 19|20 and 29|30: middle at column 24.5.
    Paint([](int, int c) { return c >= 20 && c <= 29 ? 20 : 220; });
    const Aline across{16.0f, 0.0f, XFROMY}, down{22.0f, 0.0f, YFROMX};
    const MyFloatPoint q = FindCenter(MyFloatPoint{16.0f, 22.0f}, 10.0f, across, down);
    const float moved = q.y - 22.0f;
    EXPECT_GT(moved, 0.0f);
    EXPECT_NEAR(moved, 0.05f * (24.5f - 22.0f), 0.05f * 0.5f);
    // Along the band nothing changes colour: the row stays.
    EXPECT_EQ(q.x, 16.0f);
}

// Columns of 6 px alternating dark and light, as along a reference-grid
// line: dark from column 18 to 23 (edges half-way between pixels 17|18 and
// 23|24, middle 23.5 - 3 = 20.5), light 24 to 29 (middle 26.5), and so on.
TEST_F(AztecCentre, GridModuleCentresBetweenItsEdges)
{
    Paint([](int, int c) { return ((c - 18 + 60) / 6) % 2 == 0 ? 20 : 220; });
    const MyFloatPoint along{0.0f, 1.0f};
    struct Case {
        float predicted;
        bool dark;
        float centre;
    };
    const Case cases[] = {
        {19.0f, true, 20.5f},   // in the module, off its middle
        {22.5f, true, 20.5f},   // near its far edge
        {24.5f, true, 20.5f},   // in the light neighbour: the module on that side
        {28.0f, false, 26.5f},  // a light module
        {35.0f, false, 38.5f},  // in the dark neighbour of a light module
    };
    for (const Case &c : cases) {
        const MyFloatPoint q = CentreBetweenEdges(MyFloatPoint{16.0f, c.predicted}, along, 6.0f, c.dark);
        EXPECT_NEAR(q.y, c.centre, 0.05f) << c.predicted;
        EXPECT_EQ(q.x, 16.0f) << c.predicted;
    }
}

}  // namespace
}  // namespace aztest
