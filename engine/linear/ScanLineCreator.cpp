#include "engine/linear/ScanLineCreator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/EngineFiles.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/ScanMemory.h"

ScanLineCreator *scanLineCreator = nullptr;
Aline scanline = {0.0f, 0.0f, XFROMY};

int scanStart;
int scanStop;
int scanLeft;
int scanRight;
int scanLeftInset;
int scanRightInset;

namespace {

// Samples a line can hold between its two guard bands.
constexpr unsigned kMaxLineSamples = unsigned(REAL_SAMPLES_LEN) - 2u * SCAN_GUARD_SAMPLES;
// Pixels of a level line read from the image object at a time.
constexpr int kRowRun = 256;
// Weights this small are not worth a pixel read.
constexpr float kMinWeight = 0.0001f;
// Float error allowance of an aperture mean, in grey levels.
constexpr float kMeanSlack = 0.001f;
// Centre cell of the weight grids.
constexpr int kGridCentre = APERTURE_GRID / 2;
// Advance of the noise table per sample at one sample per pixel: the
// count-to-mil constant 640000 over 10000.
constexpr float kNoiseStep = 640000.0f / 10000.0f;

struct LaserMode {
    bool yTable;
    float noiseGain;
    float gain;
};

LaserMode laser_mode(int m)
{
    switch (m) {
    case 1: return {false, 1.0f, 1.0f};
    case 2: return {false, 1.0f, 1.375f};
    case 3: return {false, 0.0f, 1.0f};
    case 4: return {false, 0.0f, 1.0f};
    case 5: return {false, 1.0f, 1.2580645f};
    case 6: return {false, 0.0f, 1.0f};
    case 7: return {false, 1.0f, 1.4464285f};
    case 8: return {true, 1.0f, 1.375f};
    case 9: return {false, 1.0f, 1.1857142f};
    default: return {false, 0.0f, 1.0f};
    }
}

// One number per line, at most LASER_NOISE_LEN lines; a missing file leaves
// the table unloaded.
uint8_t load_noise_table(const char *name, float *table)
{
    FILE *f = open_engine_file(name, "r");
    if (f == nullptr)
        return 0;
    char line[128];
    int n = 0;
    while (n < LASER_NOISE_LEN && std::fgets(line, sizeof line, f) != nullptr)
        table[n++] = static_cast<float>(std::atof(line));
    std::fclose(f);
    return 1;
}

int clamp_samples_per_pixel(int n)
{
    // The weight grids hold quarter-pixel phases: 1 and 4 samples per pixel.
    if (n < 1)
        return 1;
    return n > 4 ? 4 : n;
}

}  // namespace

// The tap lists, the sample queue and the float rows (two megabytes) are
// written before they are read: the tap lists on the first aperture line
// (tapReach -1), the queue sample by sample, a float row when its camera row
// is first asked for (floatRowOf -1). Left unwritten here they stay untouched
// system pages until the first aperture line.
ScanLineCreator::ScanLineCreator()
    : radius(0.0f), weights{}, discArea(0.0f), samplesPerPixel(1.0f), xNoisePosition(0.0f), xTableLoaded(0),
      xNoise{}, yNoisePosition(0.0f), yTableLoaded(0), yNoise{}, count(0), invert(false), mirrorLevel(0),
      tapReach(-1), queued(0)
{
    for (int &row : floatRowOf)
        row = -1;
}

void ScanLineCreator::FillWeightsArray()
{
    discArea = static_cast<float>(3.141592653589793 * double(radius) * double(radius));
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            fillAperture(weights[4 * a + b], float(kGridCentre) + float(a) / 4.0f,
                         float(kGridCentre) + 0.5f + float(b) / 4.0f, radius);
    tapReach = -1;
}

void ScanLineCreator::aperture_cell(float y, float x, int n, int &grid, int &row, int &column)
{
    // The whole pixel and the phase come from one rounding to the nearest
    // 1/n pixel: a position in the last half step of a pixel has phase 0 of
    // the next pixel. A tilted line's rows take every fraction, and a phase
    // 0 on the pixel before would read it a whole pixel short.
    const int qc = static_cast<int>(float(n) * y + 0.5f);
    const int qr = static_cast<int>(float(n) * x + 0.5f);
    grid = 4 * (qc % n) + qr % n;
    column = qc / n;
    row = qr / n;
}

uint8_t ScanLineCreator::aperture_mean(float sum, float outside) const
{
    const float normaliser = discArea - outside;
    if (normaliser <= 0.0f)
        return 1;
    // Truncated; the float sums carry errors of a few millionths, which must
    // not take a uniform area's mean below its grey level (150 read as 149).
    const float v = sum / normaliser + kMeanSlack;
    if (v < 1.0f)
        return 1;
    return v > 254.0f ? 254 : static_cast<uint8_t>(v);
}

uint8_t ScanLineCreator::QuickBlurPoint(float y, float x, int n)
{
    n = clamp_samples_per_pixel(n);
    int g, tx, ty;
    aperture_cell(y, x, n, g, tx, ty);
    const float *grid = weights[g];
    int reach = static_cast<int>(radius + 3.0f);
    if (reach > kGridCentre - 1)
        reach = kGridCentre - 1;
    float sum = 0.0f;
    float outside = 0.0f;
    for (int k = tx - reach; k < tx + reach; ++k) {
        const bool rowInside = k >= 0 && k < imageHeight;
        for (int i = ty - reach; i < ty + reach; ++i) {
            const float w = grid[(kGridCentre + (i - ty)) * APERTURE_GRID + kGridCentre + (k - tx)];
            if (w <= kMinWeight)
                continue;
            if (!rowInside || i < 0 || i >= imageWidth || camera_rows == nullptr)
                outside += w;
            else
                sum += w * float(camera_rows[k][i]);
        }
    }
    return aperture_mean(sum, outside);
}

void ScanLineCreator::prepare_taps()
{
    int reach = static_cast<int>(radius + 3.0f);
    if (reach > kGridCentre - 1)
        reach = kGridCentre - 1;
    if (reach < 0)
        reach = 0;
    if (reach == tapReach)
        return;
    tapReach = reach;
    for (int g = 0; g < SCAN_APERTURE_PHASES; ++g) {
        TapGrid &t = taps[g];
        t.count = 0;
        t.rowLow = t.columnLow = reach;
        t.rowHigh = t.columnHigh = -reach - 1;
        for (int row = -reach; row < reach; ++row) {
            for (int column = -reach; column < reach; ++column) {
                const float w = weights[g][(kGridCentre + column) * APERTURE_GRID + kGridCentre + row];
                if (w <= kMinWeight)
                    continue;
                t.row[t.count] = static_cast<int8_t>(row);
                t.column[t.count] = static_cast<int8_t>(column);
                t.weight[t.count] = w;
                ++t.count;
                if (row < t.rowLow)
                    t.rowLow = row;
                if (row > t.rowHigh)
                    t.rowHigh = row;
                if (column < t.columnLow)
                    t.columnLow = column;
                if (column > t.columnHigh)
                    t.columnHigh = column;
            }
        }
    }
}

const float *ScanLineCreator::float_row(int row)
{
    const int slot = row % kFloatRows;
    if (floatRowOf[slot] != row) {
        const unsigned char *pixels = camera_rows[row];
        float *values = floatRows[slot];
        for (int c = 0; c < imageWidth; ++c)
            values[c] = float(pixels[c]);
        floatRowOf[slot] = row;
    }
    return floatRows[slot];
}

void ScanLineCreator::sum_lanes(const TapGrid &grid, const int *rows, const int *columns, int lanes, float *sums)
{
    for (int l = 0; l < lanes; ++l)
        sums[l] = 0.0f;
    bool adjacent = lanes == kBatchSteps && imageWidth <= kFloatRowWidth;
    for (int l = 1; adjacent && l < lanes; ++l)
        adjacent = rows[l] == rows[0] && columns[l] == columns[0] + l;
    if (adjacent) {
        // Neighbouring columns of one row: each tap reads a run of pixels,
        // from rows already held as floats so that the run is summed in
        // vectors.
        const float *window[kFloatRows];
        for (int r = grid.rowLow; r <= grid.rowHigh; ++r)
            window[r - grid.rowLow] = float_row(rows[0] + r) + columns[0];
        float run[kBatchSteps] = {};
        for (int k = 0; k < grid.count; ++k) {
            const float w = grid.weight[k];
            const float *p = window[grid.row[k] - grid.rowLow] + grid.column[k];
            for (int l = 0; l < kBatchSteps; ++l)
                run[l] += w * p[l];
        }
        for (int l = 0; l < kBatchSteps; ++l)
            sums[l] = run[l];
        return;
    }
    for (int k = 0; k < grid.count; ++k) {
        const float w = grid.weight[k];
        for (int l = 0; l < lanes; ++l)
            sums[l] += w * float(camera_rows[rows[l] + grid.row[k]][columns[l] + grid.column[k]]);
    }
}

void ScanLineCreator::queue_sample(float y, float x, bool repeat, int n)
{
    if (count + unsigned(queued) >= kMaxLineSamples)
        return;
    QueuedSample &q = queue[queued];
    if (repeat && count + unsigned(queued) == 0) {
        // The first sample of a line has none to repeat: it is measured at
        // the nearest valid position.
        q = QueuedSample{y < 0.0f ? 0.0f : y, x < 0.0f ? 0.0f : x, false};
    } else {
        q = QueuedSample{y, x, repeat};
    }
    if (++queued == kBatchSteps * n)
        flush_samples(n);
}

void ScanLineCreator::flush_samples(int n)
{
    int grid[kQueueLength];
    int rows[kQueueLength];
    int columns[kQueueLength];
    bool inside[kQueueLength];
    bool done[kQueueLength];
    uint8_t value[kQueueLength];
    for (int i = 0; i < queued; ++i) {
        done[i] = queue[i].repeat;
        inside[i] = false;
        if (done[i])
            continue;
        aperture_cell(queue[i].y, queue[i].x, n, grid[i], rows[i], columns[i]);
        const TapGrid &t = taps[grid[i]];
        inside[i] = t.count == 0 ||
                    (camera_rows != nullptr && rows[i] + t.rowLow >= 0 && rows[i] + t.rowHigh < imageHeight &&
                     columns[i] + t.columnLow >= 0 && columns[i] + t.columnHigh < imageWidth);
    }
    for (int i = 0; i < queued; ++i) {
        if (done[i])
            continue;
        if (!inside[i]) {
            value[i] = QuickBlurPoint(queue[i].y, queue[i].x, n);
            continue;
        }
        int lane[kBatchSteps];
        int laneRows[kBatchSteps];
        int laneColumns[kBatchSteps];
        int lanes = 0;
        for (int k = i; k < queued && lanes < kBatchSteps; k += n) {
            if (done[k] || !inside[k] || grid[k] != grid[i])
                continue;
            lane[lanes] = k;
            laneRows[lanes] = rows[k];
            laneColumns[lanes] = columns[k];
            done[k] = true;
            ++lanes;
        }
        float sums[kBatchSteps];
        sum_lanes(taps[grid[i]], laneRows, laneColumns, lanes, sums);
        for (int l = 0; l < lanes; ++l)
            value[lane[l]] = aperture_mean(sums[l], 0.0f);
    }
    for (int i = 0; i < queued; ++i) {
        if (!queue[i].repeat) {
            store(value[i]);
        } else if (count < kMaxLineSamples) {
            // A repeat is never first: the first sample of a line is measured.
            real_samples[SCAN_GUARD_SAMPLES + count] = real_samples[SCAN_GUARD_SAMPLES + count - 1];
            ++count;
        }
    }
    queued = 0;
}

void ScanLineCreator::store(int value)
{
    if (count >= kMaxLineSamples)
        return;
    if (invert)
        value = value > mirrorLevel ? 0 : mirrorLevel - value;
    if (value > 255)
        value = 255;
    real_samples[SCAN_GUARD_SAMPLES + count++] = static_cast<unsigned char>(value);
}

bool ScanLineCreator::pixel(int row, int column, uint8_t readThroughImage)
{
    if (row < 0 || row >= imageHeight || column < 0 || column >= imageWidth)
        return false;
    if (readThroughImage != 0 && bmp != nullptr)
        store(int(bmp->Getpixel(unsigned(row), unsigned(column))));
    else if (camera_rows != nullptr)
        store(camera_rows[row][column]);
    else
        return false;
    return true;
}

void ScanLineCreator::row_pixels(int row, int firstColumn, int endColumn, uint8_t readThroughImage)
{
    if (row < 0 || row >= imageHeight)
        return;
    const int first = firstColumn < 0 ? 0 : firstColumn;
    const int end = endColumn < imageWidth ? endColumn : imageWidth;
    if (readThroughImage != 0 && bmp != nullptr) {
        unsigned char run[kRowRun];
        for (int c = first; c < end; c += kRowRun) {
            const int length = end - c < kRowRun ? end - c : kRowRun;
            bmp->GetRowPixels(unsigned(row), unsigned(c), unsigned(length), run);
            store_run(run, unsigned(length));
        }
    } else if (camera_rows != nullptr && first < end) {
        store_run(camera_rows[row] + first, unsigned(end - first));
    }
}

void ScanLineCreator::store_run(const unsigned char *values, unsigned length)
{
    if (length > kMaxLineSamples - count)
        length = kMaxLineSamples - count;
    unsigned char *to = real_samples + SCAN_GUARD_SAMPLES + count;
    count += length;
    if (!invert) {
        std::memcpy(to, values, length);
        return;
    }
    for (unsigned k = 0; k < length; ++k) {
        const int v = values[k] > mirrorLevel ? 0 : mirrorLevel - values[k];
        to[k] = static_cast<unsigned char>(v > 255 ? 255 : v);
    }
}

unsigned ScanLineCreator::get_cam_samples(int a, int start, int stop, int firstColumn, int anchor, int endColumn,
                                          uint8_t readThroughImage, int n)
{
    n = clamp_samples_per_pixel(n);
    samplesPerPixel = float(n);
    sample_len = 0;
    count = 0;
    const Settings *s = currentSystemSetup;
    invert = s->NegativeMode() == 1 || s->InvertImage() == 1;
    mirrorLevel = s->V0() + s->V1();
    const float slope = scanline.slope;
    const float step = 1.0f / float(n);
    queued = 0;
    if (n > 1) {
        prepare_taps();
        // The frame may have changed since the last line.
        for (int &row : floatRowOf)
            row = -1;
    }

    if (s->LadderOrientation()) {
        // Ladder lines run down a column from the end row towards the first.
        const float intercept = float(a) + slope * float(endColumn);
        scanline.intercept = intercept;
        for (int x = endColumn - 1; x >= firstColumn; --x) {
            const float y = intercept - slope * float(x);
            if (!(y + 0.5f > 0.0f) || static_cast<int>(y + 0.5f) >= stop)
                continue;
            if (n == 1) {
                pixel(x, static_cast<int>(y + 0.5f), readThroughImage);
                continue;
            }
            for (int j = 1; j <= n; ++j) {
                const float xs = float(x + 1) - float(j) * step;
                const float ys = intercept - slope * xs;
                queue_sample(ys, xs, xs < 0.0f || ys < 0.0f, n);
            }
        }
    } else if (scanline.type == YFROMX) {
        // A line along the rows: the row steps by one pixel from the line's
        // anchor row, the column follows the line.
        const float intercept = float(a) - slope * float(start - 1);
        scanline.intercept = intercept;
        for (int x = start - 1; x < stop; ++x) {
            if (x < 0)
                continue;
            const float y = intercept + slope * float(x);
            if (!(y + 0.5f > 0.0f) || static_cast<int>(y + 0.5f) >= endColumn)
                continue;
            if (n == 1) {
                pixel(x, static_cast<int>(y + 0.5f), readThroughImage);
                continue;
            }
            for (int j = 1; j <= n; ++j) {
                const float xs = float(x - 1) + float(j) * step;
                const float ys = intercept + slope * xs;
                queue_sample(ys, xs, xs < 0.0f || ys < 0.0f, n);
            }
        }
    } else {
        const float intercept = float(a) - slope * float(anchor);
        scanline.intercept = intercept;
        if (n == 1 && slope == 0.0f) {
            // A level line: every column lies on the intercept's row.
            if (intercept + 0.5f > 0.0f && static_cast<int>(intercept + 0.5f) < stop)
                row_pixels(static_cast<int>(intercept + 0.5f), firstColumn, endColumn, readThroughImage);
        } else {
            for (int y = firstColumn; y < endColumn; ++y) {
                const float x = intercept + slope * float(y);
                if (!(x + 0.5f > 0.0f) || static_cast<int>(x + 0.5f) >= stop)
                    continue;
                if (n == 1) {
                    pixel(static_cast<int>(x + 0.5f), y, readThroughImage);
                    continue;
                }
                for (int j = 1; j <= n; ++j) {
                    const float ys = float(y - 1) + float(j) * step;
                    const float xs = intercept + slope * ys;
                    queue_sample(ys, xs, ys < 0.0f || xs < 0.0f, n);
                }
            }
        }
    }

    flush_samples(n);
    if (s->LaserSimulationMode() != 0)
        SiumulateLaserNoise(n, count);
    if (count == 0)
        return 0;

    unsigned char *first = real_samples + SCAN_GUARD_SAMPLES;
    const unsigned char head = first[0];
    const unsigned char tail = first[count - 1];
    for (int i = 0; i < SCAN_GUARD_SAMPLES; ++i) {
        real_samples[i] = head;
        first[count + unsigned(i)] = tail;
    }
    sample_len = count + 2u * SCAN_GUARD_SAMPLES;

    const int forward = s->ForwardSos();
    int direction = forward;
    if (flip_scan_dir != 0)
        direction = (forward == 0 || forward == 1) ? 1 - forward : 0;
    set_this_scan_dir(direction);
    return sample_len;
}

void ScanLineCreator::SiumulateLaserNoise(int n, unsigned samples)
{
    const Settings *s = currentSystemSetup;
    if (xTableLoaded == 0)
        xTableLoaded = load_noise_table("lemx.dat", xNoise);
    if (yTableLoaded == 0)
        yTableLoaded = load_noise_table("lemy.dat", yNoise);
    const LaserMode mode = laser_mode(s->LaserSimulationMode());
    const float *table = mode.yTable ? yNoise : xNoise;
    float &position = mode.yTable ? yNoisePosition : xNoisePosition;
    if ((mode.yTable ? yTableLoaded : xTableLoaded) == 0)
        return;
    const float v0 = float(s->V0());
    const float v1 = float(s->V1());
    if (v1 == 0.0f)
        return;
    const float advance = kNoiseStep / float(clamp_samples_per_pixel(n));
    unsigned char *line = real_samples + SCAN_GUARD_SAMPLES;
    for (unsigned i = 0; i < samples; ++i) {
        const int p = static_cast<int>(position);
        const float f = position - float(p);
        const float noise = table[p] * (1.0f - f) + table[p + 1] * f;
        const float v = (float(line[i]) - v0) * (v1 + noise * mode.noiseGain) * mode.gain / v1 + v0;
        int out = static_cast<int>(v);
        if (out < 0)
            out = 0;
        else if (out > 255)
            out = 255;
        line[i] = static_cast<unsigned char>(out);
        position += advance;
        if (static_cast<int>(position + 0.5f) >= LASER_NOISE_LEN - 1)
            position = 0.0f;
    }
}

void InitScanLineCreator(int)
{
    if (scanLineCreator == nullptr) {
        scanLineCreator = new (std::nothrow) ScanLineCreator();
        if (scanLineCreator == nullptr)
            return;
    }
    scanLineCreator->samplesPerPixel = 1.0f;
    scanLineCreator->xNoisePosition = 0.0f;
}

void SetScanAperture(float radius, float)
{
    if (scanLineCreator == nullptr)
        return;
    if (currentSystemSetup->LaserSimulationMode() == 4)
        radius += 0.1f;
    scanLineCreator->radius = radius;
}

void FillWeightsArray()
{
    if (scanLineCreator != nullptr)
        scanLineCreator->FillWeightsArray();
}

unsigned get_camera_samples(int row, int firstColumn, int endColumn, uint8_t readThroughImage, int n)
{
    scanline.intercept = float(row) + 0.5f;
    scanline.slope = 0.0f;
    scanline.type = XFROMY;
    return get_cam_samples(row, scanStart, scanStop, firstColumn, firstColumn, endColumn, readThroughImage, n);
}

unsigned get_cam_samples(int a, int start, int stop, int firstColumn, int anchor, int endColumn,
                         uint8_t readThroughImage, int n)
{
    if (scanLineCreator == nullptr) {
        sample_len = 0;
        return 0;
    }
    return scanLineCreator->get_cam_samples(a, start, stop, firstColumn, anchor, endColumn, readThroughImage, n);
}

int GetLastUsedSamplesPerPixel()
{
    return scanLineCreator == nullptr ? 1 : static_cast<int>(scanLineCreator->samplesPerPixel);
}

int line_span_lead()
{
    // One sample a pixel reads the pixel whole and stands at its centre,
    // half a sample inside it. n samples a pixel are taken at 1/n steps
    // ending on the pixel's start, and the aperture weights put a sample
    // along a row where it was taken, along a column half a pixel further
    // on: along a row the first n - 1 samples lie before the first pixel,
    // along a column n/2 - 1 of them.
    const int n = GetLastUsedSamplesPerPixel();
    if (n <= 1)
        return -(1 << (precision_bits - 1));
    const bool alongColumns = currentSystemSetup->LadderOrientation() || scanline.type == YFROMX;
    return alongColumns ? (n - 2) << (precision_bits - 1) : (n - 1) << precision_bits;
}

void SetLastUsedSamplesPerPixel(int samplesPerPixel)
{
    if (scanLineCreator != nullptr)
        scanLineCreator->samplesPerPixel = float(samplesPerPixel);
}

double GetMilsPerSample()
{
    const double spp = scanLineCreator == nullptr ? 1.0 : double(scanLineCreator->samplesPerPixel);
    if (spp <= 0.0)
        return 0.0;
    return double(currentSystemSetup->MilFactor()) / (spp * 520.0);
}
