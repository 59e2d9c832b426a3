#include "QuilmarkCore/ImagePlanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "engine/datamatrix/TdmFinder.h"
#include "tests/QuilmarkCore/ImageEngineFixture.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace {

constexpr int W = 64;
constexpr int H = 48;

// Grey steps: four vertical bands and a bright square.
uint8_t steps(int row, int column) {
    if (row >= 20 && row < 30 && column >= 36 && column < 46) return 240;
    static const uint8_t bands[4] = {40, 120, 200, 90};
    return bands[column / 16];
}

// The disc's exact area in pixel cell (row, column) for a disc of radius r
// centred on the middle of pixel (r0, c0): chord lengths integrated over the
// cell's rows.
double CellArea(double radius, int dr, int dc) {
    constexpr int kSteps = 400;
    double area = 0;
    for (int k = 0; k < kSteps; ++k) {
        const double x = dr - 0.5 + (k + 0.5) / kSteps;
        if (std::fabs(x) >= radius) continue;
        const double h = std::sqrt(radius * radius - x * x);
        const double lo = std::fmax(-h, dc - 0.5), hi = std::fmin(h, dc + 0.5);
        if (hi > lo) area += (hi - lo) / kSteps;
    }
    return area;
}

// What the aperture of that diameter sees at pixel (row, column).
double DiscMean(const qmtest::Frame &f, double diameter, int row, int column) {
    const double r = diameter / 2;
    const int reach = static_cast<int>(std::ceil(r));
    double sum = 0, weight = 0;
    for (int dr = -reach; dr <= reach; ++dr)
        for (int dc = -reach; dc <= reach; ++dc) {
            const double a = CellArea(r, dr, dc);
            sum += a * f.at(column + dc, row + dr);
            weight += a;
        }
    return sum / weight;
}

// The least summed class variance threshold of the definition, over a
// histogram trimmed by 0.2 % at each end, in double precision.
int ReferenceThreshold(const qmtest::Frame &f, int top, int bottom, int left, int right) {
    std::vector<double> h(256, 0.0);
    for (int r = top; r < bottom; ++r)
        for (int c = left; c < right; ++c) h[f.at(c, r)] += 1;
    const double total = double(bottom - top) * (right - left);
    const double e = std::floor(total * 0.002 + 0.5);
    int lo = 0, hi = 256;
    if (e >= 1) {
        double run = 0;
        for (int k = 0; k < 256; ++k)
            if ((run += h[k]) >= e) {
                h[k] = run - e;
                lo = h[k] > 0 ? k : k + 1;
                break;
            }
        run = 0;
        for (int k = 255; k >= 0; --k)
            if ((run += h[k]) >= e) {
                h[k] = run - e;
                hi = h[k] > 0 ? k + 1 : k;
                break;
            }
    }
    auto variance = [&](int a, int b) {
        double n = 0, s = 0, q = 0;
        for (int k = a; k < b; ++k) n += h[k], s += k * h[k];
        if (n == 0) return 0.0;
        for (int k = a; k < b; ++k) q += h[k] * (k - s / n) * (k - s / n);
        return q / n;
    };
    double best = 1e300;
    int first = -1, last = -1;
    for (int t = lo; t < hi; ++t) {
        const double score = variance(lo, t) + variance(t, hi);
        if (score < best - 1e-6) {
            best = score;
            first = last = t;
        } else if (std::fabs(score - best) <= 1e-6) {
            last = t;
        }
    }
    return (first + last) / 2;
}

// The diameter the blur weighs with: the camera's own aperture reduction is
// taken off.
double Reduced(double diameter) { return std::fmax(diameter - GetApertureReductionAmount(), 0.01); }

class ImagePlanesTest : public qmtest::ImageEngineTest {
protected:
    // The stepped frame, through a PGM file as the camera would deliver it.
    qmtest::Frame StartWithSteps() {
        StartEngine(W, H);
        qmtest::Frame f;
        f.width = W;
        f.height = H;
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) f.pixels.push_back(steps(r, c));
        qmtest::writePgm(f, dir.file("steps.pgm"));
        const qmtest::Frame read = qmtest::readPgm(dir.file("steps.pgm"));
        EXPECT_EQ(read.pixels, f.pixels);
        HandOver(read.pixels);
        return read;
    }

    std::vector<uint8_t> Plane(unsigned char **rows) const {
        std::vector<uint8_t> out;
        for (int r = 0; r < imageHeight; ++r) out.insert(out.end(), rows[r], rows[r] + imageWidth);
        return out;
    }
};

TEST_F(ImagePlanesTest, ThresholdsOfTheCameraFrame) {
    const qmtest::Frame f = StartWithSteps();
    EXPECT_EQ(bmp->calc_thresh(0, 0, H, 0, W), ReferenceThreshold(f, 0, H, 0, W));
    EXPECT_EQ(bmp->GetThresh(), unsigned(ReferenceThreshold(f, 0, H, 0, W)));
    // Two grey levels of equal weight: every cut in the gap scores 0, and the
    // middle of the gap is taken.
    EXPECT_EQ(bmp->calc_thresh(0, 0, H, 0, 32), (41 + 120) / 2);
    EXPECT_EQ(bmp->calc_thresh(0, 10, 40, 10, 60), ReferenceThreshold(f, 10, 40, 10, 60));
    // One grey value: that value.
    EXPECT_EQ(bmp->calc_thresh(0, 0, H, 0, 16), 40);
    // The histogram is the window's.
    EXPECT_EQ(histogr_color[40], 16u * H - 4u);
    EXPECT_EQ(bmp->activeRows, camera_rows);

    // The same over a raw buffer.
    EXPECT_EQ(bmp->calcAimDpmThreshOnImg(f.pixels.data(), W, 0, 0, H, 0, 32), (41 + 120) / 2);
    EXPECT_EQ(bmp->GetThresh(), unsigned((41 + 120) / 2));
}

TEST_F(ImagePlanesTest, ThresholdWindowsBelow250PixelsAreNotTrimmed) {
    StartEngine(20, 20);
    // One bright outlier in a flat window.
    std::vector<uint8_t> frame(400, 100);
    frame[0] = 255;
    HandOver(frame);
    const qmtest::Frame f{20, 20, frame};
    // 240 pixels: the outlier stays and every cut between it and the rest
    // scores 0.
    EXPECT_EQ(bmp->calc_thresh(0, 0, 12, 0, 20), (101 + 255) / 2);
    EXPECT_EQ(ReferenceThreshold(f, 0, 12, 0, 20), (101 + 255) / 2);
    // 260 pixels: one pixel is trimmed from each end, the outlier with it,
    // and the grey range ends below it.
    EXPECT_EQ(bmp->calc_thresh(0, 0, 13, 0, 20), (100 + 254) / 2);
    EXPECT_EQ(ReferenceThreshold(f, 0, 13, 0, 20), (100 + 254) / 2);
    // A window reaching beyond the image counts the image's pixels only.
    EXPECT_EQ(bmp->calc_thresh(0, -5, 12, 0, 25), (101 + 255) / 2);
}

TEST_F(ImagePlanesTest, BlackWhitePlaneFollowsTheThreshold) {
    const qmtest::Frame f = StartWithSteps();
    for (unsigned t : {128u, 0u, 0xFFFFFFFFu, 121u, 240u}) {
        bmp->SetThresh(t);
        ConstructBlackWhiteImage(0.0f);
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                const bool white = t >= 1 && t <= 255 && f.at(c, r) >= t;
                ASSERT_EQ(bmp->blackWhiteRows[r][c], white ? 254 : 0) << t << " at " << r << "," << c;
            }
    }
    std::vector<uint8_t> src{127, 128};
    unsigned char *row = src.data();
    unsigned char out[2] = {9, 9};
    unsigned char *outRow = out;
    MakeBlackWhiteImg(&row, &outRow, 127, 0, 1, 0, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 254);
}

TEST_F(ImagePlanesTest, BlurredPlaneIsTheApertureMean) {
    const qmtest::Frame f = StartWithSteps();
    op_settings1.SetDoBlur(1);
    for (float diameter : {3.0f, 4.6f}) {
        bmp->BlurImage(diameter);
        EXPECT_EQ(bmp->GetActiveImage(), BLURRED_PLANE);
        EXPECT_EQ(tmp_buf, bmp->blurredRows);
        const int radius = (static_cast<int>(diameter * 256 + 0.5f) + 255) >> 9;
        // Inside the band of 4 that the border fill rewrites (radius 1 or 2).
        ASSERT_LE(radius, 2);
        for (int r = 4; r < H - 5; ++r)
            for (int c = 4; c < W - 4; ++c) {
                const double want = DiscMean(f, Reduced(diameter), r, c);
                ASSERT_NEAR(bmp->blurredRows[r][c], want, 1.0) << diameter << " at " << r << "," << c;
            }
        // The border band copies its nearest blurred pixels.
        EXPECT_EQ(bmp->blurredRows[0][20], bmp->blurredRows[4][20]);
        EXPECT_EQ(bmp->blurredRows[25][0], bmp->blurredRows[25][4]);
        // Pixel reads see the blurred plane.
        EXPECT_EQ(bmp->Getpixel(24, 40), bmp->blurredRows[24][40]);
    }
}

TEST_F(ImagePlanesTest, LazyBlurredPixelsAndTheirThresholds) {
    const qmtest::Frame f = StartWithSteps();
    op_settings1.SetDoBlur(1);
    bmp->BlurImage(4.0f);
    bmp->UnblurImage();
    bmp->SetThresh(160);
    const struct {
        int r, c;
    } points[] = {{24, 40}, {24, 36}, {20, 36}, {10, 16}, {10, 31}, {30, 47}};
    for (auto p : points) {
        const double want = DiscMean(f, Reduced(4.0), p.r, p.c);
        const unsigned char t = bmp->Getpixthresh(unsigned(p.r), unsigned(p.c));
        const unsigned stored = bmp->blurredRows[p.r][p.c];
        EXPECT_EQ(stored & 1u, 1u);
        EXPECT_NEAR(double(stored), want, 1.5) << p.r << "," << p.c;
        EXPECT_EQ(t, stored >= 160 ? 254 : 0);
        // Read again: the stored value, not a second blur.
        bmp->blurredRows[p.r][p.c] = static_cast<unsigned char>(stored ^ 0x80);
        EXPECT_EQ(bmp->Getpixthresh(unsigned(p.r), unsigned(p.c)), (stored ^ 0x80) >= 160 ? 254 : 0);
    }
}

TEST_F(ImagePlanesTest, FastBlurIsASeparableGaussian) {
    const qmtest::Frame f = StartWithSteps();
    op_settings1.SetDoBlur(1);
    op_settings1.SetUseFastBlur(1);
    const float diameter = 6.0f;  // sigma 1.5, nine taps
    bmp->BlurImage(diameter);
    EXPECT_EQ(bmp->GetActiveImage(), BLURRED_PLANE);
    const double sigma = diameter / 4.0;
    for (int r = 4; r < H - 4; ++r)
        for (int c = 4; c < W - 4; ++c) {
            double sum = 0, weight = 0;
            for (int i = -4; i <= 4; ++i)
                for (int j = -4; j <= 4; ++j) {
                    const double w = std::exp(-(i * i + j * j) / (2 * sigma * sigma));
                    sum += w * f.at(c + j, r + i);
                    weight += w;
                }
            ASSERT_NEAR(bmp->blurredRows[r][c], sum / weight, 2.0) << r << "," << c;
        }
    // Flat regions come out flat, and the band of half the kernel is copied.
    EXPECT_EQ(bmp->blurredRows[10][6], 40);
    EXPECT_EQ(bmp->blurredRows[2][20], 120);
    EXPECT_EQ(bmp->blurredRows[20][62], 90);
}

TEST_F(ImagePlanesTest, DotPeenWithoutBlurFillsTheBackground) {
    StartWithSteps();
    op_settings1.SetDotPeen(1);
    for (int r = 0; r < H; ++r) std::memset(bmp->blurredRows[r], 7, W);
    bmp->BlurImage(3.0f);
    EXPECT_EQ(bmp->GetActiveImage(), CAMERA_PLANE);
    EXPECT_EQ(tmp_blur, camera_rows);
    EXPECT_EQ(image1_cp, camera_rows);
    // Plain lighting, no inversion: polarity (0) differs from plain (1): 0.
    EXPECT_EQ(Plane(bmp->blurredRows), std::vector<uint8_t>(W * H, 0));

    // Background by polarity and lighting.
    struct Case {
        int negative, invert, specular, lights;
        uint8_t background;
    } cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 254}, {0, 1, 0, 0, 254}, {0, 0, 1, 0, 254},
                 {0, 0, 0, 9, 254}, {1, 0, 1, 0, 0}, {0, 1, 0, 9, 0}};
    for (const Case &c : cases) {
        op_settings1.SetNegativeMode(int8_t(c.negative));
        op_settings1.SetInvertImage(int8_t(c.invert));
        op_settings1.SetSpecularMode(int8_t(c.specular));
        selectedLights = uint8_t(c.lights);
        EXPECT_EQ(dot_peen_background(), c.background);
    }
    // Once a Data Matrix symbol is decoded the bridged plane is kept.
    selectedLights = 0;
    op_settings1.SetSpecularMode(1);
    static char decoded[] = "ABC";
    d_decoded = decoded;
    for (int r = 0; r < H; ++r) std::memset(bmp->blurredRows[r], 7, W);
    bmp->BlurImage(3.0f);
    EXPECT_EQ(Plane(bmp->blurredRows), std::vector<uint8_t>(W * H, 7));
    d_decoded = nullptr;
}

TEST_F(ImagePlanesTest, DotPeenWithBlurBlursIntoTheBlackImage) {
    const qmtest::Frame f = StartWithSteps();
    op_settings1.SetDotPeen(1);
    op_settings1.SetDoBlur(1);
    op_settings1.SetNegativeMode(1);  // dark dots on a light ground: background 254
    bmp->BlurImage(3.0f);
    EXPECT_EQ(bmp->GetActiveImage(), BLACK_IMAGE_PLANE);
    EXPECT_EQ(tmp_blur, black_image_rows);
    EXPECT_EQ(Plane(bmp->blurredRows), std::vector<uint8_t>(W * H, 254));
    for (int r = 4; r < H - 5; ++r)
        for (int c = 4; c < W - 4; ++c) ASSERT_NEAR(black_image_rows[r][c], DiscMean(f, 3.0, r, c), 1.0);
    // The black/white plane is made from the black image.
    bmp->SetThresh(150);
    ConstructBlackWhiteImage(0.0f);
    EXPECT_EQ(bmp->blackWhiteRows[24][40], black_image_rows[24][40] >= 150 ? 254 : 0);
    EXPECT_EQ(bmp->blackWhiteRows[24][40], 254);
}

TEST_F(ImagePlanesTest, MultiSymbolModeKeepsToTheCodeArea) {
    StartWithSteps();
    op_settings1.SetDoBlur(1);
    for (int r = 0; r < H; ++r) std::memset(bmp->blurredRows[r], 7, W);
    isMultiMode = 1;
    codeTop = 10;
    codeBottom = 40;
    codeLeft = 20;
    codeRight = 50;
    bmp->BlurImage(3.0f);
    bmp->SetThresh(100);
    for (int r = 0; r < H; ++r) std::memset(bmp->blackWhiteRows[r], 9, W);
    ConstructBlackWhiteImage(0.0f);
    isMultiMode = 0;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const bool inside = r >= 10 && r < 40 && c >= 20 && c < 50;
            if (!inside) {
                ASSERT_EQ(bmp->blurredRows[r][c], 7) << r << "," << c;
                ASSERT_EQ(bmp->blackWhiteRows[r][c], 9) << r << "," << c;
            } else {
                ASSERT_NE(bmp->blackWhiteRows[r][c], 9) << r << "," << c;
            }
        }
    EXPECT_NE(bmp->blurredRows[25][35], 7);
}

TEST_F(ImagePlanesTest, RenderedSymbolFrame) {
    qmtest::SymbolSpec symbolSpec;
    symbolSpec.symbology = BARCODE_CODE39;
    symbolSpec.data = "CODE-39";
    symbolSpec.quietZones = true;
    qmtest::FrameSpec frameSpec;
    frameSpec.pixelsPerModule = 4.5;
    frameSpec.angleDeg = 3;
    frameSpec.blurSigma = 1.0;
    frameSpec.noiseSigma = 3;
    qmtest::writePgm(qmtest::renderFrame(qmtest::encodeSymbol(symbolSpec), frameSpec), dir.file("code39.pgm"));
    const qmtest::Frame f = qmtest::readPgm(dir.file("code39.pgm"));
    ASSERT_EQ(f.width, 1280);
    ASSERT_EQ(f.height, 960);
    StartEngine(f.width, f.height);
    HandOver(f.pixels);

    EXPECT_EQ(bmp->calc_thresh(0, 0, 960, 0, 1280), ReferenceThreshold(f, 0, 960, 0, 1280));
    EXPECT_EQ(bmp->calc_thresh(0, 380, 580, 400, 880), ReferenceThreshold(f, 380, 580, 400, 880));
    const unsigned threshold = bmp->GetThresh();
    EXPECT_GT(threshold, 20u);
    EXPECT_LT(threshold, 220u);

    op_settings1.SetDoBlur(1);
    const float diameter = 5.2f;
    bmp->BlurImage(diameter);
    for (int r = 4; r < 955; r += 13)
        for (int c = 4; c < 1275; c += 17)
            ASSERT_NEAR(bmp->blurredRows[r][c], DiscMean(f, Reduced(diameter), r, c), 1.0) << r << "," << c;

    bmp->SetThresh(threshold);
    ConstructBlackWhiteImage(0.0f);
    long white = 0;
    for (int r = 0; r < 960; ++r)
        for (int c = 0; c < 1280; ++c) {
            ASSERT_EQ(bmp->blackWhiteRows[r][c], bmp->blurredRows[r][c] >= threshold ? 254 : 0);
            white += bmp->blackWhiteRows[r][c] != 0;
        }
    // The symbol's bars are a small part of the frame.
    EXPECT_GT(white, 1280L * 960L * 3 / 4);
    EXPECT_LT(white, 1280L * 960L);
}

TEST_F(ImagePlanesTest, SmallSquareRoot) {
    const int table[] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int n = 0; n <= 20; ++n) EXPECT_EQ(small_sqrt(n), table[n]) << n;
    EXPECT_EQ(small_sqrt(21), 5);
    EXPECT_EQ(small_sqrt(100), 10);
    EXPECT_EQ(small_sqrt(110), 10);
    EXPECT_EQ(small_sqrt(111), 11);
}

class DotPeenDrawingTest : public ImagePlanesTest {
protected:
    void SetUp() override {
        StartEngine(24, 16);
        // Background 0: the bridging draws 254.
        for (int r = 0; r < 16; ++r) std::memset(bmp->blurredRows[r], 0, 24);
        snapshot = AllPlanes();
    }

    // Every plane's bytes but the blurred plane's, and the blurred plane.
    std::vector<uint8_t> AllPlanes() const {
        std::vector<uint8_t> out;
        for (unsigned char **p : {camera_rows, display_image, black_image_rows, bmp->blackWhiteRows, bmp->tmpRows})
            for (int r = 0; r < 16; ++r) out.insert(out.end(), p[r], p[r] + 24);
        return out;
    }

    std::vector<std::pair<int, int>> Drawn() const {
        std::vector<std::pair<int, int>> out;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 24; ++c)
                if (bmp->blurredRows[r][c] != 0) out.push_back({r, c});
        return out;
    }

    std::vector<uint8_t> snapshot;
};

TEST_F(DotPeenDrawingTest, LinesStopShortOfTheFarEnd) {
    connect_points(3, 5, 3, 5);
    EXPECT_TRUE(Drawn().empty());
    // Horizontal: dx pixels from the end with the smaller column.
    connect_points(9, 5, 4, 5);
    EXPECT_EQ(Drawn(), (std::vector<std::pair<int, int>>{{5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}}));
    for (int r = 0; r < 16; ++r) std::memset(bmp->blurredRows[r], 0, 24);
    // Steep: along the rows from the smaller row, column by integer steps.
    connect_points(2, 10, 4, 6);
    EXPECT_EQ(Drawn(), (std::vector<std::pair<int, int>>{{6, 4}, {7, 4}, {8, 3}, {9, 3}}));
}

TEST_F(DotPeenDrawingTest, DrawingNeverLeavesTheImage) {
    connect_points(-5, 0, 5, 0);
    connect_points(23, -4, 23, 3);
    connect_points(20, 15, 30, 15);
    connect_points(2, 12, 2, 25);
    connect_points(-3, -3, 4, 4);
    std::vector<std::pair<int, int>> want;
    for (int c = 0; c < 5; ++c) want.push_back({0, c});          // columns -5..4 of row 0
    for (int r = 0; r < 3; ++r) want.push_back({r, 23});         // rows -4..2 of column 23
    for (int r = 0; r < 4; ++r) want.push_back({r, r});          // the diagonal from (-3, -3)
    for (int r = 12; r < 16; ++r) want.push_back({r, 2});        // rows 12..24 of column 2
    for (int c = 20; c < 24; ++c) want.push_back({15, c});       // columns 20..29 of row 15
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    EXPECT_EQ(Drawn(), want);
    EXPECT_EQ(AllPlanes(), snapshot);
}

TEST_F(DotPeenDrawingTest, CirclesAtTheCornersStayInside) {
    // Background 0: a dark source pixel on an unmarked position joins the
    // light pairs of its circle; around each point everything is light.
    bmp->SetThresh(100);
    for (int r = 0; r < 16; ++r) std::memset(camera_rows[r], 200, 24);
    const std::pair<int, int> points[] = {{0, 0}, {0, 23}, {15, 0}, {15, 23}, {7, 11}, {1, 12}};
    for (auto [r, c] : points) camera_rows[r][c] = 50;
    snapshot = AllPlanes();
    bmp->InitStick(9.0f, 1.0f);
    EXPECT_EQ(peen_ap, 9);
    EXPECT_EQ(peen_r_count, 3);
    image1_cp = camera_rows;
    for (auto [r, c] : points) peen_evaluate_point(r, c);
    EXPECT_EQ(AllPlanes(), snapshot);
    EXPECT_EQ(bmp->blurredRows[7][11], 254);
    // At a corner every pair has a point outside the image: nothing is joined.
    EXPECT_EQ(bmp->blurredRows[0][0], 0);
    EXPECT_EQ(bmp->blurredRows[15][23], 0);
    // Near the top edge the pairs along the row are joined.
    for (int c = 8; c < 16; ++c) EXPECT_EQ(bmp->blurredRows[1][c], 254) << c;
    peen_circle(-3, 30);
    invert_peen_circle(40, -2);
    peen_evaluate_point(-1, 3);
    EXPECT_EQ(AllPlanes(), snapshot);
}

TEST_F(DotPeenDrawingTest, BridgingByBackground) {
    bmp->SetThresh(100);
    image1_cp = camera_rows;
    bmp->InitStick(4.0f, 1.0f);
    EXPECT_EQ(peen_r_count, 1);
    // Background 0: a light source pixel marks its target white.
    camera_rows[5][5] = 150;
    peen_evaluate_point(5, 5);
    EXPECT_EQ(bmp->blurredRows[5][5], 254);
    // Background 254 (inverted): a dark source pixel marks it black.
    op_settings1.SetInvertImage(1);
    camera_rows[6][6] = 50;
    bmp->blurredRows[6][6] = 254;
    peen_evaluate_point(6, 6);
    EXPECT_EQ(bmp->blurredRows[6][6], 0);
    // A light pixel on an unmarked (254) target joins the dark pairs around
    // it: row 8 dark at columns 6 and 10 joins through column 8.
    for (int r = 0; r < 16; ++r) std::memset(camera_rows[r], 150, 24);
    for (int r = 0; r < 16; ++r) std::memset(bmp->blurredRows[r], 254, 24);
    camera_rows[8][6] = camera_rows[8][10] = 50;
    peen_evaluate_point(8, 8);
    for (int c = 6; c < 10; ++c) EXPECT_EQ(bmp->blurredRows[8][c], 0) << c;
    EXPECT_EQ(bmp->blurredRows[8][10], 254);
}

}  // namespace
