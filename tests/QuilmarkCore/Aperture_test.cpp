/*
 * Tests the disc-aperture tables. fillAperture writes into each unit cell of an N by N grid the
 * area covered by a disc of centre (a, b) and radius r, where cell (i, j) spans [i, i + 1] by [j,
 * j + 1]; fillAperture256 writes integer weights. The areas are checked against a hand-traced unit
 * disc, a numerical integral per cell, the disc's total area, mirror symmetry and discs that do
 * not fit. getArea is checked against closed forms.
 */
#include "QuilmarkCore/Aperture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int N = APERTURE_GRID;
const double kPi = std::acos(-1.0);

std::vector<float> Areas(float a, float b, float r) {
    // Prefilled with -1 so any cell fillAperture leaves unwritten shows up as negative.
    std::vector<float> grid(N * N, -1.0f);
    fillAperture(grid.data(), a, b, r);
    return grid;
}

float Cell(const std::vector<float> &grid, int i, int j) { return grid[i * N + j]; }

// The disc's area in cell (i, j): the length of each vertical chord inside
// the cell, integrated over the cell's first coordinate (midpoint rule).
double IntegratedArea(double a, double b, double r, int i, int j) {
    // Midpoint samples along the first coordinate; the caller allows 2e-4 of error.
    constexpr int kSteps = 4000;
    double area = 0;
    for (int k = 0; k < kSteps; ++k) {
        const double x = i + (k + 0.5) / kSteps - a;
        if (std::fabs(x) >= r) continue;
        const double h = std::sqrt(r * r - x * x);
        // The chord spans b - h to b + h; it is clipped to the cell's second coordinate [j, j +
        // 1], and an empty overlap adds nothing.
        const double lo = std::fmax(b - h, j), hi = std::fmin(b + h, j + 1.0);
        if (hi > lo) area += (hi - lo) / kSteps;
    }
    return area;
}

TEST(Aperture, HalfPixelDiscIsOneCell) {
    const std::vector<float> grid = Areas(48.5f, 48.5f, 0.5f);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            // A disc of radius 0.5 centred in cell (48, 48) lies wholly in it, so that cell holds
            // the disc's area π/4 ≈ 0.785 and every other cell exactly 0.
            if (i == 48 && j == 48)
                EXPECT_NEAR(Cell(grid, i, j), kPi / 4, 1e-5);
            else
                ASSERT_EQ(Cell(grid, i, j), 0.0f) << i << "," << j;
        }
    std::vector<uint16_t> w(N * N);
    EXPECT_EQ(fillAperture256(w.data(), 128), 96);
    // The one covered cell gets the full weight 256 although its area is only π/4, and its
    // neighbour gets 0.
    EXPECT_EQ(w[48 * N + 48], 256);
    EXPECT_EQ(w[48 * N + 49], 0);
}

TEST(Aperture, UnitRadiusDiscAreasAndWeights) {
    const std::vector<float> grid = Areas(48.5f, 48.5f, 1.0f);
    EXPECT_NEAR(Cell(grid, 48, 48), 1.0, 1e-5);
    for (auto [i, j] : {std::pair{47, 48}, {49, 48}, {48, 47}, {48, 49}}) EXPECT_NEAR(Cell(grid, i, j), 0.4566, 5e-5);
    for (auto [i, j] : {std::pair{47, 47}, {47, 49}, {49, 47}, {49, 49}}) EXPECT_NEAR(Cell(grid, i, j), 0.0788, 5e-5);
    double sum = 0;
    for (float v : grid) sum += v;
    // The cells sum to the whole disc: 1 + 4 × 0.4566 + 4 × 0.0788 ≈ 3.1416 = π for r = 1.
    EXPECT_NEAR(sum, kPi, 1e-4);

    std::vector<uint16_t> w(N * N);
    fillAperture256(w.data(), 256);
    EXPECT_EQ(w[48 * N + 48], 256);
    // These weights match the unit disc's areas scaled to 256: 0.4566 × 256 ≈ 116.9 rounds to 117
    // and 0.0788 × 256 ≈ 20.2 to 20. Cell (46, 48) lies beyond radius 1.
    EXPECT_EQ(w[47 * N + 48], 117);
    EXPECT_EQ(w[48 * N + 49], 117);
    EXPECT_EQ(w[49 * N + 49], 20);
    EXPECT_EQ(w[46 * N + 48], 0);
}

struct Disc {
    float a, b, r;
};

TEST(Aperture, CellAreasMatchAnIndependentCount) {
    for (const Disc d : {Disc{48.5f, 48.5f, 3.5f}, Disc{30.3f, 61.7f, 5.3f}, Disc{20.0f, 20.0f, 7.5f},
                         Disc{48.5f, 48.5f, 12.25f}, Disc{48.0f, 64.0f, 6.0f}}) {
        const std::vector<float> grid = Areas(d.a, d.b, d.r);
        double sum = 0;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const float v = Cell(grid, i, j);
                sum += v;
                ASSERT_GE(v, 0.0f);
                ASSERT_LE(v, 1.0f + 1e-5f);
                // Distance from the centre to the nearest point of the cell. A cell farther away
                // than r must read exactly 0, not merely nearly 0.
                const double dx = std::fmax(std::fabs(i + 0.5 - d.a) - 0.5, 0.0);
                const double dy = std::fmax(std::fabs(j + 0.5 - d.b) - 0.5, 0.0);
                if (dx * dx + dy * dy > d.r * d.r) {
                    ASSERT_EQ(v, 0.0f) << "cell outside the disc " << i << "," << j;
                    continue;
                }
                ASSERT_NEAR(v, IntegratedArea(d.a, d.b, d.r, i, j), 2e-4) << i << "," << j << " r " << d.r;
            }
        // Every disc here lies inside the grid, so its cells must sum to πr², within a tolerance
        // relative to that area.
        EXPECT_NEAR(sum, kPi * d.r * d.r, 1e-5 * kPi * d.r * d.r + 1e-4) << d.r;
    }
}

TEST(Aperture, WholeNumberCentreSplitsSymmetrically) {
    // The centre lies on a grid line, so cell 47 - k mirrors cell 48 + k along each coordinate.
    const std::vector<float> grid = Areas(48.0f, 48.0f, 2.2f);
    for (int k = 0; k < 4; ++k)
        for (int j = 44; j < 52; ++j) {
            EXPECT_NEAR(Cell(grid, 47 - k, j), Cell(grid, 48 + k, j), 2e-5) << k << "," << j;
            EXPECT_NEAR(Cell(grid, j, 47 - k), Cell(grid, j, 48 + k), 2e-5) << j << "," << k;
        }
    // The farthest corner of cell (47, 47) is √2 ≈ 1.41 from the centre, inside r = 2.2, so the
    // cell is wholly covered.
    EXPECT_GT(Cell(grid, 47, 47), 0.99f);
}

TEST(Aperture, DiscOutsideTheGridLeavesItCleared) {
    for (const Disc d : {Disc{48.5f, 48.5f, 50.0f}, Disc{1.0f, 48.0f, 2.0f}, Disc{48.5f, 48.5f, 0.0f},
                         Disc{48.5f, 48.5f, -1.0f}}) {
        const std::vector<float> grid = Areas(d.a, d.b, d.r);
        for (float v : grid) ASSERT_EQ(v, 0.0f);
    }
}

TEST(Aperture, ArcIntegral) {
    // Over the whole diameter: half the disc; beyond the disc nothing is added.
    EXPECT_NEAR(getArea(7.0f, 13.0f, 10.0f, 0.0f, 3.0f), kPi * 9 / 2, 1e-4);
    // The bounds reach past both sides of the disc centred at 10 with radius 3 and are clipped to
    // it, giving the same half area 9π/2.
    EXPECT_NEAR(getArea(0.0f, 20.0f, 10.0f, 0.0f, 3.0f), kPi * 9 / 2, 1e-4);
    // From the centre to r/2 on a unit disc: (asin(1/2) + (1/2) sqrt(3/4)) / 2.
    EXPECT_NEAR(getArea(10.0f, 10.5f, 10.0f, 0.0f, 1.0f), (std::asin(0.5) + 0.5 * std::sqrt(0.75)) / 2, 1e-5);
}

}  // namespace
