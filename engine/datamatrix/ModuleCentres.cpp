/*
 * Finds the pixel centres of a found Data Matrix symbol's modules and marks them on the image.
 * GetCenters3 walks each clock track outward from its median bar in both directions, correcting
 * its step from measured edges. It stores the centres in the track's centres array, ordered from
 * the L side outward, with the point beyond each end in savedBefore and savedAfter. The other
 * getters use those arrays: they intersect a row line through a vertical-track centre with a
 * column line through a horizontal-track centre, so GetCenters3 must have run for both tracks of a
 * region first. For symbols of several regions, sea or data coordinates are split into a block and
 * an in-block index, and region_pair picks that block's two clockTracks entries.
 */
#include "engine/datamatrix/ModuleCentres.h"

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/ClockTrackFit.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/TdmFinder.h"

namespace {

// Steps of one walk along a track.
constexpr int kMaxWalkSteps = 199;
// Slopes this close make a track parallel to its L side: no vanishing point.
constexpr double kParallel = 1e-6;
// The thirteen pixels of a module cross, from its centre.
constexpr float kCross[13][2] = {{0.5f, 0.5f},   {-0.5f, -0.5f}, {1.5f, 1.5f},  {1.5f, -0.5f}, {-0.5f, 1.5f},
                                 {-1.5f, -1.5f}, {2.5f, 2.5f},   {2.5f, -1.5f}, {-1.5f, 2.5f}, {1.5f, 0.5f},
                                 {-0.5f, 0.5f},  {0.5f, 1.5f},   {0.5f, -0.5f}};

// Walk positions of one direction, before they are joined.
MyFloatPoint walkPoints[2][kMaxWalkSteps + 1];

// Takes the root because the result is compared against pitches in pixels, while ComparePoints
// compares MgeEuclidean values directly.
float distance(MyFloatPoint a, MyFloatPoint b) { return std::sqrt(MgeEuclidean(a, b)); }

// An edge-list entry of (-1, -1) is treated as absent, and any candidate pitch that uses it is
// skipped.
bool missing(MyFloatPoint e) { return e.x == -1.0f && e.y == -1.0f; }

// x is clamped as a row to [0, height-1] and y as a column to [0, width-1]; e.g. (-3, 700) in a
// 480-high, 640-wide image becomes (0, 639). With no image the point passes through unchanged.
MyFloatPoint clamp_to_image(MyFloatPoint p, const Bitmapfile *image) {
    if (image == nullptr) return p;
    const float maxRow = float(image->getheight() - 1), maxCol = float(image->getwidth() - 1);
    p.x = std::min(std::max(p.x, 0.0f), maxRow);
    p.y = std::min(std::max(p.y, 0.0f), maxCol);
    return p;
}

// The line through p towards the vanishing point, or of that slope without one.
Aline towards(MyFloatPoint p, const MyFloatPoint *vanishing, float slope, LINETYPE type) {
    // With a vanishing point, every row or column line passes through it, so the lines converge
    // under perspective; without one, they are parallel at the track's fitted slope.
    Aline l;
    if (vanishing != nullptr) {
        FindLineFromTwoPoints(&l, &p, vanishing);
    } else {
        l.slope = slope;
        l.type = type;
        FindInterceptFromPointSlope(&l, p);
    }
    return l;
}

Aline through(MyFloatPoint p, float slope, LINETYPE type) {
    Aline l;
    l.slope = slope;
    l.type = type;
    FindInterceptFromPointSlope(&l, p);
    return l;
}

// Where a track's centre line meets its L side; false without a crossing.
bool vanishing_point(const ClockTrack *t, MyFloatPoint *out) {
    // Intersects the track's centre line (fitSlope, midIntercept) with its L side's least-squares
    // line; the slopes are compared as doubles.
    const TempEdgeInfo *side = t->parallelSide;
    if (std::fabs(double(t->fitSlope) - side->linSlope) <= kParallel) return false;
    *out = Intersect(t->fitSlope, t->midIntercept, t->lineType, float(side->linSlope), float(side->linIntercept),
                     side->lineType);
    return true;
}

// H the horizontal and V the vertical one of two tracks; false unless they
// are such a pair.
bool horizontal_and_vertical(ClockTrack *a, ClockTrack *b, ClockTrack **H, ClockTrack **V) {
    // Which track is H is decided by a alone; the call fails on null input or when both tracks
    // have the same orientation.
    if (a == nullptr || b == nullptr) return false;
    *H = a->isHorizontal == 1 ? a : b;
    *V = a->isHorizontal == 1 ? b : a;
    return (*H)->isHorizontal == 1 && (*V)->isHorizontal == 0;
}

}  // namespace

int regions_across(int multiDataRegions) {
    // 2 regions sit side by side (2 across, 1 down); 4, 16 and 36 are squares of side 2, 4 and 6.
    switch (multiDataRegions) {
    case 2:
    case 4: return 2;
    case 16: return 4;
    case 36: return 6;
    default: return 1;
    }
}

int regions_down(int multiDataRegions) { return multiDataRegions == 2 ? 1 : regions_across(multiDataRegions); }

int region_pair(int multiDataRegions, int rowBlock, int colBlock) {
    const int down = regions_down(multiDataRegions);
    // Each region has two entries, horizontal then vertical. Example: 16 regions (4 down),
    // rowBlock 0, colBlock 1 gives 2*(4+3) = 14, so clockTracks[14] and [15].
    return 2 * (colBlock * down + down - 1 - rowBlock);
}

int ComparePoints(MyFloatPoint p, MyFloatPoint a, MyFloatPoint b) {
    // A tie goes to a (result 1).
    return MgeEuclidean(p, a) <= MgeEuclidean(p, b) ? 1 : 2;
}

int ModuleBitAt(MyFloatPoint p) {
    // Negative points are rejected before the unsigned conversion; the +0.5 rounds to the nearest
    // pixel.
    if (tdm == nullptr || tdm->image == nullptr || p.x < 0.0f || p.y < 0.0f) return 0;
    const int dark = tdm->image->Getpixelthresh(unsigned(p.x + 0.5f), unsigned(p.y + 0.5f)) == PIXEL_BLACK ? 1 : 0;
    const bool inverted = tdm->verifyInfo != nullptr && tdm->verifyInfo->light_module_flag != 0;
    return inverted ? 1 - dark : dark;
}

int TdmFinder::GetBitSea(int i, int j) { return ModuleBitAt(GetModuleCenter_SeaOfPoints(i, j)); }

int TdmFinder::CheckPixelBounds(MyFloatPoint p) {
    // Inclusive test against the image's inner area, with x compared to top and bottom and y to
    // left and right.
    return p.x >= float(image->areaTop) && p.x <= float(image->areaBottom) && p.y >= float(image->areaLeft) &&
                   p.y <= float(image->areaRight)
               ? 1
               : 0;
}

int TdmFinder::GetCenters3(ClockTrack *t, ClockTrack *partner) {
    // Returns 0 when no median bar and space can be found; otherwise returns the number of centres
    // stored in t->centres.
    if (GetMedianBarSpace(t) == 0) return 0;
    Bitmapfile *img = t->image != nullptr ? t->image : image;
    const TempEdgeInfo *side = t->parallelSide;
    const bool alongRows = t->lineType == YFROMX;
    // The sign of the side's step along its independent coordinate sets which way "forwards" runs
    // in image coordinates.
    const float sideStep = float(side->lineType == YFROMX ? side->stepRow : side->stepCol);
    const float k = 1.0f + t->fitSlope * t->fitSlope;
    // A median bar plus its median space is one dark-light module pair, so one module is half this
    // pitch.
    const float medianPitch = t->elementWidths[t->medianBarIndex] + t->elementWidths[t->medianSpaceIndex];
    t->pairPitch = medianPitch;
    const int s = t->medianSpaceIndex < t->medianBarIndex ? -1 : 1;
    // p moved by d pixels along the centre line, forwards for d > 0.
    auto advance = [&](MyFloatPoint p, float d) {
        // Moves the independent coordinate by d/sqrt(1+slope²) and recomputes the other from the
        // line, so the step is d pixels along it. With slope 0.75 and d = 10 it moves 8 and 6.
        const float v = (alongRows ? p.x : p.y) + std::copysign(std::sqrt(d * d / k), d) * sideStep;
        return alongRows ? MyFloatPoint{v, FindPointOnLine(t->lineType, 0, v, t->fitSlope, t->midIntercept)}
                         : MyFloatPoint{FindPointOnLine(t->lineType, 1, v, t->fitSlope, t->midIntercept), v};
    };
    auto walking = [&](MyFloatPoint p) { return side->lineType == YFROMX ? p.x : p.y; };
    const bool inverted = verifyInfo != nullptr && verifyInfo->light_module_flag != 0;
    const int light = inverted ? PIXEL_BLACK : PIXEL_WHITE;
    auto outside = [&](MyFloatPoint p) {
        return p.x <= float(img->areaTop) || p.x >= float(img->areaBottom) || p.y <= float(img->areaLeft) ||
               p.y >= float(img->areaRight);
    };

    // To the median bar's start (its end when the space comes first).
    float offset = 0.0f;
    const int last = s == -1 ? t->medianBarIndex : t->medianBarIndex - 1;
    // Element 0 is not added; e.g. widths {_, 4, 5, 6} with medianBarIndex 3 give 9 when s is 1
    // and 15 when s is -1.
    for (int e = 1; e <= last && e < t->elementCount; ++e) offset += t->elementWidths[e];
    MyFloatPoint edge = advance(t->midStart, offset);
    // Outside dot-peen mode, the estimated edge is snapped to where the thresholded colour
    // actually changes along the centre line.
    if (currentSystemSetup->DotPeen() == 0) {
        auto colour = [&](MyFloatPoint p) {
            return img->Getpixelthresh(unsigned(p.x + 0.5f), unsigned(p.y + 0.5f));
        };
        const bool startLight = colour(edge) == light;
        // Steps toward the boundary from whichever side the estimate landed: forward into the bar
        // from light, back out of it from dark, mirrored when s is -1.
        const float dir = startLight ? float(s) : float(-s);
        MyFloatPoint prev = edge, cur = edge;
        bool snapped = false;
        for (;;) {
            cur = advance(prev, dir);
            const MyFloatPoint pixel{float(int(cur.x + 0.5f)), float(int(cur.y + 0.5f))};
            // Stops unsnapped at the area border or on cancel, and the estimated edge is then
            // kept.
            if (outside(pixel) || cancel_requested()) break;
            if ((colour(cur) == light) != startLight) {
                snapped = true;
                break;
            }
            prev = cur;
        }
        if (snapped) {
            // Finds the sub-pixel crossing between the last unchanged pixel and the first changed
            // one, then puts the edge back on the centre line.
            const float v = InterpolateSP2(localThresh, img, prev, cur, t->lineType, 0.5f, 0.5f);
            edge = alongRows ? MyFloatPoint{v, FindPointOnLine(t->lineType, 0, v, t->fitSlope, t->midIntercept)}
                             : MyFloatPoint{FindPointOnLine(t->lineType, 1, v, t->fitSlope, t->midIntercept), v};
        }
    }
    // Moves into the bar by half a module widened by inkSpread, to the bar's centre; pitch 10 and
    // inkSpread 0.2 give 3 pixels.
    const MyFloatPoint bar = advance(edge, float(s) * t->pairPitch * (1.0f + t->inkSpread) / 4.0f);
    if (outside(bar)) return 0;

    // The far end of the track is where its fitted outer edge meets the partner's, projected onto
    // the centre line; the forward walk stops there and the backward walk stops at midStart.
    const MyFloatPoint outerEnd = ClosestPointOnLine(
        t->lineType, t->fitSlope, t->midIntercept,
        Intersect(t->fitSlope, t->fitInterceptCopy, t->lineType, partner->fitSlope, partner->fitInterceptCopy,
                  partner->lineType));
    int counts[2] = {0, 0};
    MyFloatPoint ends[2] = {};
    for (int w = 0; w < 2; ++w) {
        const int d = w == 0 ? s : -s;  // +1 away from the L corner
        // The first walk changed pairPitch, so the second starts again from the median.
        if (w == 1) t->pairPitch = medianPitch;
        const float endAt = walking(d > 0 ? outerEnd : t->midStart);
        MyFloatPoint Q = bar;
        bool darkParity = true;
        int n = 0;
        for (int step = 0; step < kMaxWalkSteps; ++step) {
            EdgeList list;
            FillEdgeList(&list, Q, t, d, darkParity ? 1 : 0);
            const MyFloatPoint *e = list.edges;
            // N is the uncorrected next centre, one module ahead.
            const MyFloatPoint N = advance(Q, float(d) * t->pairPitch / 2.0f);
            // Leaving the area on the first walk fails the whole call; on the second walk only the
            // later bounds check ends that walk.
            if (w == 0 && CheckPixelBounds(N) == 0) return 0;
            const float pp = t->pairPitch;
            // Candidate pitches: (edge a, edge b, factor of their distance).
            static const int pairs[4][2] = {{0, 4}, {1, 5}, {2, 4}, {1, 3}};
            static const float halves[4] = {0.5f, 0.5f, 1.0f, 1.0f};
            int winner = -1;
            float best = 0.0f, E = 0.0f;
            for (int c = 0; c < 4; ++c) {
                const MyFloatPoint a = e[pairs[c][0]], b = e[pairs[c][1]];
                if (missing(a) || missing(b)) continue;
                const float est = halves[c] * distance(a, b);
                // Only estimates within a quarter of the current pitch are accepted: for pp 10
                // that is 7.5 to 12.5. Of 11 and 9.6, 9.6 wins with an offset of 0.4, and ties go
                // to the later candidate.
                if (est < pp - pp / 4.0f || est > pp + pp / 4.0f) continue;
                const float off = std::fabs(est - pp);
                if (winner < 0 || off <= best) {
                    winner = c;
                    best = off;
                    E = est;
                }
            }
            MyFloatPoint next = N;
            // Across modules whose edges cannot be measured the walk keeps to
            // the track's median pitch: a pitch taken from the edges next to
            // them is the likeliest to be off, and stepping on with it over
            // several modules would leave the walk out of step.
            if (winner < 0) t->pairPitch = medianPitch;
            if (winner >= 0) {
                // Averaging with the old pitch damps the change: 10 and 9.6 give 9.8.
                t->pairPitch = (pp + E) / 2.0f;
                const int ia = pairs[winner][0], ib = pairs[winner][1];
                // The reference is whichever edge of the winning pair lies nearer the uncorrected
                // centre N, the first on a tie.
                const int ref = ComparePoints(N, e[ia], e[ib]) == 1 ? ia : ib;
                const float g = t->pairPitch * t->inkSpread / 4.0f;
                const bool evenEdge = ref % 2 == 0;
                // The reference edge is moved by a quarter pitch of ink spread, against d when its
                // index parity matches the module's parity and with d otherwise.
                const float growthDir = (evenEdge == darkParity) ? -1.0f : 1.0f;
                const MyFloatPoint refEdge = advance(e[ref], float(d) * growthDir * g);
                // The centre is placed three quarters of E from the edge for the two-pitch spans
                // and a quarter for the one-pitch spans, forward from edges 0 to 2 and backward
                // from edges 3 to 5.
                const float share = winner < 2 ? 0.75f : 0.25f;
                const float towards = ref <= 2 ? 1.0f : -1.0f;
                const MyFloatPoint M = advance(refEdge, float(d) * towards * share * E);
                // The edge-based centre is used only when it agrees with N to within a quarter
                // pitch, and then only averaged with it.
                if (distance(M, N) <= t->pairPitch / 4.0f) next = MyFloatPoint{(M.x + N.x) / 2.0f, (M.y + N.y) / 2.0f};
            }
            // Consecutive modules along a clock track alternate dark and light.
            darkParity = !darkParity;
            Q = next;
            const float at = walking(Q);
            const bool beyond = float(d) * sideStep > 0.0f ? at > endAt : at < endAt;
            // The point that ends the walk is kept only in ends, not among the centres.
            if (CheckPixelBounds(Q) == 0 || beyond) break;
            walkPoints[w][n++] = Q;
        }
        counts[w] = n;
        ends[w] = Q;
    }

    // Track order, from the crossing L side to the outer end.
    const int toL = s == 1 ? 1 : 0;
    const int toOuter = 1 - toL;
    // The bar itself counts as one centre; e.g. 3 points toward L and 8 outward give 12, stored as
    // those 3 reversed, then the bar, then the 8.
    const int total = counts[0] + counts[1] + 1;
    // Fails rather than overrun the centres array.
    if (total > CT_MAX_CENTRES) return 0;
    int n = 0;
    for (int k = counts[toL] - 1; k >= 0; --k) t->centres[n++] = walkPoints[toL][k];
    t->centres[n++] = bar;
    for (int k = 0; k < counts[toOuter]; ++k) t->centres[n++] = walkPoints[toOuter][k];
    t->savedBefore = ends[toL];
    t->savedAfter = ends[toOuter];
    return n;
}

MyFloatPoint TdmFinder::GetQuadrantBitCenter2(int i, int j, ClockTrack *a, ClockTrack *b) {
    const MyFloatPoint none{0.0f, 0.0f};
    ClockTrack *H, *V;
    if (!horizontal_and_vertical(a, b, &H, &V)) return none;
    int nR = rows, nC = cols;
    if (multiDataRegions == 2 && multiDataAlt != 0) {
        nR = regionRows;
        nC = regionCols;
    } else if (regions_down(multiDataRegions) > 1) {
        nR = regionCols;
        nC = regionCols;
    }
    if (i > nR + 2 || j > nC + 2 || i < -1 || j < -1) return none;
    // Indices -1 and nR+2 take the saved end points, so only 0 .. nR+1 must fit the centres array.
    if (i >= 0 && i < nR + 2 && i >= CT_MAX_CENTRES) return none;
    if (j >= 0 && j < nC + 2 && j >= CT_MAX_CENTRES) return none;
    MyFloatPoint PH, PV;
    const bool hasH = vanishing_point(H, &PH);
    const bool hasV = vanishing_point(V, &PV);
    // For V, -1 takes savedAfter and nR+2 takes savedBefore; for H, it is the other way round.
    const MyFloatPoint rowPoint = i == -1 ? V->savedAfter : (i == nR + 2 ? V->savedBefore : V->centres[i]);
    const MyFloatPoint colPoint = j == -1 ? H->savedBefore : (j == nC + 2 ? H->savedAfter : H->centres[j]);
    // Row lines converge on H's vanishing point and column lines on V's, which follows perspective
    // instead of keeping lines parallel.
    const Aline rowLine = towards(rowPoint, hasH ? &PH : nullptr, H->fitSlope, H->lineType);
    const Aline colLine = towards(colPoint, hasV ? &PV : nullptr, V->fitSlope, V->lineType);
    return Intersect(&rowLine, &colLine);
}

MyFloatPoint TdmFinder::GetBitCenter(int i, int j) {
    const MyFloatPoint none{0.0f, 0.0f};
    ClockTrack *H = horzTrack, *V = vertTrack;
    int nR = rows, nC = cols;
    const int down = regions_down(multiDataRegions);
    if (down > 1) {
        const int BR = regionRows + 2, BC = regionCols + 2;
        // The sea has regionRows+2 rows per block, counting the alignment borders; e.g. regionRows
        // 10 and i = 25 give block 2, row 1.
        int rb = i / BR, cb = j / BC;
        i %= BR;
        j %= BC;
        if (rb == down && i == 0) {
            rb = down - 1;
            i = regionRows + 4;
        }
        if (cb == down && j == 0) {
            cb = down - 1;
            j = regionCols + 4;
        }
        if (rb >= down || cb >= down) return none;
        const int pair = region_pair(multiDataRegions, rb, cb);
        H = clockTracks[pair];
        V = clockTracks[pair + 1];
        nR = regionRows;
        nC = regionCols;
    }
    if (H == nullptr || V == nullptr) return none;
    if (i > nR + 2 || j > nC + 2 || i < -1 || j < -1) return none;
    Aline rowLine, colLine;
    if (i == -1 || i == nR + 2) {
        // Unlike GetQuadrantBitCenter2, this draws lines at the L sides' slopes, with no vanishing
        // points.
        rowLine = through(i == -1 ? V->savedAfter : V->savedBefore, H->sideSlope, H->lineType);
    } else {
        if (i >= CT_MAX_CENTRES) return none;
        rowLine = through(V->centres[i], H->lineType == XFROMY ? H->sideSlope : V->sideSlope, H->lineType);
    }
    if (j == -1 || j == nC + 2) {
        colLine = through(j == -1 ? H->savedBefore : H->savedAfter, V->sideSlope, V->lineType);
    } else {
        if (j >= CT_MAX_CENTRES) return none;
        colLine = through(H->centres[j], V->lineType == YFROMX ? V->sideSlope : H->sideSlope, V->lineType);
    }
    return Intersect(&rowLine, &colLine);
}

MyFloatPoint TdmFinder::GetQuadrantBitCenter(int i, int j, ClockTrack *a, ClockTrack *b) {
    const MyFloatPoint none{0.0f, 0.0f};
    ClockTrack *H, *V;
    if (!horizontal_and_vertical(a, b, &H, &V)) return none;
    const int nV = V->moduleCount, nH = H->moduleCount;
    // The limits come from the tracks' own module counts; -1 and moduleCount select the saved end
    // points.
    if (i > nV || j > nH || i < -1 || j < -1 || (i < nV && i >= CT_MAX_CENTRES) || (j < nH && j >= CT_MAX_CENTRES))
        return none;
    const MyFloatPoint rowPoint = i == -1 ? V->savedAfter : (i == nV ? V->savedBefore : V->centres[i]);
    const MyFloatPoint colPoint = j == -1 ? H->savedBefore : (j == nH ? H->savedAfter : H->centres[j]);
    const Aline rowLine = through(rowPoint, H->sideSlope, H->lineType);
    const Aline colLine = through(colPoint, V->sideSlope, V->lineType);
    return Intersect(&rowLine, &colLine);
}

bool TdmFinder::SeveralRegions() const {
    return (multiDataRegions == 2 && multiDataAlt != 0) || regions_down(multiDataRegions) > 1;
}

MyFloatPoint TdmFinder::GetModuleCenter_DataOnly(int row, int col) {
    ClockTrack *a = horzTrack, *b = vertTrack;
    int r = row, c = col;
    if (SeveralRegions()) {
        if (regionRows <= 0 || regionCols <= 0) return MyFloatPoint{0.0f, 0.0f};
        // row and col are 1-based data coordinates; with 16 regions of 8, row 11 and col 20 give
        // block (1, 2), in-block (3, 4) and pair 2*(2*4+4-1-1) = 20.
        const int rb = (row - 1) / regionRows;
        const int cb = (col - 1) / regionCols;
        if (rb >= regions_down(multiDataRegions) || cb >= regions_across(multiDataRegions))
            return MyFloatPoint{0.0f, 0.0f};
        r = (row - 1) % regionRows + 1;
        c = (col - 1) % regionCols + 1;
        const int pair = region_pair(multiDataRegions, rb, cb);
        a = clockTracks[pair];
        b = clockTracks[pair + 1];
    }
    return clamp_to_image(GetQuadrantBitCenter2(r, c, a, b), image);
}

MyFloatPoint TdmFinder::GetModuleCenter_SeaOfPoints(int i, int j) {
    ClockTrack *a = horzTrack, *b = vertTrack;
    int r = i, c = j;
    if (SeveralRegions()) {
        const int BR = regionRows + 2, BC = regionCols + 2;
        const int rowBlocks = regions_down(multiDataRegions), colBlocks = regions_across(multiDataRegions);
        // A -1 index stays -1 in block 0, which selects the saved end point before the first
        // module.
        int rb = i >= 0 ? i / BR : 0, cb = j >= 0 ? j / BC : 0;
        r = i >= 0 ? i % BR : i;
        c = j >= 0 ? j % BC : j;
        // The index just past the last block becomes index BR (regionRows+2) of the last block, so
        // GetQuadrantBitCenter2 returns that region's saved end point; e.g. 2 blocks of BR 12 and
        // i = 24 give block 1, r 12.
        if (rb == rowBlocks && r == 0) {
            rb = rowBlocks - 1;
            r = BR;
        }
        if (cb == colBlocks && c == 0) {
            cb = colBlocks - 1;
            c = BC;
        }
        if (rb >= rowBlocks || cb >= colBlocks) return MyFloatPoint{0.0f, 0.0f};
        const int pair = region_pair(multiDataRegions, rb, cb);
        a = clockTracks[pair];
        b = clockTracks[pair + 1];
    }
    return clamp_to_image(GetQuadrantBitCenter2(r, c, a, b), image);
}

MySignedPoint TdmFinder::TranslateDataToSea(int row, int col) {
    MySignedPoint p{int16_t(row), int16_t(col)};
    if (!SeveralRegions()) return p;
    if (regionRows <= 0 || regionCols <= 0) return p;
    // Two border rows and columns (alignment pattern) before each block.
    const int rb = (row - 1) / regionRows;
    const int cb = (col - 1) / regionCols;
    // Each earlier block adds two border rows and columns; with regionRows 8, data row 11 becomes
    // sea row 13.
    p.x = int16_t(row + 2 * rb);
    p.y = int16_t(col + 2 * cb);
    return p;
}

void TdmFinder::CheckForInvert() {
    const TempEdgeInfo *A = horzTrack->parallelSide;
    const TempEdgeInfo *B = horzTrack->crossSide;
    const MyFloatPoint aCorner = A->cornerEnd == 1 ? A->P1 : A->P2;
    const MyFloatPoint aFar = A->cornerEnd == 1 ? A->P2 : A->P1;
    const MyFloatPoint bCorner = B->cornerEnd == 1 ? B->P1 : B->P2;
    const MyFloatPoint bFar = B->cornerEnd == 1 ? B->P2 : B->P1;
    // Turning A's direction from its far end to its corner by a right angle and starting from B's
    // corner gives R. If R lies nearer B's far end, B runs on that side of A. Example: A corner
    // (100,100), far (100,40), B corner (100,100) give R = (160,100), which equals a B far end of
    // (160,100), so the flag becomes 0.
    const float dx = aCorner.x - aFar.x, dy = aCorner.y - aFar.y;
    const MyFloatPoint R{bCorner.x + dy, bCorner.y - dx};
    if (MgeEuclidean(R, bFar) < MgeEuclidean(R, bCorner)) {
        verifyInfo->light_module_flag = 0;
        return;
    }
    verifyInfo->light_module_flag = 1;
    // In the other case the two tracks swap roles, so horzTrack stays the horizontal one.
    std::swap(horzTrack, vertTrack);
    vertTrack->isHorizontal = 0;
    horzTrack->isHorizontal = 1;
}

int TdmFinder::CheckRightQZColor() {
    // Samples column cols+2 from row -1 to row rows+1, drawing the line at the vertical track's
    // side slope through the first point.
    const MyFloatPoint a = GetModuleCenter_SeaOfPoints(-1, cols + 2);
    const MyFloatPoint b = GetModuleCenter_SeaOfPoints(rows + 1, cols + 2);
    const ClockTrack *t = vertTrack;
    return FindDominantColorOnLine(a, b, t->lineType, t->sideSlope,
                                   FindInterceptFromPointSlope(t->lineType, t->sideSlope, a), localThresh, image);
}

int TdmFinder::CheckLeftQZColor() {
    // Samples row -1 from column -1 to column cols+2 at the horizontal track's side slope.
    const MyFloatPoint a = GetModuleCenter_SeaOfPoints(-1, -1);
    const MyFloatPoint b = GetModuleCenter_SeaOfPoints(-1, cols + 2);
    const ClockTrack *t = horzTrack;
    return FindDominantColorOnLine(a, b, t->lineType, t->sideSlope,
                                   FindInterceptFromPointSlope(t->lineType, t->sideSlope, a), localThresh, image);
}

void TdmFinder::XoutBit2(int row, int col, unsigned char dataOnly) {
    if (image == nullptr) return;
    const int R = dmx_total_symbol_rows(rows + 2), K = dmx_total_symbol_cols(cols + 2);
    // The 0-based row and col are clamped to -1 .. the symbol's total count before the shift to
    // the 1-based centre lookups.
    row = row < 0 ? -1 : std::min(row, R);
    col = col < 0 ? -1 : std::min(col, K);
    const MyFloatPoint c =
        dataOnly != 0 ? GetModuleCenter_DataOnly(row + 1, col + 1) : MeasuredCentreAt(verifyInfo, row + 1, col + 1);
    // Paints the 13-pixel red cross around the centre; truncation moves each offset half a pixel
    // toward zero.
    for (const auto &d : kCross) image->Color_point(int(c.x + d[0]), int(c.y + d[1]), COLOR_RED);
}

void TdmFinder::DrawFinderErrorBitmap(const MySignedPoint *list, int count) {
    // Each entry's x is used as its row and y as its column, using measured rather than data-only
    // centres.
    for (int k = 0; k < count; ++k) XoutBit2(list[k].x, list[k].y, 0);
}
