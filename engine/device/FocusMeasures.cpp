/*
 * Measures focus on the engine image camera_rows, which is imageWidth by imageHeight with 8-bit
 * values. CheckFocusState finds Otsu's threshold from a normalised histogram, counts the brighter
 * pixels per row and per column, and takes the median row and median column as the laser spot. It
 * then either stores that spot in the setup as the reference or measures the spot's distance from
 * the stored one. CheckWaveletFocus folds the image about its mid grey into a kept int work image,
 * lifts the window's rows and then its columns once with the four-tap transform, and averages the
 * absolute coefficients. The lifting helpers split each line into even and odd values, reach
 * neighbours through the cyclic copy cpv, and write the low half before the high half.
 */
#include "engine/device/FocusMeasures.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"

// These are updated only when some pixel lies above the threshold; otherwise they keep the spot of
// an earlier call.
int currentLaserCenterRow = 0;
int currentLaserCenterCol = 0;

namespace {

// Images larger than this work image are refused by CheckWaveletFocus.
constexpr int WAV_ROWS = 2048;
constexpr int WAV_COLUMNS = 2448;
constexpr double SQRT3 = 1.7320508075688772;

// The wavelet work image, allocated on the first measure and kept.
std::vector<std::vector<int>> wavCam;
// Row pointers into wavCam give the transforms their int** view; they stay valid because wavCam is
// filled only once.
std::vector<int*> wavRows;

// Otsu's threshold of a normalised histogram: the first level with the
// largest between-class value.
int OtsuThreshold(const double* p)
{
    // w is the weight of the levels up to k and mk is their first moment, so the between-class
    // value is (mean * w - mk)^2 / (w (1 - w)). Levels where w is 0 or 1 score 0, and a
    // single-valued image gives threshold 0.
    double mean = 0.0;
    for (int i = 0; i < 256; ++i)
        mean += i * p[i];
    double w = 0.0, mk = 0.0, best = -1.0;
    int t = 0;
    for (int k = 0; k < 256; ++k) {
        w += p[k];
        mk += k * p[k];
        double between = 0.0;
        if (w > 0.0 && w < 1.0)
            between = (mean * w - mk) * (mean * w - mk) / (w * (1.0 - w));
        if (between > best) {
            best = between;
            t = k;
        }
    }
    return t;
}

// 1 plus the index where the running total of counts first reaches target.
int MedianIndex(const std::vector<long>& counts, long target)
{
    // Example: counts {2, 3, 5} with target 5 reach 5 at index 1, so 2 is returned.
    long running = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        running += counts[i];
        if (running >= target)
            return static_cast<int>(i) + 1;
    }
    return static_cast<int>(counts.size());
}

int Stretch(int p, int a, int b, int c)
{
    // Folds a pixel about the mid level c: its distance from c is scaled by the distance from c to
    // the maximum a or to the minimum b, so both extremes give 128. With a 200, b 100, c 150, both
    // 175 and 125 give 64. The divisor is 0 only when p, b and c are equal, which happens in a
    // flat image; that case gives -1.
    const int numerator = p - c;
    const int divisor = p > c ? a - c : b - c;
    if (divisor == 0)
        return numerator < 0 ? 1 : -1;
    return 128 * numerator / divisor;
}

// Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
int RoundToInt(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// A line of an even length 2h split into its even (s) and odd (d) values,
// and joined back as the low half, then the high half.
void Split(const std::vector<int>& line, std::vector<int>& s, std::vector<int>& d)
{
    const size_t h = line.size() / 2;
    s.resize(h);
    d.resize(h);
    for (size_t i = 0; i < h; ++i) {
        s[i] = line[2 * i];
        d[i] = line[2 * i + 1];
    }
}

void Join(std::vector<int>& line, const std::vector<int>& s, const std::vector<int>& d)
{
    // line must already hold 2h values.
    const size_t h = s.size();
    for (size_t i = 0; i < h; ++i) {
        line[i] = s[i];
        line[h + i] = d[i];
    }
}

// 5/3: predict each odd value from its even neighbours, then update.
void Lift53(std::vector<int>& line)
{
    // Both neighbours wrap at the ends. In the predict step, next[i] is s[i + 1] with s[0] after
    // the last value; in the update step, shifted[i] is d[i - 1] with the last d first. Example:
    // {4, 6, 8, 10} gives s {4, 8} and d {6, 10}, so d becomes {0, 4}, s becomes {5, 9}, and the
    // line becomes {5, 9, 0, 4}.
    std::vector<int> s, d;
    Split(line, s, d);
    const int h = static_cast<int>(s.size());
    // A line of fewer than two values is left as it is.
    if (h == 0)
        return;
    std::vector<int> next(h), shifted(h);
    cpv(s.data(), next.data(), 1, h - 1);
    for (int i = 0; i < h; ++i)
        d[i] -= (s[i] + next[i]) >> 1;
    cpv(d.data(), shifted.data(), -1, h - 1);
    for (int i = 0; i < h; ++i)
        s[i] += (shifted[i] + d[i] + 2) >> 2;
    Join(line, s, d);
}

// Four taps: s += sqrt3 d; d -= sqrt3/4 s + (sqrt3 - 2)/4 s[i - 1];
// s -= d[i + 1].
void LiftD4(std::vector<int>& line)
{
    std::vector<int> s, d;
    Split(line, s, d);
    const int h = static_cast<int>(s.size());
    if (h == 0)
        return;
    // The one buffer first holds s[i - 1] and then d[i + 1], both wrapping at the ends.
    std::vector<int> shifted(h);
    for (int i = 0; i < h; ++i)
        s[i] += RoundToInt(SQRT3 * d[i]);
    cpv(s.data(), shifted.data(), -1, h - 1);
    for (int i = 0; i < h; ++i)
        d[i] -= RoundToInt(SQRT3 / 4.0 * s[i] + (SQRT3 - 2.0) / 4.0 * shifted[i]);
    cpv(d.data(), shifted.data(), 1, h - 1);
    for (int i = 0; i < h; ++i)
        s[i] -= shifted[i];
    Join(line, s, d);
}

// The even part of a window span; a last odd value stays as it is.
unsigned EvenLength(unsigned start, unsigned end) { return ((end - start + 1) / 2) * 2; }

} // namespace

// src and dst must be different buffers: with shift -1, an in-place copy would overwrite each
// value before it is read.
void cpv(int* src, int* dst, int shift, int n)
{
    if (shift == -1) {
        dst[0] = src[n];
        for (int i = 1; i <= n; ++i)
            dst[i] = src[i - 1];
    } else {
        for (int i = 0; i < n; ++i)
            dst[i] = src[i + 1];
        dst[n] = src[0];
    }
}

namespace {

using LiftFn = void (*)(std::vector<int>&);

// Lifts each row (each column) of the window in place.
void LiftRows(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd, LiftFn lift)
{
    // One line buffer is reused: each row's even span is copied out, lifted and copied back.
    if (colEnd < colStart || rowEnd < rowStart)
        return;
    std::vector<int> line(EvenLength(colStart, colEnd));
    for (unsigned r = rowStart; r <= rowEnd; ++r) {
        for (size_t i = 0; i < line.size(); ++i)
            line[i] = rows[r][colStart + i];
        lift(line);
        for (size_t i = 0; i < line.size(); ++i)
            rows[r][colStart + i] = line[i];
    }
}

void LiftColumns(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd, LiftFn lift)
{
    if (colEnd < colStart || rowEnd < rowStart)
        return;
    // rows must hold every row from rowStart to rowEnd; each column is gathered the same way.
    std::vector<int> line(EvenLength(rowStart, rowEnd));
    for (unsigned c = colStart; c <= colEnd; ++c) {
        for (size_t i = 0; i < line.size(); ++i)
            line[i] = rows[rowStart + i][c];
        lift(line);
        for (size_t i = 0; i < line.size(); ++i)
            rows[rowStart + i][c] = line[i];
    }
}

} // namespace

void rowTransformD4(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd)
{
    LiftRows(rows, colStart, colEnd, rowStart, rowEnd, LiftD4);
}

void colTransformD4(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd)
{
    LiftColumns(rows, colStart, colEnd, rowStart, rowEnd, LiftD4);
}

void rowTransform(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd, int type)
{
    if (type == 1)
        LiftRows(rows, colStart, colEnd, rowStart, rowEnd, Lift53);
    else if (type == 2)
        rowTransformD4(rows, colStart, colEnd, rowStart, rowEnd);
}

void colTransform(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd, int type)
{
    if (type == 1)
        LiftColumns(rows, colStart, colEnd, rowStart, rowEnd, Lift53);
    else if (type == 2)
        colTransformD4(rows, colStart, colEnd, rowStart, rowEnd);
}

float CheckFocusState(bool setReference)
{
    // Without an image, the result equals the no-spot result, imageWidth.
    if (camera_rows == nullptr || imageWidth <= 0 || imageHeight <= 0)
        return static_cast<float>(imageWidth);
    // The histogram is indexed by pixel value, so every value must lie in 0..255.
    double histogram[256] = {};
    for (int r = 0; r < imageHeight; ++r)
        for (int c = 0; c < imageWidth; ++c)
            histogram[camera_rows[r][c]] += 1.0;
    const double total = static_cast<double>(imageWidth) * imageHeight;
    for (double& h : histogram)
        h /= total;
    const int t = OtsuThreshold(histogram);

    std::vector<long> rowCounts(static_cast<size_t>(imageHeight)), colCounts(static_cast<size_t>(imageWidth));
    long n = 0;
    for (int r = 0; r < imageHeight; ++r)
        for (int c = 0; c < imageWidth; ++c)
            if (camera_rows[r][c] > t) {
                ++rowCounts[r];
                ++colCounts[c];
                ++n;
            }
    if (n == 0)
        return static_cast<float>(imageWidth);
    // The target is n rounded up by half, e.g. 4 for n = 7, so the spot is the 1-based row
    // (column) that holds that bright pixel.
    currentLaserCenterRow = MedianIndex(rowCounts, n - n / 2);
    currentLaserCenterCol = MedianIndex(colCounts, n - n / 2);

    Settings& s = *currentSystemSetup;
    if (setReference) {
        s.SetPointerRow(static_cast<int16_t>(currentLaserCenterRow));
        s.SetPointerCol(static_cast<int16_t>(currentLaserCenterCol));
        return 0.0f;
    }
    // The result is in pixels squared, e.g. reference (100, 200) and spot (103, 196) give 9 + 16 =
    // 25.
    const float dc = static_cast<float>(s.PointerCol() - currentLaserCenterCol);
    const float dr = static_cast<float>(s.PointerRow() - currentLaserCenterRow);
    return dc * dc + dr * dr;
}

float CheckWaveletFocus(unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd)
{
    // The window must lie inside the image and the work image, and have an
    // extent: its area divides the sum.
    if (camera_rows == nullptr || imageWidth <= 0 || imageHeight <= 0 || imageWidth > WAV_COLUMNS ||
        imageHeight > WAV_ROWS || colEnd <= colStart || rowEnd <= rowStart ||
        colEnd >= static_cast<unsigned>(imageWidth) || rowEnd >= static_cast<unsigned>(imageHeight))
        return 0.0f;
    // About 2048 by 2448 ints are allocated once and reused for every smaller image.
    if (wavCam.empty()) {
        wavCam.assign(WAV_ROWS, std::vector<int>(WAV_COLUMNS));
        wavRows.resize(WAV_ROWS);
        for (int r = 0; r < WAV_ROWS; ++r)
            wavRows[r] = wavCam[r].data();
    }

    // The extremes are taken over the whole image, not only over the window.
    int a = 0, b = 255;
    for (int r = 0; r < imageHeight; ++r)
        for (int c = 0; c < imageWidth; ++c) {
            const int p = camera_rows[r][c];
            if (p > a)
                a = p;
            if (p < b)
                b = p;
        }
    const int mid = (a + b) / 2;
    for (int r = 0; r < imageHeight; ++r)
        for (int c = 0; c < imageWidth; ++c)
            wavRows[r][c] = Stretch(camera_rows[r][c], a, b, mid);

    // This is one level, rows before columns; an odd last row or column of the window keeps its
    // folded value.
    rowTransform(wavRows.data(), colStart, colEnd, rowStart, rowEnd, 2);
    colTransform(wavRows.data(), colStart, colEnd, rowStart, rowEnd, 2);

    long long sum = 0;
    for (unsigned r = rowStart; r <= rowEnd; ++r)
        for (unsigned c = colStart; c <= colEnd; ++c)
            sum += std::llabs(static_cast<long long>(wavRows[r][c]));
    // The sum covers the inclusive window, but the divisor is (colEnd - colStart) times (rowEnd -
    // rowStart), e.g. 81 for rows and columns 0..9. Integer division drops the remainder before
    // the conversion to float.
    const long long area = static_cast<long long>(colEnd - colStart) * (rowEnd - rowStart);
    return static_cast<float>(sum / area);
}
