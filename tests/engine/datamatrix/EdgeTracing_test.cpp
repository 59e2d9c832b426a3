#include "engine/datamatrix/EdgeTracing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/datamatrix/DmxFixture.h"

namespace {

constexpr uint8_t kDark = 20, kLight = 220;
constexpr unsigned kThreshold = 120;

// A line record with its own points.
struct Points {
    TempEdgeInfo line{};
    std::vector<MyFloatPoint> storage = std::vector<MyFloatPoint>(EDGE_MAX_POINTS);
    explicit Points(const std::vector<MyFloatPoint> &p) {
        line.points = storage.data();
        for (size_t k = 0; k < p.size(); ++k) storage[k] = p[k];
        line.numpoints = int(p.size());
        line.splitIndex = -1;
    }
};

TEST(EdgeTracingHelpers, LeastSquaresLineTakesTheColumnFromTheRowForSteepLines) {
    Points steep({{10, 7}, {12, 8}, {14, 9}, {16, 10}});  // column = 2 + 0.5 row
    steep.line.lineType = YFROMX;
    DoLinear(&steep.line);
    EXPECT_NEAR(steep.line.linSlope, 0.5, 1e-9);
    EXPECT_NEAR(steep.line.linIntercept, 2.0, 1e-9);
    EXPECT_NEAR(steep.line.invSlope, 2.0, 1e-9);
    EXPECT_NEAR(steep.line.invIntercept, -4.0, 1e-9);
    EXPECT_DOUBLE_EQ(steep.line.sumX, 52.0);
    EXPECT_DOUBLE_EQ(steep.line.sumY, 34.0);

    Points level({{3, 0}, {2.75f, 1}, {2.5f, 2}, {2.25f, 3}});  // row = 3 - 0.25 column
    level.line.lineType = XFROMY;
    DoLinear(&level.line);
    EXPECT_NEAR(level.line.linSlope, -0.25, 1e-6);
    EXPECT_NEAR(level.line.linIntercept, 3.0, 1e-6);
    EXPECT_EQ(level.line.invSlope, 0.0);
    EXPECT_EQ(level.line.invIntercept, 0.0);
}

TEST(EdgeTracingHelpers, EndPointsAreTheFeetOfTheOutermostPoints) {
    // Points on row = 5 with the extremes off the line by one row.
    Points p({{6, 0}, {5, 10}, {5, 20}, {4, 30}});
    p.line.lineType = XFROMY;
    p.line.linSlope = 0;
    p.line.linIntercept = 5;
    FindP1P2(&p.line);
    EXPECT_FLOAT_EQ(p.line.P1.x, 5.0f);
    EXPECT_FLOAT_EQ(p.line.P1.y, 0.0f);
    EXPECT_FLOAT_EQ(p.line.P2.y, 30.0f);
    // With a second side after splitIndex: P1 its far end, P2 the first side's.
    p.line.splitIndex = 1;
    FindP1P2(&p.line);
    EXPECT_FLOAT_EQ(p.line.P1.y, 30.0f);
    EXPECT_FLOAT_EQ(p.line.P2.y, 10.0f);
}

struct ChordCase {
    const char *name;
    std::vector<MyFloatPoint> points;
    float width;
    int pass;
    LINETYPE type;
};

TEST(EdgeTracingHelpers, ChordTestTable) {
    const ChordCase cases[] = {
        {"level within half the width", {{10, 0}, {12.4f, 5}, {10, 10}}, 5, 1, XFROMY},
        {"level beyond half the width", {{10, 0}, {12.6f, 5}, {10, 10}}, 5, 0, XFROMY},
        {"upright within", {{0, 10}, {5, 7.6f}, {10, 10}}, 5, 1, YFROMX},
        {"upright beyond", {{0, 10}, {5, 7.4f}, {10, 10}}, 5, 0, YFROMX},
        // Perpendicular distance from the 45-degree chord: 2 / sqrt(2) = 1.41.
        {"diagonal within", {{0, 0}, {5, 7}, {10, 10}}, 3, 1, XFROMY},
        {"diagonal beyond", {{0, 0}, {4, 7}, {10, 10}}, 3, 0, XFROMY},
        {"two points always pass", {{0, 0}, {50, 3}}, 0.1f, 1, YFROMX},
        {"ends are never tested", {{0, 0}, {1, 0}, {2, 0}, {9, 40}}, 1, 0, XFROMY},
    };
    for (const ChordCase &c : cases) {
        Points p(c.points);
        EXPECT_EQ(LineTest(&p.line, c.width), c.pass) << c.name;
        EXPECT_EQ(p.line.lineType, c.type) << c.name;
    }
    Points level({{10, 0}, {10, 10}});
    LineTest(&level.line, 5);
    EXPECT_EQ(level.line.baseSlope, 0.0f);
    EXPECT_EQ(level.line.baseIntercept, 10.0f);
    EXPECT_EQ(level.line.perpSlope, 10000000.0f);
    EXPECT_EQ(level.line.perpIntercept, 1024768.0f);
    Points upright({{0, 4}, {10, 4}});
    LineTest(&upright.line, 5);
    EXPECT_EQ(upright.line.perpSlope, 0.0f);
    EXPECT_EQ(upright.line.perpIntercept, 4.0f);
    EXPECT_EQ(upright.line.baseSlope, 10000000.0f);
}

TEST(EdgeTracingHelpers, BackupDropsTheEndWithinTheDistanceButNeverTheFirstSide) {
    std::vector<MyFloatPoint> row;
    for (int k = 0; k < 10; ++k) row.push_back(MyFloatPoint{0.0f, float(k)});
    Points p(row);
    Backup(&p.line, 3.0f);  // columns 9, 8, 7 lie nearer than 3 to the last
    EXPECT_EQ(p.line.numpoints, 7);
    Points q(row);
    q.line.splitIndex = 8;
    Backup(&q.line, 3.0f);
    EXPECT_EQ(q.line.numpoints, 9);
    Points r(std::vector<MyFloatPoint>(row.begin(), row.begin() + 2));
    Backup(&r.line, 3.0f);
    EXPECT_EQ(r.line.numpoints, 0);
}

TEST(EdgeTracingHelpers, TurnBackOnlyBeyond135Degrees) {
    const MyFloatPoint first{0, 0}, prev{0, 10};
    auto at = [&](double degrees) {
        const double a = degrees * 3.14159265358979323846 / 180.0;
        return MyFloatPoint{float(std::sin(a)), float(10.0 + std::cos(a))};
    };
    EXPECT_EQ(TurnBack(at(0), first, prev), 0);
    EXPECT_EQ(TurnBack(at(90), first, prev), 0);
    EXPECT_EQ(TurnBack(at(134), first, prev), 0);
    EXPECT_EQ(TurnBack(at(136), first, prev), 1);
    EXPECT_EQ(TurnBack(at(180), first, prev), 1);
    EXPECT_EQ(CheckLineTurnBack(DIR_UP, DIR_DOWN), 1);
    EXPECT_EQ(CheckLineTurnBack(DIR_LEFT, DIR_RIGHT), 1);
    EXPECT_EQ(CheckLineTurnBack(DIR_UP, DIR_LEFT), 0);
}

TEST(EdgeTracingHelpers, ReverseAndSaveHelpers) {
    Points p({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    ReverseLine(&p.line, 3);
    EXPECT_EQ(p.storage[0].x, 3.0f);
    EXPECT_EQ(p.storage[2].x, 1.0f);
    EXPECT_EQ(p.storage[3].x, 4.0f);
    MyPointColor P{5, 6, PIXEL_BLACK}, Q{5, 7, PIXEL_WHITE}, sP{}, sQ{};
    SavePoints(&P, &Q, &sP, &sQ);
    P.x = Q.x = 99;
    FlipRestorePoints(&P, &Q, &sP, &sQ);
    EXPECT_EQ(P.y, 7u);
    EXPECT_EQ(P.color, PIXEL_WHITE);
    EXPECT_EQ(Q.y, 6u);
    EXPECT_FLOAT_EQ(CheckEuclidean(MyPoint{10, 13}, P, Q), 0.0f);
    const MyPointColor far1{9, 6, 0}, far2{9, 7, 0};
    EXPECT_FLOAT_EQ(CheckEuclidean(MyPoint{10, 13}, far1, far2), 16.0f);
}

TEST(EdgeTracingHelpers, PointMoversStepAlongTheLine) {
    // Slope 0.75: a distance of 5 is 4 along the parameter and 3 across.
    const MyFloatPoint p{10, 20};
    MyFloatPoint m = MovePixOnLine(p, 0.75f, 5.0f, YFROMX, 1);
    EXPECT_FLOAT_EQ(m.x, 14.0f);
    EXPECT_FLOAT_EQ(m.y, 23.0f);
    m = MovePixOnLine(p, 0.75f, 5.0f, XFROMY, -1);
    EXPECT_FLOAT_EQ(m.x, 7.0f);
    EXPECT_FLOAT_EQ(m.y, 16.0f);
    // The other coordinate comes from the line itself.
    m = MoveDistanceOnLine(p, 0.75f, 1.0f, 5.0f, YFROMX, 1);
    EXPECT_FLOAT_EQ(m.x, 14.0f);
    EXPECT_FLOAT_EQ(m.y, 1.0f + 0.75f * 14.0f);
    TempEdgeInfo side{};
    side.lineType = XFROMY;
    side.stepCol = -1;
    m = MovePixDiag(p, 5.0f, 0.75f, 2.0f, &side, 1);
    EXPECT_FLOAT_EQ(m.y, 16.0f);
    EXPECT_FLOAT_EQ(m.x, 2.0f + 0.75f * 16.0f);
}

// The finder on a drawn frame of grey levels with the black/white plane.
class TracerTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(200, 200);
    }
    template <typename F>
    void Draw(F dark) {
        DrawGrey([&](int r, int c) { return dark(r, c) ? kDark : kLight; }, kThreshold, 4.0f);  // search step 5 pixels
    }
    template <typename F>
    void DrawGrey(F grey, unsigned threshold, float apertureDiam) {
        Paint(grey);
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < 200; ++c)
                bmp->blackWhiteRows[r][c] = camera_rows[r][c] < threshold ? PIXEL_BLACK : PIXEL_WHITE;
        bmp->SetActiveImage(CAMERA_PLANE);
        bmp->SetThresh(threshold);
        delete tdm;
        tdm = new TdmFinder(bmp, dvi, apertureDiam);
        SetArea(10, 190, 10, 190);
        tdm->curEdge = tdm->edgeMgr.GetNextEdge();
    }
    // The good line whose ends lie within tolerance of a and b (either way).
    const TempEdgeInfo *LineBetween(MyFloatPoint a, MyFloatPoint b, float tolerance) {
        for (int k = 0; k < tdm->edgeMgr.NumGoodLines(); ++k) {
            const TempEdgeInfo *l = tdm->edgeMgr.GetPointerFromIndex(k);
            const float t2 = tolerance * tolerance;
            if ((MgeEuclidean(l->P1, a) <= t2 && MgeEuclidean(l->P2, b) <= t2) ||
                (MgeEuclidean(l->P1, b) <= t2 && MgeEuclidean(l->P2, a) <= t2))
                return l;
        }
        return nullptr;
    }
};

TEST_F(TracerTest, EdgePointsInterpolateTheThresholdBetweenTwoPixels) {
    Draw([](int, int) { return false; });
    camera_rows[50][60] = 40;
    camera_rows[51][60] = 200;
    // From the darker pixel towards the brighter: 80 / 160 of a pixel.
    MyFloatPoint e = tdm->PointInterpolation(MyPointColor{51, 60, PIXEL_WHITE}, MyPointColor{50, 60, PIXEL_BLACK});
    EXPECT_FLOAT_EQ(e.x, 50.5f);
    EXPECT_FLOAT_EQ(e.y, 60.0f);
    camera_rows[51][61] = 200;
    e = tdm->PointInterpolation(MyPointColor{51, 60, 0}, MyPointColor{51, 61, 0});
    EXPECT_FLOAT_EQ(e.x, 51.0f);
    EXPECT_FLOAT_EQ(e.y, 60.5f);  // equal grey: the midpoint
    e = tdm->PointInterpolation(MyPointColor{51, 60, 0}, MyPointColor{51, 60, 0});
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_EQ(e.y, 0.0f);
}

TEST_F(TracerTest, TransitionSearchReturnsThePairAcrossTheEdge) {
    Draw([](int r, int) { return r >= 80; });
    MyPoint p{40, 100};
    MyPointColor A, B;
    tdm->FindTrans2(&p, DIR_DOWN, &A, &B);
    EXPECT_EQ(p.x, 79u);
    EXPECT_EQ(A.x, 80u);  // the larger row first
    EXPECT_EQ(A.color, PIXEL_BLACK);
    EXPECT_EQ(B.x, 79u);
    // Upwards from inside the dark part, and into the area's end.
    p = MyPoint{120, 100};
    tdm->FindTrans2(&p, DIR_UP, &A, &B);
    EXPECT_EQ(p.x, 80u);
    EXPECT_EQ(A.x, 80u);
    EXPECT_EQ(B.x, 79u);
    p = MyPoint{120, 100};
    tdm->FindTrans2(&p, DIR_RIGHT, &A, &B);
    EXPECT_EQ(p.y, 189u);
    EXPECT_EQ(A.color, B.color);
}

TEST_F(TracerTest, FollowerBendsWithTheEdge) {
    // A dark square; heading left along its top edge, P (on the left-hand
    // side of the travel) inside, Q outside.
    Draw([](int r, int c) { return r >= 80 && r < 120 && c >= 80 && c < 120; });
    MyPointColor P{80, 100, PIXEL_BLACK}, Q{79, 100, PIXEL_WHITE}, PF{80, 99, PIXEL_BLACK}, QF{79, 99, PIXEL_WHITE};
    DIRECTION dir = DIR_LEFT;
    unsigned char stop = 0;
    for (int k = 0; k < 20; ++k) tdm->FindNewDirection(&P, &Q, &PF, &QF, &dir, &stop, 1);
    EXPECT_EQ(dir, DIR_LEFT);
    EXPECT_EQ(P.y, 80u);
    // The next step meets the corner and turns down the square's side.
    tdm->FindNewDirection(&P, &Q, &PF, &QF, &dir, &stop, 1);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(dir, DIR_DOWN);
    EXPECT_EQ(P.x, 80u);
    EXPECT_EQ(P.y, 80u);
    EXPECT_EQ(Q.x, 80u);
    EXPECT_EQ(Q.y, 79u);
    EXPECT_EQ(PF.x, 81u);
    EXPECT_EQ(PF.color, PIXEL_BLACK);
    EXPECT_EQ(QF.color, PIXEL_WHITE);
    // Pixels of other colours stand the follower still.
    MyPointColor G{100, 100, 128}, H{100, 101, 0}, GF{99, 100, 0}, HF{99, 101, 0};
    dir = DIR_UP;
    tdm->FindNewDirection(&G, &H, &GF, &HF, &dir, &stop, 1);
    EXPECT_EQ(G.x, 100u);
    EXPECT_EQ(dir, DIR_UP);
    // A pixel outside the inner area stops the trace.
    MyPointColor O{10, 50, PIXEL_WHITE}, R{10, 51, PIXEL_WHITE}, OF{9, 50, 0}, RF{9, 51, 0};
    tdm->FindNewDirection(&O, &R, &OF, &RF, &dir, &stop, 1);
    EXPECT_EQ(stop, 1);
}

TEST_F(TracerTest, ScanLineFindsEachEdgeOnceWithItsEnds) {
    // A dark rectangle: its top edge from column 60 to 140 at row 79.5.
    Draw([](int r, int c) { return r >= 80 && r < 160 && c >= 60 && c < 140; });
    ASSERT_EQ(tdm->SearchScanLine(MyPoint{20, 100}, DIR_DOWN), 1);
    const TempEdgeInfo *top = LineBetween(MyFloatPoint{79.5f, 60}, MyFloatPoint{79.5f, 140}, 6.0f);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->lineType, XFROMY);
    EXPECT_NEAR(top->linSlope, 0.0, 1e-6);
    EXPECT_NEAR(top->linIntercept, 79.5, 1e-4);
    EXPECT_NE(LineBetween(MyFloatPoint{159.5f, 60}, MyFloatPoint{159.5f, 140}, 6.0f), nullptr);
    const int lines = tdm->edgeMgr.NumGoodLines();
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(tdm->edgesTaken, lines);
    // A second scan across the same edges adds nothing, and starts no
    // trace along them again.
    const long steps = tdm->traceSteps;
    ASSERT_EQ(tdm->SearchScanLine(MyPoint{20, 120}, DIR_DOWN), 1);
    EXPECT_EQ(tdm->edgeMgr.NumGoodLines(), lines);
    EXPECT_EQ(tdm->traceSteps, steps);
}

// An edge of a dark bar whose far half is dented every 8 pixels: 3 pixels
// with the edge 2 pixels in, shallower than half the search step, so the
// trace runs on through them. The line is the edge the bar reaches, not one
// leaning towards the dented half: the left edge at column 79.5 of an
// upright bar, and the bottom edge at row 120.5 of a level one (dark above
// it, on the other side of its trace).
TEST_F(TracerTest, DentsOnTheDarkSideOfAnEdgeDoNotTurnItsLine) {
    for (const bool upright : {true, false}) {
        SCOPED_TRACE(upright);
        Draw([&](int r, int c) {
            // Along the bar and into it from the edge.
            const int along = upright ? r : c, in = upright ? c - 80 : 120 - r;
            if (along < 40 || along >= 160 || in >= 8) return false;
            const bool dent = along >= 110 && (along - 110) % 8 < 3;
            return in >= (dent ? 2 : 0);
        });
        ASSERT_EQ(tdm->SearchScanLine(upright ? MyPoint{60, 20} : MyPoint{180, 60}, upright ? DIR_RIGHT : DIR_UP), 1);
        const TempEdgeInfo *edge = nullptr;
        for (int k = 0; k < tdm->edgeMgr.NumGoodLines(); ++k) {
            const TempEdgeInfo *l = tdm->edgeMgr.GetPointerFromIndex(k);
            const float across = upright ? l->P1.y : l->P1.x, length = upright ? l->P1.x - l->P2.x : l->P1.y - l->P2.y;
            if (l->lineType == (upright ? YFROMX : XFROMY) && std::fabs(across - (upright ? 79.5f : 120.5f)) < 4.0f &&
                std::fabs(length) > 100.0f)
                edge = l;
        }
        ASSERT_NE(edge, nullptr);
        EXPECT_NEAR(edge->linSlope, 0.0, 1e-6);
        EXPECT_NEAR(edge->linIntercept, upright ? 79.5 : 120.5, 1e-4);
    }
}

TEST_F(TracerTest, ScanLineStopsWhenThePoolIsFull) {
    Draw([](int r, int c) { return r >= 80 && r < 160 && c >= 60 && c < 140; });
    while (TempEdgeInfo *l = tdm->edgeMgr.GetNextEdge()) l->state = EDGE_GOOD;
    tdm->curEdge = nullptr;
    EXPECT_EQ(tdm->SearchScanLine(MyPoint{20, 100}, DIR_DOWN), 0);
    EXPECT_EQ(tdm->edgesTaken, 0);
}

TEST_F(TracerTest, AnEdgeTooShortForEitherLegIsJoinedThroughItsStart) {
    // The top of a 32-pixel wide bar: each leg reaches twice the search step
    // (10 pixels) along it but goes far (17.5) only round the corner, off the
    // chord. (Much shorter, the backed-up line falls short of the joined
    // core and is dropped.)
    Draw([](int r, int c) { return r >= 80 && r < 180 && c >= 84 && c < 116; });
    MyPointColor *tp = tdm->tracePoints;
    MyPoint p{20, 100};
    tdm->FindTrans2(&p, DIR_DOWN, &tp[0], &tp[1]);
    TempEdgeInfo *line = tdm->curEdge;
    ASSERT_NE(tdm->LineSearch(line, &tp[0], &tp[1], &tp[2], &tp[3], DIR_LEFT, tdm->traceFarSq, tdm->traceNearSq,
                              &tdm->traceFlag, tdm->maxLineLength, 1),
              0);
    EXPECT_GT(line->firstReach, 0);
    EXPECT_GT(line->secondReach, 0);
    EXPECT_EQ(line->state, EDGE_GOOD);
    EXPECT_EQ(line->lineType, XFROMY);
    EXPECT_NEAR(line->linIntercept, 79.5, 1e-4);
    // Both ends on the edge, short of its corners by the back-up at most.
    for (const MyFloatPoint &e : {line->P1, line->P2}) {
        EXPECT_GE(e.y, 84.0f);
        EXPECT_LE(e.y, 115.0f);
    }
    EXPECT_GT(std::fabs(line->P1.y - line->P2.y), 20.0f);
    // The points: the start, the forward side out to splitIndex, then the
    // other side from the start outwards.
    ASSERT_GT(line->splitIndex, 0);
    ASSERT_GT(line->numpoints, line->splitIndex + 1);
    EXPECT_FLOAT_EQ(line->points[0].y, 100.0f);
    for (int k = 1; k <= line->splitIndex; ++k) EXPECT_LT(line->points[k].y, line->points[k - 1].y) << k;
    EXPECT_GT(line->points[line->splitIndex + 1].y, 100.0f);
    for (int k = line->splitIndex + 2; k < line->numpoints; ++k)
        EXPECT_GT(line->points[k].y, line->points[k - 1].y) << k;
}

TEST_F(TracerTest, ATraceClosingOnItselfStaysInItsPointBuffer) {
    // Paper noise about the threshold (217) under a small aperture (search
    // step 2.28 pixels): the edge round a speck a few pixels across brings
    // the trace back to where it started, no leg makes a core on its own, and
    // the back-up of the core joined through the start, its points all within
    // a search step of its end, leaves nothing of the part beyond the start.
    constexpr int kTop = 90, kLeft = 90;
    constexpr uint8_t kNoise[11][14] = {
        {217, 216, 217, 217, 217, 218, 216, 216, 217, 220, 220, 216, 214, 214},
        {216, 215, 217, 217, 217, 218, 217, 216, 217, 218, 219, 215, 215, 215},
        {217, 216, 218, 217, 217, 215, 216, 216, 218, 218, 218, 216, 217, 217},
        {218, 218, 217, 214, 216, 215, 216, 216, 216, 216, 217, 217, 219, 217},
        {218, 219, 219, 216, 216, 216, 217, 217, 216, 215, 215, 216, 217, 215},
        {217, 217, 218, 216, 217, 217, 217, 218, 217, 215, 216, 217, 217, 215},
        {217, 216, 217, 216, 216, 216, 215, 216, 216, 215, 217, 216, 215, 218},
        {217, 216, 216, 216, 215, 217, 217, 217, 215, 215, 217, 217, 216, 216},
        {216, 216, 216, 218, 217, 219, 219, 219, 216, 216, 217, 217, 217, 217},
        {217, 216, 214, 218, 218, 218, 217, 217, 216, 216, 217, 216, 216, 218},
        {217, 217, 216, 217, 217, 217, 217, 215, 215, 216, 217, 218, 217, 218},
    };
    DrawGrey(
        [&](int r, int c) {
            const int y = r - kTop, x = c - kLeft;
            return y >= 0 && y < 11 && x >= 0 && x < 14 ? kNoise[y][x] : uint8_t(220);
        },
        217, 1.8245616f);
    // The record's points with a guard band before and after them.
    constexpr int kGuard = 64;
    const MyFloatPoint unwritten{-7.0f, -7.0f};
    std::vector<MyFloatPoint> storage(kGuard + EDGE_MAX_POINTS + kGuard, unwritten);
    TempEdgeInfo *line = tdm->curEdge;
    line->points = storage.data() + kGuard;
    // Upwards, a light pixel to the left of a dark one.
    MyPointColor *tp = tdm->tracePoints;
    tp[0] = MyPointColor{kTop + 5, kLeft + 8, PIXEL_WHITE};
    tp[1] = MyPointColor{kTop + 5, kLeft + 9, PIXEL_BLACK};
    EXPECT_EQ(tdm->LineSearch(line, &tp[0], &tp[1], &tp[2], &tp[3], DIR_UP, tdm->traceFarSq, tdm->traceNearSq,
                              &tdm->traceFlag, tdm->maxLineLength, 1),
              0);
    EXPECT_EQ(line->state, EDGE_FREE);
    EXPECT_GE(line->numpoints, 0);
    for (int k = 0; k < kGuard; ++k) {
        EXPECT_EQ(storage[k].x, unwritten.x) << "before the buffer, " << kGuard - k;
        EXPECT_EQ(storage[kGuard + EDGE_MAX_POINTS + k].x, unwritten.x) << "after the buffer, " << k;
    }
}

TEST_F(TracerTest, ShortEdgesGiveNoLine) {
    // A 6 x 6 blob: its edges never reach twice the search step.
    Draw([](int r, int c) { return r >= 97 && r < 103 && c >= 97 && c < 103; });
    ASSERT_EQ(tdm->SearchScanLine(MyPoint{20, 100}, DIR_DOWN), 1);
    EXPECT_EQ(tdm->edgeMgr.NumGoodLines(), 0);
}

TEST_F(TracerTest, TraceStopsAtTheInnerAreaMargin) {
    // An edge across the whole frame: the line ends at the margin.
    Draw([](int r, int) { return r >= 100; });
    ASSERT_EQ(tdm->SearchScanLine(MyPoint{20, 100}, DIR_DOWN), 1);
    ASSERT_EQ(tdm->edgeMgr.NumGoodLines(), 1);
    const TempEdgeInfo *l = tdm->edgeMgr.GetPointerFromIndex(0);
    for (const MyFloatPoint &p : {l->P1, l->P2}) {
        EXPECT_GE(p.y, 10.0f);
        EXPECT_LE(p.y, 190.0f);
    }
    // Both ends near the margin: the back-up of one search step (5 pixels)
    // and the follower's stop a pixel or two inside it.
    EXPECT_LE(std::fmin(l->P1.y, l->P2.y), 10.0f + 8.0f);
    EXPECT_GE(std::fmax(l->P1.y, l->P2.y), 190.0f - 8.0f);
    EXPECT_NEAR(l->linIntercept, 99.5, 1e-4);
}

TEST_F(TracerTest, AztecLineSearchFollowsAStraightEdge) {
    Draw([](int r, int c) { return r >= 80 && r < 160 && c >= 60 && c < 140; });
    MyPointColor *tp = tdm->tracePoints;
    MyPoint p{20, 100};
    tdm->FindTrans2(&p, DIR_DOWN, &tp[0], &tp[1]);
    TempEdgeInfo *line = tdm->curEdge;
    ASSERT_EQ(tdm->AztecLineSearch(line, &tp[0], &tp[1], &tp[2], &tp[3], DIR_LEFT, tdm->traceFarSq, tdm->traceNearSq,
                                   &tdm->traceFlag, tdm->maxLineLength, 1),
              1);
    EXPECT_EQ(line->state, EDGE_GOOD);
    EXPECT_NEAR(line->linIntercept, 79.5, 1e-4);
    EXPECT_GT(std::fabs(line->P1.y - line->P2.y), 60.0f);
}

TEST_F(TracerTest, RowTiltFilterDropsPointsFarFromTheMean) {
    Draw([](int, int) { return false; });
    Points rows({{50, 0}, {51, 10}, {49, 20}, {90, 30}, {50, 40}});
    op_settings1.SetCamera(4);
    tdm->CheckPoints(&rows.line);
    ASSERT_EQ(rows.line.numpoints, 4);
    EXPECT_EQ(rows.storage[3].y, 40.0f);  // the list closed up
    // Otherwise the columns are filtered.
    Points columns({{0, 50}, {10, 51}, {20, 20}, {30, 49}});
    op_settings1.SetCamera(0);
    tdm->CheckPoints(&columns.line);
    ASSERT_EQ(columns.line.numpoints, 3);
    EXPECT_EQ(columns.storage[2].x, 30.0f);
}

}  // namespace
