#include "engine/postal/BarAnalysis.h"

#include "engine/postal/BarRefinement.h"
#include "engine/postal/PostalExceptions.h"
#include "engine/postal/TwoStateDecoder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace postal {

namespace {

// Ends whose widest gap is at least this share of the code's height lie on
// two levels: a four-state tracker's ends lie about a third of a full bar
// inside the full bar's (a fifth at the extremes of the bar heights USPS-B-3200
// and KIX allow), while ends on one level scatter by a pixel or two.
constexpr double kLevelGap = 0.15;
// A neighbour further from the pitch than this share of it is no bar of the code.
constexpr double kPitchTolerance = 0.4;

Point midpoint(const Point &a, const Point &b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

Point topOf(const PostNetBar &bar)
{
    return midpoint(*bar.topLeft, *bar.topRight);
}

Point bottomOf(const PostNetBar &bar)
{
    return midpoint(*bar.bottomLeft, *bar.bottomRight);
}

double median(std::vector<double> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The ends of the bars on one side: the widest gap between neighbouring
// ends, the level halfway across it and the median end on either side.
struct EndLevels {
    double split = 0, gap = 0, lower = 0, upper = 0;
};

EndLevels endLevels(std::vector<double> ends)
{
    std::sort(ends.begin(), ends.end());
    size_t at = 1;
    EndLevels levels;
    for (size_t k = 1; k < ends.size(); ++k)
        if (ends[k] - ends[k - 1] > levels.gap) {
            levels.gap = ends[k] - ends[k - 1];
            at = k;
        }
    levels.split = (ends[at - 1] + ends[at]) / 2;
    levels.lower = median({ends.begin(), ends.begin() + std::ptrdiff_t(at)});
    levels.upper = median({ends.begin() + std::ptrdiff_t(at), ends.end()});
    return levels;
}

}  // namespace

BarLayout layoutOf(const PostNetBarCode &code)
{
    const size_t n = code.bars.size();
    std::vector<Point> middles(n);
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) {
        middles[i] = midpoint(topOf(*code.bars[i]), bottomOf(*code.bars[i]));
        mx += middles[i].x;
        my += middles[i].y;
    }
    mx /= double(n);
    my /= double(n);
    double sxx = 0, syy = 0, sxy = 0;
    for (const Point &m : middles) {
        sxx += (m.x - mx) * (m.x - mx);
        syy += (m.y - my) * (m.y - my);
        sxy += (m.x - mx) * (m.y - my);
    }
    // The principal axis of the middles, whichever way the code is turned.
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    BarLayout l;
    l.origin = {float(mx), float(my)};
    l.along = {float(std::cos(angle)), float(std::sin(angle))};
    const Vector2 span{middles.back().x - middles.front().x, middles.back().y - middles.front().y};
    if (l.along.DotPoroduct(span) < 0)
        l.along = l.along * -1.0f;
    l.up = {l.along.y, -l.along.x};
    double lean = 0;
    for (const auto &bar : code.bars) {
        const Point t = topOf(*bar), b = bottomOf(*bar);
        lean += l.up.DotPoroduct({t.x - b.x, t.y - b.y});
    }
    if (lean < 0)
        l.up = l.up * -1.0f;
    const auto across = [&](const Point &p, const Vector2 &d) {
        return double(d.x) * (double(p.x) - mx) + double(d.y) * (double(p.y) - my);
    };
    std::vector<double> steps;
    for (size_t i = 0; i < n; ++i) {
        l.position.push_back(across(middles[i], l.along));
        l.top.push_back(across(topOf(*code.bars[i]), l.up));
        l.bottom.push_back(across(bottomOf(*code.bars[i]), l.up));
        if (i > 0)
            steps.push_back(l.position[i] - l.position[i - 1]);
    }
    l.pitch = steps.empty() ? 0 : median(steps);
    return l;
}

BarLevels levelsOf(const PostNetBarCode &code, const Image &image)
{
    std::vector<double> dark, light;
    const auto take = [&](std::vector<double> &into, const Point &p) {
        if (InsideImage({p.x, p.y}, image))
            into.push_back(GetInterpolatedColor({p.x, p.y}, image));
    };
    for (size_t i = 0; i < code.bars.size(); ++i) {
        const Point t = topOf(*code.bars[i]), b = bottomOf(*code.bars[i]);
        for (float f : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f})
            take(dark, {b.x + f * (t.x - b.x), b.y + f * (t.y - b.y)});
        if (i + 1 < code.bars.size()) {
            const PostNetBar &next = *code.bars[i + 1];
            take(light, midpoint(midpoint(t, b), midpoint(topOf(next), bottomOf(next))));
        }
    }
    BarLevels levels;
    levels.dark = dark.empty() ? 0.0f : float(median(dark));
    levels.light = light.empty() ? 255.0f : float(median(light));
    return levels;
}

void dropStrays(PostNetBarCode &code)
{
    if (code.bars.size() < 3)
        return;
    const BarLayout l = layoutOf(code);
    const auto offPitch = [&](size_t a) {
        return std::fabs(l.position[a + 1] - l.position[a] - l.pitch) > kPitchTolerance * l.pitch;
    };
    size_t first = 0, last = code.bars.size() - 1;
    while (last - first >= 2 && offPitch(first))
        ++first;
    while (last - first >= 2 && offPitch(last - 1))
        --last;
    code.bars.erase(code.bars.begin() + std::ptrdiff_t(last + 1), code.bars.end());
    code.bars.erase(code.bars.begin(), code.bars.begin() + std::ptrdiff_t(first));
}

std::string toString(unsigned value)
{
    return std::to_string(value);
}

void analyzeBarCode(PostNetBarCode &code)
{
    const size_t n = code.bars.size();
    if (n < 8)
        throw BarCountException("PostNetBar code is not at least 8 bars long, analysis is not possible");
    // A four-state code's tops lie on two levels (full bars and ascenders,
    // trackers and descenders), and so do its bottoms; a PostNet's bottoms
    // on one (its tops when it is turned half round). The levels are taken
    // from the bars seen, as shares of the code's height, so that codes of
    // every height read.
    const BarLayout l = layoutOf(code);
    const EndLevels tops = endLevels(l.top), bottoms = endLevels(l.bottom);
    const double height = tops.upper - bottoms.lower;
    if (tops.gap > kLevelGap * height && bottoms.gap > kLevelGap * height) {
        code.type = FOUR_STATE;
        for (size_t i = 0; i < n; ++i) {
            const bool above = l.top[i] > tops.split, below = l.bottom[i] < bottoms.split;
            code.bars[i]->type = above ? (below ? FULL : ASCENDER) : (below ? DESCENDER : TRACKER);
        }
        return;
    }
    std::vector<IndexedBarHeight> sorted;
    for (size_t i = 0; i < n; ++i)
        sorted.push_back({code.bars[i]->height, int32_t(i)});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const IndexedBarHeight &a, const IndexedBarHeight &b) { return a.height < b.height; });
    const double low = (sorted[1].height + sorted[2].height + sorted[3].height) / 3;
    const double high = (sorted[n - 2].height + sorted[n - 3].height + sorted[n - 4].height) / 3;
    code.type = TWO_STATE;
    for (auto &bar : code.bars)
        bar->type = std::fabs(bar->height - high) < std::fabs(bar->height - low) ? LONGBAR : SHORTBAR;
}

void checkForErrors(PostNetBarCode &code)
{
    const size_t n = code.bars.size();
    if (code.type == TWO_STATE) {
        if (n != 32 && n != 52 && n != 62)
            throw BarCountException(
                "A postNetBar code of an allowable length for atwo-state postNetBar code was not found. " +
                toString(unsigned(n)) + " postNetBar(s) were found.");
        code.subtype = 0;
        if (code.bars.front()->type != LONGBAR)
            throw FrameBarException("The first postNetBar in the postNetBar code (identified as two-state) must be a "
                                    "long postNetBar, and it was not.");
        if (code.bars.back()->type != LONGBAR)
            throw FrameBarException("The last postNetBar in the postNetBar code (identified as two-state) must be a "
                                    "long postNetBar, and it was not.");
        checkTwoStateDigits(code);
        return;
    }
    if (n == 65)
        code.subtype = 0;
    else if (n == 28 || n == 32 || n == 36 || n == 40)
        code.subtype = 1;
    else
        throw BarCountException("A postNetBar code of an allowable length for a four-state postNetBar code was not "
                                "found. " +
                                toString(unsigned(n)) + " postNetBar(s) were found.");
}

void checkEnds(const PostNetBarCode &code, const Image &image)
{
    const BarLayout l = layoutOf(code);
    // The zone every bar of the code covers: a four-state code's tracker
    // zone, a PostNet's short bars; its middle half is looked at.
    const double low = endLevels(l.bottom).upper, high = endLevels(l.top).lower;
    const double zoneLow = low + (high - low) / 4, zoneHigh = high - (high - low) / 4;
    const float middle = levelsOf(code, image).middle();
    const double ox = l.origin.x, oy = l.origin.y;
    // The mean grey of the zone between two places along the axis; false
    // where it leaves the search area.
    const auto meanGrey = [&](double from, double to, float &mean) {
        double sum = 0;
        int count = 0;
        for (double a = from; a <= to; a += 0.5)
            for (double c = zoneLow; c <= zoneHigh; c += 0.5) {
                const double x = ox + a * l.along.x + c * l.up.x, y = oy + a * l.along.y + c * l.up.y;
                if (!(x >= image.left && y >= image.top && x <= image.right - 1.0 && y <= image.bottom - 1.0))
                    return false;
                sum += GetInterpolatedColor({float(x), float(y)}, image);
                ++count;
            }
        mean = count == 0 ? 255.0f : float(sum / count);
        return true;
    };
    const double p = l.pitch;
    for (const auto &[end, outward] : {std::pair<size_t, double>{0, -1.0}, {code.bars.size() - 1, 1.0}}) {
        // A bar the collection passed over stands one pitch beyond the end
        // bar, or two when it missed a damaged one: dark there with light
        // spaces on both sides. A blot in the quiet zone is no bar.
        for (int k = 1; k <= 2; ++k) {
            const double centre = l.position[end] + outward * k * p;
            float bar = 0, before = 0, after = 0;
            const bool seen = meanGrey(centre - 0.15 * p, centre + 0.15 * p, bar) &&
                              meanGrey(centre - 0.6 * p, centre - 0.4 * p, before) &&
                              meanGrey(centre + 0.4 * p, centre + 0.6 * p, after);
            if (!seen) {
                if (k == 1)
                    throw BarCountException("The end of the postNetBar code lies outside the search area.");
                break;
            }
            if (bar < middle && before > middle && after > middle)
                throw BarCountException(
                    "The postNetBar code continues beyond its end bars: not all of its bars were found.");
        }
    }
}

}  // namespace postal
