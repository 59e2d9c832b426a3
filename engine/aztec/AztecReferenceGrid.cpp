#include "engine/aztec/AztecReferenceGrid.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/aztec/AztecCompactAddress.h"
#include "engine/aztec/AztecModuleSource.h"
#include "engine/datamatrix/EdgeTracing.h"

namespace {

// Reader initialisation fits in the data-codeword count of these symbols only.
constexpr uint32_t kMaxReaderInitLayers = 22;

uint32_t dataPolynomial(uint32_t layers)
{
    return layers <= 2 ? 67 : layers <= 8 ? 301 : layers <= 22 ? 1033 : 4201;
}

// Slope of the least-squares line of that type through the points (at most
// 33: the centre line's points up to 16 modules either side).
float fitSlope(const MyFloatPoint *points, int count, LINETYPE type)
{
    static TempEdgeInfo fit;
    static MyFloatPoint store[2 * 16 + 1];
    const int n = count < 33 ? count : 33;
    for (int k = 0; k < n; ++k) store[k] = points[k];
    fit.points = store;
    fit.numpoints = n;
    fit.lineType = type;
    DoLinear(&fit);
    return static_cast<float>(fit.linSlope);
}

MyFloatPoint move(MyFloatPoint p, const Aline &line, float dist, int sign)
{
    return MovePixOnLine(p, line.slope, dist, line.type, sign);
}

}  // namespace

int GetSymbolCapacities(AZTEC_SYMBOL *s)
{
    s->readerInit = 0;
    s->reservedCwds = 2;
    const uint32_t rows = s->compact ? AZTEC_COMPACT_LAYERS : AZTEC_FULL_RANGE_LAYERS;
    if (s->layers < 1 || s->layers > rows) return 0;
    const AztecCapacity &row = (s->compact ? CompactSymbolCapacities : SymbolCapacities)[s->layers - 1];
    s->capLayers = row.layers;
    s->size = row.size;
    s->aztecCwds = row.codewords;
    s->cwBits = row.codewordBits;
    if (s->aztecDataCwds > s->aztecCwds) {
        if (s->compact ? s->layers > 1 : s->layers > kMaxReaderInitLayers) return 0;
        s->readerInit = 1;
        uint32_t top = 1;
        while ((top << 1) <= s->aztecDataCwds) top <<= 1;
        s->aztecDataCwds &= ~top;
        if (s->aztecDataCwds > s->aztecCwds) return 0;
    }
    s->aztecEccCwds = static_cast<uint16_t>(s->aztecCwds - s->aztecDataCwds);
    s->galoisField = 1u << s->cwBits;
    s->primePoly = dataPolynomial(s->layers);
    return 1;
}

MyFloatPoint AztecLineUnit(const Aline &line)
{
    const MyFloatPoint d = line.type == YFROMX ? MyFloatPoint{1.0f, line.slope} : MyFloatPoint{line.slope, 1.0f};
    const float n = std::hypot(d.x, d.y);
    return MyFloatPoint{d.x / n, d.y / n};
}

namespace {

bool axisPitchesKnown(const AZTEC_SYMBOL &s)
{
    return s.moduleWidth > 0.0f && s.moduleHeight > 0.0f && (s.heightAxis.x != 0.0f || s.heightAxis.y != 0.0f);
}

// The pitch of the symbol axis nearer the direction d (of length `length`).
float &axisPitch(AZTEC_SYMBOL &s, MyFloatPoint d, float length)
{
    const float onHeight = std::fabs(d.x * s.heightAxis.x + d.y * s.heightAxis.y);
    return onHeight >= 0.70710678f * length ? s.moduleHeight : s.moduleWidth;
}

// Axis pitches closer than this share the mean: the rings measure each to
// a few hundredths of a module, about what the mean is off by.
constexpr float kSquareWithin = 0.03f;

// moduleSize on the axis nearest `along`: the mean pitch scaled by that
// axis's own; the mean where the axis pitches are unknown or about equal.
float pitchAlong(const Aline &along, float moduleSize)
{
    AZTEC_SYMBOL &s = AztecSymbol;
    const float mean = (s.moduleWidth + s.moduleHeight) / 2.0f;
    if (!axisPitchesKnown(s) || std::fabs(s.moduleWidth - s.moduleHeight) < kSquareWithin * mean) return moduleSize;
    return moduleSize * axisPitch(s, AztecLineUnit(along), 1.0f) / mean;
}

}  // namespace

MyFloatPoint AztecStepModule(MyFloatPoint p, const Aline &along, int sign, const Aline &a, const Aline &b,
                             float moduleSize, float *shift)
{
    const MyFloatPoint predicted = move(p, along, pitchAlong(along, moduleSize), sign);
    Aline throughA = a;
    Aline throughB = b;
    FindInterceptFromPointSlope(&throughA, predicted);
    FindInterceptFromPointSlope(&throughB, predicted);
    const MyFloatPoint refined = aztecModules ? aztecModules->Centre(predicted, throughA, throughB) : predicted;
    if (shift) {
        const float d = std::hypot(refined.x - predicted.x, refined.y - predicted.y);
        if (d > *shift) *shift = d;
    }
    return refined;
}

int AztecLineDirection(const Aline &line, MyFloatPoint from, MyFloatPoint to)
{
    const float d = line.type == YFROMX ? to.x - from.x : to.y - from.y;
    return d > 0 ? 1 : -1;
}

MyFloatPoint AztecClampToImage(MyFloatPoint p)
{
    const float maxRow = static_cast<float>(imageHeight - 1);
    const float maxCol = static_cast<float>(imageWidth - 1);
    if (p.x > maxRow) p.x = maxRow;
    if (p.y > maxCol) p.y = maxCol;
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    return p;
}

MyFloatPoint FindCTCenters(MyFloatPoint start, MyFloatPoint *out, Aline lineA, Aline lineB, float m, uint16_t size,
                           DIRECTION dir)
{
    const Aline &walked = (dir == DIR_UP || dir == DIR_DOWN) ? lineB : lineA;
    const int sign = (dir == DIR_DOWN || dir == DIR_RIGHT) ? 1 : -1;
    const int h = (size - 1) / 2;
    out[h] = start;
    for (int j = h - 1; j >= 0; --j) out[j] = AztecStepModule(out[j + 1], walked, sign, lineA, lineB, m);
    for (int j = h + 1; j < size; ++j) out[j] = AztecStepModule(out[j - 1], walked, -sign, lineA, lineB, m);
    return out[size - 1];
}

namespace {

// How FindCTCenters walks a centre grid line whose addresses grow from
// `from` towards `to`: along the bull's-eye axis nearer
// that direction (lineB for up and down, lineA for left and right), its
// lower addresses towards `from`. Taken from the mode-message corners: near 45
// degrees the types of the corner line and of the two axis lines may each
// fall either way, and read from the types one axis came out reversed.
DIRECTION gridWalk(const Aline &lineA, const Aline &lineB, MyFloatPoint from, MyFloatPoint to)
{
    const MyFloatPoint d{to.x - from.x, to.y - from.y};
    const MyFloatPoint a = AztecLineUnit(lineA), b = AztecLineUnit(lineB);
    const bool onB = std::fabs(d.x * b.x + d.y * b.y) >= std::fabs(d.x * a.x + d.y * a.y);
    const int sign = AztecLineDirection(onB ? lineB : lineA, to, from);
    if (onB) return sign > 0 ? DIR_DOWN : DIR_UP;
    return sign > 0 ? DIR_RIGHT : DIR_LEFT;
}

}  // namespace

void ConstructSymbolGrids(AZTEC_SYMBOL *s)
{
    Aline t;
    FindLineFromTwoPoints(&t, &s->corners[0], &s->corners[2]);
    // y is x turned a quarter, the way it turns in a symbol seen unmirrored
    // (towards corner 2); the walks reverse y for a mirrored one.
    const MyFloatPoint c0 = s->corners[0], c1 = s->corners[1];
    const MyFloatPoint yEnd{c0.x - (c1.y - c0.y), c0.y + (c1.x - c0.x)};
    const DIRECTION vDir = gridWalk(s->hLine, s->vLine, c0, c1);
    const DIRECTION hDir = gridWalk(s->hLine, s->vLine, c0, yEnd);

    const int size = s->size;
    const int a = (size - 1) / 2;
    s->numClkTracks = ((size - 1) >> 4) | 1;
    s->centerClkTrack = s->numClkTracks / 2;
    s->hGrid = AllocFloatPoints(AZTEC_MAX_GRID_LINES, static_cast<unsigned>(size));
    s->vGrid = AllocFloatPoints(AZTEC_MAX_GRID_LINES, static_cast<unsigned>(size));
    if (!s->hGrid || !s->vGrid) return;

    const int c = s->centerClkTrack;
    const Aline hLine = s->hLine;
    const Aline vLine = s->vLine;
    MyFloatPoint *vCentre = s->vGrid[c];
    MyFloatPoint *hCentre = s->hGrid[c];
    FindCTCenters(s->center, vCentre, hLine, vLine, s->moduleSize, static_cast<uint16_t>(size), vDir);
    FindCTCenters(s->center, hCentre, hLine, vLine, s->moduleSize, static_cast<uint16_t>(size), hDir);

    const int d = a <= 15 ? a : 16;
    if (d > 0) {
        float sum = 0;
        for (const MyFloatPoint *line : {vCentre, hCentre}) {
            for (int k : {a - d, a + d}) sum += std::hypot(line[k].x - line[a].x, line[k].y - line[a].y);
            // The centre line's span gives its axis's pitch over 2d modules.
            const MyFloatPoint span{line[a + d].x - line[a - d].x, line[a + d].y - line[a - d].y};
            const float length = std::hypot(span.x, span.y);
            if (axisPitchesKnown(*s) && length > 0.0f) axisPitch(*s, span, length) = length / static_cast<float>(2 * d);
        }
        s->moduleSize = sum / static_cast<float>(4 * d);
    }

    // Refit both axes along the centre grid lines.
    const int from = a <= 15 ? 0 : a - 16;
    const int count = a <= 15 ? size : 33;
    const LINETYPE vType = t.type == XFROMY ? YFROMX : XFROMY;
    const LINETYPE hType = t.type == XFROMY ? XFROMY : YFROMX;
    const float vSlope = fitSlope(vCentre + from, count, vType);
    s->vLineType = vType;
    Aline &vTarget = vType != XFROMY ? s->vLine : s->hLine;
    vTarget.slope = vSlope;
    FindInterceptFromPointSlope(&vTarget, s->center);
    const float hSlope = fitSlope(hCentre + from, count, hType);
    s->hLineType = hType;
    Aline &hTarget = hType != XFROMY ? s->vLine : s->hLine;
    hTarget.slope = hSlope;
    FindInterceptFromPointSlope(&hTarget, s->center);

    const uint16_t sz = static_cast<uint16_t>(size);
    for (int k = c - 1; k >= 0; --k) {
        FindCTCenters(vCentre[a + 16 * (k - c)], s->hGrid[k], hLine, vLine, s->moduleSize, sz, hDir);
        FindCTCenters(hCentre[a + 16 * (k - c)], s->vGrid[k], hLine, vLine, s->moduleSize, sz, vDir);
    }
    for (int k = c + 1; k < s->numClkTracks; ++k) {
        FindCTCenters(vCentre[a + 16 * (k - c)], s->hGrid[k], hLine, vLine, s->moduleSize, sz, hDir);
        FindCTCenters(hCentre[a + 16 * (k - c)], s->vGrid[k], hLine, vLine, s->moduleSize, sz, vDir);
    }
}

MyFloatPoint GetAztecAddress(AZTEC_SYMBOL *s, int x, int y)
{
    const int a = (s->size - 1) / 2;
    if (!s->hGrid || !s->vGrid || std::abs(x) > a || std::abs(y) > a) return AztecClampToImage(s->center);
    const MyFloatPoint p1 = s->hGrid[s->centerClkTrack + x / 16][a + y];
    const MyFloatPoint p2 = s->vGrid[s->centerClkTrack + y / 16][a + x];
    Aline across = s->hLineType == 0 ? Aline{0, s->vLine.slope, YFROMX} : Aline{0, s->hLine.slope, XFROMY};
    Aline along = s->vLineType != 0 ? Aline{0, s->hLine.slope, XFROMY} : Aline{0, s->vLine.slope, YFROMX};
    FindInterceptFromPointSlope(&across, p1);
    FindInterceptFromPointSlope(&along, p2);
    return AztecClampToImage(Intersect(&across, &along));
}

namespace {

MyFloatPoint measured(AZTEC_SYMBOL *s, int x, int y)
{
    return s->compact ? GetCompactAztecAddress(x, y) : GetAztecAddress(s, x, y);
}

}  // namespace

MyFloatPoint GetTheoreticalAztecAddress(AZTEC_SYMBOL *s, int x, int y)
{
    // The regular grid spanned by the two measured half-axes on (x, y)'s
    // side: the centre moved |x| pitches towards the axis end of x, and |y|
    // towards that of y. Taken as vectors, so that no choice of line type
    // turns an axis near 45 degrees into the other.
    const int h = s->size / 2;
    if (h == 0) return s->center;
    const MyFloatPoint ex = measured(s, x < 0 ? -h : h, 0);
    const MyFloatPoint ey = measured(s, 0, y < 0 ? -h : h);
    const float fx = static_cast<float>(std::abs(x)) / static_cast<float>(h);
    const float fy = static_cast<float>(std::abs(y)) / static_cast<float>(h);
    return MyFloatPoint{s->center.x + fx * (ex.x - s->center.x) + fy * (ey.x - s->center.x),
                        s->center.y + fx * (ex.y - s->center.y) + fy * (ey.y - s->center.y)};
}
