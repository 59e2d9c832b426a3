#pragma once

// Emulation of the measuring aperture by blurring image pixels with the exact
// disc-over-pixel weights: the per-pixel aperture-weighted mean of scan lines
// and of the lazily blurred image plane, the uniform disc average of direct
// part marks, the separable Gaussian blur of whole regions with its border
// fill, and the module-centre reflectance of the two-dimensional graders.

#include <cstdint>

#include "QuilmarkCore/Aperture.h"

// Aperture weights of the current blur in 1/256 of a pixel, centred on row and
// column 48.
extern uint16_t weights[APERTURE_GRID * APERTURE_GRID];
// Aperture diameter of the current blur in 1/256 pixel; the blur radius in
// whole pixels is (ap256 + 255) / 512.
extern int ap256;
// Sum of the weights of the (2r + 1) x (2r + 1) blur window.
extern int weightSum;
// Source rows of the blurs and the plane the whole-image disc average writes.
extern unsigned char **input_image;
extern unsigned char **dest_image;

// Fills the weights for a diameter of ap / 256 pixels and makes source and
// destination the planes of later calls. In dot-peen mode before any Data
// Matrix result the blur's scratch rows are filled with the dot-peen
// background, whose value is returned; otherwise the weight sum.
int init_blur(int ap, unsigned char **source, unsigned char **destination, int height);
// Fills a weight table for a diameter of ap / 256 pixels.
int fillWeights(int ap, uint16_t *table);

// Aperture-weighted mean (1..254) of the source around the pixel; pixels
// within the blur radius of the image border come back raw, pixels outside
// the image as 0.
uint8_t blur_point(int row, int column);
// destination[c] = blur_point(row, c) for c from firstColumn up to (not
// including) endColumn; destination is the row's pixels, indexed by column.
// The window is read as init_blur split it: weights changed since are not
// seen.
void blur_row(int row, int firstColumn, int endColumn, unsigned char *destination);

// The pixel of the uniform disc average of the source. The averaged plane is
// made on first use after a new frame or a new aperture; pixels near the
// border come back raw.
uint8_t dpm_blur_point(int row, int column);
// A new camera frame makes the disc-averaged plane stale.
void blur_new_frame();

// Gaussian blur (sigma = diameter / 4) of a whole region in two separable
// passes through the work plane; a band of half the kernel at the borders is
// copied unblurred.
void blur_image_separable(unsigned char **source, unsigned char **destination, unsigned char **work, int height,
                          float diameter, int width);
// kernel[i] = 255 exp(-(centre - i)^2 / (2 sigma^2)), 8-bit, for i < size.
void FillArrayDiscreteGaussianKernel(uint8_t *kernel, int centre, int size, double sigma);

// Refills the unblurred border band of a blurred region from the nearest
// blurred pixels. Returns columnEnd.
int FixBlurBorder(unsigned char **rows, int band, int rowStart, int rowEnd, int columnStart, int columnEnd);

// One module-centre reading of a two-dimensional grader. The call replaces row
// and column by the centre's fractional offsets inside its local grid.
struct BlurParam {
    double diameter;  // pixels
    double row;
    double column;
    double dark;      // reference grey levels of the symbol
    double light;
    int32_t plain;    // 1: plain area weighting, 0: edge pixels unmixed
};
using blurParam = BlurParam;

// The grey value (1..254) the aperture sees at the module centre in the camera
// plane, edge pixels unmixed from their neighbours. A grid with no pixel
// inside the image gives the mean of the two reference levels.
double moduleBlur(BlurParam *p);
