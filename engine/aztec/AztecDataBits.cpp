#include "engine/aztec/AztecDataBits.h"

#include <cmath>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecModuleSource.h"
#include "engine/aztec/AztecReferenceGrid.h"

namespace {

bool mirrored() { return currentSystemSetup != nullptr && currentSystemSetup->MirrorMode() != 0; }

bool onGridLine(int v) { return v % 16 == 0; }

void appendBit(AZTEC_SYMBOL *s, MyFloatPoint p)
{
    if (s->bitCount >= static_cast<uint32_t>(AZTEC_MAX_BITS)) return;
    const MyFloatPoint centre{std::round(p.x), std::round(p.y)};
    s->bits[s->bitCount++] = static_cast<uint8_t>(aztecModules ? aztecModules->Dark(centre) : 0);
}

struct Offset {
    int x, y;
};

}  // namespace

MySignedPoint DoSpiralDataLayer(AZTEC_SYMBOL *s, MySignedPoint start, unsigned n, uint16_t *crossed)
{
    const int ySign = mirrored() ? -1 : 1;
    struct Side {
        Offset before, step, partner, after;
    };
    static constexpr Side sides[4] = {
        {{0, 0}, {0, 1}, {-1, 0}, {0, -2}},
        {{1, 0}, {1, 0}, {0, 1}, {-2, 0}},
        {{0, -1}, {0, -1}, {1, 0}, {0, 2}},
        {{-1, 0}, {-1, 0}, {0, -1}, {2, 0}},
    };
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
                appendBit(s, GetAztecAddress(s, x, y));
                int qx = x + px, qy = y + py;
                if (onGridLine(qx)) {
                    qx += px;
                    *crossed = 1;
                } else if (onGridLine(qy)) {
                    qy += py;
                    *crossed = 1;
                }
                appendBit(s, GetAztecAddress(s, qx, qy));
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

void GetAztecDataBits(AZTEC_SYMBOL *s)
{
    const int ySign = mirrored() ? -1 : 1;
    s->bitCount = 0;
    MySignedPoint start{-8, static_cast<int16_t>(-7 * ySign)};
    unsigned n = 17;
    for (int layer = 0; layer < s->capLayers; ++layer) {
        uint16_t crossed = 0;
        const MySignedPoint r = DoSpiralDataLayer(s, start, n, &crossed);
        if (!onGridLine(r.x - 1) && !crossed) {
            start = MySignedPoint{static_cast<int16_t>(r.x - 1), static_cast<int16_t>(r.y - ySign)};
            n += 4;
        } else {
            start = MySignedPoint{static_cast<int16_t>(r.x - 2), static_cast<int16_t>(r.y - 2 * ySign)};
            n += 6;
        }
    }
}

MyFloatPoint FindDataBits(AZTEC_SYMBOL *s, MyFloatPoint start, unsigned n, Aline side, Aline out, int outDir,
                          int sideDir)
{
    float *shift = dvi ? &dvi->gridNonuniformity : nullptr;
    const MyFloatPoint *c = s->corners;
    struct Leg {
        const Aline *walk;
        int walkDir;
        const Aline *partner;
        int partnerDir;
    };
    const Leg legs[4] = {
        {&side, sideDir, &out, outDir},
        {&out, AztecLineDirection(out, c[2], c[3]), &side, sideDir},
        {&side, AztecLineDirection(side, c[3], c[1]), &out, AztecLineDirection(out, c[2], c[3])},
        {&out, outDir, &side, AztecLineDirection(side, c[3], c[1])},
    };
    const bool outermost = s->size == n + 2;
    const unsigned middle = (s->size + 1) / 2 - 2;
    MyFloatPoint p = start;
    for (int k = 0; k < 4; ++k) {
        const Leg &leg = legs[k];
        if (k > 0) {
            p = AztecStepModule(p, *legs[k - 1].walk, -legs[k - 1].walkDir, side, out, s->moduleSize, shift);
            p = AztecStepModule(p, *leg.walk, leg.walkDir, side, out, s->moduleSize, shift);
        }
        for (unsigned pair = 1; pair <= n; ++pair) {
            appendBit(s, p);
            const MyFloatPoint q = AztecStepModule(p, *leg.partner, leg.partnerDir, side, out, s->moduleSize, shift);
            appendBit(s, q);
            if (outermost && pair == middle) s->anuCorners[k] = q;
            if (pair < n) p = AztecStepModule(p, *leg.walk, leg.walkDir, side, out, s->moduleSize, shift);
        }
    }
    return AztecStepModule(p, side, legs[3].partnerDir, side, out, s->moduleSize, shift);
}

void GetCompactDataBits(AZTEC_SYMBOL *s)
{
    s->numClkTracks = 0;
    s->bitCount = 0;
    Aline out, side;
    FindLineFromTwoPoints(&out, &s->corners[0], &s->corners[1]);
    FindLineFromTwoPoints(&side, &s->corners[0], &s->corners[2]);
    const int sideDir = AztecLineDirection(side, s->corners[0], s->corners[2]);
    const int outDir = -AztecLineDirection(out, s->corners[0], s->corners[1]);
    float *shift = dvi ? &dvi->gridNonuniformity : nullptr;
    MyFloatPoint start = AztecStepModule(s->corners[0], out, outDir, side, out, s->moduleSize, shift);
    for (unsigned layer = 0; layer < s->capLayers; ++layer) {
        const MyFloatPoint e = FindDataBits(s, start, 4 * layer + 13, side, out, outDir, sideDir);
        start = AztecStepModule(e, out, outDir, side, out, s->moduleSize, shift);
    }
}

void AssembleCodeWords(AZTEC_SYMBOL *s)
{
    s->bitCount = s->aztecCwds * s->cwBits;
    for (uint32_t j = 0; j < s->aztecCwds; ++j) {
        int32_t v = 0;
        for (int b = 0; b < s->cwBits; ++b) v |= static_cast<int32_t>(s->bits[j * s->cwBits + b] & 1) << b;
        s->cwds[s->aztecCwds - 1 - j] = v;
    }
}

unsigned getbits(const uint8_t *bits, unsigned start, unsigned count, unsigned limit)
{
    unsigned v = 0;
    if (count == 0 || start >= limit) return 0;
    for (unsigned k = start; k < start + count && k < limit; ++k) v = (v << 1) | (bits[k] & 1u);
    return v;
}
