/*
 * Grades a located QR Code or Micro QR symbol by the grey values at its module centres.
 * SetNewGlobalTresh samples the symbol and its quiet zone along lines between the measured corner
 * module centres, then stores Rmin, Rmax and a grading threshold in dvi, gtmax and gtmin.
 * qr_blur_centres fills CentersBlur over the symbol plus a margin, and qr_blurred_value reads it
 * back with that margin as offset, so the blur must run first. ModulationValue, ReflectanceValue
 * and CountModuleErrors build on those blurred values, the bitmap threshold and the listed error
 * modules.
 */
#include "engine/qr/QrModuleValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Geometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/linear/RowTilt.h"
#include "engine/qr/QrFinder.h"
#include "engine/qr/QrGeometry.h"

namespace {

constexpr int kLevels = 256;
// Share of the samples above Rmax: specular glints and noise.
constexpr double kRmaxTail = 0.002;
// The Micro QR finder and quiet-zone checks read two quiet-zone modules.
constexpr int kMicroCheckedQuietZone = 2;
// A timing track turns wholly bad once any five consecutive modules hold more than two bad ones.
constexpr int kTimingWindow = 5;
constexpr int kTimingWindowBad = 2;

// Rounds halves upward, so -1.5 gives -1 and 2.5 gives 3.
int round_half_up(float v) { return int(std::floor(v + 0.5f)); }

// A threshold set that keeps the darker two thirds to the dark side: for
// specular or dot-peen lighting without the plain-threshold bit.
bool third_threshold(const Settings *s)
{
    // True for a nonzero mode with bit 1 clear; 1 gives true, 3 gives false.
    const auto oneThird = [](int v) { return v != 0 && (v & 2) == 0; };
    return oneThird(s->SpecularMode()) || oneThird(s->DotPeen());
}

// Histogram of grey samples; lowest stays 255 while nothing has been added.
struct Samples {
    uint32_t count[kLevels] = {};
    uint32_t total = 0;
    int lowest = kLevels - 1;

    void add(unsigned v)
    {
        // Values above 255 go into the top bin.
        v = v > unsigned(kLevels - 1) ? unsigned(kLevels - 1) : v;
        ++count[v];
        ++total;
        lowest = std::min(lowest, int(v));
    }
};

// One pixel per step along the line's longer axis, both ends included.
void sample_line(Samples &h, MyFloatPoint a, MyFloatPoint b)
{
    const float dr = b.x - a.x, dc = b.y - a.y;
    // A line from (0, 0) to (3.2, 1) takes 4 steps and so 5 samples.
    const int steps = int(std::ceil(std::max(std::fabs(dr), std::fabs(dc))));
    const int height = bmp->getheight(), width = bmp->getwidth();
    for (int k = 0; k <= steps; ++k) {
        const float f = steps == 0 ? 0.0f : float(k) / float(steps);
        const int r = round_half_up(a.x + dr * f), c = round_half_up(a.y + dc * f);
        // Pixels outside the image are skipped and not counted.
        if (r < 0 || c < 0 || r >= height || c >= width)
            continue;
        h.add(bmp->Getpixel(unsigned(r), unsigned(c)));
    }
}

MyFloatPoint along(MyFloatPoint a, MyFloatPoint b, float f) { return MyFloatPoint{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; }

bool foreground(unsigned v)
{
    // Dark means below the bitmap threshold; with light_module_flag set, light modules are the
    // foreground instead.
    const bool dark = v < bmp->GetThresh();
    return dvi->light_module_flag != 0 ? !dark : dark;
}

}  // namespace

void SetNewGlobalTresh(int rows, int columns)
{
    if (bmp == nullptr || dvi == nullptr)
        return;
    const int q = GetNumOfQzModules();
    // The outer quiet-zone module centres at the four corners bound the sampled area.
    const MyFloatPoint tl = GetRealQRAddress(-q, -q), tr = GetRealQRAddress(-q, columns + q - 1);
    const MyFloatPoint bl = GetRealQRAddress(rows + q - 1, -q), br = GetRealQRAddress(rows + q - 1, columns + q - 1);
    const auto span = [](MyFloatPoint a, MyFloatPoint b) { return std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)); };
    // One scan line per pixel of the longer side, so the lines lie about a pixel apart.
    const int steps = int(std::ceil(std::max(span(tl, bl), span(tr, br))));

    // Static to keep the histogram off the stack; it is cleared on every call.
    static Samples h;
    h = Samples{};
    for (int k = 0; k <= steps; ++k) {
        const float f = steps == 0 ? 0.0f : float(k) / float(steps);
        sample_line(h, along(tl, bl, f), along(tr, br, f));
    }

    qrBudget.thresholdSamples += long(h.total);

    // With no samples, Rmin and Rmax both stay 255.
    int rmin = kLevels - 1, rmax = kLevels - 1;
    if (h.total > 0) {
        rmin = h.lowest;
        const double tail = kRmaxTail * double(h.total);
        double sum = 0.0;
        // Sums bins from 255 downward; total 10000 gives a tail of 20, and counts of 5 at 255 and
        // 20 at 254 reach it at 254, so rmax is 253.
        for (int m = kLevels - 1; m >= 0; --m) {
            sum += h.count[m];
            if (sum >= tail) {
                rmax = m > 0 ? m - 1 : 0;
                break;
            }
        }
    }
    const Settings *s = currentSystemSetup;
    // With rmin 20 and rmax 200, the midpoint is 110 and the one-third threshold is 80.
    int threshold = third_threshold(s) ? rmin + (rmax - rmin) / 3 : (rmin + rmax) / 2;
    // Any nonzero dot-peen setting replaces the computed threshold with the bitmap's own.
    if (s->DotPeen() != 0)
        threshold = int(bmp->GetThresh());
    dvi->threshold = uint32_t(threshold);
    dvi->rmax = static_cast<uint8_t>(rmax);
    dvi->rmin = static_cast<uint8_t>(rmin);
    gtmax = unsigned(rmax);
    gtmin = unsigned(rmin);
}

int qr_blur_margin()
{
    const int q = GetNumOfQzModules();
    // A Micro QR quiet zone below two modules is widened to two.
    return qrDec.isMicro != 0 && q < kMicroCheckedQuietZone ? kMicroCheckedQuietZone : q;
}

void qr_blur_centres()
{
    const int m = qr_blur_margin(), size = GetQrSize();
    BlurCenters(-m, size + m - 1, -m, size + m - 1);
}

unsigned qr_blurred_value(int row, int column)
{
    const int m = qr_blur_margin();
    // Shifts by the margin so module -m maps to table index 0; anything past the table reads 0.
    const int r = row + m, c = column + m;
    if (r < 0 || c < 0 || r >= DMX_GRID_SIZE || c >= DMX_GRID_SIZE)
        return 0;
    return CentersBlur[r][c];
}

bool qr_in_quiet_zone(int row, int column)
{
    const int size = GetQrSize();
    return row < 0 || column < 0 || row >= size || column >= size;
}

int qr_listed(int errors, const QrModule *list, int row, int column)
{
    int n = 0;
    // Only the first QR_ERROR_MODULES entries are searched; duplicate entries each count.
    for (int k = 0; k < errors && k < QR_ERROR_MODULES; ++k)
        if (list[k].row == row && list[k].column == column)
            ++n;
    return n;
}

float ModulationValue(int, const QrModule *, int row, int column, float)
{
    const unsigned v = qr_blurred_value(row, column);
    // A quiet-zone module in the foreground colour gives -1 before any modulation is computed.
    if (qr_in_quiet_zone(row, column) && foreground(v))
        return -1.0f;
    const uint8_t g = static_cast<uint8_t>(v);
    return v < bmp->GetThresh() ? dvi->CalcModBlack(g) : dvi->CalcModWhite(g);
}

int GetQRModValue(int row, int column)
{
    // Truncates toward zero, so 0.456 gives 45 and -1 gives -100.
    const int v = int(100.0f * ModulationValue(nummoderrors, errormods, row, column, aptdiam));
    return std::min(v, 99);
}

float ReflectanceValue(int errors, const QrModule *list, int row, int column, float aperture, char *bit)
{
    const bool dark = qr_blurred_value(row, column) < bmp->GetThresh();
    const bool listed = qr_listed(errors, list, row, column) != 0;
    if (bit != nullptr)
        *bit = char(dark != listed ? 1 : 0);
    return listed ? -1.0f : ModulationValue(errors, list, row, column, aperture);
}

int qr_timing_modules() { return GetQrSize() - (qrDec.isMicro != 0 ? 8 : 16); }

int CountModuleErrors(int errors, const QrModule *list, int rowFrom, int rowTo, int colFrom, int colTo, int minGrade,
                      bool windowed)
{
    int bad = 0;
    // The bad flags of the last five modules of a track, newest in bit 0.
    unsigned window = 0;
    for (int r = rowFrom; r < rowTo; ++r)
        for (int c = colFrom; c < colTo; ++c) {
            // Listed modules add their entry count; others add 1 for negative modulation or a
            // grade below minGrade.
            int n = qr_listed(errors, list, r, c);
            if (n == 0) {
                const float m = ModulationValue(errors, list, r, c, aptdiam);
                n = m < 0.0f || ModLeveltoGrade(m) < minGrade ? 1 : 0;
            }
            bad += n;
            if (windowed) {
                // Flags 1, 0, 1, 1 fill the window with three bad modules, which ends the scan
                // with the whole track's count.
                window = ((window << 1) | (n != 0 ? 1u : 0u)) & ((1u << kTimingWindow) - 1);
                if (__builtin_popcount(window) > kTimingWindowBad)
                    return qr_timing_modules();
            }
        }
    return bad;
}
