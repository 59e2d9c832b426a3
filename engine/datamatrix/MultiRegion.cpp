// Symbols of two or four data regions: each further region's L is the
// alignment pattern beside the region found before, so it is searched like
// the L of a small symbol from lines laid along the fitted edges found so far.

#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DebugTrace.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/LFinder.h"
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

// pending: the synthetic four-region layout from the saved whole-symbol
// tracks (grading a symbol whose error correction failed); until then no
// layout is built.
int TdmFinder::FakeFindMultiData() { return 0; }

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

// pending: the theoretical clock-track centres of the multi-region search;
// until then the ideal grid's border entries stay as they were.
void TdmFinder::GetTheoreticalCTCenters() {}
