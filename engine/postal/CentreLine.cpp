/*
 * Fits lines to pixel sets by orthogonal regression and walks a bar's centre line out to both of
 * its ends. The centred moments give the quadratic m² + (d/sxy)·m − 1 = 0, whose two roots
 * multiply to −1 and so are the slopes of perpendicular axes: interpolate keeps the steeper root
 * for a bar, and interpolateVectorPixels keeps the flatter. The end walks read the work plane
 * against the threshold and throw BoundsException when the line leaves the search area.
 */
#include "engine/postal/CentreLine.h"

#include "engine/postal/PostalExceptions.h"

#include <cmath>

namespace postal {

namespace {

struct Moments {
    // sxy is Σdx·dy and d is Σ(dx² − dy²), both taken about the means; an axis slope m solves
    // sxy·m² + d·m − sxy = 0.
    double mx = 0, my = 0, sxy = 0, d = 0;
};

template <typename P>
Moments momentsOf(const std::vector<P> &points)
{
    Moments m;
    if (points.empty())
        return m;
    for (const P &p : points) {
        m.mx += p.x;
        m.my += p.y;
    }
    m.mx /= double(points.size());
    m.my /= double(points.size());
    for (const P &p : points) {
        const double dx = p.x - m.mx, dy = p.y - m.my;
        m.sxy += dx * dy;
        m.d += dx * dx - dy * dy;
    }
    return m;
}

// The point of the line at row r, or BoundsException outside the area.
Point onRow(const Line &line, double r, const Image &image)
{
    // The bounds test is written negated, so a NaN coordinate also throws.
    const Point p = line.intersection({0.0, r});
    if (!(p.x >= float(image.left) && p.x < float(image.right) && p.y >= float(image.top) &&
          p.y < float(image.bottom)))
        throw BoundsException("Dark points on interpolated line continue off the image");
    return p;
}

bool isLight(const Point &p, const Image &image)
{
    return image.work[unsigned(p.y)][unsigned(p.x)] > image.threshold;
}

// From row r along the line until the lightness changes; `darkStep` is the
// row step taken while on the bar.
Point walkToEnd(const Line &line, long r, int darkStep, const Image &image)
{
    Point p = onRow(line, double(r), image);
    const bool startLight = isLight(p, image);
    for (;;) {
        // Starting dark, it steps by darkStep past the bar's end to the first light row; starting
        // light, it steps back to the first dark row. Either way the end is found to within one
        // row.
        r += startLight ? -darkStep : darkStep;
        p = onRow(line, double(r), image);
        if (isLight(p, image) != startLight)
            return p;
    }
}

}  // namespace

double quadFormula(double a, double b, double c)
{
    const double root = std::sqrt(b * b - 4 * a * c);
    const double first = (root - b) * 0.5 * a;
    const double second = (-b - root) * 0.5 * a;
    return std::fabs(first) > std::fabs(second) ? first : second;
}

double quadFormulaMin(double a, double b, double c)
{
    const double root = std::sqrt(b * b - 4 * a * c);
    const double first = (root - b) * 0.5 * a;
    const double second = (-b - root) * 0.5 * a;
    return std::fabs(first) <= std::fabs(second) ? first : second;
}

// Returns whichever argument has the smaller magnitude, or a on a tie; this is used to cap a slope
// at kVerticalSlope.
double minimum(double a, double b)
{
    return std::fabs(a) > std::fabs(b) ? b : a;
}

LineSegment interpolate(const Image &image, const PostNetBar &bar)
{
    const Moments m = momentsOf(bar.pixels);
    Pixel top = bar.pixels.front(), bottom = bar.pixels.front();
    for (const Pixel &p : bar.pixels) {
        // On a tie, the first pixel met is kept.
        if (p.y < top.y)
            top = p;
        if (p.y > bottom.y)
            bottom = p;
    }
    LineSegment s;
    // An sxy of zero leaves the slope undefined, so the bar is then taken as vertical.
    if (m.sxy == 0)
        s.line.slope = kVerticalSlope;
    else if (m.d == 0)
        s.line.slope = 0;
    else
        s.line.slope = minimum(quadFormula(1, m.d / m.sxy, -1), kVerticalSlope);
    s.line.intercept = m.my - s.line.slope * m.mx;
    findExtremes(s, top, bottom, image);
    return s;
}

void findExtremes(LineSegment &segment, const Pixel &top, const Pixel &bottom, const Image &image)
{
    segment.second = walkToEnd(segment.line, long(top.y), -1, image);
    segment.first = walkToEnd(segment.line, long(bottom.y), +1, image);
}

LineSegment findEdge(const Line &line, const Point &p, const Image &image)
{
    LineSegment s;
    s.line.slope = -1 / line.slope;
    s.line.intercept = p.y - s.line.slope * p.x;
    s.first = {float(image.left), static_cast<float>(s.line.intercept + s.line.slope * image.left)};
    s.second = {float(image.right), static_cast<float>(s.line.intercept + s.line.slope * image.right)};
    return s;
}

Line interpolateVectorPixels(const std::vector<Point> &points)
{
    const Moments m = momentsOf(points);
    Line line;
    line.slope = m.sxy == 0 ? 0 : quadFormulaMin(1, m.d / m.sxy, -1);
    line.intercept = m.my - line.slope * m.mx;
    return line;
}

}  // namespace postal
