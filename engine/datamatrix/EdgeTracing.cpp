/*
 * Traces straight edges of the black/white image into edge-line records for the two-dimensional
 * finders. SearchScanLine walks a scan line, FindTrans2 stops at each colour change and gives the
 * pixel pair across it, and LineSearch or AztecLineSearch follows the edge from that pair with
 * FindNewDirection, placing each point between the pair with PointInterpolation. A trace builds a
 * straight core and extends it on both sides while the edge stays within half of searchStep of the
 * core's chord. Backup then trims the ends, and DoLinear and FindP1P2 fit the line. A rejected
 * trace leaves its record free for the next one.
 */
#include "engine/datamatrix/EdgeTracing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/linear/NumericHelpers.h"

namespace {

// Chord slopes and intercepts standing for a level or upright chord.
constexpr float kChordInfinite = 10000000.0f;
// Only kChordInfinite is tested, by equality in chord_distance, to tell level and upright chords
// apart.
constexpr float kChordNoIntercept = 1024768.0f;
// End points of two lines this near (squared pixels) are the same line.
constexpr float kSameLineSq = 9.0f;
// A scan transition this near a traced line (squared pixels) lies on it.
constexpr float kOnLineSq = 1.0f;
// endTest reason of an extension that left its chord.
constexpr int kLeftChord = 3;
// Row-tilt points farther than this from the mean are dropped.
constexpr float kTiltPointSpread = 15.0f;

// How a leg of a trace ended.
enum LegEnd { LEG_UNDEFINED = 0, LEG_FAR = 1, LEG_TURNED = 2 };

// x is the row, so DIR_UP lowers the row by 1.
void step_of(DIRECTION dir, int *dr, int *dc) {
    *dr = dir == DIR_UP ? -1 : (dir == DIR_DOWN ? 1 : 0);
    *dc = dir == DIR_RIGHT ? 1 : (dir == DIR_LEFT ? -1 : 0);
}

DIRECTION opposite(DIRECTION dir) {
    switch (dir) {
    case DIR_UP: return DIR_DOWN;
    case DIR_DOWN: return DIR_UP;
    case DIR_RIGHT: return DIR_LEFT;
    default: return DIR_RIGHT;
    }
}

// Squared distance of p from the chord, and the foot on it.
double chord_distance(const TempEdgeInfo *line, MyFloatPoint p, MyFloatPoint *foot) {
    // The chord runs from the first point along row = baseIntercept + baseSlope x column. A level
    // chord takes the first point's row, an upright one its column. Example: a level chord at row
    // 20 puts p (23, 7) at 3, with foot (20, 7).
    const MyFloatPoint first = line->points[0];
    if (line->perpSlope == kChordInfinite) {  // level chord
        *foot = MyFloatPoint{first.x, p.y};
        return std::fabs(double(first.x) - p.x);
    }
    if (line->baseSlope == kChordInfinite) {  // upright chord
        *foot = MyFloatPoint{p.x, first.y};
        return std::fabs(double(first.y) - p.y);
    }
    // row = baseIntercept + baseSlope * column
    const double m = line->baseSlope, c = line->baseIntercept;
    // Projects p onto the chord along the perpendicular; the value returned is the straight pixel
    // distance between p and that foot.
    const double column = (p.y + m * (p.x - c)) / (1.0 + m * m);
    const double row = c + m * column;
    foot->x = float(row);
    foot->y = float(column);
    return std::hypot(p.x - row, p.y - column);
}

// Factor-2 bend of (dr, dc) away from the line's type.
bool bends_away(const TempEdgeInfo *line, float dr, float dc) {
    // Example: for an XFROMY line, a run of 5 rows over 2 columns bends away, since 5 > 2 x 2.
    if (line->lineType == XFROMY) return std::fabs(dr) > 2.0f * std::fabs(dc);
    return std::fabs(dc) > 2.0f * std::fabs(dr);
}

// The line, its sums and its inverse from a computed fit.
void set_fit(TempEdgeInfo *line, const LinReg &fit) {
    line->linSlope = fit.slope;
    line->linIntercept = fit.intercept;
    line->sumX = fit.sumX;
    line->sumY = fit.sumY;
    line->sumXY = fit.sumXY;
    line->sumXX = fit.sumXX;
    // Only a column-from-row line gets an inverse, row = invIntercept + invSlope x column. A level
    // fit or an XFROMY line leaves both zero.
    if (line->lineType == YFROMX && fit.slope != 0.0) {
        line->invSlope = 1.0 / fit.slope;
        line->invIntercept = -fit.intercept / fit.slope;
    } else {
        line->invSlope = 0.0;
        line->invIntercept = 0.0;
    }
}

}  // namespace

void SavePoints(const MyPointColor *P, const MyPointColor *Q, MyPointColor *saveP, MyPointColor *saveQ) {
    *saveP = *P;
    *saveQ = *Q;
}

// Restores the saved pair with P and Q exchanged, as SearchScanLine needs before it traces the
// same edge the other way.
void FlipRestorePoints(MyPointColor *P, MyPointColor *Q, const MyPointColor *saveP, const MyPointColor *saveQ) {
    *P = *saveQ;
    *Q = *saveP;
}

// startSum is P + Q of the start pair, twice its midpoint, so the result is the squared distance
// between the current pair's midpoint and the start's. Example: start (10, 5) and (10, 6), now
// (14, 5) and (14, 6): (28 - 20) / 2 = 4 rows, giving 16.
float CheckEuclidean(MyPoint startSum, const MyPointColor &P, const MyPointColor &Q) {
    const float dr = (float(P.x) + float(Q.x) - float(startSum.x)) / 2.0f;
    const float dc = (float(P.y) + float(Q.y) - float(startSum.y)) / 2.0f;
    return dr * dr + dc * dc;
}

// Returns 1 when the step from prev to cur points back against the run from first to prev by more
// than 135 degrees: the dot product is negative and its square exceeds half the product of the
// squared lengths. Example: run (4, 0) and step (-1, 1) give a dot product of -4; 16 > 0.5 x 16 x
// 2 is false, so an exact 135-degree turn does not count.
int TurnBack(MyFloatPoint cur, MyFloatPoint first, MyFloatPoint prev) {
    const double ax = double(prev.x) - first.x, ay = double(prev.y) - first.y;
    const double bx = double(cur.x) - prev.x, by = double(cur.y) - prev.y;
    const double dot = ax * bx + ay * by;
    if (dot >= 0.0) return 0;
    return dot * dot > 0.5 * (ax * ax + ay * ay) * (bx * bx + by * by) ? 1 : 0;
}

// Returns 1 only for the exact reversal of startDir.
int CheckLineTurnBack(DIRECTION dir, DIRECTION startDir) { return dir == opposite(startDir) ? 1 : 0; }

// Sets the line type and the chord from the first point to the last, then accepts when every point
// in between lies within width / 2 of that chord; one or two points always pass. The type is
// YFROMX when the run spans more rows than columns, compared after truncation to int. Example:
// first (10, 10) and last (40, 20) give YFROMX, baseSlope 3 and baseIntercept -20.
int LineTest(TempEdgeInfo *line, float width) {
    const int n = line->numpoints;
    if (n <= 0) return 1;
    const MyFloatPoint first = line->points[0], last = line->points[n - 1];
    const float dr = last.x - first.x, dc = last.y - first.y;
    line->lineType = std::abs(int(dc)) < std::abs(int(dr)) ? YFROMX : XFROMY;
    // A run with no row change gives a level chord and one with no column change an upright one;
    // kChordInfinite in the matching slope tells chord_distance which.
    if (dr == 0.0f) {
        line->baseSlope = 0.0f;
        line->baseIntercept = first.x;
        line->perpSlope = kChordInfinite;
        line->perpIntercept = kChordNoIntercept;
    } else if (dc == 0.0f) {
        line->perpSlope = 0.0f;
        line->perpIntercept = first.y;
        line->baseSlope = kChordInfinite;
        line->baseIntercept = kChordNoIntercept;
    } else {
        line->baseSlope = dr / dc;
        line->baseIntercept = first.x - first.y * line->baseSlope;
        line->perpSlope = -1.0f / line->baseSlope;
        line->perpIntercept = first.x - first.y * line->perpSlope;
    }
    if (n <= 2) return 1;
    const double half = width / 2.0;
    for (int k = 1; k < n - 1; ++k) {
        MyFloatPoint foot;
        if (chord_distance(line, line->points[k], &foot) > half) return 0;
    }
    return 1;
}

// Drops trailing points closer than dist to the last point, but never the point at splitIndex or
// below, so trimming the second extension leaves the first one intact. For dist above 0 the last
// point itself always goes unless it sits at splitIndex. Example: with dist 3 and points on one
// row at columns 0 to 10, columns 8, 9 and 10 go; column 7 lies exactly 3 away, so 8 points
// remain.
void Backup(TempEdgeInfo *line, float dist) {
    const int n = line->numpoints;
    if (n <= 0) return;
    const MyFloatPoint last = line->points[n - 1];
    const float limit = dist * dist;
    const int floor = line->splitIndex >= 0 ? line->splitIndex : -1;
    int k = n - 1;
    while (k > floor && MgeEuclidean(line->points[k], last) < limit) --k;
    line->numpoints = k + 1;
}

// Only the first n points are reversed; the rest stay in place.
void ReverseLine(TempEdgeInfo *line, int n) {
    for (int a = 0, b = n - 1; a < b; ++a, --b) {
        const MyFloatPoint t = line->points[a];
        line->points[a] = line->points[b];
        line->points[b] = t;
    }
}

// A YFROMX line is fitted as column on row and an XFROMY line as row on column, so the independent
// coordinate is always the one the line runs along.
void DoLinear(TempEdgeInfo *line) {
    LinReg fit;
    linreg_clear(&fit);
    for (int k = 0; k < line->numpoints; ++k) {
        const MyFloatPoint p = line->points[k];
        if (line->lineType == YFROMX)
            linreg_addpoint(&fit, p.x, p.y);
        else
            linreg_addpoint(&fit, p.y, p.x);
    }
    linreg_compute(&fit);
    set_fit(line, fit);
}

// After a second extension (splitIndex inside the points), the ends are the last point, where the
// second extension stopped, and the split point, where the first one stopped; otherwise they are
// the first and last points. Both are projected onto the fitted line, so P1 and P2 lie exactly on
// it.
void FindP1P2(TempEdgeInfo *line) {
    const int last = line->numpoints - 1;
    if (last < 0) return;
    MyFloatPoint a, b;
    if (line->splitIndex >= 0 && line->splitIndex < last) {
        a = line->points[last];
        b = line->points[line->splitIndex];
    } else {
        a = line->points[0];
        b = line->points[last];
    }
    DistPointToLine(line->lineType, line->linSlope, line->linIntercept, a, &line->P1);
    DistPointToLine(line->lineType, line->linSlope, line->linIntercept, b, &line->P2);
}

// Moves dist pixels along a line of that slope from p, stepping the running coordinate by dist /
// sqrt(1 + slope x slope); sign -1 goes back. Example: YFROMX with slope 0.75 and dist 5 moves 4
// rows and 3 columns.
MyFloatPoint MovePixOnLine(MyFloatPoint p, float slope, float dist, LINETYPE type, int sign) {
    float s = std::sqrt(dist * dist / (1.0f + slope * slope));
    if (sign == -1) s = -s;
    if (type == YFROMX) return MyFloatPoint{p.x + s, p.y + s * slope};
    return MyFloatPoint{p.x + s * slope, p.y + s};
}

// Steps the running coordinate as MovePixOnLine does, then takes the other coordinate from
// FindPointOnLine on the given line, so the result lies on that line rather than on a parallel
// through p.
MyFloatPoint MoveDistanceOnLine(MyFloatPoint p, float slope, float intercept, float dist, LINETYPE type, int sign) {
    const float s = std::sqrt(dist * dist / (1.0f + slope * slope)) * float(sign);
    if (type == YFROMX) {
        const float row = p.x + s;
        return MyFloatPoint{row, FindPointOnLine(type, 0, row, slope, intercept)};
    }
    const float column = p.y + s;
    return MyFloatPoint{FindPointOnLine(type, 1, column, slope, intercept), column};
}

MyFloatPoint MovePixDiag(MyFloatPoint p, float dist, float slope, float intercept, const TempEdgeInfo *line,
                         int sign) {
    // As in MoveDistanceOnLine, but the running coordinate's step is multiplied by the line's
    // stepRow or stepCol.
    const float s = std::sqrt(dist * dist / (1.0f + slope * slope)) * float(sign);
    if (line->lineType == YFROMX) {
        const float row = p.x + s * float(line->stepRow);
        return MyFloatPoint{row, FindPointOnLine(YFROMX, 0, row, slope, intercept)};
    }
    const float column = p.y + s * float(line->stepCol);
    return MyFloatPoint{FindPointOnLine(XFROMY, 1, column, slope, intercept), column};
}

// --- The tracers -----------------------------------------------------------

namespace {

// Edge points deeper than this (pixels) on the dark side of a fitted edge
// lie in a dent of it, not on it.
constexpr float kDentDepth = 0.25f;
// The most refits one line gets.
constexpr int kDentRefits = 8;
// Deeper than the steps of an edge's pixels (pixels).
constexpr double kDentMinimum = 1.0;

// An edge whose marks stand apart, narrow light gaps between them that the
// aperture's blur leaves dark only in part, is traced into a shallow dent at
// every gap, on its dark side only. Fitted through the dents, the line
// leans towards the part of the edge with more of them, and so does every
// module centre placed from it. The edge is where the marks reach: when the
// trace reaches kDentMinimum into the dark side of its fit, the line is
// fitted again through the points no deeper than kDentDepth on the dark
// side of the last fit, until those points stay the same. True when the
// line changed.
bool fit_outer_edge(TempEdgeInfo *line) {
    const int n = line->numpoints;
    const bool rows = line->lineType == YFROMX;
    // Left of the run from P1 to P2 lies the left colour.
    const bool leftGrows = rows ? line->P2.x > line->P1.x : line->P2.y < line->P1.y;
    // darkSign turns a signed offset across the fit into a depth towards the black side: positive
    // depth lies in the dark.
    const double darkSign = leftGrows == (line->leftColor == PIXEL_BLACK) ? 1.0 : -1.0;
    LinReg fit;
    linreg_clear(&fit);
    fit.slope = line->linSlope;
    fit.intercept = line->linIntercept;
    int kept = n;
    double deepest = 0.0;
    for (int round = 0; round < kDentRefits; ++round) {
        LinReg next;
        linreg_clear(&next);
        // Dividing by sqrt(1 + slope x slope) makes the offset across the fit a perpendicular
        // distance in pixels.
        const double norm = std::sqrt(1.0 + fit.slope * fit.slope);
        for (int k = 0; k < n; ++k) {
            const double along = rows ? line->points[k].x : line->points[k].y;
            const double across = rows ? line->points[k].y : line->points[k].x;
            const double depth = (across - (fit.slope * along + fit.intercept)) / norm * darkSign;
            // The first round measures against the trace's own fit and notes its deepest point.
            if (round == 0) deepest = std::max(deepest, depth);
            if (depth <= kDentDepth) linreg_addpoint(&next, along, across);
        }
        // Points off the first fit by no more than the pixels' own steps
        // are no dents.
        if (round == 0 && deepest < kDentMinimum) return false;
        const int count = int(next.count);
        // The refits end when the number of kept points stays the same or when too few points
        // remain to fit. kept starts at n, so a first round that drops nothing also ends here, and
        // the method then returns false.
        if (count == kept || count < 3) break;
        kept = count;
        linreg_compute(&next);
        fit = next;
    }
    if (kept == n) return false;
    // fit holds the last refit together with its sums, so set_fit also refreshes the line's sums
    // and inverse.
    set_fit(line, fit);
    return true;
}

unsigned char colour_at(Bitmapfile *image, int row, int column) {
    // Pixels above or left of the image read as black.
    if (row < 0 || column < 0) return PIXEL_BLACK;
    return static_cast<unsigned char>(image->Getpixelthresh(unsigned(row), unsigned(column)));
}

void place(Bitmapfile *image, MyPointColor *p, int row, int column) {
    p->x = uint32_t(row);
    p->y = uint32_t(column);
    p->color = colour_at(image, row, column);
}

// PF and QF one step ahead of P and Q.
void look_ahead(Bitmapfile *image, const MyPointColor *P, const MyPointColor *Q, MyPointColor *PF, MyPointColor *QF,
                DIRECTION dir, int step) {
    int dr, dc;
    step_of(dir, &dr, &dc);
    // PF and QF are step pixels ahead in dir, with their colours read again.
    place(image, PF, int(P->x) + dr * step, int(P->y) + dc * step);
    place(image, QF, int(Q->x) + dr * step, int(Q->y) + dc * step);
}

bool outside(const Bitmapfile *image, const MyPointColor &p) {
    // Truncates to whole pixels before asking the image.
    return image->IsPointOutsideAreaBoundaries(float(int(p.x)), float(int(p.y))) != 0;
}

bool binary(unsigned char c) { return c == PIXEL_BLACK || c == PIXEL_WHITE; }

// Where a trace starts: the pixel pair, its direction and coordinate sums.
struct TraceStart {
    MyPointColor P, Q;
    DIRECTION dir;
    MyPoint sum;
};

// Clears the record's trace results and keeps the start; a trace never
// holds more points than the shared buffer.
TraceStart begin_trace(TempEdgeInfo *line, const MyPointColor *P, const MyPointColor *Q, DIRECTION dir,
                       int *maxLen) {
    // sum is twice the start midpoint, as CheckEuclidean expects. leftColor is P's colour at the
    // start; the tracers set it again when they restart on the swapped pair.
    if (*maxLen > EDGE_MAX_POINTS) *maxLen = EDGE_MAX_POINTS;
    line->splitIndex = -1;
    line->firstReach = line->secondReach = 0;
    line->leftColor = P->color;
    line->loopy = 0;
    line->state = EDGE_FREE;
    line->traceResult = 0;
    line->numpoints = 0;
    return TraceStart{*P, *Q, dir, MyPoint{P->x + Q->x, P->y + Q->y}};
}

// A rejected trace leaves its record free.
int reject_trace(TempEdgeInfo *line) {
    line->state = EDGE_FREE;
    return 0;
}

// Puts the tracer back on the start pair facing d; swapped exchanges P and Q.
void restart_trace(Bitmapfile *image, const TraceStart &start, bool swapped, DIRECTION d, MyPointColor *P,
                   MyPointColor *Q, MyPointColor *PF, MyPointColor *QF, DIRECTION *dir, unsigned char *stopFlag,
                   int step) {
    *P = swapped ? start.Q : start.P;
    *Q = swapped ? start.P : start.Q;
    *dir = d;
    // Reads the look-ahead pair afresh and clears stopFlag, so a leg that stopped at the area's
    // edge can start again.
    look_ahead(image, P, Q, PF, QF, d, step);
    *stopFlag = 0;
}

}  // namespace

// Walks from point along dir while the colour stays that of the start pixel, leaving point on the
// last such pixel. A and B are the pixels on either side of the change: A is the lower one for a
// vertical scan and the left one for a horizontal scan.
void TdmFinder::FindTrans2(MyPoint *point, DIRECTION dir, MyPointColor *A, MyPointColor *B) {
    int dr, dc;
    step_of(dir, &dr, &dc);
    int row = int(point->x), column = int(point->y);
    const unsigned char colour = colour_at(image, row, column);
    MyPointColor last{uint32_t(row), uint32_t(column), colour};
    MyPointColor next = last;
    for (;;) {
        const int r = row + dr, c = column + dc;
        // The walk stops one pixel short of the area's bounds. Reaching them gives A and B as the
        // same pixel, with no colour change between them.
        if (r <= image->areaTop || r >= image->areaBottom || c <= image->areaLeft || c >= image->areaRight) {
            next = last;
            break;
        }
        const unsigned char v = colour_at(image, r, c);
        if (v != colour) {
            next = MyPointColor{uint32_t(r), uint32_t(c), v};
            break;
        }
        row = r;
        column = c;
        last = MyPointColor{uint32_t(row), uint32_t(column), colour};
    }
    point->x = uint32_t(row);
    point->y = uint32_t(column);
    if (dir == DIR_UP || dir == DIR_RIGHT) {
        *A = last;
        *B = next;
    } else {
        *A = next;
        *B = last;
    }
}

// Advances the pixel pair P (colour X) and Q (colour Y) across an edge by one step in dir, turning
// where the edge turns. stopFlag is set when any of the four pixels, or the new look-ahead pair,
// leaves the image's area. A pair of one colour, or any grey pixel, leaves everything as it is.
void TdmFinder::FindNewDirection(MyPointColor *P, MyPointColor *Q, MyPointColor *PF, MyPointColor *QF,
                                 DIRECTION *dir, unsigned char *stopFlag, int step) {
    // traceSteps counts every call, including the ones that stop or do not move.
    ++traceSteps;
    if (outside(image, *P) || outside(image, *Q) || outside(image, *PF) || outside(image, *QF)) {
        *stopFlag = 1;
        return;
    }
    const unsigned char X = P->color, Y = Q->color;
    if (X == Y || !binary(X) || !binary(Y) || !binary(PF->color) || !binary(QF->color)) return;

    int dr, dc;
    step_of(*dir, &dr, &dc);
    // Both look-ahead pixels keep their sides, so the edge runs straight on. The pair moves unless
    // PF would pass the area's bound in that direction; in that case nothing moves and stopFlag
    // stays clear.
    if (PF->color == X && QF->color == Y) {
        bool inside;
        switch (*dir) {
        case DIR_UP: inside = int(PF->x) > image->areaTop; break;
        case DIR_DOWN: inside = int(PF->x) < image->areaBottom; break;
        case DIR_RIGHT: inside = int(PF->y) < image->areaRight; break;
        default: inside = int(PF->y) > image->areaLeft; break;
        }
        if (!inside) return;
        place(image, P, int(P->x) + dr * step, int(P->y) + dc * step);
        place(image, Q, int(Q->x) + dr * step, int(Q->y) + dc * step);
        look_ahead(image, P, Q, PF, QF, *dir, step);
    } else if (PF->color == X && QF->color == X) {
        *P = *QF;
        static const DIRECTION towardsQ[4] = {DIR_RIGHT, DIR_LEFT, DIR_DOWN, DIR_UP};
        *dir = towardsQ[*dir];
        look_ahead(image, P, Q, PF, QF, *dir, step);
    } else if (PF->color == Y) {
        *Q = *PF;
        static const DIRECTION towardsP[4] = {DIR_LEFT, DIR_RIGHT, DIR_UP, DIR_DOWN};
        *dir = towardsP[*dir];
        look_ahead(image, P, Q, PF, QF, *dir, step);
    } else {
        return;
    }
    // After a move or a turn, a look-ahead pair outside the area stops the trace.
    if (outside(image, *PF) || outside(image, *QF)) *stopFlag = 1;
}

// Places the edge point between the pair where the grey value crosses the threshold, by linear
// interpolation along the pair's row or column. The threshold is 128 when DotPeen() is set and the
// image's threshold otherwise. Example: grey 60 at column 10 and 200 at column 11 with threshold
// 128 give 10 + 68 / 140 = 10.49. Equal greys give the midpoint, and a pair of one pixel gives (0,
// 0).
MyFloatPoint TdmFinder::PointInterpolation(const MyPointColor &P, const MyPointColor &Q) {
    if (P.x == Q.x && P.y == Q.y) return MyFloatPoint{0.0f, 0.0f};
    const float T = currentSystemSetup->DotPeen() != 0 ? 128.0f : float(image->GetThresh());
    const float gP = float(image->Getpixel(P.x, P.y));
    const float gQ = float(image->Getpixel(Q.x, Q.y));
    // A pair not on one row is treated as lying on one column.
    const bool sameRow = P.x == Q.x;
    const float cP = sameRow ? float(P.y) : float(P.x);
    const float cQ = sameRow ? float(Q.y) : float(Q.x);
    float v;
    if (gP == gQ) {
        v = (cP + cQ) / 2.0f;
    } else {
        const bool pDarker = gP < gQ;
        const float g = pDarker ? gP : gQ, g2 = pDarker ? gQ : gP;
        const float c = pDarker ? cP : cQ, c2 = pDarker ? cQ : cP;
        const float offset = std::fabs(T - g) / std::fabs(g2 - g) * std::fabs(c2 - c);
        v = c2 > c ? c + offset : c - offset;
    }
    if (sameRow) return MyFloatPoint{float(P.x), v};
    return MyFloatPoint{v, float(P.y)};
}

// Returns 1 while the interpolated point lies within width / 2 of the chord. Otherwise it records
// in endTest[side] why and where the extension left the chord, and returns 0.
int TdmFinder::PointTest(TempEdgeInfo *line, int side, const MyPointColor &P, const MyPointColor &Q, float width) {
    const int row = int(P.x), column = int(P.y);
    // A pair on the row just inside the area's top or bottom, or on the column just inside its
    // right, ends the extension with nothing recorded.
    if (row == image->areaTop + 1 || row == image->areaBottom - 1 || column == image->areaRight - 1) return 0;
    const MyFloatPoint e = PointInterpolation(P, Q);
    MyFloatPoint foot;
    const double d = chord_distance(line, e, &foot);
    if (d <= width / 2.0) return 1;
    EdgeEndInfo &end = line->endTest[side];
    end.reason = kLeftChord;
    end.sideA = P;
    end.sideB = Q;
    end.distance = float(d);
    end.footCol = foot.y;
    end.footRow = foot.x;
    return 0;
}

// Returns 1 when another good line has both ends within 3 pixels of this line's ends. Lines of the
// same left colour are matched P1 to P1; lines of opposite left colours were traced the other way
// round, so their ends are matched crosswise.
int TdmFinder::CheckIfLineAlreadyFound(const TempEdgeInfo *line) {
    const int good = edgeMgr.NumGoodLines();
    for (int k = 0; k < good; ++k) {
        const TempEdgeInfo *other = edgeMgr.GetPointerFromIndex(k);
        if (other == nullptr || other == line || other->state != EDGE_GOOD) continue;
        const bool same = other->leftColor == line->leftColor;
        const MyFloatPoint a1 = same ? other->P1 : other->P2;
        const MyFloatPoint a2 = same ? other->P2 : other->P1;
        if (MgeEuclidean(a1, line->P1) <= kSameLineSq && MgeEuclidean(a2, line->P2) <= kSameLineSq) return 1;
    }
    return 0;
}

// True when the pair's midpoint lies strictly between the ends of a good, unmerged line and within
// 1 pixel of it. along is the projection times the length and across is the cross product, the
// distance times the length, so comparing across squared with lengthSq compares the distance with
// 1. Lines shorter than a pixel are passed over.
bool TdmFinder::OnTracedLine(const MyPointColor &P, const MyPointColor &Q) const {
    const float r = (float(P.x) + float(Q.x)) / 2.0f, c = (float(P.y) + float(Q.y)) / 2.0f;
    const int good = edgeMgr.NumGoodLines();
    for (int k = 0; k < good; ++k) {
        const TempEdgeInfo *line = edgeMgr.GetPointerFromIndex(k);
        if (line->mergecount != 0) continue;
        const float dr = line->P2.x - line->P1.x, dc = line->P2.y - line->P1.y;
        const float lengthSq = dr * dr + dc * dc;
        if (lengthSq < 1.0f) continue;
        const float er = r - line->P1.x, ec = c - line->P1.y;
        const float along = er * dr + ec * dc;
        if (along <= 0.0f || along >= lengthSq) continue;
        const float across = er * dc - ec * dr;
        if (across * across <= kOnLineSq * lengthSq) return true;
    }
    return false;
}

// Returns 0 for a rejected trace (record left free), 1 for a line extended on both sides of its
// core, and 2 when the second extension added nothing; SearchScanLine traces the other way on 0
// and 2. The core is a far, straight leg from the start in dir or, failing that, in the opposite
// direction on the swapped pair. Failing both, the two legs cut at their near reach are joined
// through the start. P, Q, PF, QF and stopFlag belong to the caller and end in the tracer's last
// state.
int TdmFinder::LineSearch(TempEdgeInfo *line, MyPointColor *P, MyPointColor *Q, MyPointColor *PF, MyPointColor *QF,
                          DIRECTION dir, float farSq, float nearSq, unsigned char *stopFlag, int maxLen, int step) {
    MyFloatPoint *pts = line->points;
    const TraceStart start = begin_trace(line, P, Q, dir, &maxLen);
    auto restart = [&](bool swapped, DIRECTION d) {
        restart_trace(image, start, swapped, d, P, Q, PF, QF, &dir, stopFlag, step);
    };
    // Follows the edge, appending from index n, while fewer than limitSteps
    // steps were made; first is the index the turn-back test measures from.
    auto leg = [&](int &n, int first, int *reach, int limitSteps) {
        // With limitSteps 0 the leg runs until its midpoint is farSq from the start (LEG_FAR).
        // With limitSteps above 0 it stops after that many points and reports LEG_UNDEFINED. reach
        // takes the index, counted from first, of the first point at nearSq or beyond.
        int steps = 0;
        while (n < EDGE_MAX_POINTS && !cancel_requested()) {
            if (limitSteps > 0 && steps >= limitSteps) return LEG_UNDEFINED;
            FindNewDirection(P, Q, PF, QF, &dir, stopFlag, step);
            if (*stopFlag != 0) return LEG_UNDEFINED;
            pts[n++] = PointInterpolation(*P, *Q);
            ++steps;
            // The turn-back test needs two points after first. The turning point stays in the
            // buffer and is removed once the core is settled.
            if (n - 1 - first >= 2 && TurnBack(pts[n - 1], pts[first], pts[n - 2]) != 0) return LEG_TURNED;
            const float d = CheckEuclidean(start.sum, *P, *Q);
            if (reach != nullptr && *reach == 0 && d >= nearSq) *reach = n - 1 - first;
            if (limitSteps == 0 && d >= farSq) return LEG_FAR;
        }
        return LEG_UNDEFINED;
    };

    // Both legs from the start: which one is the core.
    restart(false, start.dir);
    int n = 0;
    // The start pair's own point is index 0 of each leg.
    pts[n++] = PointInterpolation(*P, *Q);
    int end = leg(n, 0, &line->firstReach, 0);
    line->numpoints = n;
    bool forwardSwapped = false;
    DIRECTION forwardDir = start.dir;
    bool joined = false;
    // The first leg is the core only if it went far and stays within half of searchStep of its
    // chord.
    bool core = end == LEG_FAR && LineTest(line, searchStep) != 0;
    if (!core) {
        restart(true, opposite(start.dir));
        // Restarting on the swapped pair makes the other colour the left one.
        line->leftColor = P->color;
        n = 0;
        pts[n++] = PointInterpolation(*P, *Q);
        end = leg(n, 0, &line->secondReach, 0);
        line->numpoints = n;
        if (end == LEG_FAR && LineTest(line, searchStep) != 0) {
            core = true;
            forwardSwapped = true;
            forwardDir = opposite(start.dir);
        }
    }
    if (!core) {
        // Joining needs both legs to have reached nearSq.
        if (line->firstReach == 0 || line->secondReach == 0) return reject_trace(line);
        // Half of each leg, joined through the start.
        n = line->secondReach + 1;
        if (n > line->numpoints) return reject_trace(line);
        ReverseLine(line, n);
        restart(false, start.dir);
        // The left colour goes back to the unswapped start's, the direction the joined line runs.
        line->leftColor = P->color;
        end = leg(n, line->secondReach, nullptr, line->firstReach);
        line->numpoints = n;
        if (LineTest(line, searchStep) == 0) return reject_trace(line);
        joined = true;
    }

    line->traceResult = end;
    // A leg that turned back still has the turning point at its end; it is dropped before the core
    // is tested.
    if (end == LEG_TURNED && line->numpoints > 0) --line->numpoints;
    // The chord this sets, from the core's first point to its last, is the one PointTest holds
    // both extensions to. A failing core is still extended, then rejected after the first
    // extension.
    const int coreOk = LineTest(line, searchStep);
    const int coreCount = line->numpoints;

    // First extension, on from the core's end.
    FindNewDirection(P, Q, PF, QF, &dir, stopFlag, step);
    while (*stopFlag == 0 && !cancel_requested() && PointTest(line, 0, *P, *Q, searchStep) != 0) {
        // A trace that outgrows maxLen, which is capped at EDGE_MAX_POINTS, is marked loopy and
        // rejected.
        if (line->numpoints >= maxLen) {
            line->loopy = 1;
            return reject_trace(line);
        }
        pts[line->numpoints++] = PointInterpolation(*P, *Q);
        const int k = line->numpoints;
        // Turn-back is measured from the core's first point.
        if (k >= 3 && TurnBack(pts[k - 1], pts[0], pts[k - 2]) != 0) *stopFlag = 1;
        else FindNewDirection(P, Q, PF, QF, &dir, stopFlag, step);
    }
    if (coreOk == 0 || line->numpoints == 0) return reject_trace(line);
    // The line is marked good before the checks below; each rejection frees it again.
    line->state = EDGE_GOOD;
    Backup(line, searchStep);
    const int extension = line->numpoints - coreCount;
    // Example: with a 40-point core, a trace of 45 points after the back-up has a 5-point
    // extension, which is not checked for a bend. At 80 points it is checked, from the core's last
    // point to the trace's last.
    if (extension >= coreCount && coreCount > 0) {
        const MyFloatPoint a = pts[coreCount - 1], b = pts[line->numpoints - 1];
        if (bends_away(line, b.x - a.x, b.y - a.y)) return reject_trace(line);
    }
    // splitIndex marks the end of the first extension; Backup and FindP1P2 use it.
    line->splitIndex = line->numpoints - 1;

    // Second extension, from the start the other way.
    if (joined) {
        const int drop = line->secondReach;
        // The back-up may leave nothing beyond the start: a trace that came
        // round to where it began, its last points all near its end. No line
        // remains to extend, and the second extension would append below the
        // buffer.
        if (line->numpoints <= drop) return reject_trace(line);
        // The reversed second-leg points ahead of the start are dropped, so the start is index 0
        // again and the second extension appends to a trace that begins there.
        for (int k = drop; k < line->numpoints; ++k) pts[k - drop] = pts[k];
        line->numpoints -= drop;
        line->splitIndex -= drop;
    }
    // The tracer goes back to the start pair facing away from the core: swapped if the core was
    // unswapped, and unswapped if it was swapped.
    restart(!forwardSwapped, opposite(forwardDir));
    int prev = 0;
    FindNewDirection(P, Q, PF, QF, &dir, stopFlag, step);
    while (*stopFlag == 0 && !cancel_requested() && PointTest(line, 1, *P, *Q, searchStep) != 0) {
        if (line->numpoints >= maxLen) {
            line->loopy = 1;
            return reject_trace(line);
        }
        const int k = line->numpoints++;
        pts[k] = PointInterpolation(*P, *Q);
        // prev is still 0 for the first appended point, so turn-back against pts[0] is tested from
        // the second point on.
        if (prev != 0 && TurnBack(pts[k], pts[0], pts[prev]) != 0) *stopFlag = 1;
        else FindNewDirection(P, Q, PF, QF, &dir, stopFlag, step);
        prev = k;
    }

    // Acceptance.
    if (line->numpoints == 0 || line->splitIndex < 0) return reject_trace(line);
    // Backup stops at splitIndex, so this back-up trims only the second extension.
    Backup(line, searchStep);
    // A trace left shorter than its core is rejected.
    if (line->numpoints < coreCount) return reject_trace(line);
    // A second extension at least as long as the core is checked for a bend over the whole trace,
    // from the first point to the last.
    if (line->numpoints - 1 - line->splitIndex >= coreCount) {
        const MyFloatPoint a = pts[0], b = pts[line->numpoints - 1];
        if (bends_away(line, b.x - a.x, b.y - a.y)) return reject_trace(line);
    }
    DoLinear(line);
    FindP1P2(line);
    // The outer-edge refit can move the line, so the end points are projected again.
    if (fit_outer_edge(line)) FindP1P2(line);
    if (CheckIfLineAlreadyFound(line) != 0) return reject_trace(line);
    // Returns 2 when the second extension kept no point past the split.
    return line->numpoints - 1 > line->splitIndex ? 1 : 2;
}

// The core is the first far leg from the start, in dir or else the opposite way on the swapped
// pair, cut back from its end until it passes LineTest. It is then extended on from its end and
// from the start the other way, trimmed and fitted. A leg or an extension also ends when the
// midpoint comes closer to the start while the direction is the reverse of the leg's start.
// Returns 1 for a kept line and 0 for a rejected one; there is no duplicate check and no
// outer-edge refit.
int TdmFinder::AztecLineSearch(TempEdgeInfo *line, MyPointColor *P, MyPointColor *Q, MyPointColor *PF,
                               MyPointColor *QF, DIRECTION dir, float farSq, float, unsigned char *stopFlag,
                               int maxLen, int step) {
    MyFloatPoint *pts = line->points;
    const TraceStart start = begin_trace(line, P, Q, dir, &maxLen);
    auto restart = [&](bool swapped, DIRECTION d) {
        restart_trace(image, start, swapped, d, P, Q, PF, QF, &dir, stopFlag, step);
    };
    // A leg: true when it ended far.
    auto leg = [&](DIRECTION legStart) {
        // Each leg writes from index 0, so the second leg replaces the first leg's points.
        int n = 0;
        float previous = 0.0f;
        while (*stopFlag == 0 && n < EDGE_MAX_POINTS && !cancel_requested()) {
            pts[n++] = PointInterpolation(*P, *Q);
            FindNewDirection(P, Q, PF, QF, &dir, stopFlag, step);
            const float d = CheckEuclidean(start.sum, *P, *Q);
            if (d < previous && CheckLineTurnBack(dir, legStart) != 0) break;
            if (d >= farSq) {
                // The pair that reached farSq is kept as the leg's last point while room remains.
                if (n < EDGE_MAX_POINTS) pts[n++] = PointInterpolation(*P, *Q);
                line->numpoints = n;
                return true;
            }
            previous = d;
        }
        line->numpoints = n;
        return false;
    };
    // Appends while the edge stays on the chord.
    auto extend = [&](int side, DIRECTION legStart) {
        float previous = CheckEuclidean(start.sum, *P, *Q);
        FindNewDirection(P, Q, PF, QF, &dir, stopFlag, step);
        // The extension returns false only when the trace outgrew maxLen.
        while (*stopFlag == 0 && !cancel_requested() && PointTest(line, side, *P, *Q, searchStep) != 0) {
            if (line->numpoints >= maxLen) {
                line->loopy = 1;
                return false;
            }
            const float d = CheckEuclidean(start.sum, *P, *Q);
            if (d < previous && CheckLineTurnBack(dir, legStart) != 0) break;
            pts[line->numpoints++] = PointInterpolation(*P, *Q);
            previous = d;
            FindNewDirection(P, Q, PF, QF, &dir, stopFlag, step);
        }
        return true;
    };

    restart(false, start.dir);
    DIRECTION coreStart = start.dir;
    if (!leg(start.dir)) {
        restart(true, opposite(start.dir));
        line->leftColor = P->color;
        coreStart = opposite(start.dir);
        if (!leg(coreStart)) return reject_trace(line);
    }
    line->traceResult = LEG_FAR;
    while (line->numpoints > 0 && LineTest(line, searchStep) == 0) --line->numpoints;
    if (!extend(0, coreStart)) return reject_trace(line);
    // Marked good only if points remain; a rejection below frees it again.
    line->state = line->numpoints > 0 ? EDGE_GOOD : EDGE_FREE;
    Backup(line, searchStep);
    // splitIndex ends the first extension, and the second Backup stops there.
    line->splitIndex = line->numpoints - 1;
    // The second extension starts from the swapped start pair facing opposite to dir, whichever
    // leg became the core.
    restart(true, opposite(start.dir));
    if (!extend(1, opposite(start.dir))) return reject_trace(line);
    if (line->numpoints == 0 || line->splitIndex < 0) return reject_trace(line);
    Backup(line, searchStep);
    DoLinear(line);
    FindP1P2(line);
    return 1;
}

// Walks the scan line from start in dir. At each colour change away from the area's bounds and not
// on a traced line, it traces the edge towards first (left for a vertical scan, up for a
// horizontal one) and, unless that trace returned 1, again the other way on the swapped pair.
// Returns 0 when the pool has no record for another trace. Returns 1 when the scan reached the
// area's edge, was cancelled or spent its trace budget.
int TdmFinder::SearchScanLine(MyPoint start, DIRECTION dir) {
    const bool across = dir == DIR_UP || dir == DIR_DOWN;
    const DIRECTION first = across ? DIR_LEFT : DIR_UP;
    const DIRECTION second = across ? DIR_RIGHT : DIR_DOWN;
    int dr, dc;
    step_of(dir, &dr, &dc);
    // The current record carries over between calls; keep replaces a kept line's record with a
    // fresh one.
    if (curEdge == nullptr) curEdge = edgeMgr.GetNextEdge();
    if (curEdge == nullptr) return 0;
    // Requires the point to be at least two pixels clear of the area's bounds.
    auto well_inside = [&](const MyPoint &p) {
        const int r = int(p.x), c = int(p.y);
        return r > image->areaTop + 1 && r < image->areaBottom - 1 && c > image->areaLeft + 1 &&
               c < image->areaRight - 1;
    };
    // A kept line takes a fresh record for the next trace.
    auto keep = [&]() {
        curEdge = edgeMgr.GetNextEdge();
        if (curEdge == nullptr) return false;
        ++edgesTaken;
        return true;
    };
    MyPoint p = start;
    while (well_inside(p) && !cancel_requested() && !TraceBudgetSpent()) {
        FindTrans2(&p, dir, &tracePoints[0], &tracePoints[1]);
        // Every scan line crosses a long edge again, pass after pass; each
        // trace from there would follow the whole edge only to find it found.
        if (well_inside(p) && !OnTracedLine(tracePoints[0], tracePoints[1])) {
            SavePoints(&tracePoints[0], &tracePoints[1], &tracePoints[4], &tracePoints[5]);
            traceDir = first;
            const int found = LineSearch(curEdge, &tracePoints[0], &tracePoints[1], &tracePoints[2], &tracePoints[3],
                                         traceDir, traceFarSq, traceNearSq, &traceFlag, maxLineLength, traceInc);
            // A kept line needs a fresh record before any further trace; if none is left, the scan
            // ends with 0.
            if (found != 0 && !keep()) return 0;
            // Result 2, a line with nothing past its split, leads to a trace the other way, as
            // result 0 does.
            if (found != 1) {
                FlipRestorePoints(&tracePoints[0], &tracePoints[1], &tracePoints[4], &tracePoints[5]);
                traceDir = second;
                if (LineSearch(curEdge, &tracePoints[0], &tracePoints[1], &tracePoints[2], &tracePoints[3], traceDir,
                               traceFarSq, traceNearSq, &traceFlag, maxLineLength, traceInc) != 0 &&
                    !keep())
                    return 0;
            }
        }
        // p sits on the last pixel before the change; one more step puts it on the new colour,
        // where the next FindTrans2 starts.
        p.x = uint32_t(int(p.x) + dr);
        p.y = uint32_t(int(p.y) + dc);
    }
    return 1;
}

// Drops the points whose row (when LadderOrientation() is set) or column lies more than 15 pixels
// from the mean of all points, and keeps the rest in order. The mean is taken once, before any
// point is dropped. Example: rows 100, 101, 99 and 140 have mean 110, so 140 (30 away) goes and
// the other three stay.
void TdmFinder::CheckPoints(TempEdgeInfo *line) {
    const int n = line->numpoints;
    if (n <= 0) return;
    const bool rows = currentSystemSetup->LadderOrientation();
    double sum = 0.0;
    for (int k = 0; k < n; ++k) sum += rows ? line->points[k].x : line->points[k].y;
    const double mean = sum / n;
    int kept = 0;
    for (int k = 0; k < n; ++k) {
        const MyFloatPoint p = line->points[k];
        const double v = rows ? p.x : p.y;
        if (std::fabs(v - mean) > kTiltPointSpread) continue;
        line->points[kept++] = p;
    }
    line->numpoints = kept;
}
