#pragma once

// The probe that walks sideways across a postal bar code: a steep line cut
// off by the symbol's bottom and top lines, whose pixels tell whether it has
// just arrived on a bar or just left one.

#include "engine/postal/PostalTypes.h"

#include <vector>

namespace postal {

enum Direction { LEFT = 0, RIGHT = 1 };

class TrackingPole {
public:
    TrackingPole(Line pole, Line bottom, Line top, const Image &image);

    // 0 no change, 1 arrived on a bar, 2 left a bar.
    int moveLeft();
    int moveRight();
    void movePixelsLeft();
    void movePixelsRight();
    int checkForChange();
    void setOnBar();
    void moveDistance(int n, Direction d);
    void updateLine(const LineSegment &s);
    void determinePolePixels();

    const Line &getTopLine() const { return top_; }
    const Line &getBottomLine() const { return bottom_; }
    const Line &getPoleLine() const { return pole_; }
    const std::vector<Pixel> &getPolePixels() const { return pixels_; }
    bool onBar() const { return onBar_; }

private:
    void setRowStep();
    // Shifts the pole one column; `sign` -1 left, +1 right.
    void shiftPixels(int sign);

    Line pole_, bottom_, top_;
    const Image &image_;
    int32_t topRow_ = 0;
    int32_t rowStep_ = 0;
    bool onBar_ = false;
    std::vector<Pixel> pixels_;
};

}  // namespace postal
