/*
 * Answers the overlay's questions about the verification held in postNetResults: the corner points
 * of the quiet zone and of each bar, a colour for each acceptance, and the piece of centre line
 * between two neighbouring bars. DrawPnGrid then draws all of these at once. Every point comes
 * back with its y first. When no bar code is held, corner lookups give a zero point, but the
 * per-bar colour and spacing calls throw std::out_of_range.
 */
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/postal/PostalVerify.h"

#include <algorithm>
#include <stdexcept>

using postal::postNetResults;

namespace {

// Swaps the axes: the result holds p.y first and p.x second, the order that every point returned
// below uses.
MyFloatPoint rowColumn(const postal::Point &p)
{
    return MyFloatPoint{p.y, p.x};
}

const postal::PostNetBarCode *barCode()
{
    return postNetResults ? postNetResults->barCode.get() : nullptr;
}

// Throws std::out_of_range when no bar code is held, and the checked at lookup also rejects an
// index outside the bar list, so callers need no check of their own.
const postal::PostNetBar &barAt(int bar)
{
    const postal::PostNetBarCode *code = barCode();
    if (code == nullptr)
        throw std::out_of_range("no postal bar code");
    return *code->bars.at(static_cast<size_t>(bar));
}

// The right edge runs top to bottom and the left edge below runs bottom to top; both are read from
// the bar's corner pointers, which must be set.
postal::Segment rightEdge(const postal::PostNetBar &bar)
{
    return {*bar.topRight, *bar.bottomRight};
}

postal::Segment leftEdge(const postal::PostNetBar &bar)
{
    return {*bar.bottomLeft, *bar.topLeft};
}

void drawSide(int colour, const postal::Point &from, const postal::Point &to)
{
    drawSegmentLine(colour, from.y, from.x, to.y, to.x, 1);
}

int max5(int a, int b, int c, int d, int e)
{
    return std::max({a, b, c, d, e});
}

int min5(int a, int b, int c, int d, int e)
{
    return std::min({a, b, c, d, e});
}

}  // namespace

namespace postal {

// GOOD and PASS share green; any value outside the four named ones is drawn magenta.
int8_t GetColorFromAcceptance(PostNetAcceptanceValue value)
{
    switch (value) {
    case FAIL: return COLOR_RED;
    case WARN: return COLOR_YELLOW;
    case GOOD:
    case PASS: return COLOR_GREEN;
    default: return COLOR_MAGENTA;
    }
}

}  // namespace postal

// Corners 1 to 4 are left.start, right.end, left.end and right.start of the quiet-zone border. A
// zero point comes back when no bar code is held, and any other corner number throws.
MyFloatPoint GetPnQZCorner(int corner)
{
    if (barCode() == nullptr)
        return MyFloatPoint{0.0f, 0.0f};
    const postal::Border &qz = postNetResults->grades.quietZoneBorder;
    switch (corner) {
    case 1: return rowColumn(qz.left.start);
    case 2: return rowColumn(qz.right.end);
    case 3: return rowColumn(qz.left.end);
    case 4: return rowColumn(qz.right.start);
    default: throw std::out_of_range("quiet-zone corners are 1 to 4");
    }
}

int GetPnQZColor()
{
    if (!postNetResults)
        return COLOR_MAGENTA;
    return postal::GetColorFromAcceptance(postNetResults->grades.clearZoneAcceptance);
}

int GetPnBarCount()
{
    const postal::PostNetBarCode *code = barCode();
    return code == nullptr ? 0 : static_cast<int>(code->bars.size());
}

uint8_t GetPnThreshold()
{
    return postNetResults ? postNetResults->threshold : 0;
}

// The null check comes before barAt, so a missing code gives a zero point but a bad bar index
// still throws.
MyFloatPoint GetPnCorner(int bar, int corner)
{
    if (barCode() == nullptr)
        return MyFloatPoint{0.0f, 0.0f};
    const postal::PostNetBar &b = barAt(bar);
    switch (corner) {
    case 1: return rowColumn(*b.topLeft);
    case 2: return rowColumn(*b.topRight);
    case 3: return rowColumn(*b.bottomLeft);
    case 4: return rowColumn(*b.bottomRight);
    default: throw std::out_of_range("bar corners are 1 to 4");
    }
}

int GetPnBarWidthColor(int bar)
{
    return postal::GetColorFromAcceptance(barAt(bar).grading.widthAcceptance);
}

int GetPnBarHeightColor(int bar)
{
    return postal::GetColorFromAcceptance(barAt(bar).grading.heightAcceptance);
}

// Needs both bar and bar + 1, so asking for the last bar throws. first picks the start of the
// centre-line piece cut between this bar's right edge and the next bar's left edge; otherwise the
// end is returned. barAt has already ruled out a null postNetResults before it is read here.
MyFloatPoint GetPnCenterLineSpacingPoint(int bar, bool first)
{
    const postal::PostNetBar &b = barAt(bar);
    const postal::PostNetBar &next = barAt(bar + 1);
    const postal::Segment piece =
        postal::GetSemgmentBetween(postNetResults->grades.centreLine, rightEdge(b), leftEdge(next));
    return rowColumn(first ? piece.start : piece.end);
}

// The lower of the space and pitch acceptances in the enum's order, never above PASS, colours the
// gap after this bar.
int GetPnSpaceColor(int bar)
{
    const postal::PostNetBarGrading &g = barAt(bar).grading;
    return postal::GetColorFromAcceptance(std::min({postal::PASS, g.spaceAcceptance, g.pitchAcceptance}));
}

void DrawPnGrid()
{
    if (!postNetResults)
        return;
    const postal::Border &qz = postNetResults->grades.quietZoneBorder;
    drawSide(COLOR_MAGENTA, qz.left.start, qz.left.end);
    drawSide(COLOR_MAGENTA, qz.top.start, qz.top.end);
    drawSide(COLOR_MAGENTA, qz.right.start, qz.right.end);
    drawSide(COLOR_MAGENTA, qz.bottom.start, qz.bottom.end);
    const postal::PostNetBarCode *code = barCode();
    if (code == nullptr)
        return;
    // The code area is the box round every bar's corners, truncated to whole pixels, and is passed
    // on as origin plus width and height.
    int minX = 5000, minY = 5000, maxX = 0, maxY = 0;
    for (size_t i = 0; i < code->bars.size(); ++i) {
        const postal::PostNetBar &b = *code->bars[i];
        const int width = postal::GetColorFromAcceptance(b.grading.widthAcceptance);
        const int height = postal::GetColorFromAcceptance(b.grading.heightAcceptance);
        // Horizontal edges take the width acceptance's colour and vertical edges take the height
        // acceptance's.
        drawSide(width, *b.bottomLeft, *b.bottomRight);
        drawSide(height, *b.bottomRight, *b.topRight);
        drawSide(width, *b.topRight, *b.topLeft);
        drawSide(height, *b.topLeft, *b.bottomLeft);
        const int x[4] = {int(b.topLeft->x), int(b.topRight->x), int(b.bottomLeft->x), int(b.bottomRight->x)};
        const int y[4] = {int(b.topLeft->y), int(b.topRight->y), int(b.bottomLeft->y), int(b.bottomRight->y)};
        minX = min5(minX, x[0], x[1], x[2], x[3]);
        minY = min5(minY, y[0], y[1], y[2], y[3]);
        maxX = max5(maxX, x[0], x[1], x[2], x[3]);
        maxY = max5(maxY, y[0], y[1], y[2], y[3]);
        // Every bar except the last gets a spacing line to its neighbour, because
        // GetPnCenterLineSpacingPoint reads bar i + 1.
        if (i + 1 < code->bars.size()) {
            const MyFloatPoint from = GetPnCenterLineSpacingPoint(int(i), true);
            const MyFloatPoint to = GetPnCenterLineSpacingPoint(int(i), false);
            const int colour =
                postal::GetColorFromAcceptance(std::min(b.grading.pitchAcceptance, b.grading.spaceAcceptance));
            drawSegmentLine(colour, from.x, from.y, to.x, to.y, 1);
        }
    }
    setCodeArea(minX, minY, maxX - minX, maxY - minY, 1);
}
