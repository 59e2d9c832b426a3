#include "engine/postal/BarAnalysis.h"

#include "engine/postal/CentreLine.h"
#include "engine/postal/PostalExceptions.h"
#include "engine/postal/TwoStateDecoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace postal {

namespace {

Point midpoint(const Point &a, const Point &b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

void typeFourState(PostNetBarCode &code, const std::vector<IndexedBarHeight> &sorted, double low, double high)
{
    const size_t n = sorted.size();
    std::vector<Point> tops, bottoms;
    for (size_t k = n - 4; k <= n - 2; ++k) {
        const PostNetBar &bar = *code.bars[size_t(sorted[k].index)];
        tops.push_back(*bar.topLeft);
        tops.push_back(*bar.topRight);
        bottoms.push_back(*bar.bottomLeft);
        bottoms.push_back(*bar.bottomRight);
    }
    const Line topLine = interpolateVectorPixels(tops);
    const Line bottomLine = interpolateVectorPixels(bottoms);
    for (auto &bar : code.bars) {
        const double h = bar->height;
        const double dL = std::fabs(h - low), dH = std::fabs(h - high), dM = std::fabs(h - 2 * high / 3);
        if (dL <= dH && dL <= dM)
            bar->type = TRACKER;
        else if (dH < dL && dH < dM)
            bar->type = FULL;
        else
            bar->type = topLine.distanceToPoint(midpoint(*bar->topLeft, *bar->topRight)) <=
                                bottomLine.distanceToPoint(midpoint(*bar->bottomLeft, *bar->bottomRight))
                            ? ASCENDER
                            : DESCENDER;
    }
}

}  // namespace

std::string toString(unsigned value)
{
    return std::to_string(value);
}

void analyzeBarCode(PostNetBarCode &code)
{
    const size_t n = code.bars.size();
    if (n < 8)
        throw BarCountException("PostNetBar code is not at least 8 bars long, analysis is not possible");
    std::vector<IndexedBarHeight> sorted;
    for (size_t i = 0; i < n; ++i)
        sorted.push_back({code.bars[i]->height, int32_t(i)});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const IndexedBarHeight &a, const IndexedBarHeight &b) { return a.height < b.height; });
    const double low = (sorted[1].height + sorted[2].height + sorted[3].height) / 3;
    const double high = (sorted[n - 2].height + sorted[n - 3].height + sorted[n - 4].height) / 3;
    unsigned middle = 0;
    for (size_t k = 4; k + 6 <= n; ++k) {
        const double h = sorted[k].height;
        if (h - low > 0.1 * high && high - h > 0.1 * high)
            ++middle;
    }
    if (middle > 0.3 * n) {
        code.type = FOUR_STATE;
        typeFourState(code, sorted, low, high);
        return;
    }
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

}  // namespace postal
