/*
 * Tests the Data Matrix finder's setup and its free helper routines. The first group covers
 * construction and re-arming through TdmInit: they derive the search limits and the inner area
 * from the aperture, and they decide which search state survives. Further tests cover the
 * camera-head tables for aperture reduction and undistortion, the global threshold taken from the
 * extremes inside the symbol's quiet-zone ring, and BlurCenters sampling the module centres. Each
 * fixture test starts an image, builds a TdmFinder on it, then sets shared globals such as
 * op_settings1, typeOfRemote and d_decoded before checking fields or globals. Tests that change
 * typeOfRemote put it back to 0, because it is process-wide and later tests depend on it.
 */
#include "engine/datamatrix/TdmFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/QuickDecodeInfo.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/qr/QrDecodeState.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/RenderFrame.h"

namespace {

using dmxtest::DmxTest;

// Pixels of an aperture in tenths of a mil with an uncalibrated pixel size.
double uncalibrated(int mils10) { return mils10 * 52.0 / 915.0; }

// With an aperture diameter of 4, searchStep is 1.25 x 4 = 5, traceFarSq is 17.5 squared and
// traceNearSq is 10 squared. The centre is half the frame: 480 / 2 = 240 rows, 640 / 2 = 320
// columns.
TEST_F(DmxTest, ConstructionDerivesTheSearchLimitsFromTheAperture) {
    StartImage(640, 480);
    op_settings1.SetDmxEnabled(1);
    dvi->aperture = 100;  // 10 mil: 5.68 pixels
    tdm = new TdmFinder(bmp, dvi, 4.0f);

    EXPECT_FLOAT_EQ(tdm->apertureDiam, 4.0f);
    EXPECT_FLOAT_EQ(tdm->searchStep, 5.0f);
    EXPECT_FLOAT_EQ(tdm->slineOffset, 30.0f);
    EXPECT_FLOAT_EQ(tdm->lineEndTolerance, 30.0f);
    EXPECT_FLOAT_EQ(tdm->traceFarSq, 306.25f);
    EXPECT_FLOAT_EQ(tdm->traceNearSq, 100.0f);
    EXPECT_DOUBLE_EQ(diameter, 30.0);
    EXPECT_FLOAT_EQ(tdm->centerRow, 240.0f);
    EXPECT_FLOAT_EQ(tdm->centerCol, 320.0f);
    EXPECT_EQ(tdm->traceInc, 1);
    EXPECT_EQ(tdm->usePointer, 0);
    EXPECT_EQ(tdm->image, bmp);
    EXPECT_EQ(tdm->verifyInfo, dvi);

    // The inner area is inset by D = 5.68 on each side and truncated: top and left 5, bottom
    // int(474.3) = 474, right int(634.3) = 634. maxLineLength is its rounded diagonal, sqrt(469^2
    // + 629^2) = 784.6, giving 785.
    const double D = uncalibrated(100);
    EXPECT_EQ(bmp->areaTop, int(D));
    EXPECT_EQ(bmp->areaLeft, int(D));
    EXPECT_EQ(bmp->areaBottom, int(480 - D));
    EXPECT_EQ(bmp->areaRight, int(640 - D));
    const double rows = bmp->areaBottom - bmp->areaTop, columns = bmp->areaRight - bmp->areaLeft;
    EXPECT_EQ(tdm->maxLineLength, int(std::sqrt(rows * rows + columns * columns) + 0.5));

    // The working pair of clock tracks: the first two pool records, armed.
    EXPECT_EQ(tdm->track1, &mem1);
    // The pool records are reset but not yet tied to the verify info, so verifyInfo stays null
    // until a search arms them.
    EXPECT_EQ(tdm->track2, &mem2);
    EXPECT_EQ(mem1.image, bmp);
    EXPECT_EQ(mem2.valleyValue, CT_NO_VALLEY);
    EXPECT_EQ(mem2.verifyInfo, nullptr);
    ASSERT_NE(tdm->quickInfo, nullptr);
    EXPECT_EQ(tdm->quickInfo->state, QUICK_DECODE_EMPTY);
    // Its edge pool is ready for a search.
    EXPECT_NE(tdm->edgeMgr.GetNextEdge(), nullptr);
}

// With no two-dimensional or postal symbology enabled, the inset comes from qm.aperture: 200 gives
// 11.37, so the top is 11. Enabling postal and re-arming switches the inset to dvi's 100, which
// gives 5.
TEST_F(DmxTest, InnerAreaTakesTheLinearApertureOutsideTwoDimensionalMode) {
    StartImage(640, 480);
    dvi->aperture = 100;
    qm.aperture = 200;
    tdm = new TdmFinder(bmp, dvi, 1.0f);
    EXPECT_FALSE(IsMode2D());
    EXPECT_EQ(bmp->areaTop, int(uncalibrated(200)));
    EXPECT_EQ(bmp->areaRight, int(640 - uncalibrated(200)));

    op_settings1.SetPnEnabled(1);
    tdm->TdmInit(bmp, dvi, 1.0f);
    EXPECT_EQ(bmp->areaTop, int(uncalibrated(100)));
}

// BuiltInSettings resets every flag before each setter, so each of the five symbologies alone is
// shown to turn on two-dimensional mode.
TEST_F(DmxTest, AnyTwoDimensionalSymbologyOrPostalMeansTwoDimensionalMode) {
    using Setter = void (Settings::*)(int8_t);
    for (Setter set : {&Settings::SetDmxEnabled, &Settings::SetAztecEnabled, &Settings::SetQrEnabled,
                       &Settings::SetMaxiEnabled, &Settings::SetPnEnabled}) {
        op_settings1 = BuiltInSettings();
        EXPECT_FALSE(IsMode2D());
        (op_settings1.*set)(1);
        EXPECT_TRUE(IsMode2D());
    }
}

// The cap wins over the 2560-pixel diagonal. The centre is still half the frame: 1536 / 2 and 2048
// / 2.
TEST_F(DmxTest, LongestTraceIsCappedForTheLargeFrame) {
    StartImage(2048, 1536);
    tdm = new TdmFinder(bmp, dvi, 1.0f);
    // The inner area is the whole frame here: its diagonal is 2560 pixels.
    EXPECT_EQ(tdm->maxLineLength, TDM_MAX_LINE_LENGTH);
    EXPECT_FLOAT_EQ(tdm->centerRow, 768.0f);
    EXPECT_FLOAT_EQ(tdm->centerCol, 1024.0f);
}

TEST_F(DmxTest, ReArmingKeepsTheClockTracksOnlyAfterADecode) {
    StartImage(640, 480);
    tdm = new TdmFinder(bmp, dvi, 2.0f);
    QuickDecodeInfo *quick = tdm->quickInfo;
    quick->state = QUICK_DECODE_STORED;
    // Dirties every field TdmInit may reset, so both re-arms start from the same state.
    auto fill = [&] {
        tdm->clockTracks[0] = &mem3;
        tdm->clockTracks[7] = &mem8;
        tdm->numClockTracks = 8;
        tdm->multiDataRegions = 4;
        tdm->edgeMgr.GetNextEdge()->state = EDGE_GOOD;
        tdm->edgesTaken = 3;
        tdm->sline1Sign = 1;
        tdm->track1 = &mem5;
    };

    fill();
    tdm->TdmInit(bmp, dvi, 3.0f);
    EXPECT_EQ(tdm->clockTracks[0], nullptr);
    EXPECT_EQ(tdm->clockTracks[7], nullptr);
    EXPECT_EQ(tdm->numClockTracks, 0);
    EXPECT_EQ(tdm->multiDataRegions, 0);
    EXPECT_EQ(tdm->edgeMgr.NumGoodLines(), 0);
    EXPECT_EQ(tdm->edgesTaken, 0);
    EXPECT_EQ(tdm->sline1Sign, 0);
    EXPECT_EQ(tdm->track1, &mem1);
    EXPECT_FLOAT_EQ(tdm->searchStep, 3.75f);
    EXPECT_EQ(tdm->quickInfo, quick);
    EXPECT_EQ(quick->state, QUICK_DECODE_STORED);

    fill();
    d_decoded = dmxtest::decoded_text();
    tdm->TdmInit(bmp, dvi, 3.0f);
    EXPECT_EQ(tdm->clockTracks[0], &mem3);
    EXPECT_EQ(tdm->clockTracks[7], &mem8);
    EXPECT_EQ(tdm->edgeMgr.NumGoodLines(), 0);
}

// The pointer aim survives re-arming only while Data Matrix, QR Code or Aztec is enabled; with the
// built-in settings it is cleared.
TEST_F(DmxTest, ReArmingKeepsThePointerAimWhileATwoDimensionalFinderIsOn) {
    StartImage(640, 480);
    tdm = new TdmFinder(bmp, dvi, 2.0f);
    tdm->usePointer = 1;
    tdm->TdmInit(bmp, dvi, 2.0f);
    EXPECT_EQ(tdm->usePointer, 0);

    using Setter = void (Settings::*)(int8_t);
    for (Setter set : {&Settings::SetDmxEnabled, &Settings::SetQrEnabled, &Settings::SetAztecEnabled}) {
        op_settings1 = BuiltInSettings();
        (op_settings1.*set)(1);
        tdm->usePointer = 1;
        tdm->TdmInit(bmp, dvi, 2.0f);
        EXPECT_EQ(tdm->usePointer, 1);
    }
}

// The table covers types 3 to 32 and is indexed by type - 3. Any type outside that range,
// including 0 to 2, falls back to 0.05.
TEST(ApertureReduction, TableOfTheCameraHeads) {
    const float expected[] = {0.0f,  0.05f, 0.1f,  0.17f, 0.1f, 0.16f, 0.1f,  0.1f,  0.08f, 0.35f,
                              0.0f,  0.05f, 0.1f,  0.25f, 0.1f, 0.1f,  0.05f, 0.05f, 0.05f, 0.05f,
                              0.1f,  0.08f, 0.05f, 0.05f, 0.16f, 0.05f, 0.05f, 0.08f, 0.05f, 0.1f};
    for (int type = 3; type <= 32; ++type) {
        typeOfRemote = type;
        EXPECT_FLOAT_EQ(GetApertureReductionAmount(), expected[type - 3]) << "type " << type;
    }
    for (int type : {-1, 0, 1, 2, 33, 100}) {
        typeOfRemote = type;
        EXPECT_FLOAT_EQ(GetApertureReductionAmount(), 0.05f) << "type " << type;
    }
    typeOfRemote = 0;
}

// With no finder built, the reduction is 0. Otherwise the head's amount is subtracted from
// apertureDiam and the result clamped at 0.01. For example, 0.03 - 0.05 < 0 gives 0.01, and 3.0 -
// 0.35 gives 2.65. The finder's reducedAperture holds the same clamped value.
TEST_F(DmxTest, ReducedApertureNeverFallsBelowAHundredthOfAPixel) {
    EXPECT_FLOAT_EQ(CalculateApertureReduction(), 0.0f);
    StartImage(64, 48);
    tdm = new TdmFinder(bmp, dvi, 0.03f);
    typeOfRemote = 4;  // 0.05
    EXPECT_FLOAT_EQ(CalculateApertureReduction(), 0.01f);
    EXPECT_FLOAT_EQ(tdm->reducedAperture, 0.01f);
    tdm->apertureDiam = 3.0f;
    typeOfRemote = 12;  // 0.35
    EXPECT_FLOAT_EQ(CalculateApertureReduction(), 2.65f);
}

// Values below a small cut-off somewhere between 0.5e-7 and 2e-7, negatives and NaN all give 0
// instead of a square root.
TEST(FinderGeometry, SquareRootOfTinyNegativeOrMissingValuesIsZero) {
    EXPECT_FLOAT_EQ(SquareRoute(16.0f), 4.0f);
    EXPECT_FLOAT_EQ(SquareRoute(2e-7f), std::sqrt(2e-7f));
    EXPECT_EQ(SquareRoute(0.5e-7f), 0.0f);
    EXPECT_EQ(SquareRoute(-4.0f), 0.0f);
    EXPECT_EQ(SquareRoute(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// For types 29 and 31, the offset from the centre (480, 640) is scaled by k = focal / (focal -
// 0.15419306 dx). For (100, 900) with type 29, dx = -380 and k = 1.01256, giving about (95.23,
// 903.27). At the centre dx = 0, so k = 1. Every other type returns the point unchanged.
TEST(FinderGeometry, UndistortCorrectsOnlyTheTwoTiltedHeads) {
    const MyFloatPoint p{100.0f, 900.0f};
    struct Case {
        int type;
        double focal;
    };
    for (const Case &c : {Case{29, -4723.2456}, Case{31, -8073.7983}}) {
        typeOfRemote = c.type;
        const double dx = 100.0 - 480.0, dy = 900.0 - 640.0;
        const double k = c.focal / (c.focal - 0.15419306 * dx);
        const MyFloatPoint q = Undistort(p);
        EXPECT_NEAR(q.x, 480.0 + k * dx, 1e-3) << c.type;
        EXPECT_NEAR(q.y, 640.0 + k * dy, 1e-3) << c.type;
        EXPECT_NE(q.x, p.x);
        // The frame centre stays where it is.
        const MyFloatPoint centre = Undistort(MyFloatPoint{480.0f, 640.0f});
        EXPECT_FLOAT_EQ(centre.x, 480.0f);
        EXPECT_FLOAT_EQ(centre.y, 640.0f);
    }
    for (int type : {0, 13, 28, 30, 32}) {
        typeOfRemote = type;
        const MyFloatPoint q = Undistort(p);
        EXPECT_EQ(q.x, p.x);
        EXPECT_EQ(q.y, p.y);
    }
    typeOfRemote = 0;
}

// Symbol places the corner centres of the quiet-zone ring at indices 0 and modules + 1 of
// measuredCentres, while rows and cols hold the mapping matrix, modules - 2. For example, 10
// modules gives rows 8 and ring index 11.
class GlobalThresholdTest : public DmxTest {
protected:
    // A decoded square symbol of one region whose ring of quiet-zone centres
    // has its corners at the given points.
    void Symbol(MyFloatPoint topLeft, MyFloatPoint topRight, MyFloatPoint bottomLeft, MyFloatPoint bottomRight,
                int modules = 10) {
        tdm = new TdmFinder(bmp, dvi, 2.0f);
        tdm->rows = modules - 2;
        tdm->cols = modules - 2;
        dvi->measuredCentres[0][0] = topLeft;
        dvi->measuredCentres[0][modules + 1] = topRight;
        dvi->measuredCentres[modules + 1][0] = bottomLeft;
        dvi->measuredCentres[modules + 1][modules + 1] = bottomRight;
    }
};

// The ramp runs from 40 at column 60 to 40 + 80 x 120 / 80 = 160 at column 140, so the threshold
// is the midpoint (40 + 160) / 2 = 100. Any leak outside the area would pull the extremes to 0 or
// 255.
TEST_F(GlobalThresholdTest, ExtremesOfTheSymbolAreaOnly) {
    StartImage(200, 160);
    // Grey ramp 40 .. 160 inside rows 50 .. 110 and columns 60 .. 140, and
    // values the area must not see right outside it.
    Paint([](int r, int c) {
        if (r >= 50 && r <= 110 && c >= 60 && c <= 140) return 40 + (c - 60) * 120 / 80;
        return (r + c) % 2 == 0 ? 0 : 255;
    });
    Symbol(MyFloatPoint{50, 60}, MyFloatPoint{50, 140}, MyFloatPoint{110, 60}, MyFloatPoint{110, 140});
    tdm->GetNewGlobalTresh();
    EXPECT_EQ(dvi->rmax, 160);
    EXPECT_EQ(dvi->rmin, 40);
    EXPECT_EQ(gtmax, 160u);
    EXPECT_EQ(gtmin, 40u);
    EXPECT_EQ(dvi->threshold, 100u);
    EXPECT_EQ(bmp->GetThresh(), 100u);
    EXPECT_EQ(gthresh, 100u);
}

// The paint reaches 41.5 from the centre but the reference extremes use only 40.5, so a walk that
// ends a pixel early or late is still within 1.
TEST_F(GlobalThresholdTest, TurnedSymbolAreaIsWalkedAlongItsSides) {
    StartImage(200, 200);
    // A square turned by 30 degrees about (100, 100), half-side 40: inside it
    // grey 60 + (row - 40) / 2, outside 0 or 255.
    const double c30 = std::cos(0.5235987755982988), s30 = std::sin(0.5235987755982988);
    // u and v are the row and column rotated into the square's own axes.
    auto inside = [&](double r, double c) {
        const double u = (r - 100) * c30 + (c - 100) * s30, v = -(r - 100) * s30 + (c - 100) * c30;
        return std::fabs(u) <= 41.5 && std::fabs(v) <= 41.5;
    };
    Paint([&](int r, int c) { return inside(r, c) ? 60 + (r - 40) / 2 : ((r + c) % 2 ? 255 : 0); });
    auto corner = [&](double u, double v) {
        return MyFloatPoint{float(100 + u * c30 - v * s30), float(100 + u * s30 + v * c30)};
    };
    Symbol(corner(-40, -40), corner(-40, 40), corner(40, -40), corner(40, 40));
    tdm->GetNewGlobalTresh();
    unsigned lo = 255, hi = 0;
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 200; ++c) {
            const double u = (r - 100) * c30 + (c - 100) * s30, v = -(r - 100) * s30 + (c - 100) * c30;
            if (std::fabs(u) > 40.5 || std::fabs(v) > 40.5) continue;
            lo = std::min(lo, unsigned(camera_rows[r][c]));
            hi = std::max(hi, unsigned(camera_rows[r][c]));
        }
    EXPECT_NEAR(dvi->rmax, hi, 1);
    EXPECT_NEAR(dvi->rmin, lo, 1);
    EXPECT_NE(dvi->rmax, 255);
    EXPECT_NE(dvi->rmin, 0);
}

// The painted extremes are 20 and 200. Modes 0, 2 and 3 take the midpoint, 110. Modes 1 and 5 give
// 80, a third of the way from 20 to 200. Each pass deletes the finder because Symbol builds a new
// one.
TEST_F(GlobalThresholdTest, SpecularLightingBiasesTheThresholdToTheDarkSide) {
    StartImage(120, 120);
    Paint([](int r, int c) { return r < 60 ? 20 : (c < 60 ? 120 : 200); });
    struct Case {
        int specular;
        unsigned threshold;
    };
    for (const Case &c : {Case{0, 110}, Case{1, 80}, Case{2, 110}, Case{3, 110}, Case{5, 80}}) {
        op_settings1.SetSpecularMode(int8_t(c.specular));
        delete tdm;
        Symbol(MyFloatPoint{20, 20}, MyFloatPoint{20, 100}, MyFloatPoint{100, 20}, MyFloatPoint{100, 100});
        tdm->GetNewGlobalTresh();
        EXPECT_EQ(dvi->threshold, c.threshold) << "specular mode " << c.specular;
    }
}

// With four regions, the 28-module mapping matrix widens to 32 positions, plus the ring, so the
// ring corners sit at index 33. The 250 patch lies only from row and column 100, near the ring
// corner at 105, so rmax 250 shows the area reaches index 33.
TEST_F(GlobalThresholdTest, FourRegionSymbolReachesItsOuterRing) {
    StartImage(120, 120);
    Paint([](int r, int c) { return r >= 100 && c >= 100 ? 250 : 90; });
    tdm = new TdmFinder(bmp, dvi, 2.0f);
    tdm->rows = 28;
    tdm->cols = 28;
    tdm->multiDataRegions = 4;
    dvi->measuredCentres[0][0] = MyFloatPoint{10, 10};
    dvi->measuredCentres[0][33] = MyFloatPoint{10, 105};
    dvi->measuredCentres[33][0] = MyFloatPoint{105, 10};
    dvi->measuredCentres[33][33] = MyFloatPoint{105, 105};
    tdm->GetNewGlobalTresh();
    EXPECT_EQ(dvi->rmax, 250);
    EXPECT_EQ(dvi->rmin, 90);
}

// Pixels more than 1.5 modules outside the rendered symbol become a 0/255 checkerboard, so the
// extremes found must be the renderer's own light and dark levels. Their midpoint is the
// threshold.
TEST_F(GlobalThresholdTest, RenderedSymbolWithinItsQuietZoneRing) {
    qmtest::SymbolSpec symbolSpec;
    symbolSpec.symbology = BARCODE_DATAMATRIX;
    symbolSpec.data = "QUILMARK";
    const qmtest::Symbol symbol = qmtest::encodeSymbol(symbolSpec);
    qmtest::FrameSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.pixelsPerModule = 7.0;
    spec.angleDeg = 20;
    spec.blurSigma = 0.8;
    qmtest::Frame frame = qmtest::renderFrame(symbol, spec);
    // Beyond one and a half modules outside the symbol: values the area must
    // not reach.
    const double w = symbol.width, h = symbol.height;
    for (int r = 0; r < frame.height; ++r)
        for (int c = 0; c < frame.width; ++c) {
            const qmtest::Point p = qmtest::toSymbol(symbol, spec, qmtest::Point{c + 0.5, r + 0.5});
            if (p.x < -1.5 || p.y < -1.5 || p.x > w + 1.5 || p.y > h + 1.5)
                frame.pixels[size_t(r) * frame.width + c] = (r + c) % 2 ? 255 : 0;
        }
    StartImage(frame.width, frame.height);
    Paint([&](int r, int c) { return frame.at(c, r); });

    const int rows = symbol.pieces[0].rows, columns = symbol.pieces[0].cols;
    // Engine points are pixel indices: a frame position less half a pixel.
    auto centre = [&](double x, double y) {
        const qmtest::Point f = qmtest::toFrame(symbol, spec, qmtest::Point{x, y});
        // The renderer's x is the engine's column and its y the engine's row, hence the swap.
        return MyFloatPoint{float(f.y - 0.5), float(f.x - 0.5)};
    };
    ASSERT_EQ(rows, columns);
    Symbol(centre(-0.5, -0.5), centre(columns + 0.5, -0.5), centre(-0.5, rows + 0.5),
           centre(columns + 0.5, rows + 0.5), rows);
    tdm->GetNewGlobalTresh();
    EXPECT_EQ(dvi->rmax, spec.light);
    EXPECT_EQ(dvi->rmin, spec.dark);
    EXPECT_EQ(dvi->threshold, unsigned(spec.light + spec.dark) / 2);
}

// The camera plane varies pixel by pixel, while the blurred plane is 250 - column. A sampled value
// therefore shows which plane it came from and, for the blurred one, which column. The centres are
// offset by +0.3 and -0.4, so rounding gives 20 + 12i and 25 + 12j.
class BlurCentresTest : public DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(120, 100);
        Paint([](int r, int c) { return (r * 7 + c * 3) % 200 + 20; });
        for (int r = 0; r < 100; ++r)
            for (int c = 0; c < 120; ++c) bmp->blurredRows[r][c] = uint8_t(250 - c);
        tdm = new TdmFinder(bmp, dvi, 3.0f);
        SetArea(8, 92, 8, 112);
        tdm->rows = 2;
        tdm->cols = 2;
        d_decoded = dmxtest::decoded_text();
        dvi->rmin = 20;
        dvi->rmax = 220;
        // A 6 x 6 grid of centres 12 pixels apart from (20, 25).
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                dvi->measuredCentres[i][j] = MyFloatPoint{20.0f + 12 * i + 0.3f, 25.0f + 12 * j - 0.4f};
    }
};

// Each centre is rounded to the nearest pixel, e.g. (20.3, 24.6) reads camera pixel (20, 25).
TEST_F(BlurCentresTest, WithoutBlurEachCentreReadsItsPixel) {
    BlurCenters(-1, tdm->rows, -1, tdm->cols);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(CentersBlur[i][j], camera_rows[20 + 12 * i][25 + 12 * j]) << i << "," << j;
}

// With blur on, the centre rounds to pixel (44, 61), deep inside the patch of 77 at rows 40 to 59
// and columns 50 to 69, so any averaging over a small neighbourhood still yields 77.
TEST_F(BlurCentresTest, WithBlurACentreInAUniformPatchReadsThePatch) {
    op_settings1.SetDoBlur(1);
    for (int r = 40; r < 60; ++r)
        for (int c = 50; c < 70; ++c) camera_rows[r][c] = 77;
    BlurCenters(-1, tdm->rows, -1, tdm->cols);
    // Centre (20 + 24.3, 25 + 36 - 0.4): grid index (2, 3).
    EXPECT_EQ(CentersBlur[2][3], 77);
}

TEST_F(BlurCentresTest, CentresOnTheBorderReadFiveInsideFromTheBlurredPlane) {
    // The whole frame is the inner area, so that a border read sees the plane
    // it asks for rather than the camera pixel the image hands out outside it.
    SetArea(0, 99, 0, 119);
    dvi->measuredCentres[0][1] = MyFloatPoint{-3.0f, 30.2f};
    dvi->measuredCentres[1][0] = MyFloatPoint{40.0f, 119.0f};
    dvi->measuredCentres[2][0] = MyFloatPoint{99.5f, -20.0f};
    ASSERT_NE(camera_rows[5][30], 250 - 30);
    ASSERT_NE(camera_rows[40][115], 250 - 115);
    ASSERT_NE(camera_rows[95][0], 250);
    BlurCenters(-1, tdm->rows, -1, tdm->cols);
    EXPECT_EQ(CentersBlur[0][1], 250 - 30);   // row 5
    EXPECT_EQ(CentersBlur[1][0], 250 - 115);  // column width - 5
    EXPECT_EQ(CentersBlur[2][0], 250);        // row height - 5, the column kept in the image
    // An interior centre, (32.3, 36.6), still reads the camera pixel (32, 37).
    EXPECT_EQ(CentersBlur[1][1], camera_rows[32][37]);
    // After the call the camera plane is the active one, and the border reads raise no
    // outside-of-view flag.
    EXPECT_EQ(bmp->GetActiveImage(), CAMERA_PLANE);
    EXPECT_EQ(qrDec.outsideFov, 0);
}

// Cases: two regions, 14 x 32, sample 18 x 38 positions. Four regions, 28 x 28, sample 34 x 34. A
// region count of 0, with 12 x 12, samples 16 x 16. Row centres step 1.5 pixels and are rounded by
// adding 0.5.
TEST_F(BlurCentresTest, DecodedSymbolIsSampledWithItsFinderAndQuietZoneRing) {
    // The run passes the mapping matrix; the finder pattern, the alignment
    // patterns of the regions and the quiet-zone ring widen it.
    for (int i = 0; i < 45; ++i)
        for (int j = 0; j < 45; ++j) dvi->measuredCentres[i][j] = MyFloatPoint{10.0f + 1.5f * i, 10.0f + 2.0f * j};
    struct Case {
        unsigned char regions;
        int rows, cols;
        int sampledRows, sampledCols;  // positions, the ring included
    };
    for (const Case &c : {Case{2, 14, 32, 16 + 2, 36 + 2}, Case{4, 28, 28, 32 + 2, 32 + 2}, Case{0, 12, 12, 14 + 2, 14 + 2}}) {
        SCOPED_TRACE(int(c.regions));
        tdm->multiDataRegions = c.regions;
        tdm->rows = c.rows;
        tdm->cols = c.cols;
        // Cleared first, so every position past the sampled block must still read 0.
        for (auto &row : CentersBlur)
            for (unsigned char &v : row) v = 0;
        BlurCenters(-1, tdm->rows, -1, tdm->cols);
        for (int i = 0; i <= c.sampledRows; ++i)
            for (int j = 0; j <= c.sampledCols; ++j) {
                const bool sampled = i < c.sampledRows && j < c.sampledCols;
                const int expected = sampled ? camera_rows[int(10 + 1.5 * i + 0.5)][10 + 2 * j] : 0;
                ASSERT_EQ(CentersBlur[i][j], expected) << i << "," << j;
            }
    }
}

}  // namespace
