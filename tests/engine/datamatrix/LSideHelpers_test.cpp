#include "engine/datamatrix/LSideHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/datamatrix/ClockTrack.h"
#include "tests/engine/datamatrix/DmxFixture.h"

namespace {

TempEdgeInfo Side(LINETYPE type, double slope, double intercept, MyFloatPoint p1, MyFloatPoint p2) {
    TempEdgeInfo l{};
    l.lineType = type;
    l.linSlope = slope;
    l.linIntercept = intercept;
    l.P1 = p1;
    l.P2 = p2;
    return l;
}

TEST(LSideHelpers, BisectorOfAnUprightL) {
    // Direction angles 0 (a level side whose far end lies at smaller columns)
    // and 90 (an upright side rising from the corner): u = 45 is not inside
    // 45 .. 135, so the bisector is row = column.
    const MyFloatPoint corner{100, 100};
    TempEdgeInfo level = Side(XFROMY, 0, 100, corner, MyFloatPoint{100, 50});
    TempEdgeInfo upright = Side(YFROMX, 0, 100, corner, MyFloatPoint{50, 100});
    double slope = 0, intercept = 0;
    LINETYPE type = YFROMX;
    EXPECT_DOUBLE_EQ(FindBisectingLine(&level, &upright, corner, 0, &slope, &intercept, &type), 1.0);
    EXPECT_EQ(type, XFROMY);
    EXPECT_NEAR(slope, 1.0, 1e-12);
    EXPECT_NEAR(intercept, 0.0, 1e-9);
    EXPECT_EQ(level.cornerEnd, 1);
    EXPECT_EQ(upright.cornerEnd, 1);

    // A level side to the right (180) and one rising (90): u = 135, column from row.
    TempEdgeInfo right = Side(XFROMY, 0, 100, MyFloatPoint{100, 150}, corner);
    FindBisectingLine(&right, &upright, corner, 0, &slope, &intercept, &type);
    EXPECT_EQ(right.cornerEnd, 2);
    EXPECT_EQ(type, XFROMY);  // 135 is not inside 45 .. 135 either
    EXPECT_NEAR(slope, -1.0, 1e-9);
    // Level to the left (0) and a side rising steeply to the right (120):
    // u = 60, a bisector giving the column from the row.
    const double t30 = std::tan(30.0 * 3.14159265358979323846 / 180.0);
    TempEdgeInfo steep = Side(YFROMX, -t30, 100 + 100 * t30, corner, MyFloatPoint{50, float(100 + 50 * t30)});
    FindBisectingLine(&level, &steep, corner, 0, &slope, &intercept, &type);
    EXPECT_EQ(type, YFROMX);
    EXPECT_NEAR(slope, t30, 1e-9);
    EXPECT_NEAR(intercept, 100.0 - t30 * 100.0, 1e-6);
}

class LSideTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(200, 200);
        dvi->threshold = 120;
        dvi->rmax = 220;
        dvi->rmin = 20;
        dvi->light_module_flag = 0;
        tdm = new TdmFinder(bmp, dvi, 4.0f);
        std::memset(CentersBlur, 0, sizeof CentersBlur);
    }
    // The left finder side of a 22 x 22 symbol: grid column 1, rows 1 .. 22
    // dark, the quiet zone below it (row 23) light.
    void LeftSide(const std::vector<int> &damaged, uint8_t damage = 220) {
        tdm->rows = tdm->cols = 20;
        tdm->multiDataRegions = 0;
        for (int r = 0; r <= 21; ++r) CentersBlur[r + 1][1] = 20;
        CentersBlur[23][1] = 220;
        for (int r : damaged) CentersBlur[r + 1][1] = damage;
    }
};

TEST_F(LSideTest, SearchLinesTakeTheSidesAndTheirSteps) {
    const MyFloatPoint corner{150, 50};
    // Left side rising from the corner, bottom side running right.
    TempEdgeInfo left = Side(YFROMX, 0.1, 35, corner, MyFloatPoint{50, 40});
    TempEdgeInfo bottom = Side(XFROMY, -0.1, 155, corner, MyFloatPoint{140, 150});
    tdm->sline1Sign = 1;
    tdm->sline2Sign = -1;
    tdm->SetupSearchLines(&left, &bottom, corner, 1);  // far ends: both P2
    EXPECT_EQ(tdm->sline1Step[0], -1);
    EXPECT_EQ(tdm->sline1Step[1], 0);
    EXPECT_EQ(left.stepRow, -1);
    EXPECT_EQ(tdm->sline2Step[1], 1);
    EXPECT_EQ(bottom.stepCol, 1);
    EXPECT_EQ(tdm->sline1Type, YFROMX);
    EXPECT_FLOAT_EQ(tdm->sline1Slope, 0.1f);
    EXPECT_FLOAT_EQ(tdm->sline1Intercept, 35.0f + 30.0f);  // 7.5 apertures of 4
    EXPECT_FLOAT_EQ(tdm->sline2Intercept, 155.0f - 30.0f);
    EXPECT_EQ(tdm->sline1Sign, 1);
}

TEST_F(LSideTest, AnLTurnedBy45DegreesReversesTheFirstSign) {
    const MyFloatPoint corner{100, 100};
    TempEdgeInfo a = Side(XFROMY, 1.0, 0, MyFloatPoint{50, 50}, corner);
    TempEdgeInfo b = Side(XFROMY, -1.0, 200, MyFloatPoint{50, 150}, corner);
    tdm->sline1Sign = 1;
    tdm->sline2Sign = 1;
    tdm->SetupSearchLines(&a, &b, corner, 4);  // far ends: both P1
    EXPECT_EQ(tdm->sline1Sign, -1);
    EXPECT_FLOAT_EQ(tdm->sline1Intercept, -30.0f);
    EXPECT_FLOAT_EQ(tdm->sline2Intercept, 230.0f);
    EXPECT_EQ(a.stepCol, -1);
    EXPECT_EQ(b.stepCol, 1);
}

struct GapCase {
    const char *name;
    std::vector<int> damaged;
    uint8_t expected[5];
};

TEST_F(LSideTest, FinderDamageTable) {
    // 22 modules and the quiet-zone end: length 22; grade 0 where the rules
    // fail, else the error grade of the failing modules (3 of 22: 13 %).
    const GapCase cases[] = {
        {"clean", {}, {4, 4, 4, 4, 4}},
        {"a run of three", {5, 6, 7}, {4, 2, 2, 2, 2}},
        {"a run of four", {5, 6, 7, 8}, {4, 0, 0, 0, 0}},
        {"single gaps three apart", {5, 9}, {4, 0, 0, 0, 0}},
        {"single gaps four apart", {5, 10}, {4, 3, 3, 3, 3}},
    };
    for (const GapCase &c : cases) {
        LeftSide(c.damaged);
        uint8_t grades[5] = {9, 9, 9, 9, 9};
        tdm->FinderLGapTest(grades, 0);
        for (int j = 0; j < 5; ++j) EXPECT_EQ(grades[j], c.expected[j]) << c.name << " level " << j;
    }
}

TEST_F(LSideTest, EachLevelWalksAfresh) {
    // A grey last quiet-zone position fails only at level 4 (white grade 3),
    // a grey module at row 1 at levels 3 and 4 (black grade 2). Were the
    // counters carried over, level 3 would begin inside level 4's last run
    // and fail on row 1.
    LeftSide({});
    CentersBlur[23][1] = 165;
    CentersBlur[2][1] = 85;
    uint8_t grades[5];
    tdm->FinderLGapTest(grades, 0);
    EXPECT_EQ(grades[4], 3);  // 2 of 22
    EXPECT_EQ(grades[3], 3);  // 1 of 22
    EXPECT_EQ(grades[2], 4);
}

TEST_F(LSideTest, BottomSideWalksAlongARowFromTheQuietZone) {
    tdm->rows = tdm->cols = 8;
    tdm->multiDataRegions = 0;
    // Row 9 of a 10 x 10 symbol at grid row 10: the first position (grid
    // column 0) is the quiet zone.
    CentersBlur[10][0] = 220;
    for (int c = 0; c <= 9; ++c) CentersBlur[10][c + 1] = 20;
    uint8_t grades[5];
    tdm->FinderLGapTest(grades, 1);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(grades[j], 4) << j;
    // The quiet-zone end is graded as light: a grey one (white grade 3) fails
    // at level 4 only; a dark one takes its dark grade.
    CentersBlur[10][0] = 165;
    tdm->FinderLGapTest(grades, 1);
    EXPECT_EQ(grades[4], FinderLCalcErrGrade(1, 10));
    EXPECT_EQ(grades[3], 4);
    CentersBlur[10][0] = 20;
    tdm->FinderLGapTest(grades, 1);
    EXPECT_EQ(grades[4], 4);
    // A light module inside the walk grades 0.
    CentersBlur[10][4] = 220;
    tdm->FinderLGapTest(grades, 1);
    EXPECT_EQ(grades[0], 4);
    EXPECT_EQ(grades[1], FinderLCalcErrGrade(1, 10));
}

TEST_F(LSideTest, LWidthTestKeepsOnlyThinSides) {
    ClockTrack *h = tdm->track1, *v = tdm->track2;
    tdm->horzTrack = h;
    tdm->vertTrack = v;
    h->elementWidths[1] = 3.0f;
    v->elementWidths[1] = 5.0f;
    dvi->lWidthCheck = 0;
    EXPECT_FLOAT_EQ(tdm->CheckLWidth(6.0f), 6.0f);
    EXPECT_EQ(dvi->lWidthCheck, 0);
    dvi->lWidthCheck = 3;
    EXPECT_FLOAT_EQ(tdm->CheckLWidth(6.0f), 5.0f / 6.0f);
    EXPECT_EQ(dvi->lWidthCheck, 1);  // 0.5: thin; 0.83: not
    dvi->lWidthCheck = 1;
    EXPECT_FLOAT_EQ(tdm->CheckLWidth(6.0f), 6.0f);
    EXPECT_EQ(dvi->lWidthCheck, 1);
}

}  // namespace
