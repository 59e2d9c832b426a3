#include "engine/aztec/AztecCompactAddress.h"

#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/aztec/AztecSymbol.h"

namespace {

// The core (bull's-eye and mode-message ring) of a compact symbol.
constexpr int kCoreRings = 5;

// Outer ring of the symbol; the core while its size is not known.
int outerRing()
{
    const int r = (AztecSymbol.size - 1) / 2;
    return r > kCoreRings ? r : kCoreRings;
}

// Walks the spiral from the centre, calling step(alongN, sign) for every
// move, until (n, i) is reached; returns its number, or -1 when the walk
// ended at the outer ring without reaching it.
template <typename Step>
int walkSpiral(int n, int i, Step step)
{
    if (n == 0 && i == 0) return 0;
    struct Leg {
        bool alongN;
        int sign;
    };
    static constexpr Leg legs[4] = {{false, 1}, {true, 1}, {false, -1}, {true, -1}};
    int cn = 0, ci = 0, number = 0;
    const int last = outerRing();
    for (int r = 1; r <= last; ++r) {
        step(true, -1);
        --cn;
        ++number;
        if (cn == n && ci == i) return number;
        for (int leg = 0; leg < 4; ++leg) {
            const int moves = leg == 0 ? 2 * r - 1 : 2 * r;
            for (int k = 0; k < moves; ++k) {
                step(legs[leg].alongN, legs[leg].sign);
                (legs[leg].alongN ? cn : ci) += legs[leg].sign;
                ++number;
                if (cn == n && ci == i) return number;
            }
        }
    }
    return -1;
}

}  // namespace

MyFloatPoint GetCompactAztecAddress(int n, int i)
{
    const AZTEC_SYMBOL &s = AztecSymbol;
    Aline nLine, iLine;
    FindLineFromTwoPoints(&nLine, &s.corners[0], &s.corners[1]);
    FindLineFromTwoPoints(&iLine, &s.corners[0], &s.corners[2]);
    const int nSign = AztecLineDirection(nLine, s.corners[0], s.corners[1]);
    const int iSign = AztecLineDirection(iLine, s.corners[0], s.corners[2]);
    MyFloatPoint p = s.center;
    walkSpiral(n, i, [&](bool alongN, int sign) {
        p = AztecStepModule(p, alongN ? nLine : iLine, sign * (alongN ? nSign : iSign), nLine, iLine,
                            s.moduleSize);
    });
    return AztecClampToImage(p);
}

int Convert2DAddressTo1D(int n, int i)
{
    return walkSpiral(n, i, [](bool, int) {});
}
