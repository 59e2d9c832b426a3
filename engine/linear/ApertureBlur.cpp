#include "engine/linear/ApertureBlur.h"

#include <cmath>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ImagePlanes.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxRun.h"

uint16_t weights[APERTURE_GRID * APERTURE_GRID];
int ap256;
int weightSum;
unsigned char **input_image;
unsigned char **dest_image;

namespace {

constexpr int kCentre = 48;
// The largest blur radius the weight table holds around its centre.
constexpr int kMaxRadius = 47;
constexpr int kMaxAp256 = (2 * kMaxRadius + 1) * 256;
constexpr int kDiscRows = 2 * kMaxRadius + 1;

// Disc-average state: per row offset of the disc (index i + center) the chord
// length, -1 for a row the disc does not use.
int center;
int offsets[kDiscRows];
int lengthOffsets;
int totalPixels;
long pixel_value;
int16_t imageDone;
// What the averaged plane was made from.
int doneAp256 = -1;
unsigned char **doneSource;
unsigned char **doneDestination;

// Columns of a row blurred in one go: their window sums stay in a stack array.
constexpr int kRowChunk = 256;

// A table entry of the blur window with a weight, as offsets from the pixel.
struct BlurTap {
    int row;
    int column;
    uint16_t weight;
};
BlurTap blurTaps[kDiscRows * kDiscRows];

int blur_radius() { return (ap256 + 255) / 512; }

// sums[k] += weight x source[k]; a weight of at most 256 keeps each product
// within 16 bits. Kept out of line: inlined, the compiler interleaves two taps
// in scalar code instead of running one tap over the columns in vectors.
[[gnu::noinline]] void add_weighted(uint32_t *__restrict sums, const unsigned char *__restrict source, uint16_t weight, int length) {
    for (int k = 0; k < length; ++k) sums[k] += static_cast<uint16_t>(weight * source[k]);
}

bool inside_image(int row, int column) {
    return row >= 0 && column >= 0 && row < imageHeight && column < imageWidth;
}

uint8_t clamp_grey(long v) {
    if (v < 1) return 1;
    if (v > 254) return 254;
    return static_cast<uint8_t>(v);
}

void setOffsets() {
    center = blur_radius();
    if (center > kMaxRadius) center = kMaxRadius;
    lengthOffsets = 2 * center + 1;
    totalPixels = 0;
    for (int i = -center; i <= center; ++i) {
        const uint16_t *row = weights + (kCentre + i) * APERTURE_GRID;
        int k = 0;
        while (kCentre + k < APERTURE_GRID && row[kCentre + k] == 256) ++k;
        offsets[i + center] = k > 0 ? 2 * k - 1 : -1;
        if (k > 0) totalPixels += 2 * k - 1;
    }
}

void blurImageOffsets() {
    const int c = center;
    const int lastRow = imageHeight - 1 - c;
    const int lastColumn = imageWidth - 1 - c;
    if (lastRow < c || lastColumn < c || totalPixels <= 0) return;
    for (int row = c; row <= lastRow; ++row) {
        // The window at the row's first column is summed afresh, which costs
        // one disc per row and keeps the sums exact whatever the disc's shape.
        long rowStartSum = 0;
        for (int i = -c; i <= c; ++i) {
            const int len = offsets[i + c];
            if (len < 0) continue;
            const int h = (len - 1) / 2;
            for (int col = c - h; col <= c + h; ++col) rowStartSum += input_image[row + i][col];
        }
        pixel_value = rowStartSum;
        dest_image[row][c] = static_cast<unsigned char>(pixel_value / totalPixels);
        for (int col = c + 1; col <= lastColumn; ++col) {
            for (int i = -c; i <= c; ++i) {
                const int len = offsets[i + c];
                if (len < 0) continue;
                const int h = (len - 1) / 2;
                pixel_value -= input_image[row + i][col - 1 - h];
                pixel_value += input_image[row + i][col + h];
            }
            dest_image[row][col] = static_cast<unsigned char>(pixel_value / totalPixels);
        }
    }
}

}  // namespace

int fillWeights(int ap, uint16_t *table) { return fillAperture256(table, ap / 2); }

int init_blur(int ap, unsigned char **source, unsigned char **destination, int) {
    if (ap < 0) ap = 0;
    if (ap > kMaxAp256) ap = kMaxAp256;
    std::memset(weights, 0, sizeof weights);
    fillWeights(ap, weights);
    ap256 = ap;
    const int r = blur_radius();
    weightSum = 0;
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) weightSum += weights[(kCentre + i) * APERTURE_GRID + kCentre + j];
    input_image = source;
    dest_image = destination;

    const Settings *s = currentSystemSetup;
    if (s->DotPeen() != 0 && d_decoded == nullptr) {
        const uint8_t background = dot_peen_background();
        if (tmp_buf != nullptr)
            for (int row = 0; row < imageHeight; ++row) std::memset(tmp_buf[row], background, imageWidth);
        return background;
    }
    return weightSum;
}

uint8_t blur_point(int row, int column) {
    if (input_image == nullptr || !inside_image(row, column)) return 0;
    const int r = blur_radius();
    if (row <= r || row >= imageHeight - r || column <= r || column >= imageWidth - r) return input_image[row][column];
    long sum = 0, w = 0;
    for (int i = -r; i <= r; ++i) {
        const uint16_t *wrow = weights + (kCentre + i) * APERTURE_GRID + kCentre;
        const unsigned char *prow = input_image[row + i] + column;
        for (int j = -r; j <= r; ++j) {
            sum += static_cast<long>(wrow[j]) * prow[j];
            w += wrow[j];
        }
    }
    if (w == 0) return input_image[row][column];
    return clamp_grey((sum + w / 2) / w);
}

void blur_row(int row, int firstColumn, int endColumn, unsigned char *destination) {
    if (destination == nullptr || firstColumn >= endColumn) return;
    const int r = blur_radius();
    int tapCount = 0;
    uint32_t windowWeight = 0;
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
            const uint16_t w = weights[(kCentre + i) * APERTURE_GRID + kCentre + j];
            windowWeight += w;
            if (w != 0) blurTaps[tapCount++] = BlurTap{i, j, w};
        }
    // The columns blur_point weighs; the others it returns raw (or 0).
    int from = firstColumn > r + 1 ? firstColumn : r + 1;
    int to = endColumn < imageWidth - r ? endColumn : imageWidth - r;
    if (input_image == nullptr || row <= r || row >= imageHeight - r || windowWeight == 0 || from > to) from = to = endColumn;
    for (int c = firstColumn; c < from; ++c) destination[c] = blur_point(row, c);
    // blur_point's (sum + W / 2) / W in integers. The sums stay below
    // 255 x 95 x 95 x 256 < 2^31, so (sum + 1/2) / W in double precision lies
    // at least 1 / (2W) inside its integer interval, far beyond its rounding
    // error, and truncates to the same quotient without a division per pixel.
    const uint32_t half = windowWeight / 2;
    const double inverse = 1.0 / static_cast<double>(windowWeight);
    for (int c0 = from; c0 < to; c0 += kRowChunk) {
        const int length = to - c0 < kRowChunk ? to - c0 : kRowChunk;
        uint32_t sums[kRowChunk];
        for (int k = 0; k < length; ++k) sums[k] = half;
        for (int t = 0; t < tapCount; ++t) {
            const BlurTap &tap = blurTaps[t];
            add_weighted(sums, input_image[row + tap.row] + c0 + tap.column, tap.weight, length);
        }
        for (int k = 0; k < length; ++k)
            destination[c0 + k] = clamp_grey(static_cast<long>((static_cast<double>(sums[k]) + 0.5) * inverse));
    }
    for (int c = to > from ? to : from; c < endColumn; ++c) destination[c] = blur_point(row, c);
}

void blur_new_frame() { imageDone = 0; }

uint8_t dpm_blur_point(int row, int column) {
    if (input_image == nullptr || dest_image == nullptr || !inside_image(row, column)) return 0;
    if (imageDone != 0 && (doneAp256 != ap256 || doneSource != input_image || doneDestination != dest_image))
        imageDone = 0;
    if (imageDone == 0) {
        setOffsets();
        blurImageOffsets();
        doneAp256 = ap256;
        doneSource = input_image;
        doneDestination = dest_image;
        imageDone = 1;
    }
    const int c = center;
    if (row < c || column < c || row >= imageHeight - c - 1 || column >= imageWidth - c - 1 || totalPixels <= 0)
        return input_image[row][column];
    return dest_image[row][column];
}

void FillArrayDiscreteGaussianKernel(uint8_t *kernel, int centre, int size, double sigma) {
    for (int i = 0; i < size; ++i) {
        const double d = static_cast<double>(centre - i);
        kernel[i] = static_cast<uint8_t>(static_cast<unsigned>(std::exp(-d * d / (2.0 * sigma * sigma)) * 255.0));
    }
}

void blur_image_separable(unsigned char **source, unsigned char **destination, unsigned char **work, int height,
                          float diameter, int width) {
    constexpr int kMaxKernel = 255;
    const double sigma = diameter / 4.0;
    int size = sigma > 0.0 ? static_cast<int>(std::ceil(6.0 * sigma)) : 1;
    if (size % 2 == 0) ++size;
    if (size > kMaxKernel) size = kMaxKernel;
    const int h = size / 2;
    uint8_t kernel[kMaxKernel];
    if (sigma > 0.0)
        FillArrayDiscreteGaussianKernel(kernel, h, size, sigma);
    else
        kernel[0] = 255;
    long b = 0;
    for (int k = 0; k < size; ++k) b += kernel[k];
    const int64_t d = (int64_t{1} << 24) / b;

    for (int row = 0; row < height; ++row) {
        const unsigned char *src = source[row];
        unsigned char *dst = work[row];
        for (int col = 0; col < width; ++col) {
            if (col < h || col >= width - h) {
                dst[col] = src[col];
                continue;
            }
            int64_t sum = b / 2;
            for (int k = 0; k < size; ++k) sum += static_cast<int64_t>(src[col - h + k]) * kernel[k];
            dst[col] = static_cast<unsigned char>((d * sum) >> 24);
        }
    }
    for (int col = 0; col < width; ++col) {
        for (int row = 0; row < height; ++row) {
            if (row < h || row >= height - h) {
                destination[row][col] = work[row][col];
                continue;
            }
            int64_t sum = b / 2;
            for (int k = 0; k < size; ++k) sum += static_cast<int64_t>(work[row - h + k][col]) * kernel[k];
            destination[row][col] = static_cast<unsigned char>((d * sum) >> 24);
        }
    }
}

int FixBlurBorder(unsigned char **rows, int band, int rowStart, int rowEnd, int columnStart, int columnEnd) {
    const int a = 8 * (band / 8) + 8;
    const int n = band < a / 2 ? a / 2 : a;
    const int left = columnStart + n;
    const int right = columnEnd - n - 1;
    if (rows == nullptr || left > right) return columnEnd;
    if (rowStart < 0) rowStart = 0;
    if (rowEnd > imageHeight) rowEnd = imageHeight;
    if (columnStart < 0) columnStart = 0;
    if (columnEnd > imageWidth) columnEnd = imageWidth;
    if (left >= imageWidth || right < 0) return columnEnd;

    auto copy_clamped = [&](int to, int from) {
        if (to == from) {
            // The row keeps its inner pixels; only the bands change.
            for (int col = columnStart; col < columnEnd && col < left; ++col) rows[to][col] = rows[from][left];
            for (int col = right + 1 > columnStart ? right + 1 : columnStart; col < columnEnd; ++col)
                rows[to][col] = rows[from][right];
            return;
        }
        for (int col = columnStart; col < columnEnd; ++col) {
            const int c = col < left ? left : (col > right ? right : col);
            rows[to][col] = rows[from][c];
        }
    };
    const int lastInner = imageHeight - n - 1;
    const int bottomSource = rowEnd - n - 1;
    for (int row = rowStart; row < rowEnd; ++row) {
        if (row < n) {
            if (n < imageHeight) copy_clamped(row, n);
        } else if (row < lastInner) {
            copy_clamped(row, row);
        } else if (bottomSource >= 0 && bottomSource < imageHeight) {
            copy_clamped(row, bottomSource);
        }
    }
    return columnEnd;
}

double moduleBlur(BlurParam *p) {
    const double d = p->diameter;
    const double referenceMean = (p->dark + p->light) / 2.0;
    const double fallback = referenceMean < 1.0 ? 1.0 : (referenceMean > 254.0 ? 254.0 : referenceMean);
    const int size = (std::isfinite(d) && d > -2.0 && d < APERTURE_GRID - 2) ? static_cast<int>(d) + 2 : -1;
    const auto placeable = [](double v) { return std::isfinite(v) && std::fabs(v) < 1.0e6; };
    if (size <= 0 || camera_rows == nullptr || !placeable(p->row) || !placeable(p->column)) return fallback;
    const int top = static_cast<int>(p->row - d / 2.0);
    const int left = static_cast<int>(p->column - d / 2.0);
    p->row -= top;
    p->column -= left;
    static float area[APERTURE_GRID * APERTURE_GRID];
    fillAperture(area, static_cast<float>(p->row), static_cast<float>(p->column), static_cast<float>(d / 2.0));

    auto usable = [](int r, int c) { return r > 0 && c > 0 && r < imageHeight && c < imageWidth; };
    double weightTotal = 0.0, weighted = 0.0;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
            const float w = area[i * APERTURE_GRID + j];
            if (w > 0.0f && usable(top + i, left + j)) {
                weightTotal += w;
                weighted += w * camera_rows[top + i][left + j];
            }
        }
    if (weightTotal <= 0.0) return fallback;
    const double m = weighted / weightTotal;
    const bool lightModule = m > referenceMean;

    double total = 0.0;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
            const double b = area[i * APERTURE_GRID + j];
            const int r = top + i, c = left + j;
            if (!(b > 0.0) || !usable(r, c)) continue;
            const double px = camera_rows[r][c];
            if (b == 1.0) {
                total += px;
            } else if (p->plain != 0) {
                total += b * px;
            } else {
                int lo = 255, hi = 0;
                for (int rr = r - 1; rr <= r + 1; ++rr)
                    for (int cc = c - 1; cc <= c + 1; ++cc) {
                        if (!inside_image(rr, cc)) continue;
                        const int v = camera_rows[rr][cc];
                        if (v < lo) lo = v;
                        if (v > hi) hi = v;
                    }
                if (lightModule)
                    total += (px < lo + b * (hi - lo)) ? px - lo * (1.0 - b) : b * hi;
                else
                    total += (px > hi + b * (lo - hi)) ? px - hi * (1.0 - b) : b * lo;
            }
        }
    double result = total / weightTotal;
    if (total == 0.0) result = m;
    if (result < 1.0) result = 1.0;
    if (result > 254.0) result = 254.0;
    return result;
}
