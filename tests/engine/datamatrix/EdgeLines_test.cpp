/*
 * Tests the pool of edge-line records and the line geometry helpers. Each pool test gets a fresh
 * memory bank, from which the pool takes its records and the shared point buffer that every record
 * starts with. GetNextEdge hands out a record, and only a record whose state the caller sets to
 * EDGE_GOOD is kept. The index order always lists good lines first. DelAtAddress and ClearLines
 * return records to the free state. The display tests send overlay pixels through the
 * pixelOnScreen hook into a list, and the geometry tests check the foot of the perpendicular
 * against the line equation.
 */
#include "engine/datamatrix/EdgeLines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "engine/device/CameraCalibration.h"

namespace {

// Each test allocates its own memory bank and releases it afterwards, because the pool draws its
// storage from the bank and a test may tear the bank down partway through.
class EdgePoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(AllocMemoryBank(), 1); }
    void TearDown() override { CleanUpMemoryBank(); }

    // Takes n lines from the pool and keeps them.
    static void Keep(EdgeInfoManager &pool, int n) {
        // A record counts as kept only once its state is EDGE_GOOD; otherwise the next GetNextEdge
        // would return the same record. An ASSERT here leaves only this helper, not the test.
        for (int i = 0; i < n; ++i) {
            TempEdgeInfo *line = pool.GetNextEdge();
            ASSERT_NE(line, nullptr) << i;
            line->state = EDGE_GOOD;
        }
    }
};

// The ident counter advances on every handout, even when the same record comes back: ident 0, then
// 1 for the same record, then 2 for a new one.
TEST_F(EdgePoolTest, HandsOutIdentsInOrderAndReusesARecordNotKept) {
    EdgeInfoManager pool;
    TempEdgeInfo *first = pool.GetNextEdge();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->edgeident, 0);
    EXPECT_EQ(first->state, EDGE_FREE);
    EXPECT_EQ(first->points, EdgeInfoManager::manyedgepoints);
    // Not kept: the same record comes back under a new ident.
    EXPECT_EQ(pool.GetNextEdge(), first);
    EXPECT_EQ(first->edgeident, 1);
    first->state = EDGE_GOOD;
    TempEdgeInfo *second = pool.GetNextEdge();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->edgeident, 2);
    // Only the first record is EDGE_GOOD at this point, so the count is 1 even though two records
    // have been handed out.
    EXPECT_EQ(pool.NumGoodLines(), 1);
    EXPECT_EQ(pool.GetPointerFromIndex(0), first);
    EXPECT_EQ(pool.GetPointerFromIndex(1), second);
}

// Once all EDGE_POOL_SIZE records are good, GetNextEdge returns null without advancing nextIdent,
// and index lookups outside 0 to EDGE_POOL_SIZE - 1 return null.
TEST_F(EdgePoolTest, StopsAtItsFiveHundredRecords) {
    EdgeInfoManager pool;
    Keep(pool, EDGE_POOL_SIZE);
    EXPECT_EQ(pool.NumGoodLines(), EDGE_POOL_SIZE);
    EXPECT_EQ(pool.GetNextEdge(), nullptr);
    EXPECT_EQ(pool.nextIdent, EDGE_POOL_SIZE);
    EXPECT_EQ(pool.GetPointerFromIndex(EDGE_POOL_SIZE), nullptr);
    EXPECT_EQ(pool.GetPointerFromIndex(-1), nullptr);
}

TEST_F(EdgePoolTest, DeletedLineMovesBehindTheGoodLines) {
    EdgeInfoManager pool;
    Keep(pool, 4);
    TempEdgeInfo *lines[4];
    for (int i = 0; i < 4; ++i) lines[i] = pool.GetPointerFromIndex(i);

    // Deleting slot 1 moves the good lines after it down one slot and puts the freed record just
    // behind them, so the slots read 0, 2, 3, 1.
    pool.DelAtAddress(lines[1]);
    EXPECT_EQ(pool.NumGoodLines(), 3);
    EXPECT_EQ(pool.GetPointerFromIndex(0), lines[0]);
    EXPECT_EQ(pool.GetPointerFromIndex(1), lines[2]);
    EXPECT_EQ(pool.GetPointerFromIndex(2), lines[3]);
    EXPECT_EQ(pool.GetPointerFromIndex(3), lines[1]);
    EXPECT_EQ(lines[1]->state, EDGE_FREE);
    // Lines that moved down are still found by ident.
    EXPECT_EQ(pool.GetPointerFromEdgeIdent(3), lines[3]);
    // The freed record is the next one handed out.
    EXPECT_EQ(pool.GetNextEdge(), lines[1]);
    EXPECT_EQ(lines[1]->edgeident, 4);

    // A record that does not belong to the pool is ignored: neither the good count nor its state
    // changes.
    TempEdgeInfo stranger{};
    stranger.state = EDGE_GOOD;
    pool.DelAtAddress(&stranger);
    EXPECT_EQ(pool.NumGoodLines(), 3);
    EXPECT_EQ(stranger.state, EDGE_GOOD);
}

TEST_F(EdgePoolTest, LookUpByIdentOutsideThePoolFindsNothing) {
    EdgeInfoManager pool;
    Keep(pool, 3);
    // An ident inside the pool's range that was never handed out, such as 7 here, still finds
    // nothing.
    EXPECT_EQ(pool.GetPointerFromEdgeIdent(2), pool.GetPointerFromIndex(2));
    EXPECT_EQ(pool.GetPointerFromEdgeIdent(EDGE_POOL_SIZE), nullptr);
    EXPECT_EQ(pool.GetPointerFromEdgeIdent(-1), nullptr);
    EXPECT_EQ(pool.GetPointerFromEdgeIdent(7), nullptr);
}

TEST_F(EdgePoolTest, ClearLinesEmptiesEveryRecord) {
    EdgeInfoManager pool;
    Keep(pool, 5);
    TempEdgeInfo *line = pool.GetPointerFromIndex(2);
    line->pairTried[4] = 1;
    line->memberCount = 3;
    line->mergedIntoCount = 2;
    line->memberSet[0] = 7;
    line->displayed = 1;
    MyFloatPoint own[EDGE_MAX_POINTS];
    line->points = own;
    pool.mergeStart = 5;

    // ClearLines resets both counters and every per-record field dirtied above, and points the
    // record back at the shared buffer.
    pool.ClearLines();
    EXPECT_EQ(pool.nextIdent, 0);
    EXPECT_EQ(pool.mergeStart, 0);
    EXPECT_EQ(pool.NumGoodLines(), 0);
    EXPECT_EQ(line->state, EDGE_FREE);
    EXPECT_EQ(line->edgeident, 0);
    EXPECT_EQ(line->pairTried[4], 0);
    EXPECT_EQ(line->memberCount, 0);
    EXPECT_EQ(line->mergedIntoCount, 0);
    EXPECT_EQ(line->memberSet[0], 0u);
    EXPECT_EQ(line->displayed, 0);
    EXPECT_EQ(line->points, EdgeInfoManager::manyedgepoints);
    EXPECT_EQ(pool.GetNextEdge()->edgeident, 0);
}

// ClearLines clears every record a search touched, whether handed out or
// reached by index or ident, and a record no search touched yet is handed
// out as empty as a cleared one.
TEST_F(EdgePoolTest, EveryRecordASearchReachedIsClearedAndNoneIsHandedOutUnclear) {
    EdgeInfoManager pool;
    // Even the last slot, which was never handed out, already reads as free and uses the shared
    // buffer.
    EXPECT_EQ(pool.GetPointerFromIndex(EDGE_POOL_SIZE - 1)->points, EdgeInfoManager::manyedgepoints);
    EXPECT_EQ(pool.GetPointerFromIndex(EDGE_POOL_SIZE - 1)->state, EDGE_FREE);
    Keep(pool, 2);
    // Slot 40 is reached only through the index, not handed out; its fields are dirtied to show
    // that ClearLines reaches it too.
    TempEdgeInfo *far = pool.GetPointerFromIndex(40);
    far->pairTried[3] = 1;
    far->memberCount = 2;
    far->displayed = 1;
    MyFloatPoint own[EDGE_MAX_POINTS];
    far->points = own;
    TempEdgeInfo *byIdent = pool.GetPointerFromEdgeIdent(1);
    ASSERT_NE(byIdent, nullptr);
    byIdent->mergedIntoCount = 4;

    pool.ClearLines();
    EXPECT_EQ(far->pairTried[3], 0);
    EXPECT_EQ(far->memberCount, 0);
    EXPECT_EQ(far->displayed, 0);
    EXPECT_EQ(far->points, EdgeInfoManager::manyedgepoints);
    EXPECT_EQ(byIdent->mergedIntoCount, 0);
    EXPECT_EQ(byIdent->state, EDGE_FREE);
    // A search that takes more records than the one before finds them empty.
    Keep(pool, 60);
    for (int slot = 0; slot < 60; ++slot) {
        const TempEdgeInfo *line = pool.GetPointerFromIndex(slot);
        EXPECT_EQ(line->pairTried[3], 0) << slot;
        EXPECT_EQ(line->memberCount, 0) << slot;
        EXPECT_EQ(line->mergedIntoCount, 0) << slot;
        EXPECT_EQ(line->points, EdgeInfoManager::manyedgepoints) << slot;
        EXPECT_EQ(line->edgeident, slot) << slot;
    }
}

// The records and point buffer are static. A second construction reuses them, and destroying any
// instance resets already_allocated, so the third construction allocates a new buffer while the
// first instance is still alive.
TEST_F(EdgePoolTest, LaterConstructionsShareTheStorageUntilOneIsDestroyed) {
    auto *first = new EdgeInfoManager();
    TempEdgeInfo *record = first->GetPointerFromIndex(0);
    MyFloatPoint *points = EdgeInfoManager::manyedgepoints;
    {
        EdgeInfoManager second;
        EXPECT_EQ(second.GetPointerFromIndex(0), record);
        EXPECT_EQ(EdgeInfoManager::manyedgepoints, points);
        EXPECT_EQ(second.nextIdent, 0);
    }
    EXPECT_EQ(EdgeInfoManager::already_allocated, 0);
    EdgeInfoManager third;
    EXPECT_NE(EdgeInfoManager::manyedgepoints, points);
    delete first;
}

// Without a memory bank every call is a no-op that returns null or 0, and ClearLines and
// DelAtAddress(nullptr) must run without touching storage.
TEST_F(EdgePoolTest, WithoutMemoryThePoolHandsOutNothing) {
    CleanUpMemoryBank();
    EdgeInfoManager pool;
    EXPECT_EQ(pool.GetNextEdge(), nullptr);
    EXPECT_EQ(pool.NumGoodLines(), 0);
    EXPECT_EQ(pool.GetPointerFromIndex(0), nullptr);
    pool.ClearLines();
    pool.DelAtAddress(nullptr);
}

TEST_F(EdgePoolTest, LineGetsAPointBufferOfItsOwn) {
    EdgeInfoManager pool;
    TempEdgeInfo *line = pool.GetNextEdge();
    // The line's own buffer is separate from the shared one: filling it leaves the -7 marker in
    // the shared buffer's first point.
    MyFloatPoint *own = AllocLinePoints(line);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(line->points, own);
    EXPECT_NE(own, EdgeInfoManager::manyedgepoints);
    EdgeInfoManager::manyedgepoints[0] = MyFloatPoint{-7.0f, -7.0f};
    for (int i = 0; i < EDGE_MAX_POINTS; ++i) own[i] = MyFloatPoint{float(i), 1.0f};
    EXPECT_EQ(EdgeInfoManager::manyedgepoints[0].x, -7.0f);

    // With the bank gone, AllocLinePoints returns null and leaves the line's points untouched; the
    // bank is allocated again before TearDown releases it.
    CleanUpMemoryBank();
    TempEdgeInfo other{};
    other.points = own;
    EXPECT_EQ(AllocLinePoints(&other), nullptr);
    EXPECT_EQ(other.points, own);
    ASSERT_EQ(AllocMemoryBank(), 1);
}

// Overlay pixels drawn through the display hook.
std::vector<std::array<int, 3>> drawn;
// Stands in for the display hook, recording each overlay pixel as row, column and colour index.
void record_pixel(int row, int column, int index) { drawn.push_back({row, column, index}); }

class EdgeDisplayTest : public EdgePoolTest {
protected:
    // The inner area spans rows 5 to 95 and columns 5 to 195. TearDown restores the real pixel
    // hook and clears calibrate mode so later tests see the defaults.
    void SetUp() override {
        EdgePoolTest::SetUp();
        image = new Bitmapfile(200, 100);
        ASSERT_EQ(image->GetStatus(), 1);
        image->areaTop = 5;
        image->areaBottom = 95;
        image->areaLeft = 5;
        image->areaRight = 195;
        pixelOnScreen = record_pixel;
        drawn.clear();
    }
    void TearDown() override {
        pixelOnScreen = FncPixelOnScreen;
        in_calibrate_mode = 0;
        delete image;
        EdgePoolTest::TearDown();
    }
    // Builds a good line of the given type and equation directly in a pool record, so Display has
    // something to draw.
    TempEdgeInfo *Line(EdgeInfoManager &pool, LINETYPE type, double slope, double intercept, MyFloatPoint p1,
                       MyFloatPoint p2) {
        TempEdgeInfo *line = pool.GetNextEdge();
        line->state = EDGE_GOOD;
        line->lineType = type;
        line->linSlope = slope;
        line->linIntercept = intercept;
        line->P1 = p1;
        line->P2 = p2;
        return line;
    }
    Bitmapfile *image = nullptr;
};

TEST_F(EdgeDisplayTest, DrawsEachNewLineOnceBetweenItsEnds) {
    EdgeInfoManager pool;
    // Across the image: row = 40 + 0.5 column, from column 60 down to 50.
    TempEdgeInfo *across = Line(pool, XFROMY, 0.5, 40.0, MyFloatPoint{70, 60}, MyFloatPoint{65, 50});
    // Down the image: column = 30, rows 20 to 24.
    Line(pool, YFROMX, 0.0, 30.0, MyFloatPoint{20, 30}, MyFloatPoint{24, 30});
    // Reaching past the inner area: not drawn.
    TempEdgeInfo *outside = Line(pool, XFROMY, 0.0, 50.0, MyFloatPoint{50, 2}, MyFloatPoint{50, 40});
    pool.Display(image, 1);
    // The across line gives 11 pixels (columns 50 to 60) and the down line gives 5 (rows 20 to
    // 24). The line reaching past the area draws nothing, yet it is still marked displayed.
    ASSERT_EQ(drawn.size(), 11u + 5u);
    EXPECT_EQ(drawn[0], (std::array<int, 3>{65, 50, 3}));   // green
    EXPECT_EQ(drawn[10], (std::array<int, 3>{70, 60, 3}));
    EXPECT_EQ(drawn[11], (std::array<int, 3>{20, 30, 9}));  // blue
    EXPECT_EQ(across->displayed, 1);
    EXPECT_EQ(outside->displayed, 1);

    drawn.clear();
    // A second Display draws nothing, because every line is already marked displayed; in calibrate
    // mode even a new line draws nothing.
    pool.Display(image, 1);
    EXPECT_TRUE(drawn.empty());
    in_calibrate_mode = 1;
    Line(pool, YFROMX, 0.0, 30.0, MyFloatPoint{20, 30}, MyFloatPoint{24, 30});
    pool.Display(image, 1);
    EXPECT_TRUE(drawn.empty());
}

// CopyLines copies the equation, fit sums and end tests, but clears pairTried, displayed and
// memberCount and sets points to null, so the copy never shares the source's point buffer.
TEST(EdgeLineCopy, CopiesTheLineButNotItsPairsPointsOrGroups) {
    TempEdgeInfo from{}, to{};
    from.edgeident = 12;
    from.state = EDGE_GOOD;
    from.numpoints = 33;
    from.endTest[1].reason = 3;
    from.endTest[1].sideB.color = 254;
    from.lineType = YFROMX;
    from.baseSlope = 0.5f;
    from.linSlope = 0.25;
    from.invIntercept = -8.0;
    from.P1 = MyFloatPoint{1, 2};
    from.P2 = MyFloatPoint{30, 40};
    from.leftColor = 254;
    from.stepCol = -1;
    from.cornerEnd = 2;
    from.sumXX = 99.0;
    from.pairTried[3] = 1;
    from.displayed = 1;
    from.memberCount = 2;
    MyFloatPoint points[1];
    from.points = points;

    CopyLines(&from, &to);
    EXPECT_EQ(to.edgeident, 12);
    EXPECT_EQ(to.state, EDGE_GOOD);
    EXPECT_EQ(to.numpoints, 33);
    EXPECT_EQ(to.endTest[1].reason, 3);
    EXPECT_EQ(to.endTest[1].sideB.color, 254);
    EXPECT_EQ(to.lineType, YFROMX);
    EXPECT_EQ(to.baseSlope, 0.5f);
    EXPECT_EQ(to.linSlope, 0.25);
    EXPECT_EQ(to.invIntercept, -8.0);
    EXPECT_EQ(to.P2.y, 40.0f);
    EXPECT_EQ(to.leftColor, 254);
    EXPECT_EQ(to.stepCol, -1);
    EXPECT_EQ(to.cornerEnd, 2);
    EXPECT_EQ(to.sumXX, 99.0);
    EXPECT_EQ(to.pairTried[3], 0);
    EXPECT_EQ(to.displayed, 0);
    EXPECT_EQ(to.memberCount, 0);
    EXPECT_EQ(to.points, nullptr);
}

TEST(EdgeGeometry, SquaredDistance) {
    // The distance is squared: 3 squared plus 4 squared gives 25, not 5.
    EXPECT_FLOAT_EQ(MgeEuclidean(MyFloatPoint{1, 2}, MyFloatPoint{4, 6}), 25.0f);
    EXPECT_FLOAT_EQ(MgeEuclidean(MyFloatPoint{3, 3}, MyFloatPoint{3, 3}), 0.0f);
}

struct FootCase {
    LINETYPE type;
    double slope, intercept;
    MyFloatPoint p;
};

// The foot lies on the line and the point is straight across from it.
void ExpectFoot(const FootCase &c, MyFloatPoint foot) {
    // Along the line: one step of the independent coordinate.
    const double alongRow = c.type == YFROMX ? 1.0 : c.slope;
    const double alongColumn = c.type == YFROMX ? c.slope : 1.0;
    const double onLine = c.type == YFROMX ? foot.y - (c.intercept + c.slope * foot.x)
                                           : foot.x - (c.intercept + c.slope * foot.y);
    EXPECT_NEAR(onLine, 0.0, 1e-3);
    // The offset from the foot to the point must be at right angles to the line's direction. For
    // YFROMX with slope 0.5, intercept 10 and point (20, 7), the foot is (14.8, 17.4): 5.2 times 1
    // plus -10.4 times 0.5 gives 0.
    const double across = (c.p.x - foot.x) * alongRow + (c.p.y - foot.y) * alongColumn;
    EXPECT_NEAR(across, 0.0, 1e-3);
}

TEST(EdgeGeometry, FootOfThePerpendicularBothWays) {
    const FootCase cases[] = {
        {YFROMX, 0.5, 10.0, {20, 7}},    {YFROMX, -2.0, 300.0, {50, 50}}, {XFROMY, 0.1, 40.0, {0, 100}},
        {XFROMY, -0.75, 5.0, {60, 10}}, {YFROMX, 0.01, 0.0, {100, 3}},  {XFROMY, 3.0, -20.0, {12.5, 8.25}},
    };
    for (const FootCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " slope " << c.slope);
        MyFloatPoint foot{-1, -1};
        // DistPointToLine writes the foot through its pointer and ClosestPointOnLine returns it;
        // both must satisfy the line and agree within 1e-3.
        DistPointToLine(c.type, c.slope, c.intercept, c.p, &foot);
        ExpectFoot(c, foot);
        const MyFloatPoint closest = ClosestPointOnLine(c.type, c.slope, c.intercept, c.p);
        ExpectFoot(c, closest);
        EXPECT_NEAR(closest.x, foot.x, 1e-3);
        EXPECT_NEAR(closest.y, foot.y, 1e-3);
    }
}

// These small slopes give exactly the foot of a level line. With slope 0.0007 taken exactly, y
// would be about 25.028, which would fail the float comparison.
TEST(EdgeGeometry, NearlyLevelLineCountsAsLevel) {
    MyFloatPoint foot{};
    DistPointToLine(YFROMX, 0.0007, 25.0, MyFloatPoint{40, 90}, &foot);
    EXPECT_FLOAT_EQ(foot.x, 40.0f);
    EXPECT_FLOAT_EQ(foot.y, 25.0f);
    DistPointToLine(XFROMY, -0.0005, 12.0, MyFloatPoint{40, 90}, &foot);
    EXPECT_FLOAT_EQ(foot.x, 12.0f);
    EXPECT_FLOAT_EQ(foot.y, 90.0f);
}

// A type value of 2, cast in, computes nothing, and the preset foot (7, 8) survives.
TEST(EdgeGeometry, InvalidLineTypeLeavesTheFootAlone) {
    MyFloatPoint foot{7, 8};
    DistPointToLine(static_cast<LINETYPE>(2), 1.0, 0.0, MyFloatPoint{1, 1}, &foot);
    EXPECT_EQ(foot.x, 7.0f);
    EXPECT_EQ(foot.y, 8.0f);
}

}  // namespace
