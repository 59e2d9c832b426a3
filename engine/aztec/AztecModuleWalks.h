#pragma once

// The walks over an Aztec symbol's data and mode-message modules in reading
// order, the compact symbol's module centres, and the error-module list:
// the modules whose bits the error correction changed and the damaged
// fixed-pattern modules.
//
// A full-range entry of the list is the grid address (x, y) of a module; a
// compact entry holds the compact module number in x.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"
#include "engine/aztec/AztecSymbol.h"

// Modules per side of the largest compact symbol.
constexpr int AZTEC_COMPACT_MAX_SIZE = 27;

// One full-range data layer from start with n steps per side, ySign -1 for
// a mirrored symbol; crossed is set when a partner stepped over a grid line.
// visit(x, y) gets every module read, path module then partner; it returns
// false to stop the walk. Returns where the next layer's start is taken
// from, or x = INT16_MIN when the walk was stopped.
template <typename Visit>
MySignedPoint AztecWalkLayer(MySignedPoint start, unsigned n, int ySign, uint16_t *crossed, Visit &&visit)
{
    struct Offset {
        int x, y;
    };
    struct Side {
        Offset before, step, partner, after;
    };
    static constexpr Side sides[4] = {
        {{0, 0}, {0, 1}, {-1, 0}, {0, -2}},
        {{1, 0}, {1, 0}, {0, 1}, {-2, 0}},
        {{0, -1}, {0, -1}, {1, 0}, {0, 2}},
        {{-1, 0}, {-1, 0}, {0, -1}, {2, 0}},
    };
    const auto onGridLine = [](int v) { return v % 16 == 0; };
    int x = start.x, y = start.y;
    for (const Side &side : sides) {
        x += side.before.x;
        y += side.before.y * ySign;
        const int sx = side.step.x, sy = side.step.y * ySign;
        const int px = side.partner.x, py = side.partner.y * ySign;
        unsigned steps = n;
        for (unsigned k = 0; k < steps; ++k) {
            if (onGridLine(x) || onGridLine(y)) {
                if (*crossed && k == steps - 1) ++steps;
            } else {
                if (!visit(x, y)) return MySignedPoint{INT16_MIN, 0};
                int qx = x + px, qy = y + py;
                if (onGridLine(qx)) {
                    qx += px;
                    *crossed = 1;
                } else if (onGridLine(qy)) {
                    qy += py;
                    *crossed = 1;
                }
                if (!visit(qx, qy)) return MySignedPoint{INT16_MIN, 0};
            }
            x += sx;
            y += sy;
        }
        x += side.after.x;
        y += side.after.y * ySign;
        if (*crossed) {
            x -= sx;
            y -= sy;
        }
    }
    const Offset &last = sides[3].step;
    return MySignedPoint{static_cast<int16_t>(x + last.x), static_cast<int16_t>(y + last.y * ySign)};
}

// The layers of a full-range symbol, innermost first, as AztecWalkLayer
// visits them; walk module k carries data bit k counted from the end.
template <typename Visit>
void AztecWalkDataModules(int layers, int ySign, Visit &&visit)
{
    MySignedPoint start{-8, static_cast<int16_t>(-7 * ySign)};
    unsigned n = 17;
    for (int layer = 0; layer < layers; ++layer) {
        uint16_t crossed = 0;
        const MySignedPoint r = AztecWalkLayer(start, n, ySign, &crossed, visit);
        if (r.x == INT16_MIN) return;
        if ((r.x - 1) % 16 != 0 && !crossed) {
            start = MySignedPoint{static_cast<int16_t>(r.x - 1), static_cast<int16_t>(r.y - ySign)};
            n += 4;
        } else {
            start = MySignedPoint{static_cast<int16_t>(r.x - 2), static_cast<int16_t>(r.y - 2 * ySign)};
            n += 6;
        }
    }
}

// The data modules of a compact symbol as (n, i) addresses, innermost layer
// first, path module then partner; visit returns false to stop.
template <typename Visit>
void AztecWalkCompactData(int layers, Visit &&visit)
{
    for (int L = 1; L <= layers; ++L) {
        const int r = 2 * L + 4;
        for (int i = -r + 1; i <= r + 1; ++i)
            if (!visit(-r, i) || !visit(-r - 1, i)) return;
        for (int n = -r + 1; n <= r + 1; ++n)
            if (!visit(n, r) || !visit(n, r + 1)) return;
        for (int i = r - 1; i >= -r - 1; --i)
            if (!visit(r, i) || !visit(r + 1, i)) return;
        for (int n = r - 1; n >= -r - 1; --n)
            if (!visit(n, -r) || !visit(n, -r - 1)) return;
    }
}

// The compact module number of mode-message bit p (1 to 28).
int AztecCompactModeModule(int p);

// The module centres of the compact symbol in AztecSymbol, walked once
// along the symbol's own axes: by module number, and the number of (n, i).
void AztecCompactCentres();
MyFloatPoint AztecCompactCentre(int number);
int AztecCompactNumber(int n, int i);

// Appends an entry unless the list is full.
void AztecAddErrorModule(AZTEC_SYMBOL *s, int x, int y);

// Error locators: one entry per set bit of diff (read XOR corrected) of a
// changed codeword. fromEnd counts data codewords from the last (0);
// position counts mode-message codewords from 1.
int GetErrorLocation(AZTEC_SYMBOL *s, int fromEnd, unsigned diff);
int GetModeErrorLocation(AZTEC_SYMBOL *s, int position, unsigned diff);
int MicroAztecModeErrorLocation(AZTEC_SYMBOL *s, int position, unsigned diff);
int MicroAztecErrorLocation(AZTEC_SYMBOL *s, int fromEnd, unsigned diff);

// The sign of y of the data walk: -1 while the run reads a mirror image.
int AztecWalkYSign();
