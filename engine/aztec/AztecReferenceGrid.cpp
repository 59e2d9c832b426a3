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

Aline AztecLineThrough(MyFloatPoint p, MyFloatPoint d)
{
    Aline line = std::fabs(d.x) >= std::fabs(d.y) ? Aline{0, d.y / d.x, YFROMX} : Aline{0, d.x / d.y, XFROMY};
    FindInterceptFromPointSlope(&line, p);
    return line;
}

namespace {

MyFloatPoint unit(MyFloatPoint d)
{
    const float n = std::hypot(d.x, d.y);
    return n > 0.0f ? MyFloatPoint{d.x / n, d.y / n} : d;
}

}  // namespace

MyFloatPoint AztecLineUnit(const Aline &line)
{
    return unit(line.type == YFROMX ? MyFloatPoint{1.0f, line.slope} : MyFloatPoint{line.slope, 1.0f});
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
    s->gridFollowed = 0;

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

namespace {

// Modules over which a grid line's pitch is measured, and the share of the
// pitch a module's centre may lie from its prediction along the line.
constexpr int kPitchSpan = 8;
constexpr float kMostMoved = 0.4f;

// The modules of one grid line, out[h] given, out to its end in steps of
// `step` (+1 or -1) entries: each predicted a pitch on from the one before
// along `dir` and centred by the module source between its neighbours on the
// line, and across too (`across`) where grid lines cross, 16 modules apart.
// Seen in perspective the line's pitch changes along it: the step is the
// pitch of the last kPitchSpan modules. The direction is taken again at every
// crossing, fitted through out[h] and the crossings so far; *crossings
// holds the sum of their offsets from out[h], each times its distance in
// modules (given for the line's other half, turned).
void followLine(MyFloatPoint *out, int h, int step, MyFloatPoint dir, float pitch, MyFloatPoint across,
                MyFloatPoint *crossings)
{
    const MyFloatPoint origin = out[h];
    for (int n = 1, j = h + step; n <= h; ++n, j += step) {
        const MyFloatPoint &previous = out[j - step];
        const MyFloatPoint predicted{previous.x + pitch * dir.x, previous.y + pitch * dir.y};
        const bool crossing = n % 16 == 0;
        out[j] = aztecModules->GridCentre(predicted, dir, across, pitch, n % 2 == 0 ? 1 : 0, crossing);
        // A centre found further along than a neighbour's edge is that
        // neighbour's or noise's: the prediction stands there.
        const float moved = (out[j].x - predicted.x) * dir.x + (out[j].y - predicted.y) * dir.y;
        if (std::fabs(moved) > kMostMoved * pitch) {
            out[j].x -= moved * dir.x;
            out[j].y -= moved * dir.y;
        }
        if (crossing) {
            crossings->x += static_cast<float>(n) * (out[j].x - origin.x);
            crossings->y += static_cast<float>(n) * (out[j].y - origin.y);
            dir = unit(*crossings);
        }
        if (n >= kPitchSpan) {
            const MyFloatPoint &back = out[j - kPitchSpan * step];
            pitch = std::hypot(out[j].x - back.x, out[j].y - back.y) / static_cast<float>(kPitchSpan);
        }
    }
}

// The direction of a followed grid line towards entry 0, between its
// farthest crossings either side of the middle.
MyFloatPoint followedDirection(const MyFloatPoint *line, int h)
{
    const int m = h >= 16 ? 16 * (h / 16) : h;
    return unit(MyFloatPoint{line[h - m].x - line[h + m].x, line[h - m].y - line[h + m].y});
}

// Its pitch over the four modules about the middle.
float followedPitch(const MyFloatPoint *line, int h)
{
    return std::hypot(line[h + 2].x - line[h - 2].x, line[h + 2].y - line[h - 2].y) / 4.0f;
}

// Follows a grid line both ways from out[h], first along dir (towards
// entry 0) at pitch.
void followBothWays(MyFloatPoint *out, int h, MyFloatPoint dir, float pitch, MyFloatPoint across)
{
    MyFloatPoint crossings{0.0f, 0.0f};
    followLine(out, h, -1, dir, pitch, across, &crossings);
    crossings = MyFloatPoint{-crossings.x, -crossings.y};
    const bool crossed = crossings.x != 0.0f || crossings.y != 0.0f;
    const MyFloatPoint back = crossed ? unit(crossings) : MyFloatPoint{-dir.x, -dir.y};
    followLine(out, h, 1, back, pitch, across, &crossings);
}

// The symbol's x and y axes at its centre, a pitch long, from the mode-ring
// corners: each the mean of the ring's two sides along it. y is turned to
// the side the grid's y addresses grow towards, x turned a quarter the way
// it turns in a symbol seen unmirrored (as ConstructSymbolGrids walks).
void ringAxes(const AZTEC_SYMBOL &s, MyFloatPoint *x, MyFloatPoint *y)
{
    const MyFloatPoint *c = s.corners;
    const float span = 4.0f * static_cast<float>(AZTEC_FULL_MODE_RING);
    *x = MyFloatPoint{(c[1].x - c[0].x + c[3].x - c[2].x) / span, (c[1].y - c[0].y + c[3].y - c[2].y) / span};
    *y = MyFloatPoint{(c[2].x - c[0].x + c[3].x - c[1].x) / span, (c[2].y - c[0].y + c[3].y - c[1].y) / span};
    const MyFloatPoint turned{-(c[1].y - c[0].y), c[1].x - c[0].x};
    if (y->x * turned.x + y->y * turned.y < 0.0f) *y = MyFloatPoint{-y->x, -y->y};
}

// Grid line k of one family, the lines between it and the centre line
// followed already: started where it crosses the other family's centre line
// `crossed`, in the direction of the line next to it on the centre side moved
// on by the turn from the line before that (in perspective the lines of a
// family run towards one point).
void followOuterLine(MyFloatPoint **grid, int k, int c, int h, const MyFloatPoint *crossed, MyFloatPoint across)
{
    const int toward = k < c ? 1 : -1;
    const MyFloatPoint *inner = grid[k + toward];
    MyFloatPoint dir = followedDirection(inner, h);
    if (k + toward != c) {
        const MyFloatPoint before = followedDirection(grid[k + 2 * toward], h);
        dir = unit(MyFloatPoint{2.0f * dir.x - before.x, 2.0f * dir.y - before.y});
    }
    grid[k][h] = crossed[h + 16 * (k - c)];
    followBothWays(grid[k], h, dir, followedPitch(inner, h), across);
}

// The other line of the family to address between: the next one out from
// line k, or the next one in past the outermost.
int pairedLine(int k, int offset, int lines)
{
    const int out = offset >= 0 ? k + 1 : k - 1;
    return out >= 0 && out < lines ? out : 2 * k - out;
}

}  // namespace

bool FollowSymbolGrids(AZTEC_SYMBOL *s)
{
    if (!s->hGrid || !s->vGrid || !aztecModules) return false;
    const int h = (s->size - 1) / 2;
    const int c = s->centerClkTrack;
    // From the mode ring: the axes fitted to a grid walked off the modules
    // lead the walks off again. Entry 0 lies towards -x and -y.
    MyFloatPoint x, y;
    ringAxes(*s, &x, &y);
    const MyFloatPoint vUnit = unit(MyFloatPoint{-x.x, -x.y}), hUnit = unit(MyFloatPoint{-y.x, -y.y});
    s->vGrid[c][h] = s->center;
    s->hGrid[c][h] = s->center;
    followBothWays(s->vGrid[c], h, vUnit, std::hypot(x.x, x.y), hUnit);
    followBothWays(s->hGrid[c], h, hUnit, std::hypot(y.x, y.y), vUnit);
    for (int d = 1; d <= c; ++d)
        for (const int k : {c - d, c + d}) {
            followOuterLine(s->hGrid, k, c, h, s->vGrid[c], vUnit);
            followOuterLine(s->vGrid, k, c, h, s->hGrid[c], hUnit);
        }
    s->gridFollowed = 1;
    return true;
}

MyFloatPoint GetAztecAddress(AZTEC_SYMBOL *s, int x, int y)
{
    const int a = (s->size - 1) / 2;
    if (!s->hGrid || !s->vGrid || std::abs(x) > a || std::abs(y) > a) return AztecClampToImage(s->center);
    const int kx = s->centerClkTrack + x / 16, ky = s->centerClkTrack + y / 16;
    const MyFloatPoint p1 = s->hGrid[kx][a + y];
    const MyFloatPoint p2 = s->vGrid[ky][a + x];
    Aline across, along;
    if (s->gridFollowed != 0 && s->numClkTracks > 1) {
        // In perspective a family's lines are not parallel: the module's row
        // and column run through their modules on two lines of the grid.
        const MyFloatPoint q1 = s->hGrid[pairedLine(kx, x, s->numClkTracks)][a + y];
        const MyFloatPoint q2 = s->vGrid[pairedLine(ky, y, s->numClkTracks)][a + x];
        FindLineFromTwoPoints(&across, &p1, &q1);
        FindLineFromTwoPoints(&along, &p2, &q2);
    } else {
        across = s->hLineType == 0 ? Aline{0, s->vLine.slope, YFROMX} : Aline{0, s->hLine.slope, XFROMY};
        along = s->vLineType != 0 ? Aline{0, s->hLine.slope, XFROMY} : Aline{0, s->vLine.slope, YFROMX};
        FindInterceptFromPointSlope(&across, p1);
        FindInterceptFromPointSlope(&along, p2);
    }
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
