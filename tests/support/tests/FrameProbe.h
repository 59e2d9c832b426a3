#pragma once

// Measurements on rendered frames for the renderer's own tests.

#include "tests/support/RenderFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qmtest::probe {

// Pixel values along row y (alongRow) or column x; sample i sits at i + 0.5.
inline std::vector<double> line(const Frame &f, bool alongRow, int index)
{
    std::vector<double> v;
    const int n = alongRow ? f.width : f.height;
    for (int i = 0; i < n; ++i)
        v.push_back(alongRow ? f.at(i, index) : f.at(index, i));
    return v;
}

// Where the linearly interpolated profile crosses level, in pixel coordinates.
inline std::vector<double> crossings(const std::vector<double> &v, double level)
{
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        const double a = v[i] - level, b = v[i + 1] - level;
        if ((a < 0 && b >= 0) || (a >= 0 && b < 0))
            out.push_back(i + 0.5 + a / (a - b));
    }
    return out;
}

// Where the image of the symbol-space line through p and q meets the centre
// line of pixel row (alongRow) or column index.
inline double predictedCrossing(const Homography &h, Point p, Point q, bool alongRow, int index)
{
    const Point a = h.map(p), b = h.map(q);
    const double c = index + 0.5;
    if (alongRow)
        return a.x + (c - a.y) * (b.x - a.x) / (b.y - a.y);
    return a.y + (c - a.x) * (b.y - a.y) / (b.x - a.x);
}

// Dark area of the frame in pixels: sum of (light - v) / (light - dark).
inline double darkArea(const Frame &f, int dark, int light)
{
    double sum = 0;
    for (std::uint8_t v : f.pixels)
        sum += double(light - v) / (light - dark);
    return sum;
}

// Pixels neither at the dark nor at the light level.
inline int partialPixels(const Frame &f, int dark, int light)
{
    int n = 0;
    for (std::uint8_t v : f.pixels)
        n += v != dark && v != light;
    return n;
}

// Area of a simple polygon.
inline double polygonArea(const std::vector<Point> &v)
{
    double s = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Point &p = v[i], &q = v[(i + 1) % v.size()];
        s += p.x * q.y - q.x * p.y;
    }
    return std::fabs(s) / 2;
}

// Distance from p to a convex quadrilateral, 0 inside.
inline double distanceToQuad(Point p, const std::vector<Point> &q)
{
    bool pos = false, neg = false;
    double best = 1e300;
    for (std::size_t i = 0; i < q.size(); ++i) {
        const Point &a = q[i], &b = q[(i + 1) % q.size()];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        pos = pos || cross > 0;
        neg = neg || cross < 0;
        const double dx = b.x - a.x, dy = b.y - a.y;
        double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return pos && neg ? best : 0;
}

}  // namespace qmtest::probe
