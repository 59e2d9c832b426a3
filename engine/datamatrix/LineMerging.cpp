/*
 * Joins collinear edge segments in the pool into longer segments, so that a side broken by damage
 * or thin printing becomes one line. MergeLines first drops new segments that leave the inner
 * image area or have zero length, and makes each remaining new one a group of itself. It then
 * tries every new segment against every earlier one through a chain of tests: a similar angle,
 * left colours that match their directions, each end near the other line, and either near ends or
 * a gap whose pixels keep the L's colours. DoMerge fits a line through the four ends, takes the
 * two farthest projections as its ends, and appends a segment whose members are both groups
 * together. Each member records the lines it went into, which lets later pairs skip combinations
 * already built. mergeStart marks where the next call's new segments begin, and pushing it to
 * EDGE_POOL_SIZE stops further merging.
 */
#include "engine/datamatrix/LineMerging.h"

#include <cmath>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"
#include "engine/linear/NumericHelpers.h"

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;
// Segments whose ends lie this near (squared pixels) count as the same.
constexpr float kSameSegmentSq = 9.0f;
// Pixels off the edge at which the stretch between two pieces is looked at:
// inside the thinnest module yet clear of the edge's own blur.
constexpr float kSideDepth = 1.5f;

// In the inner area of the engine image, its bounds included.
bool inside_area(MyFloatPoint p) {
    // With no engine image there are no bounds, and every point counts as inside. x is checked
    // against the area's top and bottom, and y against its left and right.
    if (bmp == nullptr) return true;
    return !(p.x < float(bmp->areaTop) || p.x > float(bmp->areaBottom) || p.y < float(bmp->areaLeft) ||
             p.y > float(bmp->areaRight));
}

bool same_point(MyFloatPoint a, MyFloatPoint b) { return a.x == b.x && a.y == b.y; }

bool has_member(const TempEdgeInfo *line, int ident) {
    if (ident < 0 || ident >= EDGE_MEMBER_LIST_SIZE) return false;
    // memberSet is a bitset of 32-bit words over idents 0 to EDGE_MEMBER_LIST_SIZE - 1, so an
    // ident outside that range is never a member.
    return (line->memberSet[ident / 32] >> (ident % 32) & 1u) != 0;
}

void add_member(TempEdgeInfo *line, int ident) {
    // members keeps the insertion order for walking the group, and memberSet answers membership in
    // one step. A full list or an out-of-range ident adds nothing.
    if (ident < 0 || ident >= EDGE_MEMBER_LIST_SIZE || line->memberCount >= EDGE_MEMBER_LIST_SIZE) return;
    line->members[line->memberCount++] = static_cast<int16_t>(ident);
    line->memberSet[ident / 32] |= 1u << (ident % 32);
}

void make_group_of_one(TempEdgeInfo *line) {
    // Clears any earlier grouping, so the segment becomes the only member of its own group and has
    // no merged lines recorded.
    std::memset(line->memberSet, 0, sizeof line->memberSet);
    line->memberCount = 0;
    line->mergedIntoCount = 0;
    add_member(line, line->edgeident);
}

// A line of the pool found by ident; a failed look-up stops all merging.
TempEdgeInfo *lookup(EdgeInfoManager *pool, int ident) {
    TempEdgeInfo *line = pool->GetPointerFromEdgeIdent(ident);
    // Pushing mergeStart to EDGE_POOL_SIZE makes merging_stopped true, so MergeLines returns early
    // until mergeStart is set lower again.
    if (line == nullptr) pool->mergeStart = EDGE_POOL_SIZE;
    return line;
}

bool groups_overlap(const TempEdgeInfo *L, const TempEdgeInfo *K) {
    const TempEdgeInfo *smaller = K->memberCount <= L->memberCount ? K : L;
    const TempEdgeInfo *larger = smaller == K ? L : K;
    // Walking the smaller group's list against the larger group's bitset keeps the cost to the
    // smaller size.
    for (int i = 0; i < smaller->memberCount; ++i)
        if (has_member(larger, smaller->members[i])) return true;
    return false;
}

// 1: a merged line of exactly L's and K's members exists; 0: none; -1: a
// look-up failed.
int union_exists(EdgeInfoManager *pool, const TempEdgeInfo *L, const TempEdgeInfo *K) {
    // DoMerge records each merged line holding L's first member in that member's mergedInto, so
    // only those lines need checking.
    const TempEdgeInfo *first = lookup(pool, L->members[0]);
    if (first == nullptr) return -1;
    const int wanted = L->memberCount + K->memberCount;
    for (int m = 0; m < first->mergedIntoCount; ++m) {
        const TempEdgeInfo *merged = lookup(pool, first->mergedInto[m]);
        if (merged == nullptr) return -1;
        // A member count equal to both groups together, with every member in L or K, means the
        // line holds exactly L and K, because the caller has already found the groups disjoint.
        if (merged->memberCount != wanted) continue;
        bool all = true;
        for (int i = 0; i < merged->memberCount && all; ++i)
            all = has_member(L, merged->members[i]) || has_member(K, merged->members[i]);
        if (all) return 1;
    }
    return 0;
}

bool merging_stopped(const EdgeInfoManager *pool) {
    return pool->nextIdent >= EDGE_POOL_SIZE || pool->mergeStart >= EDGE_POOL_SIZE;
}

// The point entered into a fit of the line's type: (row, column) for a line
// giving the column from the row, (column, row) otherwise.
void add_fit_point(LinReg *fit, LINETYPE type, MyFloatPoint p) {
    if (type == YFROMX)
        linreg_addpoint(fit, p.x, p.y);
    else
        linreg_addpoint(fit, p.y, p.x);
}

bool near_line(const TempEdgeInfo *line, MyFloatPoint p, float toleranceSq) {
    MyFloatPoint foot = p;
    DistPointToLine(line->lineType, line->linSlope, line->linIntercept, p, &foot);
    // Both sides of the comparison are squared distances.
    return MgeEuclidean(p, foot) <= toleranceSq;
}

// The plane's colour at p; -1 outside the inner area.
int colour_at(unsigned char **plane, MyFloatPoint p) {
    if (!inside_area(p)) return -1;
    // The point is rounded to the nearest pixel and indexed [row][column]. A value at or above
    // PIXEL_WHITE counts as white.
    return plane[int(std::lround(p.x))][int(std::lround(p.y))] >= PIXEL_WHITE ? PIXEL_WHITE : PIXEL_BLACK;
}

// Whether the stretch between the nearest ends of two collinear pieces keeps
// L's colours on both sides, broken by runs of the other colour no longer
// than limit. The side of an L printed thin is such an edge: its modules
// stand apart, with narrow light gaps where the rows meet, and the single
// modules between longer pieces are too short to trace.
bool gap_bridged(unsigned char **plane, const TempEdgeInfo *L, const TempEdgeInfo *K, float limit) {
    if (plane == nullptr) return false;
    const MyFloatPoint ends[2][2] = {{L->P1, L->P2}, {K->P1, K->P2}};
    // The nearest pair of ends, one from each piece, bounds the gap, which is walked from L's end
    // toward K's.
    MyFloatPoint a = L->P1, b = K->P1;
    for (const MyFloatPoint &l : ends[0])
        for (const MyFloatPoint &k : ends[1])
            if (MgeEuclidean(l, k) < MgeEuclidean(a, b)) {
                a = l;
                b = k;
            }
    const float length = std::sqrt(MgeEuclidean(a, b));
    const float along = std::sqrt(MgeEuclidean(L->P1, L->P2));
    // Touching ends or a zero-length L leave no stretch to test.
    if (length <= 0.0f || along <= 0.0f) return false;
    // Left of L's run from P1 to P2, in (row, column).
    const float leftRow = -(L->P2.y - L->P1.y) / along * kSideDepth;
    // Example: L from (10, 0) to (10, 20) runs along increasing column, so the offset is (-1.5,
    // 0). Inner samples then sit on row 8.5 and outer samples on row 11.5.
    const float leftColumn = (L->P2.x - L->P1.x) / along * kSideDepth;
    const int inner = L->leftColor == PIXEL_BLACK ? PIXEL_BLACK : PIXEL_WHITE;
    int innerBreak = 0, outerBreak = 0;
    // Samples are one pixel apart, from t = 0 to the last whole step not past length; for example,
    // t = 0 to 7 for a 7.3-pixel gap.
    for (float t = 0.0f; t <= length; t += 1.0f) {
        const MyFloatPoint p{a.x + (b.x - a.x) * t / length, a.y + (b.y - a.y) * t / length};
        const int in = colour_at(plane, MyFloatPoint{p.x + leftRow, p.y + leftColumn});
        const int out = colour_at(plane, MyFloatPoint{p.x - leftRow, p.y - leftColumn});
        if (in < 0 || out < 0) return false;
        // Each counter holds the current run of the wrong colour on its side and resets on the
        // right colour.
        innerBreak = in == inner ? 0 : innerBreak + 1;
        outerBreak = out != inner ? 0 : outerBreak + 1;
        if (float(innerBreak) > limit || float(outerBreak) > limit) return false;
    }
    return true;
}

}  // namespace

// Compares squared distances. Returns 1 to 4 for the nearest pair, in the order L.P1-K.P1,
// L.P1-K.P2, L.P2-K.P1, L.P2-K.P2, taking the earlier on ties, when it lies within tolerance;
// otherwise returns 0. Example: tolerance 2 accepts a squared distance below 4.
int MergeTestEndpoints(const TempEdgeInfo *L, const TempEdgeInfo *K, float tolerance) {
    const float d[4] = {MgeEuclidean(L->P1, K->P1), MgeEuclidean(L->P1, K->P2), MgeEuclidean(L->P2, K->P1),
                        MgeEuclidean(L->P2, K->P2)};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (d[i] < d[best]) best = i;
    return d[best] < tolerance * tolerance ? best + 1 : 0;
}

int MergeEndpointType(const TempEdgeInfo *L, const TempEdgeInfo *K) {
    // A line runs forward when its P2 lies past P1 on the axis it is fitted from: rows for YFROMX,
    // columns otherwise. The result is 1 when both pieces run the same way.
    auto forward = [](const TempEdgeInfo *line) {
        return line->lineType == YFROMX ? line->P2.x > line->P1.x : line->P2.y > line->P1.y;
    };
    return forward(L) == forward(K) ? 1 : 0;
}

bool MergeCheckColinear(const TempEdgeInfo *L, const TempEdgeInfo *K) {
    if (L->lineType != K->lineType) return false;
    // Comparing angles rather than raw slopes gives the same 5-degree allowance at every slope.
    // Pieces of different types are never joined.
    const double difference = (std::atan(L->linSlope) - std::atan(K->linSlope)) * kRadiansToDegrees;
    return std::fabs(difference) <= 5.0;
}

bool MergeCheckColors(const TempEdgeInfo *L, const TempEdgeInfo *K, int sameOrder) {
    // Reversing a segment swaps which side is its left, so pieces running opposite ways must show
    // opposite left colours to be one edge.
    if (sameOrder == 1) return L->leftColor == K->leftColor;
    const unsigned char opposite = L->leftColor == PIXEL_BLACK ? PIXEL_WHITE : PIXEL_BLACK;
    return K->leftColor == opposite;
}

bool MergeTestExtensions(const TempEdgeInfo *L, const TempEdgeInfo *K, float tolerance) {
    // A piece counts as long beyond sqrt(12), about 3.46 tolerances, and then its ends may lie
    // 0.75 tolerance from the other line instead of 0.5. Example: with tolerance 2, a piece over
    // about 6.9 pixels is long, and 1.5 pixels are allowed.
    const float longSq = 12.0f * tolerance * tolerance;
    const bool longLine = MgeEuclidean(L->P1, L->P2) > longSq || MgeEuclidean(K->P1, K->P2) > longSq;
    const float t = (longLine ? 0.75f : 0.5f) * tolerance;
    const float tSq = t * t;
    return near_line(L, K->P1, tSq) && near_line(L, K->P2, tSq) && near_line(K, L->P1, tSq) &&
           near_line(K, L->P2, tSq);
}

int DoMerge(TempEdgeInfo *L, TempEdgeInfo *K, EdgeInfoManager *pool) {
    LinReg fit;
    linreg_clear(&fit);
    // The fit uses all four ends, so the merged line averages both pieces rather than extending
    // either one.
    add_fit_point(&fit, L->lineType, L->P1);
    add_fit_point(&fit, L->lineType, L->P2);
    add_fit_point(&fit, K->lineType, K->P1);
    add_fit_point(&fit, K->lineType, K->P2);
    linreg_compute(&fit);

    enum { A1, A2, B1, B2 };
    const MyFloatPoint at[4] = {ClosestPointOnLine(L->lineType, fit.slope, fit.intercept, L->P1),
                                ClosestPointOnLine(L->lineType, fit.slope, fit.intercept, L->P2),
                                ClosestPointOnLine(L->lineType, fit.slope, fit.intercept, K->P1),
                                ClosestPointOnLine(L->lineType, fit.slope, fit.intercept, K->P2)};
    static const int pairs[6][2] = {{A1, A2}, {A1, B1}, {A1, B2}, {B1, A2}, {A2, B2}, {B1, B2}};
    int best = 0;
    float bestSq = MgeEuclidean(at[A1], at[A2]);
    for (int p = 1; p < 6; ++p) {
        const float sq = MgeEuclidean(at[pairs[p][0]], at[pairs[p][1]]);
        // The strict comparison keeps the earlier pair on ties, so equal spans favour A1-A2 and no
        // merge.
        if (sq > bestSq) {
            bestSq = sq;
            best = p;
        }
    }
    // One of the two already spans the other.
    if (best == 0 || best == 5) return 0;
    // For every pair except A2-B2, the merged P1-to-P2 runs the way L does. With A2-B2 it starts
    // at L's P2 and runs the way K does, so the left colour comes from K.
    const unsigned char colour = best == 4 ? K->leftColor : L->leftColor;
    const MyFloatPoint P1 = at[pairs[best][0]];
    const MyFloatPoint P2 = at[pairs[best][1]];
    // A merged line with an end outside the inner area is not added.
    if (!inside_area(P1) || !inside_area(P2)) return 0;

    const int n = pool->NumGoodLines();
    // An existing line with both ends within 3 pixels of the new ones and the same left colour, or
    // with its ends swapped and the other left colour, is the same edge, so nothing is added.
    for (int i = 0; i < n; ++i) {
        const TempEdgeInfo *line = pool->GetPointerFromIndex(i);
        const bool same = line->leftColor == colour && MgeEuclidean(line->P1, P1) <= kSameSegmentSq &&
                          MgeEuclidean(line->P2, P2) <= kSameSegmentSq;
        const bool reversed = line->leftColor != colour && MgeEuclidean(line->P2, P1) <= kSameSegmentSq &&
                              MgeEuclidean(line->P1, P2) <= kSameSegmentSq;
        if (same || reversed) return 0;
    }

    TempEdgeInfo *merged = pool->GetNextEdge();
    // A full pool has no slot left, so no merge takes place.
    if (merged == nullptr) return 0;
    merged->P1 = P1;
    merged->P2 = P2;
    merged->linSlope = fit.slope;
    merged->linIntercept = fit.intercept;
    merged->lineType = L->lineType;
    // For YFROMX the inverse form gives the row from the column, x = (y - intercept) / slope. A
    // zero slope or an XFROMY line leaves both inverse values 0.
    const bool invertible = merged->lineType == YFROMX && fit.slope != 0.0;
    merged->invSlope = invertible ? 1.0 / fit.slope : 0.0;
    merged->invIntercept = invertible ? -fit.intercept / fit.slope : 0.0;
    merged->leftColor = colour;
    merged->displayed = 0;
    merged->state = EDGE_GOOD;
    merged->mergecount = 1;
    std::memset(merged->memberSet, 0, sizeof merged->memberSet);
    merged->memberCount = 0;
    merged->mergedIntoCount = 0;
    for (int i = 0; i < L->memberCount; ++i) add_member(merged, L->members[i]);
    for (int i = 0; i < K->memberCount; ++i) add_member(merged, K->members[i]);

    // Each member records the new line in mergedInto, up to EDGE_MEMBER_LIST_SIZE entries, and
    // union_exists later searches these records. A failed look-up has already stopped merging.
    for (int i = 0; i < merged->memberCount; ++i) {
        TempEdgeInfo *member = lookup(pool, merged->members[i]);
        if (member == nullptr) return 0;
        if (member->mergedIntoCount < EDGE_MEMBER_LIST_SIZE)
            member->mergedInto[member->mergedIntoCount++] = static_cast<int16_t>(merged->edgeident);
    }
    return 1;
}

void MergeLines(EdgeInfoManager *pool, float endTolerance, float extensionTolerance, unsigned char **plane) {
    if (merging_stopped(pool)) return;
    int n = pool->NumGoodLines();
    // Only segments from mergeStart on are new since the last call. i is not advanced after a
    // removal, and n drops by one.
    for (int i = pool->mergeStart; i < n;) {
        TempEdgeInfo *line = pool->GetPointerFromIndex(i);
        if (!inside_area(line->P1) || !inside_area(line->P2) || same_point(line->P1, line->P2)) {
            pool->DelAtAddress(line);
            --n;
        } else {
            ++i;
        }
    }
    // Older segments keep their groups and mergedInto records from earlier calls.
    for (int i = pool->mergeStart; i < n; ++i) make_group_of_one(pool->GetPointerFromIndex(i));

    for (int i = pool->mergeStart; i < n; ++i) {
        // Each new segment is paired with every line before it, old or new. Merged lines appended
        // at n are reached later as i, so chains of three or more pieces can form.
        for (int j = 0; j < i; ++j) {
            TempEdgeInfo *L = pool->GetPointerFromIndex(i);
            TempEdgeInfo *K = pool->GetPointerFromIndex(j);
            if (same_point(K->P1, K->P2)) continue;
            // Nearness is worked out here but only decides after the angle, colour and extension
            // tests pass. Without near ends the gap's pixels must bridge it, with runs of the
            // wrong colour allowed up to extensionTolerance.
            const bool near = MergeTestEndpoints(L, K, endTolerance) != 0;
            if (!MergeCheckColinear(L, K)) continue;
            if (!MergeCheckColors(L, K, MergeEndpointType(L, K))) continue;
            if (!MergeTestExtensions(L, K, extensionTolerance)) continue;
            if (!near && !gap_bridged(plane, L, K, extensionTolerance)) continue;
            // When either piece is already a merge, pairs that share an original segment, or whose
            // union already exists, are skipped, so no combination is built twice. A failed
            // look-up ends merging.
            if (L->memberCount != 1 || K->memberCount != 1) {
                if (groups_overlap(L, K)) continue;
                const int exists = union_exists(pool, L, K);
                if (exists < 0) return;
                if (exists > 0) continue;
            }
            // A successful merge appends a line, so n grows to include it.
            if (DoMerge(L, K, pool) != 0) ++n;
            if (merging_stopped(pool)) return;
        }
    }

    // Outside calibration mode, each new line is drawn in green on the screen image.
    const bool drawing = in_calibrate_mode == 0;
    if (drawing) {
        for (int i = pool->mergeStart; i < n; ++i) {
            const TempEdgeInfo *line = pool->GetPointerFromIndex(i);
            drawSegmentLine(COLOR_GREEN, line->P2.x, line->P2.y, line->P1.x, line->P1.y, 1);
        }
    }
    // The next call treats only lines from this index on as new.
    pool->mergeStart = n;
    if (drawing) refresh_screen_image();
}
