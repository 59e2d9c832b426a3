#include "engine/linear/ApertureBlur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "tests/QuilmarkCore/ImageEngineFixture.h"

namespace {

constexpr int W = 40;
constexpr int H = 30;

uint8_t checker(int row, int column) { return ((row + column) % 2 == 0) ? 0 : 255; }
uint8_t texture(int row, int column) { return static_cast<uint8_t>((row * 37 + column * 11 + row * column) % 251); }
uint8_t frame_a(int row, int column) { return static_cast<uint8_t>(10 + row + column); }
uint8_t frame_b(int row, int column) { return static_cast<uint8_t>(200 - row - column); }

class ApertureBlurTest : public qmtest::ImageEngineTest {
protected:
    // Mean of pixels (row + i, column + j), |i|, |j| <= 1, as the engine's disc
    // of diameter 5 (fully covered cells: the 3 x 3 square) truncates it.
    static int SquareMean(uint8_t (*grey)(int, int), int row, int column) {
        int sum = 0;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) sum += grey(row + i, column + j);
        return sum / 9;
    }
};

TEST_F(ApertureBlurTest, WeightsAndWindowOfAUnitRadius) {
    StartEngine(W, H);
    EXPECT_EQ(init_blur(512, camera_rows, bmp->blurredRows, H), 256 + 4 * 117 + 4 * 20);
    EXPECT_EQ(weightSum, 804);
    EXPECT_EQ(ap256, 512);
    EXPECT_EQ(input_image, camera_rows);
    EXPECT_EQ(dest_image, bmp->blurredRows);
    EXPECT_EQ(weights[48 * 96 + 48], 256);
    EXPECT_EQ(weights[48 * 96 + 47], 117);
    EXPECT_EQ(weights[49 * 96 + 47], 20);
    std::vector<uint16_t> table(96 * 96);
    EXPECT_EQ(fillWeights(512, table.data()), 96);
    EXPECT_EQ(table[47 * 96 + 47], 20);
}

TEST_F(ApertureBlurTest, BorderPixelsRawInnerPixelsClamped) {
    StartEngine(W, H);
    HandOver(Frame(W, H, checker));
    init_blur(1024, camera_rows, bmp->blurredRows, H);  // radius 2
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const uint8_t v = blur_point(r, c);
            const bool border = r <= 2 || r >= H - 2 || c <= 2 || c >= W - 2;
            if (border) {
                ASSERT_EQ(v, checker(r, c)) << r << "," << c;
            } else {
                ASSERT_GE(v, 1);
                ASSERT_LE(v, 254);
            }
        }
    // A flat 0 or 255 area clamps to 1 and 254.
    for (int r = 0; r < H; ++r) std::memset(camera_rows[r], 0, W);
    EXPECT_EQ(blur_point(10, 10), 1);
    for (int r = 0; r < H; ++r) std::memset(camera_rows[r], 255, W);
    EXPECT_EQ(blur_point(10, 10), 254);
    EXPECT_EQ(blur_point(H, 10), 0);
    EXPECT_EQ(blur_point(10, -1), 0);
}

// Grey levels that change at every pixel and run to both ends of the scale,
// so that a weight applied to the wrong pixel, a sum that overflows or a
// rounding that differs shows in the mean.
uint8_t speckle(int row, int column) {
    uint32_t h = static_cast<uint32_t>(row) * 2654435761u ^ static_cast<uint32_t>(column) * 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    if (h % 7 == 0) return 0;
    if (h % 7 == 1) return 255;
    return static_cast<uint8_t>(h >> 8);
}

TEST_F(ApertureBlurTest, RowBlurIsThePointBlurOfEveryPixel) {
    // Wider than two chunks of 256 columns and taller than the largest
    // window, so that every radius has inner rows.
    constexpr int kWide = 600, kTall = 100;
    StartEngine(kWide, kTall);
    HandOver(Frame(kWide, kTall, speckle));
    std::vector<unsigned char> row(kWide);
    // Diameters (1/256 pixel) from below a pixel to the largest window:
    // radii 0, 1, 2, 4, 9, 23 and 47.
    for (int ap : {100, 558, 1259, 2193, 4700, 11776, 95 * 256}) {
        init_blur(ap, camera_rows, bmp->blurredRows, kTall);
        for (int r = 0; r < kTall; ++r) {
            for (const auto &span : {std::pair<int, int>{0, kWide}, std::pair<int, int>{37, kWide - 300}}) {
                std::fill(row.begin(), row.end(), 0);
                blur_row(r, span.first, span.second, row.data());
                for (int c = span.first; c < span.second; ++c)
                    ASSERT_EQ(row[size_t(c)], blur_point(r, c)) << "ap " << ap << " at " << r << "," << c;
            }
        }
    }
}

TEST_F(ApertureBlurTest, DiscAverageOfDirectPartMarks) {
    StartEngine(W, H);
    op_settings1.SetDotPeen(1);
    HandOver(Frame(W, H, texture));
    // Diameter 5: the disc fully covers the 3 x 3 square around the centre;
    // its radius rounds up to 2.
    init_blur(5 * 256, camera_rows, black_image_rows, H);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const bool raw = r < 2 || c < 2 || r >= H - 3 || c >= W - 3;
            ASSERT_EQ(dpm_blur_point(r, c), raw ? texture(r, c) : SquareMean(texture, r, c)) << r << "," << c;
        }
    EXPECT_EQ(dpm_blur_point(-1, 3), 0);
}

TEST_F(ApertureBlurTest, DiscAverageIsMadeAgainForEveryFrame) {
    StartEngine(W, H);
    op_settings1.SetDotPeen(1);
    HandOver(Frame(W, H, frame_a));
    init_blur(5 * 256, camera_rows, black_image_rows, H);
    EXPECT_EQ(dpm_blur_point(10, 12), SquareMean(frame_a, 10, 12));
    HandOver(Frame(W, H, frame_b));
    EXPECT_EQ(dpm_blur_point(10, 12), SquareMean(frame_b, 10, 12));
    // A new aperture, too.
    init_blur(256, camera_rows, black_image_rows, H);
    EXPECT_EQ(dpm_blur_point(10, 12), frame_b(10, 12));
}

TEST_F(ApertureBlurTest, DotPeenSetUpFillsTheScratchRowsUntilADecode) {
    StartEngine(W, H);
    op_settings1.SetDotPeen(1);
    op_settings1.SetNegativeMode(1);
    tmp_buf = bmp->blurredRows;
    EXPECT_EQ(init_blur(512, camera_rows, black_image_rows, H), 254);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) ASSERT_EQ(bmp->blurredRows[r][c], 254);
    static char decoded[] = "X";
    d_decoded = decoded;
    EXPECT_EQ(init_blur(512, camera_rows, black_image_rows, H), 804);
    d_decoded = nullptr;
}

TEST_F(ApertureBlurTest, GaussianKernelAndTheSmallestSeparableBlur) {
    uint8_t kernel[3];
    FillArrayDiscreteGaussianKernel(kernel, 1, 3, 0.5);
    EXPECT_EQ(kernel[0], 34);  // 255 exp(-2) = 34.5
    EXPECT_EQ(kernel[1], 255);
    EXPECT_EQ(kernel[2], 34);

    StartEngine(W, H);
    // One bright pixel: diameter 2 gives three taps, so its blur reaches
    // exactly one pixel each way and everything else stays 0.
    for (int r = 0; r < H; ++r) std::memset(camera_rows[r], 0, W);
    camera_rows[10][10] = 255;
    blur_image_separable(camera_rows, bmp->blurredRows, bmp->tmpRows, H, 2.0f, W);
    const double side = 34.0 / 323.0, centre = 255.0 / 323.0;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const int dr = std::abs(r - 10), dc = std::abs(c - 10);
            const double want =
                (dr > 1 || dc > 1) ? 0.0 : 255.0 * (dr ? side : centre) * (dc ? side : centre);
            ASSERT_NEAR(bmp->blurredRows[r][c], want, 1.0) << r << "," << c;
        }
    EXPECT_EQ(bmp->blurredRows[9][10], bmp->blurredRows[11][10]);
    EXPECT_EQ(bmp->blurredRows[10][9], bmp->blurredRows[10][11]);
    // The edge rows are blurred only along the row, the edge columns only
    // along the column.
    camera_rows[10][10] = 0;
    camera_rows[0][5] = 255;
    camera_rows[5][W - 1] = 255;
    blur_image_separable(camera_rows, bmp->blurredRows, bmp->tmpRows, H, 2.0f, W);
    const int once = static_cast<int>(255 * centre);
    EXPECT_EQ(bmp->blurredRows[0][5], once);
    EXPECT_EQ(bmp->blurredRows[1][5], static_cast<int>(once * side + 0.5));
    EXPECT_EQ(bmp->blurredRows[5][W - 1], once);
    EXPECT_EQ(bmp->blurredRows[5][W - 2], static_cast<int>(once * side + 0.5));
}

TEST_F(ApertureBlurTest, BorderBandIsFilledFromTheNearestBlurredPixels) {
    StartEngine(W, H);
    unsigned char **rows = bmp->blurredRows;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) rows[r][c] = static_cast<unsigned char>(r * W + c);
    // Band 3 becomes 4: inner rows 4 .. H - 5, inner columns 4 .. W - 5.
    EXPECT_EQ(FixBlurBorder(rows, 3, 0, H, 0, W), W);
    auto original = [](int r, int c) { return static_cast<unsigned char>(r * W + c); };
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const int sr = r < 4 ? 4 : (r >= H - 5 ? H - 5 : r);
            ASSERT_EQ(rows[r][c], original(sr, clamp(c, 4, W - 5))) << r << "," << c;
        }
    // Band 5 becomes 8.
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) rows[r][c] = original(r, c);
    FixBlurBorder(rows, 5, 0, H, 0, W);
    EXPECT_EQ(rows[7][7], original(8, 8));
    EXPECT_EQ(rows[8][8], original(8, 8));
    EXPECT_EQ(rows[15][35], original(15, 31));
}

TEST_F(ApertureBlurTest, ModuleBlur) {
    StartEngine(W, H);
    for (int r = 0; r < H; ++r) std::memset(camera_rows[r], 150, W);
    BlurParam p{4.3, 12.7, 20.2, 30.0, 220.0, 0};
    EXPECT_NEAR(moduleBlur(&p), 150.0, 1e-9);
    // The record gets the centre's offsets inside the local grid.
    EXPECT_NEAR(p.row, 12.7 - 10, 1e-9);
    EXPECT_NEAR(p.column, 20.2 - 18, 1e-9);

    // Plain weighting over a vertical step (columns < 20 dark): the area of
    // the disc left of column 20.
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) camera_rows[r][c] = c < 20 ? 40 : 200;
    const double radius = 2.5, centreColumn = 19.3;
    const double x = 20.0 - centreColumn;  // the edge's distance from the centre
    const double lightArea = radius * radius * std::acos(x / radius) - x * std::sqrt(radius * radius - x * x);
    const double darkShare = 1.0 - lightArea / (std::acos(-1.0) * radius * radius);
    BlurParam plain{2 * radius, 15.0, centreColumn, 40.0, 200.0, 1};
    EXPECT_NEAR(moduleBlur(&plain), 40.0 * darkShare + 200.0 * (1.0 - darkShare), 0.05);

    // Clamped to 1 .. 254.
    for (int r = 0; r < H; ++r) std::memset(camera_rows[r], 0, W);
    BlurParam black{3.0, 10.0, 10.0, 0.0, 255.0, 0};
    EXPECT_DOUBLE_EQ(moduleBlur(&black), 1.0);
    for (int r = 0; r < H; ++r) std::memset(camera_rows[r], 255, W);
    BlurParam white{3.0, 10.0, 10.0, 0.0, 255.0, 1};
    EXPECT_DOUBLE_EQ(moduleBlur(&white), 254.0);
}

// A light module beside a blurred edge: columns below 20 dark (40), column 20
// a mixed pixel (120), the rest light (200); a disc of diameter 5 centred at
// (15, 23) lies on columns 20 to 25 of its 7-pixel grid from (12, 20). A
// partly covered pixel of weight B counts as its share of the module, the
// rest of its grey being taken as its neighbours' level (the module blur's
// unmixing): at column 20 (neighbours 40 .. 200) 120 < 40 + 160 B
// gives 120 - 40 (1 - B), else 200 B; every other pixel's neighbourhood
// tops out at 200 with the pixel itself at 200, so it gives 200 B. The
// weights are the exact disc areas of the aperture grid.
TEST_F(ApertureBlurTest, ModuleBlurUnmixesTheMixedPixelsOfALightModule) {
    StartEngine(W, H);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) camera_rows[r][c] = c < 20 ? 40 : c == 20 ? 120 : 200;
    std::vector<float> area(APERTURE_GRID * APERTURE_GRID, 0.0f);
    fillAperture(area.data(), 3.0f, 3.0f, 2.5f);
    double weights = 0.0, unmixed = 0.0, plain = 0.0;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            const double b = area[i * APERTURE_GRID + j];
            if (!(b > 0.0))
                continue;
            const double px = camera_rows[12 + i][20 + j];
            weights += b;
            plain += b * px;
            if (b == 1.0)
                unmixed += px;
            else if (j == 0)
                unmixed += 120.0 < 40.0 + 160.0 * b ? 120.0 - 40.0 * (1.0 - b) : 200.0 * b;
            else
                unmixed += 200.0 * b;
        }
    ASSERT_GT(weights, 0.0);
    // The unmixing changes the result: the mixed column is read as module.
    ASSERT_GT(unmixed - plain, 1.0);
    BlurParam p{5.0, 15.0, 23.0, 40.0, 200.0, 0};
    EXPECT_NEAR(moduleBlur(&p), unmixed / weights, 1e-6);
    BlurParam q{5.0, 15.0, 23.0, 40.0, 200.0, 1};
    EXPECT_NEAR(moduleBlur(&q), plain / weights, 1e-6);
}

TEST_F(ApertureBlurTest, ModuleBlurWithNoPixelInsideGivesTheReferenceMean) {
    StartEngine(W, H);
    for (int r = 0; r < H; ++r) std::memset(camera_rows[r], 150, W);
    const BlurParam cases[] = {
        {3.0, -20.0, 10.0, 30.0, 210.0, 0},   // above the image
        {3.0, 10.0, 500.0, 30.0, 210.0, 0},   // right of it
        {-3.0, 10.0, 10.0, 30.0, 210.0, 0},   // no aperture
        {200.0, 10.0, 10.0, 30.0, 210.0, 0},  // larger than the weight grid
        {3.0, NAN, 10.0, 30.0, 210.0, 0},
        {3.0, 10.0, 1.0e300, 30.0, 210.0, 0},
    };
    for (BlurParam p : cases) EXPECT_DOUBLE_EQ(moduleBlur(&p), 120.0);
    BlurParam low{3.0, -20.0, 10.0, -50.0, 10.0, 0};
    EXPECT_DOUBLE_EQ(moduleBlur(&low), 1.0);
}

}  // namespace
