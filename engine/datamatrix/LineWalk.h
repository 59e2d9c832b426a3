#pragma once

// The pixel walk along a straight line of the two-dimensional finders.

#include <cstdlib>

#include "QuilmarkCore/Geometry.h"

// Bresenham walk from a to b, both included, calling visit(x, y) at every
// pixel; visit returning false stops the walk.
template <typename F>
void WalkLine(IntPoint a, IntPoint b, F visit) {
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx - dy;
    int x = a.x, y = a.y;
    for (;;) {
        if (!visit(x, y)) return;
        if (x == b.x && y == b.y) return;
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}
