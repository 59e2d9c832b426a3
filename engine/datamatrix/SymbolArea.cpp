/*
 * Builds a grey histogram of a four-cornered area as a ladder. The sides p1-p3 and p2-p4 are
 * stepped one unit at a time along the first side's axis, and Walk samples the rung between their
 * current points pixel by pixel. Counts are added to the caller's array, which must start zeroed.
 * A pixel met by several points counts once for each.
 */
#include "engine/datamatrix/SymbolArea.h"

#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"

namespace {

// The coordinate a line is walked in: the row for a line giving the column
// from the row, the column otherwise.
float walked(LINETYPE type, MyFloatPoint p) { return type == YFROMX ? p.x : p.y; }

// p moved to coordinate u of the walked axis, its other coordinate on line.
MyFloatPoint on_line(const Aline &line, LINETYPE axis, float u) {
    if (axis == YFROMX) return MyFloatPoint{u, FindPointOnLine(line.type, 0, u, line.slope, line.intercept)};
    return MyFloatPoint{FindPointOnLine(line.type, 1, u, line.slope, line.intercept), u};
}

// True once at has gone beyond end in the step's direction; landing exactly on end still counts as
// inside.
bool passed(int step, float at, float end) { return step > 0 ? at > end : at < end; }

struct Walk {
    Bitmapfile *image;
    uint32_t *histogram;
    int height, width;
    // No ladder or rung is longer than this many steps.
    int limit;

    // Rounds half up to a pixel and counts the low byte of its value.
    void add(MyFloatPoint p) const {
        const double row = std::floor(double(p.x) + 0.5);
        const double column = std::floor(double(p.y) + 0.5);
        if (row < 0 || column < 0 || row >= height || column >= width) return;
        ++histogram[image->Getpixel(unsigned(row), unsigned(column)) & 0xFF];
    }

    void rung(MyFloatPoint from, MyFloatPoint to) const {
        Aline line;
        FindLineFromTwoPoints(&line, &from, &to);
        const float end = walked(line.type, to);
        // Each rung is walked along its own line's axis, which may differ from the ladder's.
        const int step = walked(line.type, from) <= end ? 1 : -1;
        float u = walked(line.type, from);
        for (int n = 0; !passed(step, u, end) && n < limit; ++n, u += float(step)) add(on_line(line, line.type, u));
    }
};

}  // namespace

void HistogramOfSymbolArea(Bitmapfile *image, MyFloatPoint p1, MyFloatPoint p2, MyFloatPoint p3, MyFloatPoint p4,
                           uint32_t histogram[256]) {
    if (image == nullptr) return;
    // The step limit (2242 for a 480 x 640 image) bounds both the length of each rung and the
    // number of rungs when corners are degenerate.
    const Walk walk{image, histogram, image->getheight(), image->getwidth(),
                    2 * (image->getheight() + image->getwidth()) + 2};
    Aline first, second;
    FindLineFromTwoPoints(&first, &p1, &p3);
    FindLineFromTwoPoints(&second, &p2, &p4);
    const LINETYPE axis = first.type;
    const int step = walked(axis, p1) < walked(axis, p3) ? 1 : -1;
    MyFloatPoint start = p1, end = p2;
    for (int n = 0; n < walk.limit; ++n) {
        walk.rung(start, end);
        start = on_line(first, axis, walked(axis, start) + float(step));
        end = on_line(second, axis, walked(axis, end) + float(step));
        // The last rung drawn is the one before either side passes its far corner.
        if (passed(step, walked(axis, start), walked(axis, p3)) || passed(step, walked(axis, end), walked(axis, p4)))
            break;
    }
}
