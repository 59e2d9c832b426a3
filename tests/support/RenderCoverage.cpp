/*
 * Computes how much of each pixel ends up dark when an ordered list of shapes is painted through a
 * symbol-to-pixel homography, with later shapes covering earlier ones. Each shape becomes an Item
 * that holds its geometry in both symbol and pixel space. markOverlaps flags the items that share
 * area with another, and only then are the items moved into a Rasteriser, which bins them into
 * 8-pixel cells. Per pixel, the Rasteriser returns the topmost shape's level where it covers the
 * whole pixel, adds exact areas where it can, clips overlapping polygons against each other, and
 * otherwise counts point samples. CoverageRaster wraps one Rasteriser so rows can be fetched in
 * bands.
 */
#include "tests/support/RenderCoverage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace qmtest {

namespace {

// Hexagons need the most vertices (6); rectangles use 4.
constexpr int kMaxVertices = 6;
// Side, in pixels, of the square bins that the Rasteriser sorts items into.
constexpr int kCellPixels = 8;
constexpr double kEps = 1e-9;

// Convex region given by the half-planes a*x + b*y + c >= 0, (a, b) unit.
struct HalfPlanes {
    int n = 0;
    double a[kMaxVertices], b[kMaxVertices], c[kMaxVertices];

    bool contains(Point p) const
    {
        for (int k = 0; k < n; ++k)
            if (a[k] * p.x + b[k] * p.y + c[k] < 0)
                return false;
        return true;
    }
    // True when every point lies outside one and the same edge.
    bool separates(const Point *pts, int count) const
    {
        for (int k = 0; k < n; ++k) {
            bool allOutside = true;
            for (int i = 0; i < count && allOutside; ++i)
                allOutside = a[k] * pts[i].x + b[k] * pts[i].y + c[k] <= kEps;
            if (allOutside)
                return true;
        }
        return false;
    }
};

// Shoelace formula. The unit square (0,0),(1,0),(1,1),(0,1) gives +1; the same points in reverse
// order give -1.
double signedArea(const Point *v, int n)
{
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const Point &p = v[i], &q = v[(i + 1) % n];
        s += p.x * q.y - q.x * p.y;
    }
    return s / 2;
}

// Expects a convex polygon. The orientation sign makes every edge's inside non-negative whichever
// way the vertices wind. For the counter-clockwise unit square, edge (0,0)→(1,0) gives a=0, b=1,
// c=0, that is y >= 0.
HalfPlanes halfPlanesOf(const Point *v, int n)
{
    HalfPlanes h;
    const double orient = signedArea(v, n) >= 0 ? 1.0 : -1.0;
    for (int i = 0; i < n; ++i) {
        const Point &p = v[i], &q = v[(i + 1) % n];
        double a = -orient * (q.y - p.y), b = orient * (q.x - p.x);
        const double len = std::hypot(a, b);
        // A repeated vertex gives no edge, so h.n can end up below n.
        if (len == 0)
            continue;
        a /= len;
        b /= len;
        h.a[h.n] = a;
        h.b[h.n] = b;
        h.c[h.n] = -(a * p.x + b * p.y);
        ++h.n;
    }
    return h;
}

double segmentDistance(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Projects p onto the segment and clamps the foot point to the ends. A zero-length segment
    // measures to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Distance from p to a convex polygon, 0 inside.
double polygonDistance(Point p, const Point *v, int n, const HalfPlanes &h)
{
    if (h.contains(p))
        return 0;
    // Starts with the closing edge from the last vertex to the first; the loop covers the rest.
    double d = segmentDistance(p, v[n - 1], v[0]);
    for (int i = 0; i + 1 < n; ++i)
        d = std::min(d, segmentDistance(p, v[i], v[i + 1]));
    return d;
}

struct Item {
    bool polygon = true;
    bool light = false;
    // Starts true for every item; markOverlaps clears it for each pair that meets.
    bool exclusive = true;  // shares no area with any other item
    int n = 0;
    Point v[kMaxVertices];   // symbol space
    Point pv[kMaxVertices];  // pixel space
    HalfPlanes inside;       // symbol space
    HalfPlanes pixelInside;  // pixel space
    Point centre;            // circles
    // A disc has rIn 0. A ring is the annulus between rIn and rOut, both bounds inclusive.
    double rIn = 0, rOut = 0;
    double sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;  // symbol-space bounds
    double px0 = 0, py0 = 0, px1 = 0, py1 = 0;  // pixel-space bounds

    bool containsSymbolPoint(Point p) const
    {
        if (polygon)
            return inside.contains(p);
        const double dx = p.x - centre.x, dy = p.y - centre.y;
        const double d2 = dx * dx + dy * dy;
        return d2 <= rOut * rOut && d2 >= rIn * rIn;
    }
};

// Fills v and returns the vertex count, so v must hold 6 points. For a Rect, (x, y) is a corner;
// for a hexagon, (x, y) is the centre and the diameter runs corner to corner.
int shapeVertices(const Shape &s, Point *v)
{
    if (s.kind == ShapeKind::Rect) {
        v[0] = {s.x, s.y};
        v[1] = {s.x + s.width, s.y};
        v[2] = {s.x + s.width, s.y + s.height};
        v[3] = {s.x, s.y + s.height};
        return 4;
    }
    // Hexagon: vertices every 60 degrees, one pointing up (0, 180) or right (90, 270).
    const double r = s.diameter / 2, h = r * std::sqrt(3.0) / 2;
    if (s.rotation == 90 || s.rotation == 270) {
        const Point pts[6] = {{r, 0}, {r / 2, h}, {-r / 2, h}, {-r, 0}, {-r / 2, -h}, {r / 2, -h}};
        for (int i = 0; i < 6; ++i)
            v[i] = {s.x + pts[i].x, s.y + pts[i].y};
    } else {
        const Point pts[6] = {{0, -r}, {h, -r / 2}, {h, r / 2}, {0, r}, {-h, r / 2}, {-h, -r / 2}};
        for (int i = 0; i < 6; ++i)
            v[i] = {s.x + pts[i].x, s.y + pts[i].y};
    }
    return 6;
}

Point mapInFront(const Homography &h, Point p)
{
    // Written as !(depth > 0) so that a NaN depth is rejected as well.
    if (!(h.depth(p) > 0))
        throw std::invalid_argument("a shape falls behind the camera");
    return h.map(p);
}

// Sets the item's pixel box to the axis-aligned box of pts; n must be at least 1.
void pixelBounds(Item &it, const Point *pts, int n)
{
    it.px0 = it.px1 = pts[0].x;
    it.py0 = it.py1 = pts[0].y;
    for (int i = 1; i < n; ++i) {
        it.px0 = std::min(it.px0, pts[i].x);
        it.px1 = std::max(it.px1, pts[i].x);
        it.py0 = std::min(it.py0, pts[i].y);
        it.py1 = std::max(it.py1, pts[i].y);
    }
}

// Returns false for shapes with no area, including NaN sizes, because the size tests are negated
// comparisons; the caller drops those shapes. Any kind other than Rect or Hexagon is built as a
// circle.
bool makeItem(const Shape &s, const Homography &h, Item &it)
{
    it.light = s.light;
    if (s.kind == ShapeKind::Rect || s.kind == ShapeKind::Hexagon) {
        if (s.kind == ShapeKind::Rect ? !(s.width > 0 && s.height > 0) : !(s.diameter > 0))
            return false;
        it.polygon = true;
        it.n = shapeVertices(s, it.v);
        it.inside = halfPlanesOf(it.v, it.n);
        for (int i = 0; i < it.n; ++i)
            it.pv[i] = mapInFront(h, it.v[i]);
        it.pixelInside = halfPlanesOf(it.pv, it.n);
        it.sx0 = it.sx1 = it.v[0].x;
        it.sy0 = it.sy1 = it.v[0].y;
        for (int i = 1; i < it.n; ++i) {
            it.sx0 = std::min(it.sx0, it.v[i].x);
            it.sx1 = std::max(it.sx1, it.v[i].x);
            it.sy0 = std::min(it.sy0, it.v[i].y);
            it.sy1 = std::max(it.sy1, it.v[i].y);
        }
        pixelBounds(it, it.pv, it.n);
        return true;
    }
    it.polygon = false;
    it.centre = {s.x, s.y};
    if (s.kind == ShapeKind::Disc) {
        it.rOut = s.diameter / 2;
        it.rIn = 0;
    } else {
        // The ring is centred on the diameter. For diameter 7 and ringWidth 1, rOut is 4 and rIn
        // is 3; a ringWidth wider than the diameter fills the hole, since rIn clamps at 0.
        it.rOut = (s.diameter + s.ringWidth) / 2;
        it.rIn = std::max(0.0, (s.diameter - s.ringWidth) / 2);
    }
    // Rejects a disc whose diameter is not positive and a ring of zero or negative width.
    if (!(it.rOut > it.rIn))
        return false;
    it.sx0 = s.x - it.rOut;
    it.sx1 = s.x + it.rOut;
    it.sy0 = s.y - it.rOut;
    it.sy1 = s.y + it.rOut;
    // The image of the bounding square holds the image of the circle.
    const Point corners[4] = {mapInFront(h, {it.sx0, it.sy0}), mapInFront(h, {it.sx1, it.sy0}),
                              mapInFront(h, {it.sx1, it.sy1}), mapInFront(h, {it.sx0, it.sy1})};
    pixelBounds(it, corners, 4);
    return true;
}

// Strict by kEps, so boxes that merely touch do not overlap.
bool boundsOverlap(const Item &a, const Item &b)
{
    return a.sx0 < b.sx1 - kEps && b.sx0 < a.sx1 - kEps && a.sy0 < b.sy1 - kEps && b.sy0 < a.sy1 - kEps;
}

// The polygon is first excluded when it lies beyond the outer circle. If it comes nearer than rOut
// and any vertex lies beyond rIn, the polygon reaches from inside the outer circle to outside the
// hole, so it must cross the ring.
bool circleMeetsPolygon(const Item &circle, const Item &poly)
{
    if (polygonDistance(circle.centre, poly.v, poly.n, poly.inside) >= circle.rOut - kEps)
        return false;
    for (int i = 0; i < poly.n; ++i)
        if (std::hypot(poly.v[i].x - circle.centre.x, poly.v[i].y - circle.centre.y) > circle.rIn + kEps)
            return true;
    return false;  // the polygon lies in the ring's hole
}

// Whether two items share area (conservative for circles).
bool overlap(const Item &a, const Item &b)
{
    if (!boundsOverlap(a, b))
        return false;
    // For two convex polygons, an edge of either one that has the whole other polygon outside
    // proves they are apart.
    if (a.polygon && b.polygon)
        return !a.inside.separates(b.v, b.n) && !b.inside.separates(a.v, a.n);
    if (a.polygon)
        return circleMeetsPolygon(b, a);
    if (b.polygon)
        return circleMeetsPolygon(a, b);
    const double d = std::hypot(a.centre.x - b.centre.x, a.centre.y - b.centre.y);
    if (d >= a.rOut + b.rOut - kEps)
        return false;
    // Also rules out one circle lying wholly in the other's hole. Example: a ring with rIn 3 and
    // rOut 4 at the origin, and a disc of radius 1 at (1, 0): d = 1 < 5, but 1 + 1 <= 3, so they
    // do not overlap.
    return !(d + b.rOut <= a.rIn + kEps || d + a.rOut <= b.rIn + kEps);
}

void markOverlaps(std::vector<Item> &items)
{
    if (items.size() < 2)
        return;
    double x0 = items[0].sx0, y0 = items[0].sy0, x1 = items[0].sx1, y1 = items[0].sy1;
    for (const Item &it : items) {
        x0 = std::min(x0, it.sx0);
        y0 = std::min(y0, it.sy0);
        x1 = std::max(x1, it.sx1);
        y1 = std::max(y1, it.sy1);
    }
    // A uniform grid over the union of symbol-space boxes, with cells at least 1 unit wide and
    // about 1024 per side at most. An extent of 2048 by 100 gives a cell of 2 and a grid of 1025
    // by 51.
    const double cell = std::max(1.0, std::max(x1 - x0, y1 - y0) / 1024);
    const int gw = static_cast<int>((x1 - x0) / cell) + 1, gh = static_cast<int>((y1 - y0) / cell) + 1;
    std::vector<std::vector<int>> grid(static_cast<std::size_t>(gw) * gh);
    // Each item is listed in every cell its box touches, so only items that share a cell are
    // tested against each other.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item &it = items[i];
        const int cx0 = static_cast<int>((it.sx0 - x0) / cell), cx1 = std::min(gw - 1, static_cast<int>((it.sx1 - x0) / cell));
        const int cy0 = static_cast<int>((it.sy0 - y0) / cell), cy1 = std::min(gh - 1, static_cast<int>((it.sy1 - y0) / cell));
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                grid[static_cast<std::size_t>(cy) * gw + cx].push_back(static_cast<int>(i));
    }
    for (const std::vector<int> &list : grid)
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                Item &a = items[list[i]], &b = items[list[j]];
                // A pair is tested only while a flag can still change. A pair that shares several
                // cells is tested once per shared cell until both flags are cleared.
                if ((a.exclusive || b.exclusive) && overlap(a, b)) {
                    a.exclusive = false;
                    b.exclusive = false;
                }
            }
}

// Clipping buffer size; clipHalfPlane drops any vertices beyond it.
constexpr int kPolyVertices = 64;
// The largest number of overlapping polygons that visibleDarkArea resolves in one pixel; above
// this, the pixel is supersampled.
constexpr std::size_t kMaxUnion = 8;

struct Poly {
    int n = 0;
    Point v[kPolyVertices];
};

// Keeps the part of p where a*x + b*y + c >= 0.
void clipHalfPlane(Poly &p, double a, double b, double c)
{
    Point out[kPolyVertices];
    int m = 0;
    for (int i = 0; i < p.n; ++i) {
        const Point &u = p.v[i], &w = p.v[(i + 1) % p.n];
        const double du = a * u.x + b * u.y + c, dw = a * w.x + b * w.y + c;
        // Keeps each vertex on the kept side, including vertices on the line, and adds the
        // crossing point wherever an edge changes sides. With du = 1 and dw = -3, the crossing is
        // at t = 0.25 along u→w.
        if (du >= 0 && m < kPolyVertices)
            out[m++] = u;
        if (((du < 0 && dw > 0) || (du > 0 && dw < 0)) && m < kPolyVertices) {
            const double t = du / (du - dw);
            out[m++] = {u.x + t * (w.x - u.x), u.y + t * (w.y - u.y)};
        }
    }
    p.n = m;
    std::copy(out, out + m, p.v);
}

// The four half-planes x >= 0, 1 - x >= 0, y >= 0 and 1 - y >= 0.
void clipToUnitSquare(Poly &p)
{
    clipHalfPlane(p, 1, 0, 0);
    clipHalfPlane(p, -1, 0, 1);
    clipHalfPlane(p, 0, 1, 0);
    clipHalfPlane(p, 0, -1, 1);
}

// Clips p by each edge of a convex clipper, using the same orientation rule as halfPlanesOf but
// without normalising. It stops once p has fewer than 3 vertices.
void clipByConvex(Poly &p, const Poly &clipper)
{
    const double orient = signedArea(clipper.v, clipper.n) >= 0 ? 1.0 : -1.0;
    for (int i = 0; i < clipper.n && p.n >= 3; ++i) {
        const Point &u = clipper.v[i], &w = clipper.v[(i + 1) % clipper.n];
        const double a = -orient * (w.y - u.y), b = orient * (w.x - u.x);
        clipHalfPlane(p, a, b, -(a * u.x + b * u.y));
    }
}

// Area of a pixel-space convex polygon inside the unit pixel at (px, py).
double clippedArea(const Point *v, int n, double px, double py)
{
    // Moves the polygon so that the pixel becomes the unit square at the origin; n must not exceed
    // kPolyVertices.
    Poly p;
    p.n = n;
    for (int i = 0; i < n; ++i)
        p.v[i] = {v[i].x - px, v[i].y - py};
    clipToUnitSquare(p);
    return p.n >= 3 ? std::fabs(signedArea(p.v, p.n)) : 0.0;
}

// Signed area of the circle of radius r about the origin within the
// triangle (origin, a, b).
double circleTriangleArea(Point a, Point b, double r)
{
    // Points a + t(b - a) cross the circle where qa t² + 2 qb t + qc = 0. The roots inside (0, 1)
    // cut the segment into pieces that each lie wholly inside or wholly outside the circle.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double qa = dx * dx + dy * dy, qb = a.x * dx + a.y * dy, qc = a.x * a.x + a.y * a.y - r * r;
    double ts[4] = {0, 0, 0, 0};
    int nt = 1;
    const double disc = qb * qb - qa * qc;
    if (qa > 0 && disc > 0) {
        const double root = std::sqrt(disc);
        for (double t : {(-qb - root) / qa, (-qb + root) / qa})
            if (t > 0 && t < 1)
                ts[nt++] = t;
    }
    // ts now holds 0, any crossings in increasing order, and then 1.
    ts[nt++] = 1;
    double area = 0;
    for (int k = 0; k + 1 < nt; ++k) {
        const Point p{a.x + ts[k] * dx, a.y + ts[k] * dy}, q{a.x + ts[k + 1] * dx, a.y + ts[k + 1] * dy};
        const double tm = (ts[k] + ts[k + 1]) / 2;
        const double mx = a.x + tm * dx, my = a.y + tm * dy;
        const double cross = p.x * q.y - p.y * q.x;
        // The midpoint decides each piece. Inside, it adds the triangle from the origin; outside,
        // it adds the signed sector r²·angle/2. Example: a = (2,0), b = (0,2), r = 1 has no real
        // roots, the midpoint (1,1) lies outside, the angle is π/2, and the result π/4 is the
        // quarter disc.
        if (mx * mx + my * my <= r * r)
            area += cross / 2;
        else
            area += r * r * std::atan2(cross, p.x * q.x + p.y * q.y) / 2;
    }
    return area;
}

// Fans the polygon from the circle's centre and sums the signed pieces; fabs removes the winding
// sign.
double discPolygonArea(Point centre, double r, const Point *v, int n)
{
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const Point &p = v[i], &q = v[(i + 1) % n];
        area += circleTriangleArea({p.x - centre.x, p.y - centre.y}, {q.x - centre.x, q.y - centre.y}, r);
    }
    return std::fabs(area);
}

// What a circle does to a pixel whose preimage is the convex quad q.
enum class Cover { None, Full, Partial };

Cover circleCover(const Item &c, const Point *q, const HalfPlanes &qInside)
{
    const double dist = polygonDistance(c.centre, q, 4, qInside);
    if (dist >= c.rOut)
        return Cover::None;
    // A corner within the outer circle or the hole is judged by its distance from the centre; the
    // quad is convex, so if all its corners lie in a disc, the whole quad does.
    bool allInOuter = true, allInHole = true;
    for (int i = 0; i < 4; ++i) {
        const double d = std::hypot(q[i].x - c.centre.x, q[i].y - c.centre.y);
        allInOuter = allInOuter && d <= c.rOut;
        allInHole = allInHole && d <= c.rIn;
    }
    if (allInHole)
        return Cover::None;
    // Full needs the whole quad inside the outer circle and no part of it nearer the centre than
    // rIn. Partial may still turn out full or empty in fact.
    if (allInOuter && dist >= c.rIn)
        return Cover::Full;
    return Cover::Partial;
}

// Area of a disc or ring within the convex quad q (symbol space).
double circleArea(const Item &c, const Point *q)
{
    // A ring is the outer disc's area minus the hole's.
    const double outer = discPolygonArea(c.centre, c.rOut, q, 4);
    return c.rIn > 0 ? outer - discPolygonArea(c.centre, c.rIn, q, 4) : outer;
}

class Rasteriser {
public:
    // Items arrive in paint order, and insert runs in index order, so every cell list is ascending
    // and its back is the topmost item.
    Rasteriser(std::vector<Item> items, const Homography &toPixel, int width, int height, int supersampling)
        : items_(std::move(items)), toSymbol_(toPixel.inverse()), affine_(toPixel.isAffine()), width_(width),
          height_(height), ss_(supersampling)
    {
        // Rounds up, so a partly used cell covers the right and bottom edges of the frame.
        gw_ = (width + kCellPixels - 1) / kCellPixels;
        gh_ = (height + kCellPixels - 1) / kCellPixels;
        cells_.resize(static_cast<std::size_t>(gw_) * gh_);
        for (std::size_t i = 0; i < items_.size(); ++i)
            insert(static_cast<int>(i));
        // Per-pixel scratch buffers; covers_ is sized to the item count so that it can be indexed
        // by any kept position.
        candidates_.reserve(items_.size());
        overlapping_.reserve(items_.size());
        covers_.resize(items_.size());
    }

    // Coverage of rows [y0, y1), row-major.
    std::vector<double> rows(int y0, int y1)
    {
        std::vector<double> coverage(static_cast<std::size_t>(width_) * (y1 - y0), 0.0);
        // Only cell rows that meet [y0, y1) are visited. Pixels in cells with no items keep
        // coverage 0.
        for (int cy = y0 / kCellPixels; cy < gh_ && cy * kCellPixels < y1; ++cy)
            for (int cx = 0; cx < gw_; ++cx) {
                const std::vector<int> &list = cells_[static_cast<std::size_t>(cy) * gw_ + cx];
                if (list.empty())
                    continue;
                const int x1 = std::min(width_, (cx + 1) * kCellPixels);
                const int ya = std::max(y0, cy * kCellPixels), yb = std::min(y1, (cy + 1) * kCellPixels);
                // A cell wholly inside its topmost polygon takes that shape's level.
                const Item &top = items_[list.back()];
                const double ex = cx * kCellPixels, ey = cy * kCellPixels;
                // The topmost item is convex, so containing the cell's four corners means it
                // covers every pixel in the cell, including those past the frame's edge.
                const bool uniform = top.polygon && top.pixelInside.contains({ex, ey})
                    && top.pixelInside.contains({ex + kCellPixels, ey})
                    && top.pixelInside.contains({ex, ey + kCellPixels})
                    && top.pixelInside.contains({ex + kCellPixels, ey + kCellPixels});
                for (int y = ya; y < yb; ++y)
                    for (int x = cx * kCellPixels; x < x1; ++x)
                        coverage[static_cast<std::size_t>(y - y0) * width_ + x] =
                            uniform ? (top.light ? 0.0 : 1.0) : pixel(list, x, y);
            }
        return coverage;
    }

    int height() const { return height_; }

private:
    void insert(int index)
    {
        const Item &it = items_[index];
        // Items whose pixel box lies wholly off the frame are never listed. The clamp below puts
        // items that run past the border into the edge cells.
        if (it.px1 < 0 || it.py1 < 0 || it.px0 > width_ || it.py0 > height_)
            return;
        const auto cell = [](double v, int last) {
            return static_cast<int>(std::clamp(std::floor(v / kCellPixels), 0.0, double(last)));
        };
        const int cx0 = cell(it.px0, gw_ - 1), cy0 = cell(it.py0, gh_ - 1);
        const int cx1 = cell(it.px1, gw_ - 1), cy1 = cell(it.py1, gh_ - 1);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) {
                const double x0 = cx * kCellPixels, y0 = cy * kCellPixels;
                const Point square[4] = {{x0, y0}, {x0 + kCellPixels, y0}, {x0 + kCellPixels, y0 + kCellPixels},
                                         {x0, y0 + kCellPixels}};
                // A polygon is left out of a cell that one of its own edges separates it from;
                // circles are listed in every cell of their box.
                if (it.polygon && it.pixelInside.separates(square, 4))
                    continue;
                cells_[static_cast<std::size_t>(cy) * gw_ + cx].push_back(index);
            }
    }

    double pixel(const std::vector<int> &list, int x, int y)
    {
        const Point square[4] = {{double(x), double(y)}, {x + 1.0, double(y)}, {x + 1.0, y + 1.0}, {double(x), y + 1.0}};
        // The first pass keeps the items whose pixel box meets the pixel and, for polygons, that
        // no edge separates from it. Because this runs over the cell list, candidates_ stays in
        // paint order.
        candidates_.clear();
        for (int index : list) {
            const Item &it = items_[index];
            if (it.px1 <= x || it.px0 >= x + 1 || it.py1 <= y || it.py0 >= y + 1)
                continue;
            if (it.polygon && it.pixelInside.separates(square, 4))
                continue;
            candidates_.push_back(index);
        }
        if (candidates_.empty())
            return 0;

        // Circles are only bounded by boxes so far: drop those that miss the
        // pixel, and note how the others cover it.
        Point quad[4];
        // The pixel's corners are mapped back to symbol space at most once per pixel, and only
        // when a circle needs them.
        HalfPlanes quadInside;
        bool quadReady = false;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            const Item &it = items_[candidates_[i]];
            Cover cover = Cover::Partial;
            if (!it.polygon) {
                if (!quadReady) {
                    for (int k = 0; k < 4; ++k)
                        quad[k] = toSymbol_.map(square[k]);
                    quadInside = halfPlanesOf(quad, 4);
                    quadReady = true;
                }
                cover = circleCover(it, quad, quadInside);
                if (cover == Cover::None)
                    continue;
            }
            // Compacts candidates_ in place and stores each one's Cover at the same position in
            // covers_; polygons are marked Partial.
            candidates_[kept] = candidates_[i];
            covers_[kept] = cover;
            ++kept;
        }
        candidates_.resize(kept);
        if (candidates_.empty())
            return 0;

        // The topmost shape hides everything below where it covers the whole pixel.
        const Item &top = items_[candidates_.back()];
        bool topCovers;
        // A polygon covers the pixel when it holds all four corners; a circle covers it only when
        // circleCover found Full.
        if (top.polygon) {
            topCovers = true;
            for (const Point &p : square)
                topCovers = topCovers && top.pixelInside.contains(p);
        } else {
            topCovers = covers_[kept - 1] == Cover::Full;
        }
        if (topCovers)
            return top.light ? 0.0 : 1.0;

        // Exact area where it can be had: a shape alone in the pixel, or shapes
        // that overlap nothing, add up; overlapping polygons count where they
        // are the topmost; a circle needs a map that is affine across the pixel.
        double exact = 0;
        overlapping_.clear();
        for (std::size_t i = 0; i < kept; ++i) {
            const Item &it = items_[candidates_[i]];
            // A flagged item that is alone in the pixel is handled as exclusive. A flagged circle
            // beside others sends the whole pixel to sampling.
            if (!it.exclusive && kept > 1) {
                if (!it.polygon)
                    return supersample(x, y);
                overlapping_.push_back(candidates_[i]);
                continue;
            }
            // Light items that overlap nothing add no dark area.
            if (it.light)
                continue;
            if (it.polygon) {
                exact += clippedArea(it.pv, it.n, x, y);
                continue;
            }
            if (covers_[i] == Cover::Full) {
                exact += 1;
                continue;
            }
            if (!affineAcross(x, y))
                return supersample(x, y);
            // The symbol-space share of the quad stands for the pixel's share, which affineAcross
            // has bounded.
            exact += circleArea(it, quad) / std::fabs(signedArea(quad, 4));
        }
        if (!overlapping_.empty()) {
            // Inclusion and exclusion grows with 2^n, so more than kMaxUnion polygons are sampled
            // instead.
            if (overlapping_.size() > kMaxUnion)
                return supersample(x, y);
            exact += visibleDarkArea(x, y);
        }
        return std::clamp(exact, 0.0, 1.0);
    }

    // Whether the map's area scale (which goes with depth^-3) varies by less
    // than 1e-3 across the pixel, so that an area ratio in symbol space is
    // the pixel's coverage to within 5e-4.
    bool affineAcross(int x, int y) const
    {
        if (affine_)
            return true;
        double lo = toSymbol_.depth({double(x), double(y)}), hi = lo;
        for (const Point p : {Point{x + 1.0, double(y)}, Point{x + 1.0, y + 1.0}, Point{double(x), y + 1.0}}) {
            lo = std::min(lo, toSymbol_.depth(p));
            hi = std::max(hi, toSymbol_.depth(p));
        }
        // A relative depth spread of 3e-4 gives at most about 3 × 3e-4 = 9e-4 in the cubed area
        // scale. For example, lo = 1 allows hi up to 1.0003.
        return hi - lo <= 3e-4 * std::fabs(lo);
    }

    // Dark area of the overlapping polygons within the pixel: each dark one
    // counts where no later one covers it.
    double visibleDarkArea(int x, int y) const
    {
        // Each polygon is clipped to the pixel in the pixel's local coordinates, where the unit
        // square is the pixel.
        Poly clipped[kMaxUnion];
        const std::size_t n = overlapping_.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Item &it = items_[overlapping_[i]];
            clipped[i].n = it.n;
            for (int k = 0; k < it.n; ++k)
                clipped[i].v[k] = {it.pv[k].x - x, it.pv[k].y - y};
            clipToUnitSquare(clipped[i]);
        }
        double area = 0;
        Poly covers[kMaxUnion];
        // For each dark polygon, covers holds its parts under each later polygon. The union of
        // covers is the hidden area, found by inclusion and exclusion. Light polygons hide what
        // lies beneath them but add nothing.
        for (std::size_t i = 0; i < n; ++i) {
            if (items_[overlapping_[i]].light || clipped[i].n < 3)
                continue;
            std::size_t m = 0;
            for (std::size_t j = i + 1; j < n; ++j) {
                covers[m] = clipped[i];
                clipByConvex(covers[m], clipped[j]);
                if (covers[m].n >= 3)
                    ++m;
            }
            // With covers A and B, j = 0 gives |A| - |A∩B| and j = 1 gives |B|, which sums to the
            // area of their union.
            double hidden = 0;
            for (std::size_t j = 0; j < m; ++j)
                hidden += intersectionTerms(covers, m, j, covers[j], 1);
            area += std::fabs(signedArea(clipped[i].v, clipped[i].n)) - hidden;
        }
        return area;
    }

    // Inclusion and exclusion: the signed areas of common with every choice
    // of the polygons after index last.
    static double intersectionTerms(const Poly *polys, std::size_t n, std::size_t last, const Poly &common, int sign)
    {
        // An intersection with fewer than 3 vertices has no area, and intersecting it further
        // keeps it empty, so the whole branch is cut off here.
        if (common.n < 3)
            return 0;
        double sum = sign * std::fabs(signedArea(common.v, common.n));
        for (std::size_t j = last + 1; j < n; ++j) {
            Poly next = common;
            clipByConvex(next, polys[j]);
            sum += intersectionTerms(polys, n, j, next, -sign);
        }
        return sum;
    }

    // Returns a multiple of 1/(ss_²); with ss_ = 4 the steps are 1/16.
    double supersample(int x, int y) const
    {
        int dark = 0;
        for (int sy = 0; sy < ss_; ++sy)
            for (int sx = 0; sx < ss_; ++sx) {
                const Point p = toSymbol_.map({x + (sx + 0.5) / ss_, y + (sy + 0.5) / ss_});
                // Walks candidates_ from the top down; the first item that contains the sample
                // decides it, and a sample that no item contains stays light.
                for (auto k = candidates_.rbegin(); k != candidates_.rend(); ++k) {
                    const Item &it = items_[*k];
                    if (it.containsSymbolPoint(p)) {
                        dark += it.light ? 0 : 1;
                        break;
                    }
                }
            }
        return static_cast<double>(dark) / (ss_ * ss_);
    }

    std::vector<Item> items_;
    Homography toSymbol_;
    bool affine_;
    int width_, height_, ss_;
    int gw_ = 0, gh_ = 0;
    std::vector<std::vector<int>> cells_;
    // candidates_, overlapping_ and covers_ are reused from pixel to pixel, which is why rows and
    // pixel are not const.
    std::vector<int> candidates_;
    std::vector<int> overlapping_;
    std::vector<Cover> covers_;
};

}  // namespace

struct CoverageRaster::Impl {
    Rasteriser raster;
};

// Builds the items, drops degenerate shapes, and lets mapInFront's invalid_argument pass through.
// markOverlaps must run before the items are moved into the Rasteriser, because the exclusive
// flags are read only there.
CoverageRaster::CoverageRaster(const std::vector<Shape> &shapes, const Homography &symbolToPixel, int width,
                               int height, int supersampling)
{
    if (width <= 0 || height <= 0 || supersampling < 1)
        throw std::invalid_argument("bad raster size");
    std::vector<Item> items;
    items.reserve(shapes.size());
    for (const Shape &s : shapes) {
        Item it;
        if (makeItem(s, symbolToPixel, it))
            items.push_back(it);
    }
    markOverlaps(items);
    impl_ = std::make_unique<Impl>(Impl{Rasteriser(std::move(items), symbolToPixel, width, height, supersampling)});
}

CoverageRaster::~CoverageRaster() = default;

// y0 == y1 is allowed and returns an empty vector.
std::vector<double> CoverageRaster::rows(int y0, int y1)
{
    if (y0 < 0 || y1 > impl_->raster.height() || y0 > y1)
        throw std::out_of_range("rows outside the raster");
    return impl_->raster.rows(y0, y1);
}

// A temporary raster that returns every row in one call.
std::vector<double> renderCoverage(const std::vector<Shape> &shapes, const Homography &symbolToPixel,
                                   int width, int height, int supersampling)
{
    return CoverageRaster(shapes, symbolToPixel, width, height, supersampling).rows(0, height);
}

}  // namespace qmtest
