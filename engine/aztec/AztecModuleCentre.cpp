#include "engine/aztec/AztecModuleCentre.h"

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
        if (std::hypot(p.x - start.x, p.y - start.y) >= maxDist || !inside(p)) return kNoEdge;
        if (darkAt(p) != reference) {
            const float edge = InterpolateSP2(static_cast<uint8_t>(bmp->GetThresh()), bmp, previous, p, line.type,
                                              0.5f, 0.5f);
            return onLine(line, edge);
        }
        previous = p;
    }
}

MyFloatPoint FindCenter(MyFloatPoint p, float moduleSize, Aline first, Aline second)
{
    for (const Aline *line : {&first, &second}) {
        const MyFloatPoint e1 = FindColorTransition(p, moduleSize, *line, 1);
        const MyFloatPoint e2 = FindColorTransition(p, moduleSize, *line, -1);
        if (found(e1) && found(e2)) {
            p = AdjustCenter(p, MyFloatPoint{(e1.x + e2.x) / 2.0f, (e1.y + e2.y) / 2.0f}, kStepPercent);
        } else if (found(e1)) {
            p = AdjustCenter(p, MovePixOnLine(e1, line->slope, moduleSize / 2.0f, line->type, -1), kStepPercent);
        } else if (found(e2)) {
            p = AdjustCenter(p, MovePixOnLine(e2, line->slope, moduleSize / 2.0f, line->type, 1), kStepPercent);
        }
    }
    return p;
}
