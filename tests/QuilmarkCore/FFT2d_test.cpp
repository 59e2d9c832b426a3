/*
 * Checks the fft2d routines against values worked out by hand: Powerof2 against a table of
 * exponents, the one-dimensional FFT on a single frequency, and FFT2D on round trips, a constant
 * array, a two-dimensional frequency and refused sizes. Grid lays an nx by ny array out in one
 * vector and builds the row pointers that FFT2D takes, so a test can read a result as rows[i][j]
 * or flat as cells[i * ny + j]. FillPseudoRandom gives every run the same data, so a failing round
 * trip repeats exactly.
 */
#include "QuilmarkCore/FFT2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// An nx x ny array in one block with its row pointers.
struct Grid {
    // Each row pointer is taken after cells has its final size, and cells is never resized, so the
    // pointers stay valid. nx and ny must be at least 1, which the refusal test ensures by
    // clamping.
    Grid(int nx, int ny) : cells(static_cast<size_t>(nx) * ny), rows(nx)
    {
        for (int i = 0; i < nx; ++i)
            rows[i] = &cells[static_cast<size_t>(i) * ny];
    }
    std::vector<COMPLEX> cells;
    std::vector<COMPLEX*> rows;
};

void FillPseudoRandom(Grid& g)
{
    // A fixed seed means every Grid of the same size gets the same values, and the unsigned update
    // wraps modulo 2^32. (s >> 8) % 2000 lies in 0..1999, so each part lies in -100.0..99.9 in
    // steps of 0.1; for example, 1234 gives 23.4.
    unsigned s = 12345u;
    for (COMPLEX& c : g.cells) {
        s = s * 1103515245u + 12345u;
        c.real = static_cast<double>((s >> 8) % 2000) / 10.0 - 100.0;
        s = s * 1103515245u + 12345u;
        c.imag = static_cast<double>((s >> 8) % 2000) / 10.0 - 100.0;
    }
}

TEST(Powerof2, GivesTheExponentAndTheLowerPower)
{
    struct Row {
        int n, m, twopm;
        bool power;
    } const rows[] = {{1, 0, 1, true}, {2, 1, 2, true}, {3, 1, 2, false}, {512, 9, 512, true},
                      {1000, 9, 512, false}, {1024, 10, 1024, true}, {1 << 20, 20, 1 << 20, true}};
    for (const Row& r : rows) {
        // Starting at -1 makes a call that never writes m or p fail the check instead of passing
        // on a leftover value.
        int m = -1, p = -1;
        EXPECT_EQ(fft2d::Powerof2(r.n, m, p), r.power) << r.n;
        EXPECT_EQ(m, r.m) << r.n;
        EXPECT_EQ(p, r.twopm) << r.n;
    }
}

TEST(FFT, ForwardOfOneFrequencyIsOneCoefficientOfItsAmplitude)
{
    // x[t] = 3 e^(2 pi i 5 t / 16): the forward kernel e^(-2 pi i k t / n)
    // scaled by 1/n leaves 3 at k = 5 and nothing elsewhere.
    const int n = 16;
    std::vector<double> x(n), y(n);
    for (int t = 0; t < n; ++t) {
        x[t] = 3.0 * std::cos(2.0 * kPi * 5 * t / n);
        y[t] = 3.0 * std::sin(2.0 * kPi * 5 * t / n);
    }
    // Direction 1 is forward and 4 is log2 of n = 16; x and y are transformed in place.
    ASSERT_TRUE(FFT(1, 4, x.data(), y.data()));
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(x[k], k == 5 ? 3.0 : 0.0, 1e-12) << k;
        EXPECT_NEAR(y[k], 0.0, 1e-12) << k;
    }
    // The inverse is the unscaled sum with the positive kernel.
    ASSERT_TRUE(FFT(-1, 4, x.data(), y.data()));
    for (int t = 0; t < n; ++t) {
        EXPECT_NEAR(x[t], 3.0 * std::cos(2.0 * kPi * 5 * t / n), 1e-12) << t;
        EXPECT_NEAR(y[t], 3.0 * std::sin(2.0 * kPi * 5 * t / n), 1e-12) << t;
    }
}

TEST(FFT2D, ForwardThenInverseReturnsTheInput)
{
    struct Size {
        int nx, ny;
    } const sizes[] = {{1, 1}, {1, 8}, {8, 1}, {16, 64}, {256, 32}, {64, 64}};
    for (const Size& s : sizes) {
        Grid g(s.nx, s.ny);
        FillPseudoRandom(g);
        // The copy is taken before the passes, since the transform overwrites g.cells in place
        // through the row pointers.
        const std::vector<COMPLEX> original = g.cells;
        ASSERT_TRUE(FFT2D(g.rows.data(), s.nx, s.ny, 1));
        ASSERT_TRUE(FFT2D(g.rows.data(), s.nx, s.ny, -1));
        for (size_t i = 0; i < original.size(); ++i) {
            // The tolerance is looser than in the other tests because the inputs reach 100 and the
            // larger sizes sum thousands of terms per pass.
            ASSERT_NEAR(g.cells[i].real, original[i].real, 1e-9) << s.nx << "x" << s.ny << " at " << i;
            ASSERT_NEAR(g.cells[i].imag, original[i].imag, 1e-9) << s.nx << "x" << s.ny << " at " << i;
        }
    }
}

TEST(FFT2D, ConstantArrayGoesToTheZeroFrequencyAlone)
{
    Grid g(8, 32);
    for (COMPLEX& c : g.cells)
        c = {7.5, -2.0};
    // The forward pass is scaled by 1/(8*32), so the sum of 256 equal cells divided by 256 leaves
    // 7.5 - 2.0i at (0,0).
    ASSERT_TRUE(FFT2D(g.rows.data(), 8, 32, 1));
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 32; ++j) {
            const bool dc = i == 0 && j == 0;
            EXPECT_NEAR(g.rows[i][j].real, dc ? 7.5 : 0.0, 1e-12) << i << "," << j;
            EXPECT_NEAR(g.rows[i][j].imag, dc ? -2.0 : 0.0, 1e-12) << i << "," << j;
        }
    }
}

TEST(FFT2D, TwoDimensionalFrequencyLandsInItsRowAndColumn)
{
    // e^(2 pi i (3 i / 8 + 5 j / 16)) has its one coefficient at (3, 5):
    // the first index runs over rows, the second along a row.
    Grid g(8, 16);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j) {
            const double a = 2.0 * kPi * (3.0 * i / 8.0 + 5.0 * j / 16.0);
            g.rows[i][j] = {std::cos(a), std::sin(a)};
        }
    ASSERT_TRUE(FFT2D(g.rows.data(), 8, 16, 1));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
            EXPECT_NEAR(g.rows[i][j].real, (i == 3 && j == 5) ? 1.0 : 0.0, 1e-12) << i << "," << j;
}

TEST(FFT2D, SizeThatIsNotAPowerOfTwoIsRefusedBeforeAnyPass)
{
    struct Size {
        int nx, ny;
    } const sizes[] = {{3, 8}, {6, 8}, {100, 8}, {8, 3}, {8, 6}, {8, 100}, {0, 8}, {8, -4}};
    for (const Size& s : sizes) {
        // Zero or negative sizes still get a grid at least one cell wide, so rows holds valid
        // pointers, while FFT2D receives the unclamped size.
        const int cx = s.nx > 0 ? s.nx : 1;
        const int cy = s.ny > 0 ? s.ny : 1;
        Grid g(cx, cy);
        FillPseudoRandom(g);
        const std::vector<COMPLEX> original = g.cells;
        EXPECT_FALSE(FFT2D(g.rows.data(), s.nx, s.ny, 1)) << s.nx << "x" << s.ny;
        for (size_t i = 0; i < original.size(); ++i) {
            // The comparison is exact: a refused call must not have run even one row pass, so
            // every value keeps its bits.
            ASSERT_EQ(g.cells[i].real, original[i].real) << s.nx << "x" << s.ny;
            ASSERT_EQ(g.cells[i].imag, original[i].imag) << s.nx << "x" << s.ny;
        }
    }
}

} // namespace
