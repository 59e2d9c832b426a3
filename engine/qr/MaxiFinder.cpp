// The MaxiCode bull's-eye search, the resampling around it, and the module
// lattice rebuilt from the spectrum of the symbol's edge map.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/FFT2d.h"
#include "engine/qr/MaxiDecoder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Single-precision 0.8 and 1.2: the run pairs' band around their mean.
constexpr double kRunLow = 0.7999999970197678;
constexpr double kRunHigh = 1.2000000029802322;
// A bull's eye blurred to a third of a module scores from about 0.5; a
// candidate near its centre climbs there from lower. At 3 or 4 pixels a
// module the rows' candidate lies a pixel or two, half a ring, off the
// centre and scores about 0.1: every candidate of both run tests that
// scores above 0 climbs.
constexpr double kScoreNeeded = 0.5;
constexpr double kClimbFrom = 0.0;
// A row's black/white pixels correlate with the expected bull's eye at
// least this much where the alternative search scores it.
constexpr double kTemplateNeeded = 0.7;
// The bull's-eye score reads the 30 x 30 pixels of lowCrop from index 49,
// lowRes from 81.
constexpr int kScoreFirst = 49, kScoreSize = 30, kLowCropOffset = 32;

// Mean of the n brightest and of the n darkest values of a histogram, the
// last bin taken in part.
void histogramMeans(const int *histogram, double n, double &bright, double &dark)
{
    double taken = 0, sum = 0;
    for (int g = 255; g >= 0 && taken < n; --g) {
        const double use = std::min<double>(histogram[g], n - taken);
        taken += use;
        sum += use * g;
    }
    bright = taken > 0 ? sum / taken : 255;
    taken = sum = 0;
    for (int g = 0; g <= 255 && taken < n; ++g) {
        const double use = std::min<double>(histogram[g], n - taken);
        taken += use;
        sum += use * g;
    }
    dark = taken > 0 ? sum / taken : 0;
}

uint8_t meanThreshold(double bright, double dark)
{
    return static_cast<uint8_t>(static_cast<int>((bright + dark) / 2 + 0.5));
}

}  // namespace

double MaxiDecoder::GetThreshold(double share)
{
    int histogram[256] = {};
    for (int y = searchTop; y < searchBottom; ++y)
        for (int x = searchLeft + 1; x < searchRight; ++x)
            ++histogram[greyRows[y][x]];
    double bright = 0, dark = 0;
    histogramMeans(histogram, share * searchWidth * searchHeight, bright, dark);
    threshold = meanThreshold(bright, dark);
    return bright - dark;
}

bool MaxiDecoder::SetImage(Bitmapfile *image, double share)
{
    imageWidth = image->getwidth();
    imageHeight = image->getheight();
    // The search reads the camera picture: the measuring aperture, fixed in
    // mils, can be wider than the rings of a small symbol and merge them.
    image->SetActiveImage(CAMERA_PLANE);
    greyRows = image->activeRows;
    // Dark and light means closer than this are the noise of a plain
    // window: its black/white image is noise, with no bull's eye to find.
    constexpr double kLeastContrast = 40;
    if (GetThreshold(share) < kLeastContrast)
        return false;
    bwRows = image->blackWhiteRows;
    for (int y = searchTop; y < searchBottom; ++y)
        for (int x = searchLeft; x < searchRight; ++x)
            bwRows[y][x] = greyRows[y][x] > threshold ? 255 : 0;
    return true;
}

namespace {

// The finder's black/white pixel: the plane inside the search window, the
// picture against the threshold beyond it. True for dark.
bool finderDark(const MaxiDecoder &d, int y, int x)
{
    if (y >= d.searchTop && y < d.searchBottom && x >= d.searchLeft && x < d.searchRight)
        return d.bwRows[y][x] == 0;
    return d.greyRows[y][x] <= d.threshold;
}

// Where the grey profile from a to b, one pixel apart, crosses the
// threshold, as a fraction of the pixel step.
double crossing(const MaxiDecoder &d, double a, double b)
{
    return a == b ? 0.5 : (d.threshold - a) / (b - a);
}

// The same between pixels p - 1 and p of a row.
double edgeFraction(const MaxiDecoder &d, int y, int p)
{
    return crossing(d, d.greyRows[y][p - 1], d.greyRows[y][p]);
}

// The same between rows p - 1 and p of a column.
double columnEdgeFraction(const MaxiDecoder &d, int x, int p)
{
    return crossing(d, d.greyRows[p - 1][x], d.greyRows[p][x]);
}

// Within this share, or within two pixels of its diameter, the bull's eye
// is taken for round: each end of a diameter is measured to about a pixel,
// which on a small symbol is more than this share.
constexpr double kRoundWithin = 0.04;

bool pairsInBand(const int *r, double lo, double hi)
{
    static const int pairs[6] = {1, 2, 3, 6, 7, 8};
    for (const int i : pairs) {
        const int s = r[i] + r[i + 1];
        if (!(s > lo && s < hi))
            return false;
    }
    return true;
}

// The column test through row y of column x: runs 5 to 9 down from row y,
// the light centre first, then runs 5 (continued) to 1 up from row y - 1;
// true when their pairs lie strictly between lo and hi. bottom9 is the row
// below run 9, top1 the first row of run 1. A run that could no longer
// pass ends the test (a run of a pair as long as the pair may be, a centre
// longer than span, the bull's eye's width): a column along a light stripe
// is not walked to the image's edge. The outer runs 0 and 10 are not read.
bool columnInBand(const MaxiDecoder &d, int x, int y, double lo, double hi, int span, int &bottom9, int &top1)
{
    int v[11] = {};
    auto longest = [hi, span](int i) { return i == 5 ? span : int(hi); };
    int down = y;
    for (int i = 5; i <= 9; ++i) {
        const bool dark = (i & 1) == 0;
        for (; down < d.imageHeight && finderDark(d, down, x) == dark; ++down)
            if (++v[i] > longest(i))
                return false;
    }
    int up = y - 1;
    for (int i = 5; i >= 1; --i) {
        const bool dark = (i & 1) == 0;
        for (; up >= 0 && finderDark(d, up, x) == dark; --up)
            if (++v[i] > longest(i))
                return false;
    }
    bottom9 = down;
    top1 = up + 1;
    return pairsInBand(v, lo, hi);
}

// The bull's-eye score at the candidate centre, from the resampled pixels
// it reads.
double scoreHere(MaxiDecoder &d);

// The score at the candidate centre, paid for from the run's score work
// with the image pixels it reads (each of the patch's pixels averages the
// pixels its block touches); false, with nothing scored, once that work is
// spent.
bool chargedScore(MaxiDecoder &d, double &value)
{
    const double unit = d.finderDiameter / 6.4 / 4;
    const double area = kScoreSize * (unit + 1) * kScoreSize * (unit * d.finderAspect + 1);
    if (d.scoreWorkLeft < area)
        return false;
    d.scoreWorkLeft -= area;
    value = scoreHere(d);
    return true;
}

}  // namespace

int MaxiDecoder::FindCenter()
{
    // Every candidate centre and every step of the climb stays on the image:
    // the resampling reads the grey value there.
    auto onImage = [this](int x, int y) { return x >= 0 && y >= 0 && x < imageWidth && y < imageHeight; };
    for (int y = searchTop; y < searchBottom; ++y) {
        for (int x = searchLeft + 1; x < searchRight; ++x) {
            if (!finderDark(*this, y, x) || finderDark(*this, y, x - 1))
                continue;
            int r[11] = {};
            int at = x;
            for (int i = 0; i < 11 && at < imageWidth; ++i) {
                const bool dark = (i & 1) == 0;
                while (at < imageWidth && finderDark(*this, y, at) == dark) {
                    ++r[i];
                    ++at;
                }
            }
            if (r[10] == 0)
                continue;

            const double S = (r[1] + 2.0 * r[2] + 2.0 * r[3] + r[4] + r[6] + 2.0 * r[7] + 2.0 * r[8] + r[9]) / 6;
            const double lo = kRunLow * S, hi = kRunHigh * S;
            if (!pairsInBand(r, lo, hi))
                continue;
            int L = 0;
            for (const int v : r)
                L += v;
            // The column through the middle of the centre's light run: a
            // data module touching the outer ring lengthens r0 or r10, and
            // half the whole span would then miss the centre.
            const int xc = x + r[0] + r[1] + r[2] + r[3] + r[4] + r[5] / 2;
            if (xc >= imageWidth)
                continue;
            int bottom9 = 0, top1 = 0;
            if (!columnInBand(*this, xc, y, lo, hi, L, bottom9, top1))
                continue;

            const int end0 = x + r[0];
            const int end9 = x + r[0] + r[1] + r[2] + r[3] + r[4] + r[5] + r[6] + r[7] + r[8] + r[9];
            finderDiameter = edgeFraction(*this, y, end0) + (end9 - end0) + edgeFraction(*this, y, end9);
            // Measured the same way down the column: a symbol stretched
            // along one axis has an elliptical bull's eye, and its lattice
            // the same stretch. The column's outer ring can touch the
            // image's edge.
            const double height = top1 >= 1 && bottom9 < imageHeight
                                      ? columnEdgeFraction(*this, xc, top1) + (bottom9 - top1) +
                                            columnEdgeFraction(*this, xc, bottom9)
                                      : 0;
            finderAspect = height > 0 && finderDiameter > 0 ? height / finderDiameter : 1;
            if (std::fabs(finderAspect - 1) < std::max(kRoundWithin, 2.0 / finderDiameter))
                finderAspect = 1;
            finderSpan = L;
            centerX = x + r[0] + r[1] + r[2] + r[3] + r[4] + r[5] / 2 - 1;
            centerY = y - 1;
            if (!onImage(centerX, centerY))
                continue;
            if (search_cancelled())
                return 0;
            auto score = [this](double &value) { return chargedScore(*this, value); };
            double best = 0;
            if (!score(best))
                return 0;
            if (!(best > kClimbFrom))
                continue;
            // Climb by single pixels while the score rises. A row passes
            // the run tests within the light centre, half a finder unit
            // from the middle at most on symbols of 3 to 16 pixels a
            // module: a climb goes a unit and two pixels each way at most,
            // where a long one over a regular pattern would not end.
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            const int climbLimit = int(finderDiameter / 6.4) + 2;
            for (const auto &s : steps) {
                for (int n = 0; n < climbLimit && onImage(centerX + s[0], centerY + s[1]); ++n) {
                    centerX += s[0];
                    centerY += s[1];
                    double value = 0;
                    if (!score(value))
                        return 0;
                    if (value > best) {
                        best = value;
                        continue;
                    }
                    centerX -= s[0];
                    centerY -= s[1];
                    break;
                }
            }
            double last = 0;
            if (!score(last))
                return 0;
            if (last > kScoreNeeded) {
                createlowres();
                return 1;
            }
        }
    }
    return 0;
}

int MaxiDecoder::FindCenterSetSize()
{
    // The expected bull's eye along a row through its middle, in finder
    // units: the light centre and the ten rings about it, as the score's
    // kernel has them (a centre of radius 2.04 and rings of pi / 1.17 low
    // resolution pixels, each a quarter unit).
    constexpr double centre = 2 * 2.04 / 4, ring = kPi / 1.17 / 4, whole = centre + 10 * ring;
    const int span = finderSpan;
    if (span < 11 || span > imageWidth)
        return 0;
    // 1 where the template is light. Its sums: the correlation of a row's
    // black/white pixels with it needs only their sum and their sum with it.
    std::vector<uint8_t> light(static_cast<size_t>(span));
    double lightSum = 0;
    for (int k = 0; k < span; ++k) {
        const double fromMiddle = std::fabs((k + 0.5) * whole / span - whole / 2);
        light[static_cast<size_t>(k)] = fromMiddle < centre / 2 || int((fromMiddle - centre / 2) / ring) % 2 == 1;
        lightSum += light[static_cast<size_t>(k)];
    }
    const double templateSpread = span * lightSum - lightSum * lightSum;
    finderDiameter = span * (centre + 8 * ring) / whole;
    finderAspect = 1;
    // A row matches over a few neighbouring positions: each stretch of them
    // is scored once, where it matches best.
    auto scoreAt = [this](int x, int y, double &score) {
        centerX = x + finderSpan / 2;
        centerY = y;
        return !search_cancelled() && chargedScore(*this, score);
    };
    for (int y = searchTop; y < searchBottom; ++y) {
        double best = 0;
        int bestX = -1;
        for (int x = searchLeft; x <= searchRight; ++x) {
            double match = 0;
            if (x < searchRight && x + span <= imageWidth) {
                double rowSum = 0, bothSum = 0;
                for (int k = 0; k < span; ++k) {
                    const int v = finderDark(*this, y, x + k) ? 0 : 1;
                    rowSum += v;
                    bothSum += v * light[static_cast<size_t>(k)];
                }
                const double rowSpread = span * rowSum - rowSum * rowSum;
                if (rowSpread > 0)
                    match = (span * bothSum - lightSum * rowSum) / std::sqrt(templateSpread * rowSpread);
            }
            if (match >= kTemplateNeeded) {
                if (match > best) {
                    best = match;
                    bestX = x;
                }
                continue;
            }
            if (bestX < 0)
                continue;
            double score = 0;
            if (!scoreAt(bestX, y, score))
                return 0;
            if (score > kScoreNeeded) {
                createlowres();
                return 1;
            }
            best = 0;
            bestX = -1;
        }
    }
    return 0;
}

namespace {

// The image pixels one output pixel's block covers along one axis: the
// first, how many, and the shares of the first and the last (inner ones
// count whole).
struct Span {
    int first, count;
    double head, tail;
};

// Output pixel i covers [c + (i - n/2 - 1/2) s, + s) where image pixel p
// covers [p - 1/2, p + 1/2) about its centre: the middle output pixel sits
// on the centre's pixel, and each block starts where it falls between
// pixels. Blocks started at a whole pixel put the content up to a pixel off,
// towards the centre on one side and away from it on the other: a step of a
// fifth of a module at 5 pixels a module.
void spansOf(int centre, double s, int n, int from, int to, Span *spans)
{
    for (int i = from; i < to; ++i) {
        const double low = centre + 0.5 + (i - n / 2 - 0.5) * s, high = low + s;
        const int first = int(std::floor(low)), last = int(std::ceil(high)) - 1;
        spans[i] = Span{first, last - first + 1, std::min(first + 1.0, high) - low, high - std::max(double(last), low)};
    }
}

double shareOf(const Span &span, int j)
{
    return j == 0 ? span.head : j == span.count - 1 ? span.tail : 1.0;
}

}  // namespace

void maxiResample(const MaxiDecoder &d, double sx, double sy, int n, uint8_t *out, int from, int to)
{
    if (to < 0)
        to = n;
    constexpr int largest = sizeof d.highRes / sizeof d.highRes[0];
    const double area = sx * sy;
    if (n > largest || !(area > 0)) {
        std::memset(out, 0, size_t(n) * n);
        return;
    }
    const uint8_t centre = d.greyRows[d.centerY][d.centerX];
    Span columns[largest], rows[largest];
    spansOf(d.centerX, sx, n, from, to, columns);
    spansOf(d.centerY, sy, n, from, to, rows);
    for (int i = from; i < to; ++i) {
        const Span &x = columns[i];
        const bool inX = x.first >= 0 && x.first + x.count <= d.imageWidth;
        for (int k = from; k < to; ++k) {
            const Span &y = rows[k];
            const bool inside = inX && y.first >= 0 && y.first + y.count <= d.imageHeight;
            double sum = 0;
            for (int b = 0; b < y.count; ++b) {
                const int row = y.first + b;
                double line = 0;
                if (inside) {
                    // Inside the image a row of the block needs no bounds checks;
                    // its inner pixels count whole.
                    const uint8_t *p = d.greyRows[row] + x.first;
                    int whole = 0;
                    for (int a = 1; a < x.count - 1; ++a)
                        whole += p[a];
                    line = x.head * p[0] + whole + (x.count > 1 ? x.tail * p[x.count - 1] : 0.0);
                } else {
                    for (int a = 0; a < x.count; ++a) {
                        const int col = x.first + a;
                        const bool off = col < 0 || row < 0 || col >= d.imageWidth || row >= d.imageHeight;
                        line += shareOf(x, a) * (off ? centre : d.greyRows[row][col]);
                    }
                }
                sum += shareOf(y, b) * line;
            }
            out[i * n + k] = static_cast<uint8_t>(std::min(255.0, sum / area));
        }
    }
}

namespace {

// The resampled square around the centre, and its circular crop of the
// middle C x C pixels: the grey value at the centre outside the circle.
// Only indices from..to - 1 of the square, and the crop's share of them,
// when less is read.
template <int N, int C>
void resampleAndCrop(const MaxiDecoder &d, double sx, double sy, uint8_t (&full)[N][N], uint8_t (&crop)[C][C],
                     double radius2, int from = 0, int to = N)
{
    maxiResample(d, sx, sy, N, &full[0][0], from, to);
    const uint8_t centre = d.greyRows[d.centerY][d.centerX];
    const int offset = (N - C) / 2, middle = N / 2;
    const int first = std::max(from, offset), end = std::min(to, offset + C);
    for (int i = first; i < end; ++i)
        for (int k = first; k < end; ++k)
            crop[i - offset][k - offset] =
                (middle - i) * (middle - i) + (middle - k) * (middle - k) < radius2 ? full[i][k] : centre;
}

// A bull's eye taller or wider than round is scored where it is round:
// against the round kernel a stretch of a sixth leaves it a score of 0.4
// that chance offsets of the sampling raise or drop by half.
void resampleLow(MaxiDecoder &d, int from, int to)
{
    const double s = d.finderDiameter / 6.4 / 4;
    resampleAndCrop(d, s, s * d.finderAspect, d.lowRes, d.lowCrop, 2614.174641, from, to);
}

double scoreHere(MaxiDecoder &d)
{
    resampleLow(d, kScoreFirst + kLowCropOffset, kScoreFirst + kLowCropOffset + kScoreSize);
    return d.confirmcenter();
}

}  // namespace

void MaxiDecoder::createlowres()
{
    resampleLow(*this, 0, 192);
}

void MaxiDecoder::createhighres()
{
    const double s = finderDiameter / 6.4 / 8;
    resampleAndCrop(*this, s, s, highRes, highCrop, 10456.698564);
    originX = 128 + (ringCentreX - centerX) / s;
    originY = 128 + (ringCentreY - centerY) / s;
}

double MaxiDecoder::kernel(double a, double b)
{
    const double r2 = a * a + b * b;
    const double r = std::sqrt(r2);
    if (r2 < 4.1616)
        return std::cos(0.77 * r);
    if (r2 < 239.6304)
        return -std::sin((r - 2.04) * 1.17);
    return 0;
}

double MaxiDecoder::confirmcenter()
{
    int histogram[256] = {};
    for (int i = kScoreFirst; i < kScoreFirst + kScoreSize; ++i)
        for (int k = kScoreFirst; k < kScoreFirst + kScoreSize; ++k)
            ++histogram[lowCrop[i][k]];
    double bright = 0, dark = 0;
    histogramMeans(histogram, 90, bright, dark);
    threshold = meanThreshold(bright, dark);
    // The kernel over the patch, and the sum of its squares, once: the
    // search scores many candidates.
    struct Kernel {
        double at[kScoreSize][kScoreSize];
        double squares = 0;
    };
    static const Kernel kernelTable = [] {
        Kernel t;
        for (int i = 0; i < kScoreSize; ++i)
            for (int k = 0; k < kScoreSize; ++k) {
                t.at[i][k] = kernel(k + kScoreFirst - 64, i + kScoreFirst - 64);
                t.squares += t.at[i][k] * t.at[i][k];
            }
        return t;
    }();
    double kv = 0;
    for (int i = 0; i < kScoreSize; ++i)
        for (int k = 0; k < kScoreSize; ++k)
            kv += kernelTable.at[i][k] * (lowCrop[i + kScoreFirst][k + kScoreFirst] - threshold);
    centerScoreNorm = (bright - dark) / 2 * kernelTable.squares;
    centerScore = centerScoreNorm != 0 ? kv / centerScoreNorm : 0;
    return centerScore;
}

void MaxiDecoder::blankcenter()
{
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            if ((a - 128) * (a - 128) + (b - 128) * (b - 128) <= 961)
                highCrop[a][b] = 0;
}

namespace {

// Marks with 0 the pixel that ends each light or dark run of a line of 256
// pixels (stride apart), and the first pixel when it is dark; the last pixel
// is 0 when the line ends inside a dark run.
template <typename Mark>
void runEnds(const uint8_t *line, int stride, uint8_t threshold, Mark mark)
{
    bool dark = line[0] <= threshold;
    if (dark)
        mark(0);
    for (int p = 1; p < 256; ++p) {
        const uint8_t g = line[p * stride];
        if (dark ? g >= threshold : g <= threshold) {
            mark(p);
            dark = !dark;
        }
    }
    if (dark)
        mark(255);
}

}  // namespace

void MaxiDecoder::BlackEdges()
{
    for (int a = 0; a < 256; ++a)
        std::memset(edgeImage[a], 255, 256);
    // Rows of the image run along a (the first index) at fixed b.
    for (int b = 0; b < 256; ++b)
        runEnds(&highCrop[0][b], 256, threshold, [&](int p) { edgeImage[p][b] = 0; });
    for (int a = 0; a < 256; ++a)
        runEnds(&highCrop[a][0], 1, threshold, [&](int p) { edgeImage[a][p] = 0; });
    std::memcpy(highCrop, edgeImage, sizeof highCrop);
}

void MaxiDecoder::runFFT()
{
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            fftRows[a][b] = COMPLEX{highCrop[a][b] != 0 ? 255.0 : 0.0, 0.0};
    FFT2D(fftRows, 256, 256, 1);
    for (int a = -16; a <= 16; ++a)
        for (int b = -16; b <= 16; ++b)
            fftRows[a & 255][b & 255] = COMPLEX{0.0, 0.0};
}

namespace {

// The module rows' frequency in the spectrum. The bull's eye measured over
// runs 1 to 9 spans 7.2 module pitches (6.9 to 7.5 on rendered symbols of 4
// to 16 pixels a module, blurred and tilted), so at any symbol size the grid,
// 51.2 pixels across that span, holds rows sqrt(3)/2 of a pitch apart at
// 256 x 7.2 / (51.2 x sqrt(3)/2) = 41.6 bins.
constexpr double kLatticeRadius = 41.6;
constexpr double kLatticeLow = 0.94 * kLatticeRadius, kLatticeHigh = 1.06 * kLatticeRadius;

// The lattice is hexagonal and its size known: three directions 60 degrees
// apart at the rows' frequency, each with its mirror. A small or blurred
// symbol's edge map leaves the lattice's peaks within the noise of its
// spectrum one by one, and other peak families (the module columns' pitch,
// the finder's rings) can outrank them; the six together still stand out.
// The regular hexagon whose magnitudes, read between bins, sum highest,
// turned in half-degree steps and sized within the band, gives the lattice
// at its nearest bins. The peaks are not moved to the strongest bin nearby:
// at this level of noise that is as often a noise bin as the peak's own.
// A bull's eye of aspect q (height over width) shrinks the grid's rows by q
// and stretches the lattice's frequencies along b by 1 / q: the hexagon is
// regular at (a, b q).
template <typename Magnitude>
void fitHexagon(Magnitude magnitude, double aspect, MaxiPeak *peaks)
{
    auto between = [&magnitude](double a, double b) {
        const int a0 = int(std::floor(a)), b0 = int(std::floor(b));
        const double fa = a - a0, fb = b - b0;
        return (1 - fa) * ((1 - fb) * magnitude(a0, b0) + fb * magnitude(a0, b0 + 1)) +
               fa * ((1 - fb) * magnitude(a0 + 1, b0) + fb * magnitude(a0 + 1, b0 + 1));
    };
    double bestSum = -1, bestAngle = 0, bestRadius = kLatticeRadius;
    for (double degrees = 0; degrees < 60; degrees += 0.5)
        for (double r = kLatticeLow; r <= kLatticeHigh; r += 0.25) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                const double t = (degrees + 60 * k) * kPi / 180;
                sum += between(r * std::sin(t), r * std::cos(t) / aspect);
            }
            if (sum > bestSum) {
                bestSum = sum;
                bestAngle = degrees;
                bestRadius = r;
            }
        }
    for (int k = 0; k < 3; ++k) {
        const double t = (bestAngle + 60 * k) * kPi / 180;
        const int a = int(std::lround(bestRadius * std::sin(t)));
        const int b = int(std::lround(bestRadius * std::cos(t) / aspect));
        const double m = magnitude(a, b);
        peaks[2 * k] = MaxiPeak{m, b, a};
        peaks[2 * k + 1] = MaxiPeak{m, -b, -a};
    }
}

}  // namespace

int MaxiDecoder::findtopn()
{
    peakCapacity = MAXI_PEAK_CAPACITY;
    for (int i = 0; i < peakCapacity; ++i)
        peaks[i] = MaxiPeak{0.0, 0, 0};
    if (finderSpan == 0)
        return 0;
    auto magnitude = [this](int a, int b) { return std::hypot(fftRows[a & 255][b & 255].real, fftRows[a & 255][b & 255].imag); };
    for (int a = -59; a <= 59; ++a)
        for (int b = -59; b <= 59; ++b) {
            const int r2 = a * a + b * b;
            if (r2 < 1036.84 || r2 > 3576.04)
                continue;
            const double m = magnitude(a, b);
            if (!(m > peaks[peakCapacity - 1].magnitude))
                continue;
            bool maximum = true;
            for (int da = -8; da <= 8 && maximum; ++da)
                for (int db = -8; db <= 8 && maximum; ++db)
                    maximum = magnitude(a + da, b + db) <= m;
            if (!maximum)
                continue;
            int at = peakCapacity - 1;
            while (at > 0 && peaks[at - 1].magnitude < m) {
                peaks[at] = peaks[at - 1];
                --at;
            }
            peaks[at] = MaxiPeak{m, b, a};
        }
    // Keep the hexagonal set around the strongest peak, judged where the
    // bull's eye is round.
    const double q = finderAspect;
    const double r0 = std::hypot(peaks[0].a, q * peaks[0].b);
    auto angle = [q](const MaxiPeak &p) { return std::atan(double(p.a) / (q * p.b)) * 180.0 / 3.14159; };
    const double theta0 = angle(peaks[0]);
    int kept = 1;
    for (int i = 1; i < peakCapacity; ++i) {
        if (peaks[i].magnitude <= 0)
            break;
        double d = angle(peaks[i]) - theta0;
        while (d > 30)
            d -= 60;
        while (d < -30)
            d += 60;
        if (d < -5 || d > 5 || std::fabs(std::hypot(peaks[i].a, q * peaks[i].b) - r0) > 5)
            continue;
        peaks[kept++] = peaks[i];
    }
    for (int i = kept; i < peakCapacity; ++i)
        peaks[i] = MaxiPeak{0.0, 0, 0};
    if (peaks[0].magnitude <= 0)
        return 0;
    if (kept < 6 || r0 < kLatticeLow || r0 > kLatticeHigh)
        fitHexagon(magnitude, q, peaks);
    for (int i = 0; i < 6; ++i)
        if (!(peaks[i].magnitude > 0))
            return 0;
    for (int a = 0; a < 256; ++a)
        std::memset(edgeImage[a], 1, 256);
    for (int i = 0; i < 6; ++i)
        for (int da = -2; da <= 2; ++da)
            for (int db = -2; db <= 2; ++db)
                if (da * da + db * db <= latticeFilterRadius * latticeFilterRadius)
                    edgeImage[(peaks[i].a + da) & 255][(peaks[i].b + db) & 255] = 0;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            if (edgeImage[a][b] != 0)
                fftRows[a][b] = COMPLEX{0.0, 0.0};
    return 1;
}

namespace {

// Where the lattice peak near bin (a, b) lies between bins: the maximum of
// the edge map's transform, evaluated at any frequency, found by Newton
// steps on its squared magnitude. The module rows' frequency is the whole
// lattice's scale: a peak read at its nearest bin, or at the mean of its
// neighbours weighted by their magnitudes (which leans towards the bin it
// lies nearest), is up to a few per cent off, and the walks' steps with it,
// which twenty modules out puts a module half a pitch away. Unchanged when
// the edge map holds no peak there.
void peakBetweenBins(const uint8_t (&edges)[256][256], double &a, double &b)
{
    constexpr double c = 2 * kPi / 256;
    for (int iteration = 0; iteration < 6; ++iteration) {
        // Sums over the edge pixels of e = exp(-i c (a A + b B)) and of e
        // times A, B, A^2, A B and B^2, coordinates about the grid's centre.
        double m[6][2] = {};
        double rowPhase[256][2];
        for (int k = 0; k < 256; ++k) {
            rowPhase[k][0] = std::cos(c * b * (k - 128));
            rowPhase[k][1] = -std::sin(c * b * (k - 128));
        }
        for (int i = 0; i < 256; ++i) {
            double t[3][2] = {};
            for (int k = 0; k < 256; ++k) {
                if (edges[i][k] != 0)
                    continue;
                const double B = k - 128;
                t[0][0] += rowPhase[k][0];
                t[0][1] += rowPhase[k][1];
                t[1][0] += B * rowPhase[k][0];
                t[1][1] += B * rowPhase[k][1];
                t[2][0] += B * B * rowPhase[k][0];
                t[2][1] += B * B * rowPhase[k][1];
            }
            const double A = i - 128;
            const double re = std::cos(c * a * A), im = -std::sin(c * a * A);
            // (1, A, A^2) times the row's sum of e, (1, A) times that of B e,
            // 1 times that of B^2 e.
            const int which[6] = {0, 0, 0, 1, 1, 2};
            const double power[6] = {1, A, A * A, 1, A, 1};
            for (int j = 0; j < 6; ++j) {
                const double *r = t[which[j]];
                m[j][0] += power[j] * (re * r[0] - im * r[1]);
                m[j][1] += power[j] * (re * r[1] + im * r[0]);
            }
        }
        // F = m0; dF/da = -i c mA, dF/db = -i c mB; d2F/da2 = -c^2 mAA,
        // d2F/da db = -c^2 mAB, d2F/db2 = -c^2 mBB.
        auto conjTimes = [](const double *x, const double *y) { return x[0] * y[0] + x[1] * y[1]; };
        auto turned = [c](const double *x, double *y) {
            y[0] = c * x[1];
            y[1] = -c * x[0];
        };
        const double *F = m[0];
        double Fa[2], Fb[2];
        turned(m[1], Fa);
        turned(m[3], Fb);
        const double c2 = -c * c;
        const double Faa[2] = {c2 * m[2][0], c2 * m[2][1]}, Fab[2] = {c2 * m[4][0], c2 * m[4][1]},
                     Fbb[2] = {c2 * m[5][0], c2 * m[5][1]};
        if (conjTimes(F, F) <= 0)
            return;
        const double ga = 2 * conjTimes(F, Fa), gb = 2 * conjTimes(F, Fb);
        const double haa = 2 * (conjTimes(Fa, Fa) + conjTimes(F, Faa));
        const double hab = 2 * (conjTimes(Fa, Fb) + conjTimes(F, Fab));
        const double hbb = 2 * (conjTimes(Fb, Fb) + conjTimes(F, Fbb));
        const double det = haa * hbb - hab * hab;
        // Off the peak's crest the surface is no cap: half a bin uphill.
        double da, db;
        if (haa < 0 && det > 0) {
            da = -(hbb * ga - hab * gb) / det;
            db = -(haa * gb - hab * ga) / det;
        } else {
            const double g = std::hypot(ga, gb);
            if (!(g > 0))
                return;
            da = 0.5 * ga / g;
            db = 0.5 * gb / g;
        }
        const double length = std::hypot(da, db);
        if (length > 0.5) {
            da *= 0.5 / length;
            db *= 0.5 / length;
        }
        a += da;
        b += db;
        if (length < 0.005)
            return;
    }
}

}  // namespace

const uint8_t *MaxiDecoder::ask(double &x, double &y, int direction)
{
    static uint8_t samples[3];
    auto sample = [this](double sx, double sy) -> uint8_t {
        const int i = static_cast<int>(sx + 64.5), k = static_cast<int>(sy + 64.5);
        if (i < 0 || k < 0 || i >= 384 || k >= 384)
            return 0;
        return highRes[i][k] >= threshold ? 1 : 0;
    };
    x = originX;
    y = originY;
    move(x, y, direction, 6);
    samples[0] = sample(x, y);
    move(x, y, direction, 1);
    samples[1] = sample(x, y);
    // A third of a turn where the bull's eye is round (y grows by 1 / q).
    const double q = finderAspect;
    const double sx = latticeX[direction], sy = latticeY[direction] / q;
    const double length = std::hypot(sx, sy);
    const double turned = std::atan2(sy, sx) + 2.0943951023931953;
    x += length * std::cos(turned);
    y += length * std::sin(turned) * q;
    samples[2] = sample(x, y);
    return samples;
}

void MaxiDecoder::reverse()
{
    struct Peak {
        double fx, fy, r, angle;
    } p[6];
    for (int i = 0; i < 6; ++i) {
        // A peak's mirror has the same magnitude and lies opposite.
        int mirror = 0;
        while (mirror < i && !(peaks[mirror].a == -peaks[i].a && peaks[mirror].b == -peaks[i].b))
            ++mirror;
        if (mirror < i) {
            p[i].fx = -p[mirror].fx;
            p[i].fy = -p[mirror].fy;
            continue;
        }
        double a = ((peaks[i].a + 128) & 255) - 128, b = ((peaks[i].b + 128) & 255) - 128;
        peakBetweenBins(highCrop, a, b);
        p[i].fx = b;
        p[i].fy = -a;
    }
    // The three pairs of a lattice close, one vector the sum or difference of
    // the other two: the weakest pair, the one noise moves most, is taken
    // from the two stronger ones.
    int partner[6];
    int pairs = 0;
    for (int i = 0; i < 6; ++i) {
        partner[i] = -1;
        for (int j = 0; j < 6; ++j)
            if (j != i && peaks[j].a == -peaks[i].a && peaks[j].b == -peaks[i].b)
                partner[i] = j;
        pairs += partner[i] >= 0 ? 1 : 0;
    }
    if (pairs == 6) {
        int weakest = 0;
        for (int i = 1; i < 6; ++i)
            if (peaks[i].magnitude < peaks[weakest].magnitude)
                weakest = i;
        int u = -1, v = -1;
        for (int i = 0; i < 6; ++i) {
            if (i == weakest || i == partner[weakest])
                continue;
            if (u < 0)
                u = i;
            else if (v < 0 && i != partner[u])
                v = i;
        }
        const double sum[2] = {p[u].fx + p[v].fx, p[u].fy + p[v].fy};
        const double difference[2] = {p[u].fx - p[v].fx, p[u].fy - p[v].fy};
        for (const int w : {weakest, partner[weakest]}) {
            const double ox = p[w].fx, oy = p[w].fy;
            double nearest = 1e300;
            for (const double *c : {sum, difference})
                for (const double sign : {1.0, -1.0}) {
                    const double dx = sign * c[0] - ox, dy = sign * c[1] - oy;
                    if (dx * dx + dy * dy < nearest) {
                        nearest = dx * dx + dy * dy;
                        p[w].fx = sign * c[0];
                        p[w].fy = sign * c[1];
                    }
                }
        }
    }
    for (Peak &q : p) {
        q.r = std::hypot(q.fx, q.fy);
        q.angle = std::acos(q.fx / q.r);
        if (q.fy < 0)
            q.angle = 2 * kPi - q.angle;
    }
    std::stable_sort(p, p + 6, [](const Peak &l, const Peak &r) { return l.angle > r.angle; });
    // Step k runs along the module rows of peak k, so its frequency turned
    // a quarter (fx, fy already are), and it crosses one row of each of the
    // other two families: a product of 256, the grid's width in bins, with
    // the frequencies of its neighbours in angle. Sized so, the six steps
    // are the lattice's whatever its stretch or shear, and close: walks
    // along different paths meet on the same module. (Each frequency scaled
    // to 2 / sqrt(3) x 256 / r alone, as a regular lattice's steps are,
    // takes the peaks' small differences in size for the lattice's, and
    // modules reached by different paths drift apart.)
    for (int k = 0; k < 6; ++k) {
        auto across = [&p, k](int j) { return std::fabs(p[k].fy * p[j].fx - p[k].fx * p[j].fy); };
        const double crossed = (across((k + 1) % 6) + across((k + 5) % 6)) / 2;
        const double scale = crossed > 0 ? 256 / crossed : 0;
        latticeX[k] = scale * p[k].fx;
        latticeY[k] = scale * p[k].fy;
    }
    static const uint8_t expected[6][3] = {{0, 1, 0}, {1, 1, 1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    uint8_t observed[6][3];
    for (int k = 0; k < 6; ++k) {
        double x, y;
        std::memcpy(observed[k], ask(x, y, k), 3);
    }
    int bestRotation = 0, fewest = 19;
    for (int r = 0; r < 6; ++r) {
        int differ = 0;
        for (int j = 0; j < 6; ++j)
            for (int s = 0; s < 3; ++s)
                differ += observed[(r + j) % 6][s] != expected[j][s];
        if (differ < fewest) {
            fewest = differ;
            bestRotation = r;
        }
    }
    double lx[6], ly[6];
    for (int k = 0; k < 6; ++k) {
        lx[k] = latticeX[(bestRotation + k) % 6];
        ly[k] = latticeY[(bestRotation + k) % 6];
    }
    std::memcpy(latticeX, lx, sizeof lx);
    std::memcpy(latticeY, ly, sizeof ly);

    FFT2D(fftRows, 256, 256, -1);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            fftRows[a][b].real = std::fabs(fftRows[a][b].real);
    fftRows[0][0].real = 0;
    gridReady = true;
}
