/*
 * Arms the finder object and provides free helpers around it. arm derives the inner area, the
 * line-length cap, the step budgets and the search distances from the image and aperture.
 * GetNewGlobalTresh histograms the decoded symbol's area to set the global threshold, and
 * BlurCenters samples each module centre's grey value into CentersBlur. The globals tdm, diameter
 * and gthresh are shared with the other finder files, which read what these functions write.
 */
#include "engine/datamatrix/TdmFinder.h"

#include <cmath>
#include <new>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/QuickDecodeInfo.h"
#include "engine/datamatrix/SymbolArea.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/CameraType.h"
#include "engine/linear/ApertureBlur.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrGeometry.h"

// Null until the engine makes the finder; the free functions here that use it return early while
// it is null.
TdmFinder *tdm = nullptr;
double diameter = 0.0;
unsigned gthresh = 0;
unsigned char CentersBlur[DMX_GRID_SIZE][DMX_GRID_SIZE];

namespace {

// Camera types 3 .. 32; any other type takes the default.
constexpr int kFirstReductionType = 3;
// Reduction per camera type, indexed by type - 3; camera type 12, for example, reads entry 9,
// which is 0.35 pixels.
constexpr float kApertureReduction[] = {
    0.0f,  0.05f, 0.1f,  0.17f, 0.1f,  0.16f, 0.1f, 0.1f,  0.08f, 0.35f, 0.0f,  0.05f, 0.1f, 0.25f, 0.1f,
    0.1f,  0.05f, 0.05f, 0.05f, 0.05f, 0.1f,  0.08f, 0.05f, 0.05f, 0.16f, 0.05f, 0.05f, 0.08f, 0.05f, 0.1f,
};
constexpr int kReductionTypes = sizeof kApertureReduction / sizeof kApertureReduction[0];
constexpr float kDefaultReduction = 0.05f;
constexpr float kSmallestAperture = 0.01f;
// The camera head whose module blur needs its plain area weighting.
constexpr int kPlainBlurCamera = 13;
// Border reads are taken this far inside the image.
constexpr int kBorderInset = 5;

// Rounds to nearest with halves going up: 2.5 gives 3, and -2.5 gives -2.
int round_half_up(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// The aperture less the camera's reduction, floored at kSmallestAperture so it never reaches zero
// or below.
float reduced(float aperture) {
    const float d = aperture - GetApertureReductionAmount();
    return d < kSmallestAperture ? kSmallestAperture : d;
}

// Only negative positions are screened, and they read as 0; callers in this file clamp or bound
// the upper side first.
unsigned pixel(Bitmapfile *image, int row, int column) {
    if (row < 0 || column < 0) return 0;
    return image->Getpixel(static_cast<unsigned>(row), static_cast<unsigned>(column));
}

int clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

// quickInfo is allocated without throwing and may stay null, which the destructor's delete
// accepts.
TdmFinder::TdmFinder(Bitmapfile *img, DmxVerifyInfo *info, float d) {
    arm(img, info, d, true);
    usePointer = 0;
    quickInfo = new (std::nothrow) QuickDecodeInfo();
    if (quickInfo != nullptr) quickInfo->state = QUICK_DECODE_EMPTY;
}

TdmFinder::~TdmFinder() { delete quickInfo; }

void TdmFinder::TdmInit(Bitmapfile *img, DmxVerifyInfo *info, float d) {
    edgeMgr.ClearLines();
    // The measures after a decode still need the regions' tracks.
    arm(img, info, d, d_decoded == nullptr);
    const Settings *s = currentSystemSetup;
    // The pointer aim is dropped only when all three two-dimensional finders are off.
    if (s->DmxEnabled() == 0 && s->QrEnabled() == 0 && s->AztecEnabled() == 0) usePointer = 0;
}

void TdmFinder::arm(Bitmapfile *img, DmxVerifyInfo *info, float d, bool clearTracks) {
    apertureDiam = d;
    numClockTracks = 0;
    if (clearTracks)
        for (ClockTrack *&track : clockTracks) track = nullptr;
    multiDataRegions = 0;
    multiDataAlt = 0;
    verifyInfo = info;
    image = img;
    track1 = stat_ctrack_mem[0];
    track2 = stat_ctrack_mem[1];
    track1->Stat_Construct(img);
    track2->Stat_Construct(img);

    if (img != nullptr) {
        const int height = img->getheight();
        const int width = img->getwidth();
        centerRow = static_cast<float>(height / 2);
        centerCol = static_cast<float>(width / 2);
        // In two-dimensional mode, the record's aperture setting is used instead of the global
        // one, provided a record is given.
        const int setting = IsMode2D() && info != nullptr ? info->aperture : qm.aperture;
        const double D = CalcApertureDiam(static_cast<short>(setting));
        // The inner area is inset by D on every side; height 480, width 640 and D 10 give rows 10
        // to 470 and columns 10 to 630.
        img->areaBottom = static_cast<int32_t>(height - D);
        img->areaTop = static_cast<int32_t>(D);
        img->areaRight = static_cast<int32_t>(width - D);
        img->areaLeft = static_cast<int32_t>(D);
        const float rows = static_cast<float>(img->areaBottom - img->areaTop);
        const float columns = static_cast<float>(img->areaRight - img->areaLeft);
        // The inner area's diagonal gives 772 for that example, capped at TDM_MAX_LINE_LENGTH.
        maxLineLength = static_cast<int>(SquareRoute(rows * rows + columns * columns) + 0.5f);
        if (maxLineLength > TDM_MAX_LINE_LENGTH) maxLineLength = TDM_MAX_LINE_LENGTH;
        // A search that reads a symbol follows its module edges in about a
        // tenth of this at most (a symbol of 12 pixels a module turned 45
        // degrees); stripes across the frame give every scan line hundreds
        // of edges as long as the frame to follow, pass after pass.
        traceStepBudget = static_cast<long>(height) * width / 2;
        // The profiles of a symbol's L and of its regions walk about twice
        // the image's pixels for a symbol that fills it; fine rings or
        // nested squares offer a hundred L's and more, each with profiles as
        // large as a symbol of its size.
        profileStepBudget = 8L * height * width;
    }

    // Search distances scale with d. For d = 2: searchStep is 2.5, slineOffset and
    // lineEndTolerance are 15, the far and near squares are 76.5625 and 25, and diameter is 15.
    searchStep = 1.25f * d;
    slineOffset = lineEndTolerance = 7.5f * d;
    traceFarSq = (3.5f * searchStep) * (3.5f * searchStep);
    traceNearSq = (2.0f * searchStep) * (2.0f * searchStep);
    diameter = 7.5 * d;
    sline2Sign = sline1Sign = 0;
    edgesTaken = 0;
    lCandidates = 0;
    traceSteps = 0;
    trackPairs = 0;
    profileSteps = 0;
    traceInc = 1;
}

void TdmFinder::GetNewGlobalTresh() {
    if (image == nullptr || verifyInfo == nullptr) return;
    // Grid entries 0 and R + 1 (or K + 1) lie one module outside the symbol, so the four corners
    // take in the quiet-zone ring.
    const int R = rows + 2 * regions_down(multiDataRegions), K = cols + 2 * regions_across(multiDataRegions);
    const MyFloatPoint p1 = MeasuredCentreAt(verifyInfo, 0, 0);
    const MyFloatPoint p2 = MeasuredCentreAt(verifyInfo, 0, K + 1);
    const MyFloatPoint p3 = MeasuredCentreAt(verifyInfo, R + 1, 0);
    const MyFloatPoint p4 = MeasuredCentreAt(verifyInfo, R + 1, K + 1);
    // Zeroed here because HistogramOfSymbolArea only adds to it.
    uint32_t histogram[256] = {};
    HistogramOfSymbolArea(image, p1, p2, p3, p4, histogram);

    // With an empty histogram these stay 0 and 255, so the threshold becomes 127, or 170 when
    // dark-biased.
    unsigned highest = 0, lowest = 255;
    for (unsigned g = 0; g < 256; ++g) {
        if (histogram[g] == 0) continue;
        if (g < lowest) lowest = g;
        if (g > highest) highest = g;
    }
    verifyInfo->rmax = static_cast<uint8_t>(highest);
    verifyInfo->rmin = static_cast<uint8_t>(lowest);
    gtmax = highest;
    gtmin = lowest;

    const int specular = currentSystemSetup->SpecularMode();
    // A specular mode that is on but lacks bit value 2 puts the threshold a third of the way up
    // from the darkest level: lowest 30 and highest 210 give 90 instead of the midpoint 120.
    const bool darkBiased = specular != 0 && (specular & 2) == 0;
    const int t = darkBiased ? int(lowest) + (int(highest) - int(lowest)) / 3 : (int(highest) + int(lowest)) / 2;
    verifyInfo->threshold = static_cast<uint32_t>(t);
    image->SetThresh(static_cast<unsigned>(t));
    gthresh = static_cast<unsigned>(t);
}

float GetApertureReductionAmount() {
    const int type = getCameraType();
    const int index = type - kFirstReductionType;
    // Types outside 3 to 32 take the default reduction.
    if (index < 0 || index >= kReductionTypes) return kDefaultReduction;
    return kApertureReduction[index];
}

float CalculateApertureReduction() {
    if (tdm == nullptr) return 0.0f;
    tdm->reducedAperture = reduced(tdm->apertureDiam);
    return tdm->reducedAperture;
}

void BlurCenters(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    if (tdm == nullptr || tdm->image == nullptr || tdm->verifyInfo == nullptr) return;
    TdmFinder *f = tdm;
    Bitmapfile *image = f->image;
    const DmxVerifyInfo *info = f->verifyInfo;
    const Settings *s = currentSystemSetup;
    const bool dataMatrix = d_decoded != nullptr;
    // For a Data Matrix decode, the last row and column grow by twice regions_down and
    // regions_across, as the symbol grid does in GetNewGlobalTresh.
    if (dataMatrix) {
        lastRow += 2 * regions_down(f->multiDataRegions);
        lastColumn += 2 * regions_across(f->multiDataRegions);
    }

    // The module blur's parameters; the name blurParam is the record's type.
    BlurParam centre{};
    centre.plain = getCameraType() == kPlainBlurCamera ? 1 : 0;
    centre.diameter = reduced(f->apertureDiam);
    centre.dark = info->rmin;
    centre.light = info->rmax;

    const int height = image->getheight();
    const int width = image->getwidth();
    const uint8_t active = image->GetActiveImage();
    const uint8_t borderPlane = s->DotPeen() != 0 ? BLACK_IMAGE_PLANE : BLURRED_PLANE;
    // Border reads switch to the border plane, clamp into the image and restore the active plane.
    // For a QR decode they also set outsideFov.
    auto border_pixel = [&](int row, int column) {
        image->SetActiveImage(borderPlane);
        const unsigned v = pixel(image, clamp(row, 0, height - 1), clamp(column, 0, width - 1));
        image->SetActiveImage(active);
        if (q_decoded != nullptr) qrDec.outsideFov = 1;
        return v;
    };

    for (int i = firstRow; i <= lastRow; ++i) {
        for (int j = firstColumn; j <= lastColumn; ++j) {
            const int row = i - firstRow, column = j - firstColumn;
            // CentersBlur is indexed from firstRow and firstColumn; cells beyond its 185 x 185
            // size are skipped.
            if (row < 0 || row >= DMX_GRID_SIZE || column < 0 || column >= DMX_GRID_SIZE) continue;
            const MyFloatPoint p = dataMatrix ? MeasuredCentreAt(info, i + 1, j + 1) : GetRealQRAddress(i, j);
            unsigned v;
            // A centre on or past the top or bottom edge is read five rows inside that edge, with
            // its column rounded and clamped; the left and right edges are handled in the same way
            // with columns.
            if (p.x <= 0.0f || p.x >= float(height - 1)) {
                v = border_pixel(p.x <= 0.0f ? kBorderInset : height - kBorderInset, round_half_up(p.y));
            } else if (p.y <= 0.0f || p.y >= float(width - 1)) {
                v = border_pixel(round_half_up(p.x), p.y <= 0.0f ? kBorderInset : width - kBorderInset);
            } else if (p.x >= float(image->areaTop) && p.x <= float(image->areaBottom) &&
                       p.y >= float(image->areaLeft) && p.y <= float(image->areaRight) && s->DoBlur() != 0) {
                // This branch is reached only inside the inner area with blurring on; the blur
                // value is rounded to the nearest grey level.
                centre.row = p.x + 0.5;
                centre.column = p.y + 0.5;
                v = static_cast<unsigned>(moduleBlur(&centre) + 0.5);
            } else {
                // The edge checks above keep this rounded position inside the image.
                v = pixel(image, round_half_up(p.x), round_half_up(p.y));
            }
            CentersBlur[row][column] = static_cast<unsigned char>(v);
        }
    }
}

float SquareRoute(float v) {
    // The negated comparison makes not-a-number return 0 as well.
    if (!(v >= 1e-7f)) return 0.0f;
    return std::sqrt(v);
}

MyFloatPoint Undistort(MyFloatPoint p) {
    const int type = getCameraType();
    float focal;
    // Only camera types 29 and 31 are corrected. The scale k, applied to both offsets from the
    // point (480, 640), depends on the row offset alone.
    if (type == 29)
        focal = -4723.2456f;
    else if (type == 31)
        focal = -8073.7983f;
    else
        return p;
    const float dx = p.x - 480.0f;
    const float dy = p.y - 640.0f;
    // Only a point some thirty thousand rows off the frame meets the pole.
    const float pole = focal - 0.15419306f * dx;
    // A zero denominator leaves the point unchanged rather than dividing by it.
    if (pole == 0.0f) return p;
    const float k = focal / pole;
    return MyFloatPoint{480.0f + k * dx, 640.0f + k * dy};
}
