/*
 * Builds the compact symbol's module map and turns corrected codeword differences into error
 * modules. AztecCompactCentres walks outward from s.center in square rings, stepping one module at
 * a time along the corner lines and numbering each module. compactCentre and compactNumber hold
 * that map for AztecCompactCentre and AztecCompactNumber, so the walk must run first. The
 * error-location functions mark the module of each changed bit through AztecAddErrorModule:
 * full-range ones as grid addresses, compact ones as a single number in x with 0 in y.
 */
#include "engine/aztec/AztecModuleWalks.h"

#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecCompactAddress.h"
#include "engine/aztec/AztecReferenceGrid.h"

namespace {

constexpr int kCompactModules = AZTEC_COMPACT_MAX_SIZE * AZTEC_COMPACT_MAX_SIZE;
constexpr int kCompactHalf = AZTEC_COMPACT_MAX_SIZE / 2;
constexpr int kModeBitsPerSide = 7;

MyFloatPoint compactCentre[kCompactModules];
// -1 marks an address the walk did not reach.
int16_t compactNumber[AZTEC_COMPACT_MAX_SIZE][AZTEC_COMPACT_MAX_SIZE];

// The grid addresses of the full-range mode message, in its bit order.
MySignedPoint full_range_mode_module(int k)
{
    static constexpr int kOffsets[10] = {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5};
    // There are 10 bits per side on ring 7, with the side's middle skipped: k = 13 gives side 1, m
    // = -2 and address (-2, 7).
    const int side = k / 10, m = kOffsets[k % 10];
    switch (side) {
    case 0: return MySignedPoint{-7, static_cast<int16_t>(m)};
    case 1: return MySignedPoint{static_cast<int16_t>(m), 7};
    case 2: return MySignedPoint{7, static_cast<int16_t>(-m)};
    default: return MySignedPoint{static_cast<int16_t>(-m), -7};
    }
}

}  // namespace

int AztecWalkYSign()
{
    return currentSystemSetup != nullptr && currentSystemSetup->MirrorMode() != 0 ? -1 : 1;
}

int AztecCompactModeModule(int p)
{
    // Ring 5 of the walk starts at number 81, and each run of 7 bits skips the three corner
    // modules between sides: p = 7 gives 88, and p = 8 gives 92.
    return p + 81 + 3 * ((p - 1) / kModeBitsPerSide);
}

void AztecCompactCentres()
{
    const AZTEC_SYMBOL &s = AztecSymbol;
    for (auto &row : compactNumber)
        for (int16_t &v : row) v = -1;
    Aline nLine, iLine;
    FindLineFromTwoPoints(&nLine, &s.corners[0], &s.corners[1]);
    FindLineFromTwoPoints(&iLine, &s.corners[0], &s.corners[2]);
    const int nSign = AztecLineDirection(nLine, s.corners[0], s.corners[1]);
    const int iSign = AztecLineDirection(iLine, s.corners[0], s.corners[2]);
    // Size 15 gives 7 rings, and a size outside the range falls back to 5.
    const int last = s.size >= 11 && s.size <= AZTEC_COMPACT_MAX_SIZE ? (s.size - 1) / 2 : 5;
    MyFloatPoint p = s.center;
    int n = 0, i = 0, number = 0;
    const auto record = [&] {
        compactCentre[number] = AztecClampToImage(p);
        compactNumber[n + kCompactHalf][i + kCompactHalf] = static_cast<int16_t>(number);
        ++number;
    };
    const auto step = [&](bool alongN, int sign) {
        p = AztecStepModule(p, alongN ? nLine : iLine, sign * (alongN ? nSign : iSign), nLine, iLine, s.moduleSize);
        (alongN ? n : i) += sign;
        record();
    };
    record();
    // Ring r holds 8r modules: one step out, 2r - 1 along i, then 2r along each remaining side,
    // ending at the (-r, -r) corner.
    for (int r = 1; r <= last; ++r) {
        step(true, -1);
        for (int k = 0; k < 2 * r - 1; ++k) step(false, 1);
        for (int k = 0; k < 2 * r; ++k) step(true, 1);
        for (int k = 0; k < 2 * r; ++k) step(false, -1);
        for (int k = 0; k < 2 * r; ++k) step(true, -1);
    }
}

MyFloatPoint AztecCompactCentre(int number)
{
    // Numbers outside the map fall back to the symbol centre.
    return number >= 0 && number < kCompactModules ? compactCentre[number] : AztecSymbol.center;
}

int AztecCompactNumber(int n, int i)
{
    if (n < -kCompactHalf || n > kCompactHalf || i < -kCompactHalf || i > kCompactHalf) return -1;
    return compactNumber[n + kCompactHalf][i + kCompactHalf];
}

void AztecAddErrorModule(AZTEC_SYMBOL *s, int x, int y)
{
    // A symbol with many corrected codewords can change more bits than the
    // list holds: the modules past it stay unmarked.
    if (s->errorLocs == nullptr || s->errorLocCount >= static_cast<uint32_t>(AZTEC_MAX_CODEWORDS)) return;
    s->errorLocs[s->errorLocCount++] = MySignedPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

int GetErrorLocation(AZTEC_SYMBOL *s, int fromEnd, unsigned diff)
{
    const int bits = s->cwBits;
    const int first = fromEnd * bits;
    int k = 0;
    AztecWalkDataModules(s->capLayers, AztecWalkYSign(), [&](int x, int y) {
        // b counts this codeword's bits in walk order, so bit 0 of diff is its first module. With
        // 6-bit codewords and fromEnd 2, walk modules 12 to 17 are checked, and the callback
        // returns false from the codeword's last module onwards.
        const int b = k - first;
        ++k;
        if (b >= 0 && b < bits && (diff >> b & 1u) != 0) AztecAddErrorModule(s, x, y);
        return b < bits - 1;
    });
    return bits;
}

int GetModeErrorLocation(AZTEC_SYMBOL *s, int position, unsigned diff)
{
    for (int b = 0; b < 4; ++b) {
        // Bit 0 of diff is the last of the four mode bits: position 1 covers k = 3 down to 0.
        const int k = 4 * position - 1 - b;
        if ((diff >> b & 1u) == 0 || k < 0 || k >= 40) continue;
        const MySignedPoint m = full_range_mode_module(k);
        AztecAddErrorModule(s, m.x, m.y);
    }
    return 4;
}

int MicroAztecModeErrorLocation(AZTEC_SYMBOL *s, int position, unsigned diff)
{
    for (int b = 0; b < 4; ++b) {
        // p counts from 1, so position 1 covers p = 4 down to 1, and only the 28 compact mode bits
        // are kept.
        const int p = 4 * position - b;
        if ((diff >> b & 1u) != 0 && p >= 1 && p <= 4 * kModeBitsPerSide)
            AztecAddErrorModule(s, AztecCompactModeModule(p), 0);
    }
    return 4;
}

int MicroAztecErrorLocation(AZTEC_SYMBOL *s, int fromEnd, unsigned diff)
{
    const int bits = s->cwBits;
    const int first = fromEnd * bits;
    int k = 0;
    AztecWalkCompactData(s->capLayers, [&](int n, int i) {
        const int b = k - first;
        ++k;
        if (b >= 0 && b < bits && (diff >> b & 1u) != 0) AztecAddErrorModule(s, Convert2DAddressTo1D(n, i), 0);
        return b < bits - 1;
    });
    return bits;
}
