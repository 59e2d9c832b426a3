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
    void addBad(const PostNetBar &bar);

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
};

std::unique_ptr<PostNetBar> floodFill(Pixel start, const Image &image, std::vector<uint8_t> &visited);
PixelColumn verticalFill(PostNetBar &bar, const Image &image, std::vector<uint8_t> &visited, Pixel start);

}  // namespace postal
