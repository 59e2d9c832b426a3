#include "engine/datamatrix/SearchThreshold.h"

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/CameraCalibration.h"
#include "engine/qr/QrDriver.h"

int image0_gl_thresh = 0;

namespace {

// Grey levels used when the search saw no light or no dark pixel.
constexpr unsigned kDefaultLight = 192;
constexpr unsigned kDefaultDark = 64;
// Below this spread the decode mode may widen the search to the middle of the area.
constexpr int kLowContrast = 30;
// The histogram window reaches this far beyond the search disc.
constexpr float kWindowMargin = 20.0f;
// Decode-mode bits.
constexpr int kWidenSearch = 1;
constexpr int kDrawSearchCircle = 2;

struct Extremes {
    Bitmapfile *image;
    int height, width;
    unsigned highest = 0, lowest = 255;

    // Only pixels of the inner area, its bounds included, count.
    void take(int row, int column) {
        if (row < image->areaTop || row > image->areaBottom || column < image->areaLeft ||
            column > image->areaRight || row < 0 || column < 0 || row >= height || column >= width)
            return;
        const unsigned g = image->Getpixel(unsigned(row), unsigned(column)) & 0xFF;
        if (g > highest) highest = g;
        if (g < lowest) lowest = g;
    }

    // The pixels of the rectangle inside the inner area, read a row at a
    // time with the plane writes of take's reads.
    void rectangle(int top, int bottom, int left, int right) {
        top = std::max({top, image->areaTop, 0});
        bottom = std::min({bottom, image->areaBottom + 1, height});
        left = std::max({left, image->areaLeft, 0});
        right = std::min({right, image->areaRight + 1, width});
        constexpr int kRun = 512;
        unsigned char run[kRun];
        for (int r = top; r < bottom; ++r)
            for (int c = left; c < right; c += kRun) {
                const int length = std::min(kRun, right - c);
                image->GetRowPixels(unsigned(r), unsigned(c), unsigned(length), run);
                for (int k = 0; k < length; ++k) {
                    highest = std::max<unsigned>(highest, run[k]);
                    lowest = std::min<unsigned>(lowest, run[k]);
                }
            }
    }

    // Points of concentric circles of whole radii below limit. A circle
    // further out than the inner area's farthest corner (and the half pixel a
    // point rounds by) holds none of its pixels, so the circles stop there:
    // a huge aperture asks for thousands of them.
    void circles(float centreRow, float centreColumn, float limit) {
        const float rows = std::fmax(std::fabs(centreRow - float(image->areaTop)),
                                     std::fabs(float(image->areaBottom) - centreRow));
        const float columns = std::fmax(std::fabs(centreColumn - float(image->areaLeft)),
                                        std::fabs(float(image->areaRight) - centreColumn));
        const float reach = std::sqrt(rows * rows + columns * columns) + 2.0f;
        if (limit > reach) limit = reach;
        auto at = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
        for (int k = 0; k < limit && !cancel_requested(); ++k) {
            const float span = 0.707f * float(k);
            const float kk = float(k) * float(k);
            for (float j = centreColumn - span; j <= centreColumn + span; j += 1.0f) {
                const float d = std::sqrt(std::fmax(0.0f, kk - (centreColumn - j) * (centreColumn - j)));
                take(at(centreRow + d), at(j));
                take(at(centreRow - d), at(j));
            }
            for (float i = centreRow - span; i <= centreRow + span; i += 1.0f) {
                const float d = std::sqrt(std::fmax(0.0f, kk - (centreRow - i) * (centreRow - i)));
                take(at(i), at(centreColumn + d));
                take(at(i), at(centreColumn - d));
            }
        }
    }
};

// The plane the extremes are read from for the plane that is active.
uint8_t sampled_plane(uint8_t active, const Settings *s) {
    if (active != BLURRED_PLANE && active != BLACK_IMAGE_PLANE) return CAMERA_PLANE;
    if (s->DotPeen() != 0) return BLACK_IMAGE_PLANE;
    if (active == BLURRED_PLANE && s->DoBlur() != 0) return BLURRED_PLANE;
    return CAMERA_PLANE;
}

// A set-up value that is off, or has its bit value 2.
bool off_or_second_bit(int v) { return v == 0 || (v & 2) != 0; }

}  // namespace

int ThreshBmp(float radius) {
    Bitmapfile *image = bmp;
    if (image == nullptr) return 0;
    const Settings *s = currentSystemSetup;
    TdmFinder *finder = tdm;
    const bool refind = s->NewGrade() != 0 && d_decoded != nullptr;

    float centreRow = float((image->areaTop + image->areaBottom) / 2);
    float centreColumn = float((image->areaLeft + image->areaRight) / 2);
    if (finder != nullptr) {
        if (finder->usePointer != 0 || refind) {
            centreRow = finder->pointerRow;
            centreColumn = finder->pointerCol;
        }
        finder->centerRow = centreRow;
        finder->centerCol = centreColumn;
    }

    const uint8_t active = image->GetActiveImage();
    image->SetActiveImage(sampled_plane(active, s));
    Extremes extremes{image, image->getheight(), image->getwidth()};
    if ((s->DoBlur() & 2) == 0)
        extremes.circles(centreRow, centreColumn, radius * 20.0f / 15.0f);
    else
        extremes.rectangle(image->areaTop, image->areaBottom, image->areaLeft, image->areaRight);
    diameter = radius;
    if ((currentDecodeMode & kDrawSearchCircle) != 0 && in_calibrate_mode == 0) Draw_circle(COLOR_RED);
    if ((currentDecodeMode & kWidenSearch) != 0 && int(extremes.highest) - int(extremes.lowest) < kLowContrast) {
        const int quarterRows = (image->areaBottom - image->areaTop) / 4;
        const int quarterColumns = (image->areaRight - image->areaLeft) / 4;
        extremes.rectangle(image->areaTop + quarterRows, image->areaBottom - quarterRows,
                           image->areaLeft + quarterColumns, image->areaRight - quarterColumns);
    }
    image->SetActiveImage(active);

    const unsigned highest = extremes.highest == 0 ? kDefaultLight : extremes.highest;
    const unsigned lowest = extremes.lowest == 255 ? kDefaultDark : extremes.lowest;
    const int midway = int(highest + lowest) / 2;
    // A window without pixels has no histogram threshold; the midway one stands.
    auto window_threshold = [&]() {
        const int t = image->calc_thresh(
            active, static_cast<int>(centreRow - radius - kWindowMargin),
            static_cast<int>(centreRow + radius + kWindowMargin), static_cast<int>(centreColumn - radius - kWindowMargin),
            static_cast<int>(centreColumn + radius + kWindowMargin));
        return t < 0 ? midway : t;
    };

    int threshold = off_or_second_bit(s->SpecularMode()) && off_or_second_bit(s->DotPeen()) ? midway
                                                                                               : window_threshold();
    if (s->NewGrade() != 0) {
        const bool decoded = d_decoded != nullptr || q_decoded != nullptr || az_decoded != nullptr;
        if (!decoded || active == CAMERA_PLANE) {
            threshold = window_threshold();
        } else {
            new_thresh(1);
            symbol_contrast();
            threshold = int(image->GetThresh());
        }
    }

    if (finder != nullptr) finder->localThresh = static_cast<unsigned char>(threshold);
    if (active == CAMERA_PLANE) image0_gl_thresh = threshold;
    image->SetThresh(unsigned(threshold));
    gtmax = highest;
    gtmin = lowest;
    gthresh = unsigned(threshold);
    if (dvi != nullptr) dvi->findThreshold = threshold;
    return threshold;
}
