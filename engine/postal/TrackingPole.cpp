/*
 * Holds a steep probe line, cut off by a bar code's bottom and top lines, as a run of image
 * pixels, and after each one-column step reports whether the dark share under it has crossed into
 * or out of a bar. determinePolePixels rebuilds the run from the lines, while single steps shift
 * the pixels and follow the top line a row at a time. setOnBar must follow each rebuild, because
 * checkForChange compares against the state it last stored.
 */
#include "engine/postal/TrackingPole.h"

#include "engine/postal/CentreLine.h"
#include "engine/postal/PostalExceptions.h"

#include <cmath>
#include <cstdlib>

namespace postal {

TrackingPole::TrackingPole(Line pole, Line bottom, Line top, const Image &image)
    : pole_(pole), bottom_(bottom), top_(top), image_(image)
{
    determinePolePixels();
    setOnBar();
    setRowStep();
    topRow_ = int32_t(top_.intersection(pole_).y);
}

void TrackingPole::setRowStep()
{
    // A top line falling to the right gives -1, one rising gives +1, and a level one gives 0;
    // shiftPixels uses this to follow it.
    rowStep_ = top_.slope > 0 ? -1 : top_.slope < 0 ? 1 : 0;
}

void TrackingPole::determinePolePixels()
{
    pixels_.clear();
    const Point a = top_.intersection(pole_);
    const Point b = bottom_.intersection(pole_);
    // A pole that meets its limits nowhere near the image gets one pixel far
    // outside it, which the on-bar test refuses, instead of a line of
    // millions of pixels.
    const float far = 1e5f;
    // Non-finite crossings fail every comparison and also take this branch.
    if (!(std::fabs(a.x) < far && std::fabs(a.y) < far && std::fabs(b.x) < far && std::fabs(b.y) < far)) {
        pixels_.push_back({~0u, ~0u});
        return;
    }
    long x = long(a.x), y = long(a.y);
    const long bx = long(b.x), by = long(b.y);
    const long dx = std::labs(bx - x), dy = std::labs(by - y);
    const long sx = bx >= x ? 1 : -1, sy = by >= y ? 1 : -1;
    // Bresenham from the top crossing to the bottom one, ends included: (10, 0) to (12, 8) gives 9
    // pixels, with x 10, 10, 11, 11, 11, 11, 12, 12, 12.
    const bool alongX = dy < dx;
    const long major = alongX ? dx : dy, minor = alongX ? dy : dx;
    long error = 2 * minor - major;
    pixels_.reserve(size_t(major) + 1);
    for (long k = 0; k <= major; ++k) {
        pixels_.push_back({uint32_t(x), uint32_t(y)});
        if (error >= 0) {
            if (alongX)
                y += sy;
            else
                x += sx;
            error -= 2 * major;
        }
        error += 2 * minor;
        if (alongX)
            x += sx;
        else
            y += sy;
    }
}

void TrackingPole::setOnBar()
{
    if (pole_.slope == 0)
        throw PoleLineSlopeZeroException("Attempted to setOnBar a TrackingPole with a zero slope");
    if (pixels_.empty())
        return;
    // The whole pole is counted before reading, so a bounds failure still spends it.
    examine(image_, pixels_.size());
    size_t dark = 0;
    for (const Pixel &p : pixels_) {
        if (p.x < image_.left || p.x >= image_.right || p.y < image_.top || p.y >= image_.bottom)
            throw BoundsException();
        if (image_.work[p.y][p.x] <= image_.threshold)
            ++dark;
    }
    // A KIX tracker is as short as a sixth of its full bar: under a pole
    // as long as a full bar it darkens no quarter of it.
    onBar_ = double(dark) / double(pixels_.size()) > 0.1;
}

int TrackingPole::checkForChange()
{
    if (pole_.slope == 0)
        throw PoleLineSlopeZeroException("Attempted to checkForChange a TrackingPole with a zero slope");
    const bool was = onBar_;
    setOnBar();
    if (was)
        return onBar_ ? 0 : 2;
    return onBar_ ? 1 : 0;
}

int TrackingPole::moveLeft()
{
    movePixelsLeft();
    return checkForChange();
}

int TrackingPole::moveRight()
{
    if (pole_.slope == 0)
        throw PoleLineSlopeZeroException("Attempted to move a TrackingPole with a zero slope");
    movePixelsRight();
    return checkForChange();
}

void TrackingPole::shiftPixels(int sign)
{
    // A step moves the line one column by changing the intercept by the slope; a pole shallower
    // than 45 degrees is refused.
    if (std::fabs(pole_.slope) < 1)
        throw InvalidSlopeException();
    pole_.intercept -= sign * pole_.slope;
    const int32_t r = int32_t(top_.intersection(pole_).y);
    int rows = 0;
    // When the top crossing changes row, the line and pixels move one row by -sign times rowStep_,
    // so moving right under a top line of positive slope moves them one row down.
    if (r != topRow_) {
        rows = -sign * rowStep_;
        pole_.intercept += rows;
        topRow_ = r;
    }
    for (Pixel &p : pixels_) {
        // uint32_t(-1) wraps, so adding it takes one column off.
        p.x += uint32_t(sign);
        if (p.y != 0)
            p.y += uint32_t(rows);
    }
    const float topColumn = top_.intersection(pole_).x;
    const float bottomColumn = bottom_.intersection(pole_).x;
    if (sign < 0 ? (topColumn < float(image_.left) || bottomColumn < float(image_.left))
                 : (topColumn > float(image_.right) || bottomColumn > float(image_.right)))
        throw TrackingPoleHitSideException();
}

void TrackingPole::movePixelsLeft()
{
    shiftPixels(-1);
}

void TrackingPole::movePixelsRight()
{
    shiftPixels(+1);
}

void TrackingPole::moveDistance(int n, Direction d)
{
    if (d == RIGHT)
        pole_.intercept -= n * pole_.slope;
    else
        pole_.intercept += n * pole_.slope;
    determinePolePixels();
    // Cleared unread, so landing on a bar reports an arrival at the next move.
    onBar_ = false;
}

void TrackingPole::updateLine(const LineSegment &s)
{
    if (s.line.slope == 0)
        return;
    top_ = findEdge(s.line, s.second, image_).line;
    bottom_ = findEdge(s.line, s.first, image_).line;
    pole_ = s.line;
    determinePolePixels();
    setOnBar();
    setRowStep();
}

}  // namespace postal
