#include "engine/datamatrix/TheoreticalGrid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "engine/datamatrix/ClockTrack.h"
#include "tests/engine/datamatrix/DmxFixture.h"

namespace {

class TheoreticalGridTest : public dmxtest::DmxTest {
protected:
    // The finder's tracks, level and upright, parallel to their L sides (no
    // vanishing points); their centres are the test's.
    void Tracks(ClockTrack *h, ClockTrack *v) {
        tdm->horzTrack = h;
        tdm->vertTrack = v;
        h->isHorizontal = 1;
        v->isHorizontal = 0;
        hs.lineType = XFROMY;
        vs.lineType = YFROMX;
        h->parallelSide = &hs;
        v->parallelSide = &vs;
        h->lineType = XFROMY;
        v->lineType = YFROMX;
        h->fitSlope = v->fitSlope = 0;
    }
    TempEdgeInfo hs{}, vs{};
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(200, 200);
        Paint([](int, int) { return 200; });
        bmp->SetActiveImage(CAMERA_PLANE);
        tdm = new TdmFinder(bmp, dvi, 4.0f);
        SetArea(5, 195, 5, 195);
    }
    // A 10 x 10 symbol whose border entries lie on a 10-pixel grid from
    // (20, 30), except the top row, which is bent upwards in its middle.
    void Border() {
        tdm->rows = tdm->cols = 8;
        for (int k = 0; k < 10; ++k) {
            dvi->idealCentres[1][k + 1] = MyFloatPoint{20.0f - (k == 5 ? 4.0f : 0.0f), 30.0f + 10 * k};
            dvi->idealCentres[10][k + 1] = MyFloatPoint{110, 30.0f + 10 * k};
            dvi->idealCentres[k + 1][1] = MyFloatPoint{20.0f + 10 * k, 30};
            dvi->idealCentres[k + 1][10] = MyFloatPoint{20.0f + 10 * k, 120};
        }
    }
};

TEST_F(TheoreticalGridTest, ThresholdCrossingBetweenTwoPixels) {
    camera_rows[10][50] = 40;
    camera_rows[12][50] = 200;
    MyFloatPoint p = LinearInterpolation(MyFloatPoint{10, 50}, MyFloatPoint{12, 50}, 120);
    EXPECT_FLOAT_EQ(p.x, 11.0f);
    EXPECT_FLOAT_EQ(p.y, 50.0f);
    // The same from the other end.
    p = LinearInterpolation(MyFloatPoint{12, 50}, MyFloatPoint{10, 50}, 120);
    EXPECT_FLOAT_EQ(p.x, 11.0f);
    // Both on one side: the second end.
    p = LinearInterpolation(MyFloatPoint{10, 50}, MyFloatPoint{12, 50}, 30);
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    p = LinearInterpolation(MyFloatPoint{10, 50}, MyFloatPoint{12, 50}, 250);
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    // One end exactly at the threshold: interpolated (to that end).
    p = LinearInterpolation(MyFloatPoint{10, 50}, MyFloatPoint{12, 50}, 40);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    // Both exactly at it: no crossing to divide out, the second end.
    camera_rows[12][50] = 40;
    p = LinearInterpolation(MyFloatPoint{10, 50}, MyFloatPoint{12, 50}, 40);
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 50.0f);
    EXPECT_FLOAT_EQ(CalcDistance(MyFloatPoint{1, 2}, MyFloatPoint{4, 6}), 5.0f);
}

TEST_F(TheoreticalGridTest, BorderEntriesComeBackAndInnerOnesCross) {
    Border();
    // (0, 5) is the top border entry itself, bent as it is.
    MyFloatPoint p = tdm->GetTheoreticalModuleCenters(0, 5);
    EXPECT_FLOAT_EQ(p.x, 16.0f);
    EXPECT_FLOAT_EQ(p.y, 80.0f);
    // (4, 5): row 4's border line (row 60) crosses column 5's, from the bent
    // top (16, 80) to the bottom (110, 80).
    p = tdm->GetTheoreticalModuleCenters(4, 5);
    EXPECT_FLOAT_EQ(p.x, 60.0f);
    EXPECT_FLOAT_EQ(p.y, 80.0f);
    p = tdm->GetTheoreticalModuleCenters(9, 3);
    EXPECT_FLOAT_EQ(p.x, 110.0f);
    p = tdm->GetTheoreticalModuleCenters(3, 9);
    EXPECT_FLOAT_EQ(p.y, 120.0f);
    // Ring positions: the corners and the others are (0, 0); one in line with
    // a border column returns that column's ring entry unchanged.
    for (const auto &ij : {std::make_pair(-1, -1), std::make_pair(-1, 4), std::make_pair(10, 10),
                           std::make_pair(4, 10)}) {
        p = tdm->GetTheoreticalModuleCenters(ij.first, ij.second);
        EXPECT_EQ(p.x, 0.0f) << ij.first << "," << ij.second;
        EXPECT_EQ(p.y, 0.0f);
    }
    dvi->idealCentres[0][1] = MyFloatPoint{7, 8};
    p = tdm->GetTheoreticalModuleCenters(-1, 0);
    EXPECT_EQ(p.x, 7.0f);
}

TEST_F(TheoreticalGridTest, GridsOfTwelveByTwelveAndTheFileSwitches) {
    Border();
    ClockTrack *h = tdm->track1, *v = tdm->track2;
    Tracks(h, v);
    for (int k = 0; k < 10; ++k) {
        h->centres[k] = MyFloatPoint{20, 30.0f + 10 * k};
        v->centres[k] = MyFloatPoint{20.0f + 10 * k, 120};
    }
    h->savedBefore = MyFloatPoint{20, 20};
    h->savedAfter = MyFloatPoint{20, 130};
    v->savedAfter = MyFloatPoint{10, 120};
    v->savedBefore = MyFloatPoint{120, 120};
    dvi->measuredCentres[12][12] = MyFloatPoint{-5, -5};

    op_settings1.SetSaveWidMode(1);
    op_settings1.SetNewGrade(1);
    tdm->CreateSymbolCenters();
    EXPECT_FALSE(std::ifstream("centers.txt").good());
    // The measured grid: the sea of points over the ring as well.
    EXPECT_FLOAT_EQ(dvi->measuredCentres[0][0].x, 10.0f);
    EXPECT_FLOAT_EQ(dvi->measuredCentres[0][0].y, 20.0f);
    EXPECT_FLOAT_EQ(dvi->measuredCentres[11][11].x, 120.0f);
    EXPECT_FLOAT_EQ(dvi->measuredCentres[11][11].y, 130.0f);
    EXPECT_FLOAT_EQ(dvi->measuredCentres[5][6].x, 60.0f);
    EXPECT_FLOAT_EQ(dvi->measuredCentres[5][6].y, 80.0f);
    EXPECT_EQ(dvi->measuredCentres[12][12].x, -5.0f);  // beyond the 12 x 12 grid
    EXPECT_FLOAT_EQ(dvi->idealCentres[5][6].x, 60.0f);
    EXPECT_EQ(dvi->idealCentres[11][11].x, 0.0f);

    op_settings1.SetNewGrade(0);
    tdm->CreateSymbolCenters();
    std::ifstream file("centers.txt");
    ASSERT_TRUE(file.good());
    std::string line, second;
    std::getline(file, line);
    std::getline(file, second);
    int lines = 2;
    while (std::getline(file, line)) ++lines;
    EXPECT_EQ(lines, 12);
    // Row 0 of the symbol: the ring entry (0, 0), the border entry of column
    // 0 (20, 30), then the top border, ... ("  %.6f,%.6f" each).
    EXPECT_EQ(second.substr(0, 46), "  0.000000,0.000000  20.000000,30.000000  20.0");
}

TEST_F(TheoreticalGridTest, CentreColourAgainstTheGlobalThreshold) {
    ClockTrack *h = tdm->track1, *v = tdm->track2;
    Tracks(h, v);
    tdm->rows = tdm->cols = 8;
    h->centres[2] = MyFloatPoint{20, 40.9f};
    v->centres[3] = MyFloatPoint{50.9f, 120};
    dvi->threshold = 150;
    camera_rows[50][40] = 100;  // the centre truncated, not rounded
    EXPECT_EQ(tdm->CenterIsBlackOrWhite(3, 2), 0);
    camera_rows[50][40] = 150;
    EXPECT_EQ(tdm->CenterIsBlackOrWhite(3, 2), 1);
}

}  // namespace
