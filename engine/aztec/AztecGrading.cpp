#include "engine/aztec/AztecGrading.h"

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecCodewordGrades.h"
#include "engine/aztec/AztecFixedPattern.h"
#include "engine/aztec/AztecModuleCentre.h"
#include "engine/aztec/AztecModuleWalks.h"
#include "engine/aztec/AztecPrintGrowth.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/datamatrix/EdgeLines.h"
#include "engine/datamatrix/EdgeTracing.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/linear/ApertureBlur.h"
#include "engine/linear/Reflectance.h"

namespace {

// Error-correction codewords kept back from the budget: they only detect.
constexpr int kReservedCodewords = 2;

// Position on the line whose coordinate along `axisIsRow` is v.
MyFloatPoint at_axis(const Aline &l, bool axisIsRow, float v)
{
    const float other = FindPointOnLine(l.type, axisIsRow ? 0 : 1, v, l.slope, l.intercept);
    return axisIsRow ? MyFloatPoint{v, other} : MyFloatPoint{other, v};
}

float axis_of(MyFloatPoint p, bool axisIsRow) { return axisIsRow ? p.x : p.y; }

unsigned pixel_at(MyFloatPoint p)
{
    const MyFloatPoint q = AztecClampToImage(MyFloatPoint{std::round(p.x), std::round(p.y)});
    return bmp->Getpixel(static_cast<unsigned>(q.x), static_cast<unsigned>(q.y));
}

// Lightest and darkest grey over the segment from s to e, one pixel per
// step along its own stepping coordinate.
void scan_segment(MyFloatPoint s, MyFloatPoint e, unsigned *max, unsigned *min)
{
    Aline l;
    FindLineFromTwoPoints(&l, &s, &e);
    const bool row = l.type == YFROMX;
    const float from = axis_of(s, row), to = axis_of(e, row);
    const float dir = to >= from ? 1.0f : -1.0f;
    for (float v = from; (v - to) * dir <= 0.0f; v += dir) {
        const unsigned g = pixel_at(at_axis(l, row, v));
        if (g > *max)
            *max = g;
        else if (g <= *min)
            *min = g;
    }
}

// The extremes over the symbol's square between its four corner modules,
// and the threshold between them.
void global_threshold(MyFloatPoint p1, MyFloatPoint p2, MyFloatPoint p3, MyFloatPoint p4)
{
    Aline a, b;
    FindLineFromTwoPoints(&a, &p1, &p3);
    FindLineFromTwoPoints(&b, &p2, &p4);
    const bool row = a.type == YFROMX;
    const float dir = axis_of(p3, row) > axis_of(p1, row) ? 1.0f : -1.0f;
    unsigned max = 0, min = 255;
    MyFloatPoint S = p1, E = p2;
    // Bounded by the image: a side line can never take more steps.
    for (int guard = bmp->getheight() + bmp->getwidth(); guard > 0; --guard) {
        scan_segment(S, E, &max, &min);
        S = at_axis(a, row, axis_of(S, row) + dir);
        E = at_axis(b, row, axis_of(E, row) + dir);
        if ((axis_of(S, row) - axis_of(p3, row)) * dir > 0.0f || (axis_of(E, row) - axis_of(p4, row)) * dir > 0.0f)
            break;
    }
    if (max < min) max = min;
    dvi->rmax = static_cast<uint8_t>(max);
    dvi->rmin = static_cast<uint8_t>(min);
    gtmax = max;
    gtmin = min;
    const uint8_t specular = currentSystemSetup->SpecularMode();
    const unsigned t = specular == 0 || (specular & 2) != 0 ? (max + min) / 2 : min + (max - min) / 3;
    dvi->threshold = t;
    bmp->SetThresh(t);
    gthresh = t;
}

void corner_threshold(AZTEC_SYMBOL *s)
{
    const int h = s->size / 2;
    global_threshold(AztecGradedCentre(s, -h, -h), AztecGradedCentre(s, -h, h), AztecGradedCentre(s, h, -h),
                     AztecGradedCentre(s, h, h));
}

int percent_unused(float used, int budget)
{
    if (budget <= 0) return 0;
    const int u = static_cast<int>(100.0 * static_cast<double>(1.0f - used / static_cast<float>(budget)));
    return std::clamp(u, 0, 100);
}

// Lowest modulation of the modules visited, with the reflectance of the
// darkest light and lightest dark module; at records the lowest's address.
struct Uniformity {
    uint32_t lowest = 101;
    unsigned lightMin = 255, darkMax = 0;
    int x = 0, y = 0;
    void visit(MyFloatPoint p, int mx, int my)
    {
        const uint8_t v = AztecApertureReading(p);
        if (v < dvi->threshold)
            darkMax = std::max<unsigned>(darkMax, v);
        else
            lightMin = std::min<unsigned>(lightMin, v);
        const uint32_t m = static_cast<uint32_t>(AztecModuleModulation(v) * 100.0f);
        if (m < lowest) {
            lowest = m;
            x = mx;
            y = my;
        }
    }
    void store() const
    {
        dvi->min_modulation = lowest;
        dvi->cuRow = x;
        dvi->cuCol = y;
        dvi->low_value = static_cast<uint32_t>(ad_to_refl(static_cast<int>(lightMin)) + 5) / 10;
        dvi->high_value = static_cast<uint32_t>(ad_to_refl(static_cast<int>(darkMax)) + 5) / 10;
    }
};

void contrast_uniformity(AZTEC_SYMBOL *s)
{
    Uniformity u;
    const int h = s->size / 2;
    for (int i = -h; i <= h; ++i)
        for (int j = -h; j <= h; ++j) u.visit(AztecGradedCentre(s, i, j), i, j);
    u.store();
}

}  // namespace

MyFloatPoint AztecGradedCentre(const AZTEC_SYMBOL *s, int x, int y)
{
    if (s->compact) return AztecCompactCentre(AztecCompactNumber(x, y));
    return GetAztecAddress(const_cast<AZTEC_SYMBOL *>(s), x, y);
}

uint8_t AztecApertureReading(MyFloatPoint p)
{
    BlurParam b{tdm != nullptr ? tdm->reducedAperture : 1.0, p.x, p.y, double(dvi->rmin), double(dvi->rmax), 0};
    return static_cast<uint8_t>(static_cast<unsigned>(moduleBlur(&b)) & 0xFFu);
}

float AztecModuleModulation(uint8_t v)
{
    return v < dvi->threshold ? dvi->CalcModBlack(v) : dvi->CalcModWhite(v);
}

void NewGlobalThresh(AZTEC_SYMBOL *s) { corner_threshold(s); }

void NewUAztecGlobalThresh(AZTEC_SYMBOL *s) { corner_threshold(s); }

int AztecDataUEC(AZTEC_SYMBOL *s)
{
    const float used = static_cast<float>(s->erasuresCorrected + 2 * static_cast<uint32_t>(s->errorsCorrected));
    return percent_unused(used, s->aztecEccCwds - kReservedCodewords);
}

int AztecModeUEC(AZTEC_SYMBOL *s)
{
    if (s->modeEccCwds == 0) return 0;
    const double u = 100.0 * (1.0 - 2.0 * s->modeErrorsCorrected / static_cast<double>(s->modeEccCwds));
    return std::clamp(static_cast<int>(u), 0, 100);
}

int AztecUEC(AZTEC_SYMBOL *s) { return std::min(AztecDataUEC(s), AztecModeUEC(s)); }

namespace {

// Least-squares line t = a + b k through the module centres measured so far.
struct PitchFit {
    double n = 0, k = 0, t = 0, kk = 0, kt = 0;
    float a = 0, b = 0;

    void add(int index, float at)
    {
        n += 1;
        k += index;
        t += at;
        kk += double(index) * index;
        kt += double(index) * at;
        const double spread = n * kk - k * k;
        if (spread <= 0) return;
        b = static_cast<float>((n * kt - k * t) / spread);
        a = static_cast<float>((t - b * k) / n);
    }
};

// Signed distance of p from c along the line: positive towards the larger
// stepping coordinate.
float along(const Aline &line, MyFloatPoint c, MyFloatPoint p)
{
    const float d = std::hypot(p.x - c.x, p.y - c.y);
    return (line.type == YFROMX ? p.x - c.x : p.y - c.y) < 0 ? -d : d;
}

// Module pitch along one axis through the symbol's centre, fitted to the
// modules of the axis whose both edges the frame shows within a module of
// the predicted centre (the bull's-eye rings, the reference grid, isolated
// data modules); each prediction comes from the fit so far, so the walk
// follows the printed pitch rather than the mean module size. 0 when the
// axis gives too few modules on either side of the centre.
float axis_pitch(const AZTEC_SYMBOL *s, Aline axis)
{
    const int h = s->size / 2;
    FindInterceptFromPointSlope(&axis, s->center);
    PitchFit fit;
    fit.b = s->moduleSize;
    int sides[2] = {0, 0};
    for (const int dir : {1, -1})
        for (int i = dir > 0 ? 0 : 1; i <= h; ++i) {
            const int k = dir * i;
            const float pitch = std::fabs(fit.b);
            const float t = fit.a + fit.b * static_cast<float>(k);
            const MyFloatPoint q = MovePixOnLine(s->center, axis.slope, std::fabs(t), axis.type, t < 0 ? -1 : 1);
            const MyFloatPoint e1 = FindColorTransition(q, pitch, axis, 1);
            const MyFloatPoint e2 = FindColorTransition(q, pitch, axis, -1);
            if (e1.x == -1.0f || e2.x == -1.0f) continue;
            const float width = std::hypot(e1.x - e2.x, e1.y - e2.y);
            const MyFloatPoint mid{(e1.x + e2.x) / 2.0f, (e1.y + e2.y) / 2.0f};
            if (width < 0.6f * pitch || width > 1.4f * pitch) continue;
            if (std::hypot(mid.x - q.x, mid.y - q.y) > 0.35f * pitch) continue;
            fit.add(k, along(axis, s->center, mid));
            if (k != 0) ++sides[dir > 0 ? 0 : 1];
        }
    return sides[0] >= 2 && sides[1] >= 2 ? std::fabs(fit.b) : 0.0f;
}

}  // namespace

void SymbolANU(AZTEC_SYMBOL *s)
{
    // The reader's centres follow the mean module size (each refinement moves
    // a small step), so the axes are measured again from the module edges;
    // the reader's centres stand when the frame shows too few edges.
    const float p1 = bmp != nullptr && s->size > 1 ? axis_pitch(s, s->vLine) : 0.0f;
    const float p2 = p1 > 0.0f ? axis_pitch(s, s->hLine) : 0.0f;
    float d1, d2;
    if (p2 > 0.0f) {
        d1 = p1 * static_cast<float>(s->size - 1);
        d2 = p2 * static_cast<float>(s->size - 1);
    } else if (s->compact) {
        d1 = SquareRoute(MgeEuclidean(s->anuCorners[0], s->anuCorners[2]));
        d2 = SquareRoute(MgeEuclidean(s->anuCorners[1], s->anuCorners[3]));
    } else {
        const int c = s->centerClkTrack, last = s->size - 1;
        d1 = SquareRoute(MgeEuclidean(s->vGrid[c][0], s->vGrid[c][last]));
        d2 = SquareRoute(MgeEuclidean(s->hGrid[c][0], s->hGrid[c][last]));
    }
    const float mean = (d1 + d2) * 0.5f;
    dvi->axialNonuniformity = mean > 0.0f ? std::fabs(d1 - d2) / mean : 0.0f;
}

void SymbolGridNonUniformity(AZTEC_SYMBOL *s)
{
    if (s->moduleSize <= 0.0f) {
        dvi->gridNonuniformity = 0.0f;
        return;
    }
    if (s->compact) {
        // The compact reader kept its largest correction of a predicted centre.
        dvi->gridNonuniformity = dvi->gridNonuniformity / s->moduleSize * 100.0f;
        return;
    }
    const int h = s->size / 2;
    float largest = 0.0f;
    for (int i = -h; i <= h; ++i)
        for (int j = -h; j <= h; ++j) {
            const MyFloatPoint m = GetAztecAddress(s, i, j);
            const MyFloatPoint t = GetTheoreticalAztecAddress(s, i, j);
            largest = std::max(largest, std::hypot(m.x - t.x, m.y - t.y));
        }
    dvi->gridNonuniformity = largest / s->moduleSize * 100.0f;
}

void AztecContrastUniformity(AZTEC_SYMBOL *s) { contrast_uniformity(s); }

void UAztecContrastUniformity(AZTEC_SYMBOL *s) { contrast_uniformity(s); }

void GradeAztecSymbol(AZTEC_SYMBOL *s)
{
    CalculateApertureReduction();
    bmp->SetOriginalThresh(bmp->GetThresh());
    if (s->compact) AztecCompactCentres();
    if (currentSystemSetup->NewGrade() == 0) (s->compact ? NewUAztecGlobalThresh : NewGlobalThresh)(s);
    AztecUEC(s);
    SymbolANU(s);
    SymbolGridNonUniformity(s);
    SymbolPrintGrowth(s);
    AztecPrintGrowth(s);
    GradeSymbolFPD(s);
    if (s->compact) {
        MicroAztecModulation(s);
        MicroAztecReflMargin(s);
        UAztecContrastUniformity(s);
    } else {
        AztecModulation(s);
        AztecReflMargin(s);
        AztecContrastUniformity(s);
    }
}
