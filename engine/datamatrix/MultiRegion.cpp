// Symbols of several data regions: each further region's L is the alignment
// pattern beside the regions found before it, so it is searched like the L
// of a small symbol from lines laid along the fitted edges found so far.

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DebugTrace.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Geometry.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/LFinder.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/QuickDecodeInfo.h"
#include "engine/datamatrix/TdmFinder.h"

// 1 while the region search runs.
int finding_multi_data = 0;

namespace {

bool inside_image(const Bitmapfile *image, MyFloatPoint p) {
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= float(image->getheight() - 1) && p.y <= float(image->getwidth() - 1);
}

MyFloatPoint far_end(const TempEdgeInfo *line) { return line->cornerEnd == 1 ? line->P2 : line->P1; }

MyFloatPoint fitted_meet(const ClockTrack *a, const ClockTrack *b) {
    return Intersect(a->fitSlope, a->fitIntercept, a->lineType, b->fitSlope, b->fitIntercept, b->lineType);
}

MyFloatPoint fit_meets_side(const ClockTrack *t, const TempEdgeInfo *side) {
    return Intersect(t->fitSlope, t->fitIntercept, t->lineType, float(side->linSlope), float(side->linIntercept),
                     side->lineType);
}

// The most data regions of a symbol, and the lines their search takes.
constexpr int kMostAlong = 6;
constexpr int kMostRegions = kMostAlong * kMostAlong;
constexpr int kRegionLines = 2 * (kMostRegions - 1);

// A line of the fitted geometry: an L side's least-squares line or a
// track's fitted outer edge.
struct FittedEdge {
    LINETYPE type;
    double slope, intercept;
};

FittedEdge side_edge(const TempEdgeInfo *side) { return FittedEdge{side->lineType, side->linSlope, side->linIntercept}; }
FittedEdge fitted_edge(const ClockTrack *t) { return FittedEdge{t->lineType, t->fitSlope, t->fitIntercept}; }

// The point as far past p as p lies past from.
MyFloatPoint one_more(MyFloatPoint p, MyFloatPoint from) { return MyFloatPoint{2 * p.x - from.x, 2 * p.y - from.y}; }

float length_of(MyFloatPoint a, MyFloatPoint b) { return std::sqrt(MgeEuclidean(a, b)); }

// Where the line along a symbol side ends for the side's last region, whose
// corner p lies one region of `modules` modules past from: the side's traced
// end, or one region past p where the trace broke off more than a module
// before that. All regions of a symbol are alike, and a side traced across a
// turned symbol can stop at the alignment pattern; a line cut short there
// leaves the region's tracks unsearched. A trace that reached the symbol's
// corner is kept as traced.
MyFloatPoint last_region_end(const TempEdgeInfo *side, MyFloatPoint p, MyFloatPoint from, int modules) {
    const MyFloatPoint traced = far_end(side);
    const float region = length_of(p, from);
    if (modules <= 0 || length_of(traced, from) >= (2.0f - 1.0f / float(modules)) * region) return traced;
    return one_more(p, from);
}

// Regions along each side of a square symbol whose first region the finder
// holds: as many as its L sides are that region's height and width long,
// the nearest of 2, 4 and 6.
int square_regions_along(const TdmFinder *f, const TempEdgeInfo *left, const TempEdgeInfo *bottom) {
    const ClockTrack *h = f->horzTrack, *v = f->vertTrack;
    const float height = length_of(f->lCorner, fit_meets_side(h, left));
    const float width = length_of(f->lCorner, fit_meets_side(v, bottom));
    if (height < 1.0f || width < 1.0f) return 2;
    const float along = std::max(length_of(left->P1, left->P2) / height, length_of(bottom->P1, bottom->P2) / width);
    if (along >= 5.0f) return 6;
    return along >= 3.0f ? 4 : 2;
}

// The lines a region search took from the pool, given back on failure.
struct TakenLines {
    TempEdgeInfo *lines[kRegionLines] = {};
    int count = 0;
};

// A free pool line from `from` to `to` on the line (type, slope, intercept),
// in use; null when the pool is exhausted.
TempEdgeInfo *take_line(TdmFinder *f, TakenLines *taken, const FittedEdge &edge, MyFloatPoint from, MyFloatPoint to,
                        unsigned char colour) {
    const LINETYPE type = edge.type;
    if (taken->count >= kRegionLines) return nullptr;
    TempEdgeInfo *line = f->edgeMgr.GetNextEdge();
    if (line == nullptr) return nullptr;
    ++f->edgesTaken;
    line->state = EDGE_GOOD;
    line->numpoints = 0;
    line->mergecount = 0;
    line->lineType = type;
    line->linSlope = edge.slope;
    line->linIntercept = edge.intercept;
    line->P1 = from;
    line->P2 = to;
    line->leftColor = colour;
    line->cornerEnd = 1;
    if (type == YFROMX) {
        line->stepRow = to.x >= from.x ? 1 : -1;
        line->stepCol = 0;
    } else {
        line->stepRow = 0;
        line->stepCol = to.y >= from.y ? 1 : -1;
    }
    taken->lines[taken->count++] = line;
    return line;
}

void arm_pair(TdmFinder *f, int first) {
    f->track1 = stat_ctrack_mem[first];
    f->track2 = stat_ctrack_mem[first + 1];
    f->track1->Stat_Construct(f->image);
    f->track2->Stat_Construct(f->image);
}

// 1 when the line's ends are more than a pixel apart.
int EdgeValid(const TempEdgeInfo *line) { return MgeEuclidean(line->P1, line->P2) > 1.0f ? 1 : 0; }

}  // namespace

int TdmFinder::CheckForMultiDataSegs() {
    const bool inverted = verifyInfo != nullptr && verifyInfo->light_module_flag != 0;
    const int quiet = inverted ? 0 : 1;
    const int right = CheckRightQZColor();
    if (multiDataAlt != 0) return right == quiet ? 1 : 0;
    return right == quiet || CheckLeftQZColor() == quiet ? 1 : 0;
}

int TdmFinder::CheckCTElementCounts() {
    if (multiDataRegions == 0) return 0;
    if (multiDataAlt != 0)
        return clockTracks[1]->moduleCount == clockTracks[3]->moduleCount &&
                       clockTracks[0]->moduleCount == clockTracks[2]->moduleCount
                   ? 1
                   : 0;
    for (int k = 0; k < 2 * multiDataRegions; ++k)
        if (clockTracks[k] == nullptr || clockTracks[k]->moduleCount != clockTracks[0]->moduleCount) return 0;
    return 1;
}

int TdmFinder::FindMultiData(unsigned char quick) {
    const bool square = multiDataAlt == 0;
    ClockTrack *firstH = horzTrack, *firstV = vertTrack;
    const bool track1WasHorizontal = track1 == horzTrack;
    TakenLines taken;
    numClockTracks = 0;
    finding_multi_data = 1;
    clockTracks[numClockTracks++] = horzTrack;
    clockTracks[numClockTracks++] = vertTrack;

    const TempEdgeInfo *left = firstV->parallelSide, *bottom = firstH->parallelSide;
    // How many regions the L sides are long: where the lines laid along them
    // end.
    const int reach = square ? square_regions_along(this, left, bottom) : 1;
    const bool inverted = verifyInfo != nullptr && verifyInfo->light_module_flag != 0;
    int down = 1, across = square ? 1 : 2;
    // The corner of each region's L, by region.
    MyFloatPoint corners[kMostRegions] = {lCorner};
    // While the regions are searched the finder is in the region reading;
    // the layout is set once all were found.
    multiDataRegions = 1;

    // Region (cb, k): cb columns of regions from the left, k rows of regions
    // from the bottom, kept at index cb x down + k; true when found.
    auto find_region = [&](int cb, int k) {
        const int index = cb * down + k;
        // The region's left edge: the symbol's left side or the right edge
        // of the region before it in its row; its bottom edge: the symbol's
        // bottom side or the top edge of the region below.
        const ClockTrack *beside = cb > 0 ? clockTracks[2 * (index - down) + 1] : nullptr;
        const ClockTrack *below = k > 0 ? clockTracks[2 * (index - 1)] : nullptr;
        const FittedEdge leftEdge = beside != nullptr ? fitted_edge(beside) : side_edge(left);
        const FittedEdge bottomEdge = below != nullptr ? fitted_edge(below) : side_edge(bottom);
        const MyFloatPoint P = Intersect(leftEdge.slope, leftEdge.intercept, leftEdge.type, bottomEdge.slope,
                                         bottomEdge.intercept, bottomEdge.type);
        if (!inside_image(image, P)) return false;
        corners[index] = P;
        // Each line ends one region on: at the far corner of the region it
        // borders; along the symbol's sides one region's length past the
        // corner before the last region, and for the last at the side's
        // traced end unless the trace fell short of the symbol's corner.
        const MyFloatPoint up = beside != nullptr ? fitted_meet(clockTracks[2 * (index - down)], beside)
                                : k >= reach - 1  ? last_region_end(left, P, corners[index - 1], firstV->moduleCount)
                                                  : one_more(P, corners[index - 1]);
        const MyFloatPoint right = below != nullptr   ? fitted_meet(below, clockTracks[2 * index - 1])
                                   : cb == across - 1 ? last_region_end(bottom, P, corners[index - down],
                                                                         firstH->moduleCount)
                                                      : one_more(P, corners[index - down]);
        const int before = taken.count;
        TempEdgeInfo *b = take_line(this, &taken, leftEdge, P, up, PIXEL_WHITE);
        TempEdgeInfo *a = take_line(this, &taken, bottomEdge, P, right, PIXEL_BLACK);
        bool found = a != nullptr && b != nullptr;
        if (found) {
            const int flags = LCheckEnds(a, b, lineEndTolerance);
            arm_pair(this, 2 * index);
            WhichPointAtIntersection(a, b, P);
            found = EdgeValid(a) != 0 && EdgeValid(b) != 0 &&
                    FindClockTrack(a, b, P, static_cast<unsigned char>(flags), quick) == 1;
        }
        if (!found) {
            debugprintf("\nfailed region %d", index);
            while (taken.count > before) edgeMgr.DelAtAddress(taken.lines[--taken.count]);
            return false;
        }
        clockTracks[numClockTracks++] = horzTrack;
        clockTracks[numClockTracks++] = vertTrack;
        return true;
    };

    bool ok = true;
    if (square) {
        // Up the first column until the quiet zone lies above the region
        // found or no further region is found: 2, 4 or 6 rows of regions.
        while (down < kMostAlong && find_region(0, down)) {
            ++down;
            if (CheckLeftQZColor() == (inverted ? 0 : 1)) break;
        }
        ok = down == 2 || down == 4 || down == 6;
        across = down;
    }
    for (int cb = 1; ok && cb < across; ++cb)
        for (int k = 0; ok && k < down; ++k) ok = find_region(cb, k);

    int result = 0;
    if (ok) {
        multiDataRegions = static_cast<unsigned char>(down * across);
        // The tracks on the symbol's top row and right column are outer.
        for (int cb = 0; cb < across; ++cb)
            for (int k = 0; k < down; ++k) {
                const int index = cb * down + k;
                clockTracks[2 * index]->isOuter = k == down - 1 ? 1 : 0;
                clockTracks[2 * index + 1]->isOuter = cb == across - 1 ? 1 : 0;
            }
        result = CheckCTElementCounts();
    }
    if (result == 0) {
        multiDataRegions = 0;
        for (int k = taken.count - 1; k >= 0; --k) edgeMgr.DelAtAddress(taken.lines[k]);
        horzTrack = firstH;
        vertTrack = firstV;
        track1 = track1WasHorizontal ? firstH : firstV;
        track2 = track1WasHorizontal ? firstV : firstH;
        if (d_decoded == nullptr) {
            for (int k = 0; k < TDM_MAX_CLOCK_TRACKS; ++k) {
                if (k >= 2 && clockTracks[k] != nullptr) debugprintf("\ngoing to delete %d", k);
                clockTracks[k] = nullptr;
            }
        }
        numClockTracks = 0;
    }
    finding_multi_data = 0;
    debugprintf("\nReturning %d for good_so_far", result);
    return result;
}

int TdmFinder::FakeFindMultiData() {
    ClockTrack *savedH = &save_left_ct, *savedV = &save_right_ct;
    const int H = savedH->moduleCount, V = savedV->moduleCount;
    const int h = H / 2, v = V / 2;
    auto at = [&](int row, int column) { return GetQuadrantBitCenter(row, column, savedH, savedV); };
    // Per region (bottom left, top left, bottom right, top right): the
    // horizontal track's row, its L side's row and first column; the vertical
    // track's first row, its column and its L side's column.
    struct Layout {
        int hRow, hLRow, hCol, vRow, vCol, vLCol, corner, cornerRow, cornerCol;
    };
    const Layout layouts[4] = {
        {h, H - 1, 0, v, v - 1, 0, 2, H, -1},
        {0, h - 1, 0, 0, v - 1, 0, 0, -1, -1},
        {h, H - 1, h, v, V - 1, v, 3, H, H},
        {0, h - 1, h, 0, V - 1, v, 1, -1, H},
    };
    static const unsigned char outer[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    TakenLines taken;
    numClockTracks = 0;
    for (int r = 0; r < 4; ++r) {
        const Layout &L = layouts[r];
        ClockTrack *pair[2] = {stat_ctrack_mem[2 * r], stat_ctrack_mem[2 * r + 1]};
        for (int k = 0; k < 2; ++k) {
            ClockTrack *t = pair[k];
            const ClockTrack *from = k == 0 ? savedH : savedV;
            t->Stat_Construct(image);
            t->isHorizontal = from->isHorizontal;
            t->sideSlope = from->sideSlope;
            t->lineType = from->lineType;
            t->fitSlope = from->fitSlope;
            t->inkSpread = from->inkSpread;
            t->isOuter = outer[r][k];
            t->moduleCount = static_cast<uint8_t>(from->moduleCount / 2);
            const int n = k == 0 ? h : v;
            for (int m = 0; m < n && m < CT_MAX_CENTRES && m < CT_MAX_L_CENTRES; ++m) {
                t->centres[m] = k == 0 ? at(L.hRow, L.hCol + m) : at(L.vRow + m, L.vCol);
                t->lCentres[m] = k == 0 ? at(L.hLRow, L.hCol + m) : at(L.vRow + m, L.vLCol);
            }
            if (k == 0) {
                t->lBefore = at(L.hRow, L.hCol - 1);
                t->lAfter = at(L.hRow, L.hCol + h);
                t->savedBefore = t->lBefore;
                t->savedAfter = t->lAfter;
                t->symbolCorners[L.corner] = at(L.cornerRow, L.cornerCol);
            } else {
                t->lBefore = at(L.vRow - 1, L.vCol);
                t->lAfter = at(L.vRow + v, L.vCol);
                t->savedBefore = t->lAfter;
                t->savedAfter = t->lBefore;
            }
            const TempEdgeInfo *p = from->parallelSide, *c = from->crossSide;
            if (p == nullptr || c == nullptr) return 0;
            // The side's slope through the region's first centre.
            auto through_first = [](const TempEdgeInfo *side, MyFloatPoint first) {
                return FittedEdge{side->lineType, side->linSlope,
                                  FindInterceptFromPointSlope(side->lineType, float(side->linSlope), first)};
            };
            TempEdgeInfo *parallel =
                take_line(this, &taken, through_first(p, t->lCentres[0]), t->lCentres[0], t->lCentres[0], p->leftColor);
            TempEdgeInfo *cross =
                take_line(this, &taken, through_first(c, t->centres[0]), t->centres[0], t->centres[0], c->leftColor);
            if (parallel == nullptr || cross == nullptr) return 0;
            taken.count = 0;  // the layout keeps its lines
            t->parallelSide = parallel;
            t->crossSide = cross;
            t->fitIntercept = FindInterceptFromPointSlope(t->lineType, t->fitSlope, t->centres[0]);
            t->midIntercept = t->fitIntercept;
            clockTracks[numClockTracks++] = t;
        }
    }
    vertCount = v;
    horzCount = h;
    multiDataRegions = 4;
    numRegions = 4;
    return 1;
}

void TdmFinder::FindTheoreticalClockTrackCenters(ClockTrack *h, ClockTrack *v, unsigned r0, unsigned r1, unsigned c0,
                                                 unsigned c1) {
    if (verifyInfo == nullptr || r1 <= r0 + 1 || c1 <= c0 + 1) return;
    const int m = int(r1 - r0), n = int(c1 - c0);
    const MyFloatPoint tl = GetQuadrantBitCenter2(0, 0, h, v), tr = GetQuadrantBitCenter2(0, n - 1, h, v);
    const MyFloatPoint bl = GetQuadrantBitCenter2(m - 1, 0, h, v), br = GetQuadrantBitCenter2(m - 1, n - 1, h, v);
    auto put = [&](int row, int column, MyFloatPoint p) {
        if (row + 1 >= DVI_IDEAL_GRID || column + 1 >= DVI_IDEAL_GRID) return;
        verifyInfo->idealCentres[row + 1][column + 1] = p;
    };
    // Equal steps from one corner centre toward the other.
    auto spread = [](MyFloatPoint a, MyFloatPoint b, int k, int count) {
        const float f = float(k) / float(count - 1);
        return MyFloatPoint{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
    };
    for (int k = 0; k < n; ++k) {
        put(int(r0), int(c0) + k, spread(tl, tr, k, n));
        put(int(r1) - 1, int(c0) + k, spread(bl, br, k, n));
    }
    for (int k = 0; k < m; ++k) {
        put(int(r0) + k, int(c0), spread(tl, bl, k, m));
        put(int(r0) + k, int(c1) - 1, spread(tr, br, k, m));
    }
}
int TdmFinder::DoQuickDecode(TempEdgeInfo *sideA, TempEdgeInfo *sideB) {
    // A search of its own over the one stored L, whatever the attempt that
    // stored it spent.
    profileSteps = 0;
    trackPairs = 0;
    const int flags = LCheckEnds(sideA, sideB, lineEndTolerance);
    lCorner = LCornerOf(sideA, sideB);
    WhichPointAtIntersection(sideA, sideB, lCorner);
    multiDataRegions = 0;
    numClockTracks = 0;
    arm_pair(this, 0);
    if (quickInfo != nullptr) multiDataAlt = quickInfo->multiDataAlt;
    const int r = FindClockTrack(sideA, sideB, lCorner, static_cast<unsigned char>(flags), 1);
    if (r != 0) {
        if (multiDataRegions == 2 || multiDataRegions == 4) {
            for (int k = 0; k < 2 * multiDataRegions; ++k)
                if (clockTracks[k] != nullptr) clockTracks[k]->verifyInfo = verifyInfo;
        } else {
            horzTrack->verifyInfo = verifyInfo;
            vertTrack->verifyInfo = verifyInfo;
        }
    }
    return r;
}

MyFloatPoint TdmFinder::FindSymbolCenter(MyFloatPoint p1, MyFloatPoint p2, MyFloatPoint p3, MyFloatPoint p4) {
    Aline a{}, b{};
    FindLineFromTwoPoints(&a, &p1, &p4);
    FindLineFromTwoPoints(&b, &p2, &p3);
    return Intersect(&a, &b);
}

void TdmFinder::GetTheoreticalCTCenters() {
    if (regions_across(multiDataRegions) == 1) {
        if (horzTrack != nullptr && vertTrack != nullptr)
            FindTheoreticalClockTrackCenters(horzTrack, vertTrack, 0, unsigned(vertCount), 0, unsigned(horzCount));
        return;
    }
    const unsigned BR = unsigned(regionRows + 2), BC = unsigned(regionCols + 2);
    const int rowBlocks = regions_down(multiDataRegions), colBlocks = regions_across(multiDataRegions);
    for (int rb = 0; rb < rowBlocks; ++rb)
        for (int cb = 0; cb < colBlocks; ++cb) {
            const int pair = region_pair(multiDataRegions, rb, cb);
            ClockTrack *h = clockTracks[pair], *v = clockTracks[pair + 1];
            if (h == nullptr || v == nullptr) continue;
            FindTheoreticalClockTrackCenters(h, v, unsigned(rb) * BR, unsigned(rb + 1) * BR, unsigned(cb) * BC,
                                             unsigned(cb + 1) * BC);
        }
}
