/*
 * Builds grey-level histograms of a symbol's area and of its module centres, and draws them as a
 * two-panel picture. calculateAreaHistogram clears its record, switches the bitmap to the camera
 * plane for histogram_of and make_histogram, and then restores the plane. makeAreaHistogram calls
 * it and paints the bars first and the marker lines after, so a marker only fills pixels left
 * blank. The global bitmap and the decode-result flags decide how make_histogram sorts each module
 * into dark or light.
 */
#include "engine/datamatrix/AreaHistogram.h"

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/device/DeviceStubs.h"
#include "engine/postal/PostalDriver.h"
#include "engine/postal/PostalVerify.h"
#include "engine/qr/QrDriver.h"

namespace {

constexpr int kLevels = 256;
// Each panel takes half the picture's rows, and each grey level an equal share of its columns:
// with 480 rows of 512 bytes that is 240 rows and two columns a level.
constexpr int kPanelRows = IMAGE_BUFFER_ROWS / 2;
constexpr int kColumnsPerLevel = IMAGE_BUFFER_COLUMNS / kLevels;
constexpr unsigned char kAreaBar = 255;
constexpr unsigned char kDarkBar = 96;
constexpr unsigned char kLightBar = 192;
constexpr unsigned char kMarker = 128;

// The rows a count takes in a panel scaled to most: at least one for any
// count.
int bar_rows(uint32_t count, uint32_t most)
{
    if (count == 0 || most == 0)
        return 0;
    // The product is formed in 64 bits so that it cannot overflow. For example, a count of 3 with
    // a most of 1000 and 240 rows gives 0, which is raised to 1 so the level stays visible.
    return std::max(1, static_cast<int>(static_cast<uint64_t>(count) * kPanelRows / most));
}

// Rows from to to - 1 above the panel's last row, base, at a level.
void paint(unsigned char **image, int base, int level, int from, int to, unsigned char value)
{
    // Row base - k lies k rows above the base, so bars grow upward from the panel's bottom row.
    for (int k = from; k < to; ++k)
        for (int c = 0; c < kColumnsPerLevel; ++c)
            image[base - k][level * kColumnsPerLevel + c] = value;
}

// A marker line over the blank part of the panel at a level.
void mark(unsigned char **image, int base, unsigned level)
{
    // A threshold or mean of 256 or more has no column, so it is left unmarked.
    if (level >= static_cast<unsigned>(kLevels))
        return;
    for (int k = 0; k < kPanelRows; ++k)
        for (int c = 0; c < kColumnsPerLevel; ++c) {
            unsigned char &pixel = image[base - k][static_cast<int>(level) * kColumnsPerLevel + c];
            if (pixel == 0)
                pixel = kMarker;
        }
}

}  // namespace

int make_histogram(int rows, int cols, MyFloatPoint **centers, unsigned thresh, uint32_t light[256],
                   uint32_t dark[256])
{
    if (bmp == nullptr || centers == nullptr)
        return 0;
    // Once a symbol is decoded, its module colours decide: a module counts as dark when its colour
    // differs from the dmx_inverted flag. The colour call takes the column before the row.
    const bool decodedColours = d_decoded != nullptr || q_decoded != nullptr || az_decoded != nullptr;
    const int inverted = dmx_inverted();
    const int height = bmp->getheight(), width = bmp->getwidth();
    int counted = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const MyFloatPoint p = centers[r][c];
            // A centre that rounds to a pixel outside the image is skipped and is not counted.
            const long row = std::lround(p.x), column = std::lround(p.y);
            if (row < 0 || column < 0 || row >= height || column >= width)
                continue;
            const unsigned grey = bmp->Getpixel(static_cast<unsigned>(row), static_cast<unsigned>(column));
            const bool darkModule = decodedColours ? dmx_new_color_of_module(c, r) != inverted : grey < thresh;
            ++(darkModule ? dark : light)[grey];
            ++counted;
        }
    }
    return counted;
}

int calculateAreaHistogram(DVHistogramData &data, int top, int bottom, int left, int right, int rows, int cols,
                           MyFloatPoint **centers, unsigned char rmin, unsigned char rmax, unsigned lightMean,
                           unsigned darkMean, unsigned thresh)
{
    // The record is cleared before any check, so even a NONE result leaves zeroed histograms with
    // Rmin, Rmax and the threshold filled in.
    std::fill(data.area, data.area + kLevels, 0u);
    std::fill(data.lightModules, data.lightModules + kLevels, 0u);
    std::fill(data.darkModules, data.darkModules + kLevels, 0u);
    data.moduleHistogram = 0;
    data.result = AREA_HISTOGRAM_NONE;
    data.rmin = rmin;
    data.rmax = rmax;
    data.threshold = pn_decoded != nullptr ? GetPnThreshold() : thresh;
    if (bmp == nullptr || top > bottom || left > right || bottom < 0 || right < 0 || top >= bmp->getheight() ||
        left >= bmp->getwidth())
        return data.result;
    const uint8_t plane = bmp->GetActiveImage();
    bmp->SetActiveImage(CAMERA_PLANE);
    // The inclusive bounds become the exclusive ends bottom + 1 and right + 1.
    histogram_of(bmp, top, bottom + 1, left, right + 1, data.area);
    const int modules = make_histogram(rows, cols, centers, data.threshold, data.lightModules, data.darkModules);
    bmp->SetActiveImage(plane);
    // The means are stored only when some centre was counted; otherwise they keep the record's
    // earlier values.
    if (modules > 0) {
        data.moduleHistogram = 1;
        data.lightMean = lightMean;
        data.darkMean = darkMean;
    }
    data.result = AREA_HISTOGRAM_MADE;
    return data.result;
}

void makeAreaHistogram(unsigned char **image, int top, int bottom, int left, int right, int rows, int cols,
                       MyFloatPoint **centers, unsigned char rmin, unsigned char rmax, unsigned lightMean,
                       unsigned darkMean, unsigned thresh)
{
    if (image == nullptr)
        return;
    // The picture is cleared first so that every early return leaves it blank.
    clear_image_buffer(image);
    DVHistogramData data;
    if (calculateAreaHistogram(data, top, bottom, left, right, rows, cols, centers, rmin, rmax, lightMean, darkMean,
                               thresh) == AREA_HISTOGRAM_NONE)
        return;

    const int areaBase = kPanelRows - 1;
    const uint32_t areaMost = *std::max_element(data.area, data.area + kLevels);
    for (int level = 0; level < kLevels; ++level)
        paint(image, areaBase, level, 0, bar_rows(data.area[level], areaMost), kAreaBar);
    for (unsigned level : {unsigned(data.rmin), unsigned(data.rmax), data.threshold})
        mark(image, areaBase, level);

    if (data.moduleHistogram == 0)
        return;
    const int moduleBase = IMAGE_BUFFER_ROWS - 1;
    uint32_t moduleMost = 0;
    for (int level = 0; level < kLevels; ++level)
        moduleMost = std::max(moduleMost, data.darkModules[level] + data.lightModules[level]);
    for (int level = 0; level < kLevels; ++level) {
        const int darkRows = bar_rows(data.darkModules[level], moduleMost);
        // Light bars stack on dark ones. With dark 30, light 10 and a tallest stack of 40, dark
        // fills rows 0 to 179 and light fills rows 180 to 239. bothRows never falls below
        // darkRows, because the sum is never less than the dark count.
        const int bothRows = bar_rows(data.darkModules[level] + data.lightModules[level], moduleMost);
        paint(image, moduleBase, level, 0, darkRows, kDarkBar);
        paint(image, moduleBase, level, darkRows, bothRows, kLightBar);
    }
    for (unsigned level : {data.darkMean, data.lightMean, data.threshold})
        mark(image, moduleBase, level);
}
