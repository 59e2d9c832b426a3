// Where the renderer puts things: edges, module grids and finder rings land
// where libzint's geometry and the placement transform say.

#include "tests/support/RenderFrame.h"
#include "tests/support/tests/FrameProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace qmtest {
namespace {

// Ink and background levels the renderer uses, which the exact-equality checks below depend on;
// kMid, 120, is the threshold at which a scan line counts as crossing an edge.
constexpr int kDark = 20, kLight = 220;
constexpr double kMid = (kDark + kLight) / 2.0;
// An area-sampled step read by linear interpolation between pixel centres
// lands at most 0.086 px from the true edge (worst at 0.29 px past a pixel
// border); a further 0.014 px covers 8-bit rounding.
constexpr double kEdgeTolerance = 0.1;

// Pi from acos(-1), used to check the 30-degree turn in the placement test.
const double kPi = std::acos(-1.0);

// Code 39 with quiet zones, made tall so that a scan line through a turned copy crosses every bar
// instead of leaving through the top or bottom edge.
Symbol tallCode39()
{
    SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE-39";
    spec.height = 150;  // tall enough for a row at 30 degrees to cross every bar
    spec.quietZones = true;
    return encodeSymbol(spec);
}

// Bar edges crossed by the frame line through the symbol's centre offset by
// `offset` pixels, measured and predicted.
void expectBarEdges(const Symbol &sym, const FrameSpec &spec, const Frame &f, double offset)
{
    // The symbol-vertical segment (0,0)-(0,1) is mapped into the frame. If its image moves more in
    // y than in x, the bars run nearer vertical and rows are scanned; at 90 degrees the image is
    // nearly horizontal, so columns are scanned.
    const Homography h = symbolToFrame(sym, spec);
    // Scan across the bars: along rows unless the bars lie nearer horizontal.
    const Point a = h.map({0, 0}), b = h.map({0, 1});
    const bool alongRow = std::fabs(b.y - a.y) >= std::fabs(b.x - a.x);
    // The scanned row or column passes through the mapped symbol centre, shifted by offset pixels
    // and floored to a whole index.
    const Point c = h.map({sym.width / 2, sym.height / 2});
    const int index = static_cast<int>(std::floor((alongRow ? c.y : c.x) + offset));

    // Each shape gives two vertical edges in symbol space, its left x and x + width.
    // predictedCrossing places each edge's image on the scan line. Sorting is needed because a
    // mirror or a 180-degree turn reverses the left-to-right order of the bars.
    std::vector<double> predicted;
    for (const Shape &s : sym.shapes)
        for (double x : {s.x, s.x + s.width})
            predicted.push_back(probe::predictedCrossing(h, {x, 0}, {x, 1}, alongRow, index));
    std::sort(predicted.begin(), predicted.end());
    const std::vector<double> measured = probe::crossings(probe::line(f, alongRow, index), kMid);
    // ASSERT in a void helper returns at once, so the pairwise comparison below never runs on
    // lists of different lengths.
    ASSERT_EQ(measured.size(), predicted.size()) << "line " << index;
    // Measured and predicted crossings are paired in order, and only the largest absolute miss is
    // checked against kEdgeTolerance.
    double worst = 0;
    for (std::size_t i = 0; i < measured.size(); ++i)
        worst = std::max(worst, std::fabs(measured[i] - predicted[i]));
    EXPECT_LE(worst, kEdgeTolerance) << "line " << index;
}

// One parameter set: pixels per module, turn in degrees, mirror flag, and tilts about x and y in
// degrees. The name labels the test and its failures.
struct Placement {
    const char *name;
    double ppm;
    double angle;
    bool mirror;
    double tiltX, tiltY;
};

// gtest calls this to print a parameter in failure messages; only the name is printed.
void PrintTo(const Placement &p, std::ostream *os)
{
    *os << p.name;
}

// Supplies the per-instance test name suffix. gtest requires these to be unique identifiers, which
// the literal names in each list are.
std::string placementName(const ::testing::TestParamInfo<Placement> &i)
{
    return i.param.name;
}

class BarEdges : public ::testing::TestWithParam<Placement> {};

TEST_P(BarEdges, LandWhereTheGeometrySays)
{
    const Placement &p = GetParam();
    const Symbol sym = tallCode39();
    FrameSpec spec;
    spec.pixelsPerModule = p.ppm;
    spec.angleDeg = p.angle;
    spec.mirror = p.mirror;
    spec.tiltXDeg = p.tiltX;
    spec.tiltYDeg = p.tiltY;
    // A centre off the pixel grid keeps edges from landing on pixel borders, where errors would
    // cancel.
    spec.centreX = 641.37;  // off the pixel grid on purpose
    spec.centreY = 478.81;
    const Frame f = renderFrame(sym, spec);
    // Five scan lines, above, at and below the centre, each checked on its own.
    for (double offset : {-40.0, -13.0, 0.0, 21.0, 40.0})
        expectBarEdges(sym, spec, f, offset);
}

// Two scales, four quarter turns, a mirrored odd angle and a tilted case with perspective.
INSTANTIATE_TEST_SUITE_P(RenderGeometry, BarEdges,
                         ::testing::Values(Placement{"ppm2_7_at0", 2.7, 0, false, 0, 0},
                                           Placement{"ppm2_7_at30", 2.7, 30, false, 0, 0},
                                           Placement{"ppm2_7_at90", 2.7, 90, false, 0, 0},
                                           Placement{"ppm2_7_at180", 2.7, 180, false, 0, 0},
                                           Placement{"ppm3_5_at0", 3.5, 0, false, 0, 0},
                                           Placement{"ppm3_5_at30", 3.5, 30, false, 0, 0},
                                           Placement{"ppm3_5_at90", 3.5, 90, false, 0, 0},
                                           Placement{"ppm3_5_at180", 3.5, 180, false, 0, 0},
                                           Placement{"ppm3_1_atMinus17_mirrored", 3.1, -17.3, true, 0, 0},
                                           Placement{"ppm3_5_tilted", 3.5, 10, false, 25, -15}),
                         placementName);

TEST(RenderGeometry, ExplicitHomographyIsUsedAsGiven)
{
    const Symbol sym = tallCode39();
    FrameSpec spec;
    // The last row holds small perspective terms, so edges are checked under a truly projective
    // map and not only an affine one.
    spec.homography = std::array<double, 9>{2.9, 0.6, 250, -0.4, 3.1, 120, 0.0002, -0.0001, 1};
    const Homography h = symbolToFrame(sym, spec);
    // symbolToFrame must return the given matrix element for element, not rebuild it from
    // placement fields.
    EXPECT_EQ(h.m, *spec.homography);
    const Frame f = renderFrame(sym, spec);
    for (double offset : {-30.0, 0.0, 30.0})
        expectBarEdges(sym, spec, f, offset);
}

// Every pixel that lies wholly inside one module has that module's level
// exactly; every pixel wholly outside the symbol is background.
class DataMatrixGrid : public ::testing::TestWithParam<Placement> {};

TEST_P(DataMatrixGrid, ModulesFillTheirPredictedCells)
{
    const Placement &p = GetParam();
    SymbolSpec ss;
    ss.symbology = BARCODE_DATAMATRIX;
    ss.data = "QUILMARK 2D";
    const Symbol sym = encodeSymbol(ss);
    const Piece &piece = sym.pieces[0];
    FrameSpec spec;
    spec.pixelsPerModule = p.ppm;
    spec.angleDeg = p.angle;
    spec.mirror = p.mirror;
    spec.centreX = 600.6;
    spec.centreY = 500.3;
    const Frame f = renderFrame(sym, spec);
    // The inverse maps frame points into symbol units, where each Data Matrix module is a unit
    // square starting at the origin of module (0,0).
    const Homography toSym = symbolToFrame(sym, spec).inverse();
    const Point origin{piece.at(0, 0).cell.x, piece.at(0, 0).cell.y};

    int inside = 0, outside = 0, dark = 0;
    // A 240 by 240 pixel window around the symbol centre at (600.6, 500.3).
    for (int y = 380; y < 620; ++y)
        for (int x = 480; x < 720; ++x) {
            int row = -1, col = -1;
            // same stays true only while every corner falls inside the symbol and in the same cell
            // as the corner before; row < 0 marks the first corner. With no tilt the map is
            // affine, so a pixel whose four corners share one cell lies wholly in that cell.
            bool same = true, allOut = true;
            for (const Point corner : {Point{double(x), double(y)}, Point{x + 1.0, double(y)},
                                       Point{x + 1.0, y + 1.0}, Point{double(x), y + 1.0}}) {
                const Point s = toSym.map(corner);
                const int r = static_cast<int>(std::floor(s.y - origin.y));
                const int c = static_cast<int>(std::floor(s.x - origin.x));
                const bool in = r >= 0 && r < piece.rows && c >= 0 && c < piece.cols;
                allOut = allOut && !in;
                same = same && in && (row < 0 || (r == row && c == col));
                row = r;
                col = c;
            }
            // A fully covered pixel is not blended, so its level must equal kDark or kLight
            // exactly.
            if (same) {
                const bool d = piece.at(row, col).dark;
                ASSERT_EQ(f.at(x, y), d ? kDark : kLight) << x << "," << y << " module " << row << "," << col;
                ++inside;
                dark += d;
            } else if (allOut) {
                // A pixel can straddle the symbol's corner with every corner outside.
                const Point s = toSym.map({x + 0.5, y + 0.5});
                // Requiring the pixel centre more than one module outside rules out the straddling
                // case: at 2.7 pixels per module a pixel's diagonal is about 1.414 / 2.7 = 0.52
                // modules, so such a pixel cannot touch the symbol.
                if (s.x < origin.x - 1 || s.y < origin.y - 1 || s.x > origin.x + piece.cols + 1
                    || s.y > origin.y + piece.rows + 1) {
                    ASSERT_EQ(f.at(x, y), kLight) << x << "," << y;
                    ++outside;
                }
            }
        }
    // Lower bounds that prove the loops actually classified pixels in every category.
    EXPECT_GT(inside, piece.rows * piece.cols);
    EXPECT_GT(dark, 0);
    EXPECT_GT(outside, 1000);

    // The dark area is the dark module count in pixels, up to 8-bit rounding.
    int darkModules = 0;
    for (const Module &m : piece.modules)
        darkModules += m.dark;
    // Ink is conserved, so the total dark area in pixels equals the dark module count times ppm
    // squared. Each partly covered pixel may be rounded by half a level out of 200, giving a slack
    // of 0.5/200 pixel of area each.
    EXPECT_NEAR(probe::darkArea(f, kDark, kLight), darkModules * p.ppm * p.ppm,
                probe::partialPixels(f, kDark, kLight) * 0.5 / (kLight - kDark));
}

// A smaller set of placements, including one that is both turned and mirrored.
INSTANTIATE_TEST_SUITE_P(RenderGeometry, DataMatrixGrid,
                         ::testing::Values(Placement{"ppm2_7_at0", 2.7, 0, false, 0, 0},
                                           Placement{"ppm2_7_at30", 2.7, 30, false, 0, 0},
                                           Placement{"ppm3_5_at90", 3.5, 90, false, 0, 0},
                                           Placement{"ppm3_5_at180", 3.5, 180, false, 0, 0},
                                           Placement{"ppm3_5_at30_mirrored", 3.5, 30, true, 0, 0}),
                         placementName);

// Hexagon with vertices at top and bottom: the flat sides lie at |dx| = r·√3/2, and the sloped
// sides satisfy dy + dx/√3 = r. For r = 0.5, the point dx = 0.43, dy = 0.25 gives 0.25 + 0.248 =
// 0.498, so it is inside.
bool inHexagon(const Shape &hex, Point p)
{
    const double r = hex.diameter / 2, dx = std::fabs(p.x - hex.x), dy = std::fabs(p.y - hex.y);
    return dx <= r * std::sqrt(3.0) / 2 && dy + dx / std::sqrt(3.0) <= r;
}

class MaxiCodePlacement : public ::testing::TestWithParam<Placement> {};

// Pixels wholly inside a module's hexagon carry its level; pixels wholly
// inside a bullseye ring are dark, wholly inside the gaps between rings light.
TEST_P(MaxiCodePlacement, HexagonsAndRingsLandWherePredicted)
{
    const Placement &p = GetParam();
    SymbolSpec ss;
    ss.symbology = BARCODE_MAXICODE;
    ss.data = "MAXICODE 0123456789";
    const Symbol sym = encodeSymbol(ss);
    const Piece &piece = sym.pieces[0];
    // The three rings are collected in shape order. The code treats rings[0] as the outermost,
    // taking the centre and bullseye radius from its outer edge, and treats each next ring as
    // lying inside the one before.
    std::vector<const Shape *> rings;
    for (const Shape &s : sym.shapes)
        if (s.kind == ShapeKind::Ring)
            rings.push_back(&s);
    ASSERT_EQ(rings.size(), 3u);
    const Point centre{rings[0]->x, rings[0]->y};
    const double bullseye = (rings[0]->diameter + rings[0]->ringWidth) / 2;

    FrameSpec spec;
    spec.pixelsPerModule = p.ppm;
    spec.angleDeg = p.angle;
    spec.mirror = p.mirror;
    spec.centreX = 640.4;
    spec.centreY = 480.7;
    const Frame f = renderFrame(sym, spec);
    const Homography h = symbolToFrame(sym, spec);
    const Homography toSym = h.inverse();
    // Row spacing of the hexagon grid in module units; columns are one unit apart, and odd rows
    // are shifted by half a unit.
    const double pitch = std::sqrt(3.0) / 2;
    const Point first{piece.at(0, 0).cell.x, piece.at(0, 0).cell.y};

    int inHex = 0, inRing = 0, inGap = 0;
    const Point c = h.map(centre);
    // Half-size of the square scan window around the mapped centre; at 6 pixels per module it is
    // ceil(17 × 6 × 1.414) = 145 pixels.
    const int half = static_cast<int>(std::ceil(17 * p.ppm * std::sqrt(2.0)));
    for (int y = static_cast<int>(c.y) - half; y < static_cast<int>(c.y) + half; ++y)
        for (int x = static_cast<int>(c.x) - half; x < static_cast<int>(c.x) + half; ++x) {
            Point corners[4];
            int k = 0;
            for (const Point q : {Point{double(x), double(y)}, Point{x + 1.0, double(y)}, Point{x + 1.0, y + 1.0},
                                  Point{double(x), y + 1.0}})
                corners[k++] = toSym.map(q);
            // The module whose hexagon holds the first corner, if any.
            const Module *holder = nullptr;
            // Rounding to the nearest row and column centre does not always find the hexagon that
            // holds the point, because hexagon borders are not the rounding boundaries. The 3 by 3
            // neighbourhood around the estimate is therefore searched.
            const int r0 = static_cast<int>(std::lround((corners[0].y - first.y) / pitch));
            for (int r = r0 - 1; r <= r0 + 1 && !holder; ++r) {
                if (r < 0 || r >= piece.rows)
                    continue;
                const int c0 = static_cast<int>(std::lround(corners[0].x - first.x - 0.5 * (r & 1)));
                for (int col = c0 - 1; col <= c0 + 1 && !holder; ++col)
                    if (col >= 0 && col < piece.cols && inHexagon(piece.at(r, col).cell, corners[0]))
                        holder = &piece.at(r, col);
            }
            // Unused module positions under the bullseye carry the rings instead.
            const bool underBullseye = holder
                && std::hypot(holder->cell.x - centre.x, holder->cell.y - centre.y) < bullseye + holder->cell.diameter / 2;
            // A hexagon is convex and the map is affine here, so four corners inside it mean the
            // whole pixel is inside and carries the module's exact level.
            if (holder && !underBullseye
                && std::all_of(corners, corners + 4, [&](Point q) { return inHexagon(holder->cell, q); })) {
                ASSERT_EQ(f.at(x, y), holder->dark ? kDark : kLight) << x << "," << y;
                ++inHex;
                continue;
            }
            // lo and hi are the smallest and largest distances from the centre among the four
            // mapped pixel corners, in module units.
            double lo = 1e9, hi = 0;
            for (const Point &q : corners) {
                const double d = std::hypot(q.x - centre.x, q.y - centre.y);
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            for (std::size_t i = 0; i < rings.size(); ++i) {
                const double inner = (rings[i]->diameter - rings[i]->ringWidth) / 2;
                const double outer = (rings[i]->diameter + rings[i]->ringWidth) / 2;
                // A pixel whose corner distances all lie between a ring's inner and outer radius
                // is treated as wholly on that ring and must be fully dark.
                if (lo >= inner && hi <= outer) {
                    ASSERT_EQ(f.at(x, y), kDark) << "ring " << i << " at " << x << "," << y;
                    ++inRing;
                }
                // The gap inside ring i runs from the outer radius of the next ring in to ring i's
                // inner radius. For the last ring nextOuter is 0, so the gap is the central hole.
                const double nextOuter = i + 1 < rings.size() ? (rings[i + 1]->diameter + rings[i + 1]->ringWidth) / 2 : 0;
                if (lo >= nextOuter && hi <= inner && hi - lo < 2) {
                    ASSERT_EQ(f.at(x, y), kLight) << "gap inside ring " << i << " at " << x << "," << y;
                    ++inGap;
                }
            }
        }
    // Lower bounds that prove each category of pixel was actually reached and checked.
    EXPECT_GT(inHex, 1000);
    EXPECT_GT(inRing, 100);
    EXPECT_GT(inGap, 50);

    // A row through the bullseye crosses the ring edges where the circles meet
    // it. The hole of the innermost ring (0.58 modules across) is too tightly
    // curved for a straight-edge reading, so its two crossings are left out.
    const int row = static_cast<int>(std::floor(c.y));
    // Vertical offset, in modules, of this row's pixel centres from the bullseye centre. If c.y is
    // 480.7, the row is 480 and dy = -0.2 / ppm.
    const double dy = (row + 0.5 - c.y) / p.ppm;
    // hole is the smallest inner radius of any ring, never larger than the bullseye radius.
    double hole = bullseye;
    for (const Shape *ring : rings)
        hole = std::min(hole, (ring->diameter - ring->ringWidth) / 2);
    std::vector<double> predicted;
    // Each ring radius r meets the row at c.x ± ppm·√(r² − dy²). Radii equal to the hole are
    // skipped, so the innermost hole's two edges are not predicted.
    for (const Shape *ring : rings)
        for (double r : {(ring->diameter - ring->ringWidth) / 2, (ring->diameter + ring->ringWidth) / 2})
            for (double sign : {-1.0, 1.0})
                if (r > hole)
                    predicted.push_back(c.x + sign * p.ppm * std::sqrt(r * r - dy * dy));
    std::sort(predicted.begin(), predicted.end());
    std::vector<double> measured;
    // Measured crossings are kept only between just outside the hole and 0.1 module past the
    // outermost ring edge, which drops the edges of the surrounding hexagons.
    const double reach = predicted.back() - c.x + 0.1 * p.ppm;  // hexagons start 0.19 modules further out
    for (double x : probe::crossings(probe::line(f, true, row), kMid))
        if (std::fabs(x - c.x) < reach && std::fabs(x - c.x) > p.ppm * (hole + 0.1))
            measured.push_back(x);
    ASSERT_EQ(measured.size(), predicted.size());
    for (std::size_t i = 0; i < measured.size(); ++i)
        EXPECT_NEAR(measured[i], predicted[i], kEdgeTolerance) << i;
}

// Larger scales than the other suites, with quarter turns and a mirrored half turn.
INSTANTIATE_TEST_SUITE_P(RenderGeometry, MaxiCodePlacement,
                         ::testing::Values(Placement{"ppm6_at0", 6, 0, false, 0, 0},
                                           Placement{"ppm6_at30", 6, 30, false, 0, 0},
                                           Placement{"ppm5_3_at90", 5.3, 90, false, 0, 0},
                                           Placement{"ppm5_3_at180_mirrored", 5.3, 180, true, 0, 0}),
                         placementName);

TEST(RenderGeometry, PlacementMapsTheCentreScaleAndTurn)
{
    const Symbol sym = tallCode39();
    const Point mid{sym.width / 2, sym.height / 2};
    FrameSpec spec;
    // With a default FrameSpec, the symbol midpoint lands exactly at (640, 480).
    Point c = toFrame(sym, spec, mid);
    EXPECT_DOUBLE_EQ(c.x, 640);
    EXPECT_DOUBLE_EQ(c.y, 480);

    spec.centreX = 300.25;
    spec.centreY = 200.5;
    spec.pixelsPerModule = 2.5;
    spec.angleDeg = 30;
    c = toFrame(sym, spec, mid);
    EXPECT_NEAR(c.x, 300.25, 1e-9);
    EXPECT_NEAR(c.y, 200.5, 1e-9);
    // Counter-clockwise on screen: symbol x points up and to the right.
    const Point right = toFrame(sym, spec, {mid.x + 1, mid.y});
    // At 30 degrees and 2.5 pixels per module, one module along symbol x moves (2.165, −1.25)
    // pixels; y decreases because frame y grows downward.
    EXPECT_NEAR(right.x - c.x, 2.5 * std::cos(kPi / 6), 1e-9);
    EXPECT_NEAR(right.y - c.y, -2.5 * std::sin(kPi / 6), 1e-9);
    // Mapping to the frame and back must return the same symbol point within 1e-9.
    const Point back = toSymbol(sym, spec, toFrame(sym, spec, {3.25, 7.5}));
    EXPECT_NEAR(back.x, 3.25, 1e-9);
    EXPECT_NEAR(back.y, 7.5, 1e-9);

    spec.mirror = true;
    spec.angleDeg = 0;
    // Mirroring reverses symbol x, so one module right of the midpoint lands 2.5 pixels to the
    // left of the centre.
    EXPECT_NEAR(toFrame(sym, spec, {mid.x + 1, mid.y}).x, 300.25 - 2.5, 1e-9);

    // Quarter turns are exact.
    spec.mirror = false;
    spec.angleDeg = 90;
    const Homography h = symbolToFrame(sym, spec);
    // The diagonal terms at 90 degrees must be exactly zero, not the tiny residue cos(90°) gives
    // in floating point.
    EXPECT_EQ(h.m[0], 0.0);
    EXPECT_EQ(h.m[4], 0.0);

    // Tilted back at the top: the top edge is drawn smaller than the bottom.
    spec.angleDeg = 0;
    spec.tiltXDeg = 30;
    // Widths of the top and bottom edges in pixels. Under the tilt the top must be shorter, while
    // the midpoint stays at the centre.
    const double top = toFrame(sym, spec, {sym.width, 0}).x - toFrame(sym, spec, {0, 0}).x;
    const double bottom = toFrame(sym, spec, {sym.width, sym.height}).x - toFrame(sym, spec, {0, sym.height}).x;
    EXPECT_LT(top, bottom);
    c = toFrame(sym, spec, mid);
    EXPECT_NEAR(c.x, 300.25, 1e-9);
    EXPECT_NEAR(c.y, 200.5, 1e-9);
}

TEST(RenderGeometry, JoinedPieceStartsAfterTheGapInTheFrame)
{
    SymbolSpec ss;
    ss.symbology = BARCODE_CODE39;
    ss.data = "A";
    const Symbol a = encodeSymbol(ss);
    ss.data = "B";
    const Symbol b = encodeSymbol(ss);
    const double gap = 7.5;
    // The second symbol is placed gap units after the first one's full width.
    const Symbol joined = joinSideBySide(a, b, gap);
    FrameSpec spec;
    spec.pixelsPerModule = 3.3;
    const Frame f = renderFrame(joined, spec);
    const Homography h = symbolToFrame(joined, spec);
    // With no turn, the row through the joined symbol's mid-height crosses every bar of both
    // parts.
    const int row = static_cast<int>(h.map({0, joined.height / 2}).y);
    const std::vector<double> edges = probe::crossings(probe::line(f, true, row), kMid);
    // Every bar gives two crossings, so the first firstEdges crossings belong to the first symbol.
    const std::size_t firstEdges = 2 * a.shapes.size();
    ASSERT_EQ(edges.size(), firstEdges + 2 * b.shapes.size());
    const double start = a.width + gap + b.shapes[0].x;
    EXPECT_NEAR(edges[firstEdges], h.map({start, 0}).x, kEdgeTolerance);
    const Shape &last = a.shapes.back();
    // The distance between the last edge of the first symbol and the first edge of the second,
    // scaled by 3.3 pixels per module. The tolerance is doubled because both measured edges carry
    // their own error.
    EXPECT_NEAR(edges[firstEdges] - edges[firstEdges - 1], (start - last.x - last.width) * 3.3, 2 * kEdgeTolerance);
}

}  // namespace
}  // namespace qmtest
