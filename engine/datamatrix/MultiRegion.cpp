// Symbols of two or four data regions: each further region's L is the
// alignment pattern beside the region found before, so it is searched like
// the L of a small symbol from lines laid along the fitted edges found so far.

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

// Lines a region search can take from the pool.
constexpr int kRegionLines = 6;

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

// The lines a region search took from the pool, given back on failure.
struct TakenLines {
    TempEdgeInfo *lines[kRegionLines] = {};
    int count = 0;
};

// A free pool line from `from` to `to` on the line (type, slope, intercept),
// in use; null when the pool is exhausted.
TempEdgeInfo *take_line(TdmFinder *f, TakenLines *taken, LINETYPE type, double slope, double intercept,
                        MyFloatPoint from, MyFloatPoint to, unsigned char colour) {
    if (taken->count >= kRegionLines) return nullptr;
    TempEdgeInfo *line = f->edgeMgr.GetNextEdge();
    if (line == nullptr) return nullptr;
    ++f->edgesTaken;
    line->state = EDGE_GOOD;
    line->numpoints = 0;
    line->mergecount = 0;
    line->lineType = type;
    line->linSlope = slope;
    line->linIntercept = intercept;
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

    // The fourth region is counted only once found.
    auto region = [&](TempEdgeInfo *a, TempEdgeInfo *b, MyFloatPoint corner, int pair) {
        if (a == nullptr || b == nullptr) return false;
        const int flags = LCheckEnds(a, b, lineEndTolerance);
        if (pair < 6) ++multiDataRegions;
        arm_pair(this, pair);
        WhichPointAtIntersection(a, b, corner);
        if (EdgeValid(a) == 0 || EdgeValid(b) == 0) return false;
        return FindClockTrack(a, b, corner, static_cast<unsigned char>(flags), quick) == 1;
    };
    auto append_found = [&]() {
        clockTracks[numClockTracks++] = horzTrack;
        clockTracks[numClockTracks++] = vertTrack;
    };

    bool ok = true;
    const TempEdgeInfo *left = firstV->parallelSide;
    const MyFloatPoint P1 = fit_meets_side(firstH, left);
    if (!inside_image(image, P1)) ok = false;
    if (ok && square) {
        debugprintf("/n calling new with s1finder");
        TempEdgeInfo *b2 =
            take_line(this, &taken, left->lineType, left->linSlope, left->linIntercept, P1, far_end(left), PIXEL_WHITE);
        TempEdgeInfo *a2 = take_line(this, &taken, firstH->lineType, firstH->fitSlope, firstH->fitIntercept, P1,
                                     firstH->fitCorner, PIXEL_BLACK);
        ok = region(a2, b2, P1, 2);
        if (!ok) debugprintf("failed upper left clocktrack");
    }
    if (ok) {
        debugprintf("\nfilling the class variables");
        debugprintf("\nLooking for third intersection");
        const ClockTrack *h0 = clockTracks[0], *v0 = clockTracks[1];
        const TempEdgeInfo *bottom = h0->parallelSide;
        const MyFloatPoint P2 = fit_meets_side(v0, bottom);
        ok = inside_image(image, P2);
        if (ok) {
            TempEdgeInfo *b3 = take_line(this, &taken, v0->lineType, v0->fitSlope, v0->fitIntercept, P2,
                                         fitted_meet(h0, v0), PIXEL_WHITE);
            TempEdgeInfo *a3 = take_line(this, &taken, bottom->lineType, bottom->linSlope, bottom->linIntercept, P2,
                                         far_end(bottom), PIXEL_BLACK);
            if (square) append_found();
            if (square) debugprintf("/n calling new with s1finder layer 2");
            ok = region(a3, b3, P2, square ? 4 : 2);
        }
        if (!ok) debugprintf("\nfailed lower right clocktrack");
    }
    if (ok) {
        debugprintf("\ngoing for the fourth");
        append_found();
        ++multiDataRegions;
        if (square) {
            const ClockTrack *t3 = clockTracks[3], *t4 = clockTracks[4], *t5 = clockTracks[5];
            const MyFloatPoint P3 = fitted_meet(t3, t4);
            ok = inside_image(image, P3);
            if (ok) {
                debugprintf("\nLooking for fourth intersection");
                TempEdgeInfo *b4 =
                    take_line(this, &taken, t3->lineType, t3->fitSlope, t3->fitIntercept, P3, t3->fitCorner, PIXEL_WHITE);
                TempEdgeInfo *a4 = take_line(this, &taken, t4->lineType, t4->fitSlope, t4->fitIntercept, P3,
                                             fitted_meet(t4, t5), PIXEL_BLACK);
                debugprintf("/n calling new with s1finder layer 3");
                ok = region(a4, b4, P3, 6);
            }
            if (ok) {
                append_found();
                ++multiDataRegions;
            } else {
                debugprintf("\nfailed upper right clocktrack");
            }
        }
    }

    int result = 0;
    if (ok) {
        // isOuter of the horizontal and vertical track of each region.
        static const unsigned char squareOuter[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        static const unsigned char oblongOuter[2][2] = {{1, 0}, {1, 1}};
        for (int r = 0; r < multiDataRegions && 2 * r + 1 < numClockTracks; ++r) {
            const unsigned char *outer = square ? squareOuter[r] : oblongOuter[r];
            clockTracks[2 * r]->isOuter = outer[0];
            clockTracks[2 * r + 1]->isOuter = outer[1];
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
            TempEdgeInfo *parallel = take_line(this, &taken, p->lineType, p->linSlope,
                                               FindInterceptFromPointSlope(p->lineType, float(p->linSlope), t->lCentres[0]),
                                               t->lCentres[0], t->lCentres[0], p->leftColor);
            TempEdgeInfo *cross = take_line(this, &taken, c->lineType, c->linSlope,
                                            FindInterceptFromPointSlope(c->lineType, float(c->linSlope), t->centres[0]),
                                            t->centres[0], t->centres[0], c->leftColor);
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
    if (multiDataRegions != 2 && multiDataRegions != 4) {
        if (horzTrack != nullptr && vertTrack != nullptr)
            FindTheoreticalClockTrackCenters(horzTrack, vertTrack, 0, unsigned(vertCount), 0, unsigned(horzCount));
        return;
    }
    const unsigned BR = unsigned(regionRows + 2), BC = unsigned(regionCols + 2);
    const int rowBlocks = multiDataRegions == 4 ? 2 : 1;
    for (int rb = 0; rb < rowBlocks; ++rb)
        for (int cb = 0; cb < 2; ++cb) {
            const int pair = region_pair(multiDataRegions, rb, cb);
            ClockTrack *h = clockTracks[pair], *v = clockTracks[pair + 1];
            if (h == nullptr || v == nullptr) continue;
            FindTheoreticalClockTrackCenters(h, v, unsigned(rb) * BR, unsigned(rb + 1) * BR, unsigned(cb) * BC,
                                             unsigned(cb + 1) * BC);
        }
}
