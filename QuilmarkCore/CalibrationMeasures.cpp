/*
 * Converts spans of scan lines and image lines into zone and height measures in mils or
 * micrometres, and measures the bright grey level of an image window. It also averages the summed
 * region maxima and minima into gtmax and gtmin, and forwards application-standard queries to
 * applicationStdMain. FindCalRmax and FindCalRmaxSingleDimArray share one path: clamp the window,
 * build a 256-bin histogram, take the image's threshold, then let BrightLevel trim the top 0.2 %
 * and average from the threshold up. Most functions read currentSystemSetup, bmp or
 * applicationStdMain, so the engine start-up must have set these first.
 */
#include "QuilmarkCore/CalibrationMeasures.h"

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/device/CameraCalibration.h"

#include <cstring>

// Only FindRegionRmaxRmin writes these here, copying the averaged CalMaxMin values.
unsigned gtmax = 0;
unsigned gtmin = 0;

bool IsMode2D() {
    const Settings *s = currentSystemSetup;
    return s->DmxEnabled() != 0 || s->AztecEnabled() != 0 || s->QrEnabled() != 0 || s->MaxiEnabled() != 0 ||
           s->PnEnabled() != 0;
}

int GetIspectionZone()
{
    const Settings &s = *currentSystemSetup;
    // The span is taken as a distance, so first_scan and last_scan may come in either order; equal
    // values give 0.
    const int scans = last_scan > first_scan ? last_scan - first_scan : first_scan - last_scan;
    int zone = s.Camera() != 0 ? static_cast<int>(s.MilFactor() / 520.0 * scans) : scans;
    // Integer arithmetic: 100 scans without a camera in metric units become 100 * 254 / 10 = 2540,
    // the 25.4 micrometres per mil.
    if (s.MetricSystem() != 0)
        zone = zone * 254 / 10;
    return zone;
}

float GetDecodableSymbolHeight(int first, int last)
{
    const Settings &s = *currentSystemSetup;
    float height = static_cast<float>(last - first);
    if (s.Camera() != 0) {
        const float factor = s.PixelMil() == 0 ? 915.0f : static_cast<float>(s.MilFactor());
        height = height * factor / 52.0f / 10.0f;
        if (s.MetricSystem() != 0)
            height *= 25.4f;
    } else if (s.MetricSystem() != 0) {
        // Without a camera the line count itself is taken as mils and only scaled to micrometres.
        height = height * 254.0f / 10.0f;
    }
    return height;
}

namespace {

// The mean level from threshold up to the level where the brightest 0.2 % of
// the total begin, that level counting only its part below them.
unsigned BrightLevel(unsigned* histogram, int threshold)
{
    float total = 0.0f;
    for (int level = 0; level < 256; ++level)
        total += static_cast<float>(histogram[level]);
    // k is 0.2 % of the pixels, rounded: 10000 pixels give k = 20, while fewer than 250 pixels
    // give 0, so nothing is trimmed and top stays 255.
    const int k = static_cast<int>(0.5f + total * 0.002f);
    int top = 255;
    if (k > 0) {
        int running = 0;
        for (top = 255; top > 0; --top) {
            const int count = static_cast<int>(histogram[top]);
            if (running + count >= k) {
                // The caller's histogram is changed in place: the level that reaches k keeps only
                // its pixels below the trimmed ones. With 5 pixels at 255, 30 at 254 and k = 20,
                // top becomes 254 with 15 left there.
                histogram[top] = static_cast<unsigned>(running + count - k);
                break;
            }
            running += count;
        }
    }
    // A failed threshold (negative) has no light pixels to measure.
    if (threshold < 0 || threshold > top)
        return 0;
    double sum = 0.0;
    double count = 0.0;
    for (int level = threshold; level <= top; ++level) {
        sum += static_cast<double>(level) * histogram[level];
        count += histogram[level];
    }
    if (count <= 0.0)
        return 0;
    // Rounded to the nearest grey level.
    return static_cast<unsigned>(sum / count + 0.5);
}

void ClampWindow(int& row0, int& row1, int& col0, int& col1, int rows, int columns)
{
    // Only the lower bounds of row0 and col0 and the upper bounds of row1 and col1 are enforced; a
    // window with row0 at or past row1 yields no pixels.
    if (row0 < 0) row0 = 0;
    if (col0 < 0) col0 = 0;
    if (row1 > rows) row1 = rows;
    if (col1 > columns) col1 = columns;
}

} // namespace

unsigned FindCalRmax(int mode, unsigned char** rows, int row0, int row1, int col0, int col1)
{
    if (bmp == nullptr || rows == nullptr)
        return 0;
    // The bounds come from the image object's size, so rows must hold that many rows of that
    // width.
    ClampWindow(row0, row1, col0, col1, bmp->getheight(), bmp->getwidth());
    unsigned histogram[256] = {};
    for (int r = row0; r < row1; ++r)
        for (int c = col0; c < col1; ++c)
            ++histogram[rows[r][c]];
    const int threshold = bmp->calc_thresh(mode, row0, row1, col0, col1);
    return BrightLevel(histogram, threshold);
}

unsigned FindCalRmaxSingleDimArray(const unsigned char* bytes, int stride, int mode, int row0, int row1, int col0,
                                   int col1)
{
    if (bmp == nullptr || bytes == nullptr)
        return 0;
    // The row limit passed is row1 itself, so only row0 and the columns, against stride, are
    // bounded here.
    ClampWindow(row0, row1, col0, col1, row1, stride);
    unsigned histogram[256] = {};
    for (int r = row0; r < row1; ++r)
        for (int c = col0; c < col1; ++c)
            ++histogram[bytes[static_cast<size_t>(r) * static_cast<size_t>(stride) + static_cast<size_t>(c)]];
    const int threshold = bmp->calcAimDpmThreshOnImg(bytes, stride, mode, row0, row1, col0, col1);
    return BrightLevel(histogram, threshold);
}

void FindRegionRmaxRmin()
{
    // CalMaxMin holds the summed maxima at 0, the summed minima at 1 and the count at 2; the
    // unsigned division turns sums of 2000 and 500 over a count of 10 into 200 and 50.
    const uint32_t count = static_cast<uint32_t>(CalMaxMin[2]);
    if (count == 0)
        return;
    CalMaxMin[0] = static_cast<int32_t>(static_cast<uint32_t>(CalMaxMin[0]) / count);
    CalMaxMin[1] = static_cast<int32_t>(static_cast<uint32_t>(CalMaxMin[1]) / count);
    gtmax = static_cast<unsigned>(CalMaxMin[0]);
    gtmin = static_cast<unsigned>(CalMaxMin[1]);
}

// Each wrapper calls straight through applicationStdMain, so it may only be called between the
// start-up that creates the checker and the tear-down that deletes it.
void GetReportString(int *i, int *j, char *format, char *out) { applicationStdMain->GetReportString(i, j, format, out); }
void GetWarningString(int *i, char *out) { applicationStdMain->GetWarningString(i, out); }
void GetErrorString(int *i, char *out) { applicationStdMain->GetErrorString(i, out); }
void GetUIILabel(char *out) { applicationStdMain->GetUIILabel(out); }
void GetUIIString(char *out) { applicationStdMain->GetUIIString(out); }
void CreateHeaderString(char *format, char *out) { applicationStdMain->CreateHeaderString(format, out); }
int IsAppStdNotChecked() { return applicationStdMain->IsAppStdNotChecked(); }
int IsAcceptanceValid() { return applicationStdMain->IsAcceptanceCriteriaValid(); }
const char *GetAppStdHeader() { return applicationStdMain->GetAppStdHeader(); }
int AppStdFailed() { return applicationStdMain->AppStdFailed(); }
int AppStdIsCoupon8110() { return applicationStdMain->IsCoupon8110(); }
void AppStdCouponInterpretation(unsigned char *out, size_t size) { applicationStdMain->CouponInterpretation(out, size); }
void AppStdGetBatchLotData(char *out) { applicationStdMain->GetBatchLotData(out); }
const char *GetAcceptanceStr() { return applicationStdMain->GetAcceptanceCriteriaStr(); }
