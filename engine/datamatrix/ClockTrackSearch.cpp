// The clock-track search: lines cast parallel to one L side at growing
// distance count the colour changes they cross; the count is high over the
// alternating clock track and drops to nothing in the quiet zone beyond it.
// Each such peak and valley of the two sides' profiles is a track candidate;
// a pair of candidates is fitted, counted, sized and decoded.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DebugTrace.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/ClockTrackFit.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/LFinder.h"
#include "engine/datamatrix/LineWalk.h"
#include "engine/datamatrix/LSideHelpers.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/QuickDecodeInfo.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"

// Track pairs accepted since start-up (a debugging aid).
int gccounter = 0;

namespace {

constexpr float kSquareReach = 1.5f;
constexpr float kRectangularReach = 1.25f;
// Leading search lines skipped: 7.5 apertures from the L side.
constexpr float kSkipApertures = 7.5f;
// A valley below 15 % of its peak (plus one) ends a track candidate.
constexpr int kValleyPercent = 15;
constexpr int kNoValley = 4095;
// Pair tolerances of the square reading on the profile positions.
constexpr float kLooseShare = 0.5f;
constexpr float kTightShare = 0.15f;
// Noise band around the threshold, as a share of the distance to each extreme.
constexpr float kNoiseShare = 0.08f;
// Square counts up to this are single-region symbols.
constexpr int kLargestSingleRegion = 15;

unsigned char opposite(unsigned char colour) { return colour == PIXEL_BLACK ? PIXEL_WHITE : PIXEL_BLACK; }

struct Vec {
    float x, y;
};

float length_of(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
IntPoint rounded(Vec v) { return IntPoint{int(std::lround(v.x)), int(std::lround(v.y))}; }

// Re-expresses the track's search lines in the given type, so that they
// share the parallel side's line type (the fitting mixes the two).
void convert_lines(ClockTrack *t, LINETYPE type) {
    if (t->lineType == type) return;
    for (unsigned i = 0; i < t->lineCount; ++i) {
        const float s = t->lineSlope[i];
        if (std::fabs(s) < 1e-6f) continue;
        t->lineSlope[i] = 1.0f / s;
        t->lineIntercept[i] = -t->lineIntercept[i] / s;
    }
    t->lineType = type;
}

// Liang-Barsky clip of p .. q to the rectangle; false when nothing is left.
bool clip(float *x0, float *y0, float *x1, float *y1, float top, float bottom, float left, float right) {
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = *x1 - *x0, dy = *y1 - *y0;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {*x0 - top, bottom - *x0, *y0 - left, right - *y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0f) {
            if (q[k] < 0.0f) return false;
            continue;
        }
        const float r = q[k] / p[k];
        if (p[k] < 0.0f) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    const float sx = *x0, sy = *y0;
    *x0 = sx + t0 * dx;
    *y0 = sy + t0 * dy;
    *x1 = sx + t1 * dx;
    *y1 = sy + t1 * dy;
    return true;
}

// At most this share of the modules just outside an L may read dark for
// them to be a quiet zone.
constexpr int kQuietDarkPercent = 25;

// The row below the L's bottom side and the column left of its left side
// read as a quiet zone: one of them with at most kQuietDarkPercent of its
// modules dark.
bool quiet_beside_l(TdmFinder *f) {
    const int R = f->rows + 2, K = f->cols + 2;
    int darkLeft = 0, darkBelow = 0;
    for (int i = 0; i < R; ++i) darkLeft += ModuleBitAt(f->GetModuleCenter_SeaOfPoints(i, -1));
    for (int j = 0; j < K; ++j) darkBelow += ModuleBitAt(f->GetModuleCenter_SeaOfPoints(R, j));
    return darkLeft * 100 <= kQuietDarkPercent * R || darkBelow * 100 <= kQuietDarkPercent * K;
}

// A search line that runs along a row of module edges of a turned symbol
// crosses the edge's pixel steps again and again: it alone counts many
// times the changes of the lines beside it, and taken for a track's peak it
// hides the track. Such a line counts as the larger of its neighbours.
void flatten_spikes(int *profile, unsigned n) {
    int before = n != 0 ? profile[0] : -1;
    for (unsigned i = 1; i + 1 < n; ++i) {
        const int v = profile[i], after = profile[i + 1];
        const int larger = before > after ? before : after;
        if (before >= 0 && after >= 0 && 2 * v > 3 * larger) profile[i] = larger;
        before = v;
    }
}

// The centre line of track t at offset from its fitted edge, and the
// elements measured along it; false when the verification was cancelled.
bool measure_along(TdmFinder *f, ClockTrack *t, ClockTrack *partner, float offset) {
    FindMidIntercept(t, offset);
    f->MeasureTdists4(t, partner);
    if (cancel_requested()) return false;
    f->GetInkSpread(t);
    return true;
}

// A fitted edge is where the threshold cuts the track's outer modules:
// modules blurred or printed thinner than half a pair leave it inside the
// symbol's edge, thicker ones outside. Half a module in from it is then off
// the modules' middle, and at four pixels a module blurred by a third of one
// off the modules altogether. As along the track, the centres lie half a
// module widened by the ink spread in from the edge. A spread measured off
// the modules is no measure: the line that crosses more of the track's
// elements is kept. Both tracks are one print of one spread, so a track
// whose own line runs off its modules is tried at its partner's spread too,
// kept only where that crosses more elements. t comes measured at offset.
bool centre_track(TdmFinder *f, ClockTrack *t, ClockTrack *partner, float offset, float partnerSpread) {
    float kept = offset, last = offset;
    int crossed = t->elementCount;
    const float spreads[2] = {t->inkSpread, partnerSpread};
    for (int k = 0; k < 2; ++k) {
        const float at = offset * (1.0f + spreads[k]);
        if (k == 1 && spreads[1] == spreads[0]) break;
        if (!measure_along(f, t, partner, at)) return false;
        last = at;
        if (t->elementCount > crossed || (k == 0 && t->elementCount == crossed)) {
            kept = at;
            crossed = t->elementCount;
        }
    }
    return kept == last || measure_along(f, t, partner, kept);
}

// A line counting v is past the track, where its changes have ended.
bool quiet_line(const ClockTrack *t, int v) { return (v - 1) * 100 < kValleyPercent * t->peakValue; }

bool found_valley(const ClockTrack *t) { return t->peakValue > 1 && quiet_line(t, t->valleyValue); }

// The search line the track's outer edge is crossed from. The valley is
// where the count fell lowest. Behind a track inside the symbol that can be
// a module past the solid column that opens the next region: the column
// counts no lower than that region's first data column, and the count may
// reach its least only over the data column. Crossed from there, the edge
// points fall on the data column's edges with the solid column, a module
// out and on a few of its modules only. A valley more than a module past the
// peak gives way to the first quiet line past the peak, on the solid column
// or in the quiet zone, with nothing between it and the track.
int edge_valley(const ClockTrack *t, float module) {
    if (t->lineDistance[t->valleyIndex] <= t->lineDistance[t->peakIndex] + module) return t->valleyIndex;
    for (int i = t->peakIndex + 1; i < t->valleyIndex; ++i)
        if (t->profile[i] >= 0 && quiet_line(t, t->profile[i])) return i;
    return t->valleyIndex;
}

// The found test of a rise after a fall, made before the rise can replace
// the peak: the valley is weighed with the rising line, as the search
// weighs every line before it tests; a fall of one line to the valley
// leaves nothing else to weigh, its turn having cleared the valley.
bool rise_ends_valley(ClockTrack *t, int v, int u) {
    if (v >= t->valleyValue) return found_valley(t);
    const int valley = t->valleyValue, at = t->valleyIndex;
    t->valleyValue = v;
    t->valleyIndex = u;
    if (found_valley(t)) return true;
    t->valleyValue = valley;
    t->valleyIndex = at;
    return false;
}

}  // namespace

void TdmFinder::DoSlineLoop(TempEdgeInfo *sideA, TempEdgeInfo *sideB, MyFloatPoint corner) {
    track1->ReInit();
    track2->ReInit();
    const bool aFar1 = MgeEuclidean(sideA->P1, corner) > MgeEuclidean(sideA->P2, corner);
    const MyFloatPoint aEnd = aFar1 ? sideA->P1 : sideA->P2;
    const unsigned char colourA = aFar1 ? opposite(sideA->leftColor) : sideA->leftColor;
    const bool bFar1 = MgeEuclidean(sideB->P1, corner) > MgeEuclidean(sideB->P2, corner);
    const MyFloatPoint bEnd = bFar1 ? sideB->P1 : sideB->P2;
    const unsigned char colourB = bFar1 ? sideB->leftColor : opposite(sideB->leftColor);
    Vec A{aEnd.x - corner.x, aEnd.y - corner.y};
    Vec B{bEnd.x - corner.x, bEnd.y - corner.y};
    Vec D{0.0f, 0.0f};
    if (multiDataAlt == 0) {
        A = Vec{A.x * kSquareReach, A.y * kSquareReach};
        B = Vec{B.x * kSquareReach, B.y * kSquareReach};
        const float la = length_of(A), lb = length_of(B);
        if (la < lb && la > 0.0f)
            A = Vec{A.x * lb / la, A.y * lb / la};
        else if (lb < la && lb > 0.0f)
            B = Vec{B.x * la / lb, B.y * la / lb};
        D = Vec{A.x + B.x, A.y + B.y};
    } else {
        A = Vec{A.x * kRectangularReach, A.y * kRectangularReach};
        B = Vec{B.x * kRectangularReach, B.y * kRectangularReach};
    }
    // The lines that see the L's own edge blurred by the attempt's aperture:
    // an attempt below the set aperture skips less, or the short side of a
    // rectangle of small modules is skipped whole.
    const float skipLength = kSkipApertures * apertureDiam;
    auto skip_of = [&](Vec walk) {
        const float l = length_of(walk);
        if (l <= 0.0f) return 0;
        return int(std::fmax(std::fabs(walk.x), std::fabs(walk.y)) / l * skipLength);
    };
    const IntPoint c = rounded(Vec{corner.x, corner.y});
    const IntPoint diag = rounded(D);
    TraceEdge(c, rounded(Vec{corner.x + A.x, corner.y + A.y}), rounded(B), diag, skip_of(A), colourA, track1);
    TraceEdge(c, rounded(Vec{corner.x + B.x, corner.y + B.y}), rounded(A), diag, skip_of(B), colourB, track2);
    convert_lines(track1, sideB->lineType);
    convert_lines(track2, sideA->lineType);

    const Vec walks[2] = {A, B};
    ClockTrack *tracks[2] = {track1, track2};
    for (int k = 0; k < 2; ++k) {
        ClockTrack *t = tracks[k];
        const unsigned n = t->lineCount;
        const float walk = length_of(walks[k]);
        for (unsigned i = 0; i < n; ++i) {
            t->rawProfile[i] = t->profile[i];
            if (multiDataAlt == 0 && t->profile[i] >= 0 && i > 0) {
                const unsigned v = unsigned(t->profile[i]);
                t->profile[i] = int((2u * n * v + (3u * i) / 2u) / (3u * i));
            }
            t->lineDistance[i] = n != 0 ? float(i) * walk / float(n) : 0.0f;
        }
        flatten_spikes(t->profile, n);
    }
}

void TdmFinder::TraceEdge(IntPoint from, IntPoint to, IntPoint dir, IntPoint diag, int skip, unsigned char colour,
                          ClockTrack *t) {
    const bool rows = std::abs(dir.y) < std::abs(dir.x);
    t->lineType = rows ? YFROMX : XFROMY;
    const float slope = rows ? float(dir.y) / float(dir.x) : (dir.y != 0 ? float(dir.x) / float(dir.y) : 0.0f);
    t->lineCount = 0;
    WalkLine(from, to, [&](int x, int y) {
        const unsigned i = t->lineCount;
        if (i >= unsigned(CT_MAX_LINES)) return false;
        t->lineSlope[i] = slope;
        t->lineIntercept[i] = rows ? float(y) - slope * float(x) : float(x) - slope * float(y);
        const IntPoint p{x, y};
        t->profile[i] = int(i) < skip ? -1 : CountTransitions(p, IntPoint{x + dir.x, y + dir.y}, from, diag, colour, t);
        t->lineCount = i + 1;
        return true;
    });
}

int TdmFinder::CountTransitions(IntPoint p, IntPoint q, IntPoint corner, IntPoint diag, unsigned char colour,
                                ClockTrack *) {
    if (p.x == q.x && p.y == q.y) return 0;
    float x0 = float(p.x), y0 = float(p.y), x1 = float(q.x), y1 = float(q.y);
    if (diag.x != 0 || diag.y != 0) {
        // Cut where the line crosses the diagonal through the corner.
        const float ex = x1 - x0, ey = y1 - y0;
        const float den = ex * float(diag.y) - ey * float(diag.x);
        if (den != 0.0f) {
            const float cx = float(corner.x) - x0, cy = float(corner.y) - y0;
            const float t = (cx * float(diag.y) - cy * float(diag.x)) / den;
            if (t >= 0.0f && t <= 1.0f) {
                x1 = x0 + t * ex;
                y1 = y0 + t * ey;
            }
        }
    }
    if (!clip(&x0, &y0, &x1, &y1, 0.0f, float(image->getheight() - 1), 0.0f, float(image->getwidth() - 1)))
        return 0;
    const DmxVerifyInfo *info = verifyInfo != nullptr ? verifyInfo : dvi;
    const int T = int(image->GetThresh());
    const int rmax = info != nullptr ? info->rmax : 255, rmin = info != nullptr ? info->rmin : 0;
    const int low = int(float(T) - kNoiseShare * float(T - rmin));
    const int high = int(float(T) + kNoiseShare * float(rmax - T));
    const IntPoint a{int(std::lround(x0)), int(std::lround(y0))}, b{int(std::lround(x1)), int(std::lround(y1))};
    profileSteps += std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1;
    int count = -1;
    int previous = -1;
    WalkLine(a, b,
              [&](int r, int c) {
                  const int now = image->Getpixelthresh(unsigned(r), unsigned(c)) != 0 ? PIXEL_WHITE : PIXEL_BLACK;
                  if (previous < 0) {
                      previous = now;
                      return true;
                  }
                  if (now == previous) return true;
                  const int grey = int(image->Getpixel(unsigned(r), unsigned(c)));
                  if (grey >= low && grey < high) return true;
                  previous = now;
                  if (now == colour) count += 2;
                  return true;
              });
    return count < 0 ? 0 : count;
}

int TdmFinder::FindVallyCandidate(ClockTrack *t) {
    const unsigned n = t->lineCount;
    bool falling;
    unsigned u;
    if (t->nextIndex == 0 || (t->nextIndex < n && t->profile[t->nextIndex] < 0)) {
        unsigned i = t->nextIndex;
        while (i < n && t->profile[i] < 0) ++i;
        if (i >= n) return 0;
        t->lastValue = t->peakValue = t->valleyValue = t->profile[i];
        t->peakIndex = t->valleyIndex = int(i);
        falling = i + 1 < n && t->profile[i + 1] <= t->profile[i];
        u = i + 1;
    } else {
        const unsigned p = unsigned(t->peakIndex);
        t->peakValue = 0;
        t->valleyValue = kNoValley;
        t->lastValue = t->profile[p];
        falling = p + 1 < n && t->profile[p + 1] <= t->profile[p];
        u = t->nextIndex;
    }
    for (; u < n; ++u) {
        const int v = t->profile[u];
        // A rise after a fall weighs the valley against its peak before the
        // rise can become the new peak: a rise back to the peak's count would
        // otherwise replace both unweighed. The solid column that opens a
        // symbol's second data region is such a valley whenever the column
        // after it counts as many changes as the first region's clock track.
        if (v > t->lastValue && falling && rise_ends_valley(t, v, int(u))) {
            t->nextIndex = u + 1;
            t->stopValue = v;
            return 1;
        }
        if (v >= t->peakValue) {
            t->peakValue = v;
            t->peakIndex = int(u);
            t->valleyValue = kNoValley;
        }
        if (v < t->valleyValue) {
            t->valleyValue = v;
            t->valleyIndex = int(u);
        }
        t->nextIndex = u + 1;
        if (v > t->lastValue && falling) {
            const bool bump = (u + 1 < n && t->profile[u + 1] < v) || (u + 2 < n && t->profile[u + 2] < v);
            if (!bump) {
                falling = false;
                t->peakValue = v;
                t->peakIndex = int(u);
                t->valleyValue = kNoValley;
                t->valleyIndex = 0;
            }
        } else if (v < t->lastValue && falling) {
            if (found_valley(t)) {
                t->stopValue = v;
                return 1;
            }
        } else if (v < t->lastValue) {
            falling = true;
            t->valleyValue = kNoValley;
        }
        t->lastValue = v;
    }
    if (cancel_requested() || !found_valley(t)) return 0;
    t->stopValue = t->lastValue;
    return 1;
}

int TdmFinder::FindClockTrack(TempEdgeInfo *sideA, TempEdgeInfo *sideB, MyFloatPoint corner, unsigned char endFlags,
                              unsigned char quick) {
    const Settings *s = currentSystemSetup;
    const bool dotPeen = s->DotPeen() != 0;
    const bool square = multiDataAlt == 0;
    DmxVerifyInfo *info = verifyInfo != nullptr ? verifyInfo : dvi;
    if (TrackSearchSpent()) return 0;
    if (dotPeen) image->SetActiveImage(BLURRED_PLANE);
    FindBisectingLine(sideA, sideB, corner, 0, &bisectSlope, &bisectIntercept, &bisectType);
    SetupSearchLines(sideA, sideB, corner, endFlags);
    DebugTimeLine("About to DoSLineLoop loop S: %ld, uS: %ld\n");
    DoSlineLoop(sideA, sideB, corner);
    DebugTimeLine("End of DoSLineLoop loop S: %ld, uS: %ld\n");
    if (cancel_requested()) return 0;
    if (dotPeen) image->SetActiveImage(BLACK_IMAGE_PLANE);

    track1->parallelSide = sideB;
    track1->crossSide = sideA;
    track2->parallelSide = sideA;
    track2->crossSide = sideB;
    const bool aNearP1 = MgeEuclidean(sideA->P1, corner) <= MgeEuclidean(sideA->P2, corner);
    if ((aNearP1 && sideA->leftColor == PIXEL_WHITE) || (!aNearP1 && sideA->leftColor == PIXEL_BLACK)) {
        horzTrack = track1;
        vertTrack = track2;
    } else {
        horzTrack = track2;
        vertTrack = track1;
    }
    horzTrack->isHorizontal = 1;
    vertTrack->isHorizontal = 0;
    horzTrack->isOuter = vertTrack->isOuter = 1;
    if (multiDataRegions == 0) CheckForInvert();

    DebugTimeLine("Start of valley canidate search S: %ld, uS: %ld\n");
    ClockTrack *H = horzTrack, *V = vertTrack;
    ClockTrack *const first = track1, *const second = track2;
    for (;;) {
        if (FindVallyCandidate(H) == 0 || cancel_requested()) break;
        V->ReInit();
        for (;;) {
            if (FindVallyCandidate(V) == 0 || cancel_requested()) break;
            // A pair whose further regions were found but whose codewords
            // failed leaves the working pair on the last region's tracks;
            // the next pair is fitted on this L's own.
            track1 = first;
            track2 = second;
            horzTrack = H;
            vertTrack = V;
            if (square) {
                float tV, tP, sV, sP;
                if (multiDataRegions == 0) {
                    trackGapCol = std::abs(V->valleyIndex - H->valleyIndex);
                    trackGapRow = std::abs(V->peakIndex - H->peakIndex);
                    tV = kLooseShare * float(V->valleyIndex);
                    tP = kLooseShare * float(V->peakIndex);
                    sV = kTightShare * float(V->valleyIndex);
                    sP = kTightShare * float(V->peakIndex);
                } else {
                    tV = float(trackGapCol) + kLooseShare * float(V->valleyIndex);
                    sV = float(trackGapCol) + kTightShare * float(V->valleyIndex);
                    tP = float(trackGapRow) + kLooseShare * float(V->peakIndex);
                    sP = float(trackGapRow) + kTightShare * float(V->peakIndex);
                }
                const float hv = float(H->valleyIndex), vv = float(V->valleyIndex);
                const float hp = float(H->peakIndex), vp = float(V->peakIndex);
                // A further region's track pair must agree in its valleys;
                // its peaks may lie on a busier data row before the track,
                // the module counts, held to the first region's, decide.
                const bool peaksCount = multiDataRegions == 0;
                if (!(hv > vv - tV && hv < vv + tV) || (peaksCount && !(hp > vp - tP && hp < vp + tP))) continue;
                if (hv > vv + sV || hv < vv - sV || (peaksCount && (hp > vp + sP || hp < vp - sP))) continue;
            }
            if (TrackSearchSpent()) return 0;
            ++trackPairs;
            if (info != nullptr) info->lWidthCheck = 0;
            debugprintf("\n passed within 15%%");
            // Half a module of each track: its length, the other track's
            // distance from the L, over its count.
            const float oV = ProcessCTOffset(H, V->rawProfile[V->peakIndex]);
            const float oH = ProcessCTOffset(V, H->rawProfile[H->peakIndex]);
            FindCTLine2(V, edge_valley(V, 2.0f * oV));
            FindCTLine2(H, edge_valley(H, 2.0f * oH));
            if (FindCTPoints(V, H) == 0) continue;
            if (FindCTBestFit(V, 0) == 0 || cancel_requested()) continue;
            if (FindCTBestFit(H, 0) == 0 || cancel_requested()) continue;
            FindBestFitBoundary(H, V);
            if (!measure_along(this, V, H, oV) || !measure_along(this, H, V, oH)) break;
            const float spreadV = V->inkSpread, spreadH = H->inkSpread;
            if (!centre_track(this, V, H, oV, spreadH) || !centre_track(this, H, V, oH, spreadV)) break;
            FindmidCTside(H, V);
            if (gccounter == 3) debugprintf("COUNTER REACHED 3 OH break here");
            debugprintf("\ncalling get centers");
            vertCount = GetCenters3(V, H);
            horzCount = GetCenters3(H, V);
            debugprintf("\nback from get centers");
            const bool countsFit = square ? vertCount == horzCount : vertCount != horzCount;
            if (!countsFit || vertCount <= 0 || horzCount <= 0 || vertCount % 2 != 0 || horzCount % 2 != 0) continue;
            GetSymbolPoints();
            ++gccounter;
            FlipVertCT();
            rows = vertCount;
            cols = horzCount;
            V->moduleCount = static_cast<uint8_t>(vertCount);
            H->moduleCount = static_cast<uint8_t>(horzCount);
            const int sized = CalcCWinfo();
            if (sized == 0) continue;
            if (numRegions != 1) debugprintf("\nnot a single data region symbol");
            rows -= 2;
            cols -= 2;
            FillLCenterArrays(0);
            FillLCenterArrays(1);

            // Single region, first region of several, or a further region.
            const int quietZone = CheckForMultiDataSegs();
            if (multiDataRegions > 0) {
                if (clockTracks[0]->moduleCount == H->moduleCount && clockTracks[1]->moduleCount == V->moduleCount)
                    return sized;
                continue;
            }
            bool regionSearch = false;
            if (numRegions > 1) {
                if (square && s->NewGrade() == 0) {
                    SaveCTInfo();
                    if (info != nullptr) {
                        info->noFailedCandidate = 0;
                        info->ctInfoSaved = 1;
                        info->savedInverted = info->light_module_flag;
                    }
                    if (quietZone == 0 && (!quiet_beside_l(this) || FindMultiData(quick) == 0)) continue;
                } else {
                    if (quietZone != 0) continue;
                    regionSearch = true;
                }
            } else if (quietZone == 0) {
                regionSearch = true;
            }
            if (regionSearch) {
                if (!(!square || vertCount > kLargestSingleRegion || horzCount > kLargestSingleRegion)) continue;
                // The first region of a symbol has the quiet zone beside its
                // L; an alignment pattern inside a larger symbol has another
                // region's clock track there.
                if (!quiet_beside_l(this)) continue;
                if (FindMultiData(quick) == 0) continue;
            }

            FindOuterSymbolPoints();
            // The whole symbol from its regions, each with its border rows
            // and columns.
            const int down = regions_down(multiDataRegions), across = regions_across(multiDataRegions);
            if (across > 1) {
                rows = (rows + 2) * down;
                cols = (cols + 2) * across;
                if (CalcCWinfo() == 0) {
                    multiDataRegions = 0;
                    numRegions = 0;
                    continue;
                }
                rows -= 2 * down;
                cols -= 2 * across;
            }

            ecc200();
            FillArray();
            const int corrected = DoECC(dataCodewords, corrCodewords, DMX_PRIME_POLY);
            if (corrected == 0) {
                if (quick != 0) return 1;
                multiDataRegions = 0;
                numRegions = 0;
                if (quickInfo != nullptr) {
                    quickInfo->multiDataAlt = multiDataAlt;
                    quickInfo->state = QUICK_DECODE_STORED;
                    CopyLines(sideA, &quickInfo->savedLines[0]);
                    CopyLines(sideB, &quickInfo->savedLines[1]);
                }
                continue;
            }
            DebugTimeLine("End of valey canidate loop S: %ld, uS: %ld\n");
            if (info != nullptr) {
                info->confidenceMargin =
                    std::fmax(GetLateralDerivative(V->midStart.x, V->midStart.y, V->midCorner.x, V->midCorner.y),
                              GetLateralDerivative(H->midStart.x, H->midStart.y, H->midCorner.x, H->midCorner.y));
                info->eccFailed = 0;
                info->noFailedCandidate = 1;
            }
            if (quickInfo != nullptr) quickInfo->state = QUICK_DECODE_EMPTY;
            return 1;
        }
        if (cancel_requested()) break;
    }
    DebugTimeLine("End of valey canidate loop S: %ld, uS: %ld\n");
    return 0;
}
