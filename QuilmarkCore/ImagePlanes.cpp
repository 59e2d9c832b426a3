/*
 * Builds the image planes the 2D engine thresholds and decodes from, all held by the shared bitmap
 * bmp: the camera frame, a blurred plane, a black plane and a black-and-white plane. BlurImage
 * picks the path by dot-peen and blur settings, and records the camera rows and the plane in use
 * in shared globals. The threshold routines fill one shared histogram, trim its extreme 0.2 % at
 * each end and pick the split of least class variance, then store it in the bitmap.
 * ConstructBlackWhiteImage reads that threshold, so calc_thresh has to run first. The dot-peen
 * helpers read peen_ap and peen_r_count from InitStick and draw chords across dots into the
 * blurred plane.
 */
#include "QuilmarkCore/ImagePlanes.h"

#include <cmath>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/linear/ApertureBlur.h"

// Set by BlurImage in dot-peen mode to the black plane when blurring, or to the camera rows when
// not.
unsigned char **tmp_blur = nullptr;
// Camera rows recorded by BlurImage; the dot-peen helpers read them when blurring is off.
unsigned char **image1_cp = nullptr;
// Shared by both threshold routines and cleared at the start of each, so it holds only the latest
// window.
uint32_t histogr_color[256];
// Whole-pixel dot diameter from InitStick; circle_pairs uses half of it as the circle radius.
int peen_ap = 0;
// Number of chord offsets drawn per dot, never below 1.
int peen_r_count = 1;
// Nonzero restricts plane_region to the code area.
int isMultiMode = 0;

namespace {

struct Region {
    int top, bottom, left, right;  // bottom and right exclusive
};

// The whole image, or the code area in multi-symbol mode, kept inside the
// image.
Region plane_region() {
    Region r{0, imageHeight, 0, imageWidth};
    if (isMultiMode != 0) r = Region{codeTop, codeBottom, codeLeft, codeRight};
    if (r.top < 0) r.top = 0;
    if (r.left < 0) r.left = 0;
    if (r.bottom > imageHeight) r.bottom = imageHeight;
    if (r.right > imageWidth) r.right = imageWidth;
    return r;
}

// The diameter in 1/256 pixel; the weight table bounds what is used of it.
int aperture256(float diameter) {
    // The negated comparison also sends NaN to 0. For example, 2.5 becomes 640.
    if (!(diameter > 0.0f)) return 0;
    if (diameter > 1.0e6f) return 256000000;
    return static_cast<int>(diameter * 256.0f + 0.5f);
}

bool inside_image(int row, int column) {
    return row >= 0 && column >= 0 && row < imageHeight && column < imageWidth;
}

// Trims the darkest and the brightest 0.2 % of the counted pixels off the
// histogram; false when no grey range is left. hi is exclusive.
bool trim_histogram(uint32_t *h, int &lo, int &hi) {
    uint64_t total = 0;
    for (int k = 0; k < 256; ++k) total += h[k];
    const uint64_t e = static_cast<uint64_t>(static_cast<double>(total) * 0.002 + 0.5);
    lo = 0;
    hi = 256;
    if (e < 1) return true;
    uint64_t running = 0;
    for (int k = 0; k < 256; ++k) {
        running += h[k];
        if (running >= e) {
            const uint64_t excess = running - e;
            h[k] = static_cast<uint32_t>(excess);
            lo = excess > 0 ? k : k + 1;
            break;
        }
    }
    running = 0;
    for (int k = 255; k >= 0; --k) {
        running += h[k];
        if (running >= e) {
            const uint64_t excess = running - e;
            h[k] = static_cast<uint32_t>(excess);
            hi = excess > 0 ? k + 1 : k;
            break;
        }
    }
    return hi > lo;
}

// Variance of the grey levels of bins [from, to); 0 for an empty class.
float class_variance(const uint32_t *h, int from, int to) {
    uint64_t n = 0, sum = 0;
    for (int k = from; k < to; ++k) {
        n += h[k];
        sum += static_cast<uint64_t>(k) * h[k];
    }
    if (n == 0) return 0.0f;
    const float mean = static_cast<float>(sum) / static_cast<float>(n);
    float spread = 0.0f;
    for (int k = from; k < to; ++k) {
        const float d = static_cast<float>(k) - mean;
        spread += static_cast<float>(h[k]) * d * d;
    }
    return spread / static_cast<float>(n);
}

// The threshold that splits the trimmed histogram into two classes of least
// summed variance: the middle of the first and last candidates reaching it.
int least_variance_threshold(const uint32_t *h, int lo, int hi) {
    float best = 0.0f;
    int first = -1, last = -1;
    for (int t = lo; t < hi; ++t) {
        const float score = class_variance(h, lo, t) + class_variance(h, t, hi);
        if (first < 0 || score < best) {
            best = score;
            first = last = t;
        } else if (score == best) {
            last = t;
        }
    }
    return (first + last) / 2;
}

// The same over a raw buffer's window, with the choice of the aiming
// threshold: ties of the best score take their middle; without a tie, the
// last improving candidate whose two classes were closer in variance than
// those of every earlier improving candidate.
int aim_threshold(const uint32_t *h, int lo, int hi) {
    float best = 0.0f;
    bool any = false;
    int tieStart = -1, tieLast = -1, chosen = -1;
    float closest = 50000.0f;
    for (int t = lo; t < hi; ++t) {
        const float low = class_variance(h, lo, t), high = class_variance(h, t, hi);
        const float score = low + high;
        if (!any || score < best) {
            any = true;
            best = score;
            tieStart = t;
            // Each strict improvement drops earlier ties, so only ties of the final best score are
            // averaged.
            tieLast = -1;
            const float diff = std::fabs(low - high);
            // chosen moves only on improving candidates whose class variances are closer than any
            // before; closest starts high so the first improvement always sets it.
            if (diff < closest) {
                closest = diff;
                chosen = t;
            }
        } else if (score == best) {
            tieLast = t;
        }
    }
    if (tieLast >= 0) return (tieStart + tieLast) / 2;
    return chosen >= 0 ? chosen : tieStart;
}

// Chords are drawn in the colour opposite to the background.
uint8_t dot_colour() { return dot_peen_background() == PIXEL_WHITE ? PIXEL_BLACK : PIXEL_WHITE; }

unsigned char **peen_source() { return currentSystemSetup->DoBlur() != 0 ? black_image_rows : image1_cp; }

// Draws a line between the two points of each pair of opposite points on the
// dot-peen circle whose source pixels are both dark (or both light).
void circle_pairs(int r, int c, bool dark) {
    unsigned char **src = peen_source();
    if (src == nullptr || bmp == nullptr) return;
    const unsigned t = bmp->GetThresh();
    auto qualifies = [&](int row, int column) {
        if (!inside_image(row, column)) return false;
        return dark ? src[row][column] < t : src[row][column] >= t;
    };
    for (int i = 0; i < peen_r_count; ++i) {
        const int n = peen_ap * peen_ap / 4 - i * i;
        const int a = small_sqrt(n < 0 ? 0 : n);
        const int pairs[4][4] = {
            {r - a, c + i, r + a, c - i},
            {r - i, c + a, r + i, c - a},
            {r + i, c + a, r - i, c - a},
            {r + a, c + i, r - a, c - i},
        };
        for (const auto &p : pairs) {
            if (qualifies(p[0], p[1]) && qualifies(p[2], p[3])) connect_points(p[1], p[0], p[3], p[2]);
        }
    }
}

}  // namespace

uint8_t dot_peen_background() {
    const Settings *s = currentSystemSetup;
    const bool inverted = s->NegativeMode() != 0 || s->InvertImage() != 0;
    const bool plain = s->SpecularMode() == 0 && selectedLights != 9;
    // Unless speculars are enabled or selectedLights equals 9, a non-inverted image gives a black
    // background and an inverted one a white background. Either of those two conditions swaps the
    // result.
    return inverted == plain ? PIXEL_WHITE : PIXEL_BLACK;
}

void Bitmapfile::BlurImage(float diameter) {
    // Nothing happens when the second plane can't be allocated.
    if (blurredRows == nullptr && !AllocSecondImage()) return;
    image1_cp = frameRows;
    const Settings *s = currentSystemSetup;
    if (s->DotPeen() == 0) {
        // The blur weights are set from the diameter less the aperture reduction, floored at 0.01.
        // The fast separable blur is used only when enabled and its temporary rows exist or can be
        // allocated.
        float d = diameter - GetApertureReductionAmount();
        if (d < 0.01f) d = 0.01f;
        init_blur(aperture256(d), frameRows, blurredRows, planeHeight);
        if (s->UseFastBlur() != 0 && (tmpRows != nullptr || AllocTmpImgArray()))
            blur_image_separable(frameRows, blurredRows, tmpRows, planeHeight, diameter, planeWidth);
        else
            BlurShadingImage(diameter);
        tmp_buf = blurredRows;
        SetActiveImage(BLURRED_PLANE);
        return;
    }
    const bool blur = s->DoBlur() != 0;
    // In dot-peen mode tmp_buf points at the blurred plane whenever a black plane exists or can be
    // allocated for blurring.
    if (black_image_rows != nullptr || (blur && AllocSpecularImage())) tmp_buf = blurredRows;
    if (blur && black_image_rows != nullptr) {
        init_blur(aperture256(diameter), frameRows, black_image_rows, planeHeight);
        BlurShadingImage(diameter);
        tmp_blur = black_image_rows;
        SetActiveImage(BLACK_IMAGE_PLANE);
        return;
    }
    // When blurring is asked but no black plane could be had, neither branch runs and the active
    // plane is left unchanged.
    if (!blur) {
        if (d_decoded == nullptr) {
            const uint8_t background = dot_peen_background();
            // The blurred plane is cleared to the background so that peen_evaluate_point draws dot
            // chords onto an empty field, unless d_decoded is set.
            for (int r = 0; r < planeHeight; ++r) std::memset(blurredRows[r], background, size_t(planeWidth));
        }
        tmp_blur = frameRows;
        SetActiveImage(CAMERA_PLANE);
    }
}

void BlurShadingImage(float diameter) {
    if (bmp == nullptr) return;
    // Rounds the radius up to whole pixels from 1/256 units: diameter 3 gives 768 and radius 1,
    // and diameter 5 gives 1280 and radius 2.
    int radius = (aperture256(diameter) + 255) >> 9;
    if (radius < 1) radius = 1;
    const Region region = plane_region();
    unsigned char **target = currentSystemSetup->DotPeen() != 0 ? black_image_rows : bmp->blurredRows;
    if (target == nullptr) return;
    BlurMmxImage(input_image, weights, target, radius, region.top, region.bottom, region.left, region.right);
    FixBlurBorder(target, radius, region.top, region.bottom, region.left, region.right);
}

// The source and weight arguments are ignored; blur_row does the work. The region shrinks by the
// margin on every side so each blurred pixel's window stays inside it.
void BlurMmxImage(unsigned char **, const uint16_t *, unsigned char **destination, int margin, int top, int bottom,
                  int left, int right) {
    if (destination == nullptr) return;
    const int firstRow = top + margin < 0 ? 0 : top + margin;
    const int endRow = bottom - margin > imageHeight ? imageHeight : bottom - margin;
    const int firstColumn = left + margin < 0 ? 0 : left + margin;
    const int endColumn = right - margin > imageWidth ? imageWidth : right - margin;
    for (int r = firstRow; r < endRow; ++r) blur_row(r, firstColumn, endColumn, destination[r]);
}

void BlurModuleCenters(int aperture) {
    if (bmp == nullptr || camera_rows == nullptr) return;
    unsigned char **target = currentSystemSetup->DotPeen() != 0 ? black_image_rows : bmp->blurredRows;
    if (target == nullptr) return;
    const int rows = dmx_total_symbol_rows(0);
    const int columns = dmx_total_symbol_cols(0);
    const int radius = static_cast<int>(CalcApertureDiam(static_cast<short>(aperture)) + 0.5);
    // Indices -1 and rows or columns include the quiet-zone ring around the symbol.
    for (int i = -1; i <= rows; ++i) {
        for (int j = -1; j <= columns; ++j) {
            const IntPoint centre = GetCenter(i, j);
            const int r = centre.x, c = centre.y;
            if (!inside_image(r, c)) continue;
            // Only centres whose blur disc lies inside the image and strictly inside the bitmap's
            // area are blurred; the others copy the camera pixel.
            const bool blurrable = radius < r && r < imageHeight - 1 - radius && radius < c &&
                                   c < imageWidth - 1 - radius && bmp->areaTop < r && r < bmp->areaBottom &&
                                   bmp->areaLeft < c && c < bmp->areaRight;
            target[r][c] = blurrable ? blur_point(r, c) : camera_rows[r][c];
        }
    }
}

void ConstructBlackWhiteImage(float) {
    if (bmp == nullptr) return;
    if (bmp->blackWhiteRows == nullptr && !bmp->AllocBlackWhiteImg()) return;
    const Settings *s = currentSystemSetup;
    unsigned char **source = bmp->frameRows;
    if (s->DoBlur() != 0) source = s->DotPeen() != 0 ? black_image_rows : bmp->blurredRows;
    if (source == nullptr) return;
    const Region region = plane_region();
    // With limit thresh-1, pixels at or above the threshold become white. A threshold of 0 wraps
    // the limit to 65535, which turns every pixel black.
    MakeBlackWhiteImg(source, bmp->blackWhiteRows, static_cast<uint16_t>(bmp->GetThresh() - 1), region.top,
                      region.bottom, region.left, region.right);
}

void MakeBlackWhiteImg(unsigned char **source, unsigned char **destination, uint16_t limit, int top, int bottom,
                       int left, int right) {
    if (source == nullptr || destination == nullptr) return;
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    if (bottom > imageHeight) bottom = imageHeight;
    if (right > imageWidth) right = imageWidth;
    for (int r = top; r < bottom; ++r) {
        const unsigned char *in = source[r];
        unsigned char *out = destination[r];
        for (int c = left; c < right; ++c) out[c] = in[c] > limit ? PIXEL_WHITE : PIXEL_BLACK;
    }
}

int Bitmapfile::calc_thresh(int mode, int firstRow, int endRow, int firstColumn, int endColumn) {
    unsigned char **remembered = activeRows;
    // Mode 1 reads the black plane in dot-peen mode, otherwise the blurred plane. Mode 2 reads the
    // black plane, and mode 3 counts display_image, with bin 0 while it is null.
    switch (mode) {
    case 1: SetActiveImage(currentSystemSetup->DotPeen() != 0 ? BLACK_IMAGE_PLANE : BLURRED_PLANE); break;
    case 2: SetActiveImage(BLACK_IMAGE_PLANE); break;
    default: SetActiveImage(CAMERA_PLANE); break;
    }
    if (firstRow < 0) firstRow = 0;
    if (firstColumn < 0) firstColumn = 0;
    if (endRow > getheight()) endRow = getheight();
    if (endColumn > getwidth()) endColumn = getwidth();
    std::memset(histogr_color, 0, sizeof histogr_color);
    for (int r = firstRow; r < endRow; ++r) {
        for (int c = firstColumn; c < endColumn; ++c) {
            if (mode == 3)
                ++histogr_color[display_image != nullptr ? display_image[r][c] : 0];
            else
                ++histogr_color[Getpixel(unsigned(r), unsigned(c)) & 0xFF];
        }
    }
    int lo, hi;
    int result = -1;
    // -1 when trimming leaves no grey range.
    if (trim_histogram(histogr_color, lo, hi)) result = least_variance_threshold(histogr_color, lo, hi);
    // The active rows are restored, so computing a threshold never changes the plane other code
    // reads.
    activeRows = remembered;
    SetThresh(static_cast<unsigned>(result));
    return result;
}

int Bitmapfile::calcAimDpmThreshOnImg(const unsigned char *buffer, int stride, int, int firstRow, int endRow,
                                      int firstColumn, int endColumn) {
    std::memset(histogr_color, 0, sizeof histogr_color);
    if (buffer != nullptr) {
        // Only the start bounds are clamped; callers must keep endRow and endColumn within the
        // buffer. The buffer is read row-major with the given stride.
        for (int r = firstRow < 0 ? 0 : firstRow; r < endRow; ++r)
            for (int c = firstColumn < 0 ? 0 : firstColumn; c < endColumn; ++c)
                ++histogr_color[buffer[size_t(r) * size_t(stride) + size_t(c)]];
    }
    int lo, hi;
    int result = -1;
    if (trim_histogram(histogr_color, lo, hi)) result = aim_threshold(histogr_color, lo, hi);
    SetThresh(static_cast<unsigned>(result));
    return result;
}

void Bitmapfile::InitStick(float a, float b) {
    peen_ap = static_cast<int>(a);
    // For example, a=9 gives 9/4+1 = 3 offsets and a=8 gives 2.
    peen_r_count = peen_ap / 4 + (peen_ap % 2 != 0 ? 1 : 0);
    if (peen_r_count < 1) peen_r_count = 1;
    // The black plane and its blur weights are prepared only when a does not exceed b.
    if (a <= b) {
        AllocSpecularImage();
        init_blur(aperture256(a), frameRows, black_image_rows, planeHeight);
    }
}

void peen_evaluate_point(int row, int column) {
    if (bmp == nullptr || bmp->blurredRows == nullptr || !inside_image(row, column)) return;
    unsigned char **src = peen_source();
    if (src == nullptr) return;
    unsigned char &target = bmp->blurredRows[row][column];
    const bool dark = src[row][column] < bmp->GetThresh();
    // On a black background a dark pixel over a still-black target draws light chords, and a light
    // pixel paints the target white; a white background mirrors this.
    if (dot_peen_background() == PIXEL_BLACK) {
        if (dark && target == PIXEL_BLACK)
            invert_peen_circle(row, column);
        else if (!dark)
            target = PIXEL_WHITE;
    } else {
        if (!dark && target == PIXEL_WHITE)
            peen_circle(row, column);
        else if (dark)
            target = PIXEL_BLACK;
    }
}

void peen_circle(int row, int column) { circle_pairs(row, column, true); }

void invert_peen_circle(int row, int column) { circle_pairs(row, column, false); }

void connect_points(int x1, int y1, int x2, int y2) {
    if (bmp == nullptr || bmp->blurredRows == nullptr) return;
    unsigned char **target = bmp->blurredRows;
    const unsigned char colour = dot_colour();
    const int dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
    auto draw = [&](int row, int column) {
        if (inside_image(row, column)) target[row][column] = colour;
    };
    // The longer axis is stepped one pixel at a time and the far endpoint is left out. For
    // example, (0,0) to (4,2) marks columns 0 to 3 in rows 0, 0, 1, 1. Identical points draw
    // nothing.
    if (dy < dx) {
        const bool secondFirst = x2 < x1;
        const int startColumn = secondFirst ? x2 : x1, startRow = secondFirst ? y2 : y1;
        const int otherRow = secondFirst ? y1 : y2;
        for (int j = 0; j < dx; ++j) draw(startRow + (j * (otherRow - startRow)) / dx, startColumn + j);
    } else {
        const bool secondFirst = y2 < y1;
        const int startRow = secondFirst ? y2 : y1, startColumn = secondFirst ? x2 : x1;
        const int otherColumn = secondFirst ? x1 : x2;
        for (int j = 0; j < dy; ++j) draw(startRow + j, startColumn + (j * (otherColumn - startColumn)) / dy);
    }
}

int small_sqrt(int n) {
    // The table holds rounded roots, so 6 gives 2 and 7 gives 3. Above 20 std::sqrt is rounded,
    // and negative input gives 0.
    static const int table[21] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
    if (n < 0) return 0;
    if (n <= 20) return table[n];
    return static_cast<int>(std::sqrt(static_cast<double>(n)) + 0.5);
}
