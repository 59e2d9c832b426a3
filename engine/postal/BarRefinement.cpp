#include "engine/postal/BarRefinement.h"

#include "engine/postal/PostalExceptions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace postal {

namespace {

Vector2 vec(const Point &p)
{
    return {p.x, p.y};
}

bool insideImage(const Vector2 &p, const Image &image)
{
    return p.x >= 0 && p.y >= 0 && p.x <= float(image.imageWidth - 1) && p.y <= float(image.imageHeight - 1);
}

// Probes from the starts (each k steps along its own direction) toward
// the ends; every transition found is a side point.
std::vector<Point> probeSide(Vector2 from, Vector2 fromStep, Vector2 to, Vector2 toStep, int n, const Image &image)
{
    std::vector<Point> points;
    for (int k = 0; k < n; ++k) {
        try {
            const Vector2 p = FindInterpolatedTransition(from + fromStep * float(k), to + toStep * float(k), image);
            points.push_back({p.x, p.y});
        } catch (InvalidInterpolationException &) {
        }
    }
    return points;
}

// The outer corners lie 0.35 of the half side beyond the bar's ends, so an
// inset of 0.175 of the side would put the first and last side probes on the
// bar's own corners, where they meet the top or bottom edge of a turned bar
// instead of its side; on short bars those points tipped the side lines by
// degrees. The side probes keep 0.175 of the side away from the corners.
constexpr float kSideInset = 0.35f;

int probeCount(const Vector2 &d)
{
    return int(std::floor(d.GetMagnitude() + 1));
}

// A side direction d shortened at both ends by `inset` along itself.
Vector2 insetOf(const Vector2 &d, float inset)
{
    Vector2 s = d;
    s.Normalize();
    return s * inset;
}

}  // namespace

float GetInterpolatedColor(Vector2 p, const Image &image)
{
    const long x0 = long(std::floor(p.x)), y0 = long(std::floor(p.y));
    const float fx = p.x - float(x0), fy = p.y - float(y0);
    const long x1 = std::min(x0 + 1, long(image.imageWidth) - 1), y1 = std::min(y0 + 1, long(image.imageHeight) - 1);
    const auto g = [&](long y, long x) { return float(image.grey[y][x]); };
    return (1 - fy) * ((1 - fx) * g(y0, x0) + fx * g(y0, x1)) + fy * ((1 - fx) * g(y1, x0) + fx * g(y1, x1));
}

Vector2 FindInterpolatedTransition(Vector2 start, Vector2 end, const Image &image)
{
    if (!insideImage(start, image) || !insideImage(end, image))
        throw InvalidInterpolationException("The probe leaves the image.");
    const Vector2 span = end - start;
    const int n = int(std::floor(span.GetMagnitude() + 1));
    const Vector2 step = span / float(n);
    const float t = image.threshold;
    float previous = GetInterpolatedColor(start, image);
    if (previous <= t)
        throw InvalidInterpolationException("Started in a dark region.");
    for (int k = 1; k < n; ++k) {
        const float value = GetInterpolatedColor(start + step * float(k), image);
        if (value < t)
            return start + step * float(k - 1) + step * ((previous - t) / (previous - value));
        previous = value;
    }
    throw InvalidInterpolationException(
        "No transition found (no point between start and end was on the opposite side of the threshold)");
}

void RefineBars(PostNetBarCode &code, const Image &image)
{
    for (auto &bar : code.bars) {
        const Vector2 tl = vec(*bar->topLeft), tr = vec(*bar->topRight), bl = vec(*bar->bottomLeft),
                      br = vec(*bar->bottomRight);
        const Vector2 m = (tl + br) / 2;
        const Vector2 otl = tl + (tl - m) * 0.35f, otr = tr + (tr - m) * 0.35f, obl = bl + (bl - m) * 0.35f,
                      obr = br + (br - m) * 0.35f;

        Vector2 d = otr - otl;
        int n = probeCount(d);
        const std::vector<Point> top = probeSide(otl, d / float(n), m, {0, 0}, n, image);

        Vector2 dR = obr - otr, dL = obl - otl;
        Vector2 s = insetOf(dR, kSideInset * (tr - br).GetMagnitude());
        dR -= s * 2;
        dL -= s * 2;
        n = probeCount(dR);
        const std::vector<Point> right = probeSide(otr + s, dR / float(n), otl + s, dL / float(n), n, image);

        d = obl - obr;
        n = probeCount(d);
        const std::vector<Point> bottom = probeSide(obr, d / float(n), m, {0, 0}, n, image);

        dL = otl - obl;
        dR = otr - obr;
        s = insetOf(dL, kSideInset * (tl - bl).GetMagnitude());
        dL -= s * 2;
        dR -= s * 2;
        n = probeCount(dL);
        const std::vector<Point> left = probeSide(obl + s, dL / float(n), obr + s, dR / float(n), n, image);

        try {
            const AlgLine topLine = HorizontalLinearReg(top), rightLine = VerticalLinearReg(right),
                          bottomLine = HorizontalLinearReg(bottom), leftLine = VerticalLinearReg(left);
            *bar->topLeft = GetIntersection(topLine, leftLine);
            *bar->topRight = GetIntersection(topLine, rightLine);
            *bar->bottomRight = GetIntersection(bottomLine, rightLine);
            *bar->bottomLeft = GetIntersection(bottomLine, leftLine);
        } catch (LinearRegressionException &) {
            bar->ownedPoints.clear();
        }
    }
}

}  // namespace postal
