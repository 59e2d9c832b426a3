#include "engine/qr/MicroQrSearch.h"

#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/TheoreticalGrid.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrFinder.h"

MicroQrFrame micro_qr = {};
MyFloatPoint horctrack[QR_TRACK_POINTS];
MyFloatPoint verctrack[QR_TRACK_POINTS];

namespace {

using P = MyFloatPoint;

// The last index a track may fill: entry 0 and 160 edges.
constexpr int kLastTrackEntry = QR_TRACK_POINTS - 1;

P add(P a, P b) { return P{a.x + b.x, a.y + b.y}; }
P sub(P a, P b) { return P{a.x - b.x, a.y - b.y}; }
P mul(P a, float k) { return P{a.x * k, a.y * k}; }
float norm(P a) { return std::hypot(a.x, a.y); }
P unit(P a)
{
    const float n = norm(a);
    return n == 0.0f ? P{0, 0} : mul(a, 1.0f / n);
}
P mid(P a, P b) { return mul(add(a, b), 0.5f); }

bool outside_inner(P p)
{
    return int(p.x) < bmp->areaTop || int(p.x + 0.5f) > bmp->areaBottom || int(p.y) < bmp->areaLeft ||
           int(p.y + 0.5f) > bmp->areaRight;
}

// The pixel a point reads: its centre.
P pixel_of(P p) { return P{std::floor(p.x + 0.5f), std::floor(p.y + 0.5f)}; }

unsigned char bw(P p)
{
    const P at = pixel_of(p);
    return static_cast<unsigned char>(bmp->Getpixelthresh(unsigned(at.x), unsigned(at.y)));
}

// The sub-pixel edge between two points of a walk, placed between the pixels
// they read: placed between the points themselves it would move with the
// fraction each point falls off its pixel, on a turned track by up to half a
// pixel.
P edge_between(P a, P b, int threshold) { return LinearInterpolation(pixel_of(a), pixel_of(b), threshold); }

float dot(P a, P b) { return a.x * b.x + a.y * b.y; }

P cross_lines(P p, P a, P q, P d)
{
    const float det = d.x * a.y - a.x * d.y;
    if (det == 0.0f)
        return p;
    const P w = sub(q, p);
    return add(p, mul(a, (d.x * w.y - w.x * d.y) / det));
}

// The corners of side s (0 left, 1 right, 2 top, 3 bottom), in the order
// of the corner numbering.
void side_corners(int s, int *a, int *b)
{
    static const int corners[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
    *a = corners[s][0];
    *b = corners[s][1];
}

// Dark pixels seen just outside side s of the finder.
bool side_count(int s, P centre, int v, unsigned char light, int *count)
{
    int a, b;
    side_corners(s, &a, &b);
    const P A = micro_qr.corners[a], B = micro_qr.corners[b];
    if (outside_inner(A) || outside_inner(B) || outside_inner(mid(A, B)))
        return false;
    const P along = sub(B, A);
    P out = unit(P{-along.y, along.x});
    if ((mid(A, B).x - centre.x) * out.x + (mid(A, B).y - centre.y) * out.y < 0)
        out = mul(out, -1.0f);
    const int steps = int(std::fmax(std::fabs(along.x), std::fabs(along.y)));
    *count = 0;
    for (int k = 0; k <= steps; ++k) {
        const P p = add(A, mul(along, steps == 0 ? 0.0f : float(k) / float(steps)));
        for (int j = 0; j < v; ++j) {
            const P q = add(p, mul(out, float(v) / 2 + float(j)));
            if (bw(q) != light)
                ++*count;
        }
    }
    return true;
}

// One timing track: its walk direction, the direction into the symbol, the
// corner it starts from.
struct Track {
    P start;
    P along;
    P inward;
    LINETYPE type;
};

// Walks a timing track from start; the dark runs met, or -1 when the walk
// left the inner area. Fills points and widths from entry 0 and sets last.
int walk_track(const Track &t, P start, int v, unsigned char light, MyFloatPoint *points, float *widths, int *last)
{
    const int threshold = int(bmp->GetThresh());
    P p = start;
    if (outside_inner(p))
        return -1;
    // The end of the finder along the track.
    const bool onLight = bw(p) == light;
    const P back = onLight ? mul(t.along, -1.0f) : t.along;
    P prev = p;
    for (;;) {
        if (cancel_requested())
            return -1;
        const P next = add(prev, back);
        if (outside_inner(next))
            return -1;
        const bool isLight = bw(next) == light;
        if (isLight != onLight) {
            points[0] = onLight ? edge_between(next, prev, threshold) : edge_between(prev, next, threshold);
            p = onLight ? prev : next;
            break;
        }
        prev = next;
    }
    int darkRuns = 0, n = 0;
    P runStart = p;
    unsigned char colour = bw(p);
    if (colour != light)
        ++darkRuns;
    P cur = p;
    for (;;) {
        if (cancel_requested())
            return -1;
        const P next = add(cur, t.along);
        if (outside_inner(next))
            return -1;
        const float runLength = norm(sub(next, runStart));
        const unsigned char c = bw(next);
        if (c == colour) {
            if (runLength > 1.5f * float(v))
                break;
            cur = next;
            continue;
        }
        if (runLength > 1.5f * float(v) || n >= kLastTrackEntry)
            break;
        ++n;
        points[n] = edge_between(cur, next, threshold);
        // The width between the run's two sub-pixel edges, along the track:
        // its length in whole pixels is a pixel long or short wherever an
        // edge falls near a pixel's centre, at 5 pixels a module 20 %.
        widths[n - 1] = dot(sub(points[n], points[n - 1]), t.along);
        runStart = next;
        colour = c;
        if (colour != light)
            ++darkRuns;
        cur = next;
    }
    *last = n;
    return darkRuns;
}

// The best of up to v walks, each started one pixel further towards the
// quiet zone while the dark runs are not 2 to 5.
int measure_track(const Track &t, int v, unsigned char light, MyFloatPoint *points, float *widths, int *last)
{
    int best = -1;
    *last = 0;
    P start = add(t.start, mul(t.inward, float(v / 2)));
    for (int attempt = 0; attempt < v; ++attempt) {
        const int runs = walk_track(t, start, v, light, points, widths, last);
        if (runs > best)
            best = runs;
        if (runs >= 2 && runs <= 5)
            break;
        if (runs < 0)
            return -1;
        start = sub(start, t.inward);
    }
    return best;
}

float mean(const float *values, int n)
{
    float sum = 0;
    for (int k = 0; k <= n; ++k)
        sum += values[k];
    return sum / float(n + 1);
}

// Widths 0 ... n of a track whose walk stored the edges 0 ... stored. The
// symbol's last module ends the walk unstored when its run reads long (a turned
// or grown track that meets a dark data module); it is taken as one module of
// the track's mean width, not as what an earlier walk left. False when an
// earlier module is missing.
bool complete_widths(float *widths, int stored, int n)
{
    if (stored < n)
        return false;
    if (stored == n)
        widths[n] = mean(widths, n - 1);
    return true;
}

// Turns the track's entries 0 ... n into module centres; false when one lies
// outside the inner area.
bool centres(const Track &t, P across, float pitch, const float *widths, int n, MyFloatPoint *points)
{
    for (int k = 0; k <= n; ++k) {
        const P onLine = cross_lines(t.start, t.along, points[k], across);
        const P c = add(add(onLine, mul(across, pitch / 2)), mul(t.along, widths[k] / 2));
        if (outside_inner(c))
            return false;
        points[k] = c;
    }
    return true;
}

Aline fitted(const MyFloatPoint *points, LINETYPE type, int count)
{
    const LinReg fit = DoLinearRegression(points, type, count);
    return Aline{float(fit.intercept), float(fit.slope), type};
}

}  // namespace

LinReg DoLinearRegression(const MyFloatPoint *points, LINETYPE type, int count)
{
    LinReg fit;
    linreg_clear(&fit);
    for (int k = 0; k < count; ++k) {
        if (type == YFROMX)
            linreg_addpoint(&fit, points[k].x, points[k].y);
        else
            linreg_addpoint(&fit, points[k].y, points[k].x);
    }
    linreg_compute(&fit);
    return fit;
}

int try_microQR(int index)
{
    qrFinderPattern &f = qr_patterns[index];
    const int v = int(0.25f * f.size + 0.5f);
    if (v < 1 || bmp == nullptr || dvi == nullptr)
        return 0;
    const unsigned char light = dvi->light_module_flag != 0 ? PIXEL_BLACK : PIXEL_WHITE;
    micro_qr.quietSides[0] = micro_qr.quietSides[1] = 5;
    micro_qr.horzDarkRuns = micro_qr.vertDarkRuns = 0;
    qrDec.microPitchAcross = qrDec.microPitchDown = 0;
    P *c = micro_qr.corners;
    c[0] = Intersect(&f.leftLine, &f.topLine);
    c[1] = Intersect(&f.leftLine, &f.bottomLine);
    c[2] = Intersect(&f.rightLine, &f.topLine);
    c[3] = Intersect(&f.rightLine, &f.bottomLine);
    for (int k = 0; k < 4; ++k)
        if (outside_inner(c[k]))
            return 0;
    Aline d1, d2;
    FindLineFromTwoPoints(&d1, &c[0], &c[3]);
    FindLineFromTwoPoints(&d2, &c[1], &c[2]);
    const P centre = Intersect(&d1, &d2);
    f.centreY = centre.x;
    f.centreX = centre.y;

    int counts[4];
    for (int s = 0; s < 4; ++s) {
        if (cancel_requested() || !side_count(s, centre, v, light, &counts[s]))
            return 0;
    }
    int first = 0;
    for (int s = 1; s < 4; ++s)
        if (counts[s] < counts[first])
            first = s;
    int second = -1;
    for (int s = 0; s < 4; ++s)
        if (s != first && (second < 0 || counts[s] < counts[second]))
            second = s;
    const int lo = first < second ? first : second, hi = first < second ? second : first;
    micro_qr.quietSides[0] = int16_t(lo);
    micro_qr.quietSides[1] = int16_t(hi);
    if (lo > 1 || hi < 2)
        return 0;

    // Sides' directions: left and right run from the top corners to the
    // bottom ones, top and bottom from the left corners to the right ones.
    const P down = unit(add(sub(c[1], c[0]), sub(c[3], c[2])));
    const P right = unit(add(sub(c[2], c[0]), sub(c[3], c[1])));
    // The track along the quiet left or right side runs away from the finder
    // along that side; the one along the top or bottom likewise.
    const bool leftSide = lo == 0, topSide = hi == 2;
    const LINETYPE sideType = f.leftLine.type, acrossType = f.topLine.type;
    Track vertical, horizontal;
    const Track alongSide{leftSide ? (topSide ? c[1] : c[0]) : (topSide ? c[3] : c[2]), topSide ? down : mul(down, -1.0f),
                          leftSide ? right : mul(right, -1.0f), sideType};
    const Track alongTop{topSide ? (leftSide ? c[2] : c[0]) : (leftSide ? c[3] : c[1]), leftSide ? right : mul(right, -1.0f),
                         topSide ? down : mul(down, -1.0f), acrossType};
    // Which track is the symbol's top row follows from the turn of the
    // symbol: upright (left, top) and turned a half (right, bottom) the one
    // along the top or bottom side, else the one along the left or right side.
    if ((leftSide && topSide) || (!leftSide && !topSide)) {
        horizontal = alongTop;
        vertical = alongSide;
    } else {
        horizontal = alongSide;
        vertical = alongTop;
    }

    int hStored, vStored;
    const int hRuns = measure_track(horizontal, v, light, horctrack, qrDec.hTimingWidths, &hStored);
    const int vRuns = measure_track(vertical, v, light, verctrack, qrDec.vTimingWidths, &vStored);
    micro_qr.horzDarkRuns = hRuns;
    micro_qr.vertDarkRuns = vRuns;
    if (hRuns != vRuns || hRuns < 1 || cancel_requested())
        return 0;
    const int n = 2 * hRuns - 1;
    if (n > kLastTrackEntry - 1)
        return 0;
    if (!complete_widths(qrDec.hTimingWidths, hStored, n) || !complete_widths(qrDec.vTimingWidths, vStored, n))
        return 0;
    micro_qr.lastIndex = n;
    qrDec.version = hRuns - 1;

    qrDec.microPitchAcross = mean(qrDec.hTimingWidths, n);
    qrDec.microPitchDown = mean(qrDec.vTimingWidths, n);
    const float module = f.size / 4;
    const float ra = qrDec.microPitchAcross / module, rd = qrDec.microPitchDown / module;
    if (ra < 0.7f || ra > 1.3f || rd < 0.7f || rd > 1.3f)
        return 0;

    if (!centres(horizontal, vertical.along, qrDec.microPitchAcross, qrDec.hTimingWidths, n, horctrack) ||
        !centres(vertical, horizontal.along, qrDec.microPitchDown, qrDec.vTimingWidths, n, verctrack))
        return 0;

    const LINETYPE hType = std::fabs(horizontal.along.y) >= std::fabs(horizontal.along.x) ? XFROMY : YFROMX;
    const LINETYPE vType = hType == XFROMY ? YFROMX : XFROMY;
    micro_qr.horzTrack = fitted(horctrack, hType, n + 1);
    micro_qr.vertTrack = fitted(verctrack, vType, n + 1);
    qrDec.topSlope = micro_qr.horzTrack.slope;
    qrDec.leftSlope = micro_qr.vertTrack.slope;
    micro_qr.origin = Intersect(&micro_qr.horzTrack, &micro_qr.vertTrack);
    intqrsize = n + 8;
    qrDec.microPitchAcross = norm(sub(micro_qr.origin, horctrack[n])) / float(intqrsize - 1);
    qrDec.microPitchDown = norm(sub(micro_qr.origin, verctrack[n])) / float(intqrsize - 1);
    return cancel_requested() ? 0 : 1;
}
