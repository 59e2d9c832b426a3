#include "engine/aztec/AztecBullsEye.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/datamatrix/EdgeTracing.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/linear/ScanMemory.h"

int16_t abort_flag = 0;

namespace {

constexpr uint32_t kOutside = 10000;
constexpr int kMinRings = 3;
constexpr float kPi = 3.14159265f;

bool dark(int row, int column)
{
    return bmp->Getpixelthresh(static_cast<unsigned>(row), static_cast<unsigned>(column)) <
           static_cast<int>(bmp->GetThresh());
}

int nearest(float v) { return static_cast<int>(v + 0.5f); }

bool darkAt(MyFloatPoint p) { return dark(nearest(p.x), nearest(p.y)); }

float distance(MyFloatPoint a, MyFloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The point of the line at v: v is the column when alongColumns, else the row.
MyFloatPoint pointAt(const Aline &line, float v, bool alongColumns, MyFloatPoint fallback)
{
    if (alongColumns) {
        if (line.type == XFROMY) return MyFloatPoint{FindPointOnLine(XFROMY, 1, v, line.slope, line.intercept), v};
        return MyFloatPoint{line.slope != 0.0f ? (v - line.intercept) / line.slope : fallback.x, v};
    }
    if (line.type == YFROMX) return MyFloatPoint{v, FindPointOnLine(YFROMX, 0, v, line.slope, line.intercept)};
    return MyFloatPoint{v, line.slope != 0.0f ? (v - line.intercept) / line.slope : fallback.y};
}

// One step along a line: a column when alongColumns, else a row.
MyFloatPoint lineStep(const Aline &line, MyFloatPoint p, bool alongColumns, int sign)
{
    return pointAt(line, (alongColumns ? p.y : p.x) + static_cast<float>(sign), alongColumns, p);
}

// The edge between two neighbouring walk points, by threshold interpolation
// along the walking axis, the other coordinate from the line.
MyFloatPoint edgeBetween(const Aline &line, MyFloatPoint a, MyFloatPoint b, bool alongColumns)
{
    const float v = InterpolateSP2(static_cast<uint8_t>(bmp->GetThresh()), bmp, a, b, alongColumns ? XFROMY : YFROMX,
                                   0.5f, 0.5f);
    return pointAt(line, v, alongColumns, a);
}

// Walks from the centre along the line to the count-th colour change after
// the first one (count 0: the first); the edge there, or false past the window.
bool edgeAlong(const Aline &line, MyFloatPoint from, bool alongColumns, int sign, int count, MyFloatPoint *edge)
{
    bool colour = darkAt(from);
    MyFloatPoint previous = from;
    int changes = -1;
    for (;;) {
        const MyFloatPoint p = lineStep(line, previous, alongColumns, sign);
        if (CheckPoints(p) == 0) {
            *edge = previous;
            return false;
        }
        if (darkAt(p) != colour) {
            colour = !colour;
            if (++changes == count) {
                *edge = edgeBetween(line, previous, p, alongColumns);
                return true;
            }
        }
        previous = p;
    }
}

// A traced side of a ring square.
struct Side {
    Aline line{};
    bool traced = false;
};

// The finder's current edge record for the next trace.
TempEdgeInfo *&record() { return tdm->curEdge; }

// The side traces of one pass: each takes a fresh edge record only when the
// trace made before it succeeded.
struct Tracer {
    bool lastSucceeded = false;
    // Traces from the probe when `chained`; -1 when no record is left.
    int trace(MyPoint probe, DIRECTION towards, bool chained, Side *side)
    {
        side->traced = false;
        if (!chained || CheckIntPoints(probe) == 0) return 0;
        if (lastSucceeded) record() = tdm->edgeMgr.GetNextEdge();
        const int16_t r = FindBorderLine(probe, towards);
        lastSucceeded = r == 1;
        if (r == 1) {
            const TempEdgeInfo *e = record();
            side->line = Aline{static_cast<float>(e->linIntercept), static_cast<float>(e->linSlope), e->lineType};
            side->traced = true;
        }
        return r;
    }
};

// Within a third of each other.
bool agree(float p, float q)
{
    const float d = std::fabs(p - q);
    return d < p / 3.0f && d < q / 3.0f;
}

// A line's direction in degrees from the column axis.
float lineDegrees(const Aline &l)
{
    const float deg = std::atan(l.slope) * 180.0f / kPi;
    return l.type == YFROMX ? 90.0f - deg : deg;
}

// How far two lines are from parallel, 0 to 90 degrees.
float fromParallel(const Aline &a, const Aline &b)
{
    const float d = std::fmod(std::fabs(lineDegrees(a) - lineDegrees(b)), 180.0f);
    return std::min(d, 180.0f - d);
}

// Seen in perspective (a symbol tilted 20 degrees one way and 15 the other,
// square to the rows) a ring's corners part from a right angle by some 5.5
// degrees while its opposite sides stay parallel within a degree.
constexpr float kCornerSkew = 10.0f;
constexpr float kSidesParallel = 3.0f;

// Two sides meeting at a ring's corner, seen in such perspective.
bool squareCorner(const Aline &a, const Aline &b) { return fromParallel(a, b) >= 90.0f - kCornerSkew; }

// Probes that meet a ring at its corners (a symbol near 45 degrees to the
// rows) trace one side twice or two parallel sides as neighbours: their
// crossings make no square, and such a ring gives no centre.
bool isSquare(const Aline &l, const Aline &r, const Aline &u, const Aline &d, MyFloatPoint lu, MyFloatPoint ru,
              MyFloatPoint ld, MyFloatPoint rd)
{
    if (fromParallel(l, r) > kSidesParallel || fromParallel(u, d) > kSidesParallel || !squareCorner(l, u) ||
        !squareCorner(r, d))
        return false;
    const float sides[4] = {distance(lu, ru), distance(ld, rd), distance(lu, ld), distance(ru, rd)};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (!agree(sides[i], sides[j])) return false;
    return true;
}

// The mean side of each ring's traced square, 0 where the ring gave none.
constexpr int kRingSlots = sizeof AZTEC_SYMBOL::ringCenters / sizeof(MyFloatPoint);
float ringSides[kRingSlots];

void clearPattern(AZTEC_SYMBOL *s, int rings)
{
    tdm->edgeMgr.ClearLines();
    record() = tdm->edgeMgr.GetNextEdge();
    for (int k = 0; k < rings; ++k) {
        s->ringCenters[k] = MyFloatPoint{0.0f, 0.0f};
        ringSides[k] = 0.0f;
    }
    s->hLine.slope = s->vLine.slope = 0.0f;
    s->moduleSize = s->moduleWidth = s->moduleHeight = 0.0f;
    s->heightAxis = MyFloatPoint{0.0f, 0.0f};
}

bool usableCentre(MyFloatPoint p) { return p.x != 0.0f && p.y != 0.0f && CheckPoints(p) != 0; }

// The unit (row, column) direction StepTransition walks.
MyFloatPoint stepDirection(DIRECTION dir, uint16_t straight)
{
    const float d = straight ? 1.0f : 0.70710678f;
    switch (dir) {
    case DIR_UP: return MyFloatPoint{-d, straight ? 0.0f : d};
    case DIR_DOWN: return MyFloatPoint{d, straight ? 0.0f : -d};
    case DIR_RIGHT: return MyFloatPoint{straight ? 0.0f : d, d};
    case DIR_LEFT: break;
    }
    return MyFloatPoint{straight ? 0.0f : -d, -d};
}

constexpr int kMaxProbeRings = 6;
constexpr DIRECTION kProbeDirections[4] = {DIR_LEFT, DIR_RIGHT, DIR_UP, DIR_DOWN};

// The colour changes met by one probe ray and, for each ring, how far out
// along the ray's direction the change lies.
struct Ray {
    MyPoint at[kMaxProbeRings];
    float reach[kMaxProbeRings];
};

// Walks a ray from `from`; its first change is ring `first`'s outer edge.
void walkRay(MyPoint from, DIRECTION dir, uint16_t straight, MyFloatPoint centre, int first, int rings, Ray *ray)
{
    const MyFloatPoint u = stepDirection(dir, straight);
    for (int k = 0; k < rings; ++k) {
        if (k >= first) from = StepTransition(from, dir, straight);
        ray->at[k] = k >= first ? from : MyPoint{kOutside, kOutside};
        ray->reach[k] = CheckIntPoints(ray->at[k]) != 0
                            ? (static_cast<float>(from.x) - centre.x) * u.x + (static_cast<float>(from.y) - centre.y) * u.y
                            : -1.0f;
    }
}

// The four rays from start and the pitch of the rings they cross: from
// the first change to the third, edges of one kind two modules apart, the
// middle of the four measures (a damaged ring may spoil one); 0 when fewer
// than three rays reach that far.
float axisRays(MyPoint start, uint16_t straight, int rings, Ray axis[4])
{
    const MyFloatPoint centre{static_cast<float>(start.x), static_cast<float>(start.y)};
    float pitches[4];
    int measured = 0;
    for (int d = 0; d < 4; ++d) {
        walkRay(start, kProbeDirections[d], straight, centre, 0, rings, &axis[d]);
        if (rings > 2 && axis[d].reach[0] >= 0.0f && axis[d].reach[2] >= 0.0f)
            pitches[measured++] = (axis[d].reach[2] - axis[d].reach[0]) / 2.0f;
    }
    if (measured < 3) return 0.0f;
    for (int i = 1; i < measured; ++i)
        for (int j = i; j > 0 && pitches[j] < pitches[j - 1]; --j) std::swap(pitches[j], pitches[j - 1]);
    return (pitches[(measured - 1) / 2] + pitches[measured / 2]) / 2.0f;
}

// A single module of the wrong colour on a probe ray merges the rings
// either side of it, and the ray counts every ring beyond two too far out.
// Two more rays, a module to either side, meet each ring's side at another
// module (from ring 1 out, the centre module lying between them): where the
// centre ray lands more than half a module outside the span of the two, it
// takes the one of them nearer to it.
void voteProbes(MyPoint start, uint16_t straight, int rings, MyPoint probes[4][kMaxProbeRings])
{
    const MyFloatPoint centre{static_cast<float>(start.x), static_cast<float>(start.y)};
    Ray axis[4];
    const float pitch = axisRays(start, straight, rings, axis);
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < rings; ++k) probes[d][k] = axis[d].at[k];
    if (pitch < 1.0f) return;
    const bool ringColour = !dark(static_cast<int>(start.x), static_cast<int>(start.y));
    for (int d = 0; d < 4; ++d) {
        const MyFloatPoint u = stepDirection(kProbeDirections[d], straight);
        Ray side[2];
        bool usable[2];
        for (int s = 0; s < 2; ++s) {
            const float sign = s == 0 ? 1.0f : -1.0f;
            const MyFloatPoint from{centre.x - sign * pitch * u.y, centre.y + sign * pitch * u.x};
            const MyPoint p{static_cast<uint32_t>(nearest(from.x)), static_cast<uint32_t>(nearest(from.y))};
            usable[s] = from.x >= 0.0f && from.y >= 0.0f && CheckIntPoints(p) != 0 &&
                        dark(static_cast<int>(p.x), static_cast<int>(p.y)) == ringColour;
            if (usable[s]) walkRay(p, kProbeDirections[d], straight, centre, 1, rings, &side[s]);
        }
        if (!usable[0] || !usable[1]) continue;
        for (int k = 1; k < rings; ++k) {
            const float a = side[0].reach[k], b = side[1].reach[k], t = axis[d].reach[k];
            if (a < 0.0f || b < 0.0f) continue;
            if (t >= std::min(a, b) - pitch / 2.0f && t <= std::max(a, b) + pitch / 2.0f && t >= 0.0f) continue;
            const int nearer = t >= 0.0f && std::fabs(a - t) > std::fabs(b - t) ? 1 : 0;
            probes[d][k] = side[nearer].at[k];
        }
    }
}

// One pass of the four probes out from the candidate centre; -1 when the
// edge records ran out, else the number of ring centres found.
int probePass(AZTEC_SYMBOL *s, const BE_CANDIDATE &c, int rings, uint16_t straight)
{
    const MyPoint start{static_cast<uint32_t>(c.row), static_cast<uint32_t>(c.col)};
    MyPoint probes[4][kMaxProbeRings];
    voteProbes(start, straight, rings, probes);
    Tracer tracer;
    int found = 0;
    for (int k = 0; k < rings; ++k) {
        Side l, r, u, d;
        const MyPoint left = probes[0][k], right = probes[1][k], up = probes[2][k], down = probes[3][k];
        if (tracer.trace(left, DIR_RIGHT, true, &l) < 0) return -1;
        // The centre module's own edge is no ring.
        if (k == 0) l.traced = false;
        if (tracer.trace(right, DIR_LEFT, l.traced, &r) < 0 || tracer.trace(up, DIR_DOWN, r.traced, &u) < 0 ||
            tracer.trace(down, DIR_UP, u.traced, &d) < 0)
            return -1;
        if (d.traced) {
            const MyFloatPoint lu = Intersect(&l.line, &u.line), ru = Intersect(&r.line, &u.line);
            const MyFloatPoint ld = Intersect(&l.line, &d.line), rd = Intersect(&r.line, &d.line);
            if (CheckPoints(lu) != 0 && CheckPoints(ru) != 0 && CheckPoints(ld) != 0 && CheckPoints(rd) != 0 &&
                isSquare(l.line, r.line, u.line, d.line, lu, ru, ld, rd)) {
                s->ringCenters[k] = MyFloatPoint{(lu.x + ru.x + ld.x + rd.x) / 4.0f, (lu.y + ru.y + ld.y + rd.y) / 4.0f};
                ++found;
                Aline *leftSlot = l.line.type == XFROMY ? &s->hLine : &s->vLine;
                Aline *other = leftSlot == &s->hLine ? &s->vLine : &s->hLine;
                *leftSlot = l.line;
                const Side *perpendicular = nullptr;
                for (const Side *o : {&u, &r, &d})
                    if (perpendicular == nullptr && squareCorner(l.line, o->line)) perpendicular = o;
                // Near 45 degrees both sides may be of one type; the second
                // axis still takes the other slot.
                if (perpendicular != nullptr) {
                    *other = perpendicular->line;
                } else {
                    other->slope = -l.line.slope;
                    other->type = l.line.type == XFROMY ? YFROMX : XFROMY;
                }
                const float w = static_cast<float>(2 * k + 1);
                const float upper = distance(lu, ru), lower = distance(ld, rd);
                const float leftLen = distance(lu, ld), rightLen = distance(ru, rd);
                s->moduleWidth += (upper + lower) / (2.0f * w);
                s->moduleHeight += (leftLen + rightLen) / (2.0f * w);
                s->heightAxis = AztecLineUnit(l.line);
                ringSides[k] = (upper + lower + leftLen + rightLen) / 4.0f;
            }
        }
        if (CheckIntPoints(left) == 0 || CheckIntPoints(right) == 0 || CheckIntPoints(up) == 0 || CheckIntPoints(down) == 0) break;
    }
    return found;
}

// Further from its candidate than this many modules, a bull's eye was
// probed from outside its centre module (a point of that module lies within
// 0.71 of a module of its centre).
constexpr float kOffCentre = 0.75f;

// The rings walked for the pitch when all of a full-range bull's eye's
// give none.
constexpr int kSpacingRings = 4;

// The run of the start's colour along each axis: how far its ends lie
// before and after the start, in pixels; false past the window.
struct Runs {
    float left, right, up, down;
    float across() const { return left + right - 1.0f; }
    float along() const { return up + down - 1.0f; }
};

bool runsAt(MyPoint p, Runs *runs)
{
    const MyPoint l = StepTransition(p, DIR_LEFT, 1), r = StepTransition(p, DIR_RIGHT, 1);
    const MyPoint u = StepTransition(p, DIR_UP, 1), d = StepTransition(p, DIR_DOWN, 1);
    if (CheckIntPoints(l) == 0 || CheckIntPoints(r) == 0 || CheckIntPoints(u) == 0 || CheckIntPoints(d) == 0)
        return false;
    *runs = Runs{static_cast<float>(p.y) - static_cast<float>(l.y), static_cast<float>(r.y) - static_cast<float>(p.y),
                 static_cast<float>(p.x) - static_cast<float>(u.x), static_cast<float>(d.x) - static_cast<float>(p.x)};
    return true;
}

// A module's runs: no longer than a module and a half either way.
bool moduleRuns(MyPoint p, float pitch)
{
    Runs runs;
    return runsAt(p, &runs) && runs.across() < 1.5f * pitch && runs.along() < 1.5f * pitch;
}

MyPoint shifted(MyPoint p, float rows, float columns)
{
    return MyPoint{static_cast<uint32_t>(nearest(static_cast<float>(p.x) + rows)),
                   static_cast<uint32_t>(nearest(static_cast<float>(p.y) + columns))};
}

// The rings around a damaged candidate's centre module, seen on the image:
// from there each of the four rays crosses the first three rings a module
// apart, and a damaged module spoils one ray at most. The pitch of three
// rays whose three runs past the centre module all lie within half their
// middle length of it, else 0; in print or data that happens by chance far
// less often than the map's counts reverse.
constexpr int kRegularRuns = 3;

float evenRingPitch(MyPoint p)
{
    Ray axis[4];
    axisRays(p, 1, kRegularRuns + 1, axis);
    float runs[4 * kRegularRuns];
    int n = 0;
    for (const Ray &ray : axis)
        for (int k = 1; k <= kRegularRuns; ++k)
            if (ray.reach[k] >= 0.0f) runs[n++] = ray.reach[k] - ray.reach[k - 1];
    if (n < 3 * kRegularRuns) return 0.0f;
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && runs[j] < runs[j - 1]; --j) std::swap(runs[j], runs[j - 1]);
    const float middle = runs[n / 2];
    if (middle < 1.0f) return 0.0f;
    int regular = 0;
    for (const Ray &ray : axis) {
        bool even = true;
        for (int k = 1; k <= kRegularRuns && even; ++k)
            even = ray.reach[k] >= 0.0f && std::fabs(ray.reach[k] - ray.reach[k - 1] - middle) <= middle / 2.0f;
        if (even) ++regular;
    }
    return regular >= 3 ? middle : 0.0f;
}

// A damaged ring can leave the rows through the centre module without a
// peak, and the candidates then lie on the side or in the corner of a ring
// nearby. A point of ring r's side lies in a run of its colour 2r + 1
// modules long along the side, centred on the symbol's axis, and a module
// across; a corner point in two such runs, whose middles cross at the
// centre. The centre module is the one whose runs are a module long both
// ways: from a corner it is where the middles cross, from a side r modules
// across it one way or the other. A start whose own runs are a module long,
// or that finds no such module, stays.
MyPoint centreModule(MyPoint p)
{
    Ray axis[4];
    const float pitch = axisRays(p, 1, 3, axis);
    Runs runs;
    if (pitch < 1.0f || !runsAt(p, &runs)) return p;
    const float across = runs.across(), along = runs.along();
    if (across < 1.5f * pitch && along < 1.5f * pitch) return p;
    const MyPoint middle = shifted(p, (runs.down - runs.up) / 2.0f, (runs.right - runs.left) / 2.0f);
    if (across >= 1.5f * pitch && along >= 1.5f * pitch) return moduleRuns(middle, pitch) ? middle : p;
    const float side = std::max(across, along);
    const float r = std::round((side / pitch - 1.0f) / 2.0f);
    if (r < 1.0f || std::fabs(side - (2.0f * r + 1.0f) * pitch) >= pitch / 2.0f) return p;
    const bool rowSide = across > along;
    const float step = r * pitch;
    const MyPoint before = rowSide ? shifted(middle, -step, 0.0f) : shifted(middle, 0.0f, -step);
    const MyPoint after = rowSide ? shifted(middle, step, 0.0f) : shifted(middle, 0.0f, step);
    const bool b = moduleRuns(before, pitch), a = moduleRuns(after, pitch);
    if (a == b) return p;
    return a ? after : before;
}

// The probe passes of a candidate: straight, then diagonal when the straight
// one found no ring. -1 (with abort_flag set) when the edge records ran out.
int probeRings(AZTEC_SYMBOL *s, const BE_CANDIDATE &c, int rings)
{
    clearPattern(s, rings);
    int found = probePass(s, c, rings, 1);
    if (found == 0) {
        clearPattern(s, rings);
        found = probePass(s, c, rings, 0);
    }
    if (found < 0) abort_flag = 1;
    return found;
}

// Two neighbouring rings gave squares.
bool ringsPaired(int rings)
{
    for (int k = 1; k + 1 < rings; ++k)
        if (ringSides[k] > 0.0f && ringSides[k + 1] > 0.0f) return true;
    return false;
}

// The module size from the rings' squares. Ring k's edge lies k + 1/2
// modules from the centre only as drawn: a print that grows or shrinks the
// dark modules moves the inner edge of a dark ring one way and its outer
// edge the other, by the same amount. Two neighbouring edges together
// lie 2k + 2 modules out whatever the growth; without such a pair, each
// ring's square gives the size as drawn.
float ringPitch(int rings)
{
    float sum = 0.0f;
    int n = 0;
    for (int k = 1; k + 1 < rings; ++k)
        if (ringSides[k] > 0.0f && ringSides[k + 1] > 0.0f) {
            sum += (ringSides[k] + ringSides[k + 1]) / static_cast<float>(4 * k + 4);
            ++n;
        }
    if (n > 0) return sum / static_cast<float>(n);
    for (int k = 1; k < rings; ++k)
        if (ringSides[k] > 0.0f) {
            sum += ringSides[k] / static_cast<float>(2 * k + 1);
            ++n;
        }
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

// Each ring's square is 2k + 1 modules of the pitch on a side, give or take
// the growth of its two edges, less than half a module. A square off by more
// was traced on the sides of two different rings.
bool ringsFit(int rings, float pitch)
{
    for (int k = 1; k < rings; ++k)
        if (ringSides[k] > 0.0f && std::fabs(ringSides[k] - static_cast<float>(2 * k + 1) * pitch) >= pitch / 2.0f)
            return false;
    return true;
}

// The symbol centre as the mean of the ring centres found; their count.
int ringsCentre(AZTEC_SYMBOL *s, int rings)
{
    MyFloatPoint sum{0.0f, 0.0f};
    int m = 0;
    for (int k = 0; k < rings; ++k)
        if (usableCentre(s->ringCenters[k])) {
            sum.x += s->ringCenters[k].x;
            sum.y += s->ringCenters[k].y;
            ++m;
        }
    if (m > 0) s->center = MyFloatPoint{sum.x / static_cast<float>(m), sum.y / static_cast<float>(m)};
    return m;
}

}  // namespace

void LocateBullsEye(int top, int bottom, int left, int right)
{
    if (black_image_rows == nullptr) return;
    if (black_image_rows[0] == nullptr) setup_image_rows(black_image_rows);
    if (black_image_rows[0] == nullptr || right <= left || right > IMAGE_ROWS_LEN) return;
    // The thresholded colours of the row above and of this row.
    static bool shades[2][IMAGE_ROWS_LEN];
    bool *above = shades[0], *here = shades[1];
    unsigned char **map = black_image_rows;
    for (int c = left; c < right; ++c) {
        above[c] = dark(top, c);
        map[top][c] = above[c] ? 1 : 0;
    }
    for (int r = top + 1; r < bottom; ++r) {
        unsigned char *row = map[r];
        const unsigned char *previous = map[r - 1];
        for (int c = left; c < right; ++c) {
            here[c] = dark(r, c);
            row[c] = static_cast<unsigned char>(previous[c] + (above[c] != here[c] ? 1 : 0));
        }
        row[left] = here[left] ? 1 : 0;
        for (int c = left + 1; c < right; ++c)
            while (row[c] > row[c - 1] + 1) row[c] = static_cast<unsigned char>(row[c] - 2);
        row[right - 1] = here[right - 1] ? 1 : 0;
        for (int c = right - 2; c >= left; --c)
            while (row[c] > row[c + 1] + 1) row[c] = static_cast<unsigned char>(row[c] - 2);
        std::swap(above, here);
    }
}

namespace {

// The peaks a row shows with one reversal of a ring allowed out to either
// side (a module of the wrong colour in a ring opens a path that skips two
// rings; a ring whose count came down one side only keeps it on the
// other), kept by the scan for the damaged search, and whether each needed
// its reversal there.
BE_CANDIDATE reversedPeaks[AZTEC_MAX_CANDIDATES];
bool rowExcused[AZTEC_MAX_CANDIDATES];
int reversedCount = 0;

// Rings crossed from run i of a map row outwards in direction dir (-1 or
// 1): its falls one after another, where up to `reversals` rises by one ring
// that fall back at the next change count as one.
int outwardFalls(const unsigned char *levels, int runs, int i, int dir, int reversals)
{
    int n = 0;
    for (int k = i + dir; k >= 0 && k < runs; k += dir) {
        const int from = levels[k - dir], to = levels[k];
        if (to < from) {
            ++n;
            continue;
        }
        const int back = k + dir;
        if (reversals == 0 || to != from + 1 || back < 0 || back >= runs || levels[back] != from) break;
        --reversals;
        ++n;
        k = back;
    }
    return n;
}

BE_CANDIDATE peak(int row, int peakStart, int fall, int count)
{
    return BE_CANDIDATE{row, (fall + peakStart) / 2, static_cast<uint32_t>(std::min(peakStart, fall - 1)),
                        static_cast<uint32_t>(std::max(peakStart, fall - 1)), static_cast<int16_t>(count)};
}

// The peaks of the map rows into the candidate table: a run of a row above
// both its neighbours, with at least three falls out to either side; and
// those with one reversal allowed each side into reversedPeaks.
void scanPeaks(int top, int bottom, int left, int right)
{
    static int starts[IMAGE_ROWS_LEN];
    static unsigned char levels[IMAGE_ROWS_LEN];
    reversedCount = 0;
    for (int r = top; r < bottom; ++r) {
        const unsigned char *row = black_image_rows[r];
        int runs = 0;
        for (int c = left; c < right; ++c)
            if (c == left || row[c] != row[c - 1]) {
                starts[runs] = c;
                levels[runs++] = row[c];
            }
        for (int i = 1; i + 1 < runs; ++i) {
            if (levels[i] <= levels[i - 1] || levels[i] <= levels[i + 1]) continue;
            const int rises = outwardFalls(levels, runs, i, -1, 0), falls = outwardFalls(levels, runs, i, 1, 0);
            const bool whole = rises >= kMinRings && falls >= kMinRings;
            if (whole) {
                bullseyes[be_index] = peak(r, starts[i], starts[i + 1], std::max(rises, falls));
                if (++be_index >= AZTEC_MAX_CANDIDATES) return;
            }
            if (reversedCount >= AZTEC_MAX_CANDIDATES) continue;
            const int before = outwardFalls(levels, runs, i, -1, 1), after = outwardFalls(levels, runs, i, 1, 1);
            if (before < kMinRings || after < kMinRings) continue;
            reversedPeaks[reversedCount] = peak(r, starts[i], starts[i + 1], std::max(before, after));
            rowExcused[reversedCount++] = !whole;
        }
    }
}

// Ranks the candidates from `first` on: by ring count, then those of the
// leading count by plateau width.
void rankFrom(int first)
{
    for (int i = first; i < be_index; ++i)
        for (int j = i + 1; j < be_index; ++j)
            if (bullseyes[j].count > bullseyes[i].count) std::swap(bullseyes[i], bullseyes[j]);
    int lead = first + 1;
    while (lead < be_index && bullseyes[lead].count == bullseyes[first].count) ++lead;
    auto width = [](const BE_CANDIDATE &e) { return e.lastCol - e.firstCol; };
    for (int i = first; i < lead; ++i)
        for (int j = i + 1; j < lead; ++j)
            if (width(bullseyes[j]) > width(bullseyes[i])) std::swap(bullseyes[i], bullseyes[j]);
}

}  // namespace

void SearchBullsEyeCandidate(int top, int bottom, int left, int right)
{
    be_index = 0;
    reversedCount = 0;
    if (black_image_rows == nullptr || black_image_rows[0] == nullptr) return;
    scanPeaks(top, bottom, left, right);
    if (be_index > 0) rankFrom(0);
}

void remove_pat(int index)
{
    if (index < 0 || index >= be_index) return;
    for (int k = index; k + 1 < be_index; ++k) bullseyes[k] = bullseyes[k + 1];
    --be_index;
}

namespace {

// Three drops of one ring each from the candidate's row towards `end`.
// Counts only travel down the map, so below a bull's-eye a ring's lower
// side can take a smaller count from a dark region that joins the outer
// ring beside it: there a drop of more than one ring still counts.
// A ring's side that runs along a pixel row of the thresholded image keeps
// its count for that row where a gap at the ring's corner leaves it without
// a levelled neighbour (modules printed small): a count that one row alone
// holds is passed over. With `reversals` 1 one rise by a ring and the drop
// back count as a drop, as along the rows.
bool ringsFall(int row, int column, int end, int step, int reversals)
{
    const int start = black_image_rows[row][column];
    int current = start, drops = 0, spare = reversals;
    auto falls = [&](int v) { return step < 0 ? v == current - 1 : v < current; };
    for (int r = row + step; step < 0 ? r >= end : r <= end; r += step) {
        const int v = black_image_rows[r][column];
        if (v == current) continue;
        if (!falls(v)) {
            const int next = r + step;
            if (next != end + step) {
                const int w = black_image_rows[next][column];
                if (w == current || falls(w)) continue;
            }
            if (spare == 0 || v != current + 1) return false;
            int back = next;
            while (back != end + step && black_image_rows[back][column] == v) back += step;
            if (back == end + step || black_image_rows[back][column] != current) return false;
            --spare;
            r = back;
        } else {
            current = v;
        }
        if (++drops == kMinRings) return true;
    }
    return false;
}

// The first column of the candidate's plateau, from its column outwards,
// whose counts fall by three rings up and down; -1 when none does.
int fallingColumn(const BE_CANDIDATE &e, int top, int bottom, int reversals)
{
    const int b = e.col;
    auto usable = [&](int c) { return c > static_cast<int>(e.firstCol) && c <= static_cast<int>(e.lastCol); };
    for (int d = 0;; ++d) {
        const int tries[2] = {b + d, b - d};
        bool any = false;
        for (int t = 0; t < (d == 0 ? 1 : 2); ++t) {
            const int c = tries[t];
            if (!usable(c)) continue;
            any = true;
            if (ringsFall(e.row, c, top + 1, -1, reversals) && ringsFall(e.row, c, bottom - 1, 1, reversals)) return c;
        }
        if (!any) return -1;
    }
}

}  // namespace

void CheckVerticalPatterns(int top, int bottom)
{
    int i = 0;
    while (i < be_index) {
        BE_CANDIDATE &e = bullseyes[i];
        if (e.firstCol == e.lastCol) {
            ++i;
            continue;
        }
        const int c = fallingColumn(e, top, bottom, 0);
        if (c >= 0) {
            e.col = c;
            ++i;
        } else {
            remove_pat(i);
        }
    }
}

int SearchDamagedBullsEyes(int top, int bottom)
{
    const int first = be_index;
    // Kept: the peaks that needed their reversal along the row or down
    // their column, every one confirmed down a column of its plateau (one a
    // single pixel wide has none: no bull's eye looked for here is that
    // small) and crossing its rings evenly around its centre module, one
    // for each centre module (the rows of a plateau find the same); the
    // others are the candidates already tried.
    static MyPoint centres[AZTEC_MAX_CANDIDATES];
    int kept = first;
    for (int i = 0; i < reversedCount && kept < AZTEC_MAX_CANDIDATES; ++i) {
        BE_CANDIDATE e = reversedPeaks[i];
        if (!rowExcused[i] && (e.firstCol == e.lastCol || fallingColumn(e, top, bottom, 0) >= 0)) continue;
        const int c = fallingColumn(e, top, bottom, 1);
        if (c < 0) continue;
        const MyPoint centre = centreModule(MyPoint{static_cast<uint32_t>(e.row), static_cast<uint32_t>(c)});
        const float pitch = evenRingPitch(centre);
        if (pitch <= 0.0f) continue;
        bool known = false;
        for (int k = first; k < kept && !known; ++k)
            known = std::hypot(static_cast<float>(centres[k].x) - static_cast<float>(centre.x),
                               static_cast<float>(centres[k].y) - static_cast<float>(centre.y)) < pitch / 2.0f;
        if (known) continue;
        e.col = c;
        centres[kept] = centre;
        bullseyes[kept++] = e;
    }
    be_index = static_cast<int16_t>(kept);
    if (be_index > first) rankFrom(first);
    if (be_index - first > AZTEC_MOST_PROBED) be_index = static_cast<int16_t>(first + AZTEC_MOST_PROBED);
    return be_index - first;
}

MyPoint StepTransition(MyPoint start, DIRECTION dir, uint16_t straight)
{
    int dr = 0, dc = 0;
    switch (dir) {
    case DIR_UP: dr = -1; dc = straight ? 0 : 1; break;
    case DIR_DOWN: dr = 1; dc = straight ? 0 : -1; break;
    case DIR_RIGHT: dc = 1; dr = straight ? 0 : 1; break;
    case DIR_LEFT: dc = -1; dr = straight ? 0 : -1; break;
    }
    if (CheckIntPoints(start) == 0) return MyPoint{kOutside, kOutside};
    const bool colour = dark(static_cast<int>(start.x), static_cast<int>(start.y));
    MyPoint p = start;
    for (;;) {
        p = MyPoint{static_cast<uint32_t>(static_cast<int>(p.x) + dr), static_cast<uint32_t>(static_cast<int>(p.y) + dc)};
        if (CheckIntPoints(p) == 0) return MyPoint{kOutside, kOutside};
        if (dark(static_cast<int>(p.x), static_cast<int>(p.y)) != colour) return p;
    }
}

int16_t FindBorderLine(MyPoint start, DIRECTION dir)
{
    TempEdgeInfo *line = record();
    if (line == nullptr) return -1;
    MyPointColor *pts = tdm->tracePoints;
    tdm->FindTrans2(&start, dir, &pts[0], &pts[1]);
    SavePoints(&pts[0], &pts[1], &pts[4], &pts[5]);
    const bool vertical = dir == DIR_UP || dir == DIR_DOWN;
    const DIRECTION first = vertical ? DIR_LEFT : DIR_UP;
    const DIRECTION second = vertical ? DIR_RIGHT : DIR_DOWN;
    auto search = [&](DIRECTION d) {
        return tdm->AztecLineSearch(line, &pts[0], &pts[1], &pts[2], &pts[3], d, tdm->traceFarSq, tdm->traceNearSq,
                                    &tdm->traceFlag, tdm->maxLineLength, tdm->traceInc);
    };
    if (search(first) != 0) return 1;
    FlipRestorePoints(&pts[0], &pts[1], &pts[4], &pts[5]);
    return search(second) != 0 ? 1 : 0;
}

int CheckIntPoints(MyPoint p)
{
    const int r = static_cast<int>(p.x), c = static_cast<int>(p.y);
    if (p.x >= kOutside) return 0;
    return r >= bmp->areaTop && r < bmp->areaBottom && c >= bmp->areaLeft && c < bmp->areaRight ? 1 : 0;
}

int CheckPoints(MyFloatPoint p)
{
    return p.x >= static_cast<float>(bmp->areaTop) && p.x < static_cast<float>(bmp->areaBottom) &&
                   p.y >= static_cast<float>(bmp->areaLeft) && p.y < static_cast<float>(bmp->areaRight)
               ? 1
               : 0;
}

int CheckLinesPerp(const Aline *a, const Aline *b)
{
    const float d = std::fabs(lineDegrees(*a) - lineDegrees(*b));
    return d >= 85.0f && d < 95.0f ? 1 : 0;
}

MyFloatPoint VerifySymbolCenter(AZTEC_SYMBOL *s)
{
    MyFloatPoint right, left, down, up;
    edgeAlong(s->hLine, s->center, true, 1, 0, &right);
    edgeAlong(s->hLine, s->center, true, -1, 0, &left);
    edgeAlong(s->vLine, s->center, false, 1, 0, &down);
    edgeAlong(s->vLine, s->center, false, -1, 0, &up);
    const float a = distance(left, right), b = distance(up, down);
    if (std::fabs(a - b) < a / 3.0f && std::fabs(a - b) < b / 3.0f)
        return MyFloatPoint{(up.x + down.x) / 2.0f, (left.y + right.y) / 2.0f};
    return s->center;
}

namespace {

// The mean distance per edge from the first-th to the last-th colour change
// out from the centre (0: the centre module's edge) along the four axis
// directions; -1 when a walk leaves the window or two of them part by a
// third.
float edgeSpacing(AZTEC_SYMBOL *s, int first, int last)
{
    float m[4];
    const struct {
        const Aline *line;
        bool columns;
        int sign;
    } walks[4] = {{&s->hLine, true, 1}, {&s->hLine, true, -1}, {&s->vLine, false, 1}, {&s->vLine, false, -1}};
    for (int k = 0; k < 4; ++k) {
        MyFloatPoint from, to;
        if (!edgeAlong(*walks[k].line, s->center, walks[k].columns, walks[k].sign, first, &from) ||
            !edgeAlong(*walks[k].line, s->center, walks[k].columns, walks[k].sign, last, &to))
            return -1.0f;
        m[k] = distance(from, to) / static_cast<float>(last - first);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (!agree(m[i], m[j])) return -1.0f;
    return (m[0] + m[1] + m[2] + m[3]) / 4.0f;
}

// From the inner edge of the first dark ring to that of the second: edges
// of one kind, which a print's growth moves alike, and neither the centre
// module's, which the aperture shrinks most when it is printed small, nor
// those of the outer rings, which it closes up with the modules beyond.
constexpr int kFirstInnerEdge = 1;
constexpr int kSecondInnerEdge = 3;

float likeEdgeSpacing(AZTEC_SYMBOL *s) { return edgeSpacing(s, kFirstInnerEdge, kSecondInnerEdge); }

}  // namespace

float VerifyModuleSpace(AZTEC_SYMBOL *s, float rings) { return edgeSpacing(s, 0, static_cast<int>(rings)); }

int CreateAztecPattern(int top, int bottom, int left, int right, int rings)
{
    AZTEC_SYMBOL *s = &AztecSymbol;
    for (int index = s->candidate + 1; index < be_index; ++index) {
        BE_CANDIDATE c = bullseyes[index];
        const MyPoint centre = centreModule(MyPoint{static_cast<uint32_t>(c.row), static_cast<uint32_t>(c.col)});
        c.row = static_cast<int32_t>(centre.x);
        c.col = static_cast<int32_t>(centre.y);
        if (probeRings(s, c, rings) < 0) return 0;
        int m = ringsCentre(s, rings);
        if (m == 0) continue;
        // A candidate outside the centre module counts its rings from the
        // wrong one, and the module size comes out a third too large or
        // more: the rings are probed again from the centre they give.
        const MyFloatPoint from{static_cast<float>(c.row), static_cast<float>(c.col)};
        if (distance(s->center, from) > kOffCentre * ringPitch(rings)) {
            BE_CANDIDATE centred = c;
            centred.row = nearest(s->center.x);
            centred.col = nearest(s->center.y);
            if (probeRings(s, centred, rings) < 0) return 0;
            m = ringsCentre(s, rings);
            if (m == 0) {
                if (probeRings(s, c, rings) < 0) return 0;
                m = ringsCentre(s, rings);
            }
        }
        if (s->center.x < static_cast<float>(top) || s->center.x > static_cast<float>(bottom) ||
            s->center.y < static_cast<float>(left) || s->center.y > static_cast<float>(right))
            continue;
        FindInterceptFromPointSlope(&s->hLine, s->center);
        FindInterceptFromPointSlope(&s->vLine, s->center);
        const MyFloatPoint c2 = VerifySymbolCenter(s);
        const float d = distance(c2, s->center);
        s->inverted = darkAt(s->center) ? 0 : 1;
        if (dvi != nullptr) dvi->light_module_flag = static_cast<int8_t>(s->inverted);
        s->moduleSize = ringPitch(rings);
        s->moduleWidth /= static_cast<float>(m);
        s->moduleHeight /= static_cast<float>(m);
        // Where the walks between the rings' inner edges disagree (an
        // aperture wider than the module may blur the centre module away),
        // those from the centre module's edge out to the outer ring's.
        float spacing = likeEdgeSpacing(s);
        if (spacing < 0.0f) spacing = VerifyModuleSpace(s, static_cast<float>(rings));
        // The full-range bull's eye's outer ring borders the mode message:
        // where the modules beside it are dark, a walk runs on past its
        // edge. The inner rings still give the pitch that checks the rings'
        // module and how far the centre may move.
        if (spacing < 0.0f && rings > kSpacingRings) spacing = VerifyModuleSpace(s, static_cast<float>(kSpacingRings));
        // A single ring's square carries the print's growth, the spacing of
        // edges of one kind does not: it stands where the rings fit it.
        float limit = s->moduleSize / 3.0f;
        if (spacing > 0.0f) {
            limit = spacing / 3.0f;
            if ((!ringsPaired(rings) && ringsFit(rings, spacing)) || std::fabs(s->moduleSize - spacing) > limit)
                s->moduleSize = spacing;
        }
        s->center = d < limit ? MyFloatPoint{(c2.x + s->center.x) / 2.0f, (c2.y + s->center.y) / 2.0f} : c2;
        s->candidate = static_cast<int16_t>(index);
        return 1;
    }
    s->candidate = static_cast<int16_t>(be_index);
    return 0;
}
