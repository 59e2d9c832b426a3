#include "engine/postal/BarRefinement.h"

#include "engine/postal/BarAnalysis.h"
#include "engine/postal/PostalExceptions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace postal {

namespace {

// The step of every profile, pixels.
constexpr double kStep = 0.25;

struct V {
    double x = 0, y = 0;
    V operator+(const V &o) const { return {x + o.x, y + o.y}; }
    V operator-(const V &o) const { return {x - o.x, y - o.y}; }
    V operator*(double f) const { return {x * f, y * f}; }
    double dot(const V &o) const { return x * o.x + y * o.y; }
    V unit() const
    {
        const double length = std::hypot(x, y);
        return {x / length, y / length};
    }
};

V of(const Point &p)
{
    return {p.x, p.y};
}

Point point(const V &v)
{
    return {float(v.x), float(v.y)};
}

// The bilinear grey level at p; false outside the image.
bool greyAt(const Image &image, const V &p, float &value)
{
    const Vector2 at{float(p.x), float(p.y)};
    if (!InsideImage(at, image))
        return false;
    value = GetInterpolatedColor(at, image);
    return true;
}

// How far from `from` along the unit direction the grey first rises to
// `level`, interpolated between the two samples around it; negative when
// the profile starts light, stays dark for `reach` or leaves the image.
double rise(const Image &image, V from, V direction, double reach, float level)
{
    float previous = 0;
    if (!greyAt(image, from, previous) || previous >= level)
        return -1;
    for (double d = kStep; d <= reach; d += kStep) {
        float value = 0;
        if (!greyAt(image, from + direction * d, value))
            return -1;
        if (value >= level)
            return d - kStep + kStep * (level - previous) / (value - previous);
        previous = value;
    }
    return -1;
}

// The least-squares line o = a + b * s.
struct Fit {
    double a = 0, b = 0;
};

Fit fit(const std::vector<double> &s, const std::vector<double> &o)
{
    const double n = double(s.size());
    double ms = 0, mo = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        ms += s[k];
        mo += o[k];
    }
    ms /= n;
    mo /= n;
    double sss = 0, sso = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        sss += (s[k] - ms) * (s[k] - ms);
        sso += (s[k] - ms) * (o[k] - mo);
    }
    Fit f;
    f.b = sss == 0 ? 0 : sso / sss;
    f.a = mo - f.b * ms;
    return f;
}

// Evenly spread places from `from` to `to`, about `spacing` apart, at least
// `least` (two or more) and at most `most`.
std::vector<double> places(double from, double to, double spacing, int least, int most)
{
    const int count = std::clamp(int((to - from) / spacing) + 1, least, most);
    std::vector<double> at;
    for (int k = 0; k < count; ++k)
        at.push_back(from + (to - from) * k / (count - 1));
    return at;
}

// The centre of the darkness below `light` across [from, to] along the
// unit direction, as an offset from `origin`: the first moment of the
// profile, which a pixel grid shifts far less than it shifts an edge.
double darknessCentre(const Image &image, V origin, V direction, double from, double to, float light)
{
    double mass = 0, moment = 0;
    for (double d = from; d <= to; d += kStep) {
        float grey = 0;
        if (!greyAt(image, origin + direction * d, grey))
            continue;
        const double w = std::max(0.0f, light - grey);
        mass += w;
        moment += w * d;
    }
    return mass > 0 ? moment / mass : (from + to) / 2;
}

// The unit vector square to the axis on the side of the next bar.
V across(const V &axis, const V &towardNext)
{
    const V v{-axis.y, axis.x};
    return v.dot(towardNext) < 0 ? v * -1.0 : v;
}

// A bar as measured: its middle, the unit vector along it toward its top,
// its width and its length.
struct Measured {
    V centre, axis;
    double width = 0, length = 0;
};

// Measures the bar from a guess of its middle, axis and length: across its
// middle 70 %, each profile outward to the middle of the spaces beside it
// gives its width (where the grey crosses the levels' middle) and the
// centre of its darkness; the centres give its axis. Its ends come from
// profiles along that axis over the middle half of its width. False when
// too few edges were found.
bool measure(const Measured &guess, V towardNext, double reach, const BarLevels &levels, const Image &image,
             Measured &bar)
{
    const float level = levels.middle();
    const V u = guess.axis, c = guess.centre, v = across(u, towardNext);
    std::vector<double> along, centres;
    double width = 0;
    // Every half pixel along a short bar; two dozen profiles fit a tall one's axis as well.
    for (double s : places(-0.35 * guess.length, 0.35 * guess.length, 0.5, 5, 24)) {
        const V from = c + u * s;
        const double l = rise(image, from, v * -1.0, reach, level), r = rise(image, from, v, reach, level);
        if (l < 0 || r < 0)
            continue;
        along.push_back(s);
        centres.push_back(darknessCentre(image, from, v, -reach, reach, levels.light));
        width += l + r;
    }
    if (along.size() < 3)
        return false;
    width /= double(along.size());
    const Fit centre = fit(along, centres);
    const V axis = (u + v * centre.b).unit(), middle = c + v * centre.a;
    double top = 0, bottom = 0;
    int ends = 0;
    const double endReach = guess.length / 2 + std::max(2.0, guess.length / 4);
    for (double q : places(-width / 4, width / 4, 0.5, 3, 8)) {
        const V from = middle + v * q;
        const double up = rise(image, from, axis, endReach, level);
        const double down = rise(image, from, axis * -1.0, endReach, level);
        if (up < 0 || down < 0)
            continue;
        const double offset = (from - middle).dot(axis);
        top += offset + up;
        bottom += offset - down;
        ++ends;
    }
    if (ends == 0)
        return false;
    top /= ends;
    bottom /= ends;
    bar.centre = middle + axis * ((top + bottom) / 2);
    bar.axis = axis;
    bar.width = width;
    bar.length = top - bottom;
    return true;
}

// Measures the bar twice, the second time square to the axis the first
// found, and moves its corners to the rectangle measured. False, the bar
// untouched, when either measurement failed.
bool refineBar(PostNetBar &bar, V towardNext, double reach, const BarLevels &levels, const Image &image)
{
    const V t = (of(*bar.topLeft) + of(*bar.topRight)) * 0.5, b = (of(*bar.bottomLeft) + of(*bar.bottomRight)) * 0.5;
    Measured scan, first, second;
    scan.length = std::hypot(t.x - b.x, t.y - b.y);
    if (!(scan.length >= 1))
        return false;
    scan.centre = (t + b) * 0.5;
    scan.axis = (t - b).unit();
    if (!measure(scan, towardNext, reach, levels, image, first) ||
        !measure(first, towardNext, reach, levels, image, second))
        return false;
    const V up = second.axis * (second.length / 2), side = across(second.axis, towardNext) * (second.width / 2);
    *bar.topLeft = point(second.centre + up - side);
    *bar.topRight = point(second.centre + up + side);
    *bar.bottomLeft = point(second.centre - up - side);
    *bar.bottomRight = point(second.centre - up + side);
    return true;
}

}  // namespace

bool InsideImage(Vector2 p, const Image &image)
{
    return p.x >= 0 && p.y >= 0 && p.x <= float(image.imageWidth - 1) && p.y <= float(image.imageHeight - 1);
}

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
    const float threshold = float(image.threshold);
    const Vector2 way = end - start;
    const int n = int(std::floor(way.GetMagnitude() + 1));
    const Vector2 step = way / float(n);
    auto value = [&](int k) {
        const Vector2 at = start + step * float(k);
        if (!InsideImage(at, image))
            throw InvalidInterpolationException("No transition found (the way left the image)");
        return GetInterpolatedColor(at, image);
    };
    float previous = value(0);
    if (previous <= threshold)
        throw InvalidInterpolationException("Started in a dark region.");
    for (int k = 1; k < n; ++k) {
        const float v = value(k);
        if (v < threshold)
            return start + step * float(k - 1) + step * ((previous - threshold) / (previous - v));
        previous = v;
    }
    throw InvalidInterpolationException(
        "No transition found (no point between start and end was on the opposite side of the threshold)");
}

void RefineBars(PostNetBarCode &code, const Image &image)
{
    if (code.bars.size() < 2)
        return;
    Image camera = image;
    camera.grey = image.camera;
    const BarLayout layout = layoutOf(code);
    const BarLevels levels = levelsOf(code, camera);
    const V along{layout.along.x, layout.along.y};
    for (auto &bar : code.bars)
        if (!refineBar(*bar, along, layout.pitch / 2, levels, camera))
            bar->ownedPoints.clear();
}

}  // namespace postal
