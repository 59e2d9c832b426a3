// The geometry toolkit on drawn Data Matrix symbols: the L sides and clock
// tracks seeded from the drawing as the L search and the clock-track search
// leave them, then the tracing, fitting and sampling run on the frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/ClockTrackFit.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/EdgeTracing.h"
#include "engine/datamatrix/HighLevelDecode.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/datamatrix/DrawnDmx.h"

namespace {

using dmxtest::DrawnDmx;

struct Pose {
    const char *name;
    double angle, tiltX, tiltY;
    bool inverted;  // light modules on a dark ground
    double growth;  // of every mark, modules
};

constexpr double kModulePixels = 6.0;
constexpr int kWidth = 400, kHeight = 320;

class SymbolGeometryTest : public dmxtest::DmxTest, public ::testing::WithParamInterface<Pose> {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        const Pose &p = GetParam();
        d = dmxtest::DrawDmx(7, "QUILMARK GEOMETRY 0123", kModulePixels, p.angle, p.tiltX, p.tiltY, kWidth,
                             kHeight, p.inverted, p.growth);
        ASSERT_EQ(d.size, 22);
        StartImage(kWidth, kHeight);
        dmxtest::LoadFrame(d.frame);
        dvi->threshold = dmxtest::kDrawnThreshold;
        dvi->light_module_flag = p.inverted ? 1 : 0;
        tdm = new TdmFinder(bmp, dvi, 4.0f);
        SetArea(4, kHeight - 4, 4, kWidth - 4);
        tdm->localThresh = dmxtest::kDrawnThreshold;
        left = new TempEdgeInfo();
        bottom = new TempEdgeInfo();
    }
    void TearDown() override {
        delete left;
        delete bottom;
        DmxTest::TearDown();
    }

    // The L sides, the clock tracks' search lines, then the fitting as the
    // clock-track search runs it.
    void FitTracks() {
        const int N = d.size;
        dmxtest::SeedLine(left, d.at(lo(), hi()), d.at(lo(), lo()));
        dmxtest::SeedLine(bottom, d.at(lo(), hi()), d.at(hi(), hi()));
        tdm->lCorner = d.at(lo(), hi());
        h = tdm->track1;
        v = tdm->track2;
        h->isHorizontal = 1;
        v->isHorizontal = 0;
        h->isOuter = v->isOuter = 1;
        h->verifyInfo = v->verifyInfo = dvi;
        h->parallelSide = bottom;
        h->crossSide = left;
        h->lineType = bottom->lineType;
        v->parallelSide = left;
        v->crossSide = bottom;
        v->lineType = left->lineType;
        h->inkSpread = v->inkSpread = 0.0f;
        // Search line 0 through the track, line 1 half a module outside it.
        auto profile = [](ClockTrack *t, MyFloatPoint peak, MyFloatPoint valley) {
            const float slope = float(t->parallelSide->linSlope);
            t->lineSlope[0] = t->lineSlope[1] = slope;
            t->lineIntercept[0] = FindInterceptFromPointSlope(t->lineType, slope, peak);
            t->lineIntercept[1] = FindInterceptFromPointSlope(t->lineType, slope, valley);
            t->peakIndex = 0;
            t->valleyIndex = 1;
        };
        profile(h, d.at(0, 0.5), d.at(0, -0.5));
        profile(v, d.at(N - 0.5, N), d.at(N + 0.5, N));
        tdm->FindCTLine2(h, h->valleyIndex);
        tdm->FindCTLine2(v, v->valleyIndex);
        ASSERT_EQ(FindCTPoints(h, v), 1);
        ASSERT_EQ(FindCTBestFit(v, 0), 1);
        ASSERT_EQ(FindCTBestFit(h, 0), 1);
        FindBestFitBoundary(h, v);
        // Half a module inside the outer edges, which the growth moved out.
        const float offset = float(kModulePixels * (1 + GetParam().growth) / 2);
        FindMidIntercept(h, offset);
        FindMidIntercept(v, offset);
        FindmidCTside(h, v);
        tdm->horzTrack = h;
        tdm->vertTrack = v;
        tdm->rows = tdm->cols = N - 2;
    }

    // Element widths, module centres along both tracks and the corners.
    void LocateCentres() {
        FitTracks();
        tdm->MeasureTdists4(v, h);
        tdm->MeasureTdists4(h, v);
        tdm->GetInkSpread(v);
        tdm->GetInkSpread(h);
        tdm->vertCount = tdm->GetCenters3(v, h);
        tdm->horzCount = tdm->GetCenters3(h, v);
        ASSERT_EQ(tdm->vertCount, d.size);
        ASSERT_EQ(tdm->horzCount, d.size);
        tdm->GetSymbolPoints();
        tdm->FlipVertCT();
    }

    // The symbol's outer edges in modules: marks grow by half the growth on
    // each side.
    double lo() const { return -GetParam().growth / 2; }
    double hi() const { return d.size + GetParam().growth / 2; }
    // Boundary b between modules b - 1 and b of the top track, moved into the
    // light module by the growth of the dark one (the even modules are dark).
    double boundary(int b) const { return b + (b % 2 == 1 ? 1 : -1) * GetParam().growth / 2; }

    DrawnDmx d;
    TempEdgeInfo *left = nullptr, *bottom = nullptr;
    ClockTrack *h = nullptr, *v = nullptr;
};

TEST_P(SymbolGeometryTest, TracedLSidesLieOnTheDrawnEdges) {
    const int N = d.size;
    const MyFloatPoint corner = d.at(lo(), hi()), top = d.at(lo(), lo()), right = d.at(hi(), hi());
    tdm->curEdge = tdm->edgeMgr.GetNextEdge();
    // A scan across each side's middle, from outside the symbol.
    const MyFloatPoint leftMiddle = d.at(lo(), N / 2.0), bottomMiddle = d.at(N / 2.0, hi());
    ASSERT_EQ(tdm->SearchScanLine(MyPoint{uint32_t(leftMiddle.x + 0.5f), 6}, DIR_RIGHT), 1);
    ASSERT_EQ(tdm->SearchScanLine(MyPoint{uint32_t(kHeight - 6), uint32_t(bottomMiddle.y + 0.5f)}, DIR_UP), 1);
    // Each side is found once, its ends and fit on the drawn edge.
    for (const auto &side : {std::make_pair(top, corner), std::make_pair(corner, right)}) {
        int found = 0;
        for (int k = 0; k < tdm->edgeMgr.NumGoodLines(); ++k) {
            const TempEdgeInfo *l = tdm->edgeMgr.GetPointerFromIndex(k);
            if (dmxtest::DistanceFromLine(l->P1, side.first, side.second) > 1.0 ||
                dmxtest::DistanceFromLine(l->P2, side.first, side.second) > 1.0 ||
                MgeEuclidean(l->P1, l->P2) < 30.0f * 30.0f)
                continue;
            ++found;
            EXPECT_LE(dmxtest::DistanceFromLine(l->P1, side.first, side.second), 0.5);
            EXPECT_LE(dmxtest::DistanceFromLine(l->P2, side.first, side.second), 0.5);
            EXPECT_LE(dmxtest::AngleToLine(l->linSlope, l->lineType, side.first, side.second), 0.3);
        }
        EXPECT_EQ(found, 1);
    }
}

TEST_P(SymbolGeometryTest, EveryTracedEdgePointOfTheLeftSideLiesOnTheDrawnEdge) {
    const int N = d.size;
    const MyFloatPoint top = d.at(lo(), lo()), corner = d.at(lo(), hi());
    const MyFloatPoint middle = d.at(lo(), N / 2.0);
    MyPoint p{uint32_t(middle.x + 0.5f), 6};
    MyPointColor *tp = tdm->tracePoints;
    tdm->FindTrans2(&p, DIR_RIGHT, &tp[0], &tp[1]);
    ASSERT_NE(tp[0].color, tp[1].color);
    TempEdgeInfo *line = tdm->edgeMgr.GetNextEdge();
    ASSERT_NE(line, nullptr);
    const int result = tdm->LineSearch(line, &tp[0], &tp[1], &tp[2], &tp[3], DIR_UP, tdm->traceFarSq,
                                       tdm->traceNearSq, &tdm->traceFlag, tdm->maxLineLength, 1);
    ASSERT_NE(result, 0);
    // The trace covers most of the side.
    EXPECT_GT(std::sqrt(MgeEuclidean(line->P1, line->P2)), 0.8 * N * kModulePixels);
    for (int k = 0; k < line->numpoints; ++k)
        EXPECT_LE(dmxtest::DistanceFromLine(line->points[k], top, corner), 0.5) << "point " << k;
}

TEST_P(SymbolGeometryTest, FittedClockTrackEdgesFollowTheDrawing) {
    FitTracks();
    const int N = d.size;
    const MyFloatPoint topLeft = d.at(lo(), lo()), topRight = d.at(hi(), lo()), bottomRight = d.at(hi(), hi());
    EXPECT_LE(dmxtest::AngleToLine(h->fitSlope, h->lineType, topLeft, topRight), 0.3);
    EXPECT_LE(dmxtest::AngleToLine(v->fitSlope, v->lineType, topRight, bottomRight), 0.3);
    EXPECT_LE(dmxtest::DistanceFromLine(h->fitStart, topLeft, topRight), 0.5);
    EXPECT_LE(dmxtest::DistanceFromLine(v->fitStart, topRight, bottomRight), 0.5);
    // The fitted corners are the drawn ones.
    EXPECT_LE(std::sqrt(MgeEuclidean(h->fitStart, topLeft)), 0.5);
    EXPECT_LE(std::sqrt(MgeEuclidean(h->fitCorner, topRight)), 0.5);
    EXPECT_LE(std::sqrt(MgeEuclidean(v->fitStart, bottomRight)), 0.5);
    // The centre lines run through the tracks' module centres.
    for (int k = 0; k < N; ++k) {
        EXPECT_LE(dmxtest::DistanceFromLine(d.centre(0, k), h->midStart, h->midCorner), 0.5) << k;
        EXPECT_LE(dmxtest::DistanceFromLine(d.centre(k, N - 1), v->midStart, v->midCorner), 0.5) << k;
    }
}

TEST_P(SymbolGeometryTest, EdgesAlongTheTracksLieOnTheModuleBoundaries) {
    FitTracks();
    h->pairPitch = v->pairPitch = float(2 * kModulePixels);
    // From the centre of module 5 of the top track: the next edges ahead are
    // its right boundary and those after it; behind, its left boundary.
    const int N = d.size;
    EdgeList list;
    const MyFloatPoint from = ClosestPointOnLine(h->lineType, h->fitSlope, h->midIntercept, d.centre(0, 5));
    tdm->FillEdgeList(&list, from, h, 1, 0);  // module 5 is unmarked
    const double boundaries[6] = {4, 5, 6, 7, 8, 9};
    for (int k = 0; k < 6; ++k) {
        const MyFloatPoint drawn = d.at(boundary(boundaries[k]), 0.5);
        EXPECT_LE(std::sqrt(MgeEuclidean(list.edges[k], drawn)), 0.5) << "edge " << k;
    }
    // The last boundary of the track lies at its fitted end; an edge more
    // than a quarter pitch beyond the fitted end is none.
    const MyFloatPoint before = ClosestPointOnLine(h->lineType, h->fitSlope, h->midIntercept, d.centre(0, N - 2));
    const unsigned char marked = GetParam().inverted ? PIXEL_WHITE : PIXEL_BLACK;
    const unsigned char ground = GetParam().inverted ? PIXEL_BLACK : PIXEL_WHITE;
    const MyFloatPoint last = tdm->GetNextEdge(before, 1, h, marked, ground);
    EXPECT_LE(std::sqrt(MgeEuclidean(last, d.at(boundary(N - 1), 0.5))), 0.5);
    if (GetParam().angle == 0 && GetParam().tiltX == 0) {
        h->fitCorner = d.at(N - 1 - 0.4, 0);  // 2.4 px before that boundary: within 3 px
        EXPECT_GE(tdm->GetNextEdge(before, 1, h, marked, ground).x, 0.0f);
        h->fitCorner = d.at(N - 1 - 0.6, 0);  // 3.6 px
        const MyFloatPoint none = tdm->GetNextEdge(before, 1, h, marked, ground);
        EXPECT_EQ(none.x, -1.0f);
        EXPECT_EQ(none.y, -1.0f);
    }
}

TEST_P(SymbolGeometryTest, ModuleCentresAndColoursMatchTheDrawing) {
    LocateCentres();
    const int N = d.size;
    for (int i = -1; i <= N; ++i)
        for (int j = -1; j <= N; ++j) {
            const MyFloatPoint p = tdm->GetModuleCenter_SeaOfPoints(i, j);
            EXPECT_LE(std::sqrt(MgeEuclidean(p, d.centre(i, j))), 0.5) << i << "," << j;
        }
    // The four corners of the symbol, and the quiet zones above it and to
    // its right in the ground's colour.
    const MyFloatPoint corners[4] = {d.at(lo(), lo()), d.at(hi(), lo()), d.at(lo(), hi()), d.at(hi(), hi())};
    for (int k = 0; k < 4; ++k) {
        EXPECT_LE(std::sqrt(MgeEuclidean(h->symbolCorners[k], corners[k])), 0.5) << "corner " << k;
        EXPECT_EQ(v->symbolCorners[k].x, h->symbolCorners[k].x);
    }
    const int ground = GetParam().inverted ? 0 : 1;
    EXPECT_EQ(tdm->CheckLeftQZColor(), ground);
    EXPECT_EQ(tdm->CheckRightQZColor(), ground);
    // Sampled bits: 1 for the marked modules zint drew, in either polarity.
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) EXPECT_EQ(tdm->GetBitSea(i, j), d.dark(i, j) ? 1 : 0) << i << "," << j;
    const IntPoint rounded = GetCenter(4, 7);
    const MyFloatPoint exact = tdm->GetModuleCenter_SeaOfPoints(4, 7);
    EXPECT_EQ(rounded.x, int(exact.x + 0.5f));
    EXPECT_EQ(rounded.y, int(exact.y + 0.5f));
    // Data modules in mapping coordinates are the same modules.
    for (int r = 1; r <= N - 2; r += 5)
        for (int c = 1; c <= N - 2; c += 3) {
            const MyFloatPoint a = tdm->GetModuleCenter_DataOnly(r, c), b = tdm->GetModuleCenter_SeaOfPoints(r, c);
            EXPECT_FLOAT_EQ(a.x, b.x);
            EXPECT_FLOAT_EQ(a.y, b.y);
        }
}

TEST_P(SymbolGeometryTest, SampledCodewordsNeedNoCorrectionAndDecodeToZintsText) {
    LocateCentres();
    const int N = d.size;
    tdm->rows = tdm->cols = N;
    ASSERT_EQ(tdm->CalcCWinfo(), 1);
    tdm->rows = tdm->cols = N - 2;  // the mapping matrix
    tdm->ecc200();
    tdm->FillArray();
    const int data = tdm->NumDataCW(), check = tdm->NumCorrCW();
    std::vector<unsigned char> sampled(finarray, finarray + data + check);
    std::fill(std::begin(era_pos), std::end(era_pos), 0);
    ASSERT_EQ(DoECC(data, check, DMX_PRIME_POLY), 1);
    EXPECT_EQ(std::vector<unsigned char>(ccw_str, ccw_str + data + check), sampled);
    std::vector<unsigned char> text(DM_TEXT_SIZE, 0), flags(DM_TEXT_SIZE, 0);
    DM_Hidec hidec(ccw_str, text.data(), flags.data(), data, data + check);
    const int length = hidec.ParseCws();
    EXPECT_EQ(std::string(text.begin(), text.begin() + length), "QUILMARK GEOMETRY 0123");
}

TEST_P(SymbolGeometryTest, ElementWidthsInkSpreadAndBarWidthGainFollowTheDrawing) {
    LocateCentres();
    const double g = GetParam().growth;
    // Along a diagonal the walk steps one coordinate a pixel at a time and
    // places each edge between diagonal neighbours: looser there.
    const double tolerance = GetParam().angle == 45 ? 1.3 : 0.6;
    for (const ClockTrack *t : {h, v}) {
        // A placeholder (or the sliver from the start to the L's outer edge),
        // then the 22 modules of the track: the marked ones odd.
        ASSERT_EQ(t->elementCount, d.size + 1);
        EXPECT_TRUE(t->elementWidths[0] == -1.0f || (t->elementWidths[0] >= 0 && t->elementWidths[0] < 1.0f));
        for (int k = 1; k < t->elementCount - 1; ++k) {
            const double drawn = kModulePixels * (k % 2 == 1 ? 1 + g : 1 - g);
            EXPECT_NEAR(t->elementWidths[k], drawn, tolerance) << (t == h ? "top " : "right ") << k;
        }
        EXPECT_NEAR(t->medianPairWidth, 2 * kModulePixels, 0.6);
        EXPECT_NEAR(t->inkSpread, g, 0.05);
    }
    // The last element of the top track: its light end module, from its
    // grown neighbour to the right-hand track's grown outer edge.
    EXPECT_NEAR(h->elementWidths[d.size], kModulePixels, tolerance);
    EXPECT_NEAR(tdm->GetHorizontalBWG(), 0.5 + g / 2, 0.03);
    EXPECT_NEAR(tdm->GetVerticalBWG(), 0.5 + g / 2, 0.03);
}

TEST_P(SymbolGeometryTest, LSideCentresSitOnTheOuterEdgesHalfAModuleApart) {
    LocateCentres();
    tdm->FillLCenterArrays(0);
    tdm->FillLCenterArrays(1);
    const int N = d.size;
    const double tolerance = GetParam().tiltX != 0.0 ? 1.5 : 0.5;  // even steps on a foreshortened side
    // Even steps between the outer corners, half a (grown) module apart.
    const double step = (hi() - lo()) / N;
    auto along = [&](double k) { return lo() + (k + 0.5) * step; };
    for (int k = 0; k < N; ++k) {
        EXPECT_LE(std::sqrt(MgeEuclidean(h->lCentres[k], d.at(along(k), hi()))), tolerance) << k;
        EXPECT_LE(std::sqrt(MgeEuclidean(v->lCentres[k], d.at(lo(), along(k)))), tolerance) << k;
    }
    EXPECT_LE(std::sqrt(MgeEuclidean(h->lBefore, d.at(along(-1), hi()))), tolerance);
    EXPECT_LE(std::sqrt(MgeEuclidean(h->lAfter, d.at(along(N), hi()))), tolerance);
    EXPECT_LE(std::sqrt(MgeEuclidean(v->lBefore, d.at(lo(), along(-1)))), tolerance);
}

TEST_P(SymbolGeometryTest, TheoreticalGridFromTheBorderCentresFollowsTheDrawnGrid) {
    LocateCentres();
    const int N = d.size;
    // The ideal grid steps evenly between the measured corner modules of its
    // border rows and columns: within a third of a pixel of the drawing,
    // except where the drawn perspective spaces the modules unevenly.
    const Pose &p = GetParam();
    const double kIdealTolerance = p.tiltX != 0 || p.tiltY != 0 ? 1.0 : 0.3;
    op_settings1.SetSaveWidMode(1);
    op_settings1.SetNewGrade(0);
    tdm->CreateSymbolCenters();
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            EXPECT_LE(std::sqrt(MgeEuclidean(dvi->idealCentres[i + 1][j + 1], d.centre(i, j))), kIdealTolerance)
                << i << "," << j;
            const MyFloatPoint m = tdm->GetModuleCenter_SeaOfPoints(i, j);
            EXPECT_EQ(dvi->measuredCentres[i + 1][j + 1].x, m.x);
            EXPECT_EQ(dvi->measuredCentres[i + 1][j + 1].y, m.y);
        }
    // The ring's corners have no ideal centre; "centers.txt" holds one line
    // per ideal-grid row, ring included.
    EXPECT_EQ(dvi->idealCentres[0][0].x, 0.0f);
    EXPECT_EQ(dvi->idealCentres[N + 1][N + 1].y, 0.0f);
    std::ifstream file("centers.txt");
    ASSERT_TRUE(file.good());
    std::string line;
    int lines = 0;
    while (std::getline(file, line)) {
        if (lines == 5) {
            char expected[64];
            const MyFloatPoint p = dvi->idealCentres[5][3];
            std::snprintf(expected, sizeof expected, "  %.6f,%.6f", double(p.x), double(p.y));
            EXPECT_NE(line.find(expected), std::string::npos);
        }
        ++lines;
    }
    EXPECT_EQ(lines, N + 2);
}

const Pose kPoses[] = {
    {"Upright", 0, 0, 0, false, 0},
    {"Turned15", 15, 0, 0, false, 0},
    {"Turned45", 45, 0, 0, false, 0},
    {"Tilted", 10, 15, 8, false, 0},
    {"Inverted", 30, 0, 0, true, 0},
    {"Grown", 20, 0, 0, false, 0.2},
};

INSTANTIATE_TEST_SUITE_P(Poses, SymbolGeometryTest, ::testing::ValuesIn(kPoses),
                         [](const ::testing::TestParamInfo<Pose> &info) { return std::string(info.param.name); });

}  // namespace
