/*
 * Turns the search area of a grey image into a two-level work image and finds blobs of dark pixels
 * that could be a first postal bar. threshold picks the grey level that best splits the area's
 * histogram into dark and light. It then smooths each column with a vertical box filter and writes
 * 255 or 0 into the work plane. VerticalScanner reads that work plane and walks columns outward
 * from the middle, flood-filling each unvisited dark pixel. It hands out blobs of plausible size
 * and keeps one visited map across calls.
 */
#include "engine/postal/PostalThreshold.h"

#include "QuilmarkCore/Settings.h"
#include "engine/postal/PostalExceptions.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace postal {

namespace {

constexpr int kTaps = 31;
constexpr int kHalfWindow = 15;

// Reads the work plane, not the grey one, against the image's stored threshold.
bool isDark(const Image &image, unsigned x, unsigned y)
{
    return image.work[y][x] < image.threshold;
}

// Row-major offset into the visited map, which covers only the search area: with a 100-column
// area, pixel (left + 3, top + 2) is entry 203.
size_t visitIndex(const Image &image, unsigned x, unsigned y)
{
    return size_t(y - image.top) * (image.right - image.left) + (x - image.left);
}

}  // namespace

// Each grey level's share of the search area's pixels, so the entries sum to 1 for any non-empty
// area.
std::array<float, 256> generateProbabilityHistogram(const Image &image)
{
    std::array<uint32_t, 256> counts{};
    for (unsigned y = image.top; y < image.bottom; ++y)
        for (unsigned x = image.left; x < image.right; ++x)
            ++counts[image.grey[y][x]];
    const float area = float(image.right - image.left) * float(image.bottom - image.top);
    std::array<float, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[i] = counts[i] / area;
    return p;
}

Class initializeBlackClass()
{
    return {0, 0};
}

// Starts with grey levels 1 to 255 and the weighted mean of those levels; an empty class gets mean
// 0 instead of a division by zero.
Class initializeWhiteClass(const std::array<float, 256> &histogram)
{
    Class c;
    float sum = 0;
    for (int i = 1; i < 256; ++i) {
        c.weight += histogram[i];
        sum += i * histogram[i];
    }
    c.mean = c.weight == 0 ? 0 : sum / c.weight;
    return c;
}

// Keeps a running weighted mean: the level joins with its probability as weight, and a class whose
// weight comes to zero gets mean 0.
void updateBlackClass(Class &black, const std::array<float, 256> &histogram, int level)
{
    const float weight = black.weight + histogram[level];
    black.mean = weight == 0 ? 0 : (black.mean * black.weight + level * histogram[level]) / weight;
    black.weight = weight;
}

// Mirrors updateBlackClass, taking the level's share and its part of the mean back out.
void updateWhiteClass(Class &white, const std::array<float, 256> &histogram, int level)
{
    const float weight = white.weight - histogram[level];
    white.mean = weight == 0 ? 0 : (white.mean * white.weight - level * histogram[level]) / weight;
    white.weight = weight;
}

// divisor is 13000 / milFactor pixels, and the taps are 1 within half of it on either side of tap
// 15: milFactor 520 gives divisor 25 and ones at taps 3 to 27, 25 in all.
std::array<int, 31> filterTaps(double milFactor, float &divisor)
{
    divisor = static_cast<float>(25.0 / (milFactor / 520.0));
    std::array<int, kTaps> taps{};
    for (int j = 0; j < kTaps; ++j)
        taps[j] = kHalfWindow - divisor / 2 <= j && j <= kHalfWindow + divisor / 2 ? 1 : 0;
    return taps;
}

uint8_t threshold(const Image &image)
{
    if (image.grey == nullptr)
        throw InvalidImageException("The imageMatrix variable was NULL");
    const std::array<float, 256> p = generateProbabilityHistogram(image);
    Class dark = initializeBlackClass();
    Class light = initializeWhiteClass(p);
    float best = 0;
    uint8_t t = 0;
    // At each step dark holds levels 1 to level and light holds the levels above. The level whose
    // spread wd * wl * (md - ml)^2 is largest wins; on a tie the first such level is kept.
    for (int level = 0; level < 255; ++level) {
        const float difference = dark.mean - light.mean;
        const float sigma = dark.weight * light.weight * difference * difference;
        if (sigma > best) {
            best = sigma;
            t = static_cast<uint8_t>(level);
        }
        updateBlackClass(dark, p, level + 1);
        updateWhiteClass(light, p, level + 1);
    }

    // Vertical box filter over about 25 mils. Rows near the image's top and
    // bottom take the part of the window inside the image, scaled as the
    // whole window would be, so every row of the area is filtered.
    float d = 0;
    const std::array<int, kTaps> taps = filterTaps(currentSystemSetup->MilFactor(), d);
    // The unit taps are one run about the middle tap: the window slides down
    // a row at a time, taking in one row and letting one go.
    const int firstTap = int(std::find(taps.begin(), taps.end(), 1) - taps.begin());
    const int unitTaps = int(std::count(taps.begin(), taps.end(), 1));
    const unsigned width = image.right - image.left;
    std::vector<uint32_t> sums(width, 0u);
    int used = 0;
    // Adds or removes one grey row of the search columns in the running column sums. Rows outside
    // the whole image are skipped and not counted in used, so the window may draw on rows just
    // above or below the search area.
    const auto slide = [&](long row, bool taken) {
        if (row < 0 || row >= long(image.imageHeight))
            return;
        used += taken ? 1 : -1;
        const unsigned char *grey = image.grey[row] + image.left;
        if (taken)
            for (unsigned x = 0; x < width; ++x)
                sums[x] += grey[x];
        else
            for (unsigned x = 0; x < width; ++x)
                sums[x] -= grey[x];
    };
    // Primes the window with its first unitTaps - 1 rows. Each row k then adds the window's last
    // row and, after the first row, drops the row before the window's first, keeping unitTaps rows
    // when all of them lie in the image.
    const long windowStart = long(image.top) - kHalfWindow + firstTap;
    for (long row = windowStart; row < windowStart + unitTaps - 1; ++row)
        slide(row, true);
    for (unsigned k = image.top; k < image.bottom; ++k) {
        const long first = long(k) - kHalfWindow + firstTap;
        slide(first + unitTaps - 1, true);
        if (k > image.top)
            slide(first - 1, false);
        // With a full window of 25 rows and d = 25 the scale is 1/25, a plain mean. A window cut
        // to 20 rows by the image edge gets 25/20/25, the mean of those 20 rows.
        const float scale = used == 0 ? 0.0f : float(unitTaps) / float(used) / d;
        unsigned char *work = image.work[k] + image.left;
        for (unsigned x = 0; x < width; ++x) {
            const float filtered = std::floor(sums[x] * scale + 0.5f);
            // Smoothed pixels lighter than the threshold become 255 and the rest become 0.
            work[x] = std::min(filtered, 255.0f) > t ? 255 : 0;
        }
    }
    return t;
}

VerticalScanner::VerticalScanner(const Image &image)
    : image_(image)
{
    const unsigned w = image.right - image.left;
    const unsigned h = image.bottom - image.top;
    leftColumn_ = int(image.left + w / 2) - 1;
    rightColumn_ = int(image.left + w / 2);
    leftCursor_ = rightCursor_ = image.top;
    // A plausible blob holds more than 2 and fewer than 2000 pixels per million of the area: a
    // 1000 by 500 area gives bounds of 1 and 1000.
    minimum_ = static_cast<unsigned>(double(w) * h * 0.000002);
    maximum_ = static_cast<unsigned>(double(w) * h * 0.002);
    visited_.assign(size_t(w) * h, 0);
}

std::unique_ptr<PostNetBar> VerticalScanner::offer(unsigned column, unsigned &cursor)
{
    // The cursor stays on the pixel of a returned blob. That pixel is visited by then, so the next
    // call steps past it and carries on down the column.
    for (; cursor < image_.bottom; ++cursor) {
        if (!isDark(image_, column, cursor) || visited_[visitIndex(image_, column, cursor)] != 0)
            continue;
        // The fill leaves every pixel of the blob visited, whatever its size.
        const size_t size = floodFill({column, cursor}, image_, visited_, blob_, maximum_);
        if (size > minimum_ && size < maximum_) {
            auto bar = std::make_unique<PostNetBar>();
            bar->pixels = blob_.pixels;
            return bar;
        }
    }
    return nullptr;
}

std::unique_ptr<PostNetBar> VerticalScanner::scan()
{
    // Each round tries the left column, then the right, from wherever their cursors stand. It then
    // widens the pair by one column each way and resets both cursors to the top. Once either
    // column reaches the area's edge, the search throws.
    while (int(image_.left) < leftColumn_ && rightColumn_ < int(image_.right)) {
        if (auto blob = offer(unsigned(leftColumn_), leftCursor_))
            return blob;
        if (auto blob = offer(unsigned(rightColumn_), rightCursor_))
            return blob;
        --leftColumn_;
        ++rightColumn_;
        leftCursor_ = rightCursor_ = image_.top;
    }
    throw EndOfImageException("VerticalScanner reach the end of the image without finding any suitable starting "
                              "bars that yield good results");
}

PixelColumn verticalFill(PostNetBar &bar, const Image &image, std::vector<uint8_t> &visited, Pixel start,
                         size_t listed)
{
    // Every pixel of the run is marked visited, but at most listed pixels go into bar's list, so a
    // huge blob costs no list memory.
    const auto take = [&](unsigned y) {
        if (bar.pixels.size() < listed)
            bar.pixels.push_back({start.x, y});
        visited[visitIndex(image, start.x, y)] = 1;
    };
    take(start.y);
    unsigned top = start.y;
    while (top > image.top + 1 && isDark(image, start.x, top - 1))
        take(--top);
    unsigned bottom = start.y;
    while (bottom + 1 < image.bottom && isDark(image, start.x, bottom + 1))
        take(++bottom);
    // The run as its column, first row and pixel count.
    return {int32_t(start.x), int32_t(top), int32_t(bottom - top + 1)};
}

size_t floodFill(Pixel start, const Image &image, std::vector<uint8_t> &visited, PostNetBar &blob, size_t listed)
{
    blob.pixels.clear();
    size_t size = 0;
    std::deque<PixelColumn> queue;
    // A breadth-first fill over vertical runs: each run's pixels are counted once as it leaves the
    // queue, and every dark, unvisited neighbour in the columns to the left and right of any row
    // starts a new run. Marking a run visited as soon as it is filled keeps a neighbouring run
    // from being queued twice.
    queue.push_back(verticalFill(blob, image, visited, start, listed));
    while (!queue.empty()) {
        const PixelColumn run = queue.front();
        queue.pop_front();
        size += size_t(run.length);
        for (int32_t y = run.firstRow; y < run.firstRow + run.length; ++y) {
            for (const long x : {long(run.x) - 1, long(run.x) + 1}) {
                if (x < long(image.left) || x >= long(image.right))
                    continue;
                const unsigned ux = unsigned(x), uy = unsigned(y);
                if (isDark(image, ux, uy) && visited[visitIndex(image, ux, uy)] == 0)
                    queue.push_back(verticalFill(blob, image, visited, {ux, uy}, listed));
            }
        }
    }
    return size;
}

}  // namespace postal
