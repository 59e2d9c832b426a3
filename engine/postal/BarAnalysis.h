#pragma once

// The analysis of a collected candidate: where its bars stand along the
// symbol's axis and across it, two-state or four-state and every bar's type
// from the levels their ends fall on, then the structural rules of the kind
// and a look beyond the end bars for bars the collection missed.

#include "engine/postal/PostalTypes.h"

#include <string>
#include <vector>

namespace postal {

struct IndexedBarHeight {
    double height = 0;
    int32_t index = 0;
};

// Where the bars of a candidate stand: the symbol's axis through their
// middles, each bar's middle along it and its two ends across it, in pixels.
struct BarLayout {
    Point origin;       // on the axis
    Vector2 along, up;  // unit vectors: from the first bar toward the last; toward the bars' tops
    std::vector<double> position;     // each bar's middle along the axis, from the origin
    std::vector<double> top, bottom;  // each bar's ends across the axis, up positive
    double pitch = 0;                 // the median distance of neighbouring bars along the axis
};
// At least two bars.
BarLayout layoutOf(const PostNetBarCode &code);

// The grey levels of the bars' middles and of the spaces between them, each
// the median over the code.
struct BarLevels {
    float dark = 0, light = 0;
    float middle() const { return (dark + light) / 2; }
};
BarLevels levelsOf(const PostNetBarCode &code, const Image &image);

// Removes from either end the blots the collection took for bars: objects
// that do not stand on the code's pitch.
void dropStrays(PostNetBarCode &code);
// BarCountException under 8 bars.
void analyzeBarCode(PostNetBarCode &code);
// Sets the subtype, or BarCountException, FrameBarException,
// CheckDigitException; the digit look-up's exceptions pass.
void checkForErrors(PostNetBarCode &code);
// BarCountException when a bar stands one or two pitches beyond an end bar
// (the collection stopped short of the code's end) or when the image ends
// there.
void checkEnds(const PostNetBarCode &code, const Image &image);
std::string toString(unsigned value);

}  // namespace postal
