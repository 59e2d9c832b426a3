/*
 * Draws scan lines and reflectance profiles into display_image, the pixel plane of bmp. Every
 * pixel goes through put_pixel, which drops anything outside the plane or past column 1024.
 * draw_profile plots the curve, then the two element marks. Each mark's extent comes from
 * run_count edges converted by column_of, with the element index shifted by where qmglobal_left
 * sits in load_buf. Callers set the shared st_y before draw_scan_rows.
 */
#include "engine/report/ScanProfileDrawing.h"

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanGrading.h"

int st_y = FIRST_SCAN_ROW;

namespace {

constexpr int kColumns = 1024;
constexpr unsigned char kCurveColour = 240;
constexpr unsigned char kDefectColour = 255;
// Display palette entry 9, blue since the engine started.
constexpr unsigned char kContrastColour = 9;
constexpr int kTickLength = 11;

void put_pixel(int row, int column, unsigned char colour)
{
    if (bmp == nullptr || display_image == nullptr || row < 0 || row >= bmp->getheight() || column < 0 ||
        column >= kColumns || column >= bmp->getwidth())
        return;
    display_image[row][column] = colour;
}

// The display column of a position on the line, in sixteenths of a sample.
int column_of(long position, int count)
{
    // Positions carry 16 steps per sample, so with count 512 a position of 4096 (sample 256) lands
    // on column 4096 * 1024 / 8192 = 512.
    return static_cast<int>(position * kColumns / (16L * count));
}

// A line under the element of the graded range at place, with a tick at
// each end rising from it.
void mark_element(int place, int row, int count, unsigned char colour)
{
    const int element = place + (qmglobal_left != nullptr ? static_cast<int>(qmglobal_left - load_buf) : 0);
    if (place < 0 || element < 0 || element >= data_len)
        return;
    // The element spans from the run_count edge before it to its own edge, and ten-row ticks rise
    // from both ends.
    const int left = column_of(run_count[element - 1], count);
    const int right = column_of(run_count[element], count);
    for (int c = left; c <= right; ++c)
        put_pixel(row, c, colour);
    for (int k = 1; k < kTickLength; ++k) {
        put_pixel(row - k, left, colour);
        put_pixel(row - k, right, colour);
    }
}

void draw_profile(const unsigned char *samples, int count, int baseline)
{
    if (samples == nullptr || count < 1)
        return;
    for (int c = 0; c < kColumns; ++c)
        put_pixel(baseline - samples[static_cast<long>(c) * count / kColumns] * 100 / 255, c, kCurveColour);
    mark_element(worst_defect_element, baseline + kTickLength + 1, count, kDefectColour);
    // The contrast mark lies twelve rows below the defect mark, so its ticks stop short of the
    // defect line.
    mark_element(worst_ec_element, baseline + 2 * (kTickLength + 1), count, kContrastColour);
}

}  // namespace

void draw_scan_rows()
{
    if (sample_len == 0)
        return;
    for (int c = 0; c < kColumns; ++c) {
        const unsigned char s = real_samples[static_cast<unsigned long>(c) * sample_len / kColumns];
        for (int r = 0; r < SCAN_ROWS_DRAWN; ++r)
            put_pixel(st_y + r, c, s);
    }
}

void srp_image()
{
    draw_profile(real_samples, static_cast<int>(sample_len), SRP_GRADING_BASELINE);
}

void show_SRP_on_screen(const char *samples, int width)
{
    draw_profile(reinterpret_cast<const unsigned char *>(samples), width, SRP_SCREEN_BASELINE);
    if (no_decode.sample_count == 0)
        no_decode.sample_count = width > 0 ? width : 1;
}
