#include "engine/datamatrix/LineMerging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/datamatrix/DmxFixture.h"

namespace {

// Aperture diameter of the finder in these tests, pixels; the finder merges
// with ends 7.5 apertures apart and lines 1.25 apertures off each other.
constexpr float kAperture = 4.0f;
constexpr float kEndTolerance = 7.5f * kAperture;
constexpr float kExtensionTolerance = 1.25f * kAperture;
constexpr double kPi = 3.14159265358979323846;

class MergeTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(640, 480);
        SetArea(10, 470, 10, 630);
        pool = new EdgeInfoManager();
    }
    void TearDown() override {
        delete pool;
        DmxTest::TearDown();
    }

    // A line as the tracer leaves it: edge points every pixel from a to b,
    // wobbling by up to wobble pixels across the edge, fitted by least squares
    // (column on row for a steep line, row on column otherwise) and cut at the
    // feet of its first and last point.
    TempEdgeInfo *Trace(MyFloatPoint a, MyFloatPoint b, unsigned char colour, double wobble = 0.3) {
        TempEdgeInfo *line = pool->GetNextEdge();
        EXPECT_NE(line, nullptr);
        const double dr = b.x - a.x, dc = b.y - a.y;
        const bool steep = std::fabs(dr) >= std::fabs(dc);
        const int n = int(std::ceil(std::fmax(std::fabs(dr), std::fabs(dc)))) + 1;
        const double length = std::hypot(dr, dc);
        std::vector<double> u, v;
        for (int i = 0; i < n; ++i) {
            const double f = double(i) / (n - 1);
            const double off = wobble * ((i % 3) - 1);  // -w, 0, +w
            const double row = a.x + f * dr - off * dc / length;
            const double column = a.y + f * dc + off * dr / length;
            u.push_back(steep ? row : column);
            v.push_back(steep ? column : row);
        }
        double su = 0, sv = 0, suu = 0, suv = 0;
        for (int i = 0; i < n; ++i) {
            su += u[i];
            sv += v[i];
            suu += u[i] * u[i];
            suv += u[i] * v[i];
        }
        const double slope = (n * suv - su * sv) / (n * suu - su * su);
        const double intercept = (sv - slope * su) / n;
        line->lineType = steep ? YFROMX : XFROMY;
        line->linSlope = slope;
        line->linIntercept = intercept;
        auto foot = [&](double pu, double pv) {
            const double fu = (pu + slope * (pv - intercept)) / (1 + slope * slope);
            const double fv = intercept + slope * fu;
            return steep ? MyFloatPoint{float(fu), float(fv)} : MyFloatPoint{float(fv), float(fu)};
        };
        line->P1 = foot(u.front(), v.front());
        line->P2 = foot(u.back(), v.back());
        line->leftColor = colour;
        line->state = EDGE_GOOD;
        return line;
    }

    // The good line joining exactly these idents, or null.
    const TempEdgeInfo *LineOf(std::vector<int> idents) {
        for (int i = 0; i < pool->NumGoodLines(); ++i) {
            const TempEdgeInfo *line = pool->GetPointerFromIndex(i);
            if (line->memberCount != int(idents.size())) continue;
            bool all = true;
            for (int id : idents) {
                bool found = false;
                for (int m = 0; m < line->memberCount; ++m) found = found || line->members[m] == id;
                all = all && found;
            }
            if (all) return line;
        }
        return nullptr;
    }

    // A good line whose ends lie within tolerance of a and b, either way round.
    const TempEdgeInfo *Spanning(MyFloatPoint a, MyFloatPoint b, float tolerance) {
        const float sq = tolerance * tolerance;
        for (int i = 0; i < pool->NumGoodLines(); ++i) {
            const TempEdgeInfo *line = pool->GetPointerFromIndex(i);
            if ((MgeEuclidean(line->P1, a) <= sq && MgeEuclidean(line->P2, b) <= sq) ||
                (MgeEuclidean(line->P1, b) <= sq && MgeEuclidean(line->P2, a) <= sq))
                return line;
        }
        return nullptr;
    }

    void Merge() { MergeLines(pool, kEndTolerance, kExtensionTolerance, bmp->blackWhiteRows); }

    EdgeInfoManager *pool = nullptr;
};

// The point at distance along a direction of angle degrees from the rows.
MyFloatPoint Along(MyFloatPoint from, double angleDeg, double distance) {
    const double a = angleDeg * kPi / 180.0;
    return MyFloatPoint{float(from.x + distance * std::cos(a)), float(from.y + distance * std::sin(a))};
}

TEST_F(MergeTest, EdgeBrokenByTheModulePatternBecomesOneLine) {
    // Ten apertures of edge at 17 degrees, traced as three pieces with gaps of
    // one aperture; the middle piece was traced the other way round, so its
    // left side shows the other colour.
    const MyFloatPoint start{100, 200};
    const double angle = 17.0;
    const MyFloatPoint end = Along(start, angle, 10 * kAperture);
    Trace(start, Along(start, angle, 12), PIXEL_BLACK);
    Trace(Along(start, angle, 26), Along(start, angle, 16), PIXEL_WHITE);
    Trace(Along(start, angle, 30), end, PIXEL_BLACK);
    Merge();

    const TempEdgeInfo *whole = Spanning(start, end, 1.0f);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->mergecount, 1);
    EXPECT_EQ(whole->lineType, YFROMX);
    EXPECT_NEAR(std::atan(whole->linSlope) * 180.0 / kPi, angle, 1.0);
    EXPECT_EQ(pool->mergeStart, pool->NumGoodLines());
}

TEST_F(MergeTest, CollinearPiecesSixAperturesApartMerge) {
    const MyFloatPoint a{300, 100};
    const MyFloatPoint b = Along(a, 80, 10 * kAperture);
    const MyFloatPoint c = Along(b, 80, 6 * kAperture);
    const MyFloatPoint d = Along(c, 80, 10 * kAperture);
    const TempEdgeInfo *first = Trace(a, b, PIXEL_WHITE);
    const TempEdgeInfo *second = Trace(c, d, PIXEL_WHITE);
    Merge();

    ASSERT_EQ(pool->NumGoodLines(), 3);
    const TempEdgeInfo *merged = LineOf({0, 1});
    ASSERT_NE(merged, nullptr);
    EXPECT_NE(Spanning(a, d, 1.0f), nullptr);
    EXPECT_EQ(merged->lineType, XFROMY);
    EXPECT_EQ(merged->leftColor, PIXEL_WHITE);
    EXPECT_EQ(merged->state, EDGE_GOOD);
    // Both pieces know the line they are part of.
    ASSERT_EQ(first->mergedIntoCount, 1);
    EXPECT_EQ(first->mergedInto[0], merged->edgeident);
    ASSERT_EQ(second->mergedIntoCount, 1);
    EXPECT_EQ(second->mergedInto[0], merged->edgeident);
    EXPECT_EQ(merged->members[0], 1);  // the later line first
    EXPECT_EQ(merged->members[1], 0);
}

TEST_F(MergeTest, PiecesEightAperturesApartStaySeparate) {
    const MyFloatPoint a{300, 100};
    const MyFloatPoint b = Along(a, 80, 10 * kAperture);
    const MyFloatPoint c = Along(b, 80, 8 * kAperture);
    Trace(a, b, PIXEL_WHITE);
    Trace(c, Along(c, 80, 10 * kAperture), PIXEL_WHITE);
    Merge();
    EXPECT_EQ(pool->NumGoodLines(), 2);
}

// The side of an L printed thin: the modules of its column stand apart, light
// where the rows meet, and those between two traced pieces are too short to
// trace. Forty pixels between the pieces is more than the ends' tolerance
// (30); the edge still runs on between them in the black and white plane
// while no light between the modules is longer than the extension tolerance
// (5 pixels) and the edge's light side stays light. Upright (dark right of an
// edge traced down the rows) and turned a quarter (dark below an edge traced
// along the columns, which is right of it).
TEST_F(MergeTest, EdgeOfModulesStandingApartIsOneLine) {
    struct Case {
        const char *what;
        int light;
        bool darkOutside, turned;
        int lines;
    };
    const Case cases[] = {
        {"3 px of light between modules", 3, false, false, 3},
        {"5 px of light", 5, false, false, 3},
        {"6 px of light: a break", 6, false, false, 2},
        {"dark on the light side", 3, true, false, 2},
        {"turned, 3 px of light", 3, false, true, 3},
        {"turned, 6 px of light", 6, false, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pool->ClearLines();
        // Along: rows 100 .. 220 (columns when turned); the edge between
        // across 199 and 200, the modules' column at 200 .. 205.
        auto dark = [&](int along, int across) {
            if (across >= 200 && across < 206 && along >= 100 && along < 220)
                return along < 140 || along >= 180 || (along - 140) % 8 >= c.light;
            return c.darkOutside && across >= 195 && across < 200 && along >= 150 && along < 162;
        };
        for (int r = 0; r < 480; ++r)
            for (int k = 0; k < 640; ++k)
                bmp->blackWhiteRows[r][k] = (c.turned ? dark(k, r) : dark(r, k)) ? PIXEL_BLACK : PIXEL_WHITE;
        auto at = [&](float along) { return c.turned ? MyFloatPoint{199.5f, along} : MyFloatPoint{along, 199.5f}; };
        const unsigned char left = c.turned ? PIXEL_WHITE : PIXEL_BLACK;
        Trace(at(100), at(140), left);
        Trace(at(180), at(220), left);
        Merge();
        EXPECT_EQ(pool->NumGoodLines(), c.lines);
        if (c.lines == 3) {
            EXPECT_NE(Spanning(at(100), at(220), 1.0f), nullptr);
        }
    }
}

TEST_F(MergeTest, DirectionsMoreThanFiveDegreesApartDoNotMerge) {
    // Short pieces, so that both lie within the extension tolerance of each
    // other's line and only their directions tell them apart.
    struct Case {
        double turn;
        int lines;
    };
    for (const Case &c : {Case{4.0, 3}, Case{6.0, 2}, Case{-6.0, 2}}) {
        SCOPED_TRACE(c.turn);
        pool->ClearLines();
        const MyFloatPoint a{200, 200};
        const MyFloatPoint b = Along(a, 30, 10);
        const MyFloatPoint e = Along(b, 30, 2);
        Trace(a, b, PIXEL_BLACK, 0.0);
        Trace(e, Along(e, 30 + c.turn, 10), PIXEL_BLACK, 0.0);
        Merge();
        EXPECT_EQ(pool->NumGoodLines(), c.lines);
    }
}

TEST_F(MergeTest, PieceTracedTheOtherWayMergesOnlyWithTheOtherColour) {
    const MyFloatPoint a{150, 300};
    const MyFloatPoint b = Along(a, 95, 40);
    const MyFloatPoint c = Along(b, 95, 8);
    const MyFloatPoint d = Along(c, 95, 40);
    Trace(a, b, PIXEL_BLACK);
    Trace(d, c, PIXEL_BLACK);
    Merge();
    EXPECT_EQ(pool->NumGoodLines(), 2);

    pool->ClearLines();
    Trace(a, b, PIXEL_BLACK);
    Trace(d, c, PIXEL_WHITE);
    Merge();
    EXPECT_EQ(pool->NumGoodLines(), 3);
    const TempEdgeInfo *merged = LineOf({0, 1});
    ASSERT_NE(merged, nullptr);
    EXPECT_NE(Spanning(a, d, 1.0f), nullptr);
}

TEST_F(MergeTest, ShortPieceInsideALongerLineAddsNothing) {
    const MyFloatPoint a{100, 100};
    Trace(a, Along(a, 45, 60), PIXEL_BLACK);
    Trace(Along(a, 45, 20), Along(a, 45, 35), PIXEL_BLACK);
    Merge();
    EXPECT_EQ(pool->NumGoodLines(), 2);
}

TEST_F(MergeTest, SegmentAlreadyCoveredIsNotAddedAgain) {
    const MyFloatPoint a{100, 100};
    const MyFloatPoint b = Along(a, 10, 30);
    const MyFloatPoint c = Along(b, 10, 8);
    const MyFloatPoint d = Along(c, 10, 30);
    Trace(a, b, PIXEL_BLACK);
    Trace(c, d, PIXEL_BLACK);
    // A line the tracer already found over the whole span.
    Trace(a, d, PIXEL_BLACK);
    Merge();
    // Pieces 0 and 1 would make the line that is there: no line is added,
    // and neither is one of a piece with the whole line it lies in.
    EXPECT_EQ(pool->NumGoodLines(), 3);
    EXPECT_EQ(LineOf({0, 1}), nullptr);
}

TEST_F(MergeTest, SameGroupIsNotMergedTwiceOverLaterPasses) {
    const MyFloatPoint a{240, 100};
    const MyFloatPoint b = Along(a, 88, 40);
    const MyFloatPoint c = Along(b, 88, 10);
    const MyFloatPoint d = Along(c, 88, 40);
    const MyFloatPoint e = Along(d, 88, 10);
    const MyFloatPoint f = Along(e, 88, 40);
    Trace(a, b, PIXEL_BLACK);
    Trace(c, d, PIXEL_BLACK);
    Merge();
    ASSERT_EQ(pool->NumGoodLines(), 3);
    EXPECT_EQ(pool->mergeStart, 3);
    Merge();
    EXPECT_EQ(pool->NumGoodLines(), 3);

    // The next pass brings a third piece: it joins the pieces before it.
    Trace(e, f, PIXEL_BLACK);
    Merge();
    EXPECT_NE(Spanning(a, f, 1.0f), nullptr);
    EXPECT_NE(LineOf({3, 1}), nullptr);
    const int lines = pool->NumGoodLines();
    EXPECT_EQ(pool->mergeStart, lines);
    for (int i = 0; i < lines; ++i) {
        const TempEdgeInfo *line = pool->GetPointerFromIndex(i);
        for (int j = 0; j < i; ++j) {
            const TempEdgeInfo *other = pool->GetPointerFromIndex(j);
            if (line->memberCount == 1 || line->memberCount != other->memberCount) continue;
            bool same = true;
            for (int m = 0; m < line->memberCount; ++m) {
                bool found = false;
                for (int k = 0; k < other->memberCount; ++k) found = found || other->members[k] == line->members[m];
                same = same && found;
            }
            EXPECT_FALSE(same) << "lines " << i << " and " << j << " join the same pieces";
        }
    }
}

TEST_F(MergeTest, LinesWithoutLengthOrOutsideTheAreaAreDroppedFirst) {
    const MyFloatPoint a{100, 100};
    TempEdgeInfo *point = Trace(a, Along(a, 0, 20), PIXEL_BLACK);
    point->P2 = point->P1;
    TempEdgeInfo *outside = Trace(MyFloatPoint{5, 300}, MyFloatPoint{60, 300}, PIXEL_BLACK);
    TempEdgeInfo *kept = Trace(Along(a, 0, 24), Along(a, 0, 60), PIXEL_BLACK);
    Merge();
    EXPECT_EQ(pool->NumGoodLines(), 1);
    EXPECT_EQ(pool->GetPointerFromIndex(0), kept);
    EXPECT_EQ(point->state, EDGE_FREE);
    EXPECT_EQ(outside->state, EDGE_FREE);
    EXPECT_EQ(kept->memberCount, 1);
    EXPECT_EQ(kept->members[0], kept->edgeident);
    EXPECT_EQ(pool->mergeStart, 1);
}

TEST_F(MergeTest, NothingMergesOnceFiveHundredIdentsAreGone) {
    const MyFloatPoint a{300, 100};
    Trace(a, Along(a, 80, 40), PIXEL_WHITE);
    Trace(Along(a, 80, 50), Along(a, 80, 90), PIXEL_WHITE);
    pool->nextIdent = EDGE_POOL_SIZE;
    Merge();
    EXPECT_EQ(pool->NumGoodLines(), 2);
    EXPECT_EQ(pool->mergeStart, 0);
    EXPECT_EQ(pool->GetPointerFromIndex(0)->memberCount, 0);
}

TEST_F(MergeTest, FullPoolStopsMergingWithoutWritingPastIt) {
    // 490 short pieces, 98 to a row of edges, each two pixels from the next:
    // merging them uses up the last idents and then stops.
    for (int i = 0; i < 490; ++i) {
        const MyFloatPoint at{float(60 + 80 * (i / 98)), float(20 + 6 * (i % 98))};
        Trace(at, MyFloatPoint{at.x, at.y + 4}, PIXEL_BLACK);
    }
    Merge();
    EXPECT_EQ(pool->nextIdent, EDGE_POOL_SIZE);
    EXPECT_EQ(pool->NumGoodLines(), EDGE_POOL_SIZE);
    EXPECT_EQ(pool->GetNextEdge(), nullptr);
    Merge();
    EXPECT_EQ(pool->NumGoodLines(), EDGE_POOL_SIZE);
}

TEST(MergeTests, NearestEndsAndTheirTolerance) {
    TempEdgeInfo L{}, K{};
    L.P1 = MyFloatPoint{0, 0};
    L.P2 = MyFloatPoint{0, 40};
    struct Case {
        MyFloatPoint k1, k2;
        int result;
    };
    const Case cases[] = {
        {{0, -5}, {0, -45}, 1},   {{0, -45}, {0, -5}, 2},  {{0, 45}, {0, 85}, 3},
        {{0, 85}, {0, 44}, 4},    {{0, 80}, {0, 120}, 0},  {{0, 40 + 29.9f}, {0, 99}, 3},
        {{0, 40 + 30}, {0, 99}, 0}, {{3, 20}, {-3, 20}, 1},
    };
    for (const Case &c : cases) {
        K.P1 = c.k1;
        K.P2 = c.k2;
        EXPECT_EQ(MergeTestEndpoints(&L, &K, 30.0f), c.result) << c.k1.y << ", " << c.k2.y;
    }
}

TEST(MergeTests, RunningDirectionAndColours) {
    TempEdgeInfo L{}, K{};
    L.lineType = K.lineType = YFROMX;
    L.P1 = MyFloatPoint{0, 0};
    L.P2 = MyFloatPoint{10, 50};
    K.P1 = MyFloatPoint{20, 0};
    K.P2 = MyFloatPoint{30, -50};
    EXPECT_EQ(MergeEndpointType(&L, &K), 1);
    K.P2 = MyFloatPoint{10, 50};
    EXPECT_EQ(MergeEndpointType(&L, &K), 0);
    L.lineType = K.lineType = XFROMY;
    EXPECT_EQ(MergeEndpointType(&L, &K), 1);
    K.P2 = MyFloatPoint{40, -3};
    EXPECT_EQ(MergeEndpointType(&L, &K), 0);

    L.leftColor = PIXEL_BLACK;
    K.leftColor = PIXEL_BLACK;
    EXPECT_TRUE(MergeCheckColors(&L, &K, 1));
    EXPECT_FALSE(MergeCheckColors(&L, &K, 0));
    K.leftColor = PIXEL_WHITE;
    EXPECT_FALSE(MergeCheckColors(&L, &K, 1));
    EXPECT_TRUE(MergeCheckColors(&L, &K, 0));
}

TEST(MergeTests, DirectionsWithinFiveDegreesOfTheSameTypeAreCollinear) {
    TempEdgeInfo L{}, K{};
    L.lineType = K.lineType = XFROMY;
    L.linSlope = std::tan(10.0 * kPi / 180.0);
    K.linSlope = std::tan(14.9 * kPi / 180.0);
    EXPECT_TRUE(MergeCheckColinear(&L, &K));
    K.linSlope = std::tan(15.1 * kPi / 180.0);
    EXPECT_FALSE(MergeCheckColinear(&L, &K));
    K.linSlope = L.linSlope;
    K.lineType = YFROMX;
    EXPECT_FALSE(MergeCheckColinear(&L, &K));
}

}  // namespace
