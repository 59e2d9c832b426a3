/*
 * Grades a decoded postal code. Lines are fitted through the bar ends, and the symbol, inner-zone
 * and quiet-zone borders are built from them. Each bar's width, height, pitch, space, rotation,
 * tilt and continuity are measured in mils against acceptance bands. The clear zone is scanned for
 * reflectance and dark defects. Acceptances are combined with std::min, the lowest being the
 * worst, into per-measure and overall grades written into the PostNetGrades record and each bar's
 * grading.
 */
#include "engine/postal/PostalGrading.h"

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace postal {

namespace {

Point midpoint(const Point &a, const Point &b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

Point topCentre(const PostNetBar &bar)
{
    return midpoint(*bar.topLeft, *bar.topRight);
}

Point bottomCentre(const PostNetBar &bar)
{
    return midpoint(*bar.bottomLeft, *bar.bottomRight);
}

// The mean of the distances of p1, p2 from the line q1 q2 and of q1, q2
// from the line p1 p2: the gap between two nearly parallel edges.
float meanCrossDistance(const Point &p1, const Point &p2, const Point &q1, const Point &q2)
{
    return (calcPointLineDistInMils(&p1, &q1, &q2) + calcPointLineDistInMils(&p2, &q1, &q2) +
            calcPointLineDistInMils(&q1, &p1, &p2) + calcPointLineDistInMils(&q2, &p1, &p2)) /
           4;
}

// The value of the first bar that deviates most from the nominal, in whole
// mils, and the lowest acceptance.
struct Worst {
    // The reference a deviation is measured from. For height it is set per bar type before each
    // take.
    float nominal;
    float value = 0;
    // Starts below any real deviation, so the first value taken always becomes the worst.
    long deviation = -1;
    PostNetAcceptanceValue acceptance = PASS;

    void take(float v, PostNetAcceptanceValue a)
    {
        const float off = nominal - v;
        // Deviation is counted in whole mils, and a value that is not finite counts as the
        // largest. For example, with nominal 20, the values 24.6 and 15.2 both deviate by 4;
        // strict > then keeps the first.
        const long d = std::isfinite(off) ? std::labs(static_cast<long>(std::trunc(off))) : LONG_MAX;
        if (d > deviation) {
            deviation = d;
            value = v;
        }
        acceptance = std::min(acceptance, a);
    }
};

// The angle between two lines, not vectors: a code read upside down has its
// lines drawn from right to left and its bars from bottom to top, and is no
// more skewed than upright. Rounding lets the cosine of parallel lines pass
// 1, whose angle would be no number.
float angleDegrees(float cosine)
{
    const float c = std::min(1.0f, std::fabs(cosine));
    return static_cast<float>(std::acos(c) * 180.0f / 3.14159);
}

PostNetAcceptanceValue angleAcceptance(float degrees)
{
    // The angle is truncated to whole degrees, and pass and good share the limit 5, so there is no
    // GOOD. For example, 5.9 passes, 6.5 warns and 7 fails.
    return CheckAcceptanceMax(std::fabs(std::trunc(degrees)), 5, 5, 6);
}

struct HeightLimits {
    float passLow, passHigh, goodLow, goodHigh, warnLow, warnHigh, nominal;
};

// A KIX is no USPS code and is graded in its own bands: full bar 0.166 to
// 0.25 inch, tracker 0.04 to 0.06 inch, and an ascender or descender the
// tracker and one extension, (full + tracker) / 2, as the Intelligent Mail
// half bar's 82 to 111 is (125 + 39) / 2 to (165 + 57) / 2. Its good and
// warning bands keep the Intelligent Mail full and half bars' proportions,
// 0.9 and 1.125, 0.8 and 1.25 of the pass band's ends; the nominal is the
// pass band's middle.
const HeightLimits &heightLimits(PostNetBarType type, bool kix)
{
    // The short and long bars get the same bands whether or not the code is a KIX.
    static const HeightLimits shortBar{40, 60, 39, 67.9f, 31.2f, 73.1f, 48};
    static const HeightLimits longBar{115, 135, 97.5f, 150, 90.7f, 179.4f, 125};
    static const HeightLimits tracker{39, 57, 38, 64.9f, 30.2f, 70.1f, 48};
    static const HeightLimits full{125, 165, 112.5f, 185.6f, 100, 206.3f, 145};
    static const HeightLimits half{82, 111, 73.8f, 124.9f, 65.6f, 138.8f, 96.5f};
    static const HeightLimits kixTracker{40, 60, 36, 67.5f, 32, 75, 50};
    static const HeightLimits kixFull{166, 250, 149.4f, 281.3f, 132.8f, 312.5f, 208};
    static const HeightLimits kixHalf{103, 155, 92.7f, 174.4f, 82.4f, 193.8f, 129};
    switch (type) {
    case SHORTBAR: return shortBar;
    case LONGBAR: return longBar;
    case TRACKER: return kix ? kixTracker : tracker;
    case FULL: return kix ? kixFull : full;
    // Any other type, ascender and descender among them, gets the half-bar bands.
    default: return kix ? kixHalf : half;
    }
}

void fitLines(const PostNetBarCode &code, PostNetGrades &g)
{
    std::vector<Point> first, second, third, fourth;
    for (const auto &bar : code.bars) {
        const PostNetBarType t = bar->type;
        // The first line runs through the tops of the tall bars, the second through the tops of
        // the lower ones. The third runs through the bottoms shared by short, long, tracker and
        // ascender bars, and the fourth through the bottoms of the bars that reach down. Each bar
        // adds both of its corners to every line it belongs to.
        if (t == LONGBAR || t == FULL || t == ASCENDER) {
            first.push_back(*bar->topLeft);
            first.push_back(*bar->topRight);
        }
        if (t == SHORTBAR || t == TRACKER || t == DESCENDER) {
            second.push_back(*bar->topLeft);
            second.push_back(*bar->topRight);
        }
        if (t == SHORTBAR || t == LONGBAR || t == TRACKER || t == ASCENDER) {
            third.push_back(*bar->bottomLeft);
            third.push_back(*bar->bottomRight);
        }
        if (t == FULL || t == DESCENDER) {
            fourth.push_back(*bar->bottomLeft);
            fourth.push_back(*bar->bottomRight);
        }
    }
    g.firstLine = GetSegment(HorizontalLinearReg(first), first);
    g.secondLine = GetSegment(HorizontalLinearReg(second), second);
    g.thirdLine = GetSegment(HorizontalLinearReg(third), third);
    // On a two-state code the fourth line is left as it was.
    if (code.type == FOUR_STATE)
        g.fourthLine = GetSegment(HorizontalLinearReg(fourth), fourth);
    // Requires at least one bar, in left-to-right order. The edges run top to bottom along the
    // outer sides of the first and last bars.
    const PostNetBar &firstBar = *code.bars.front(), &lastBar = *code.bars.back();
    g.leftEdge = {*firstBar.topLeft, *firstBar.bottomLeft};
    g.rightEdge = {*lastBar.topRight, *lastBar.bottomRight};
}

// The clear zone's reflectance and the symbol's print reflectance
// difference; dark defects of the clear zone are marked on the display.
void gradeReflectance(PostNetGrades &g, const Image &image, Bitmapfile *display)
{
    const Border &qz = g.quietZoneBorder, &symbol = g.symbolBorder;
    // The bounding box of the quiet-zone border: its top and bottom sides
    // for the rows and left and right sides for the columns on an upright
    // code, also the right rows on a code in its own frame turned half round.
    const Point corners[4] = {qz.top.start, qz.top.end, qz.bottom.start, qz.bottom.end};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Point &p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Starting at 1 and ending at the last index, with loops that stop short of the end, keeps the
    // neighbour reads at r±1 and c±1 inside the image. The 1e9 cap keeps the cast to unsigned
    // defined.
    const auto firstOf = [](float v) { return v < 1 ? 1u : static_cast<unsigned>(std::min(v, 1e9f)); };
    const auto lastOf = [](float v, unsigned limit) {
        return v < 0 ? 0u : std::min(static_cast<unsigned>(std::min(v, 1e9f)), limit);
    };
    const unsigned top = firstOf(minY), bottom = lastOf(maxY, image.imageHeight - 1);
    const unsigned left = firstOf(minX), right = lastOf(maxX, image.imageWidth - 1);
    const auto clear = [&](unsigned r, unsigned c) {
        return isInside(int(r), int(c), qz) && !isInside(int(r), int(c), symbol);
    };

    bool anyClear = false;
    // The lightest clear-zone pixel serves as the clear zone's reflectance.
    int R = 0;
    for (unsigned r = top; r < bottom; ++r)
        for (unsigned c = left; c < right; ++c)
            if (clear(r, c)) {
                anyClear = true;
                R = std::max(R, int(image.grey[r][c]));
            }
    const int V0 = currentSystemSetup->V0(), V1 = currentSystemSetup->V1();
    // The dark threshold lies 15% of the way from R down to the black level V0. For example, R=200
    // and V0=20 give 200 - 180 × 0.15 = 173.
    const uint8_t D = static_cast<uint8_t>(static_cast<long long>(R - (R - V0) * 0.15) & 0xFF);

    ClearZoneMarks marks;
    // The marks exist only for a non-empty rectangle; otherwise the loops below do not run.
    if (top < bottom && left < right) {
        marks.top = top;
        marks.left = left;
        marks.rows = bottom - top;
        marks.columns = right - left;
        marks.marks.assign(size_t(marks.rows) * marks.columns, 0);
    }
    int m = 255, s = 255, S = 0;
    bool anySymbol = false;
    for (unsigned r = top; r < bottom; ++r) {
        for (unsigned c = left; c < right; ++c) {
            const uint8_t p = image.grey[r][c];
            if (clear(r, c)) {
                uint8_t &mark = marks.at(r, c);
                if (p <= D)
                    mark = 1;
                // A strict minimum among its four neighbours, or a pixel with a neighbour outside
                // the quiet zone, contributes to m whether or not it is dark. Only when darker
                // than D is it marked 2.
                const bool minimum = image.grey[r - 1][c] > p && image.grey[r + 1][c] > p &&
                                     image.grey[r][c - 1] > p && image.grey[r][c + 1] > p;
                const bool atBorder = !isInside(int(r) - 1, int(c), qz) || !isInside(int(r) + 1, int(c), qz) ||
                                      !isInside(int(r), int(c) - 1, qz) || !isInside(int(r), int(c) + 1, qz);
                if (minimum || atBorder) {
                    if (p < D)
                        mark = 2;
                    m = std::min(m, int(p));
                }
            } else if (isInside(int(r), int(c), symbol)) {
                anySymbol = true;
                s = std::min(s, int(p));
                S = std::max(S, int(p));
            }
            // The ring of 0s around the rectangle is what stops FloodFill, which pushes neighbours
            // without bounds checks, before it leaves the marks.
            if (r == top || r == bottom - 1 || c == left || c == right - 1)
                marks.at(r, c) = 0;
        }
    }

    // Every dark region of the clear zone is a defect, and its darkest pixel
    // counts: a solid blot has no pixel darker than all its neighbours. A
    // region without such a pixel that borders the symbol is the blur of
    // the bars' own edges.
    const auto bordersSymbol = [&](unsigned r, unsigned c) {
        return isInside(int(r) - 1, int(c), symbol) || isInside(int(r) + 1, int(c), symbol) ||
               isInside(int(r), int(c) - 1, symbol) || isInside(int(r), int(c) + 1, symbol);
    };
    // Each still-unfilled dark pixel seeds a fill. Filled pixels become 3, so every region is
    // handled once.
    for (unsigned r = top; r < bottom; ++r)
        for (unsigned c = left; c < right; ++c) {
            if (marks.at(r, c) != 1 && marks.at(r, c) != 2)
                continue;
            const FilledRegion region = FloodFill(r, c, marks);
            bool edge = false;
            int darkest = 255;
            for (const auto &[pr, pc] : region.pixels) {
                edge = edge || bordersSymbol(pr, pc);
                darkest = std::min(darkest, int(image.grey[pr][pc]));
            }
            // A region away from the symbol counts its darkest pixel. A region touching the symbol
            // with no local minimum is cleared, so it is neither counted nor drawn. One touching
            // the symbol with a minimum stays drawn, counted only through the minimum step above.
            if (!edge)
                m = std::min(m, darkest);
            else if (!region.heldMinimum)
                for (const auto &[pr, pc] : region.pixels)
                    marks.at(pr, pc) = 0;
        }
    if (display != nullptr)
        for (unsigned r = top; r < bottom; ++r)
            for (unsigned c = left; c < right; ++c)
                if (marks.at(r, c) == 3)
                    display->Color_point(int(r), int(c), COLOR_YELLOW);

    // Without a clear-zone pixel, or a clear zone no lighter than the black
    // level, there is no reflectance to measure: the clear zone fails.
    if (!anyClear || R <= V0) {
        g.clearZoneReflectance = 0;
        g.clearZoneAcceptance = FAIL;
    } else {
        // For example, R=200, m=170 and V0=20 give 30/180 ≈ 0.167, which is WARN. With no
        // qualifying pixel (m still 255) the value is 0 and passes; this measure never returns
        // GOOD.
        g.clearZoneReflectance = m == 255 ? 0 : static_cast<float>(double(R - m) / double(R - V0));
        g.clearZoneAcceptance = double(g.clearZoneReflectance) <= 0.15 ? PASS : WARN;
    }
    if (!anySymbol || S == 0) {
        g.printReflectanceDifference = 0;
        g.printReflectanceDifferenceAcceptance = FAIL;
    } else {
        // For example, S=200 and s=40 give 0.8. The difference fails below 0.3, or when the
        // lightest symbol pixel is under half of V1 - V0.
        g.printReflectanceDifference = s == 255 ? 0 : static_cast<float>(S - s) / static_cast<float>(S);
        g.printReflectanceDifferenceAcceptance =
            g.printReflectanceDifference < 0.3f || S < (V1 - V0) / 2 ? FAIL : PASS;
    }
}

}  // namespace

PostNetAcceptanceValue CheckAcceptance(float v, float passLow, float passHigh, float goodLow, float goodHigh,
                                       float warnLow, float warnHigh)
{
    if (std::isnan(v))
        return FAIL;
    // Values above passLow are graded against the upper limits, the rest against the lower ones.
    // For example, with the width bands 15,25,8.7,33.3,5.8,37.9, the values 20, 30, 7 and 40 give
    // PASS, GOOD, WARN and FAIL.
    if (v > passLow)
        return v <= passHigh ? PASS : v <= goodHigh ? GOOD : v <= warnHigh ? WARN : FAIL;
    return v >= passLow ? PASS : v >= goodLow ? GOOD : v >= warnLow ? WARN : FAIL;
}

PostNetAcceptanceValue CheckAcceptanceMin(float v, float pass, float good, float warn)
{
    return v >= pass ? PASS : v >= good ? GOOD : v >= warn ? WARN : FAIL;
}

PostNetAcceptanceValue CheckAcceptanceMax(float v, float pass, float good, float warn)
{
    return v <= pass ? PASS : v <= good ? GOOD : v <= warn ? WARN : FAIL;
}

float calcDistInMils(const Point *a, const Point *b)
{
    const float dx = a->x - b->x, dy = a->y - b->y;
    return std::sqrt(dx * dx + dy * dy) * milsFactor();
}

float calcPointLineDistInMils(const Point *p, const Point *a, const Point *b)
{
    const double dx = double(b->x) - a->x, dy = double(b->y) - a->y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return 0;
    // The magnitude of the cross product divided by the line's length. For example, a=(0,0),
    // b=(10,0) and p=(3,4) give 40/10 = 4 pixels before conversion.
    const double cross = std::fabs((double(a->y) - p->y) * dx - (double(a->x) - p->x) * dy);
    return static_cast<float>(cross / length * milsFactor());
}

float checkContinuity(const PostNetBar *bar, const Image &image)
{
    const Point t = topCentre(*bar), b = bottomCentre(*bar);
    const float dx = b.x - t.x, dy = b.y - t.y;
    const auto rounded = [](float v) { return static_cast<long>(v + 0.5f); };
    // Stepping one pixel along the dominant axis visits every pixel on the line. In the steep case
    // |dy| is at least 1, so the division by dy is safe.
    const bool steep = std::labs(long(std::trunc(dy))) > std::labs(long(std::trunc(dx)));
    // Along rows for a steep line, along columns otherwise.
    const float from = steep ? std::min(t.y, b.y) : std::min(t.x, b.x);
    const float to = steep ? std::max(t.y, b.y) : std::max(t.x, b.x);
    int run = 0, longest = 0;
    for (long k = rounded(from); k <= rounded(to); ++k) {
        long row, column;
        if (steep) {
            row = k;
            column = rounded(t.x + (float(k) - t.y) * dx / dy);
        } else {
            column = k;
            row = dx == 0 ? rounded(t.y) : rounded(t.y + (float(k) - t.x) * dy / dx);
        }
        // A sample outside the image counts as dark and ends a run. Light means brighter than the
        // image threshold.
        const bool light = row >= 0 && column >= 0 && row < long(image.imageHeight) &&
                           column < long(image.imageWidth) && image.grey[row][column] > image.threshold;
        run = light ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // The run counts samples, one per pixel step, converted to mils.
    return float(longest) * milsFactor();
}

std::string ConvertAccpetanceToString(PostNetAcceptanceValue value)
{
    switch (value) {
    case FAIL: return "FAIL";
    case WARN: return "WARN";
    case GOOD: return "GOOD";
    case PASS: return "PASS";
    default: return "UNKNOWN";
    }
}

FilledRegion FloodFill(unsigned row, unsigned column, ClearZoneMarks &marks)
{
    // An explicit stack: a large dark area must not exhaust the call stack.
    FilledRegion region;
    std::vector<std::pair<unsigned, unsigned>> pending{{row, column}};
    while (!pending.empty()) {
        const auto [r, c] = pending.back();
        pending.pop_back();
        uint8_t &mark = marks.at(r, c);
        // Pixels already filled (3), or never dark (0, including the rectangle's outer ring), are
        // skipped; this is what bounds the fill.
        if (mark != 1 && mark != 2)
            continue;
        region.heldMinimum = region.heldMinimum || mark == 2;
        // Marking before pushing the neighbours keeps any pixel from being filled twice.
        mark = 3;
        region.pixels.push_back({r, c});
        pending.push_back({r - 1, c});
        pending.push_back({r + 1, c});
        pending.push_back({r, c - 1});
        pending.push_back({r, c + 1});
    }
    return region;
}

void PostNetGrades::CalcSymbolBorder(PostNetBarCodeType type)
{
    // A two-state code ends at the third line; a four-state code ends at the fourth line, under
    // the bars that reach down. The inner zone lies between the second and third lines. Requires
    // fitLines to have set the lines and edges.
    symbolBorder = MergeSegments(leftEdge, firstLine, rightEdge, type == TWO_STATE ? thirdLine : fourthLine);
    innerZoneBorder = MergeSegments(leftEdge, secondLine, rightEdge, thirdLine);
    const Border &z = innerZoneBorder;
    // The centre line joins the middles of the inner zone's left and right sides, from left to
    // right.
    centreLine = {midpoint(z.bottom.end, z.top.start), midpoint(z.top.end, z.bottom.start)};
}

void PostNetGrades::CalcQZBorder()
{
    // Widens the symbol outline by 125 mils on the left and right and by 28 mils above and below.
    // It needs CalcSymbolBorder first.
    quietZoneBorder = ExtendBorder(symbolBorder, 125, 28);
}

PostNetGrades GradePostNetSymbol(const PostNetBarCode &code, const Image &image, Bitmapfile *display)
{
    PostNetGrades g;
    // Every measure below reads the fitted lines and borders, so these three calls come first and
    // in this order.
    fitLines(code, g);
    g.CalcSymbolBorder(code.type);
    g.CalcQZBorder();

    g.decodeAcceptance = PASS;
    g.direction = 0;
    if (code.mirrored) {
        g.decodeAcceptance = FAIL;
        g.direction = 2;
    }
    // Checked after mirrored, so a code that is both is reported as upside down.
    if (code.upsideDown) {
        g.decodeAcceptance = FAIL;
        g.direction = 1;
    }

    // The nominals for width, pitch and space are 20, 45.8 and 26 mils. A code with one bar leaves
    // pitch and space at 0 with PASS.
    Worst width{20}, height{0}, pitch{45.8f}, space{26};
    for (size_t i = 0; i < code.bars.size(); ++i) {
        PostNetBar &bar = *code.bars[i];
        PostNetBarGrading &b = bar.grading;
        // The width is the gap between the bar's left and right sides.
        b.width = meanCrossDistance(*bar.topLeft, *bar.bottomLeft, *bar.topRight, *bar.bottomRight);
        b.widthAcceptance = CheckAcceptance(b.width, 15, 25, 8.7f, 33.3f, 5.8f, 37.9f);
        width.take(b.width, b.widthAcceptance);

        // A KIX is a four-state code of subtype 1.
        const HeightLimits &h = heightLimits(bar.type, code.type == FOUR_STATE && code.subtype == 1);
        b.height = (calcDistInMils(bar.topLeft.get(), bar.bottomLeft.get()) +
                    calcDistInMils(bar.topRight.get(), bar.bottomRight.get())) /
                   2;
        b.heightAcceptance = CheckAcceptance(b.height, h.passLow, h.passHigh, h.goodLow, h.goodHigh, h.warnLow,
                                             h.warnHigh);
        height.nominal = h.nominal;
        height.take(b.height, b.heightAcceptance);
    }
    // Pitch and space are measured for each adjacent pair and stored on the left bar, so the last
    // bar gets neither.
    for (size_t i = 0; i + 1 < code.bars.size(); ++i) {
        const PostNetBar &bar = *code.bars[i], &next = *code.bars[i + 1];
        PostNetBarGrading &b = code.bars[i]->grading;
        // The pitch is the gap between the centre lines of neighbouring bars; the space is the gap
        // from this bar's right side to the next bar's left side.
        b.pitch = meanCrossDistance(topCentre(bar), bottomCentre(bar), topCentre(next), bottomCentre(next));
        b.pitchAcceptance = CheckAcceptance(b.pitch, 41.6f, 50, 36, 52, 31.2f, 57.5f);
        pitch.take(b.pitch, b.pitchAcceptance);
        b.space = meanCrossDistance(*bar.topRight, *bar.bottomRight, *next.topLeft, *next.bottomLeft);
        b.spaceAcceptance = CheckAcceptance(b.space, 12, 40, 10, 41.5f, 5.8f, 44.8f);
        space.take(b.space, b.spaceAcceptance);
    }
    g.barWidth = width.value;
    g.barWidthAcceptance = width.acceptance;
    g.barHeight = height.value;
    g.barHeightAcceptance = height.acceptance;
    g.pitch = pitch.value;
    g.pitchAcceptance = pitch.acceptance;
    g.space = space.value;
    g.spaceAcceptance = space.acceptance;

    const PostNetBar &lastBar = *code.bars.back();
    const Segment lastLeftEdge{*lastBar.topLeft, *lastBar.bottomLeft};
    // The inside length runs from the first bar's left side to the last bar's left side. The
    // outside length runs to the last bar's right side. With equal limits, each length can only
    // PASS or FAIL.
    Segment piece = GetSemgmentBetween(g.centreLine, g.leftEdge, lastLeftEdge);
    g.insideLength = calcDistInMils(&piece.start, &piece.end);
    g.insideLengthAcceptance = CheckAcceptanceMin(g.insideLength, 2667, 2667, 2667);
    piece = GetSemgmentBetween(g.centreLine, g.leftEdge, g.rightEdge);
    g.outsideLength = calcDistInMils(&piece.start, &piece.end);
    g.outsideLengthAcceptance = CheckAcceptanceMax(g.outsideLength, 3225, 3225, 3225);

    std::vector<const Segment *> lines{&g.firstLine, &g.secondLine, &g.thirdLine};
    if (code.type == FOUR_STATE)
        lines.push_back(&g.fourthLine);
    Vector2 axis;
    for (const Segment *line : lines)
        axis += Vector2{line->end.x - line->start.x, line->end.y - line->start.y};
    // The mean direction of the fitted lines is the code's axis. The skew is its angle to the
    // image rows. For example, axis (100, 5) gives cos ≈ 0.99875, about 2.86 degrees, which
    // truncates to 2 and passes.
    axis /= float(lines.size());
    g.skew = angleDegrees(axis.DotPoroduct({1, 0}) / axis.GetMagnitude());
    g.skewAcceptance = angleAcceptance(g.skew);

    g.barRotationAcceptance = PASS;
    g.barRotation = 0;
    g.totalTiltAcceptance = PASS;
    g.totalTilt = 0;
    g.barContinuityAcceptance = PASS;
    g.barContinuity = 0;
    for (const auto &bar : code.bars) {
        PostNetBarGrading &b = bar->grading;
        const Point t = topCentre(*bar), bc = bottomCentre(*bar);
        // The bar's top-to-bottom direction (dx, dy) turned to (dy, -dx): an upright bar becomes
        // parallel to a level axis, so its rotation is its departure from square to the axis.
        const Vector2 w{bc.y - t.y, t.x - bc.x};
        b.rotation = angleDegrees(w.DotPoroduct(axis) / (w.GetMagnitude() * axis.GetMagnitude()));
        b.rotationAcceptance = angleAcceptance(b.rotation);
        g.barRotationAcceptance = std::min(g.barRotationAcceptance, b.rotationAcceptance);
        // The worst bar is kept by whole degrees, the first on ties.
        if (std::fabs(std::trunc(b.rotation)) > std::fabs(std::trunc(g.barRotation)))
            g.barRotation = b.rotation;
        // Both angles are non-negative, so the tilt is their sum, truncated to whole degrees.
        const float tilt = std::fabs(std::trunc(b.rotation + g.skew));
        b.tiltAcceptance = CheckAcceptanceMax(tilt, 5, 5, 6);
        g.totalTiltAcceptance = std::min(g.totalTiltAcceptance, b.tiltAcceptance);
        g.totalTilt = std::max(g.totalTilt, tilt);

        b.continuity = checkContinuity(bar.get(), image);
        g.barContinuity = std::max(g.barContinuity, b.continuity);
        // A light run over 10 mils in any bar fails continuity; there is no WARN or GOOD.
        if (b.continuity > 10)
            g.barContinuityAcceptance = FAIL;
    }

    gradeReflectance(g, image, display);

    PostNetAcceptanceValue overall = PASS;
    // The skew and decode acceptances are not part of the overall grade.
    for (PostNetAcceptanceValue a :
         {g.pitchAcceptance, g.barHeightAcceptance, g.spaceAcceptance, g.barWidthAcceptance, g.barRotationAcceptance,
          g.totalTiltAcceptance, g.barContinuityAcceptance, g.clearZoneAcceptance,
          g.printReflectanceDifferenceAcceptance})
        overall = std::min(overall, a);
    // The length limits count only on a four-state code of subtype 0.
    if (code.type == FOUR_STATE && code.subtype == 0)
        overall = std::min({overall, g.outsideLengthAcceptance, g.insideLengthAcceptance});
    g.overallAcceptance = overall;
    return g;
}

}  // namespace postal
