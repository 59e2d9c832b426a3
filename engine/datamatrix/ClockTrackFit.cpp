#include "engine/datamatrix/ClockTrackFit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DebugTrace.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/EdgeTracing.h"
#include "engine/datamatrix/LineWalk.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/DebugFile.h"
#include "engine/linear/NumericHelpers.h"

double ctLeftSlope = 0.0;
double ctRightSlope = 0.0;

namespace {

// Share of the track length the outer-edge fit collects, and of the points
// the refit keeps.
constexpr float kFitShare = 0.15f;
constexpr float kRefitShare = 0.75f;
constexpr int kMaxFitPoints = EDGE_MAX_POINTS;
// The pixel density the lateral derivative is counted in.
constexpr float kDensityUnit = 182.0f;
constexpr float kDiagonal = 1.414213f;
// sin(1 degree): sides of an L meeting within a degree of a right angle were
// each traced true over their length.
constexpr double kSquareSides = 0.0174524;

// Edge points of the outer-edge fit and their distances from the first line.
MyFloatPoint fitPoints[kMaxFitPoints];
float fitDistances[kMaxFitPoints];
int fitOrder[kMaxFitPoints];

bool inside(const Bitmapfile *image, MyFloatPoint p) {
    return p.x >= float(image->areaTop) && p.x <= float(image->areaBottom) && p.y >= float(image->areaLeft) &&
           p.y <= float(image->areaRight);
}

MyFloatPoint meet_side(float slope, float intercept, LINETYPE type, const TempEdgeInfo *side) {
    return Intersect(slope, intercept, type, float(side->linSlope), float(side->linIntercept), side->lineType);
}

MyFloatPoint fit_meets(const ClockTrack *a, const ClockTrack *b) {
    return Intersect(a->fitSlope, a->fitIntercept, a->lineType, b->fitSlope, b->fitIntercept, b->lineType);
}

// The point of a line of that type at stepped coordinate v (the first
// coordinate when alongRows).
MyFloatPoint on_line(bool alongRows, float v, LINETYPE type, float slope, float intercept) {
    return alongRows ? MyFloatPoint{v, FindPointOnLine(type, 0, v, slope, intercept)}
                     : MyFloatPoint{FindPointOnLine(type, 1, v, slope, intercept), v};
}

void fit_line(const MyFloatPoint *points, const int *order, int n, LINETYPE type, float *slope, float *intercept) {
    LinReg fit;
    linreg_clear(&fit);
    for (int k = 0; k < n; ++k) {
        const MyFloatPoint p = points[order != nullptr ? order[k] : k];
        if (type == YFROMX)
            linreg_addpoint(&fit, p.x, p.y);
        else
            linreg_addpoint(&fit, p.y, p.x);
    }
    linreg_compute(&fit);
    *slope = float(fit.slope);
    *intercept = float(fit.intercept);
}

// The mean of the first n fit points, taken in `order` when one is given.
MyFloatPoint mean_of(const int *order, int n) {
    float sx = 0.0f, sy = 0.0f;
    for (int k = 0; k < n; ++k) {
        const MyFloatPoint p = fitPoints[order != nullptr ? order[k] : k];
        sx += p.x;
        sy += p.y;
    }
    return MyFloatPoint{sx / float(n), sy / float(n)};
}

// fitOrder: the first n fit points, nearest the line first.
void order_by_distance(LINETYPE type, float slope, float intercept, int n) {
    for (int k = 0; k < n; ++k) {
        MyFloatPoint foot = fitPoints[k];
        DistPointToLine(type, slope, intercept, fitPoints[k], &foot);
        fitDistances[k] = MgeEuclidean(foot, fitPoints[k]);
        fitOrder[k] = k;
    }
    std::stable_sort(fitOrder, fitOrder + n, [](int a, int b) { return fitDistances[a] < fitDistances[b]; });
}

// Whether the n points the line was fitted to measure its slope against
// `other`: the two differ by more than twice the slope's standard error.
bool measures_slope(const int *order, int n, LINETYPE type, float slope, float intercept, float other) {
    if (n < 3) return false;
    double su = 0.0, suu = 0.0, sr = 0.0;
    for (int k = 0; k < n; ++k) {
        const MyFloatPoint p = fitPoints[order != nullptr ? order[k] : k];
        const double u = type == YFROMX ? p.x : p.y;
        const double r = (type == YFROMX ? p.y : p.x) - (double(slope) * u + double(intercept));
        su += u;
        suu += u * u;
        sr += r * r;
    }
    const double spread = suu - su * su / n;
    if (spread <= 0.0) return false;
    const double error = std::sqrt(sr / (n - 2) / spread);
    return std::fabs(double(slope) - double(other)) > 2.0 * error;
}

// Whether the two sides of the L stand square within kSquareSides.
bool stand_square(const TempEdgeInfo *a, const TempEdgeInfo *b) {
    auto direction = [](const TempEdgeInfo *e, double *row, double *col) {
        const double along = e->lineType == YFROMX ? 1.0 : e->linSlope;
        const double across = e->lineType == YFROMX ? e->linSlope : 1.0;
        const double length = std::hypot(along, across);
        *row = along / length;
        *col = across / length;
    };
    double ar = 0.0, ac = 0.0, br = 0.0, bc = 0.0;
    direction(a, &ar, &ac);
    direction(b, &br, &bc);
    return std::fabs(ar * br + ac * bc) < kSquareSides;
}

// p moved by offset across the fitted edge, on the perpendicular through it,
// against the crossing side's step; steppedOnly moves it in the crossing
// side's coordinate alone.
MyFloatPoint move_inward(const ClockTrack *t, MyFloatPoint p, float offset, bool steppedOnly) {
    const TempEdgeInfo *cross = t->crossSide;
    const float s = t->fitSlope;
    const bool crossRows = cross->lineType == YFROMX;
    const float sign = -float(crossRows ? cross->stepRow : cross->stepCol);
    if (steppedOnly) {
        const float d = sign * offset / std::sqrt(1.0f + s * s);
        return crossRows ? MyFloatPoint{p.x + d, p.y} : MyFloatPoint{p.x, p.y + d};
    }
    // Unit normal of the fitted edge, turned to point inwards.
    float nr = t->lineType == XFROMY ? 1.0f : -s;
    float nc = t->lineType == XFROMY ? -s : 1.0f;
    const float length = std::sqrt(nr * nr + nc * nc);
    nr /= length;
    nc /= length;
    const float stepped = crossRows ? nr : nc;
    if (stepped * sign < 0.0f) {
        nr = -nr;
        nc = -nc;
    }
    return MyFloatPoint{p.x + offset * nr, p.y + offset * nc};
}

// How a track's outer edge is scanned: across it along the crossing side,
// inwards, and along it parallel to the L side.
struct EdgeScan {
    const TempEdgeInfo *cross;
    const TempEdgeInfo *side;
    bool crossRows;  // the crossing side steps rows
    float inward;
    bool alongRows;  // scan lines step rows
    float along;
    float crossSlope;
    float endIntercept;  // of the crossing line through the outer corner
    unsigned threshold;
};

EdgeScan edge_scan(const ClockTrack *t) {
    const TempEdgeInfo *cross = t->crossSide;
    const TempEdgeInfo *side = t->parallelSide;
    const bool crossRows = cross->lineType == YFROMX;
    const bool alongRows = side->lineType == YFROMX;
    const float crossSlope = float(cross->linSlope);
    return EdgeScan{cross,
                    side,
                    crossRows,
                    -float(crossRows ? cross->stepRow : cross->stepCol),
                    alongRows,
                    float(alongRows ? side->stepRow : side->stepCol),
                    crossSlope,
                    FindInterceptFromPointSlope(cross->lineType, crossSlope, t->outerCorner),
                    t->image->GetThresh()};
}

// The track's outer edge crossed from the quiet zone: from each pixel of
// the valley line along the track a walk parallel to the crossing side goes
// inwards, half a module past the peak line, to the first step from the
// quiet colour into the marked one. Lines at or just outside the edge of
// small sharp modules count more changes than lines inside it, so the peak
// line can lie on the edge or outside it, and scan lines that stop there
// find almost none of it. A light module of the track shows no such step
// within that depth. The edge points go to fitPoints; their number.
int walk_across(const ClockTrack *t, const EdgeScan &e) {
    Bitmapfile *img = t->image;
    const DmxVerifyInfo *info = t->verifyInfo != nullptr ? t->verifyInfo : dvi;
    const int marked = info != nullptr && info->light_module_flag != 0 ? PIXEL_WHITE : PIXEL_BLACK;
    const bool crossRows = e.crossRows, alongRows = e.alongRows;
    const float inward = e.inward, along = e.along, crossSlope = e.crossSlope;
    const unsigned threshold = e.threshold;
    // Half a module from the track's length and the changes its peak line counts.
    const int count = std::max(t->rawProfile[t->peakIndex], 0);
    const float half = t->trackLength / float(2 * (count + 1));
    const float valley = crossRows ? t->valleyEnd.x : t->valleyEnd.y;
    const float peak = crossRows ? t->peakEnd.x : t->peakEnd.y;
    const int depth = int(std::fabs(peak - valley) + half) + 1;
    const float valleyIntercept = FindInterceptFromPointSlope(t->lineType, t->sideSlope, t->valleyEnd);
    const MyFloatPoint end =
        Intersect(t->sideSlope, valleyIntercept, t->lineType, crossSlope, e.endIntercept, e.cross->lineType);
    const float from = alongRows ? t->valleyEnd.x : t->valleyEnd.y;
    const float to = alongRows ? end.x : end.y;
    // One step inwards in the crossing side's coordinate, the other
    // coordinate along the crossing side's slope.
    const MyFloatPoint step = crossRows ? MyFloatPoint{inward, crossSlope * inward}
                                        : MyFloatPoint{crossSlope * inward, inward};
    auto grey_at = [&](MyFloatPoint p) {
        const int r = int(p.x + 0.5f), c = int(p.y + 0.5f);
        if (r < img->areaTop || r > img->areaBottom || c < img->areaLeft || c > img->areaRight) return -1;
        return int(img->Getpixel(unsigned(r), unsigned(c)));
    };
    auto colour_of = [&](int grey) { return grey >= int(threshold) ? PIXEL_WHITE : PIXEL_BLACK; };
    int n = 0;
    for (int k = 0; n < kMaxFitPoints; ++k) {
        const float v = from + along * float(k);
        if (along > 0.0f ? v > to : v < to) break;
        MyFloatPoint p = on_line(alongRows, v, t->lineType, t->sideSlope, valleyIntercept);
        // Onto the pixel centre in the stepped coordinate, where the greys
        // the edge is placed between are read.
        const float at = crossRows ? p.x : p.y;
        const float shift = (std::round(at) - at) * inward;
        p = MyFloatPoint{p.x + shift * step.x, p.y + shift * step.y};
        int grey = grey_at(p);
        for (int j = 0; j < depth && grey >= 0; ++j) {
            const MyFloatPoint q{p.x + step.x, p.y + step.y};
            const int next = grey_at(q);
            if (next < 0) break;
            if (colour_of(grey) != marked && colour_of(next) == marked) {
                const float f = float(int(threshold) - grey) / float(next - grey);
                fitPoints[n++] = MyFloatPoint{p.x + f * step.x, p.y + f * step.y};
                break;
            }
            p = q;
            grey = next;
        }
    }
    return n;
}

}  // namespace

void TdmFinder::FindCTLine2(ClockTrack *t, int valleyLine) {
    t->sideSlope = float(t->parallelSide->linSlope);
    t->peakIntercept = t->lineIntercept[t->peakIndex];
    t->valleyIntercept = t->lineIntercept[valleyLine];
    t->peakEnd = meet_side(t->lineSlope[t->peakIndex], t->peakIntercept, t->lineType, t->crossSide);
    t->valleyEnd = meet_side(t->lineSlope[valleyLine], t->valleyIntercept, t->lineType, t->crossSide);
}

int FindCTPoints(ClockTrack *a, ClockTrack *b) {
    a->peakCorner = Intersect(a->sideSlope, a->peakIntercept, a->lineType, b->sideSlope, b->valleyIntercept, b->lineType);
    a->outerCorner =
        Intersect(a->sideSlope, a->valleyIntercept, a->lineType, b->sideSlope, b->valleyIntercept, b->lineType);
    b->peakCorner = Intersect(b->sideSlope, b->peakIntercept, b->lineType, a->sideSlope, a->valleyIntercept, a->lineType);
    b->outerCorner =
        Intersect(b->sideSlope, b->valleyIntercept, b->lineType, a->sideSlope, a->valleyIntercept, a->lineType);
    return inside(a->image, a->peakCorner) && inside(a->image, b->peakCorner) ? 1 : 0;
}

int FindCTBestFit(ClockTrack *t, unsigned char) {
    Bitmapfile *img = t->image;
    t->trackLength = std::sqrt(MgeEuclidean(t->valleyEnd, t->outerCorner));
    if (img->IsPointOutsideAreaBoundaries(t->valleyEnd.x, t->valleyEnd.y) != 0) return 0;
    const EdgeScan scan = edge_scan(t);
    const TempEdgeInfo *cross = scan.cross;
    const TempEdgeInfo *side = scan.side;
    const bool crossRows = scan.crossRows, alongRows = scan.alongRows;
    const float inward = scan.inward, along = scan.along, crossSlope = scan.crossSlope;
    const float endIntercept = scan.endIntercept;
    const unsigned threshold = scan.threshold;
    const int wanted = int(kFitShare * t->trackLength + 0.5f);
    const float peak = crossRows ? t->peakEnd.x : t->peakEnd.y;
    auto colour = [&](int r, int c) {
        if (r < 0 || c < 0) return PIXEL_BLACK;
        return static_cast<unsigned char>(img->Getpixelthresh(unsigned(r), unsigned(c)));
    };

    int n = 0;
    MyFloatPoint start = t->valleyEnd;
    while (n < wanted) {
        if (!inside(img, start)) break;
        const float at = crossRows ? start.x : start.y;
        // A valley and a peak on neighbouring search lines can leave the
        // edge on the peak line's own pixels, a step of the crossing side
        // past the last scan line short of the peak; the edge of a turned
        // track of small modules often lies there. The scan line on those
        // pixels is read while nothing was found before it: without it the
        // edge would fall back to the valley line, outside the track.
        const bool pastPeak = inward > 0.0f ? at > peak : at < peak;
        if (pastPeak && (n > 0 || std::lround(at) != std::lround(peak))) break;
        const float scanIntercept = FindInterceptFromPointSlope(t->lineType, t->sideSlope, start);
        const MyFloatPoint end = Intersect(t->sideSlope, scanIntercept, t->lineType, crossSlope, endIntercept,
                                           cross->lineType);
        const float from = alongRows ? start.x : start.y;
        const float to = alongRows ? end.x : end.y;
        for (int k = 0; n < wanted && n < kMaxFitPoints; ++k) {
            const float v = from + along * float(k);
            if (along > 0.0f ? v > to : v < to) break;
            const MyFloatPoint p = on_line(alongRows, v, t->lineType, t->sideSlope, scanIntercept);
            const int r = int(p.x + 0.5f), c = int(p.y + 0.5f);
            if (r < img->areaTop || r > img->areaBottom) {
                debugprintf("\nupper function failed line in effect!");
                break;
            }
            if (c < img->areaLeft || c > img->areaRight) {
                debugprintf("\nlower function failed line in effect!");
                break;
            }
            const int r2 = crossRows ? r + int(inward) : r;
            const int c2 = crossRows ? c : c + int(inward);
            if (colour(r, c) == colour(r2, c2)) continue;
            const MyFloatPoint a{float(r), float(c)}, b{float(r2), float(c2)};
            const float e = InterpolateSP2(static_cast<uint8_t>(threshold), img, a, b, cross->lineType, 0.5f, 0.5f);
            fitPoints[n++] = crossRows ? MyFloatPoint{e, float(c)} : MyFloatPoint{float(r), e};
        }
        if (cancel_requested()) return 0;
        // One step of the crossing side inwards.
        const float next = at + inward;
        start = crossRows ? MyFloatPoint{next, FindPointOnLine(cross->lineType, 0, next, crossSlope, float(cross->linIntercept))}
                          : MyFloatPoint{FindPointOnLine(cross->lineType, 1, next, crossSlope, float(cross->linIntercept)), next};
    }

    // Points fewer than the share the fit takes lie on a short stretch or
    // two of the edge, and a slope through them can be far off the edge's
    // (a module's step in a few pixels): the edge then keeps the parallel
    // side's slope, through their mean. Fewer than 3 leave the edge to the
    // walks across the track, and to the valley end when those find fewer
    // than 3 too.
    const float sideSlope = float(side->linSlope);
    if (n < 3 || n < wanted) {
        MyFloatPoint through = t->valleyEnd;
        if (n < 3) n = walk_across(t, scan);
        if (n >= 3) through = mean_of(nullptr, n);
        t->fitSlope = sideSlope;
        t->fitIntercept = FindInterceptFromPointSlope(t->lineType, t->fitSlope, through);
    } else {
        fit_line(fitPoints, nullptr, n, t->lineType, &t->fitSlope, &t->fitIntercept);
        const int m = int(kRefitShare * float(n));
        if (m > 2) {
            order_by_distance(t->lineType, t->fitSlope, t->fitIntercept, n);
            fit_line(fitPoints, fitOrder, m, t->lineType, &t->fitSlope, &t->fitIntercept);
        }
        // The L side's slope is measured over the whole side; the edge keeps
        // it unless its own points measure another. Those of a short track
        // often lie on a stretch of a few pixels, or one on a module's corner
        // beside the edge, and tilt the fit by degrees. The side's slope then
        // goes through the points nearest it, as many as the refit keeps.
        // A side out of square with its partner was traced off true, over
        // noise or small modules, and is no better a measure than the points.
        const int kept = m > 2 ? m : n;
        const int *order = m > 2 ? fitOrder : nullptr;
        if (stand_square(side, cross) &&
            !measures_slope(order, kept, t->lineType, t->fitSlope, t->fitIntercept, sideSlope)) {
            t->fitSlope = sideSlope;
            t->fitIntercept = FindInterceptFromPointSlope(t->lineType, sideSlope, mean_of(nullptr, n));
            if (m > 2) {
                order_by_distance(t->lineType, t->fitSlope, t->fitIntercept, n);
                t->fitIntercept = FindInterceptFromPointSlope(t->lineType, sideSlope, mean_of(fitOrder, m));
            }
        }
    }
    t->fitInterceptCopy = t->fitIntercept;
    return 1;
}

void FindBestFitBoundary(ClockTrack *horz, ClockTrack *vert) {
    horz->fitStart = meet_side(horz->fitSlope, horz->fitIntercept, horz->lineType, horz->crossSide);
    horz->fitCorner = fit_meets(horz, vert);
    vert->fitStart = meet_side(vert->fitSlope, vert->fitIntercept, vert->lineType, vert->crossSide);
    vert->fitCorner = horz->fitCorner;
}

float TdmFinder::ProcessCTOffset(ClockTrack *t, int count) {
    const int d = 2 * (count + 1);
    if (d == 0) return 0.0f;
    return t->lineDistance[t->peakIndex] / float(d);
}

void FindMidIntercept(ClockTrack *t, float offset) {
    t->midStart = move_inward(t, t->fitStart, offset, false);
    t->midCorner = move_inward(t, t->fitCorner, offset, t->sideSlope == 0.0f);
    t->midIntercept = FindInterceptFromPointSlope(t->lineType, t->fitSlope, t->midStart);
}

void FindmidCTside(ClockTrack *horz, ClockTrack *vert) {
    const MyFloatPoint m =
        Intersect(horz->fitSlope, horz->midIntercept, horz->lineType, vert->fitSlope, vert->midIntercept, vert->lineType);
    horz->midCorner = m;
    vert->midCorner = m;
}

void TdmFinder::GetSymbolPoints() {
    ClockTrack *h = horzTrack, *v = vertTrack;
    h->symbolCorners[0] = meet_side(h->fitSlope, h->fitIntercept, h->lineType, h->crossSide);
    h->symbolCorners[1] = fit_meets(h, v);
    h->symbolCorners[2] = multiDataRegions > 0 ? h->parallelSide->P1 : lCorner;
    h->symbolCorners[3] = meet_side(v->fitSlope, v->fitIntercept, v->lineType, v->crossSide);
    for (int k = 0; k < 4; ++k) v->symbolCorners[k] = h->symbolCorners[k];
}

void TdmFinder::FlipVertCT() {
    const int n = std::min(std::max(vertCount, 0), CT_MAX_CENTRES);
    std::reverse(vertTrack->centres, vertTrack->centres + n);
}

void TdmFinder::FillLCenterArrays(char which) {
    ClockTrack *t = which == 0 ? horzTrack : vertTrack;
    const MyFloatPoint from = which == 0 ? horzTrack->symbolCorners[2] : horzTrack->symbolCorners[0];
    const MyFloatPoint to = which == 0 ? horzTrack->symbolCorners[3] : horzTrack->symbolCorners[2];
    int m = which == 0 ? cols + 2 : rows + 2;
    const int sign = which == 0 ? 1 : -1;
    const TempEdgeInfo *side = t->parallelSide;
    Aline corners;
    FindLineFromTwoPoints(&corners, &from, &to);
    const float slope = float(side->linSlope);
    const float intercept = side->lineType != corners.type ? float(side->linIntercept) : corners.intercept;
    float h = 0.0f;
    if (2 * m == 0) {
        db_out("\nl_count was 0 in fill center arrays!  throw exception!");
    } else {
        h = std::sqrt(MgeEuclidean(from, to)) / float(2 * m);
    }
    if (m > CT_MAX_L_CENTRES) m = CT_MAX_L_CENTRES;
    if (m < 0) m = 0;
    t->lBefore = MovePixDiag(from, h, slope, intercept, side, -sign);
    t->lAfter = MovePixDiag(from, float(2 * m + 1) * h, slope, intercept, side, sign);
    for (int k = 0; k < m; ++k) t->lCentres[k] = MovePixDiag(from, float(2 * k + 1) * h, slope, intercept, side, sign);
}

void TdmFinder::FindOuterSymbolPoints() {
    if (!SeveralRegions()) {
        for (int k = 0; k < 4; ++k) outerCorners[k] = horzTrack->symbolCorners[k];
        return;
    }
    // Each corner from the horizontal track of the region in that corner:
    // top left, top right, bottom left, bottom right.
    const int down = regions_down(multiDataRegions), across = regions_across(multiDataRegions);
    const int from[4] = {2 * (down - 1), 2 * (across * down - 1), 0, 2 * (across - 1) * down};
    for (int k = 0; k < 4; ++k) {
        const ClockTrack *t = clockTracks[from[k]];
        if (t != nullptr) outerCorners[k] = t->symbolCorners[k];
    }
}

void TdmFinder::MakeNewCTImage() {
    float minRow = outerCorners[0].x, maxRow = minRow, minCol = outerCorners[0].y, maxCol = minCol;
    for (const MyFloatPoint &p : outerCorners) {
        minRow = std::min(minRow, p.x);
        maxRow = std::max(maxRow, p.x);
        minCol = std::min(minCol, p.y);
        maxCol = std::max(maxCol, p.y);
    }
    const int left = int(minCol), top = int(minRow);
    setCodeArea(left, top, int(maxCol) - left, int(maxRow) - top, multiDataRegions);
    ctLeftSlope = horzTrack->sideSlope;
    ctRightSlope = vertTrack->sideSlope;
}

float GetLateralDerivative(float a1, float a2, float b1, float b2) {
    if (bmp == nullptr) return 0.0f;
    unsigned char **rows = currentSystemSetup->DotPeen() != 0 ? black_image_rows : bmp->blurredRows;
    if (rows == nullptr) return 0.0f;
    const int height = bmp->getheight(), width = bmp->getwidth();
    const int x0 = int(a1 + 0.5f), y0 = int(a2 + 0.5f);
    const int x1 = int(b1 + 0.5f), y1 = int(b2 + 0.5f);
    // The walk direction turned a quarter, as one of the eight neighbour steps.
    const double len = std::hypot(double(x1 - x0), double(y1 - y0));
    int o1 = 0, o2 = 0;
    if (len > 0.0) {
        o1 = int(std::lround(-(y1 - y0) / len));
        o2 = int(std::lround((x1 - x0) / len));
    }
    auto grey = [&](int r, int c) {
        r = std::min(std::max(r, 0), height - 1);
        c = std::min(std::max(c, 0), width - 1);
        return int(rows[r][c]);
    };
    long sum = 0;
    int steps = 0;
    WalkLine(IntPoint{x0, y0}, IntPoint{x1, y1}, [&](int x, int y) {
        sum += std::abs(grey(x + o1, y + o2) - grey(x - o1, y - o2));
        ++steps;
        return true;
    });
    const float f = (o1 != 0 && o2 != 0) ? kDiagonal : 1.0f;
    const float density = f * float(currentSystemSetup->MilFactor()) / kDensityUnit;
    if (density == 0.0f) return 0.0f;
    return float(sum) / (float(steps) * density);
}

MyFloatPoint TdmFinder::GetNextEdge(MyFloatPoint from, int dir, ClockTrack *t, unsigned char c1, unsigned char c2) {
    const MyFloatPoint none{-1.0f, -1.0f};
    const TempEdgeInfo *side = t->parallelSide;
    const bool alongRows = side->lineType == YFROMX;
    const float step = float(dir * (alongRows ? side->stepRow : side->stepCol));
    Bitmapfile *img = t->image != nullptr ? t->image : image;
    const float start = alongRows ? from.x : from.y;
    // The span the edge must lie in, in the coordinate the track's line leaves free.
    const bool freeRows = t->lineType == YFROMX;
    const float a = freeRows ? t->fitStart.x : t->fitStart.y;
    const float b = freeRows ? t->fitCorner.x : t->fitCorner.y;
    const float widen = t->pairPitch / 4.0f;
    const float low = std::min(a, b) - widen, high = std::max(a, b) + widen;

    MyFloatPoint prev{};
    unsigned char prevColour = 0;
    for (int k = 0;; ++k) {
        const MyFloatPoint p = on_line(alongRows, start + step * float(k), t->lineType, t->fitSlope, t->midIntercept);
        if (!inside(img, p)) return none;
        const unsigned char c =
            static_cast<unsigned char>(img->Getpixelthresh(unsigned(p.x + 0.5f), unsigned(p.y + 0.5f)));
        if (k > 0 && prevColour == c1 && c == c2) {
            const float e = InterpolateSP2(localThresh, img, prev, p, side->lineType, 0.5f, 0.5f);
            const MyFloatPoint edge = on_line(alongRows, e, t->lineType, t->fitSlope, t->midIntercept);
            const float at = freeRows ? edge.x : edge.y;
            if (at < low || at > high) return none;
            return edge;
        }
        if (k > 0 && cancel_requested()) return none;
        prev = p;
        prevColour = c;
    }
}

void TdmFinder::FillEdgeList(EdgeList *list, MyFloatPoint p, ClockTrack *t, int dir, unsigned char flip) {
    const bool inverted = verifyInfo != nullptr && verifyInfo->light_module_flag != 0;
    const bool lightFirst = inverted == (flip != 0);
    const unsigned char first = lightFirst ? PIXEL_WHITE : PIXEL_BLACK;
    const unsigned char second = lightFirst ? PIXEL_BLACK : PIXEL_WHITE;
    const MyFloatPoint none{-1.0f, -1.0f};
    // Ahead: entries 2 .. 5; behind: entries 1 and 0.
    static const int ahead[4] = {2, 3, 4, 5};
    static const int behind[2] = {1, 0};
    auto walk = [&](const int *slots, int count, int d) {
        MyFloatPoint from = p;
        unsigned char c1 = first, c2 = second;
        bool missing = false;
        for (int k = 0; k < count; ++k) {
            if (missing) {
                list->edges[slots[k]] = none;
                continue;
            }
            const MyFloatPoint e = GetNextEdge(from, d, t, c1, c2);
            list->edges[slots[k]] = e;
            if (e.x == -1.0f && e.y == -1.0f) {
                missing = true;
                continue;
            }
            from = e;
            std::swap(c1, c2);
        }
    };
    walk(ahead, 4, dir);
    walk(behind, 2, -dir);
}
