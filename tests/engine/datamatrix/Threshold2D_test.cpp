/*
 * Checks three parts of the grading engine against values worked out by hand or recomputed here:
 * the aperture diameter in pixels under different settings, two threshold rules on 256-level
 * histograms, and the symbol contrast of a whole image. The aperture tests point the global
 * currentSystemSetup at a local Settings for each case and always point it back at op_settings1,
 * because the local dies with its loop iteration. The histogram tests compare PlateauThreshold and
 * BalancedThreshold with Split, a direct variance sum. The contrast tests paint the fixture's
 * planes and read the means the engine leaves in globals and in dvi.
 */
#include "engine/datamatrix/Threshold2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/RenderFrame.h"

namespace {

using dmxtest::DmxTest;

// ---- Aperture diameter -------------------------------------------------

struct ApertureCase {
    // The aperture is in tenths of a mil, and the next five fields feed the Settings setters of
    // the same names; pixels is the expected CalcApertureDiam result.
    int aperture;
    int8_t digitizing;
    int8_t camera;
    uint8_t spotSize;
    int16_t pixelMil;
    uint16_t milFactor;
    double pixels;
};

TEST(ApertureDiameter, TenthsOfAMilToPixels) {
    const ApertureCase cases[] = {
        {80, 0, 0, 0, 0, 0, 80 * 52.0 / 915},
        {80, 2, 0, 0, 0, 0, 65 * 52.0 / 915},     // 8 mil less 1.5 mil
        {80, 10, 0, 0, 0, 0, 79 * 52.0 / 915},    // the set-up's own reduction, 0.1 mil
        {30, 2, 0, 0, 0, 0, 30 * 52.0 / 915},     // small apertures keep their size
        {31, 2, 0, 0, 0, 0, 16 * 52.0 / 915},
        {80, 8, 0, 0, 0, 0, 80 * 52.0 / 915},     // bit value 2 clear: no reduction
        {0x800 | 100, 0, 0, 0, 0, 0, 50 * 52.0 / 915},
        {0, 0, 1, 0x85, 0, 0, 50 * 52.0 / 915},   // camera set-up: 5 mil
        {0, 0, 0, 0x85, 0, 0, 5 * 52.0 / 915},    // laser spot of 0.5 mil
        {100, 0, 0, 0, 200, 1300, 100 * 52.0 / 1300},
        {100, 0, 0, 0, 200, 0, 100 * 52.0 / 17.7},
    };
    // A fresh BuiltInSettings for each case, so no setting from one case carries into the next.
    for (const ApertureCase &c : cases) {
        Settings s = BuiltInSettings();
        s.SetAggressiveDigitizing(c.digitizing);
        s.SetCamera(c.camera);
        s.SetSpotSize(c.spotSize);
        s.SetPixelMil(c.pixelMil);
        s.SetMilFactor(c.milFactor);
        currentSystemSetup = &s;
        EXPECT_DOUBLE_EQ(CalcApertureDiam(static_cast<short>(c.aperture)), c.pixels)
            << "aperture " << c.aperture << " digitizing " << int(c.digitizing);
    }
    // Without this reset, later tests would see a pointer to a dead local.
    currentSystemSetup = &op_settings1;
}

// On a camera frame of 1280 x 960 the diameter keeps to the frame: at least
// a pixel, at most a 120th of the 960 rows, 8 pixels, or the diameter at the
// built-in camera scale, MilFactor 570, where wider. At that scale every
// aperture keeps its size, past those bounds too (20 mil, 18.2 pixels; half
// a mil, 0.46 pixels).
TEST(ApertureDiameter, OnACameraFrameBoundedByTheFrame) {
    // Only the aperture and MilFactor vary; camera 1 and PixelMil 200 are fixed below, so each row
    // shows the frame bounds at one scale.
    const struct {
        int aperture;
        uint16_t milFactor;
        double pixels;
    } cases[] = {
        {50, 65535, 1.0}, {200, 65535, 1.0}, {50, 20, 8.0}, {50, 40, 8.0}, {80, 300, 8.0},
        {30, 570, 30 * 52.0 / 570}, {100, 570, 100 * 52.0 / 570}, {120, 520, 120 * 52.0 / 570},
        {200, 570, 200 * 52.0 / 570}, {5, 570, 5 * 52.0 / 570},
    };
    // imageWidth and imageHeight are globals the diameter reads, so they are saved and restored at
    // the end.
    const int width = imageWidth, height = imageHeight;
    imageWidth = 1280;
    imageHeight = 960;
    for (const auto &c : cases) {
        Settings s = BuiltInSettings();
        s.SetCamera(1);
        s.SetPixelMil(200);
        s.SetMilFactor(c.milFactor);
        currentSystemSetup = &s;
        EXPECT_DOUBLE_EQ(CalcApertureDiam(static_cast<short>(c.aperture)), c.pixels)
            << "aperture " << c.aperture << " at " << c.milFactor;
    }
    imageWidth = width;
    imageHeight = height;
    currentSystemSetup = &op_settings1;
}

// ---- Threshold rules on histograms --------------------------------------

// Summed variance of the two classes at t, by E[x^2] - E[x]^2.
double Split(const std::vector<uint32_t> &h, int low, int t, int high) {
    // E[x^2] - E[x]^2 over the levels [from, to); an empty class counts as variance 0, not as a
    // division by zero.
    auto variance = [&](int from, int to) {
        double n = 0, s = 0, ss = 0;
        for (int l = from; l < to; ++l) {
            n += h[l];
            s += double(l) * h[l];
            ss += double(l) * l * h[l];
        }
        return n == 0 ? 0.0 : ss / n - (s / n) * (s / n);
    };
    // Level t itself falls in the light class. For spikes at 20, 100 and 220, t = 60 leaves {20}
    // with 0 and {100, 220} with mean 160 and variance 3600.
    return variance(low, t) + variance(t, high);
}

// A repeated level adds up its counts rather than replacing them.
std::vector<uint32_t> Spikes(std::initializer_list<std::pair<int, uint32_t>> levels) {
    std::vector<uint32_t> h(256, 0);
    for (const auto &l : levels) h[l.first] += l.second;
    return h;
}

TEST(HistogramThreshold, TwoPopulationsSplitHalfwayBetweenThem) {
    const auto h = Spikes({{40, 500}, {200, 500}});
    // Every level from 41 to 200 separates them perfectly.
    EXPECT_EQ(Split(h, 40, 41, 201), 0.0);
    // Split is 0 for every t from 41 to 200, and both rules take the middle of that tie: 241 / 2 =
    // 120 by integer division.
    EXPECT_EQ(PlateauThreshold(h.data()), (41 + 200) / 2);
    EXPECT_EQ(BalancedThreshold(h.data()), (41 + 200) / 2);
}

TEST(HistogramThreshold, ThreePopulationsSplitWhereTheVarianceIsLeast) {
    // 20 | 100 220 leaves 60^2 = 3600; 20 100 | 220 leaves 40^2 = 1600.
    const auto h = Spikes({{20, 100}, {100, 100}, {220, 100}});
    EXPECT_DOUBLE_EQ(Split(h, 20, 60, 221), 3600.0);
    EXPECT_DOUBLE_EQ(Split(h, 20, 150, 221), 1600.0);
    // The least variance, 1600, holds for every t from 101 to 220, so both rules take 321 / 2 =
    // 160.
    EXPECT_EQ(PlateauThreshold(h.data()), (101 + 220) / 2);
    EXPECT_EQ(BalancedThreshold(h.data()), (101 + 220) / 2);
}

TEST(HistogramThreshold, SingleLevelIsItsOwnThreshold) {
    const auto h = Spikes({{77, 30}});
    EXPECT_EQ(PlateauThreshold(h.data()), 77);
    EXPECT_EQ(BalancedThreshold(h.data()), 77);
    const std::vector<uint32_t> empty(256, 0);
    // An empty histogram gives -1 rather than a level.
    EXPECT_EQ(PlateauThreshold(empty.data()), -1);
    EXPECT_EQ(BalancedThreshold(empty.data()), -1);
}

TEST(HistogramThreshold, PlateauWithinHalfAPercentAgainstTheTiedMinimum) {
    // Two broad populations and one stray pixel at 120: splitting below or
    // above the stray pixel costs almost the same.
    std::vector<uint32_t> h(256, 0);
    for (int l = 40; l <= 60; ++l) h[l] = 1000;
    for (int l = 180; l <= 220; ++l) h[l] = 1000;
    h[120] = 1;
    // These asserts pin the shape of the histogram: 61 and 121 differ only by the stray pixel and
    // stay within 0.5 %, while 181 and 60 fall outside it.
    const double below = Split(h, 40, 61, 221), above = Split(h, 40, 121, 221);
    ASSERT_LT(below, above);
    ASSERT_LT(above, 1.005 * below);
    ASSERT_GT(Split(h, 40, 181, 221), 1.005 * below);
    ASSERT_GT(Split(h, 40, 60, 221), 1.005 * below);
    // The minimum is tied over 61 .. 120; its plateau runs on to 180.
    EXPECT_EQ(PlateauThreshold(h.data()), (61 + 180) / 2);
    EXPECT_EQ(BalancedThreshold(h.data()), (61 + 120) / 2);
}

TEST(HistogramThreshold, BalancedRuleWithoutTiesTakesTheEvenestNewMinimum) {
    // Two overlapping populations over every level from 20 to 240: no two
    // candidates share the least variance. Of the candidates that lowered the
    // minimum on the way, the one whose two classes' variances were closest
    // wins.
    std::vector<uint32_t> h(256, 0);
    // The floor of 10 keeps every level from 20 to 240 populated, so the variance changes at each
    // t and no two candidates tie.
    for (int l = 20; l <= 240; ++l)
        h[l] = uint32_t(10 + 1000 * std::exp(-(l - 60) * (l - 60) / 200.0) +
                        800 * std::exp(-(l - 190) * (l - 190) / 300.0));
    auto variance = [&](int from, int to) {
        double n = 0, s = 0, ss = 0;
        for (int l = from; l < to; ++l) {
            n += h[l];
            s += double(l) * h[l];
            ss += double(l) * l * h[l];
        }
        return n == 0 ? 0.0 : ss / n - (s / n) * (s / n);
    };
    // Recomputes the balanced rule. Only a t that strictly lowers the minimum is a candidate, and
    // among those a candidate wins when its dark-light gap is the smallest seen so far.
    double best = 1e9, bestDiff = 1e9;
    int balanced = -1, minimum = -1;
    for (int t = 20; t <= 240; ++t) {
        const double dark = variance(20, t), light = variance(t, 241);
        // Any tie here would make the choice depend on strict versus non-strict comparison, so the
        // test refuses it.
        ASSERT_NE(dark + light, best) << t;
        if (dark + light < best) {
            best = dark + light;
            minimum = t;
            if (std::fabs(dark - light) < bestDiff) {
                bestDiff = std::fabs(dark - light);
                balanced = t;
            }
        }
    }
    EXPECT_EQ(BalancedThreshold(h.data()), balanced);
    EXPECT_GT(balanced, 60);
    // Candidates come in rising t, and the last one is the minimum, so the balanced pick can never
    // lie past it.
    EXPECT_LE(balanced, minimum);
}

// ---- Symbol contrast of the whole image ---------------------------------

class ContrastTest : public DmxTest {
protected:
    // Expected means of the pixels of rows and columns 10 .. size - 11 with
    // the darkest and lightest 0.2 % left out, split at the threshold.
    static void Reference(const std::vector<uint8_t> &pixels, int width, int height, unsigned threshold,
                          double &dark, double &light) {
        // Only rows and columns from 10 to size - 11 count. Pixels below the threshold are dark,
        // and an empty class has mean 0.
        std::vector<uint8_t> counted;
        for (int r = 10; r < height - 10; ++r)
            for (int c = 10; c < width - 10; ++c) counted.push_back(pixels[size_t(r) * width + c]);
        std::sort(counted.begin(), counted.end());
        // The number of pixels trimmed from each end of the sorted list. On a 100 x 60 image, 80 x
        // 40 = 3200 pixels gives 6.4 + 0.5, truncated to 6.
        const size_t n = size_t(counted.size() * 0.002 + 0.5);
        double sd = 0, sl = 0, nd = 0, nl = 0;
        for (size_t i = n; i + n < counted.size(); ++i) {
            if (counted[i] < threshold) {
                sd += counted[i];
                ++nd;
            } else {
                sl += counted[i];
                ++nl;
            }
        }
        dark = nd == 0 ? 0 : sd / nd;
        light = nl == 0 ? 0 : sl / nl;
    }

    // Row-major, matching Reference's r * width + c indexing.
    std::vector<uint8_t> Camera() const {
        std::vector<uint8_t> pixels;
        for (int r = 0; r < imageHeight; ++r) pixels.insert(pixels.end(), camera_rows[r], camera_rows[r] + imageWidth);
        return pixels;
    }
};

TEST_F(ContrastTest, TwoLevelsWithOutliersAndAFrameLeftOut) {
    StartImage(100, 60);
    Paint([](int r, int c) {
        if (r < 10 || r >= 50 || c < 10 || c >= 90) return 0;  // the margin is not measured
        // Five 0s and five 255s, each set within the 6 pixels trimmed at its end, so the means
        // stay at exactly 30 and 210.
        if (r == 20 && c < 15) return 0;
        if (r == 30 && c < 15) return 255;
        return c < 50 ? 30 : 210;
    });
    bmp->SetThresh(128);
    EXPECT_EQ(symbol_contrast(), 180);
    EXPECT_EQ(gtmax, 210u);
    EXPECT_EQ(gtmin, 30u);
    EXPECT_EQ(dvi->rmax, 210);
    EXPECT_EQ(dvi->lightMean, 210u);
    EXPECT_EQ(dvi->darkMean, 30u);
    EXPECT_EQ(dvi->reflectance_threshold, 128u);
    EXPECT_EQ(dvi->minGrey, 0u);
}

TEST_F(ContrastTest, RenderedSymbolFrame) {
    qmtest::SymbolSpec symbol;
    symbol.symbology = BARCODE_DATAMATRIX;
    symbol.data = "QUILMARK 2D";
    symbol.quietZones = true;
    qmtest::FrameSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.pixelsPerModule = 9.5;
    spec.angleDeg = 12;
    spec.dark = 35;
    spec.light = 190;
    spec.blurSigma = 1.2;
    spec.noiseSigma = 4;
    const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(symbol), spec);
    StartImage(frame.width, frame.height);
    Paint([&](int r, int c) { return frame.at(c, r); });

    for (unsigned threshold : {60u, 112u, 170u}) {
        bmp->SetThresh(threshold);
        double dark, light;
        Reference(Camera(), frame.width, frame.height, threshold, dark, light);
        // Both sides round their means by adding 0.5 and truncating.
        EXPECT_EQ(symbol_contrast(), int(light - dark + 0.5)) << threshold;
        EXPECT_EQ(gtmax, unsigned(light + 0.5));
        EXPECT_EQ(gtmin, unsigned(dark + 0.5));
    }
    // Split between the two printed levels the contrast is about theirs.
    bmp->SetThresh(112);
    // 155 is the printed difference; the slack absorbs blur, noise and the quiet zone.
    EXPECT_NEAR(symbol_contrast(), 190 - 35, 20);
}

TEST_F(ContrastTest, ImageOfTwentyRowsOrFewerHasNoContrast) {
    StartImage(80, 20);
    Paint([](int, int c) { return c < 40 ? 10 : 240; });
    bmp->SetThresh(128);
    // Twenty rows leave no row between 10 and 9, so nothing is counted: contrast and means are 0,
    // and minGrey keeps 255.
    EXPECT_EQ(symbol_contrast(), 0);
    EXPECT_EQ(dvi->darkMean, 0u);
    EXPECT_EQ(dvi->lightMean, 0u);
    EXPECT_EQ(dvi->minGrey, 255u);
}

TEST_F(ContrastTest, MeasuredPlaneFollowsTheBlurAndDotPeenSettings) {
    StartImage(60, 40);
    // Each plane has its own dark level (10, 20, 30) and the same 100 step, so the contrast stays
    // 100 while gtmin shows which plane was measured.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 60; ++c) {
            camera_rows[r][c] = c < 30 ? 10 : 110;
            bmp->blurredRows[r][c] = c < 30 ? 20 : 120;
            black_image_rows[r][c] = c < 30 ? 30 : 130;
        }
    bmp->SetThresh(64);
    bmp->SetActiveImage(BLURRED_PLANE);
    struct Case {
        int8_t blur, dotPeen;
        int dark;
    };
    // Without blur the camera plane is read whatever dotPeen says; with blur, dotPeen picks
    // black_image_rows over the blurred plane. The active plane is left as it was.
    for (const Case &c : {Case{0, 1, 10}, Case{0, 0, 10}, Case{1, 0, 20}, Case{1, 1, 30}}) {
        op_settings1.SetDoBlur(c.blur);
        op_settings1.SetDotPeen(c.dotPeen);
        EXPECT_EQ(symbol_contrast(), 100) << int(c.blur) << int(c.dotPeen);
        EXPECT_EQ(gtmin, unsigned(c.dark)) << int(c.blur) << int(c.dotPeen);
        EXPECT_EQ(bmp->GetActiveImage(), BLURRED_PLANE);
    }
}

TEST_F(ContrastTest, NothingDecodedLeavesTheSymbolThresholdsAlone) {
    StartImage(60, 40);
    Paint([](int, int c) { return c < 30 ? 10 : 110; });
    bmp->SetThresh(64);
    dvi->threshold = 33;
    dvi->newThreshold = 77;
    // Nothing has been decoded, so the bitmap's threshold and dvi->threshold keep their values,
    // while newThreshold ends at 0 despite having been set to 77.
    init_new_grade();
    new_thresh(1);
    GetthreshVal(0);
    EXPECT_EQ(bmp->GetThresh(), 64u);
    EXPECT_EQ(dvi->threshold, 33u);
    EXPECT_EQ(dvi->newThreshold, 0);
}

}  // namespace
