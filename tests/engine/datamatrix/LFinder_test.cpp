// The L-finder search and the clock-track search on drawn Data Matrix frames:
// the search finds the L, the tracks, the size and the codewords, which
// decode to zint's text; the corner tests on hand-made lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/HighLevelDecode.h"
#include "engine/datamatrix/LFinder.h"
#include "engine/linear/NumericHelpers.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/datamatrix/DrawnDmx.h"

namespace {

struct Case {
    const char *name;
    int zintSize;      // zint's option2
    int modules;       // rows of the symbol drawn
    double pixels;     // per module
    double angle;
    bool inverted;
    double tilt;
    double growth;
    const char *text = "QUILMARK L FINDER 0123456789";
};

class LFinderSearchTest : public dmxtest::DmxTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        const Case &c = GetParam();
        d = dmxtest::DrawDmx(c.zintSize, c.text, c.pixels, c.angle, c.tilt, 0, kWidth, kHeight, c.inverted, c.growth);
        ASSERT_EQ(d.size, c.modules);
        StartImage(kWidth, kHeight);
        dmxtest::LoadFrame(d.frame);
        tdm = new TdmFinder(bmp, dvi, float(std::max(2.0, 0.6 * c.pixels)));
    }

    std::string Decoded() {
        const int data = tdm->dataCodewords, check = tdm->corrCodewords;
        std::vector<unsigned char> text(DM_TEXT_SIZE, 0), flags(DM_TEXT_SIZE, 0);
        DM_Hidec hidec(ccw_str, text.data(), flags.data(), data, data + check);
        const int length = hidec.ParseCws();
        return std::string(text.begin(), text.begin() + length);
    }

    static constexpr int kWidth = 480, kHeight = 400;
    dmxtest::DrawnDmx d;
};

TEST_P(LFinderSearchTest, FindsTheLTracksAndSizeAndTheCodewordsDecodeToZintsText) {
    ASSERT_EQ(tdm->FindDmx(0), 1);
    const Case &c = GetParam();
    // The mapping matrix: the symbol less the L and the tracks of each region.
    const int border = c.modules > 26 ? 4 : 2;
    EXPECT_EQ(tdm->rows + border, c.modules);
    EXPECT_EQ(tdm->cols + border, c.modules);
    EXPECT_EQ(tdm->multiDataRegions, c.modules > 26 ? 4 : 0);
    EXPECT_EQ(dvi->light_module_flag, c.inverted ? 1 : 0);
    EXPECT_EQ(dvi->noFailedCandidate, 1);
    EXPECT_EQ(Decoded(), c.text);
    // The L's corner is the outer corner of the bottom-left module.
    const MyFloatPoint corner = d.at(0, c.modules);
    EXPECT_NEAR(tdm->lCorner.x, corner.x, 2.0);
    EXPECT_NEAR(tdm->lCorner.y, corner.y, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Frames, LFinderSearchTest,
                         ::testing::Values(Case{"Size22At6px", 7, 22, 6.0, 0, false, 0, 0},
                                           Case{"Size22At4px", 7, 22, 4.0, 0, false, 0, 0},
                                           Case{"Size22At3px", 7, 22, 3.0, 0, false, 0, 0},
                                           Case{"Size14At10px", 3, 14, 10.0, 0, false, 0, 0, "QM 14"},
                                           Case{"Size22Turned90", 7, 22, 6.0, 90, false, 0, 0},
                                           Case{"Size22Turned180", 7, 22, 6.0, 180, false, 0, 0},
                                           Case{"Size22Turned270", 7, 22, 6.0, 270, false, 0, 0},
                                           Case{"Size22Turned15", 7, 22, 6.0, 15, false, 0, 0},
                                           Case{"Size22Turned45", 7, 22, 6.0, 45, false, 0, 0},
                                           Case{"Size22Inverted", 7, 22, 6.0, 0, true, 0, 0},
                                           Case{"Size22Tilted", 7, 22, 6.0, 0, false, 20, 0},
                                           Case{"Size22Growth20", 7, 22, 6.0, 0, false, 0, 0.2},
                                           Case{"Size32FourRegions", 10, 32, 5.0, 0, false, 0, 0}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace

namespace {

using dmxtest::SeedLine;

class LCornerTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(400, 300);
        A = new TempEdgeInfo();
        B = new TempEdgeInfo();
    }
    void TearDown() override {
        delete A;
        delete B;
        DmxTest::TearDown();
    }
    TempEdgeInfo *A = nullptr, *B = nullptr;
};

TEST_F(LCornerTest, EndCaseIsTheNearestPairOfEndsWithinOneAndAHalfTolerances) {
    const MyFloatPoint c{150, 100};
    struct EndCase {
        MyFloatPoint a1, a2, b1, b2;
        int expected;
    };
    const EndCase cases[] = {
        {c, {150, 200}, {152, 100}, {50, 100}, 1},
        {c, {150, 200}, {50, 100}, {152, 100}, 2},
        {{150, 200}, c, {152, 100}, {50, 100}, 3},
        {{150, 200}, c, {50, 100}, {152, 100}, 4},
        // 14.9 pixels apart: inside 1.5 x 10; 15.1 outside.
        {c, {150, 200}, {164.9f, 100}, {250, 100}, 1},
        {c, {150, 200}, {165.1f, 100}, {250, 100}, 0},
    };
    for (const EndCase &e : cases) {
        SeedLine(A, e.a1, e.a2);
        SeedLine(B, e.b1, e.b2);
        EXPECT_EQ(LCheckEnds(A, B, 10.0f), e.expected) << e.b1.x;
    }
}

TEST_F(LCornerTest, SidesMustStandWithinFiveDegreesOfARightAngle) {
    const MyFloatPoint c{200, 100};
    const double pi = 3.14159265358979323846;
    SeedLine(A, c, MyFloatPoint{200, 250});
    for (const auto &angle : {std::make_pair(84.0, 0), std::make_pair(86.0, 1), std::make_pair(90.0, 1),
                              std::make_pair(94.0, 1), std::make_pair(96.0, 0)}) {
        const double a = angle.first * pi / 180.0;
        SeedLine(B, c, MyFloatPoint{float(200 - 150 * std::sin(a)), float(100 + 150 * std::cos(a))});
        EXPECT_EQ(CheckPerp(A, B, c), angle.second) << angle.first;
    }
    // A corner outside the image, or a midpoint on the corner, fails.
    SeedLine(B, c, MyFloatPoint{50, 100});
    EXPECT_EQ(CheckPerp(A, B, MyFloatPoint{-1, 100}), 0);
    SeedLine(B, MyFloatPoint{200.4f, 100}, MyFloatPoint{199.6f, 100});
    EXPECT_EQ(CheckPerp(A, B, c), 0);
}

TEST_F(LCornerTest, CornerEndsAndColoursOfTheTwoSides) {
    const MyFloatPoint c{200, 100};
    SeedLine(A, c, MyFloatPoint{200, 250});
    SeedLine(B, MyFloatPoint{50, 100}, c);
    WhichPointAtIntersection(A, B, c);
    EXPECT_EQ(A->cornerEnd, 1);
    EXPECT_EQ(B->cornerEnd, 2);
    // Different corner ends: the same colour on the left of both.
    A->leftColor = B->leftColor = PIXEL_BLACK;
    EXPECT_EQ(CheckColor(A, B), 1);
    B->leftColor = PIXEL_WHITE;
    EXPECT_EQ(CheckColor(A, B), 0);
    // The same corner end: different colours.
    SeedLine(B, c, MyFloatPoint{50, 100});
    WhichPointAtIntersection(A, B, c);
    EXPECT_EQ(CheckColor(A, B), 1);
    B->leftColor = PIXEL_BLACK;
    EXPECT_EQ(CheckColor(A, B), 0);
}

TEST_F(LCornerTest, AFrameWithoutEdgesEndsWhenTheScanLinesLeaveTheInnerArea) {
    Paint([](int, int) { return 200; });
    tdm = new TdmFinder(bmp, dvi, 4.0f);
    EXPECT_EQ(tdm->FindDmx(0), 0);
    EXPECT_EQ(tdm->edgeMgr.NumGoodLines(), 0);
}

// An aperture of a tenth of a pixel (the diameter a camera scale of tens of
// thousands of mils a pixel gives) still moves the scan lines on: over a
// frame of edges everywhere the search ends.
TEST_F(LCornerTest, AFrameOfEdgesEndsUnderAnApertureOfATenthOfAPixel) {
    Paint([](int r, int c) { return ((r / 7) + (c / 5)) % 2 == 0 ? 40 : 210; });
    tdm = new TdmFinder(bmp, dvi, 0.1f);
    EXPECT_EQ(tdm->FindDmx(0), 0);
}

// Aperture 4 pixels: the L search takes lines of 30 pixels. A lone line of
// 30 up to below 120 pixels may be the long side of a rectangle whose short
// side was too short to keep; a shorter one, or one as long as four short
// sides or longer (a bar's edge, a stripe), is not an L seen.
TEST_F(LCornerTest, ALoneLineIsSeenAsTheLongSideOfARectangleOnlyWhenItCouldBeOne) {
    tdm = new TdmFinder(bmp, dvi, 4.0f);
    TempEdgeInfo *line = tdm->edgeMgr.GetNextEdge();
    ASSERT_NE(line, nullptr);
    for (const auto &length : {std::make_pair(29.0f, false), std::make_pair(30.0f, true),
                               std::make_pair(119.0f, true), std::make_pair(120.0f, false)}) {
        SeedLine(line, MyFloatPoint{150, 100}, MyFloatPoint{150, 100 + length.first});
        line->state = EDGE_GOOD;
        EXPECT_EQ(tdm->LSeen(0.4f), length.second) << length.first;
    }
}

struct RectangleCase {
    const char *name;
    int zintSize;
    bool accepted;
};

class RectangularLTest : public dmxtest::DmxTest, public ::testing::WithParamInterface<RectangleCase> {};

// The outermost row and column of the drawn symbol count its modules; only
// the rectangular sizes pass.
TEST_P(RectangularLTest, OutermostRunsMustCountARectangularSize) {
    constexpr int kWidth = 400, kHeight = 300;
    constexpr double kPixels = 8;
    const dmxtest::DrawnDmx d = dmxtest::DrawDmx(GetParam().zintSize, "AB12", kPixels, 0, 0, 0, kWidth, kHeight);
    StartImage(kWidth, kHeight);
    dmxtest::LoadFrame(d.frame);
    tdm = new TdmFinder(bmp, dvi, 4.0f);
    SetArea(2, kHeight - 3, 2, kWidth - 3);
    const int rows = d.symbol.pieces[0].rows, cols = d.symbol.pieces[0].cols;
    TempEdgeInfo left{}, bottom{};
    SeedLine(&left, d.at(0, rows), d.at(0, 0));
    SeedLine(&bottom, d.at(0, rows), d.at(cols, rows));
    // Without an X dimension or an orientation every L passes.
    op_settings1.SetXdim(0);
    op_settings1.SetOrientation(1);
    EXPECT_TRUE(tdm->ValidateLsideLines(bmp->blackWhiteRows, &left, &bottom, 1));
    int xdim = 1;
    while (ConvertMilsToPixs(float(xdim) / 10.0f) < int(kPixels)) ++xdim;
    ASSERT_EQ(ConvertMilsToPixs(float(xdim) / 10.0f), int(kPixels));
    op_settings1.SetXdim(static_cast<uint16_t>(xdim));
    op_settings1.SetOrientation(0);
    EXPECT_TRUE(tdm->ValidateLsideLines(bmp->blackWhiteRows, &left, &bottom, 1));
    op_settings1.SetOrientation(1);
    EXPECT_EQ(tdm->ValidateLsideLines(bmp->blackWhiteRows, &left, &bottom, 1), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RectangularLTest,
                         ::testing::Values(RectangleCase{"Rectangle8x18", 25, true},
                                           RectangleCase{"Rectangle12x26", 27, true},
                                           RectangleCase{"Rectangle16x36", 29, true},
                                           RectangleCase{"Square10", 1, false}, RectangleCase{"Square18", 5, false}),
                         [](const ::testing::TestParamInfo<RectangleCase> &i) { return std::string(i.param.name); });

}  // namespace

namespace {

class FourRegionTest : public dmxtest::DmxTest {
protected:
    void Draw() {
        qmtest::SymbolSpec s;
        s.symbology = BARCODE_DATAMATRIX;
        s.option2 = 10;
        s.data = "QUILMARK-32-FOUR-REGIONS-0123456789";
        d.symbol = qmtest::encodeSymbol(s);
        d.size = 32;
        d.spec.width = kWidth;
        d.spec.height = kHeight;
        d.spec.pixelsPerModule = 6;
        d.frame = qmtest::renderFrame(d.symbol, d.spec);
        StartImage(kWidth, kHeight);
        dmxtest::LoadFrame(d.frame);
        tdm = new TdmFinder(bmp, dvi, 3.6f);
    }
    static constexpr int kWidth = 400, kHeight = 320;
    dmxtest::DrawnDmx d;
};

// The ideal grid's border entries of every region lie on the drawn module
// centres of the region's outermost rows and columns.
TEST_F(FourRegionTest, TheoreticalTrackCentresLieOnTheDrawnModules) {
    Draw();
    ASSERT_EQ(tdm->FindDmx(0), 1);
    ASSERT_EQ(tdm->multiDataRegions, 4);
    tdm->CreateSymbolCenters();
    for (const int row : {0, 15, 16, 31})
        for (int col = 0; col < 32; col += 3) {
            const MyFloatPoint want = d.centre(row, col);
            const MyFloatPoint got = dvi->idealCentres[row + 1][col + 1];
            EXPECT_NEAR(got.x, want.x, 1.0) << row << "," << col;
            EXPECT_NEAR(got.y, want.y, 1.0) << row << "," << col;
        }
}

}  // namespace

namespace {

// A four-region symbol whose data modules are spoilt beyond its error
// correction, the finder pattern and the alignment patterns left whole.
class SpoiltFourRegionTest : public dmxtest::DmxTest {
protected:
    // A 44 x 44 at 5 px with every third data module of each region turned.
    void Draw() {
        d = dmxtest::DrawDmx(13, "QUILMARK-FOUR-REGIONS-0123456789", 5.0, 0, 0, 0, kWidth, kHeight);
        const int h = d.size / 2;
        for (int r0 : {0, h})
            for (int c0 : {0, h})
                for (int r = r0 + 2; r < r0 + h - 2; ++r)
                    for (int c = c0 + 2; c < c0 + h - 2; ++c)
                        if ((r + c) % 3 == 0)
                            (d.dark(r, c) ? d.spec.damage.erase : d.spec.damage.blacken).push_back({r, c, 0});
        d.frame = qmtest::renderFrame(d.symbol, d.spec);
        StartImage(kWidth, kHeight);
        dmxtest::LoadFrame(d.frame);
        tdm = new TdmFinder(bmp, dvi, 3.0f);
    }
    static constexpr int kWidth = 480, kHeight = 400;
    dmxtest::DrawnDmx d;
};

// Every third data module turned is far beyond what the 56 error correction
// codewords can mend. With the failed-correction grid switched on,
// the finder rebuilds the regions from the whole-symbol tracks it located and
// samples them, and reports the failed correction.
TEST_F(SpoiltFourRegionTest, FailedCorrectionGridIsRebuiltFromTheWholeSymbolTracks) {
    op_settings1.SetEnableECCfailGrid(1);
    Draw();
    ASSERT_EQ(d.size, 44);
    ASSERT_EQ(tdm->FindDmx(0), 1);
    EXPECT_EQ(dvi->ctInfoSaved, 1);
    EXPECT_EQ(dvi->noFailedCandidate, 0);
    EXPECT_EQ(dvi->eccFailed, 1);
    EXPECT_EQ(dvi->eccFailRegions, 4);
    ASSERT_EQ(tdm->multiDataRegions, 4);
    // Four regions of 22 x 22 modules, 20 x 20 of each mapped.
    EXPECT_EQ(tdm->rows, 40);
    EXPECT_EQ(tdm->cols, 40);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(tdm->clockTracks[k]->moduleCount, 22) << k;
    // The rebuilt layout lays the grid on the drawn modules, across the
    // region borders too.
    for (const int row : {0, 10, 21, 22, 33, 43})
        for (const int col : {0, 10, 21, 22, 33, 43}) {
            const MyFloatPoint want = d.centre(row, col);
            const MyFloatPoint got = tdm->GetModuleCenter_SeaOfPoints(row, col);
            EXPECT_NEAR(got.x, want.x, 1.5) << row << "," << col;
            EXPECT_NEAR(got.y, want.y, 1.5) << row << "," << col;
        }
}

TEST_F(SpoiltFourRegionTest, WithoutTheFailedCorrectionGridNothingIsFound) {
    op_settings1.SetEnableECCfailGrid(0);
    Draw();
    EXPECT_EQ(tdm->FindDmx(0), 0);
    EXPECT_EQ(dvi->eccFailed, 0);
    EXPECT_EQ(dvi->eccFailRegions, 0);
}

}  // namespace
