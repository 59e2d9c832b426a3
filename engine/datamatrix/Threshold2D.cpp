#include "engine/datamatrix/Threshold2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecModulePositions.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/SymbolArea.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrGeometry.h"

namespace {

constexpr int kLevels = 256;
// The widest aperture a camera scale other than the built-in one gives is
// this share of the frame's shorter side.
constexpr double kFrameApertures = 120.0;
// The camera's built-in scale, whose apertures are kept as they are.
constexpr double kBuiltInMilFactor = 570.0;
// Pixels left out of the whole-image measure, at each end of the histogram.
constexpr double kTrimFraction = 0.002;
// Margin of the whole-image measure, in pixels.
constexpr int kImageMargin = 10;
// Variance above any two classes of grey levels can reach.
constexpr float kNoVariance = 50000.0f;
// How far the summed variance may rise along the plateau of the minimum.
constexpr float kPlateauRise = 1.005f;

struct Histogram {
    uint32_t count[kLevels] = {};
    unsigned lowestSample = 255;

    void add(unsigned grey) {
        grey &= 0xFF;
        ++count[grey];
        if (grey < lowestSample) lowestSample = grey;
    }
    // low: the first used level; high: one past the last (both 0 when empty).
    void used_range(int &low, int &high) const {
        low = 0;
        while (low < kLevels && count[low] == 0) ++low;
        high = kLevels;
        while (high > low && count[high - 1] == 0) --high;
        if (low == kLevels) low = high = 0;
    }
};

// The plane measured for the active settings; 0 camera, 1 blurred, 2 black image.
uint8_t measure_plane() {
    const Settings *s = currentSystemSetup;
    if (s->DoBlur() == 0) return CAMERA_PLANE;
    return s->DotPeen() != 0 ? BLACK_IMAGE_PLANE : BLURRED_PLANE;
}

// Puts the plane that was active back when the measure ends.
class PlaneGuard {
public:
    explicit PlaneGuard(Bitmapfile *image) : image_(image), plane_(image->GetActiveImage()) {}
    ~PlaneGuard() { image_->SetActiveImage(plane_); }
    PlaneGuard(const PlaneGuard &) = delete;
    PlaneGuard &operator=(const PlaneGuard &) = delete;

private:
    Bitmapfile *image_;
    uint8_t plane_;
};

// The grey value at a sampling point, rounded to its pixel; points outside
// the image are not sampled.
void sample(Bitmapfile *image, Histogram &h, MyFloatPoint p) {
    const double row = std::floor(double(p.x) + 0.5);
    const double column = std::floor(double(p.y) + 0.5);
    if (row < 0 || column < 0 || row >= image->getheight() || column >= image->getwidth()) return;
    h.add(image->Getpixel(unsigned(row), unsigned(column)));
}

// The module centres of the decoded symbol: Aztec, else Data Matrix, else QR
// Code with qrMargin quiet-zone modules around it.
void sample_symbol(Bitmapfile *image, Histogram &h, int qrMargin) {
    if (az_decoded != nullptr) {
        const int half = AztecSize() / 2;
        for (int i = -half; i <= half; ++i)
            for (int j = -half; j <= half; ++j) sample(image, h, AztecAddress(i, j));
    } else if (d_decoded != nullptr) {
        if (tdm == nullptr) return;
        const int rows = dmx_total_symbol_rows(0);
        const int columns = dmx_total_symbol_cols(0);
        for (int i = -1; i <= rows; ++i)
            for (int j = -1; j <= columns; ++j) sample(image, h, tdm->GetModuleCenter_SeaOfPoints(i, j));
    } else {
        const int size = GetQrSize();
        for (int i = -qrMargin; i < size + qrMargin; ++i)
            for (int j = -qrMargin; j < size + qrMargin; ++j) sample(image, h, GetRealQRAddress(i, j));
    }
}

// The quiet zone sampled around a QR Code symbol for its contrast, in modules.
int qr_contrast_margin() {
    const int relaxed = currentSystemSetup->QrReducedQZMode();
    if (relaxed == 1 || relaxed == 2) return 1;
    return qrDec.isMicro != 0 ? 2 : 4;
}

// Leaves out the darkest and the lightest 0.2 % of the counted pixels.
void trimmed_range(Histogram &h, int &low, int &high) {
    uint32_t pixels = 0;
    for (uint32_t c : h.count) pixels += c;
    const int n = static_cast<int>(pixels * kTrimFraction + 0.5);
    if (n < 1) {
        low = 0;
        high = kLevels;
        return;
    }
    uint32_t sum = 0;
    int k = 0;
    for (; k < kLevels; ++k) {
        sum += h.count[k];
        if (sum >= uint32_t(n)) break;
    }
    if (k == kLevels) k = kLevels - 1;
    uint32_t excess = sum - uint32_t(n);
    h.count[k] = excess;
    low = excess == 0 ? k + 1 : k;
    sum = 0;
    for (k = kLevels - 1; k >= 0; --k) {
        sum += h.count[k];
        if (sum >= uint32_t(n)) break;
    }
    if (k < 0) k = 0;
    excess = sum - uint32_t(n);
    h.count[k] = excess;
    high = excess == 0 ? k : k + 1;
}

// Count-weighted mean of levels from .. to - 1; 0 for an empty class.
double class_mean(const Histogram &h, int from, int to) {
    double count = 0, sum = 0;
    for (int level = from; level < to; ++level) {
        count += h.count[level];
        sum += double(level) * h.count[level];
    }
    return count == 0 ? 0.0 : sum / count;
}

float class_variance(const Histogram &h, int from, int to) {
    double count = 0;
    for (int level = from; level < to; ++level) count += h.count[level];
    if (count == 0) return 0.0f;
    const double mean = class_mean(h, from, to);
    double sum = 0;
    for (int level = from; level < to; ++level) sum += h.count[level] * (level - mean) * (level - mean);
    return static_cast<float>(sum / count);
}

// Summed variance of the dark (low .. t - 1) and light (t .. high - 1) classes
// for every candidate t; the parts of each kept apart as well.
struct Candidates {
    float total[kLevels] = {};
    float dark[kLevels] = {};
    float light[kLevels] = {};

    Candidates(const Histogram &h, int low, int high) {
        for (int t = low; t < high; ++t) {
            dark[t] = class_variance(h, low, t);
            light[t] = class_variance(h, t, high);
            total[t] = dark[t] + light[t];
        }
    }
};

unsigned rounded(double v) { return static_cast<unsigned>(v + 0.5); }

}  // namespace

int symbol_contrast() {
    Bitmapfile *image = bmp;
    if (image == nullptr) return 0;
    const PlaneGuard guard(image);
    image->SetActiveImage(measure_plane());

    Histogram h;
    int low, high;
    if (az_decoded != nullptr || d_decoded != nullptr || q_decoded != nullptr) {
        sample_symbol(image, h, qr_contrast_margin());
        h.used_range(low, high);
    } else {
        const int rowEnd = image->getheight() - kImageMargin;
        const int columnEnd = image->getwidth() - kImageMargin;
        for (int r = kImageMargin; r < rowEnd; ++r)
            for (int c = kImageMargin; c < columnEnd; ++c) h.add(image->Getpixel(unsigned(r), unsigned(c)));
        trimmed_range(h, low, high);
    }

    const unsigned threshold = image->GetThresh();
    const int t = threshold > unsigned(kLevels) ? kLevels : int(threshold);
    const double darkMean = low < t ? class_mean(h, low, t) : 0.0;
    const double lightMean = t < high ? class_mean(h, t, high) : 0.0;

    if (dvi != nullptr) {
        dvi->rmax = static_cast<uint8_t>(rounded(lightMean));
        dvi->lightMean = rounded(lightMean);
        dvi->reflectance_threshold = threshold;
        dvi->darkMean = rounded(darkMean);
        dvi->minGrey = h.lowestSample;
    }
    gtmax = rounded(lightMean);
    gtmin = rounded(darkMean);
    return static_cast<int>(lightMean - darkMean + 0.5);
}

int PlateauThreshold(const uint32_t histogram[256]) {
    Histogram h;
    std::copy(histogram, histogram + kLevels, h.count);
    int low, high;
    h.used_range(low, high);
    if (low >= high) return -1;
    const Candidates v(h, low, high);

    float best = kNoVariance;
    int start = low, end = low;
    for (int t = low; t < high; ++t) {
        if (t == low || v.total[t] < best) {
            best = v.total[t];
            start = end = t;
        } else if (v.total[t] == best) {
            end = t;
        }
    }
    // The plateau around the minimum, below and above.
    int lo = start;
    if (start > low + 1) {
        lo = low + 1;
        for (int t = start - 1; t >= low + 1; --t) {
            if (v.total[t] > kPlateauRise * v.total[start]) {
                lo = t + 1;
                break;
            }
        }
    }
    int hi = end;
    if (end + 1 < high) {
        hi = high - 1;
        for (int t = end + 1; t <= high - 1; ++t) {
            if (v.total[t] > kPlateauRise * v.total[lo]) {
                hi = t - 1;
                break;
            }
        }
    }
    return (lo + hi) / 2;
}

int BalancedThreshold(const uint32_t histogram[256]) {
    Histogram h;
    std::copy(histogram, histogram + kLevels, h.count);
    int low, high;
    h.used_range(low, high);
    if (low >= high) return -1;
    const Candidates v(h, low, high);

    float best = kNoVariance, bestDiff = kNoVariance;
    int start = low, end = -1, balanced = low;
    for (int t = low; t < high; ++t) {
        if (v.total[t] < best) {
            best = v.total[t];
            start = t;
            end = -1;
            const float difference = std::fabs(v.dark[t] - v.light[t]);
            if (difference < bestDiff) {
                bestDiff = difference;
                balanced = t;
            }
        } else if (v.total[t] == best) {
            end = t;
        }
    }
    return end >= 0 ? (start + end) / 2 : balanced;
}

void new_thresh(int mode) {
    Bitmapfile *image = bmp;
    if (mode != 1 || image == nullptr) return;
    const PlaneGuard guard(image);
    image->SetActiveImage(measure_plane());

    Histogram h;
    sample_symbol(image, h, GetNumOfQzModules());
    const int threshold = PlateauThreshold(h.count);
    if (threshold < 0) return;
    image->SetThresh(unsigned(threshold));
    if (dvi != nullptr) {
        dvi->newThreshold = threshold;
        dvi->threshold = uint32_t(threshold);
    }
}

void GetthreshVal(int plane) {
    Bitmapfile *image = bmp;
    if (image == nullptr || tdm == nullptr) return;
    const PlaneGuard guard(image);
    if (plane == CAMERA_PLANE || plane == BLURRED_PLANE || plane == BLACK_IMAGE_PLANE)
        image->SetActiveImage(static_cast<uint8_t>(plane));

    const int rows = dmx_total_symbol_rows(0);
    const int columns = dmx_total_symbol_cols(0);
    uint32_t histogram[kLevels] = {};
    HistogramOfSymbolArea(image, tdm->GetModuleCenter_SeaOfPoints(-1, -1),
                          tdm->GetModuleCenter_SeaOfPoints(-1, columns), tdm->GetModuleCenter_SeaOfPoints(rows, -1),
                          tdm->GetModuleCenter_SeaOfPoints(rows, columns), histogram);
    const int threshold = BalancedThreshold(histogram);
    if (threshold >= 0) image->SetThresh(unsigned(threshold));
}

void init_new_grade() {
    if (dvi != nullptr) dvi->newThreshold = 0;
}

double CalcApertureDiam(short aperture) {
    const Settings *s = currentSystemSetup;
    int mils10 = aperture;
    if ((aperture & 0x800) != 0) mils10 = 50;
    if (aperture == 0) mils10 = s->Camera() != 0 ? 50 : (s->SpotSize() & 0x7f);

    const int8_t digitizing = s->AggressiveDigitizing();
    if ((digitizing & 2) != 0) {
        const int reduction = digitizing >> 3;
        if (reduction != 0)
            mils10 -= reduction;
        else if (mils10 > 30)
            mils10 -= 15;
    }

    const unsigned milFactor = s->MilFactor();
    const double diameter =
        mils10 * 52.0 / (s->PixelMil() == 0 ? 915.0 : milFactor == 0 ? 17.7 : double(milFactor));
    // On a camera frame the scale turns the aperture into pixels, and every
    // search step, window and blur of every decoder follows from them: at
    // the ends of the scale's range they are bounded by the frame. Narrower
    // than a pixel, the searches' steps shrink to nothing and never end;
    // wider than a 120th of the frame's shorter side (8 pixels in 960
    // rows), each blur weighs every pixel against hundreds more pixels than
    // at the built-in scale, and a verification takes many times as long.
    // What the aperture is at the built-in scale stays inside the bounds, so
    // that scale verifies every frame as before.
    const int side = std::min(imageWidth, imageHeight);
    if (s->Camera() == 0 || s->PixelMil() == 0 || side <= 0) return diameter;
    const double builtIn = mils10 * 52.0 / kBuiltInMilFactor;
    const double least = std::min(1.0, builtIn);
    const double most = std::max({1.0, builtIn, double(side) / kFrameApertures});
    return std::min(std::max(diameter, least), most);
}
