// Measures along a found clock track: element widths, ink spread, the median
// bar and space, bar-width gain and transition ratio.

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DebugTrace.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/TdmFinder.h"

namespace {

// Start refinement: how far (squared pixels) the start may move to its edge.
constexpr float kStartReachSq = 5.0f;
// Element widths this near (squared) to nothing count as one pixel.
constexpr float kTinyElementSq = 0.5f;
constexpr int kMaxPairSums = 150;
// Pairs within this share of the median pair width measure the ink spread.
constexpr float kSpreadLow = 0.75f;
constexpr float kSpreadHigh = 1.25f;

bool inside_image(const Bitmapfile *image, MyFloatPoint p) {
    return p.x >= float(image->areaTop) && p.x <= float(image->areaBottom) && p.y >= float(image->areaLeft) &&
           p.y <= float(image->areaRight);
}

float distance(MyFloatPoint a, MyFloatPoint b) { return std::sqrt(MgeEuclidean(a, b)); }

}  // namespace

void TdmFinder::MeasureTdists4(ClockTrack *t, ClockTrack *partner) {
    t->elementCount = 0;
    Bitmapfile *img = t->image != nullptr ? t->image : image;
    if (!inside_image(img, t->midStart)) return;
    const TempEdgeInfo *side = t->parallelSide;
    const LINETYPE stepType = side->lineType;
    const bool alongRows = stepType == YFROMX;
    const float step = float(alongRows ? side->stepRow : side->stepCol);
    const MyFloatPoint end =
        Intersect(t->fitSlope, t->midIntercept, t->lineType, partner->fitSlope, partner->fitIntercept, partner->lineType);
    const float endCoord = alongRows ? end.x : end.y;
    // The point of the centre line at stepped coordinate v.
    auto at = [&](float v) {
        return alongRows ? MyFloatPoint{v, FindPointOnLine(t->lineType, 0, v, t->fitSlope, t->midIntercept)}
                         : MyFloatPoint{FindPointOnLine(t->lineType, 1, v, t->fitSlope, t->midIntercept), v};
    };
    auto colour = [&](MyFloatPoint p) {
        return img->Getpixelthresh(unsigned(p.x + 0.5f), unsigned(p.y + 0.5f));
    };
    // The edge between two walk positions, on the centre line.
    auto edge = [&](MyFloatPoint a, MyFloatPoint b) {
        return at(InterpolateSP2(localThresh, img, a, b, stepType, 0.5f, 0.5f));
    };
    const int marked = verifyInfo != nullptr && verifyInfo->light_module_flag != 0 ? PIXEL_WHITE : PIXEL_BLACK;

    // The start moves onto the nearest edge of its element.
    const float s0 = alongRows ? t->midStart.x : t->midStart.y;
    const bool startMarked = colour(t->midStart) == marked;
    MyFloatPoint start = t->midStart;
    {
        const float dir = startMarked ? -step : step;
        MyFloatPoint prev = t->midStart;
        for (int k = 1;; ++k) {
            const MyFloatPoint p = at(s0 + dir * float(k));
            if (!inside_image(img, p)) return;
            if (MgeEuclidean(p, t->midStart) >= kStartReachSq) break;
            if ((colour(p) == marked) != startMarked) {
                start = startMarked ? edge(p, prev) : edge(prev, p);
                break;
            }
            prev = p;
        }
    }
    float *w = t->elementWidths;
    int n = 0;
    if (startMarked) w[n++] = -1.0f;

    // Along the track to the partner's edge.
    const float from = alongRows ? start.x : start.y;
    bool inMarked = startMarked;
    MyFloatPoint lastEdge = start;
    MyFloatPoint prev = start;
    for (int k = 1;; ++k) {
        if (cancel_requested()) return;
        const float v = from + step * float(k);
        const MyFloatPoint p = at(v);
        if (step > 0.0f ? v > endCoord : v < endCoord) {
            const float rest = distance(lastEdge, end);
            if (rest > 0.0f && n < CT_MAX_ELEMENTS) w[n++] = rest;
            break;
        }
        if (!inside_image(img, p)) {
            t->elementCount = 0;
            return;
        }
        const bool m = colour(p) == marked;
        if (m != inMarked) {
            const MyFloatPoint e = edge(prev, p);
            float width = distance(lastEdge, e);
            if (n >= 1 && width * width <= kTinyElementSq) width = 1.0f;
            w[n++] = width;
            lastEdge = e;
            inMarked = m;
            if (n >= CT_MAX_ELEMENTS) {
                debugprintf("\nBlowing up at dbparrayindex!!!");
                break;
            }
        }
        prev = p;
    }
    t->elementCount = n;
    if (n > 1 && n % 2 == 0) t->elementCount = --n;
    if (n > 2) {
        float sums[kMaxPairSums];
        int count = 0;
        for (int k = 1; k + 1 <= n - 2 && count < kMaxPairSums; ++k) sums[count++] = w[k] + w[k + 1];
        if (count > 0) {
            std::sort(sums, sums + count);
            t->medianPairWidth = sums[count / 2];
        }
    }
}

void TdmFinder::GetInkSpread(ClockTrack *t) {
    if (t->elementCount < 4) return;
    const float median = t->medianPairWidth;
    double sum = 0.0;
    int terms = 0;
    for (int k = 2; k <= t->elementCount - 2; ++k) {
        const float pair = t->elementWidths[k - 1] + t->elementWidths[k];
        if (!(pair > kSpreadLow * median && pair < kSpreadHigh * median)) continue;
        const float half = pair / 2.0f;
        const float markedWidth = t->elementWidths[k % 2 == 1 ? k : k - 1];
        sum += (markedWidth - half) / half;
        ++terms;
    }
    if (terms > 0) t->inkSpread = float(sum / terms);
}

int TdmFinder::GetMedianBarSpace(ClockTrack *t) {
    t->medianBarIndex = 0;
    t->medianSpaceIndex = 0;
    const int n = t->elementCount;
    const int middle = n / 2;
    auto matches = [&](int k) {
        return k >= 1 && k + 1 < n && t->elementWidths[k] + t->elementWidths[k + 1] == t->medianPairWidth;
    };
    int down = -1, up = -1;
    for (int k = middle; k >= 1; --k)
        if (matches(k)) {
            down = k;
            break;
        }
    for (int k = middle; k + 1 < n; ++k)
        if (matches(k)) {
            up = k;
            break;
        }
    if (down < 0 && up < 0) return 0;
    const int k = (up >= 0 && (down < 0 || up - middle <= middle - down)) ? up : down;
    t->medianBarIndex = k % 2 == 1 ? k : k + 1;
    t->medianSpaceIndex = k % 2 == 1 ? k + 1 : k;
    return 1;
}

namespace {

// Widths of the marked and of the unmarked elements of a track, added up.
void add_elements(const ClockTrack *t, double *marked, double *unmarked) {
    if (t == nullptr) return;
    for (int k = 1; k < t->elementCount; ++k) (k % 2 == 1 ? *marked : *unmarked) += t->elementWidths[k];
}

float marked_share(double marked, double unmarked) {
    const double total = marked + unmarked;
    return total > 0.0 ? float(marked / total) : 0.0f;
}

// Marked share of the outer tracks of one direction: the horizontal tracks
// of the top row of regions, or the vertical tracks of the right column.
float outer_ink_spread(const TdmFinder *f, bool horizontal) {
    if (!f->SeveralRegions()) {
        double marked = 0.0, unmarked = 0.0;
        add_elements(horizontal ? f->horzTrack : f->vertTrack, &marked, &unmarked);
        return marked_share(marked, unmarked);
    }
    const int down = regions_down(f->multiDataRegions), across = regions_across(f->multiDataRegions);
    double marked = 0.0, unmarked = 0.0;
    if (horizontal)
        for (int cb = 0; cb < across; ++cb) add_elements(f->clockTracks[2 * (cb * down + down - 1)], &marked, &unmarked);
    else
        for (int k = 0; k < down; ++k) add_elements(f->clockTracks[2 * ((across - 1) * down + k) + 1], &marked, &unmarked);
    return marked_share(marked, unmarked);
}

}  // namespace

float TdmFinder::GetClockTrackInkSpread(ClockTrack *a, ClockTrack *b) {
    double marked = 0.0, unmarked = 0.0;
    add_elements(a, &marked, &unmarked);
    add_elements(b, &marked, &unmarked);
    return marked_share(marked, unmarked);
}

float TdmFinder::GetVerticalBWG() { return outer_ink_spread(this, false); }

float TdmFinder::GetHorizontalBWG() { return outer_ink_spread(this, true); }

float TdmFinder::CTTransitionRatioTest2(unsigned char type) {
    // Lines A (along the track) and B (beside it, outside) as grid indices:
    // a fixed row or column and the span of the other index.
    struct Lines {
        bool row;     // the lines run along a grid row
        int a, b;     // the row (or column) of line A and of line B
        int from, to; // span of the other index
    };
    Lines L{};
    ClockTrack *track;
    if (!SeveralRegions()) {
        if (type == 0) {
            track = horzTrack;
            L = {true, 1, 0, 0, cols + 1};
        } else {
            track = vertTrack;
            L = {false, cols + 2, cols + 3, rows + 2, 1};
        }
    } else {
        // Test 2r is the horizontal track of region r (top row of its block),
        // 2r + 1 its vertical track (right column of its block).
        const int down = regions_down(multiDataRegions), across = regions_across(multiDataRegions);
        if (type >= 2 * down * across) return 0.0f;
        track = clockTracks[type];
        const int R = dmx_total_symbol_rows(rows + 2), K = dmx_total_symbol_cols(cols + 2);
        const int h = R / down, w = K / across;
        const int region = type / 2, cb = region / down, rb = down - 1 - region % down;
        if (type % 2 == 0)
            L = {true, rb * h + 1, rb * h, cb * w, (cb + 1) * w - 1};
        else
            L = {false, (cb + 1) * w, (cb + 1) * w + 1, rb * h + 1, (rb + 1) * h};
    }
    if (track == nullptr || track->parallelSide == nullptr || verifyInfo == nullptr) return 0.0f;
    const LINETYPE lt = track->parallelSide->lineType;
    const LINETYPE saved = track->lineType;
    track->lineType = lt;
    auto count = [&](int fixed) {
        const MyFloatPoint s = L.row ? MeasuredCentreAt(verifyInfo, fixed, L.from) : MeasuredCentreAt(verifyInfo, L.from, fixed);
        const MyFloatPoint e = L.row ? MeasuredCentreAt(verifyInfo, fixed, L.to) : MeasuredCentreAt(verifyInfo, L.to, fixed);
        return track->CTCountTransitionsOnLine3(s, e, track->fitSlope, FindInterceptFromPointSlope(lt, track->fitSlope, s));
    };
    const int onA = count(L.a);
    const int onB = count(L.b);
    track->lineType = saved;
    if (onA == 0) return 0.0f;
    return float(std::max(onB - 1, 0)) / float(onA);
}

void TdmFinder::SaveCTInfo() {
    save_left_ct.Stat_Construct(image);
    save_right_ct.Stat_Construct(image);
    copy_ct(horzTrack, &save_left_ct);
    copy_ct(vertTrack, &save_right_ct);
}
