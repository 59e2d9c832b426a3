#include "engine/datamatrix/ClockTrackFit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/ClockTrack.h"
#include "tests/engine/datamatrix/DmxFixture.h"

namespace {

constexpr uint8_t kDark = 20, kLight = 220;

int codeArea[5];
void record_area(int a, int b, int c, int d, int e) {
    codeArea[0] = a;
    codeArea[1] = b;
    codeArea[2] = c;
    codeArea[3] = d;
    codeArea[4] = e;
}

// A top track along row 99.5 (dark below it from column 50), its crossing
// side the left edge at column 50 walked upwards, its parallel side a
// bottom edge at row 200 walked to the right.
class ClockTrackFitTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(300, 300);
        bmp->SetActiveImage(CAMERA_PLANE);
        bmp->SetThresh(120);
        dvi->threshold = 120;
        tdm = new TdmFinder(bmp, dvi, 4.0f);
        SetArea(5, 295, 5, 295);
        left.lineType = YFROMX;
        left.linSlope = 0;
        left.linIntercept = 50;
        left.stepRow = -1;
        bottom.lineType = XFROMY;
        bottom.linSlope = 0;
        bottom.linIntercept = 200;
        bottom.stepCol = 1;
        t = tdm->track1;
        t->image = bmp;
        t->parallelSide = &bottom;
        t->crossSide = &left;
        t->lineType = XFROMY;
        t->sideSlope = 0;
        t->valleyEnd = MyFloatPoint{95, 50};
        t->outerCorner = MyFloatPoint{95, 150};
        t->peakEnd = MyFloatPoint{110, 50};
        saved_area = setCodeArea;
        setCodeArea = record_area;
    }
    void TearDown() override {
        setCodeArea = saved_area;
        DmxTest::TearDown();
    }
    template <typename F>
    void Draw(F dark) {
        Paint([&](int r, int c) { return dark(r, c) ? kDark : kLight; });
        for (int r = 0; r < 300; ++r)
            for (int c = 0; c < 300; ++c) bmp->blackWhiteRows[r][c] = camera_rows[r][c] < 120 ? PIXEL_BLACK : PIXEL_WHITE;
    }
    TempEdgeInfo left{}, bottom{};
    ClockTrack *t = nullptr;
    SetCodeAreaFn saved_area = nullptr;
};

TEST_F(ClockTrackFitTest, OuterEdgeFitOnTheTrackEdge) {
    Draw([](int r, int c) { return r >= 100 && r < 130 && c >= 50 && c < 150; });
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_FLOAT_EQ(t->trackLength, 100.0f);
    EXPECT_NEAR(t->fitSlope, 0.0f, 1e-6);
    EXPECT_NEAR(t->fitIntercept, 99.5f, 1e-4);
    EXPECT_EQ(t->fitInterceptCopy, t->fitIntercept);
}

TEST_F(ClockTrackFitTest, TwoEdgePointsFallBackToTheSideThroughTheValley) {
    // Only columns 50 and 51 are dark: two edge points.
    Draw([](int r, int c) { return r >= 100 && r < 130 && c >= 50 && c < 52; });
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_EQ(t->fitSlope, 0.0f);
    EXPECT_FLOAT_EQ(t->fitIntercept, 95.0f);
    // Three: the regression line (no refit: 0.75 x 3 truncates to 2).
    Draw([](int r, int c) { return r >= 100 && r < 130 && c >= 50 && c < 53; });
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_NEAR(t->fitIntercept, 99.5f, 1e-4);
}

TEST_F(ClockTrackFitTest, ScanLinesReachThePixelRowOfThePeakLine) {
    // Scan lines at rows 97.3, 98.3 and 99.3 read pixel rows 97, 98 and 99;
    // the peak line at 98.6 lies on pixel row 99 too, so the edge below row
    // 99 is read. A peak line at 98.4 lies on row 98 and ends the scan
    // before it: the walks across the track from the valley line find the
    // edge, between pixel rows 99 and 100.
    Draw([](int r, int c) { return r >= 100 && r < 130 && c >= 50 && c < 150; });
    t->valleyEnd = MyFloatPoint{97.3f, 50};
    t->outerCorner = MyFloatPoint{97.3f, 150};
    t->peakEnd = MyFloatPoint{98.6f, 50};
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_NEAR(t->fitSlope, 0.0f, 1e-6);
    EXPECT_NEAR(t->fitIntercept, 99.5f, 1e-4);
    t->peakEnd = MyFloatPoint{98.4f, 50};
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_EQ(t->fitSlope, 0.0f);
    EXPECT_FLOAT_EQ(t->fitIntercept, 99.5f);
}

TEST_F(ClockTrackFitTest, WalksAcrossTheTrackStopHalfAModulePastThePeak) {
    // A clock track of 4-pixel modules on rows 100 .. 103, dark from column
    // 50, with solid data below it from row 104; the peak line on pixel row
    // 98, short of the edge. The peak line counts 24 changes over the 100
    // pixels: half a module is 100 / (2 x 25) = 2 pixels, and the walks from
    // row 97 go 1.1 + 2 rows past it, to row 101. The dark modules' edge lies
    // between rows 99 and 100; a light module's walk ends inside it, short
    // of the data.
    Draw([](int r, int c) { return c >= 50 && c < 150 && r < 130 && (r >= 104 || (r >= 100 && (c - 50) / 4 % 2 == 0)); });
    t->valleyEnd = MyFloatPoint{97.3f, 50};
    t->outerCorner = MyFloatPoint{97.3f, 150};
    t->peakEnd = MyFloatPoint{98.4f, 50};
    t->peakIndex = 3;
    t->rawProfile[3] = 24;
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_EQ(t->fitSlope, 0.0f);
    EXPECT_FLOAT_EQ(t->fitIntercept, 99.5f);
}

TEST_F(ClockTrackFitTest, FewerPointsThanTheFitTakesKeepTheSideSlope) {
    // Four points on row 99.5 (columns 50 .. 53) and two on row 100.5
    // (columns 54 and 55): six of the fifteen a track of 100 pixels takes.
    // The edge keeps the bottom side's slope through their mean row.
    Draw([](int r, int c) { return r < 130 && ((r >= 100 && c >= 50 && c < 54) || (r >= 101 && c >= 54 && c < 56)); });
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_EQ(t->fitSlope, 0.0f);
    EXPECT_NEAR(t->fitIntercept, (4 * 99.5f + 2 * 100.5f) / 6, 1e-4);
}

TEST_F(ClockTrackFitTest, PointsThatCannotTellTheSlopeKeepTheSideSlope) {
    // A track of 30 pixels takes five points. A ragged module edge, columns
    // 53, 56 and 57 dark from row 100, 55 and 59 from row 101, gives three
    // on row 99.5 and two on row 100.5. The first line through them has
    // slope 0.1 (mean column 56, mean row 99.9); the three nearest it, at
    // columns 53, 56 and 59, give slope 1/6. Their residuals 1/6, -1/3 and
    // 1/6 over a column spread of 18 put the slope's standard error at
    // sqrt((1/6) / 1 / 18) = 0.096: twice that exceeds 1/6, so the points
    // tell no slope from the bottom side's 0. The edge keeps 0, through the
    // three points nearest the level line through all five: row 99.5.
    t->outerCorner = MyFloatPoint{95, 80};
    Draw([](int r, int c) {
        return r < 130 && (((c == 53 || c == 56 || c == 57) && r >= 100) || ((c == 55 || c == 59) && r >= 101));
    });
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_EQ(t->fitSlope, 0.0f);
    EXPECT_NEAR(t->fitIntercept, 99.5f, 1e-4);
    // The same points beside a bottom side two degrees out of square with the
    // left one: that side is no measure, and the edge keeps the refit's line
    // through columns 53, 56 and 59, slope 1/6 and row 99.5 + 1/3 - 56/6 at
    // column 0.
    bottom.linSlope = std::tan(2.0 * 3.14159265 / 180.0);
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_NEAR(t->fitSlope, 1.0f / 6.0f, 1e-4);
    EXPECT_NEAR(t->fitIntercept, 90.5f, 1e-3);
    bottom.linSlope = 0;
    // An edge falling a row every five columns from column 50 gives fifteen
    // points, five on each of rows 99.5, 100.5 and 101.5: they measure its
    // slope of a fifth, which the edge keeps.
    t->outerCorner = MyFloatPoint{95, 150};
    Draw([](int r, int c) { return r < 130 && c >= 50 && c < 150 && r >= 100 + (c - 50) / 5; });
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_NEAR(t->fitSlope, 0.2f, 0.03f);
}

TEST_F(ClockTrackFitTest, RefitDropsTheFarthestQuarter) {
    // Twenty points collected: five on top of a bump four rows high (row
    // 95.5, columns 55 .. 59) and fifteen on row 99.5 beside it; the refit
    // keeps the fifteen nearest the first line.
    t->outerCorner = MyFloatPoint{95, 183};  // track length 133: 20 points
    Draw([](int r, int c) { return c >= 50 && c < 150 && (r >= 100 || (r >= 96 && c >= 55 && c < 60)) && r < 130; });
    ASSERT_EQ(FindCTBestFit(t, 0), 1);
    EXPECT_NEAR(t->fitSlope, 0.0f, 1e-6);
    EXPECT_NEAR(t->fitIntercept, 99.5f, 1e-4);
}

TEST_F(ClockTrackFitTest, ValleyEndOutsideTheAreaOrACancelledRunFails) {
    Draw([](int r, int c) { return r >= 100 && c >= 50 && c < 150; });
    t->valleyEnd = MyFloatPoint{5, 50};
    EXPECT_EQ(FindCTBestFit(t, 0), 0);
    t->valleyEnd = MyFloatPoint{95, 50};
    abort_verification = 1;
    EXPECT_EQ(FindCTBestFit(t, 0), 0);
    abort_verification = 0;
}

TEST_F(ClockTrackFitTest, CentreLineHalfAModuleInside) {
    t->fitSlope = 0;
    t->fitIntercept = 99.5f;
    t->fitStart = MyFloatPoint{99.5f, 50};
    t->fitCorner = MyFloatPoint{99.5f, 150};
    FindMidIntercept(t, 3.0f);
    EXPECT_FLOAT_EQ(t->midStart.x, 102.5f);
    EXPECT_FLOAT_EQ(t->midStart.y, 50.0f);
    EXPECT_FLOAT_EQ(t->midCorner.x, 102.5f);
    EXPECT_FLOAT_EQ(t->midIntercept, 102.5f);
    // A sloped edge: both points move across it by the offset; with the L
    // side level the corner moves in rows only.
    t->fitSlope = 0.75f;
    t->fitStart = MyFloatPoint{100, 40};
    t->fitCorner = MyFloatPoint{175, 140};
    FindMidIntercept(t, 5.0f);
    EXPECT_FLOAT_EQ(t->midStart.x, 104.0f);
    EXPECT_FLOAT_EQ(t->midStart.y, 37.0f);
    EXPECT_FLOAT_EQ(t->midCorner.x, 179.0f);
    EXPECT_FLOAT_EQ(t->midCorner.y, 140.0f);
    EXPECT_FLOAT_EQ(t->midIntercept, 104.0f - 0.75f * 37.0f);
}

TEST_F(ClockTrackFitTest, TrackOffsetFromTheLineDistance) {
    t->peakIndex = 7;
    t->lineDistance[7] = 30.0f;
    EXPECT_FLOAT_EQ(tdm->ProcessCTOffset(t, 4), 3.0f);
    EXPECT_FLOAT_EQ(tdm->ProcessCTOffset(t, -1), 0.0f);
}

TEST_F(ClockTrackFitTest, LSideCentresWithoutModulesStayOnTheCorner) {
    ClockTrack *v = tdm->track2;
    tdm->horzTrack = t;
    tdm->vertTrack = v;
    t->symbolCorners[2] = MyFloatPoint{200, 50};
    t->symbolCorners[3] = MyFloatPoint{200, 150};
    tdm->cols = -2;
    tdm->FillLCenterArrays(0);
    EXPECT_EQ(t->lBefore.y, 50.0f);
    EXPECT_EQ(t->lAfter.y, 50.0f);
    // Ten modules along 100 pixels: centres every 10 from 55.
    tdm->cols = 8;
    tdm->FillLCenterArrays(0);
    EXPECT_FLOAT_EQ(t->lCentres[0].y, 55.0f);
    EXPECT_FLOAT_EQ(t->lCentres[9].y, 145.0f);
    EXPECT_FLOAT_EQ(t->lCentres[9].x, 200.0f);
    EXPECT_FLOAT_EQ(t->lBefore.y, 45.0f);
    EXPECT_FLOAT_EQ(t->lAfter.y, 155.0f);
}

TEST_F(ClockTrackFitTest, OuterCornersByLayoutAndTheDisplayBox) {
    for (int k = 0; k < 8; ++k) {
        tdm->clockTracks[k] = stat_ctrack_mem[k];
        for (int c = 0; c < 4; ++c) stat_ctrack_mem[k]->symbolCorners[c] = MyFloatPoint{float(10 * k + c), float(c)};
    }
    tdm->horzTrack = stat_ctrack_mem[0];
    tdm->vertTrack = stat_ctrack_mem[1];
    tdm->multiDataRegions = 4;
    tdm->FindOuterSymbolPoints();
    EXPECT_EQ(tdm->outerCorners[0].x, 20.0f);  // clockTracks[2], corner 0
    EXPECT_EQ(tdm->outerCorners[1].x, 61.0f);
    EXPECT_EQ(tdm->outerCorners[2].x, 2.0f);
    EXPECT_EQ(tdm->outerCorners[3].x, 43.0f);
    tdm->multiDataRegions = 2;
    tdm->multiDataAlt = 1;
    tdm->FindOuterSymbolPoints();
    EXPECT_EQ(tdm->outerCorners[0].x, 0.0f);
    EXPECT_EQ(tdm->outerCorners[1].x, 21.0f);
    EXPECT_EQ(tdm->outerCorners[2].x, 2.0f);
    EXPECT_EQ(tdm->outerCorners[3].x, 23.0f);

    tdm->outerCorners[0] = MyFloatPoint{10.7f, 20.2f};
    tdm->outerCorners[1] = MyFloatPoint{12.5f, 80.9f};
    tdm->outerCorners[2] = MyFloatPoint{70.1f, 18.6f};
    tdm->outerCorners[3] = MyFloatPoint{72.9f, 79.0f};
    stat_ctrack_mem[0]->sideSlope = 0.25f;
    stat_ctrack_mem[1]->sideSlope = -0.5f;
    tdm->MakeNewCTImage();
    EXPECT_EQ(codeArea[0], 18);
    EXPECT_EQ(codeArea[1], 10);
    EXPECT_EQ(codeArea[2], 80 - 18);
    EXPECT_EQ(codeArea[3], 72 - 10);
    EXPECT_EQ(codeArea[4], 2);
    EXPECT_DOUBLE_EQ(ctLeftSlope, 0.25);
    EXPECT_DOUBLE_EQ(ctRightSlope, -0.5);
}

TEST_F(ClockTrackFitTest, LateralDerivativeAcrossAnEdge) {
    for (int r = 0; r < 300; ++r)
        for (int c = 0; c < 300; ++c) bmp->blurredRows[r][c] = c < 100 ? kDark : kLight;
    op_settings1.SetMilFactor(182);
    op_settings1.SetDotPeen(0);
    // Down column 100: every step sees 20 on one side and 220 on the other.
    EXPECT_FLOAT_EQ(GetLateralDerivative(50, 100, 150, 100), 200.0f);
    // Along a flat part: nothing.
    EXPECT_FLOAT_EQ(GetLateralDerivative(50, 200, 150, 200), 0.0f);
    // Twice the pixel density halves it.
    op_settings1.SetMilFactor(364);
    EXPECT_FLOAT_EQ(GetLateralDerivative(50, 100, 150, 100), 100.0f);
}

TEST_F(ClockTrackFitTest, RoughCornersWhereTheSearchLinesMeet) {
    ClockTrack *v = tdm->track2;
    v->image = bmp;
    t->sideSlope = 0;
    t->peakIntercept = 102;
    t->valleyIntercept = 96;
    v->lineType = YFROMX;
    v->sideSlope = 0;
    v->peakIntercept = 147;
    v->valleyIntercept = 153;
    EXPECT_EQ(FindCTPoints(t, v), 1);
    EXPECT_FLOAT_EQ(t->peakCorner.x, 102.0f);
    EXPECT_FLOAT_EQ(t->peakCorner.y, 153.0f);
    EXPECT_FLOAT_EQ(t->outerCorner.x, 96.0f);
    EXPECT_FLOAT_EQ(t->outerCorner.y, 153.0f);
    EXPECT_FLOAT_EQ(v->peakCorner.x, 96.0f);
    EXPECT_FLOAT_EQ(v->peakCorner.y, 147.0f);
    EXPECT_FLOAT_EQ(v->outerCorner.y, 153.0f);
    v->peakIntercept = 297;
    EXPECT_EQ(FindCTPoints(t, v), 0);
}

}  // namespace
