#pragma once

// The area histogram of a verified two-dimensional or postal symbol: the
// grey levels of the camera image over the symbol's area and at its module
// centres, counted, or drawn into a histogram picture. The symbol is the one
// the decode-result flags name (d_decoded, q_decoded, az_decoded,
// maxi_decoded, pn_decoded).

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

// calculateAreaHistogram's results.
constexpr int AREA_HISTOGRAM_NONE = 0;
constexpr int AREA_HISTOGRAM_MADE = 1;

struct DVHistogramData {
    // The symbol record the histogram is of (the caller's).
    int index = 0;
    // Pixels of the area by grey level.
    uint32_t area[256] = {};
    // Module centres by grey level: the modules that are light and dark.
    uint32_t lightModules[256] = {};
    uint32_t darkModules[256] = {};
    unsigned lightMean = 0;
    unsigned darkMean = 0;
    unsigned threshold = 0;
    unsigned char rmin = 0;
    unsigned char rmax = 0;
    int result = AREA_HISTOGRAM_NONE;
    // 1 when module centres were counted.
    uint8_t moduleHistogram = 0;
    // 1 when the verification was cancelled (set by the caller).
    uint8_t aborted = 0;
};

// Counts the camera-plane grey level at each of the rows x cols module
// centres (centers[r][c] is module (r, c) from the symbol's top-left module,
// as row and column) that lie in the image, into dark or light: by the
// module's decoded colour for a decoded Data Matrix, QR Code or Aztec symbol,
// else dark below thresh. The number of centres counted.
int make_histogram(int rows, int cols, MyFloatPoint **centers, unsigned thresh, uint32_t light[256],
                   uint32_t dark[256]);

// Fills data with the histogram of the pixels of the area (rows top to
// bottom, columns left to right, inclusive, kept inside the image) and of
// the module centres (make_histogram), and with the grey levels given: the
// threshold (a postal symbol's own, GetPnThreshold), Rmin and Rmax, and the
// light and dark means when module centres were counted. AREA_HISTOGRAM_MADE,
// or AREA_HISTOGRAM_NONE without an image or with an area outside it.
int calculateAreaHistogram(DVHistogramData &data, int top, int bottom, int left, int right, int rows, int cols,
                           MyFloatPoint **centers, unsigned char rmin, unsigned char rmax, unsigned lightMean,
                           unsigned darkMean, unsigned thresh);

// Draws the same histograms into the histogram picture image (480 rows of
// 512 bytes, cleared first; two columns a grey level): the area's in the top
// half, grey 255; the module centres' in the bottom half, the dark modules'
// (grey 96) with the light modules' (grey 192) stacked on them. Each half is
// scaled to its highest bar; a marker line (grey 128) over the blank part of
// the top half at Rmin, Rmax and the threshold, and of the bottom half at the
// dark mean, the light mean and the threshold. The picture stays blank when
// calculateAreaHistogram makes nothing.
void makeAreaHistogram(unsigned char **image, int top, int bottom, int left, int right, int rows, int cols,
                       MyFloatPoint **centers, unsigned char rmin, unsigned char rmax, unsigned lightMean,
                       unsigned darkMean, unsigned thresh);
