/*
 * Walks square rings of module centres outward from the bull's-eye centre, each ring starting from
 * the last centre of the one before, and samples each centre against the bitmap threshold. Ring 1
 * fixes the polarity and ring 5 decides compact or full-range, and the mode-message ring leaves
 * its corner marks in orient_pat. FindSymbolOrientation then matches those marks to the fixed
 * patterns to order s.corners, and GetModeMessageBits reads the bits between them. The calls must
 * run in that order.
 */
#include "engine/aztec/AztecOrientation.h"

#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecBullsEye.h"
#include "engine/aztec/AztecModuleSource.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/aztec/AztecSymbol.h"

namespace {

constexpr uint8_t kDark = 0;
constexpr uint8_t kLight = 254;
constexpr int kCompactModeRing = 5;
constexpr int kFullModeRing = AZTEC_FULL_MODE_RING;
constexpr int kGrowthRing = 4;
// Symbol-dark modules of ring 5 above which the symbol is compact.
constexpr int kFullRangeDarkLimit = 3;
constexpr int kMaxOrientErrors = 3;
constexpr int kUnqualified = 10;
// cos 70 degrees: sides within 20 degrees of perpendicular.
constexpr float kQuarterTurnCos = 0.34202f;

// Marks before, at and after a corner of the mode ring: three, two, one
// and no dark marks.
constexpr uint8_t kPatterns[4][3] = {
    {kDark, kDark, kDark}, {kLight, kDark, kDark}, {kDark, kLight, kLight}, {kLight, kLight, kLight}};

// Rounds the point to the nearest pixel; x is passed as the first (row) coordinate.
uint8_t sample(MyFloatPoint p)
{
    return bmp->Getpixelthresh(static_cast<unsigned>(p.x + 0.5f), static_cast<unsigned>(p.y + 0.5f)) <
                   static_cast<int>(bmp->GetThresh())
               ? kDark
               : kLight;
}

bool mirrored() { return currentSystemSetup != nullptr && currentSystemSetup->MirrorMode() != 0; }

// The first call of a walk resets gridNonuniformity; later calls keep the largest shift seen.
void keepShift(float shift, bool first)
{
    if (dvi == nullptr) return;
    if (first || shift > dvi->gridNonuniformity) dvi->gridNonuniformity = shift;
}

// From a to b to c the ring turns a quarter when c is b's other neighbour,
// three eighths when c lies across from b. A symbol seen in perspective
// skews its corners by more than the few degrees allowed two perpendicular
// lines; 20 degrees still keep the two cases apart.
bool turnsAQuarter(MyFloatPoint a, MyFloatPoint b, MyFloatPoint c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    const float lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
    // Passes when the angle between the two directions lies between 70 and 110 degrees; a
    // zero-length side never passes.
    return lengths > 0.0f && std::fabs(ux * vx + uy * vy) < kQuarterTurnCos * lengths;
}

}  // namespace

MyFloatPoint SpiralFindCenters(MyFloatPoint start, float m, unsigned count, Aline A, Aline B)
{
    // Ring r has 8r centres, 2r per side; its corners end each side, at indices 2r-1, 4r-1 and so
    // on.
    const unsigned r = count / 8, side = 2 * r;
    const int aSign = mirrored() ? -1 : 1;
    // Per side: the line walked along and its direction.
    const Aline *lines[4] = {&A, &B, &A, &B};
    const int signs[4] = {aSign, 1, -aSign, -1};
    uint8_t samples[8 * kFullModeRing];
    MyFloatPoint corners[4];
    int darkCount = 0;

    float shift = 0.0f;
    // The first step goes against B, from the last corner of the inner ring onto the new ring.
    MyFloatPoint p = AztecStepModule(start, B, -1, A, B, m, &shift);
    keepShift(shift, true);
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t v = sample(p);
        if (v == kDark) ++darkCount;
        // Samples are kept only up to the largest mode ring, so the buffer of 8 * kFullModeRing
        // entries is never overrun.
        if (count <= 8 * kFullModeRing) samples[i] = v;
        if ((i + 1) % side == 0) corners[i / side] = p;
        // On ring 4 (8 per side) the growth point is the fourth centre of each side.
        if (r == kGrowthRing && i % side == 3) AztecSymbol.growthPoints[i / side] = p;
        if (i + 1 == count) break;
        // Selects the line and direction for the next step; after a corner this moves to the next
        // side.
        const unsigned s = (i + 1) / side;
        shift = 0.0f;
        p = AztecStepModule(p, *lines[s], signs[s], A, B, m, &shift);
        keepShift(shift, false);
    }
    if (r == kCompactModeRing || r == kFullModeRing) {
        for (unsigned c = 0; c < 4; ++c) {
            const unsigned at = (c + 1) * side - 1;
            // Corner c's marks go into slot c+1, so the last corner lands in slot 0. Its mark
            // after the corner wraps to sample 0.
            ORIENT_MARK &mark = orient_pat[(c + 1) % 4];
            mark.marks[0] = samples[at - 1];
            mark.marks[1] = samples[at];
            mark.marks[2] = samples[(at + 1) % count];
            mark.corner = corners[c];
        }
    }
    if (r == 1) {
        // Ring 1 is light in a dark-on-light symbol; a tie (4 of 8 dark) also counts as inverted.
        AztecSymbol.inverted = darkCount >= static_cast<int>(count) - darkCount ? 1 : 0;
        if (dvi != nullptr) dvi->light_module_flag = static_cast<int8_t>(AztecSymbol.inverted);
    }
    if (r == kCompactModeRing) {
        AZTEC_SYMBOL &s = AztecSymbol;
        s.modeGaloisField = 16;
        s.modePrimePoly = 19;
        // Ring 5 of a full-range bull's eye is a light ring of the symbol:
        // printed light-on-dark it is all dark in the frame.
        const int symbolDark = s.inverted ? static_cast<int>(count) - darkCount : darkCount;
        // For example, 4 or more of ring 5's 40 symbol-dark modules mean compact.
        s.compact = symbolDark > kFullRangeDarkLimit ? 1 : 0;
        s.modeDataCwds = s.compact ? 2 : 4;
        s.modeEccCwds = s.compact ? 5 : 6;
    }
    return p;
}

void GetSymbolFormat()
{
    MyFloatPoint p = AztecSymbol.center;
    Aline h = AztecSymbol.hLine, v = AztecSymbol.vLine;
    for (unsigned r = 1;; ++r) {
        // Each ring starts where the last one ended, and both axis lines are moved to pass through
        // that corner.
        p = SpiralFindCenters(p, AztecSymbol.moduleSize, 8 * r, h, v);
        FindInterceptFromPointSlope(&h, p);
        FindInterceptFromPointSlope(&v, p);
        if (r == kCompactModeRing && AztecSymbol.compact) return;
        if (r == kFullModeRing) return;
    }
}

int FindSymbolOrientation()
{
    AZTEC_SYMBOL &s = AztecSymbol;
    int chosen[4] = {-1, -1, -1, -1};
    bool taken[4] = {};
    unsigned errors = 0;
    for (int pattern = 0; pattern < 4; ++pattern) {
        // Starts above any acceptable error count, so a pattern left with no qualifying corner
        // adds 10 and fails the check below.
        int best = kUnqualified;
        for (int corner = 0; corner < 4 && best != 0; ++corner) {
            if (taken[corner]) continue;
            if (pattern >= 2) {
                // From the third pattern on, a corner must continue a quarter turn from the two
                // already chosen; this rejects the corner diagonally across.
                if (!turnsAQuarter(orient_pat[chosen[pattern - 2]].corner, orient_pat[chosen[pattern - 1]].corner,
                                   orient_pat[corner].corner))
                    continue;
            }
            int mismatches = 0;
            for (int k = 0; k < 3; ++k)
                if (orient_pat[corner].marks[k] != kPatterns[pattern][k]) ++mismatches;
            // Strictly fewer mismatches, so on a tie the earliest free corner wins; a perfect
            // match stops the search.
            if (mismatches < best) {
                best = mismatches;
                chosen[pattern] = corner;
            }
        }
        errors += static_cast<unsigned>(best);
        if (chosen[pattern] < 0) break;
        taken[chosen[pattern]] = true;
    }
    s.orientErrors = errors;
    if (errors > kMaxOrientErrors) return 0;
    // Dark-on-light: P0 three dark symbol marks; light-on-dark the reverse.
    static constexpr int kReading[2][4] = {{0, 3, 1, 2}, {3, 0, 2, 1}};
    // The reading order depends on polarity, because inverted marks read light patterns as dark.
    for (int k = 0; k < 4; ++k) s.corners[k] = orient_pat[chosen[kReading[s.inverted ? 1 : 0][k]]].corner;
    for (const MyFloatPoint &c : s.corners)
        if (c.x < 0.0f || c.x > static_cast<float>(imageHeight) || c.y < 0.0f || c.y > static_cast<float>(imageWidth))
            return 0;
    return 1;
}

void GetModeMessageBits()
{
    AZTEC_SYMBOL &s = AztecSymbol;
    s.modeBitCount = 0;
    const int n = s.compact ? 7 : 11;
    static constexpr int kSides[4][2] = {{0, 2}, {2, 3}, {3, 1}, {1, 0}};
    for (const auto &side : kSides) {
        const MyFloatPoint from = s.corners[side[0]], to = s.corners[side[1]];
        Aline line;
        FindLineFromTwoPoints(&line, &from, &to);
        const int sign = AztecLineDirection(line, from, to);
        // This first step lands on the mark after the corner; the loop steps once more before each
        // read.
        MyFloatPoint p = AztecStepModule(from, line, sign, s.hLine, s.vLine, s.moduleSize);
        for (int k = 0; k < n; ++k) {
            p = AztecStepModule(p, line, sign, s.hLine, s.vLine, s.moduleSize);
            // The middle position of a full-range side lies on a reference grid line and carries
            // no bit, so each side gives 10 bits. A compact side gives 7.
            if (!s.compact && k == n / 2) continue;
            s.modeBits[s.modeBitCount++] = static_cast<uint8_t>(aztecModules->Dark(p));
        }
    }
}
