#pragma once

// The scan-line sampler: one straight line through the camera image becomes
// the grey samples of real_samples, taken at one or four samples per pixel,
// either read from an image plane or averaged through the measuring aperture
// at their sub-pixel positions, with 32 guard samples at each end. It can also
// lay the reflectance noise and gain of a laser scanner over the samples.

#include <cstdint>

#include "QuilmarkCore/Aperture.h"
#include "QuilmarkCore/Geometry.h"

// Sub-pixel positions of the aperture disc: a quarter pixel in each of the
// two coordinates.
constexpr int SCAN_APERTURE_PHASES = 16;
// Lines of a laser-noise table that are used.
constexpr int LASER_NOISE_LEN = 4096;
// Guard samples written before the first and after the last sample.
constexpr int SCAN_GUARD_SAMPLES = 32;

// Aperture grids and noise tables of the sampler. One instance lives from the
// first InitScanLineCreator to the end of the process.
class ScanLineCreator {
public:
    ScanLineCreator();
    ScanLineCreator(const ScanLineCreator &) = delete;
    ScanLineCreator &operator=(const ScanLineCreator &) = delete;

    // Disc area and the 16 sub-pixel weight grids for the stored radius.
    void FillWeightsArray();
    // Samples the line through (row a, column anchor) into real_samples;
    // returns sample_len (0 when no sample was taken).
    unsigned get_cam_samples(int a, int start, int stop, int firstColumn, int anchor, int endColumn,
                             uint8_t readThroughImage, int n);
    // Aperture average of the camera plane at column y, row x (pixel edges at
    // whole numbers in the column, pixel centres at whole numbers in the row),
    // renormalised over the pixels inside the image; 1..254.
    uint8_t QuickBlurPoint(float y, float x, int n);
    // Imposes the noise and gain of LaserSimulationMode on the count samples
    // stored from index 32.
    void SiumulateLaserNoise(int n, unsigned count);

    float radius;
    float weights[SCAN_APERTURE_PHASES][APERTURE_GRID * APERTURE_GRID];
    float discArea;
    float samplesPerPixel;
    float xNoisePosition;
    uint8_t xTableLoaded;
    float xNoise[LASER_NOISE_LEN];
    float yNoisePosition;
    uint8_t yTableLoaded;
    float yNoise[LASER_NOISE_LEN];

private:
    // Cells of the aperture window around a sample with a weight worth a
    // pixel read, per weight grid, in the order QuickBlurPoint adds them.
    static constexpr int kMaxTaps = (APERTURE_GRID - 2) * (APERTURE_GRID - 2);
    struct TapGrid {
        int count;
        // Lowest and highest row and column offsets of the taps.
        int rowLow, rowHigh, columnLow, columnHigh;
        int8_t row[kMaxTaps];
        int8_t column[kMaxTaps];
        float weight[kMaxTaps];
    };
    // A sub-pixel position waiting to be averaged, or a repeat of the sample
    // before it.
    struct QueuedSample {
        float y;
        float x;
        bool repeat;
    };
    // Pixel steps whose aperture samples are averaged together.
    static constexpr int kBatchSteps = 8;
    static constexpr int kQueueLength = kBatchSteps * 4;
    // Camera rows held as floats: as many as one window spans, of frames up
    // to the widest camera frame.
    static constexpr int kFloatRows = APERTURE_GRID - 2;
    static constexpr int kFloatRowWidth = 2048;

    // Stores one sample at the next position, inverted about the calibrated
    // levels when the setup asks for it; nothing once the buffer is full.
    void store(int value);
    // store of each of the length values, in order.
    void store_run(const unsigned char *values, unsigned length);
    // One sample of the camera plane at (row, column) for n = 1.
    bool pixel(int row, int column, uint8_t readThroughImage);
    // pixel (row, column) for every column from firstColumn up to (not
    // including) endColumn.
    void row_pixels(int row, int firstColumn, int endColumn, uint8_t readThroughImage);
    // Weight grid, whole row and whole column of the aperture average at
    // column y, row x.
    static void aperture_cell(float y, float x, int n, int &grid, int &row, int &column);
    // The average from the weighted sum and the weight that fell outside the
    // image.
    uint8_t aperture_mean(float sum, float outside) const;
    // Makes the tap lists for the current radius when the weights or the
    // window changed since they were made.
    void prepare_taps();
    // Queues the aperture sample at (y, x), or a repeat of the sample stored
    // before it (the first sample of a line has none to repeat and is
    // measured at the nearest valid position); every kBatchSteps pixel steps
    // the queue is measured and stored.
    void queue_sample(float y, float x, bool repeat, int n);
    // Averages the queued samples and stores them in order. Samples of the
    // same grid n apart whose windows lie inside the image are summed side by
    // side, each in QuickBlurPoint's order; the others go through it.
    void flush_samples(int n);
    // Aperture sums of up to kBatchSteps samples of one grid inside the
    // image.
    void sum_lanes(const TapGrid &grid, const int *rows, const int *columns, int lanes, float *sums);
    // The camera row as floats, converted on its first use in a line.
    const float *float_row(int row);

    unsigned count;
    bool invert;
    int mirrorLevel;
    // Reach of the windows the tap lists were made for; -1 when the weights
    // changed since.
    int tapReach;
    TapGrid taps[SCAN_APERTURE_PHASES];
    QueuedSample queue[kQueueLength];
    int queued;
    float floatRows[kFloatRows][kFloatRowWidth];
    // Camera row held in each float row, -1 for none.
    int floatRowOf[kFloatRows];
};

// The single instance; null until InitScanLineCreator.
extern ScanLineCreator *scanLineCreator;
// The current scan line: its slope and type come from the drivers and the
// tilt measurement, its intercept from the sampler.
extern Aline scanline;

// Scan lines of the linear driver, in image pixels: first and end line (rows,
// or columns for ladder lines), first and last sample position along a line.
extern int scanStart;
extern int scanStop;
extern int scanLeft;
extern int scanRight;
// Pixels between the frame's edge and the lines' first (scanLeftInset) or
// end (scanRightInset) sample position where the window was kept an
// aperture's width inside the frame; 0 where the code area sets that end.
extern int scanLeftInset;
extern int scanRightInset;

// Creates the instance on first use; every call resets the samples per pixel
// to 1 and the first noise position to 0.
void InitScanLineCreator(int unused);
// Aperture radius in pixels (0.1 more when LaserSimulationMode is 4).
void SetScanAperture(float radius, float unused);
void FillWeightsArray();
// Samples the image row from the first column up to (not including) the end
// column: one sample per pixel read through the active image plane when
// readThroughImage is set (else from the camera plane), or n samples per
// pixel averaged through the aperture. Returns sample_len.
unsigned get_camera_samples(int row, int firstColumn, int endColumn, uint8_t readThroughImage, int n);
unsigned get_cam_samples(int a, int start, int stop, int firstColumn, int anchor, int endColumn,
                         uint8_t readThroughImage, int n);

// Samples per image pixel of the last sampling; 1 while no sampler exists.
int GetLastUsedSamplesPerPixel();
// Sixteenths of a sample from the current line's first sample to the start
// of the first pixel it runs over; the end of its last pixel lies as far
// after the line's end (its last sample plus one). Negative when the first
// sample lies inside the first pixel.
int line_span_lead();
// Stores the samples per pixel of the sampler (nothing while none exists).
void SetLastUsedSamplesPerPixel(int samplesPerPixel);
// Mils spanned by one sample of the current sampling: MilFactor over
// (samples per pixel x 520).
double GetMilsPerSample();
