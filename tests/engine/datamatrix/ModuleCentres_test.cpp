#include "engine/datamatrix/ModuleCentres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "tests/engine/datamatrix/DmxFixture.h"

namespace {

std::vector<std::pair<int, int>> drawn;
void record_pixel(int row, int column, int) { drawn.emplace_back(row, column); }
struct Circle {
    float x, y, diameter;
    int colour;
};
std::vector<Circle> circles;
void record_circle(float x, float y, float d, int c) { circles.push_back(Circle{x, y, d, c}); }

// Tracks whose centre lines run parallel to their L sides: the grid is the
// rows of the vertical track's centres crossed with the columns of the
// horizontal track's.
class ModuleCentresTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(400, 400);
        tdm = new TdmFinder(bmp, dvi, 4.0f);
        SetArea(5, 395, 5, 395);
        drawn.clear();
        circles.clear();
        pixelOnScreen = record_pixel;
        drawACircle = record_circle;
    }
    void TearDown() override {
        for (TempEdgeInfo *s : sides) delete s;
        pixelOnScreen = saved_pixel;
        drawACircle = saved_circle;
        DmxTest::TearDown();
    }
    // A pair of tracks for a region of n x n modules (finder included) with
    // its top-left module centre at (row, col) and pitch p.
    void Pair(ClockTrack *h, ClockTrack *v, int n, float row, float col, float p) {
        TempEdgeInfo *hs = new TempEdgeInfo(), *vs = new TempEdgeInfo();
        sides.push_back(hs);
        sides.push_back(vs);
        hs->lineType = XFROMY;
        hs->linSlope = 0;
        hs->linIntercept = row + p * (n - 1);
        vs->lineType = YFROMX;
        vs->linSlope = 0;
        vs->linIntercept = col;
        h->isHorizontal = 1;
        v->isHorizontal = 0;
        h->parallelSide = hs;
        v->parallelSide = vs;
        h->lineType = XFROMY;
        v->lineType = YFROMX;
        h->fitSlope = v->fitSlope = 0;
        h->sideSlope = v->sideSlope = 0;
        h->midIntercept = row;
        v->midIntercept = col + p * (n - 1);
        for (int k = 0; k < n; ++k) {
            h->centres[k] = MyFloatPoint{row, col + p * k};
            v->centres[k] = MyFloatPoint{row + p * k, col + p * (n - 1)};
        }
        h->savedBefore = MyFloatPoint{row, col - p};
        h->savedAfter = MyFloatPoint{row, col + p * n};
        v->savedAfter = MyFloatPoint{row - p, col + p * (n - 1)};
        v->savedBefore = MyFloatPoint{row + p * n, col + p * (n - 1)};
        h->moduleCount = v->moduleCount = uint8_t(n);
    }
    std::vector<TempEdgeInfo *> sides;
    PixelOnScreenFn saved_pixel = pixelOnScreen;
    DrawACircleFn saved_circle = drawACircle;
};

TEST(ModuleCentreHelpers, ComparePointsPrefersTheFirstOnATie) {
    EXPECT_EQ(ComparePoints(MyFloatPoint{0, 0}, MyFloatPoint{3, 4}, MyFloatPoint{4, 3}), 1);
    EXPECT_EQ(ComparePoints(MyFloatPoint{0, 0}, MyFloatPoint{3, 5}, MyFloatPoint{4, 3}), 2);
}

TEST_F(ModuleCentresTest, ParallelTracksGiveTheParallelGrid) {
    Pair(tdm->track1, tdm->track2, 10, 50, 60, 8);
    tdm->horzTrack = tdm->track1;
    tdm->vertTrack = tdm->track2;
    tdm->rows = tdm->cols = 8;
    for (int i = -1; i <= 10; ++i)
        for (int j = -1; j <= 10; ++j) {
            const MyFloatPoint p = tdm->GetModuleCenter_SeaOfPoints(i, j);
            EXPECT_FLOAT_EQ(p.x, 50 + 8 * i) << i << "," << j;
            EXPECT_FLOAT_EQ(p.y, 60 + 8 * j) << i << "," << j;
            const MyFloatPoint q = tdm->GetBitCenter(i, j);
            EXPECT_FLOAT_EQ(q.x, p.x);
            EXPECT_FLOAT_EQ(q.y, p.y);
            const MyFloatPoint r = tdm->GetQuadrantBitCenter(i, j, tdm->track2, tdm->track1);
            EXPECT_FLOAT_EQ(r.x, p.x);
            EXPECT_FLOAT_EQ(r.y, p.y);
        }
    // Beyond the ring, and without a horizontal and a vertical track: none.
    EXPECT_EQ(tdm->GetQuadrantBitCenter2(11, 3, tdm->track1, tdm->track2).x, 0.0f);
    EXPECT_EQ(tdm->GetQuadrantBitCenter2(3, 3, tdm->track1, tdm->track1).x, 0.0f);
    // Data coordinates are the same modules for one region.
    const MyFloatPoint d = tdm->GetModuleCenter_DataOnly(3, 4);
    EXPECT_FLOAT_EQ(d.x, 50 + 8 * 3);
    EXPECT_FLOAT_EQ(d.y, 60 + 8 * 4);
    // Positions off the image are clamped to it.
    Pair(tdm->track1, tdm->track2, 10, -20, 380, 8);
    const MyFloatPoint c = tdm->GetModuleCenter_SeaOfPoints(-1, 9);
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 399.0f);
}

TEST_F(ModuleCentresTest, CentreLinesMeetAtTheVanishingPoints) {
    Pair(tdm->track1, tdm->track2, 10, 50, 60, 8);
    ClockTrack *h = tdm->track1, *v = tdm->track2;
    // The top track's centre line tilts towards its L side: they meet at
    // column 260 on row 122; the right track's centre line leans towards the
    // left side and meets it far below.
    h->fitSlope = (122.0f - 50.0f) / 200.0f;
    h->midIntercept = 50.0f - h->fitSlope * 60.0f;
    v->fitSlope = -72.0f / 300.0f;
    v->midIntercept = 132.0f - v->fitSlope * 50.0f;
    const MyFloatPoint PH{122.0f, 260.0f};
    const MyFloatPoint PV = Intersect(v->fitSlope, v->midIntercept, YFROMX, 0.0f, 60.0f, YFROMX);
    tdm->rows = tdm->cols = 8;
    for (int i : {0, 4, 9}) {
        for (int j : {0, 5, 9}) {
            Aline row, col;
            FindLineFromTwoPoints(&row, &v->centres[i], &PH);
            FindLineFromTwoPoints(&col, &h->centres[j], &PV);
            const MyFloatPoint want = Intersect(&row, &col);
            const MyFloatPoint got = tdm->GetQuadrantBitCenter2(i, j, h, v);
            EXPECT_NEAR(got.x, want.x, 1e-3) << i << "," << j;
            EXPECT_NEAR(got.y, want.y, 1e-3) << i << "," << j;
        }
    }
}

TEST_F(ModuleCentresTest, FourRegionsTakeTheTracksOfTheirRegion) {
    // 32 x 32: regions of 16 x 16 modules (14 data modules), each pair its
    // own grid 200 pixels apart so that a wrong pair shows.
    tdm->multiDataRegions = 4;
    tdm->regionRows = tdm->regionCols = 14;
    tdm->rows = tdm->cols = 28;
    struct Region {
        int first, rb, cb;
    } regions[] = {{0, 1, 0}, {2, 0, 0}, {4, 1, 1}, {6, 0, 1}};
    for (const Region &r : regions) {
        tdm->clockTracks[r.first] = stat_ctrack_mem[r.first];
        tdm->clockTracks[r.first + 1] = stat_ctrack_mem[r.first + 1];
        Pair(stat_ctrack_mem[r.first], stat_ctrack_mem[r.first + 1], 16, 10.0f + 180 * r.rb, 10.0f + 180 * r.cb, 5);
    }
    // Whole-symbol (20, 5): lower left region, its module (4, 5).
    MyFloatPoint p = tdm->GetModuleCenter_SeaOfPoints(20, 5);
    EXPECT_FLOAT_EQ(p.x, 190 + 5 * 4);
    EXPECT_FLOAT_EQ(p.y, 10 + 5 * 5);
    // (3, 17): upper right, module (3, 1).
    p = tdm->GetModuleCenter_SeaOfPoints(3, 17);
    EXPECT_FLOAT_EQ(p.x, 10 + 5 * 3);
    EXPECT_FLOAT_EQ(p.y, 190 + 5 * 1);
    // (32, 32): the far ring of the lower right region.
    p = tdm->GetModuleCenter_SeaOfPoints(32, 32);
    EXPECT_FLOAT_EQ(p.x, 190 + 5 * 16);
    EXPECT_FLOAT_EQ(p.y, 190 + 5 * 16);
    // Data (15, 16) is module (1, 2) of the lower right region.
    p = tdm->GetModuleCenter_DataOnly(15, 16);
    EXPECT_FLOAT_EQ(p.x, 190 + 5 * 1);
    EXPECT_FLOAT_EQ(p.y, 190 + 5 * 2);
    const MySignedPoint s = tdm->TranslateDataToSea(15, 16);
    EXPECT_EQ(s.x, 17);
    EXPECT_EQ(s.y, 18);
    EXPECT_EQ(tdm->TranslateDataToSea(3, 4).x, 3);
}

TEST_F(ModuleCentresTest, NegativeImageExchangesTheTracks) {
    ClockTrack *h = tdm->track1, *v = tdm->track2;
    TempEdgeInfo a{}, b{};
    // A: the parallel side from the corner (100, 50) to (100, 150); B: the
    // crossing side from the corner up to (0, 50). A's direction turned a
    // quarter from B's corner points up: the normal reading.
    a.P1 = MyFloatPoint{100, 50};
    a.P2 = MyFloatPoint{100, 150};
    a.cornerEnd = 1;
    b.P1 = MyFloatPoint{100, 50};
    b.P2 = MyFloatPoint{0, 50};
    b.cornerEnd = 1;
    h->parallelSide = &a;
    h->crossSide = &b;
    h->isHorizontal = 1;
    v->isHorizontal = 0;
    tdm->horzTrack = h;
    tdm->vertTrack = v;
    dvi->light_module_flag = 1;
    tdm->CheckForInvert();
    EXPECT_EQ(dvi->light_module_flag, 0);
    EXPECT_EQ(tdm->horzTrack, h);
    // The same sides seen the other way round: negative.
    b.P2 = MyFloatPoint{200, 50};
    tdm->CheckForInvert();
    EXPECT_EQ(dvi->light_module_flag, 1);
    EXPECT_EQ(tdm->horzTrack, v);
    EXPECT_EQ(tdm->vertTrack, h);
    EXPECT_EQ(v->isHorizontal, 1);
    EXPECT_EQ(h->isHorizontal, 0);
}

TEST_F(ModuleCentresTest, ModuleCrossHasThirteenPixels) {
    tdm->rows = tdm->cols = 8;
    dvi->measuredCentres[3][4] = MyFloatPoint{100.2f, 200.7f};
    tdm->XoutBit2(2, 3, 0);
    const std::set<std::pair<int, int>> got(drawn.begin(), drawn.end());
    const std::set<std::pair<int, int>> want = {{100, 201}, {99, 200}, {101, 202}, {101, 200}, {99, 202},
                                                {98, 199},  {102, 203}, {102, 199}, {98, 203}, {101, 201},
                                                {99, 201},  {100, 202}, {100, 200}};
    EXPECT_EQ(drawn.size(), 13u);
    EXPECT_EQ(got, want);
    // Positions are limited to the ring around the symbol.
    drawn.clear();
    dvi->measuredCentres[0][0] = MyFloatPoint{50, 50};
    tdm->XoutBit2(-5, -7, 0);
    EXPECT_EQ(drawn.size(), 13u);
    EXPECT_EQ(drawn[0], std::make_pair(50, 50));
}

TEST_F(ModuleCentresTest, ErrorBitsAreCrossedOnTheirDataModules) {
    // A 12 x 12 symbol on a 10-pixel grid from (50, 60): codeword 4's bit 8
    // sits at mapping position (1, 7), data module (2, 8).
    Pair(tdm->track1, tdm->track2, 12, 50, 60, 10);
    tdm->horzTrack = tdm->track1;
    tdm->vertTrack = tdm->track2;
    tdm->rows = tdm->cols = 12;
    ASSERT_EQ(tdm->CalcCWinfo(), 1);
    tdm->rows = tdm->cols = 10;
    tdm->ecc200();
    unsigned char read[] = {0x00}, corrected[] = {0x01};
    int index[] = {3};
    MySignedPoint out[8] = {};
    ASSERT_EQ(tdm->DrawErrorBitmap(read, corrected, index, 1, out), 1);
    ASSERT_EQ(drawn.size(), 13u);
    EXPECT_EQ(drawn[0], std::make_pair(50 + 10 * 2, 60 + 10 * 8));
}

TEST_F(ModuleCentresTest, SearchCircleAroundTheCentreOrThePointer) {
    diameter = 30;  // radius 40
    Draw_circle(COLOR_GREEN);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_FLOAT_EQ(circles[0].x, 200.0f);
    EXPECT_FLOAT_EQ(circles[0].y, 200.0f);
    EXPECT_FLOAT_EQ(circles[0].diameter, 80.0f);
    for (const auto &p : drawn) {
        const double r = std::hypot(p.first - 200.0, p.second - 200.0);
        EXPECT_NEAR(r, 40.0, 1.0);
    }
    EXPECT_GT(drawn.size(), 200u);
    tdm->usePointer = 1;
    tdm->pointerRow = 120;
    tdm->pointerCol = 90;
    Draw_circle(COLOR_GREEN);
    EXPECT_FLOAT_EQ(circles[1].x, 120.0f);
    EXPECT_FLOAT_EQ(circles[1].y, 90.0f);
}

}  // namespace
