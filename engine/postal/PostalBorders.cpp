/*
 * Builds and tests four-sided outlines in pixel coordinates. Each corner is where the infinite
 * lines through two adjacent sides meet. ExtendBorder moves each side along its normal and
 * rebuilds the corners through MergeSegments. isInside checks a pixel against all four sides.
 * Distances in mils become pixels through milsFactor, which reads the active settings on every
 * call.
 */
#include "engine/postal/PostalBorders.h"

#include "QuilmarkCore/Settings.h"

#include <cmath>

namespace postal {

namespace {

float squaredDistance(const Point &a, const Point &b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

Point midpoint(const Point &a, const Point &b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

Segment shifted(const Segment &s, float pixels)
{
    const float dx = s.end.x - s.start.x, dy = s.end.y - s.start.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return s;
    // The normal (dy, -dx) points to the left of travel on an image whose rows grow downward, so a
    // clockwise side moves away from the inside. For example, top (0,10) to (100,10) shifted by 5
    // becomes (0,5) to (100,5). A zero-length segment has no normal and comes back unmoved.
    const float sx = dy / length * pixels, sy = -dx / length * pixels;
    return {{s.start.x + sx, s.start.y + sy}, {s.end.x + sx, s.end.y + sy}};
}

}  // namespace

float milsFactor()
{
    return static_cast<float>(currentSystemSetup->MilFactor() / 520.0);
}

Point intersectionOf(const Segment &a, const Segment &b)
{
    // Each line is written as p x + q y + r = 0 and the pair is solved by Cramer's rule with
    // determinant d. For example, y=0 through (0,0),(1,0) and x=2 through (2,0),(2,1) give d=1 and
    // the point (2,0).
    const float p = a.start.y - a.end.y, q = a.end.x - a.start.x, r = a.start.x * a.end.y - a.end.x * a.start.y;
    const float u = b.start.y - b.end.y, v = b.end.x - b.start.x, w = b.start.x * b.end.y - b.end.x * b.start.y;
    const float d = p * v - q * u;
    if (d == 0) {
        const Point *nearA = &a.start, *nearB = &b.start;
        // Strict < keeps the first closest pair found, starting from the two starts.
        for (const Point *pa : {&a.start, &a.end})
            for (const Point *pb : {&b.start, &b.end})
                if (squaredDistance(*pa, *pb) < squaredDistance(*nearA, *nearB)) {
                    nearA = pa;
                    nearB = pb;
                }
        return midpoint(*nearA, *nearB);
    }
    return {(q * w - r * v) / d, (r * u - p * w) / d};
}

Border MergeSegments(const Segment &left, const Segment &top, const Segment &right, const Segment &bottom)
{
    const Point topLeft = intersectionOf(left, top);
    const Point topRight = intersectionOf(top, right);
    const Point bottomRight = intersectionOf(right, bottom);
    const Point bottomLeft = intersectionOf(left, bottom);
    Border b;
    b.top = {topLeft, topRight};
    b.bottom = {bottomRight, bottomLeft};
    b.left = {bottomLeft, topLeft};
    b.right = {topRight, bottomRight};
    return b;
}

Border ExtendBorder(const Border &b, float sideMils, float endMils)
{
    const float factor = milsFactor();
    return MergeSegments(shifted(b.left, sideMils / factor), shifted(b.top, endMils / factor),
                         shifted(b.right, sideMils / factor), shifted(b.bottom, endMils / factor));
}

Segment GetSemgmentBetween(const Segment &s, const Segment &a, const Segment &b)
{
    return {intersectionOf(s, a), intersectionOf(s, b)};
}

bool isInside(int row, int column, const Border &border)
{
    for (const Segment *side : {&border.top, &border.right, &border.bottom, &border.left}) {
        const float x1 = side->start.x, y1 = side->start.y, x2 = side->end.x, y2 = side->end.y;
        // Row plays y and column plays x. The expression is the cross product of the side's
        // direction with the pixel's offset from the side's start, and it must be positive for all
        // four sides.
        if (!(float(row) * (x2 - x1) - float(column) * (y2 - y1) + x1 * y2 - x2 * y1 > 0))
            return false;
    }
    return true;
}

}  // namespace postal
