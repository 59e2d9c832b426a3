/*
 * Turns a symbol's data modules into bits, one per module through appendBit, and packs the bits
 * into codewords. Full-range symbols are read through the reference grid with the shared walks.
 * Compact symbols are read by stepping module to module along the corner lines, each layer
 * starting one module outside where the last ended. The callers reset bitCount before reading.
 */
#include "engine/aztec/AztecDataBits.h"

#include <cmath>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/aztec/AztecModuleSource.h"
#include "engine/aztec/AztecModuleWalks.h"
#include "engine/aztec/AztecReferenceGrid.h"

namespace {

void appendBit(AZTEC_SYMBOL *s, MyFloatPoint p)
{
    // Bits past AZTEC_MAX_BITS are dropped. The module is sampled at its nearest pixel and reads 0
    // without a module source.
    if (s->bitCount >= static_cast<uint32_t>(AZTEC_MAX_BITS)) return;
    const MyFloatPoint centre{std::round(p.x), std::round(p.y)};
    s->bits[s->bitCount++] = static_cast<uint8_t>(aztecModules ? aztecModules->Dark(centre) : 0);
}

}  // namespace

MySignedPoint DoSpiralDataLayer(AZTEC_SYMBOL *s, MySignedPoint start, unsigned n, uint16_t *crossed)
{
    return AztecWalkLayer(start, n, AztecWalkYSign(), crossed, [s](int x, int y) {
        appendBit(s, GetAztecAddress(s, x, y));
        return true;
    });
}

void GetAztecDataBits(AZTEC_SYMBOL *s)
{
    s->bitCount = 0;
    AztecWalkDataModules(s->capLayers, AztecWalkYSign(), [s](int x, int y) {
        appendBit(s, GetAztecAddress(s, x, y));
        return true;
    });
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
    // Only in the outermost layer (n + 2 equal to size) is one partner per side kept in
    // anuCorners. For size 15 and n 13, middle is 6.
    const bool outermost = s->size == n + 2;
    const unsigned middle = (s->size + 1) / 2 - 2;
    MyFloatPoint p = start;
    for (int k = 0; k < 4; ++k) {
        const Leg &leg = legs[k];
        if (k > 0) {
            // Turning a corner takes one step back along the previous side, then one step along
            // the new side.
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
    // This is the same step as the last pair's partner, so the last module read is returned.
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
    // outDir points away from corners 1, so the first layer starts one module that way from
    // corners 0.
    const int outDir = -AztecLineDirection(out, s->corners[0], s->corners[1]);
    float *shift = dvi ? &dvi->gridNonuniformity : nullptr;
    MyFloatPoint start = AztecStepModule(s->corners[0], out, outDir, side, out, s->moduleSize, shift);
    for (unsigned layer = 0; layer < s->capLayers; ++layer) {
        // Layer l has 4l + 13 pairs per side: 13, 17, 21 and so on.
        const MyFloatPoint e = FindDataBits(s, start, 4 * layer + 13, side, out, outDir, sideDir);
        start = AztecStepModule(e, out, outDir, side, out, s->moduleSize, shift);
    }
}

void AssembleCodeWords(AZTEC_SYMBOL *s)
{
    // Bits past the last whole codeword leave bitCount. For example, cwBits 6 with bits
    // 1,1,0,0,0,0 gives codeword 3, which is stored at the end of cwds.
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
    // For example, bits 1,0,1 from 0 with count 3 give 5; with limit 2 they give 2.
    for (unsigned k = start; k < start + count && k < limit; ++k) v = (v << 1) | (bits[k] & 1u);
    return v;
}
