#include "engine/aztec/AztecPrintGrowth.h"

#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/aztec/AztecReferenceGrid.h"

namespace {

// Elements measured on each side of the centre of a compact symbol.
constexpr unsigned kCompactElements = 4;

struct Segment {
    MyFloatPoint P, Q;
};

// The two measuring lines: the central grid row and column, or for a
// compact symbol two lines across the bull's-eye.
void measuring_lines(const AZTEC_SYMBOL *s, Segment *one, Segment *two)
{
    if (s->compact) {
        *one = {s->growthPoints[3], s->growthPoints[1]};
        *two = {s->growthPoints[0], s->growthPoints[2]};
        return;
    }
    const int c = s->centerClkTrack, last = s->size - 1;
    *one = {s->hGrid[c][0], s->hGrid[c][last]};
    *two = {s->vGrid[c][0], s->vGrid[c][last]};
}

bool row_axis(const Aline &l) { return l.type == YFROMX; }
float along(const Aline &l, MyFloatPoint p) { return row_axis(l) ? p.x : p.y; }
MyFloatPoint point_at(const Aline &l, float v)
{
    const float other = FindPointOnLine(l.type, row_axis(l) ? 0 : 1, v, l.slope, l.intercept);
    return row_axis(l) ? MyFloatPoint{v, other} : MyFloatPoint{other, v};
}

bool inside(MyFloatPoint p)
{
    return p.x >= static_cast<float>(bmp->areaTop) && p.x <= static_cast<float>(bmp->areaBottom) &&
           p.y >= static_cast<float>(bmp->areaLeft) && p.y <= static_cast<float>(bmp->areaRight);
}

bool dark_at(MyFloatPoint p)
{
    const MyFloatPoint q = AztecClampToImage(MyFloatPoint{std::round(p.x), std::round(p.y)});
    return bmp->Getpixel(static_cast<unsigned>(q.x), static_cast<unsigned>(q.y)) < bmp->GetThresh();
}

float distance(MyFloatPoint a, MyFloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The foreground share of one line's pixels as a growth figure: 0 for
// equal shares, +-1 at the pass limits.
float census(const AZTEC_SYMBOL *s, const Segment &g, bool rounded)
{
    Aline l;
    FindLineFromTwoPoints(&l, &g.P, &g.Q);
    const float to = along(l, g.Q);
    const float dir = to >= along(l, g.P) ? 1.0f : -1.0f;
    unsigned dark = 0, light = 0;
    for (float v = along(l, g.P); (v - to) * dir <= 0.0f; v += dir) {
        MyFloatPoint p = AztecClampToImage(point_at(l, v));
        p = rounded ? MyFloatPoint{std::round(p.x), std::round(p.y)} : MyFloatPoint{std::trunc(p.x), std::trunc(p.y)};
        const int bw = bmp->Getpixelthresh(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y));
        (static_cast<unsigned>(bw) < bmp->GetThresh() ? dark : light) += 1;
    }
    const unsigned per = s->compact ? kCompactElements : static_cast<unsigned>((s->size - 1) / 2);
    if (per > 0) {
        dark /= per;
        light /= per;
    }
    if (dark + light == 0) return 0.0f;
    const float F = static_cast<float>(s->inverted ? light : dark) / static_cast<float>(dark + light);
    return static_cast<float>((F - 0.5) / (0.7 - 0.5));
}

// The sub-pixel edge between two neighbouring positions of the line.
MyFloatPoint edge_between(const Aline &l, MyFloatPoint a, MyFloatPoint b)
{
    return point_at(l, InterpolateSP2(static_cast<uint8_t>(bmp->GetThresh()), bmp, a, b, l.type, 0.5f, 0.5f));
}

// Walks from `from` in direction dir until the colour is no longer `colour`;
// the edge, or the last position when the walk left the inner area first.
// *next is the first position of the new colour.
bool walk_to_edge(const Aline &l, float from, float dir, bool colour, MyFloatPoint *edge, float *next)
{
    MyFloatPoint prev = point_at(l, from);
    for (float v = from + dir;; v += dir) {
        const MyFloatPoint p = point_at(l, v);
        if (!inside(p)) {
            *edge = prev;
            return false;
        }
        if (dark_at(p) != colour) {
            *edge = edge_between(l, prev, p);
            *next = v;
            return true;
        }
        prev = p;
    }
}

// Mean of (Wc - Wo) / (Wc + Wo) over the edges of one measuring line.
float edge_growth(const AZTEC_SYMBOL *s, const Segment &g)
{
    const int h = s->compact ? static_cast<int>(kCompactElements) : (s->size - 1) / 2;
    if (h <= 1) return 0.0f;
    Aline l;
    FindLineFromTwoPoints(&l, &g.P, &g.Q);
    const float c = along(l, s->center);
    const bool c0 = dark_at(point_at(l, c));
    MyFloatPoint plus{}, minus{};
    float plusNext = c, minusNext = c;
    const bool plusFound = walk_to_edge(l, c, 1.0f, c0, &plus, &plusNext);
    const bool minusFound = walk_to_edge(l, c, -1.0f, c0, &minus, &minusNext);
    const float W0 = distance(minus, plus);
    float sum = 0.0f;
    int count = 0;
    const auto side = [&](bool found, MyFloatPoint start, float next, float dir) {
        if (!found) return;
        // The outermost grid point on this side bounds a full-range walk.
        const float end = dir * (along(l, g.Q) - along(l, g.P)) > 0 ? along(l, g.Q) : along(l, g.P);
        float Wc = W0, Wo = 0.0f;
        MyFloatPoint last = start;
        bool colour = !c0;
        float v = next;
        for (int k = 1; k < h; ++k) {
            MyFloatPoint e;
            float after = v;
            if (!walk_to_edge(l, v, dir, colour, &e, &after)) return;
            if (!s->compact && (after - end) * dir > 0.0f) return;
            const float w = distance(last, e);
            (k % 2 == 1 ? Wo : Wc) = w;
            const float m = (Wc + Wo) / 2.0f;
            if (m > 0.0f) {
                sum += (Wc - m) / m;
                ++count;
            }
            last = e;
            colour = !colour;
            v = after;
        }
    };
    side(plusFound, plus, plusNext, 1.0f);
    side(minusFound, minus, minusNext, -1.0f);
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

void store_growth(const Segment &g, float value)
{
    Aline l;
    FindLineFromTwoPoints(&l, &g.P, &g.Q);
    (l.type == XFROMY ? dvi->horzGrowth : dvi->vertGrowth) = value;
}

}  // namespace

void GradePrintGrowth(AZTEC_SYMBOL *s, float g1, float g2)
{
    s->growthPass = g1 >= -1.0f && g1 <= 1.0f && g2 >= -1.0f && g2 <= 1.0f ? 1 : 0;
}

void SymbolPrintGrowth(AZTEC_SYMBOL *s)
{
    Segment one, two;
    measuring_lines(s, &one, &two);
    GradePrintGrowth(s, census(s, one, false), census(s, two, true));
}

void AztecPrintGrowth(AZTEC_SYMBOL *s)
{
    Segment one, two;
    measuring_lines(s, &one, &two);
    store_growth(one, edge_growth(s, one));
    store_growth(two, edge_growth(s, two));
}
