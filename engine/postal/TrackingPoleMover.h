#pragma once

// The bar collection: the tracking pole walks left and then right from the
// first bar, and at every bar it lands on a circular probe measures the
// bar's top and bottom.

#include "engine/postal/TrackingPole.h"

#include <memory>
#include <utility>
#include <vector>

namespace postal {

class CircleMover {
public:
    CircleMover(unsigned diameter, const Image &image);

    bool properStart(const Pixel &pixel);
    Pixel findTop(const Pixel &pixel);
    Pixel findBottom(const Pixel &pixel);
    void recalcValues();
    void centerCircle();
    void circleWithinBounds() const;

    const std::vector<int32_t> &halfWidths() const { return halfWidths_; }
    unsigned pixelCount() const { return pixelCount_; }
    double balance() const { return balance_; }
    double fill() const { return fill_; }
    void centreOn(const Pixel &p);

private:
    // Follows the bar up (rowStep -1) or down (+1) while the probe holds enough of it.
    Pixel findEnd(const Pixel &pixel, int rowStep);

    int32_t column_ = 0, row_ = 0;
    std::vector<int32_t> halfWidths_;
    double balance_ = 0, fill_ = 0;
    unsigned pixelCount_ = 0;
    double radius_ = 0;
    unsigned diameter_ = 0;
    const Image &image_;
};

// The bar at the pole: its centre line (first end bottom, second end top)
// and a new bar with its height and corners.
std::pair<LineSegment, std::unique_ptr<PostNetBar>> newBar(CircleMover &probe, const TrackingPole &pole, int step,
                                                          const Image &image);

class TrackingPoleMover {
public:
    explicit TrackingPoleMover(const Image &image) : image_(image) {}

    std::unique_ptr<PostNetBarCode> trackingPoleScan(Line pole, Line bottom, Line top);
    int moveOffFirstBar();
    void moveLeft();
    void moveRight();
    bool checkForProgress(const LineSegment &segment, Direction direction);
    void releaseProbe() { circle_.reset(); }

    int step() const { return step_; }

private:
    void collect(Direction direction);

    const Image &image_;
    std::unique_ptr<CircleMover> circle_;
    std::unique_ptr<PostNetBarCode> code_;
    std::unique_ptr<TrackingPole> pole_;
    int step_ = 0;
    int lastTopColumn_ = 0, lastBottomColumn_ = 0;
    int travelLimit_ = 0;
};

}  // namespace postal
