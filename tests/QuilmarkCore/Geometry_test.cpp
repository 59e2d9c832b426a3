#include "QuilmarkCore/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/QuilmarkCore/ImageEngineFixture.h"

namespace {

MyFloatPoint P(float x, float y) { return MyFloatPoint{x, y}; }

TEST(FindLineFromTwoPoints, SteepAndShallowLinesAndOnePoint) {
    struct Case {
        MyFloatPoint a, b;
        LINETYPE type;
        float slope, intercept;
    } cases[] = {
        {P(10, 10), P(20, 15), YFROMX, 0.5f, 5.0f},
        {P(10, 10), P(12, 30), XFROMY, 0.1f, 9.0f},
        {P(7, 3), P(7, 3), YFROMX, 0.0f, 3.0f},
        {P(4, 9), P(4, 1), XFROMY, 0.0f, 4.0f},  // same row: x from y with no slope
    };
    for (const Case &c : cases) {
        Aline line;
        FindLineFromTwoPoints(&line, &c.a, &c.b);
        EXPECT_EQ(line.type, c.type);
        EXPECT_FLOAT_EQ(line.slope, c.slope);
        EXPECT_FLOAT_EQ(line.intercept, c.intercept);
        // Both points lie on the line.
        const uint8_t solveFor = line.type == YFROMX ? 0 : 1;
        const float at = line.type == YFROMX ? c.b.x : c.b.y;
        const float want = line.type == YFROMX ? c.b.y : c.b.x;
        EXPECT_NEAR(FindPointOnLine(line.type, solveFor, at, line.slope, line.intercept), want, 1e-5f);
    }
}

TEST(Intersect, EveryPairOfLineTypes) {
    // Lines through (3, 5): y = 2 + x, x = 3 + 0 y, y = 8 - x, x = 5.5 - 0.5 y.
    const Aline yx1{2.0f, 1.0f, YFROMX};
    const Aline xy1{3.0f, 0.0f, XFROMY};
    const Aline yx2{8.0f, -1.0f, YFROMX};
    const Aline xy2{5.5f, -0.5f, XFROMY};
    const Aline *pairs[][2] = {{&yx1, &xy1}, {&xy1, &yx1}, {&yx1, &yx2}, {&xy1, &xy2}, {&xy2, &yx2}};
    for (auto &p : pairs) {
        const MyFloatPoint q = Intersect(p[0], p[1]);
        EXPECT_NEAR(q.x, 3.0f, 1e-5f);
        EXPECT_NEAR(q.y, 5.0f, 1e-5f);
    }
}

TEST(Intersect, ParallelAndInvalidLines) {
    // Parallel lines of one type give the intercept difference.
    MyFloatPoint q = Intersect(2.0f, 1.0f, YFROMX, 2.0f, 4.0f, YFROMX);
    EXPECT_FLOAT_EQ(q.x, 3.0f);
    EXPECT_FLOAT_EQ(q.y, 10.0f);
    // Perpendicular types with slopes whose product is 1: x is 0.
    q = Intersect(2.0f, 1.0f, YFROMX, 0.5f, 4.0f, XFROMY);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.y, 1.0f);
    q = Intersect(1.0f, 2.0f, static_cast<LINETYPE>(2), 0.0f, 3.0f, XFROMY);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.y, 0.0f);
}

TEST(FindPointOnLine, BothDirectionsBothTypes) {
    EXPECT_FLOAT_EQ(FindPointOnLine(YFROMX, 0, 4.0f, 0.5f, 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(FindPointOnLine(YFROMX, 1, 3.0f, 0.5f, 1.0f), 4.0f);
    EXPECT_FLOAT_EQ(FindPointOnLine(XFROMY, 1, 4.0f, 0.5f, 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(FindPointOnLine(XFROMY, 0, 3.0f, 0.5f, 1.0f), 4.0f);
    // A line parallel to an axis never reaches another value of it.
    EXPECT_FLOAT_EQ(FindPointOnLine(XFROMY, 0, 3.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(FindPointOnLine(YFROMX, 1, 3.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(FindPointOnLine(static_cast<LINETYPE>(5), 0, 3.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(FindInterceptFromPointSlope(YFROMX, 2.0f, P(3, 10)), 4.0f);
    EXPECT_FLOAT_EQ(FindInterceptFromPointSlope(XFROMY, 2.0f, P(10, 3)), 4.0f);
}

TEST(GradeHelpers, Bands) {
    EXPECT_EQ(ModLeveltoGrade(0.5f), 4);
    EXPECT_EQ(ModLeveltoGrade(0.49f), 3);
    EXPECT_EQ(ModLeveltoGrade(0.4f), 3);
    EXPECT_EQ(ModLeveltoGrade(0.3f), 2);
    EXPECT_EQ(ModLeveltoGrade(0.25f), 1);
    EXPECT_EQ(ModLeveltoGrade(0.19f), 0);
    EXPECT_EQ(GetTRGrade(0.061f), 3);
    EXPECT_EQ(GetTRGrade(0.059f), 4);
    EXPECT_EQ(GetTRGrade(0.09f), 2);
    EXPECT_EQ(GetTRGrade(0.11f), 1);
    EXPECT_EQ(GetTRGrade(0.12f), 0);
    EXPECT_EQ(FinderLCalcErrGrade(0, 100), 4);
    EXPECT_EQ(FinderLCalcErrGrade(1, 100), 3);
    EXPECT_EQ(FinderLCalcErrGrade(5, 0), 4);
    EXPECT_EQ(FinderLCalcErrGrade(13, 100), 2);
    EXPECT_EQ(FinderLCalcErrGrade(17, 100), 1);
    EXPECT_EQ(FinderLCalcErrGrade(18, 100), 0);
    const char limits[4] = {5, 10, 15, 20};
    EXPECT_EQ(FinderQZCalcErrGrade2(0, 0, limits), 4);
    EXPECT_EQ(FinderQZCalcErrGrade2(4, 100, limits), 4);
    EXPECT_EQ(FinderQZCalcErrGrade2(5, 100, limits), 3);
    EXPECT_EQ(FinderQZCalcErrGrade2(14, 100, limits), 2);
    EXPECT_EQ(FinderQZCalcErrGrade2(19, 100, limits), 1);
    EXPECT_EQ(FinderQZCalcErrGrade2(20, 100, limits), 0);
}

TEST(GradeHelpers, GradeStringAndModulationCounts) {
    uint8_t grades[5] = {3, 4, 1, 4, 2};
    EXPECT_EQ(FinderGetGradeFromString(grades), 3);
    const uint8_t capped[5] = {0, 1, 1, 3, 2};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(grades[k], capped[k]);
    uint8_t none[5] = {7, 0, 0, 0, 0};
    EXPECT_EQ(FinderGetGradeFromString(none), 0);

    float counts[5] = {1, 2, 3, 4, 5};
    AccumulateModArray(counts);
    const float cumulative[5] = {15, 14, 12, 9, 5};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(counts[k], cumulative[k]);
    ClearModArray(counts);
    for (float m : {0.55f, 0.45f, 0.45f, 0.1f}) UpdateModArray(m, counts);
    const float byGrade[5] = {1, 0, 0, 2, 1};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(counts[k], byGrade[k]);
}

class GeometryImageTest : public qmtest::ImageEngineTest {};

TEST_F(GeometryImageTest, OutOfImageBounds) {
    StartEngine(40, 30);
    EXPECT_FALSE(out_of_image(P(29.0f, 39.0f)));
    EXPECT_FALSE(out_of_image(P(0.0f, 0.0f)));
    EXPECT_TRUE(out_of_image(P(-0.01f, 5.0f)));
    EXPECT_TRUE(out_of_image(P(29.01f, 5.0f)));
    EXPECT_TRUE(out_of_image(P(5.0f, 39.5f)));
}

// Columns 0..19 dark (30), 20..39 light (200).
uint8_t half_light(int, int column) { return column < 20 ? 30 : 200; }

TEST_F(GeometryImageTest, DominantColourAlongALine) {
    StartEngine(40, 30);
    HandOver(Frame(40, 30, half_light));
    bmp->SetActiveImage(CAMERA_PLANE);
    // Along row 10 (XFROMY, x = 10): columns 5..25 are 15 dark and 6 light.
    EXPECT_EQ(FindDominantColorOnLine(P(10, 5), P(10, 25), XFROMY, 0.0f, 10.0f, 128, bmp), 0);
    // Columns 12..31, stepping backwards: 8 dark and 12 light.
    EXPECT_EQ(FindDominantColorOnLine(P(10, 31), P(10, 12), XFROMY, 0.0f, 10.0f, 128, bmp), 1);
    // Columns 10..29: ten each, and a tie counts as light.
    EXPECT_EQ(FindDominantColorOnLine(P(10, 10), P(10, 29), XFROMY, 0.0f, 10.0f, 128, bmp), 1);
    // Down column 25 (YFROMX, y = 25): all light.
    EXPECT_EQ(FindDominantColorOnLine(P(2, 25), P(20, 25), YFROMX, 0.0f, 25.0f, 128, bmp), 1);
    // No length in the stepped coordinate.
    EXPECT_EQ(FindDominantColorOnLine(P(10, 25), P(10, 25), XFROMY, 0.0f, 10.0f, 128, bmp), 0);
}

// Grey = 10 x column: a plane rising across the image.
uint8_t column_ramp(int, int column) { return static_cast<uint8_t>(10 * column); }
// Grey = 10 x row.
uint8_t row_ramp(int row, int) { return static_cast<uint8_t>(10 * row); }

TEST_F(GeometryImageTest, SubPixelCrossingOnAGreyPlane) {
    StartEngine(20, 20);
    HandOver(Frame(20, 20, column_ramp));
    bmp->SetActiveImage(CAMERA_PLANE);
    // Between columns 10 (100) and 11 (110) the level 104 is crossed at 10.4.
    EXPECT_NEAR(InterpolateSP2(104, bmp, P(5, 10), P(5, 11), XFROMY, 0, 0), 10.4f, 1e-4f);
    // Both pixels on one side: the midpoint.
    EXPECT_FLOAT_EQ(InterpolateSP2(50, bmp, P(5, 10), P(5, 11), XFROMY, 0, 0), 10.5f);
    // The offsets move the pixels read: (5.6, 9.6) + 0.5 is pixel (6, 10).
    EXPECT_NEAR(InterpolateSP2(107, bmp, P(5.6f, 9.6f), P(5.6f, 10.6f), XFROMY, 0.5f, 0.5f), 10.7f, 1e-4f);

    HandOver(Frame(20, 20, row_ramp));
    EXPECT_NEAR(InterpolateSP2(126, bmp, P(12, 4), P(13, 4), YFROMX, 0, 0), 12.6f, 1e-4f);
    // Along a diagonal the crossing is found in the stepped coordinate.
    EXPECT_NEAR(InterpolateSP2(125, bmp, P(12, 4), P(13, 5), YFROMX, 0, 0), 12.5f, 1e-4f);
}

// Grey = 5 x column + 10 x row: a plane rising both ways.
uint8_t tilted_plane(int row, int column) { return static_cast<uint8_t>(5 * column + 10 * row); }

TEST_F(GeometryImageTest, CrossingBeyondTheTwoPixelsIsHeldToTheirSpan) {
    StartEngine(16, 16);
    HandOver(Frame(16, 16, tilted_plane));
    bmp->SetActiveImage(CAMERA_PLANE);
    // The pixels read are (6, 10) = 110 and (6, 11) = 115; along row 5.2 the
    // plane reaches 113 only at column 12.2, beyond trunc(11.0 + 1).
    EXPECT_FLOAT_EQ(InterpolateSP2(113, bmp, P(5.2f, 10.0f), P(5.2f, 11.0f), XFROMY, 0.9f, 0.0f), 12.0f);
    // The same from the other side: 111 is reached at column 11.8, inside.
    EXPECT_NEAR(InterpolateSP2(111, bmp, P(5.2f, 10.0f), P(5.2f, 11.0f), XFROMY, 0.9f, 0.0f), 11.8f, 1e-4f);
}

}  // namespace
