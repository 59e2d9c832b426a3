#include "engine/linear/ApertureBlur.h"

#include <algorithm>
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

// Columns of a row blurred in one go: their sums stay in static rows.
constexpr int kRowChunk = 256;
// Most window cells whose pixels a 16-bit sum holds: 257 x 255 = 65535.
constexpr int kCellsPer16Bits = 257;

// The window of the last init_blur, split so that a row is blurred with few
// passes over its pixels. Each cell of the window with a weight lies in
// exactly one term, and every term reads a row of 16-bit sums made once per
// chunk: a single pixel reads its row widened; a pair of pixels of equal
// weight the same distance above and below the row reads the pair sums for
// that distance; where a window column is fully covered from row -h to row
// h, that column's run of 2h + 1 pixels reads the run sums for h, made from
// the pair sums. A piece is a run of terms of one weight whose pixels sum in
// 16 bits before they are weighed.
enum class TermKind { Pixel, Pair, Run };
struct BlurTerm {
    TermKind kind;
    int row;  // the row offset of a pixel, the distance of a pair, the half height of a run
    int column;
};
struct BlurPiece {
    uint16_t weight;
    int firstTerm;
    int endTerm;
};
BlurTerm blurTerms[kDiscRows * kDiscRows];
BlurPiece blurPieces[kDiscRows * kDiscRows];
int blurTermCount;
int blurPieceCount;
// The rows the terms read: widened pixel rows by row offset, pair sums up to
// the farthest pair, run sums up to the tallest run.
bool blurPixelRow[kDiscRows];
int blurPairDistance;
int blurRunHeight;
// Those rows over one chunk and the radius on each side of it: pixelRows by
// row offset + radius, pairSums and runSums by distance and half height.
constexpr int kChunkReach = kRowChunk + 2 * kMaxRadius;
uint16_t pixelRows[kDiscRows][kChunkReach];
uint16_t pairSums[kMaxRadius + 1][kChunkReach];
uint16_t runSums[kMaxRadius + 1][kChunkReach];
// Where each term reads the current chunk.
const uint16_t *termRows[kDiscRows * kDiscRows];
// What a piece of one term adds to it.
const uint16_t noPixels[kRowChunk] = {};
// The pixels of two pieces summed but for their last terms, and the weighed
// sums of the chunk, which start from half the window weight (the rounding
// of the mean) and go from one row to the other as pieces are added.
uint16_t pieceSums[2][kRowChunk];
int32_t halfWeights[kRowChunk];
int32_t chunkSums[2][kRowChunk];

int blur_radius() { return (ap256 + 255) / 512; }

// The passes of a row blur, kept out of line so that each runs over the
// chunk in vectors, of 256 bits where the processor has them (the same
// integers either way).
#if defined(__x86_64__) && defined(__GNUC__)
#define ROW_PASS [[gnu::noinline, gnu::target_clones("avx2", "default")]]
#else
#define ROW_PASS [[gnu::noinline]]
#endif

ROW_PASS void widen_row(uint16_t *__restrict sums, const unsigned char *__restrict pixels, int length) {
    for (int k = 0; k < length; ++k) sums[k] = pixels[k];
}

ROW_PASS void pair_sums(uint16_t *__restrict sums, const unsigned char *__restrict above,
                        const unsigned char *__restrict below, int length) {
    for (int k = 0; k < length; ++k) sums[k] = static_cast<uint16_t>(above[k] + below[k]);
}

ROW_PASS void sum_rows(uint16_t *__restrict sums, const uint16_t *__restrict a, const uint16_t *__restrict b,
                       int length) {
    for (int k = 0; k < length; ++k) sums[k] = static_cast<uint16_t>(a[k] + b[k]);
}

ROW_PASS void add_rows(uint16_t *__restrict sums, const uint16_t *__restrict a, const uint16_t *__restrict b,
                       int length) {
    for (int k = 0; k < length; ++k) sums[k] = static_cast<uint16_t>(sums[k] + a[k] + b[k]);
}

ROW_PASS void add_row(uint16_t *__restrict sums, const uint16_t *__restrict a, int length) {
    for (int k = 0; k < length; ++k) sums[k] = static_cast<uint16_t>(sums[k] + a[k]);
}

// out = base + (a1 + a2) x weightA + (b1 + b2) x weightB. Weights of at most
// 256 and 16-bit sums: each product is a widening 16-bit multiply.
ROW_PASS void add_weighed(int32_t *__restrict out, const int32_t *__restrict base, const uint16_t *__restrict a1,
                          const uint16_t *__restrict a2, uint16_t weightA, const uint16_t *__restrict b1,
                          const uint16_t *__restrict b2, uint16_t weightB, int length) {
    for (int k = 0; k < length; ++k)
        out[k] = base[k] + static_cast<uint16_t>(a1[k] + a2[k]) * weightA +
                 static_cast<uint16_t>(b1[k] + b2[k]) * weightB;
}

// The last pieces added as by add_weighed, and blur_point's (sum + W / 2) / W
// in integers, clamped to 1..254. The sums stay below 255 x 95 x 95 x 256 <
// 2^30, so 2 sum + 1 is an int and (2 sum + 1) / 2W in double precision lies
// at least 1 / (2W) inside its integer interval, far beyond its rounding
// error, and truncates to the same quotient without a division per pixel.
// The quotient is below 256: it is clamped as a byte.
ROW_PASS void weighed_means(unsigned char *__restrict destination, const int32_t *__restrict base,
                            const uint16_t *__restrict a1, const uint16_t *__restrict a2, uint16_t weightA,
                            const uint16_t *__restrict b1, const uint16_t *__restrict b2, uint16_t weightB,
                            double inverseOfTwice, int length) {
    for (int k = 0; k < length; ++k) {
        const int32_t sum = base[k] + static_cast<uint16_t>(a1[k] + a2[k]) * weightA +
                            static_cast<uint16_t>(b1[k] + b2[k]) * weightB;
        const auto q = static_cast<uint8_t>(static_cast<int>(static_cast<double>(2 * sum + 1) * inverseOfTwice));
        destination[k] = q < 1 ? 1 : (q > 254 ? 254 : q);
    }
}

#undef ROW_PASS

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


// Splits the window of the current weights into the terms and pieces of
// blur_row: the centred fully covered run of each window column that has one
// longer than a pixel, pairs of the other cells above and below the row with
// equal weights, then the cells left, all grouped by weight.
void make_blur_plan() {
    const int r = blur_radius();
    auto weight = [](int i, int j) { return weights[(kCentre + i) * APERTURE_GRID + kCentre + j]; };
    struct Weighed {
        uint16_t weight;
        BlurTerm term;
    };
    static Weighed found[kDiscRows * kDiscRows];
    static bool taken[kDiscRows * kDiscRows];
    auto cell = [r](int i, int j) -> bool & { return taken[(i + r) * kDiscRows + j + r]; };
    int count = 0;
    blurRunHeight = 0;
    blurPairDistance = 0;
    for (int j = -r; j <= r; ++j) {
        int h = -1;
        while (h < r && weight(h + 1, j) == 256 && weight(-h - 1, j) == 256) ++h;
        for (int i = -r; i <= r; ++i) cell(i, j) = weight(i, j) == 0 || (h >= 1 && i >= -h && i <= h);
        if (h < 1) continue;
        found[count++] = Weighed{256, BlurTerm{TermKind::Run, h, j}};
        if (h > blurRunHeight) blurRunHeight = h;
    }
    for (int a = 1; a <= r; ++a)
        for (int j = -r; j <= r; ++j) {
            if (cell(a, j) || cell(-a, j) || weight(a, j) != weight(-a, j)) continue;
            cell(a, j) = cell(-a, j) = true;
            found[count++] = Weighed{weight(a, j), BlurTerm{TermKind::Pair, a, j}};
            if (a > blurPairDistance) blurPairDistance = a;
        }
    std::fill(blurPixelRow, blurPixelRow + kDiscRows, false);
    // The run sums start from the row itself.
    blurPixelRow[r] = blurRunHeight >= 1;
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j)
            if (!cell(i, j)) {
                found[count++] = Weighed{weight(i, j), BlurTerm{TermKind::Pixel, i, j}};
                blurPixelRow[i + r] = true;
            }
    if (blurRunHeight > blurPairDistance) blurPairDistance = blurRunHeight;
    std::stable_sort(found, found + count, [](const Weighed &x, const Weighed &y) { return x.weight > y.weight; });
    blurTermCount = count;
    std::fill(halfWeights, halfWeights + kRowChunk, weightSum / 2);
    blurPieceCount = 0;
    int cells = 0;
    for (int t = 0; t < count; ++t) {
        const BlurTerm &term = found[t].term;
        const int termCells = term.kind == TermKind::Pixel ? 1 : (term.kind == TermKind::Pair ? 2 : 2 * term.row + 1);
        blurTerms[t] = term;
        BlurPiece *last = blurPieceCount > 0 ? &blurPieces[blurPieceCount - 1] : nullptr;
        if (last != nullptr && last->weight == found[t].weight && cells + termCells <= kCellsPer16Bits) {
            last->endTerm = t + 1;
            cells += termCells;
        } else {
            blurPieces[blurPieceCount++] = BlurPiece{found[t].weight, t, t + 1};
            cells = termCells;
        }
    }
}

// The pixels of a piece over the chunk as two rows to add: its terms but the
// last summed in the given row, and its last term.
void piece_rows(const BlurPiece &piece, uint16_t *sums, int length, const uint16_t *&first,
                const uint16_t *&second) {
    const int begin = piece.firstTerm, end = piece.endTerm;
    second = termRows[end - 1];
    if (end - begin == 1) {
        first = noPixels;
        return;
    }
    first = termRows[begin];
    if (end - begin == 2) return;
    sum_rows(sums, termRows[begin], termRows[begin + 1], length);
    int t = begin + 2;
    for (; t + 2 < end; t += 2) add_rows(sums, termRows[t], termRows[t + 1], length);
    if (t + 1 < end) add_row(sums, termRows[t], length);
    first = sums;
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
    make_blur_plan();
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
    const uint32_t windowWeight = static_cast<uint32_t>(weightSum);
    // The columns blur_point weighs; the others it returns raw (or 0).
    int from = firstColumn > r + 1 ? firstColumn : r + 1;
    int to = endColumn < imageWidth - r ? endColumn : imageWidth - r;
    if (input_image == nullptr || row <= r || row >= imageHeight - r || windowWeight == 0 || from > to) from = to = endColumn;
    for (int c = firstColumn; c < from; ++c) destination[c] = blur_point(row, c);
    const double inverseOfTwice = 0.5 / static_cast<double>(windowWeight);
    unsigned char *const *source = input_image + row;
    for (int c0 = from; c0 < to; c0 += kRowChunk) {
        const int length = to - c0 < kRowChunk ? to - c0 : kRowChunk;
        // The rows the terms read, over the chunk widened by the radius on
        // each side, so that a term of any column offset reads inside them.
        const int reachStart = c0 - r;
        const int reachLength = length + 2 * r;
        for (int i = -r; i <= r; ++i)
            if (blurPixelRow[i + r]) widen_row(pixelRows[i + r], source[i] + reachStart, reachLength);
        for (int d = 1; d <= blurPairDistance; ++d)
            pair_sums(pairSums[d], source[-d] + reachStart, source[d] + reachStart, reachLength);
        for (int h = 1; h <= blurRunHeight; ++h)
            sum_rows(runSums[h], h == 1 ? pixelRows[r] : runSums[h - 1], pairSums[h], reachLength);
        for (int t = 0; t < blurTermCount; ++t) {
            const BlurTerm &term = blurTerms[t];
            const uint16_t *rows = term.kind == TermKind::Pixel
                                       ? pixelRows[term.row + r]
                                       : (term.kind == TermKind::Pair ? pairSums : runSums)[term.row];
            termRows[t] = rows + r + term.column;
        }
        // Pieces two at a time; the last one or two with the means.
        const int32_t *sums = halfWeights;
        for (int p = 0; p < blurPieceCount; p += 2) {
            const BlurPiece &a = blurPieces[p];
            const uint16_t *a1, *a2, *b1 = noPixels, *b2 = noPixels;
            piece_rows(a, pieceSums[0], length, a1, a2);
            uint16_t weightB = 0;
            if (p + 1 < blurPieceCount) {
                piece_rows(blurPieces[p + 1], pieceSums[1], length, b1, b2);
                weightB = blurPieces[p + 1].weight;
            }
            if (p + 2 >= blurPieceCount) {
                weighed_means(destination + c0, sums, a1, a2, a.weight, b1, b2, weightB, inverseOfTwice, length);
                break;
            }
            int32_t *out = chunkSums[(p / 2) % 2];
            add_weighed(out, sums, a1, a2, a.weight, b1, b2, weightB, length);
            sums = out;
        }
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
