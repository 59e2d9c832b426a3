/*
 * Finds module edges in the active bitmap plane and moves a centre estimate towards them.
 * FindColorTransition walks a line one pixel at a time on the thresholded image and interpolates
 * the crossing. FindCenter calls it in both directions along two lines and nudges the estimate
 * through AdjustCenter. CentreBetweenEdges instead uses bilinear grey values sampled every half
 * pixel along a direction, through greyAt and edgeDistance. All of these read bmp, imageWidth and
 * imageHeight, with x indexing rows up to imageHeight and y indexing columns.
 */
#include "engine/aztec/AztecModuleCentre.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/EdgeTracing.h"

namespace {

constexpr float kStepPercent = 5.0f;
const MyFloatPoint kNoEdge{-1.0f, -1.0f};

int nearest(float v) { return static_cast<int>(v + 0.5f); }

bool inside(MyFloatPoint p)
{
    return p.x >= 0.0f && p.y >= 0.0f && nearest(p.x) < imageHeight && nearest(p.y) < imageWidth;
}

bool darkAt(MyFloatPoint p)
{
    return bmp->Getpixel(static_cast<unsigned>(nearest(p.x)), static_cast<unsigned>(nearest(p.y))) < bmp->GetThresh();
}

bool found(MyFloatPoint e) { return e.x != -1.0f && e.y != -1.0f; }

// The point of the line whose stepping coordinate is v.
MyFloatPoint onLine(const Aline &line, float v)
{
    if (line.type == YFROMX) return MyFloatPoint{v, FindPointOnLine(YFROMX, 0, v, line.slope, line.intercept)};
    return MyFloatPoint{FindPointOnLine(XFROMY, 1, v, line.slope, line.intercept), v};
}

}  // namespace

MyFloatPoint AdjustCenter(MyFloatPoint a, MyFloatPoint b, float percent)
{
    // Equal points return b unchanged. Otherwise a = (10,10), b = (30,10) and percent 5 give
    // (11,10).
    if (a.x == b.x && a.y == b.y) return b;
    return MyFloatPoint{a.x + percent / 100.0f * (b.x - a.x), a.y + percent / 100.0f * (b.y - a.y)};
}

MyFloatPoint FindColorTransition(MyFloatPoint start, float maxDist, Aline line, int step)
{
    if (bmp == nullptr || !inside(start)) return kNoEdge;
    const bool reference = darkAt(start);
    if (maxDist <= 0.0f) return kNoEdge;
    MyFloatPoint previous = start;
    float v = line.type == YFROMX ? start.x : start.y;
    for (;;) {
        v += static_cast<float>(step);
        const MyFloatPoint p = onLine(line, v);
        // The search ends without an edge at maxDist from start or at the image border.
        if (std::hypot(p.x - start.x, p.y - start.y) >= maxDist || !inside(p)) return kNoEdge;
        if (darkAt(p) != reference) {
            // Interpolation runs between the last sample of the start colour and the first of the
            // other; the result is a stepping coordinate mapped back onto line.
            const float edge = InterpolateSP2(static_cast<uint8_t>(bmp->GetThresh()), bmp, previous, p, line.type,
                                              0.5f, 0.5f);
            return onLine(line, edge);
        }
        previous = p;
    }
}

MyFloatPoint FindCenter(MyFloatPoint p, float moduleSize, Aline first, Aline second)
{
    // The second line starts from the point the first one produced.
    for (const Aline *line : {&first, &second}) {
        const MyFloatPoint e1 = FindColorTransition(p, moduleSize, *line, 1);
        const MyFloatPoint e2 = FindColorTransition(p, moduleSize, *line, -1);
        if (found(e1) && found(e2)) {
            p = AdjustCenter(p, MyFloatPoint{(e1.x + e2.x) / 2.0f, (e1.y + e2.y) / 2.0f}, kStepPercent);
        } else if (found(e1)) {
            // With only one edge found, the middle is placed half a module from it.
            p = AdjustCenter(p, MovePixOnLine(e1, line->slope, moduleSize / 2.0f, line->type, -1), kStepPercent);
        } else if (found(e2)) {
            p = AdjustCenter(p, MovePixOnLine(e2, line->slope, moduleSize / 2.0f, line->type, 1), kStepPercent);
        }
    }
    return p;
}

namespace {

// The grey value at p in the active plane, interpolated between the four
// pixels around it (pixel centres at whole coordinates).
float greyAt(MyFloatPoint p)
{
    // Clamping r and c to size - 2 keeps r + 1 and c + 1 inside the image, so points past the
    // border take border values. For example, p = (10.25, 4.5) weights rows 10 and 11 by 0.75 and
    // 0.25, and columns 4 and 5 equally.
    const int r = std::min(std::max(static_cast<int>(std::floor(p.x)), 0), imageHeight - 2);
    const int c = std::min(std::max(static_cast<int>(std::floor(p.y)), 0), imageWidth - 2);
    const float fr = std::min(std::max(p.x - static_cast<float>(r), 0.0f), 1.0f);
    const float fc = std::min(std::max(p.y - static_cast<float>(c), 0.0f), 1.0f);
    auto g = [](int row, int col) {
        return static_cast<float>(bmp->Getpixel(static_cast<unsigned>(row), static_cast<unsigned>(col)));
    };
    return (1.0f - fr) * ((1.0f - fc) * g(r, c) + fc * g(r, c + 1)) +
           fr * ((1.0f - fc) * g(r + 1, c) + fc * g(r + 1, c + 1));
}

// The distance from p along the unit direction u to where the grey values
// cross the threshold, interpolated between half-pixel samples; -1 when
// they do not within maxDist.
float edgeDistance(MyFloatPoint p, MyFloatPoint u, float maxDist, float threshold)
{
    constexpr float kSample = 0.5f;
    float previous = greyAt(p);
    const bool dark = previous < threshold;
    for (float t = kSample; t <= maxDist; t += kSample) {
        const MyFloatPoint q{p.x + t * u.x, p.y + t * u.y};
        if (!inside(q)) return -1.0f;
        const float g = greyAt(q);
        // The two samples lie on opposite sides of threshold, so g differs from previous. For
        // example, 80 at t = 1.5, 160 at t = 2 and threshold 120 give 1.75.
        if ((g < threshold) != dark) return t - kSample + (threshold - previous) / (g - previous) * kSample;
        previous = g;
    }
    return -1.0f;
}

}  // namespace

MyFloatPoint CentreBetweenEdges(MyFloatPoint p, MyFloatPoint u, float pitch, bool dark)
{
    // greyAt reads a 2 by 2 block, so smaller images return p.
    if (bmp == nullptr || !inside(p) || imageWidth < 2 || imageHeight < 2) return p;
    const float threshold = static_cast<float>(bmp->GetThresh());
    const float ahead = edgeDistance(p, u, pitch, threshold);
    const float behind = edgeDistance(p, MyFloatPoint{-u.x, -u.y}, pitch, threshold);
    float t;
    if (ahead >= 0.0f && behind >= 0.0f)
        t = (ahead - behind) / 2.0f;
    else if (ahead >= 0.0f)
        t = ahead - pitch / 2.0f;
    else if (behind >= 0.0f)
        t = pitch / 2.0f - behind;
    else
        return p;
    // p fell in a neighbour: the module lies a pitch from that one's middle
    // on p's side.
    if ((greyAt(p) < threshold) != dark) t += t > 0.0f ? -pitch : pitch;
    return MyFloatPoint{p.x + t * u.x, p.y + t * u.y};
}
