/*
 * Takes measures from the captured image for dot-peen verification. It converts the set-up's stick
 * size to pixels, splits the stick range into search steps, and finds the grey-level extremes of
 * the symbol area from histograms. It also draws the search circle onto the image. FindRmaxRmin
 * and FindRmax switch the image's active plane to read it and put the previous plane back before
 * returning, so callers keep their plane. All of these read the shared globals bmp, tdm,
 * currentSystemSetup and diameter.
 */
#include "engine/datamatrix/DotPeenSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"

namespace {

// The circle is drawn from its two steeper halves along each axis.
constexpr float kHalfArc = 0.707f;

int rounded(float v) { return int(v + 0.5f); }

}  // namespace

float CalcStickSize() {
    const Settings *s = currentSystemSetup;
    float d = 915.0f;
    // The divisor is 915 unless PixelMil is set, in which case it is MilFactor, or 17.7 when
    // MilFactor is 0. For example, StickSize 100 with PixelMil set and MilFactor 0 gives 100 x 52
    // / 17.7, about 293.8.
    if (s->PixelMil() != 0) d = s->MilFactor() != 0 ? float(s->MilFactor()) : 17.7f;
    return float(s->StickSize()) * 52.0f / d;
}

void TdmFinder::InitStickParams() {
    Settings *s = currentSystemSetup;
    const int max = s->StickMax(), min = s->StickMin();
    int n = 1;
    stickUpper = max;
    // The gap from min is halved until it is at most 9, and n doubles on each halving. For
    // example, with max 50 and min 10, x goes 30, 20, 15 and n ends at 8, giving stickUpper 15,
    // stickStep 5 and a size of 30.
    if (max - min >= 10) {
        int x = max;
        while (x - min > 9) {
            x = (min + x) / 2;
            n *= 2;
        }
        stickUpper = x;
    }
    stickStep = (max - min) / n;
    const int size = max == min ? max : (max + min) / 2;
    s->SetStickSize(static_cast<int16_t>(size));
    stickCur = size;
}

void Draw_circle(MYCOLOR colour) {
    if (tdm == nullptr || tdm->image == nullptr) return;
    Bitmapfile *image = tdm->image;
    float row, column;
    // The centre is the pointer position when one is in use, otherwise the middle of the image
    // area.
    if (tdm->usePointer != 0) {
        row = tdm->pointerRow;
        column = tdm->pointerCol;
    } else {
        row = float(image->areaTop + image->areaBottom) / 2.0f;
        column = float(image->areaLeft + image->areaRight) / 2.0f;
    }
    const float r = float(diameter) * 20.0f / 15.0f;
    // Each loop covers only the part of the circle where its axis changes more slowly, within
    // 0.707 r of the centre. Together the two loops draw the whole circle with no gaps between
    // points.
    for (float x = column - kHalfArc * r; x < column + kHalfArc * r; x += 1.0f) {
        const float dy = std::sqrt(r * r - (x - column) * (x - column));
        image->Color_point(rounded(row + dy), rounded(x), colour);
        image->Color_point(rounded(row - dy), rounded(x), colour);
    }
    for (float y = row - kHalfArc * r; y < row + kHalfArc * r; y += 1.0f) {
        const float dx = std::sqrt(r * r - (y - row) * (y - row));
        image->Color_point(rounded(y), rounded(column + dx), colour);
        image->Color_point(rounded(y), rounded(column - dx), colour);
    }
    drawACircle(row, column, 2.0f * r, colour);
    // The screen is not refreshed in calibrate mode.
    if (in_calibrate_mode == 0) refresh_screen_image();
}

namespace {

// The lowest level with a pixel, and the highest level at which the count
// from the top reaches n (255 for n 0).
void grey_extremes(const uint32_t histogram[256], uint32_t n, unsigned *high, unsigned *low) {
    *high = 255;
    // With n 0 the high level stays 255. For example, with n 3 and 1 pixel at 255 and 2 at 254,
    // high is 254.
    if (n > 0) {
        uint32_t sum = 0;
        for (int level = 255; level >= 0; --level) {
            sum += histogram[level];
            if (sum >= n) {
                *high = unsigned(level);
                break;
            }
        }
    }
    *low = 0;
    // An empty histogram leaves low at 0.
    for (int level = 0; level < 256; ++level)
        if (histogram[level] != 0) {
            *low = unsigned(level);
            break;
        }
}

}  // namespace

// The window's pixels read a row at a time, with the plane writes of
// Getpixel.
void histogram_of(Bitmapfile *image, int top, int bottom, int left, int right, uint32_t histogram[256]) {
    // Pixels are read in runs of at most 512, so the buffer stays fixed. Rows and columns are
    // clipped to the image first.
    constexpr int kRun = 512;
    unsigned char run[kRun];
    const int endColumn = std::min(right, image->getwidth());
    for (int r = std::max(top, 0); r < std::min(bottom, image->getheight()); ++r)
        for (int c = std::max(left, 0); c < endColumn; c += kRun) {
            const int length = std::min(kRun, endColumn - c);
            image->GetRowPixels(unsigned(r), unsigned(c), unsigned(length), run);
            for (int k = 0; k < length; ++k) ++histogram[run[k]];
        }
}

void FindRmaxRmin(int aperture) {
    Bitmapfile *image = bmp;
    if (image == nullptr) return;
    const Settings *s = currentSystemSetup;
    const uint8_t plane = image->GetActiveImage();
    // With blur on, the image is blurred at the aperture's diameter and the black plane (dot peen)
    // or blurred plane is read; otherwise the raw camera plane is read.
    if (s->DoBlur() != 0) {
        image->BlurImage(float(CalcApertureDiam(static_cast<short>(aperture))));
        image->SetActiveImage(s->DotPeen() != 0 ? BLACK_IMAGE_PLANE : BLURRED_PLANE);
    } else {
        image->SetActiveImage(CAMERA_PLANE);
    }
    const int h = image->getheight(), w = image->getwidth();
    uint32_t histogram[256] = {};
    // Without a selected area the central window is used: rows h/4 to 3h/4 and columns w/8 to
    // 7w/8, so for h = 480 that is rows 120 to 359.
    if (areaIsSelected != 0)
        histogram_of(image, codeTop, codeBottom, codeLeft, codeRight, histogram);
    else
        histogram_of(image, h / 4, h - h / 4, w / 8, w - w / 8, histogram);
    uint32_t N = 0;
    for (uint32_t count : histogram) N += count;
    // The cut-off is 0.2 % of the pixels, rounded. With 100000 pixels, gtmax is the highest level
    // with 200 or more pixels at or above it, and gtmin is the lowest occupied level.
    grey_extremes(histogram, uint32_t(0.5 + double(N) * 0.002), &gtmax, &gtmin);
    CalMaxMin[0] = int32_t(gtmax);
    CalMaxMin[1] = int32_t(gtmin);
    image->SetActiveImage(plane);
}

int FindRmax(unsigned char plane) {
    Bitmapfile *image = bmp;
    if (image == nullptr) return 0;
    const uint8_t active = image->GetActiveImage();
    // The border left out is twice the aperture diameter, truncated to whole pixels.
    const int b = int(unsigned(2.0 * CalcApertureDiam(currentSystemSetup->ImageAperture())));
    image->SetActiveImage(plane);
    uint32_t histogram[256] = {};
    histogram_of(image, b, image->getheight() - b, b, image->getwidth() - b, histogram);
    image->SetActiveImage(active);
    uint32_t T = 0;
    for (uint32_t count : histogram) T += count;
    // The highest level holding at least a thousandth of the pixels.
    const uint32_t target = uint32_t(0.999 * double(T));
    // T - histogram[level] <= target holds when the level holds T - target pixels or more. For
    // example, with T = 10000 the target is 9990, so a level needs 10 pixels.
    for (int level = 255; level >= 0; --level)
        if (histogram[level] != 0 && T - histogram[level] <= target) return level;
    // Reached only when no level qualifies, as with an empty window (T = 0).
    return 0;
}
