#include "engine/postal/TrackingPoleMover.h"

#include "engine/postal/CentreLine.h"
#include "engine/postal/PostalExceptions.h"

#include <cmath>

namespace postal {

// Builds a disc-shaped probe of the given diameter: diameter 5 gives row half widths 1, 2, 2, 2,
// 1, which is 21 pixels with the centre column.
CircleMover::CircleMover(unsigned diameter, const Image &image)
    : radius_(diameter / 2.0), diameter_(diameter), image_(image)
{
    halfWidths_.assign(diameter, 0);
    const unsigned middle = diameter / 2;
    halfWidths_[middle] = int32_t(std::floor(radius_));
    for (unsigned c = 1; c < radius_; ++c) {
        const int32_t w = int32_t(std::floor(std::sqrt(radius_ * radius_ - double(c) * c)));
        if (middle >= c)
            halfWidths_[middle - c] = w;
        if (middle + c < diameter)
            halfWidths_[middle + c] = w;
    }
    pixelCount_ = diameter;
    for (int32_t w : halfWidths_)
        pixelCount_ += 2 * unsigned(w);
}

void CircleMover::centreOn(const Pixel &p)
{
    column_ = int32_t(p.x);
    row_ = int32_t(p.y);
}

void CircleMover::circleWithinBounds() const
{
    const double reach = std::floor(radius_ + 0.5);
    if (!(row_ - radius_ >= image_.top && row_ + reach < image_.bottom && column_ - radius_ >= image_.left &&
          column_ + reach < image_.right))
        throw BoundsException();
}

void CircleMover::recalcValues()
{
    circleWithinBounds();
    examine(image_, pixelCount_);
    // A pixel counts as dark up to 4 levels above the threshold, looser than the pole's test.
    const unsigned limit = unsigned(image_.threshold) + 4;
    const int32_t lift = int32_t(std::floor(radius_));
    unsigned left = 0, right = 0, centre = 0;
    for (size_t j = 0; j < halfWidths_.size(); ++j) {
        const unsigned char *row = image_.work[row_ + int32_t(j) - lift];
        const int32_t w = halfWidths_[j];
        for (int32_t k = 1; k <= w; ++k) {
            left += row[column_ - k] <= limit;
            right += row[column_ + k] <= limit;
        }
        centre += row[column_] <= limit;
    }
    // Balance is the left-to-right ratio of dark pixels beside the centre column, set to 100000
    // when the right has none; fill is the dark share of the whole disc.
    balance_ = right == 0 ? 100000.0 : double(left) / right;
    fill_ = double(left + right + centre) / pixelCount_;
}

void CircleMover::centerCircle()
{
    recalcValues();
    // Steps toward the darker side until the balance is within 0.9 to 1.1. A disc with nothing
    // dark right of centre keeps stepping left until dark appears there or the bounds check
    // throws.
    if (balance_ > 1.1) {
        while (balance_ > 1.1) {
            --column_;
            recalcValues();
        }
    } else if (balance_ < 0.9) {
        while (balance_ < 0.9) {
            ++column_;
            recalcValues();
        }
    }
}

bool CircleMover::properStart(const Pixel &pixel)
{
    centreOn(pixel);
    recalcValues();
    return fill_ > 0.4;
}

Pixel CircleMover::findEnd(const Pixel &pixel, int rowStep)
{
    centreOn(pixel);
    centerCircle();
    Pixel best{0, 0};
    // Moves one row at a time while over a quarter of the disc is dark, nudging one column toward
    // the darker side on each row; the last centre within 5 levels of the threshold becomes the
    // end.
    while (fill_ > 0.25) {
        if (image_.work[row_][column_] <= unsigned(image_.threshold) + 5)
            best = {uint32_t(column_), uint32_t(row_)};
        if (balance_ > 1.1)
            --column_;
        else if (balance_ < 0.9)
            ++column_;
        row_ += rowStep;
        recalcValues();
    }
    // When no centre qualified, best stays (0, 0), where the bounds check throws.
    centreOn(best);
    centerCircle();
    return {uint32_t(column_), uint32_t(row_)};
}

Pixel CircleMover::findTop(const Pixel &pixel)
{
    return findEnd(pixel, -1);
}

Pixel CircleMover::findBottom(const Pixel &pixel)
{
    return findEnd(pixel, +1);
}

namespace {

// The first pixel of the walk that is dark and starts a probe well inside a bar.
template <typename It>
Pixel probeStart(CircleMover &probe, It begin, It end, const Image &image, bool &found)
{
    for (It it = begin; it != end; ++it) {
        // The pixel must be dark and its disc over 40% dark, so a lone dark pixel is passed over.
        if (image.work[it->y][it->x] <= image.threshold && probe.properStart(*it)) {
            found = true;
            return *it;
        }
    }
    found = false;
    return {0, 0};
}

Point toPoint(const Pixel &p)
{
    return {float(p.x), float(p.y)};
}

}  // namespace

std::pair<LineSegment, std::unique_ptr<PostNetBar>> newBar(CircleMover &probe, const TrackingPole &pole, int step,
                                                          const Image &image)
{
    const std::vector<Pixel> &pixels = pole.getPolePixels();
    bool found = false;
    Pixel start = probeStart(probe, pixels.begin(), pixels.end(), image, found);
    // Pole pixels run from the top crossing down, so the forward walk starts the top search and
    // the reverse walk the bottom one; an end with no start becomes (0, 0).
    const Point top = toPoint(found ? probe.findTop(start) : Pixel{0, 0});
    start = probeStart(probe, pixels.rbegin(), pixels.rend(), image, found);
    const Point bottom = toPoint(found ? probe.findBottom(start) : Pixel{0, 0});

    LineSegment centre;
    centre.line.slope = top.x == bottom.x ? kVerticalSlope : double(top.y - bottom.y) / double(top.x - bottom.x);
    centre.line.intercept = top.y - top.x * centre.line.slope;
    centre.first = bottom;
    centre.second = top;

    const Line topEdge = findEdge(centre.line, top, image).line;
    const Line bottomEdge = findEdge(centre.line, bottom, image).line;
    const double h = step / 2.0 - 1;
    // The sides sit h columns either side of the centre line; a step of 7 gives h = 2.5.
    const Line leftSide{centre.line.slope, centre.line.intercept + centre.line.slope * h};
    const Line rightSide{centre.line.slope, centre.line.intercept - centre.line.slope * h};

    auto bar = std::make_unique<PostNetBar>();
    bar->height = std::floor(std::hypot(double(top.x) - bottom.x, double(top.y) - bottom.y));
    bar->topLeft = std::make_unique<Point>(leftSide.intersection(topEdge));
    bar->bottomLeft = std::make_unique<Point>(leftSide.intersection(bottomEdge));
    bar->topRight = std::make_unique<Point>(rightSide.intersection(topEdge));
    bar->bottomRight = std::make_unique<Point>(rightSide.intersection(bottomEdge));
    return {centre, std::move(bar)};
}

std::unique_ptr<PostNetBarCode> TrackingPoleMover::trackingPoleScan(Line pole, Line bottom, Line top)
{
    code_ = std::make_unique<PostNetBarCode>();
    pole_ = std::make_unique<TrackingPole>(pole, bottom, top, image_);
    const int g = moveOffFirstBar();
    // g counts the moves made before the one that left the bar; g = 3 gives a step and probe
    // diameter of 7 and a travel limit of 21.
    step_ = 2 * g + 1;
    // A postal bar stands taller than it is wide, the shortest tracker about
    // twice. A first bar the pole must cross further than it is long is a
    // band of print or texture along the line of bars, and a probe as wide
    // would read its whole disc at every step of every bar.
    if (size_t(step_) > pole_->getPolePixels().size())
        throw BoundsException("The first bar is wider than it is tall");
    travelLimit_ = 6 * g + 3;
    circle_ = std::make_unique<CircleMover>(unsigned(step_), image_);
    // The left walk starts just right of the first bar, so its first arrival is that bar, which
    // the empty code accepts; the right walk restarts from the original lines.
    moveLeft();
    pole_ = std::make_unique<TrackingPole>(pole, bottom, top, image_);
    moveRight();
    pole_.reset();
    return std::move(code_);
}

int TrackingPoleMover::moveOffFirstBar()
{
    int moves = 0;
    try {
        while (pole_->moveRight() != 2)
            ++moves;
    } catch (TrackingPoleHitSideException &e) {
        throw BoundsException(e.what());
    }
    return moves;
}

bool TrackingPoleMover::checkForProgress(const LineSegment &segment, Direction direction)
{
    const int c = int(pole_->getTopLine().intersection(segment.line).x);
    const int e = int(pole_->getBottomLine().intersection(segment.line).x);
    if (code_->bars.empty()) {
        // The first bar records its own end columns instead of the crossings.
        lastTopColumn_ = int(segment.second.x);
        lastBottomColumn_ = int(segment.first.x);
        return true;
    }
    // Both crossings must lie strictly past the last ones, so a bar found again is dropped and the
    // record is left as it was.
    const bool beyond = direction == RIGHT ? c > lastTopColumn_ && e > lastBottomColumn_
                                           : c < lastTopColumn_ && e < lastBottomColumn_;
    if (beyond) {
        lastTopColumn_ = c;
        lastBottomColumn_ = e;
    }
    return beyond;
}

void TrackingPoleMover::collect(Direction direction)
{
    try {
        int travelled = 0;
        while (travelled < travelLimit_) {
            // Moves since the last bar. After each arrival the pole jumps step_ columns, found bar
            // or not, and the count restarts at step_, so with g = 3 the walk gets 14 more moves
            // to reach the next bar.
            ++travelled;
            if ((direction == LEFT ? pole_->moveLeft() : pole_->moveRight()) != 1)
                continue;
            auto found = newBar(*circle_, *pole_, step_, image_);
            if (checkForProgress(found.first, direction)) {
                if (direction == LEFT)
                    code_->bars.insert(code_->bars.begin(), std::move(found.second));
                else
                    code_->bars.push_back(std::move(found.second));
                // The pole takes the accepted bar's centre line and freshly traced edges, so it
                // follows a tilting code.
                pole_->updateLine(found.first);
            }
            pole_->moveDistance(step_, direction);
            travelled = step_;
        }
    } catch (TrackingPoleHitSideException &) {
    }
}

void TrackingPoleMover::moveLeft()
{
    collect(LEFT);
}

void TrackingPoleMover::moveRight()
{
    collect(RIGHT);
}

}  // namespace postal
