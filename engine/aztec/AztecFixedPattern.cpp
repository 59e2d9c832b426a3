/*
 * Fixed-pattern damage is graded by reading each fixed module at its located position on the
 * thresholded image and comparing it with its nominal colour, which swaps for an inverted symbol.
 * Segment A covers the centre, the bull's-eye rings and the twelve orientation-mark modules,
 * addressed by module number in a compact symbol and by full-range coordinates otherwise. Segment
 * B covers the reference-grid lines of a full-range symbol. Each damaged module joins the
 * error-module list, and the fixed-pattern grade is the lower of the two segment grades.
 */
#include "engine/aztec/AztecFixedPattern.h"

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecGrading.h"
#include "engine/aztec/AztecModuleWalks.h"
#include "engine/aztec/AztecReferenceGrid.h"

namespace {

// Rings checked around the centre module; ring k is foreground when k is even.
constexpr int kFullRangeRings = 6;
constexpr int kCompactRings = 4;
// Reference-grid lines run every 16 modules from the centre.
constexpr int kGridSpacing = 16;
// The values Getpixelthresh gives for foreground and background of a symbol that is not inverted.
constexpr int kForeground = 0;
constexpr int kBackground = 254;

// One orientation-mark module: its full-range address, its compact module
// number and whether it is foreground.
struct Mark {
    int x, y, number;
    bool foreground;
};
// The orientation marks lie in the ring just outside the last one checked: coordinates of 7 in
// full range, module numbers 81 to 120 in compact.
constexpr Mark kMarks[12] = {
    {-6, -7, 119, true}, {-7, -7, 120, true}, {-7, -6, 81, true},  {-7, 6, 89, false},
    {-7, 7, 90, true},   {-6, 7, 91, true},   {6, 7, 99, true},    {7, 7, 100, false},
    {7, 6, 101, false},  {7, -6, 109, false}, {7, -7, 110, false}, {6, -7, 111, false},
};

// True when the module at p differs from its nominal colour.
bool damaged(const AZTEC_SYMBOL *s, MyFloatPoint p, bool foreground)
{
    const int fg = s->inverted ? kBackground : kForeground;
    const int bg = s->inverted ? kForeground : kBackground;
    // The position is rounded and clamped to the image before the lookup.
    const MyFloatPoint q = AztecClampToImage(MyFloatPoint{std::round(p.x), std::round(p.y)});
    return bmp->Getpixelthresh(static_cast<unsigned>(q.x), static_cast<unsigned>(q.y)) != (foreground ? fg : bg);
}

// The position of a full-range module, read mirrored with the image.
MyFloatPoint full_range_read(AZTEC_SYMBOL *s, int x, int y)
{
    // The y coordinate takes the walk's sign, so a mirrored image is read with the same addresses.
    return GetAztecAddress(s, x, AztecWalkYSign() * y);
}

// Zero errors give 4 and one gives 3; two or three give 2 or 1 only when exactly one ring holds
// damage, 2 if it holds at most two errors. Three errors all in ring 2 grade 1; one in ring 1 and
// one in ring 3 grade 0.
int segment_a_grade(int errors, int ringsDamaged, int ringErrors)
{
    if (errors == 0) return 4;
    if (errors == 1) return 3;
    if (errors > 3 || ringsDamaged != 1) return 0;
    return ringErrors <= 2 ? 2 : 1;
}

}  // namespace

void GradeFPDSegmentA(AZTEC_SYMBOL *s)
{
    int errors = 0, ringsDamaged = 0, ringErrors = 0;
    const auto check = [&](MyFloatPoint p, bool foreground, int x, int y) {
        if (!damaged(s, p, foreground)) return false;
        AztecAddErrorModule(s, x, y);
        ++errors;
        return true;
    };
    // The centre module is foreground; its error is recorded at (0, 0), or as compact module
    // number 0.
    check(s->compact ? AztecCompactCentre(0) : s->center, true, 0, 0);
    const int rings = s->compact ? kCompactRings : kFullRangeRings;
    for (int k = 1; k <= rings; ++k) {
        const bool foreground = k % 2 == 0;
        int found = 0;
        if (s->compact) {
            // Ring k holds the module numbers (2k - 1)^2 to (2k + 1)^2 - 1,
            // counted along the symbol's own axes.
            for (int n = (2 * k - 1) * (2 * k - 1); n < (2 * k + 1) * (2 * k + 1); ++n)
                found += check(AztecCompactCentre(n), foreground, n, 0);
        } else {
            // Full-range ring k is walked as four sides of 2k modules, 8k in all, starting next to
            // the corner (-k, -k) and ending on it.
            const auto at = [&](int x, int y) { found += check(full_range_read(s, x, y), foreground, x, y); };
            for (int y = -k + 1; y <= k; ++y) at(-k, y);
            for (int x = -k + 1; x <= k; ++x) at(x, k);
            for (int y = k - 1; y >= -k; --y) at(k, y);
            for (int x = k - 1; x >= -k; --x) at(x, -k);
        }
        // Only ring modules count towards the ring totals; the centre and the marks add to errors
        // alone.
        ringsDamaged += found > 0;
        ringErrors += found;
    }
    for (const Mark &m : kMarks) {
        if (s->compact)
            check(AztecCompactCentre(m.number), m.foreground, m.number, 0);
        else
            check(full_range_read(s, m.x, m.y), m.foreground, m.x, m.y);
    }
    s->segmentAGrade = segment_a_grade(errors, ringsDamaged, ringErrors);
}

void GradeFPDSegmentB(AZTEC_SYMBOL *s)
{
    // c is the half-size, e the number of grid lines on each side of the centre, and lines the odd
    // count of grid lines per direction: size 37 gives c = 18, e = 1, lines = 3.
    const int c = (s->size - 1) / 2;
    const int e = c / kGridSpacing;
    const int lines = ((s->size - 1) >> 4) | 1;
    int errors = 0;
    const auto at = [&](int x, int y, bool foreground) {
        if (!damaged(s, GetAztecAddress(s, x, y), foreground)) return;
        AztecAddErrorModule(s, x, y);
        ++errors;
    };
    for (int k = -e; k <= e; ++k)
        for (int j = -c; j <= c; ++j) at(kGridSpacing * k, j, j % 2 == 0);
    for (int i = -c; i <= c; ++i)
        for (int k = -e; k <= e; ++k) at(i, kGridSpacing * k, i % 2 == 0);
    if (errors == 0) {
        s->segmentBGrade = 4;
        return;
    }
    // The share of damaged grid modules over both directions: size 37 with 3 lines gives 222
    // modules, and 16 errors make 7.2 %, grade 2.
    const float p = 100.0f * static_cast<float>(errors) / static_cast<float>(2 * s->size * lines);
    s->segmentBGrade = p <= 7.0f ? 3 : p <= 11.0f ? 2 : p <= 14.0f ? 1 : 0;
}

void GradeSymbolFPD(AZTEC_SYMBOL *s)
{
    GradeFPDSegmentA(s);
    // A compact symbol has no reference grid, so segment B never lowers its grade.
    if (s->compact)
        s->segmentBGrade = 4;
    else
        GradeFPDSegmentB(s);
    s->fpdGrade = std::min(s->segmentAGrade, s->segmentBGrade);
}
