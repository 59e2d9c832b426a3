// What the renderer does to a frame: exact coverage, grey levels, polarity,
// mirror, noise, blur, print growth, dots and damage.

#include "tests/support/RenderCoverage.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/tests/FrameProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace qmtest {
namespace {

constexpr int kDark = 20, kLight = 220;
const double kPi = std::acos(-1.0);

Shape rect(double x, double y, double w, double h, bool light = false)
{
    Shape s;
    s.kind = ShapeKind::Rect;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.light = light;
    return s;
}

Shape round(ShapeKind kind, double x, double y, double diameter, double ringWidth = 0)
{
    Shape s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.diameter = diameter;
    s.ringWidth = ringWidth;
    return s;
}

Symbol handMade(std::vector<Shape> shapes, double width = 12, double height = 12)
{
    Symbol s;
    s.width = width;
    s.height = height;
    s.shapes = std::move(shapes);
    return s;
}

Symbol dataMatrix()
{
    SymbolSpec spec;
    spec.symbology = BARCODE_DATAMATRIX;
    spec.data = "QUILMARK 2D";
    return encodeSymbol(spec);
}

Symbol code39()
{
    SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE-39";
    spec.quietZones = true;
    return encodeSymbol(spec);
}

// 8-bit rounding moves each partly covered pixel by at most half a level.
double roundingSlack(const Frame &f)
{
    return probe::partialPixels(f, kDark, kLight) * 0.5 / (kLight - kDark) + 1e-6;
}

struct AreaCase {
    const char *name;
    std::vector<Shape> shapes;
    double area;  // in modules
    double angle;
    double tiltX;
    bool supersampled;  // overlapping circles: sampled, not exact
    double perimeter;   // of the dark region, modules (sampling error bound)
};

void PrintTo(const AreaCase &c, std::ostream *os)
{
    *os << c.name;
}

const double kHexArea = 3 * std::sqrt(3.0) / 8 * 2.6 * 2.6;  // vertex-to-vertex 2.6
// Two discs of radius 2 whose centres are 3 apart.
const double kLens = 2 * 4 * std::acos(3.0 / 4) - 1.5 * std::sqrt(16.0 - 9.0);

class Coverage : public ::testing::TestWithParam<AreaCase> {};

// The frame's dark area equals the drawn area: exactly (up to 8-bit rounding)
// where the renderer computes areas, within the sampling bound elsewhere.
TEST_P(Coverage, DarkAreaMatchesTheGeometry)
{
    const AreaCase &c = GetParam();
    const Symbol sym = handMade(c.shapes);
    FrameSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.pixelsPerModule = 2.7;
    spec.angleDeg = c.angle;
    spec.tiltXDeg = c.tiltX;
    spec.viewingDistance = 400;
    const Frame f = renderFrame(sym, spec);

    double expected = c.area * spec.pixelsPerModule * spec.pixelsPerModule;
    if (c.tiltX != 0) {
        // A single rectangle: the area of its image quadrilateral.
        const Shape &r = c.shapes[0];
        expected = probe::polygonArea({toFrame(sym, spec, {r.x, r.y}), toFrame(sym, spec, {r.x + r.width, r.y}),
                                       toFrame(sym, spec, {r.x + r.width, r.y + r.height}),
                                       toFrame(sym, spec, {r.x, r.y + r.height})});
    }
    double slack = roundingSlack(f);
    if (c.supersampled) {
        // A boundary of length L pixels crosses at most sqrt(2) * L * S sample
        // cells of 1/S^2 each, plus two per pixel it passes.
        const double length = c.perimeter * spec.pixelsPerModule, s = spec.supersampling;
        slack += std::sqrt(2.0) * length / s + 2 * 2 * length / (s * s);
    }
    EXPECT_NEAR(probe::darkArea(f, kDark, kLight), expected, slack);
}

INSTANTIATE_TEST_SUITE_P(
    RenderEffects, Coverage,
    ::testing::Values(
        AreaCase{"Rect", {rect(3.13, 4.41, 3.37, 2.21)}, 3.37 * 2.21, 0, 0, false, 0},
        AreaCase{"RectTurned", {rect(3.13, 4.41, 3.37, 2.21)}, 3.37 * 2.21, 30, 0, false, 0},
        AreaCase{"RectTilted", {rect(3.13, 4.41, 3.37, 2.21)}, 0, 17, 35, false, 0},
        AreaCase{"Disc", {round(ShapeKind::Disc, 6.1, 5.7, 4.3)}, kPi * 2.15 * 2.15, 0, 0, false, 0},
        AreaCase{"Ring", {round(ShapeKind::Ring, 6.1, 5.7, 6.2, 0.9)}, kPi * (3.55 * 3.55 - 2.65 * 2.65), 23, 0, false, 0},
        AreaCase{"Hexagon", {round(ShapeKind::Hexagon, 6.2, 5.9, 2.6)}, kHexArea, 41, 0, false, 0},
        AreaCase{"OverlappingRects", {rect(2, 2, 3, 2), rect(4, 3, 3, 2)}, 11, 30, 0, false, 0},
        AreaCase{"LightOverDark", {rect(2, 2, 4, 4), rect(3, 3, 2, 2, true)}, 12, 30, 0, false, 0},
        AreaCase{"DarkOverLightOverDark", {rect(2, 2, 4, 4), rect(3, 3, 2, 2, true), rect(3.5, 3.5, 1, 1)}, 13, 12, 0,
                 false, 0},
        AreaCase{"OverlappingDiscs",
                 {round(ShapeKind::Disc, 4.5, 6, 4), round(ShapeKind::Disc, 7.5, 6, 4)},
                 2 * kPi * 4 - kLens, 0, 0, true, 2 * 2 * (2 * kPi - 2 * std::acos(3.0 / 4))}),
    [](const ::testing::TestParamInfo<AreaCase> &i) { return std::string(i.param.name); });

TEST(RenderEffects, CoverageOfAPixelAlignedSquareIsExact)
{
    Homography h;  // identity: one module per pixel
    const std::vector<double> cov = renderCoverage({rect(2.25, 3.0, 1.5, 1.0)}, h, 8, 8, 16);
    EXPECT_DOUBLE_EQ(cov[3 * 8 + 2], 0.75);
    EXPECT_DOUBLE_EQ(cov[3 * 8 + 3], 0.75);
    EXPECT_DOUBLE_EQ(cov[3 * 8 + 4], 0.0);
    EXPECT_DOUBLE_EQ(cov[2 * 8 + 2], 0.0);
}

TEST(RenderEffects, CoverageBandsJoinIntoTheWholeRaster)
{
    const Symbol sym = dataMatrix();
    FrameSpec spec;
    spec.width = 120;
    spec.height = 90;
    spec.pixelsPerModule = 3.7;
    spec.angleDeg = 33;
    const Homography h = symbolToFrame(sym, spec);
    const std::vector<double> whole = renderCoverage(sym.shapes, h, 120, 90, 16);
    CoverageRaster raster(sym.shapes, h, 120, 90, 16);
    std::vector<double> joined = raster.rows(0, 37);
    const std::vector<double> rest = raster.rows(37, 90);
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_EQ(joined, whole);
    EXPECT_GT(*std::max_element(whole.begin(), whole.end()), 0.99);
    EXPECT_THROW(raster.rows(80, 91), std::out_of_range);
}

TEST(RenderEffects, LevelsAndPolarity)
{
    const Symbol sym = dataMatrix();
    FrameSpec spec;
    spec.pixelsPerModule = 3.3;
    spec.angleDeg = 30;
    spec.dark = 60;
    spec.light = 190;
    const Frame normal = renderFrame(sym, spec);
    spec.lightOnDark = true;
    const Frame inverted = renderFrame(sym, spec);
    std::set<int> seen;
    for (std::size_t i = 0; i < normal.pixels.size(); ++i) {
        seen.insert(normal.pixels[i]);
        ASSERT_NEAR(normal.pixels[i] + inverted.pixels[i], 60 + 190, 1) << i;
    }
    EXPECT_EQ(*seen.begin(), 60);
    EXPECT_EQ(*seen.rbegin(), 190);
    EXPECT_EQ(inverted.at(0, 0), 60);
    EXPECT_EQ(normal.at(0, 0), 190);
}

// Mirroring then turning by a equals turning by -a and flipping the frame.
TEST(RenderEffects, MirrorFlipsTheSymbol)
{
    const Symbol sym = dataMatrix();
    FrameSpec spec;
    spec.pixelsPerModule = 2.9;
    spec.angleDeg = 30;
    spec.mirror = true;
    const Frame mirrored = renderFrame(sym, spec);
    spec.angleDeg = -30;
    spec.mirror = false;
    const Frame plain = renderFrame(sym, spec);
    int differ = 0;
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x) {
            const int a = mirrored.at(x, y), b = plain.at(spec.width - 1 - x, y);
            ASSERT_NEAR(a, b, 1) << x << "," << y;
            differ += a != b;
        }
    EXPECT_LT(differ, 20);  // only where a value sits on a rounding tie
}

TEST(RenderEffects, SeededNoiseIsRepeatableAndGaussian)
{
    const Symbol blank = handMade({});
    FrameSpec spec;
    spec.light = 128;
    spec.noiseSigma = 5;
    spec.noiseSeed = 7;
    const Frame a = renderFrame(blank, spec), b = renderFrame(blank, spec);
    EXPECT_EQ(a.pixels, b.pixels);
    spec.noiseSeed = 8;
    const Frame c = renderFrame(blank, spec);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        differ += a.pixels[i] != c.pixels[i];
    EXPECT_GT(differ, a.pixels.size() / 2);

    const double n = static_cast<double>(a.pixels.size());
    double sum = 0, sum2 = 0, within = 0;
    for (std::uint8_t v : a.pixels) {
        const double d = v - 128.0;
        sum += d;
        sum2 += d * d;
        within += std::fabs(d) <= 5;
    }
    const double mean = sum / n, sd = std::sqrt(sum2 / n - mean * mean);
    EXPECT_NEAR(mean, 0, 4 * 5 / std::sqrt(n));
    // Rounding to whole levels adds a uniform error of variance 1/12.
    EXPECT_NEAR(sd, std::sqrt(25 + 1.0 / 12), 0.01 * 5);
    // |round(noise)| <= 5 exactly when |noise| < 5.5: P = erf(1.1 / sqrt 2).
    const double p = std::erf(1.1 / std::sqrt(2.0));
    EXPECT_NEAR(within / n, p, 6 * std::sqrt(p * (1 - p) / n));
}

// Step response of the renderer's model: a pixel's area (a unit square,
// here turned by theta) then a Gaussian of sigma. Where it reaches `level`.
double modelCrossing(double sigma, double theta, double level)
{
    auto response = [&](double d) {
        const int n = 64;
        double sum = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double u = (i + 0.5) / n - 0.5, v = (j + 0.5) / n - 0.5;
                sum += 0.5 * std::erfc(-(d - u * std::cos(theta) - v * std::sin(theta)) / (sigma * std::sqrt(2.0)));
            }
        return sum / (n * n);
    };
    double lo = -10 * sigma, hi = 10 * sigma;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (response(mid) < level ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

class Blur : public ::testing::TestWithParam<double> {};

// A slanted edge: each row samples the blurred step at another phase, so the
// 10-90% rise is read off a finely sampled profile.
TEST_P(Blur, EdgeRiseMatchesTheGaussian)
{
    const double sigma = GetParam();
    const double theta = std::atan(0.1);
    const Symbol sym = handMade({rect(0, 0, 200, 200)}, 200, 200);
    FrameSpec spec;
    spec.width = 160;
    spec.height = 160;
    spec.pixelsPerModule = 1;
    spec.angleDeg = theta * 180 / kPi;
    spec.centreX = 180.3;  // the symbol's left edge runs down the middle of the frame
    spec.centreY = 80;
    spec.blurSigma = sigma;
    spec.dark = 0;
    spec.light = 255;
    const Frame f = renderFrame(sym, spec);
    const Homography h = symbolToFrame(sym, spec);

    // (distance past the edge towards the bar, darkness in [0, 1]) for rows
    // well away from the corners.
    std::vector<std::pair<double, double>> samples;
    for (int y = 40; y < 120; ++y) {
        const double edge = probe::predictedCrossing(h, {0, 0}, {0, 1}, true, y);
        for (int x = static_cast<int>(edge) - 15; x <= static_cast<int>(edge) + 15; ++x)
            samples.push_back({((x + 0.5) - edge) * std::cos(theta), (255 - f.at(x, y)) / 255.0});
    }
    // Where the darkness crosses a level: a parabola through the samples
    // within a few levels of it (a straight line would be biased by the
    // flank's curvature).
    auto crossing = [&](double level) {
        double m[3][4] = {};
        for (const auto &[d, v] : samples) {
            const double u = v - level;
            if (std::fabs(u) >= 0.03)
                continue;
            const double basis[3] = {1, u, u * u};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    m[i][j] += basis[i] * basis[j];
                m[i][3] += basis[i] * d;
            }
        }
        for (int i = 0; i < 3; ++i)  // Gauss-Jordan; the system is well conditioned
            for (int r = 0; r < 3; ++r)
                if (r != i) {
                    const double f = m[r][i] / m[i][i];
                    for (int c = 0; c < 4; ++c)
                        m[r][c] -= f * m[i][c];
                }
        return m[0][3] / m[0][0];
    };
    const double measured = crossing(0.9) - crossing(0.1);
    const double expected = modelCrossing(sigma, theta, 0.9) - modelCrossing(sigma, theta, 0.1);
    // Close to the textbook 2.563 sigma once the pixel's own width is added.
    EXPECT_NEAR(expected, 2.5631 * std::sqrt(sigma * sigma + 1.0 / 12), 0.01 * sigma);
    const double slope = 255 * std::exp(-0.5 * 1.2816 * 1.2816) / std::sqrt(2 * kPi) / std::sqrt(sigma * sigma + 1.0 / 12);
    // Half a level of rounding at the flank's slope at each end, and the 0.3%
    // the renderer's finite blur grid may add.
    EXPECT_NEAR(measured, expected, 2 * 0.5 / slope + 0.003 * expected);
}

INSTANTIATE_TEST_SUITE_P(RenderEffects, Blur, ::testing::Values(1.5, 3.0),
                         [](const ::testing::TestParamInfo<double> &i) { return "sigma" + std::to_string(int(i.param * 10)); });

TEST(RenderEffects, BlurKeepsFlatAreasAndSeesPastTheFrameBorder)
{
    // A bar from 3 to 1 pixels left of the frame.
    const Symbol sym = handMade({rect(0, 0, 2, 400)}, 2, 400);
    FrameSpec spec;
    spec.pixelsPerModule = 1;
    spec.centreX = -2;
    spec.centreY = 480;
    spec.blurSigma = 2;
    const Frame f = renderFrame(sym, spec);
    // The first column sees the bar's blurred flank averaged over the pixel.
    const int n = 1000;
    double seen = 0;
    for (int i = 0; i < n; ++i) {
        const double x = (i + 0.5) / n;
        seen += 0.5 * (std::erfc((x + 1) / (2 * std::sqrt(2.0))) - std::erfc((x + 3) / (2 * std::sqrt(2.0))));
    }
    seen /= n;
    EXPECT_NEAR(f.at(0, 480), kLight - (kLight - kDark) * seen, 0.5 + 0.003 * (kLight - kDark) * seen);
    EXPECT_EQ(f.at(40, 480), kLight);

    // Deep inside a large mark the blur averages equal values.
    const Symbol big = handMade({rect(2, 2, 8, 8)});
    spec = FrameSpec();
    spec.pixelsPerModule = 10;
    spec.blurSigma = 2;
    const Frame g = renderFrame(big, spec);
    EXPECT_EQ(g.at(640, 480), kDark);
    EXPECT_EQ(g.at(10, 10), kLight);
}

class Growth : public ::testing::TestWithParam<double> {};

// Bars widen and spaces narrow by the growth.
TEST_P(Growth, ChangesBarWidthsByTheSetAmount)
{
    const double growth = GetParam();
    const Symbol sym = code39();
    FrameSpec spec;
    spec.pixelsPerModule = 3.5;
    spec.printGrowth = growth;
    spec.centreX = 640.3;
    const Frame f = renderFrame(sym, spec);
    const std::vector<double> edges = probe::crossings(probe::line(f, true, 480), (kDark + kLight) / 2.0);
    std::vector<Shape> bars = sym.shapes;
    ASSERT_EQ(edges.size(), 2 * bars.size());
    // Two edge readings, each within 0.1 px.
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_NEAR(edges[2 * i + 1] - edges[2 * i], (bars[i].width + growth) * 3.5, 0.2) << "bar " << i;
        if (i + 1 < bars.size()) {
            const double space = bars[i + 1].x - bars[i].x - bars[i].width;
            EXPECT_NEAR(edges[2 * i + 2] - edges[2 * i + 1], (space - growth) * 3.5, 0.2) << "space " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RenderEffects, Growth, ::testing::Values(0.3, -0.25),
                         [](const ::testing::TestParamInfo<double> &i) { return i.param > 0 ? "spread" : "thin"; });

// Exact area of a union of axis-aligned rectangles, by cutting the plane at
// every edge.
double unionArea(const std::vector<Shape> &rects)
{
    std::vector<double> xs, ys;
    for (const Shape &r : rects) {
        xs.insert(xs.end(), {r.x, r.x + r.width});
        ys.insert(ys.end(), {r.y, r.y + r.height});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    double area = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const double cx = (xs[i] + xs[i + 1]) / 2, cy = (ys[j] + ys[j + 1]) / 2;
            for (const Shape &r : rects)
                if (cx > r.x && cx < r.x + r.width && cy > r.y && cy < r.y + r.height) {
                    area += (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
                    break;
                }
        }
    return area;
}

TEST(RenderEffects, GrownMatrixModulesCoverTheirUnion)
{
    const Symbol sym = dataMatrix();
    for (double growth : {0.35, -0.2}) {
        FrameSpec spec;
        spec.pixelsPerModule = 3.1;
        spec.angleDeg = 30;
        spec.printGrowth = growth;
        const std::vector<Shape> grown = frameShapes(sym, spec);
        const Frame f = renderFrame(sym, spec);
        EXPECT_NEAR(probe::darkArea(f, kDark, kLight), unionArea(grown) * 3.1 * 3.1, roundingSlack(f)) << growth;
        int darkModules = 0;
        for (const Module &m : sym.pieces[0].modules)
            darkModules += m.dark;
        if (growth > 0) {
            EXPECT_GT(unionArea(grown), darkModules);
        } else {
            EXPECT_LT(unionArea(grown), darkModules);
        }
    }
}

TEST(RenderEffects, DotsReplaceEveryDarkModule)
{
    const Symbol sym = dataMatrix();
    const Piece &piece = sym.pieces[0];
    int darkModules = 0;
    for (const Module &m : piece.modules)
        darkModules += m.dark;
    for (double tilt : {0.0, 20.0}) {
        FrameSpec spec;
        spec.pixelsPerModule = 3.5;
        spec.angleDeg = 30;
        spec.tiltYDeg = tilt;
        spec.dotDiameter = 0.7;
        const Frame f = renderFrame(sym, spec);
        // Each dot's image has its area times the map's area scale at the dot,
        // det(H) / w^3 (exact but for terms of order (r |grad w| / w)^2).
        const Homography h = symbolToFrame(sym, spec);
        const auto &m = h.m;
        const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
            + m[2] * (m[3] * m[7] - m[4] * m[6]);
        double expected = 0;
        for (const Module &mod : piece.modules)
            if (mod.dark)
                expected += kPi * 0.35 * 0.35 * det / std::pow(h.depth({mod.cell.x + 0.5, mod.cell.y + 0.5}), 3);
        if (tilt == 0) {
            EXPECT_NEAR(expected, darkModules * kPi * 0.35 * 0.35 * 3.5 * 3.5, 1e-9);
        }
        // Exact disc areas up to rounding; under perspective to 5e-4 a pixel.
        const double slack = roundingSlack(f) + (tilt == 0 ? 0 : 5e-4 * probe::partialPixels(f, kDark, kLight));
        EXPECT_NEAR(probe::darkArea(f, kDark, kLight), expected, slack) << "tilt " << tilt;
        // Pixels wholly within a dot are dark, pixels wholly between dots light.
        const Homography toSym = symbolToFrame(sym, spec).inverse();
        const Point origin{piece.at(0, 0).cell.x, piece.at(0, 0).cell.y};
        int inDot = 0, between = 0;
        for (int y = 380; y < 580; ++y)
            for (int x = 540; x < 740; ++x) {
                std::vector<Point> quad;
                for (const Point q : {Point{double(x), double(y)}, Point{x + 1.0, double(y)}, Point{x + 1.0, y + 1.0},
                                      Point{double(x), y + 1.0}})
                    quad.push_back(toSym.map(q));
                const int row = static_cast<int>(std::floor(quad[0].y - origin.y));
                const int col = static_cast<int>(std::floor(quad[0].x - origin.x));
                if (row < 0 || row >= piece.rows || col < 0 || col >= piece.cols)
                    continue;
                bool allIn = true;
                for (const Point &q : quad)
                    allIn = allIn && std::hypot(q.x - (origin.x + col + 0.5), q.y - (origin.y + row + 0.5)) <= 0.35;
                bool allOut = true;
                for (int dr = -2; dr <= 2; ++dr)
                    for (int dc = -2; dc <= 2; ++dc)
                        allOut = allOut
                            && probe::distanceToQuad({origin.x + col + dc + 0.5, origin.y + row + dr + 0.5}, quad) >= 0.35;
                if (allIn && piece.at(row, col).dark) {
                    ASSERT_EQ(f.at(x, y), kDark) << x << "," << y;
                    ++inDot;
                } else if (allOut) {
                    ASSERT_EQ(f.at(x, y), kLight) << x << "," << y;
                    ++between;
                }
            }
        EXPECT_GT(inDot, 50);
        EXPECT_GT(between, 200);
    }
}

TEST(RenderEffects, DotsTileTallBars)
{
    SymbolSpec ss;
    ss.symbology = BARCODE_CODE39;
    ss.data = "A";
    ss.height = 10;
    const Symbol sym = encodeSymbol(ss);
    FrameSpec spec;
    spec.dotDiameter = 0.9;
    const std::vector<Shape> dots = frameShapes(sym, spec);
    int darkColumns = 0;
    for (const Module &m : sym.pieces[0].modules)
        darkColumns += m.dark;
    ASSERT_EQ(dots.size(), static_cast<std::size_t>(darkColumns * 10));
    for (const Shape &d : dots) {
        EXPECT_EQ(d.kind, ShapeKind::Disc);
        EXPECT_DOUBLE_EQ(d.diameter, 0.9);
        EXPECT_DOUBLE_EQ(d.y - std::floor(d.y), 0.5);
    }
}

// Pixels wholly inside one module cell.
std::vector<std::pair<int, int>> pixelsInside(const Symbol &sym, const FrameSpec &spec, const Module &m)
{
    const Homography toSym = symbolToFrame(sym, spec).inverse();
    const Point c = toFrame(sym, spec, {m.cell.x + 0.5, m.cell.y + 0.5});
    std::vector<std::pair<int, int>> out;
    for (int y = static_cast<int>(c.y) - 8; y <= static_cast<int>(c.y) + 8; ++y)
        for (int x = static_cast<int>(c.x) - 8; x <= static_cast<int>(c.x) + 8; ++x) {
            bool in = true;
            for (const Point q : {Point{double(x), double(y)}, Point{x + 1.0, double(y)}, Point{x + 1.0, y + 1.0},
                                  Point{double(x), y + 1.0}}) {
                const Point s = toSym.map(q);
                in = in && s.x >= m.cell.x && s.x <= m.cell.x + m.cell.width && s.y >= m.cell.y
                    && s.y <= m.cell.y + m.cell.height;
            }
            if (in)
                out.push_back({x, y});
        }
    return out;
}

TEST(RenderEffects, ErasedAndBlackenedModules)
{
    const Symbol sym = dataMatrix();
    const Piece &piece = sym.pieces[0];
    ModuleRef darkRef, lightRef;
    for (const Module &m : piece.modules) {
        if (m.dark && m.row > 0 && m.col > 0 && m.row < piece.rows - 1)
            darkRef = {m.row, m.col, 0};
        if (!m.dark)
            lightRef = {m.row, m.col, 0};
    }
    FrameSpec spec;
    spec.pixelsPerModule = 4.5;
    spec.angleDeg = 30;
    spec.damage.erase = {darkRef};
    spec.damage.blacken = {lightRef};
    const Frame f = renderFrame(sym, spec);
    const auto erased = pixelsInside(sym, spec, sym.module(darkRef.row, darkRef.col));
    const auto blackened = pixelsInside(sym, spec, sym.module(lightRef.row, lightRef.col));
    ASSERT_GE(erased.size(), 4u);
    ASSERT_GE(blackened.size(), 4u);
    for (const auto &[x, y] : erased)
        EXPECT_EQ(f.at(x, y), kLight);
    for (const auto &[x, y] : blackened)
        EXPECT_EQ(f.at(x, y), kDark);

    spec.damage.erase = {{piece.rows, 0, 0}};
    EXPECT_THROW(renderFrame(sym, spec), std::out_of_range);
}

TEST(RenderEffects, RandomDamageChoosesTheFractionFromTheSeed)
{
    const Symbol sym = dataMatrix();
    int darkModules = 0;
    for (const Module &m : sym.pieces[0].modules)
        darkModules += m.dark;
    const std::vector<ModuleRef> a = chooseModules(sym, true, 0.1, 42), b = chooseModules(sym, true, 0.1, 42);
    const std::vector<ModuleRef> c = chooseModules(sym, true, 0.1, 43);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(std::llround(0.1 * darkModules)));
    auto key = [](const ModuleRef &r) { return std::make_tuple(r.piece, r.row, r.col); };
    std::set<std::tuple<int, int, int>> sa, sc;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(sym.module(a[i].row, a[i].col).dark);
        EXPECT_EQ(key(a[i]), key(b[i]));
        sa.insert(key(a[i]));
        sc.insert(key(c[i]));
    }
    EXPECT_EQ(sa.size(), a.size());
    EXPECT_NE(sa, sc);
    for (const ModuleRef &r : chooseModules(sym, false, 0.2, 5))
        EXPECT_FALSE(sym.module(r.row, r.col).dark);
    EXPECT_EQ(chooseModules(sym, true, 1.0, 1).size(), static_cast<std::size_t>(darkModules));
    EXPECT_THROW(chooseModules(sym, true, 1.5, 1), std::invalid_argument);

    // The frame erases exactly the chosen modules.
    FrameSpec spec;
    spec.pixelsPerModule = 4;
    spec.damage.eraseFraction = 0.1;
    spec.damage.seed = 42;
    const Frame f = renderFrame(sym, spec);
    for (const Module &m : sym.pieces[0].modules) {
        if (!m.dark)
            continue;
        const bool chosen = sa.count({0, m.row, m.col}) > 0;
        for (const auto &[x, y] : pixelsInside(sym, spec, m))
            ASSERT_EQ(f.at(x, y), chosen ? kLight : kDark) << m.row << "," << m.col;
    }
}

TEST(RenderEffects, SpotsAndVoids)
{
    const Symbol sym = handMade({rect(0, 0, 6, 12)});
    FrameSpec spec;
    spec.width = 200;
    spec.height = 200;
    spec.pixelsPerModule = 10;
    spec.damage.voids = {{3, 6, 2.5}};   // in the dark half
    spec.damage.spots = {{9, 6, 1.5}};   // in the light half
    const Frame f = renderFrame(sym, spec);
    auto at = [&](double sx, double sy) {
        const Point p = toFrame(sym, spec, {sx, sy});
        return f.at(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(at(3, 6), kLight);
    EXPECT_EQ(at(3 + 1.0, 6), kLight);
    EXPECT_EQ(at(3 + 1.5, 6), kDark);
    EXPECT_EQ(at(9, 6), kDark);
    EXPECT_EQ(at(9, 6 + 0.6), kDark);
    EXPECT_EQ(at(9, 6 + 1.0), kLight);
    // The void is a light disc over the mark: sampled where the two meet.
    const double voidArea = kPi * 1.25 * 1.25, spotArea = kPi * 0.75 * 0.75;
    const double length = 2 * kPi * (1.25 + 0.75) * 10;
    EXPECT_NEAR(probe::darkArea(f, kDark, kLight), (72 - voidArea + spotArea) * 100,
                roundingSlack(f) + std::sqrt(2.0) * length / 16 + 4 * length / 256);
}

// A bow of 0.5 on a 22-row symbol: the middle rows' interior modules move
// right by 0.5 x (1 - (1/22)^2), the top row's by 0.5 x (1 - (21/22)^2); the
// first and last columns stay; every mark is painted where it moved.
TEST(RenderEffects, BowedColumnsShiftWithTheirRow)
{
    SymbolSpec ss;
    ss.symbology = BARCODE_DATAMATRIX;
    ss.option2 = 7;
    ss.data = "AUDIT-DM 0123";
    const Symbol sym = encodeSymbol(ss);
    const Piece &piece = sym.pieces[0];
    ASSERT_EQ(piece.rows, 22);
    FrameSpec spec;
    spec.bow = 0.5;
    const std::vector<Shape> shapes = frameShapes(sym, spec);
    std::size_t k = 0;
    for (const Module &m : piece.modules) {
        if (!m.dark)
            continue;
        ASSERT_LT(k, shapes.size());
        const Shape &s = shapes[k++];
        const double f = (2.0 * m.row + 1 - 22) / 22;
        const double shift = m.col == 0 || m.col == 21 ? 0 : 0.5 * (1 - f * f);
        EXPECT_DOUBLE_EQ(s.x, m.cell.x + shift) << m.row << "," << m.col;
        EXPECT_DOUBLE_EQ(s.y, m.cell.y);
        EXPECT_DOUBLE_EQ(s.width, 1);
    }
    EXPECT_EQ(k, shapes.size());
    EXPECT_DOUBLE_EQ(shapes[0].x, piece.at(0, 0).cell.x);

    // Module (10, 5) drawn half a module right: its left half light, and the
    // light module after it half dark, when (10, 5) is dark and (10, 6) light.
    spec.pixelsPerModule = 8;
    spec.bow = 0.5 / (1 - 1.0 / (22 * 22));
    const Frame f = renderFrame(sym, spec);
    int lone = 0;
    for (int col = 1; col < 20; ++col) {
        if (!piece.at(10, col).dark || piece.at(10, col - 1).dark || piece.at(10, col + 1).dark)
            continue;
        ++lone;
        const Module &m = piece.at(10, col);
        const Point left = toFrame(sym, spec, {m.cell.x + 0.25, m.cell.y + 0.5});
        const Point right = toFrame(sym, spec, {m.cell.x + 1.25, m.cell.y + 0.5});
        EXPECT_EQ(f.at(int(left.x), int(left.y)), kLight) << col;
        EXPECT_EQ(f.at(int(right.x), int(right.y)), kDark) << col;
    }
    EXPECT_GT(lone, 0);
}

TEST(RenderEffects, BadSpecsAreRefused)
{
    const Symbol sym = code39();
    const auto refuses = [&](auto change) {
        FrameSpec spec;
        change(spec);
        EXPECT_THROW(renderFrame(sym, spec), std::invalid_argument);
    };
    refuses([](FrameSpec &s) { s.pixelsPerModule = 0; });
    refuses([](FrameSpec &s) { s.width = 0; });
    refuses([](FrameSpec &s) { s.dark = 300; });
    refuses([](FrameSpec &s) { s.supersampling = 0; });
    refuses([](FrameSpec &s) { s.blurSigma = -1; });
    refuses([](FrameSpec &s) { s.noiseSigma = std::nan(""); });
    refuses([](FrameSpec &s) { s.tiltXDeg = 90; });
    refuses([](FrameSpec &s) { s.angleDeg = std::nan(""); });
    refuses([](FrameSpec &s) { s.bow = INFINITY; });
    refuses([](FrameSpec &s) { s.homography = std::array<double, 9>{1, 2, 0, 2, 4, 0, 0, 0, 1}; });
    // A map that puts the symbol behind the camera.
    refuses([](FrameSpec &s) { s.homography = std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, -1}; });
}

}  // namespace
}  // namespace qmtest
