#pragma once

// The first two stages of the postal pipeline: a grey threshold for the
// search area with a vertically smoothed two-level image in the work plane,
// and the search for a first bar, scanning columns outward from the middle.

#include "engine/postal/PostalTypes.h"

#include <array>
#include <memory>
#include <vector>

namespace postal {

// One class of the threshold search.
struct Class {
    float weight = 0;
    float mean = 0;
};

std::array<float, 256> generateProbabilityHistogram(const Image &image);
Class initializeBlackClass();
Class initializeWhiteClass(const std::array<float, 256> &histogram);
// Moves grey level `level` into (black) or out of (white) the class.
void updateBlackClass(Class &black, const std::array<float, 256> &histogram, int level);
void updateWhiteClass(Class &white, const std::array<float, 256> &histogram, int level);
// The filter taps (1 or 0) for a pixel size given as the set-up's mil factor.
std::array<int, 31> filterTaps(double milFactor, float &divisor);

// Chooses the threshold, writes the two-level image into the work plane over
// the search area and returns the threshold.
uint8_t threshold(const Image &image);

class VerticalScanner {
public:
    explicit VerticalScanner(const Image &image);
    // The next first bar (its blob's pixels), or EndOfImageException.
    std::unique_ptr<PostNetBar> scan();

    unsigned minimumPixels() const { return minimum_; }
    unsigned maximumPixels() const { return maximum_; }

private:
    // The blob of a dark pixel when its size is plausible, else null.
    std::unique_ptr<PostNetBar> offer(unsigned column, unsigned &cursor);

    int leftColumn_, rightColumn_;
    unsigned leftCursor_, rightCursor_;
    unsigned minimum_, maximum_;
    Image image_;
    std::vector<uint8_t> visited_;
    // Each blob is filled here, its list keeping its room for the next.
    PostNetBar blob_;
};

// The blob of dark pixels through start: marks each of them visited, lists
// the first `listed` in blob's pixel list (emptied first) and returns how
// many it holds. A blob of a coarse pattern can hold a million pixels, and
// one larger than a first bar can be needs no list.
size_t floodFill(Pixel start, const Image &image, std::vector<uint8_t> &visited, PostNetBar &blob, size_t listed);
// One vertical run of the fill through start, its pixels listed in bar's
// while the list is shorter than `listed`.
PixelColumn verticalFill(PostNetBar &bar, const Image &image, std::vector<uint8_t> &visited, Pixel start,
                         size_t listed);

}  // namespace postal
