// MaxiCode print-quality grades: the bull's-eye rings, the grid and print
// growth measured on the module lattice, the grade block and the size.

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/qr/MaxiDecoder.h"

namespace {

// Nominal centre-to-centre module spacing in finder units.
constexpr double kNominalSpacing = 0.88;
// A hexagon's area over the square of its flat width.
constexpr double kHexagonAreaFactor = 0.86602540378443865;
constexpr int kGrowthFillLimit = 200;
// Radius of the disc around an isolated module whose dark share is its
// area, in nominal spacings: beyond its hexagon's corners (0.58), short of
// the nearest dark module's (1.73 - 0.58).
constexpr double kCoverageWindow = 0.75;

bool existingPosition(int column, int row)
{
    return row >= 0 && row < MAXI_ROWS && column >= 0 && column <= ((row & 1) != 0 ? 28 : 29);
}

// Grade of a letter of dmx_letter_grade.
int gradeOfLetter(char letter)
{
    return letter == 'F' ? 0 : 'E' - letter;
}

// Grade 4 .. 1 for the first bound the value meets, else 0.
template <typename Meets>
int banded(const double (&bounds)[4], Meets meets)
{
    for (int i = 0; i < 4; ++i)
        if (meets(bounds[i]))
            return 4 - i;
    return 0;
}

// Error-correction budget of a secondary half: t codewords of n.
void secondaryBudget(int mode, int &t, int &n)
{
    t = mode == 5 ? 14 : 10;
    n = mode == 5 ? 28 : 20;
}

// Unused error correction with a errors in the primary message and b in the
// worse secondary half.
double unusedCorrection(int mode, int a, int b)
{
    int t, n;
    secondaryBudget(mode, t, n);
    return std::min(2.0 * (5 - a) / 10, 2.0 * (t - b) / n);
}

// Modulation grade of the codewords' modulation grades: the highest level L
// whose unused error correction, counting the codewords below L as errors,
// grades at least L (bounds strictly above).
int modulationGradeOf(const int (&modulation)[MAXI_CODEWORDS], int mode)
{
    static const double bounds[4] = {0.62, 0.5, 0.37, 0.25};
    for (int level = 4; level >= 1; --level) {
        int primary = 0, even = 0, odd = 0;
        for (int k = 0; k < MAXI_CODEWORDS; ++k) {
            if (modulation[k] >= level)
                continue;
            if (k < MAXI_PRIMARY)
                ++primary;
            else if ((k & 1) == 0)
                ++even;
            else
                ++odd;
        }
        const double u = unusedCorrection(mode, primary, std::max(even, odd));
        if (banded(bounds, [u](double b) { return u > b; }) >= level)
            return level;
    }
    return 0;
}

// The inner diameter of the outer ring in image pixels, to a fraction of a
// pixel: on the row, the column and both diagonals through the centre, the
// fifth threshold crossing on either side (out of the centre's light over
// two dark rings into the third), interpolated between its two pixels. The
// finder's own measure is taken on the first row that crosses the rings, a
// chord that can miss the centre by pixels; a line more than 5 % from it
// crosses a broken ring and is left out. The mean of the lines kept; 0 when
// none is.
double outerRingInnerDiameter(const MaxiDecoder &d)
{
    const int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    const int t = d.threshold;
    const int limit = int(d.finderDiameter);
    if (d.centerX < 0 || d.centerY < 0 || d.centerX >= d.imageWidth || d.centerY >= d.imageHeight)
        return 0;
    // Out of the centre along (dx, dy) to the fifth crossing; 0 when the
    // line leaves the image or ends first.
    auto reach = [&](int dx, int dy) {
        int previous = d.frameRows[d.centerY][d.centerX], crossings = 0;
        for (int k = 1; k <= limit; ++k) {
            const int x = d.centerX + k * dx, y = d.centerY + k * dy;
            if (x < 0 || y < 0 || x >= d.imageWidth || y >= d.imageHeight)
                return 0.0;
            const int g = d.frameRows[y][x];
            if ((g > t) != (previous > t) && ++crossings == 5)
                return (k - 1 + double(t - previous) / (g - previous)) * std::hypot(dx, dy);
            previous = g;
        }
        return 0.0;
    };
    double sum = 0;
    int lines = 0;
    for (const auto &dir : directions) {
        const double a = reach(dir[0], dir[1]), b = reach(-dir[0], -dir[1]);
        if (a > 0 && b > 0 && std::abs(a + b - d.finderDiameter) < 0.05 * d.finderDiameter) {
            sum += a + b;
            ++lines;
        }
    }
    return lines > 0 ? sum / lines : 0.0;
}

// The dark area in image pixels of the disc of the given radius around
// (x, y) of the camera frame: each pixel's share of the way from the light
// level, taken on the disc's rim, to the darkest module grey. 0 when the
// disc leaves the image or has no contrast.
double darkArea(const MaxiDecoder &d, double x, double y, double radius)
{
    const int r = int(std::ceil(radius));
    const int x0 = int(std::lround(x)), y0 = int(std::lround(y));
    if (x0 - r < 0 || y0 - r < 0 || x0 + r >= d.imageWidth || y0 + r >= d.imageHeight)
        return 0;
    const double rim = std::max(1.5, 0.15 * radius);
    long rimSum = 0;
    int rimCount = 0;
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) {
            const double distance = std::hypot(x0 + i - x, y0 + j - y);
            if (distance <= radius && distance > radius - rim) {
                rimSum += d.frameRows[y0 + j][x0 + i];
                ++rimCount;
            }
        }
    const double lightLevel = rimCount > 0 ? double(rimSum) / rimCount : 0.0;
    if (lightLevel - d.rmin <= 0)
        return 0;
    double dark = 0;
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            if (std::hypot(x0 + i - x, y0 + j - y) <= radius - rim)
                dark += lightLevel - d.frameRows[y0 + j][x0 + i];
    return dark / (lightLevel - d.rmin);
}

}  // namespace

double maxiUnusedCorrection(const MaxiDecoder &d)
{
    return unusedCorrection(d.mode, d.primaryErrors, std::max(d.evenErrors, d.oddErrors));
}

double maxiAxialDeviation(const MaxiDecoder &d)
{
    double deviation = -1;
    for (int a = 0; a < 3; ++a)
        if (d.axisCount[a] > 0)
            deviation = std::max(deviation, std::abs(kNominalSpacing - d.axisSum[a] / (8.0 * d.axisCount[a])));
    return deviation;
}

void MaxiDecoder::gradecenter()
{
    const double u = finderDiameter / 6.4;
    static const double radii[6] = {0.17, 0.845, 1.52, 2.195, 2.865, 3.535};
    const int left = std::max(0, centerX - 150), right = std::min(imageWidth, centerX + 150);
    const int top = std::max(0, centerY - 150), bottom = std::min(imageHeight, centerY + 150);
    auto inside = [this](int x, int y, double r2) {
        const double dx = x - centerX, dy = y - centerY;
        return dx * dx + dy * dy <= r2;
    };
    ringError = 0;
    for (int k = 0; k < 6; ++k) {
        const double r2 = (u * radii[k]) * (u * radii[k]);
        const bool light = (k & 1) == 0;
        int good = 0, bad = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                if (!inside(x, y, r2) || (inside(x + 1, y, r2) && inside(x - 1, y, r2) && inside(x, y + 1, r2) &&
                                          inside(x, y - 1, r2)))
                    continue;
                const int g = frameRows[y][x];
                if (light ? g > threshold : g < threshold)
                    ++good;
                else
                    ++bad;
            }
        if (good + bad > 0)
            ringError = std::max(ringError, double(bad) / (good + bad));
    }

    // Dark and light run lengths of the first two rings from the centre
    // outwards, stopped by the image's edges.
    auto walk = [this](int dx, int dy, int &dark, int &light) {
        int x = centerX, y = centerY;
        auto grey = [&]() { return x >= 0 && y >= 0 && x < imageWidth && y < imageHeight ? frameRows[y][x] : -1; };
        auto run = [&](auto belongs, int &count) {
            for (int g = grey(); g >= 0 && belongs(g); g = grey()) {
                ++count;
                x += dx;
                y += dy;
            }
        };
        int skipped = 0;
        run([this](int g) { return g > threshold; }, skipped);
        for (int ring = 0; ring < 2; ++ring) {
            run([this](int g) { return g <= threshold; }, dark);
            run([this](int g) { return g >= threshold; }, light);
        }
    };
    int darkColumns = 0, lightColumns = 0, darkRows = 0, lightRows = 0;
    walk(1, 0, darkColumns, lightColumns);
    walk(-1, 0, darkColumns, lightColumns);
    walk(0, 1, darkRows, lightRows);
    walk(0, -1, darkRows, lightRows);
    auto growth = [](int dark, int light) { return dark + light > 0 ? double(dark - light) / (dark + light) : 0.0; };
    const double alongColumns = growth(darkColumns, lightColumns), alongRows = growth(darkRows, lightRows);
    ringGrowth = std::abs(alongRows) > std::abs(alongColumns) ? alongRows : alongColumns;
}

void MaxiDecoder::gradeLNbygrid()
{
    // The even rows' ends interpolated between the corner modules.
    auto ends = [this](int row, double &lx, double &ly, double &rx, double &ry) {
        lx = moduleX[0][0] + (moduleX[0][32] - moduleX[0][0]) * row / 32;
        ly = moduleY[0][0] + (moduleY[0][32] - moduleY[0][0]) * row / 32;
        rx = moduleX[29][0] + (moduleX[29][32] - moduleX[29][0]) * row / 32;
        ry = moduleY[29][0] + (moduleY[29][32] - moduleY[29][0]) * row / 32;
    };
    gridDeviation = 0;
    for (int row = 0; row < MAXI_ROWS; ++row) {
        double lx, ly, rx, ry;
        ends(row, lx, ly, rx, ry);
        int last = 29;
        if ((row & 1) != 0) {
            // Odd rows start and end half a module inside the even rows.
            double ax, ay, bx, by, cx, cy, dx, dy;
            ends(row - 1, ax, ay, bx, by);
            ends(row + 1, cx, cy, dx, dy);
            const double hx = ((bx - ax) + (dx - cx)) / 116, hy = ((by - ay) + (dy - cy)) / 116;
            lx += hx;
            ly += hy;
            rx -= hx;
            ry -= hy;
            last = 28;
        }
        for (int column = 0; column <= last; ++column) {
            idealX[column][row] = lx + (rx - lx) * column / last;
            idealY[column][row] = ly + (ry - ly) * column / last;
            if (maxiInBullseye(row, column))
                continue;
            gridDeviation = std::max(gridDeviation, std::hypot(moduleX[column][row] - idealX[column][row],
                                                               moduleY[column][row] - idealY[column][row]));
        }
    }
}

void MaxiDecoder::tick(int a, int b, int &count)
{
    if (count >= kGrowthFillLimit || a < 0 || b < 0 || a >= 512 || b >= 512 || growthImage[a][b] != 0)
        return;
    growthImage[a][b] = 128;
    ++count;
    tick(a + 1, b, count);
    tick(a - 1, b, count);
    tick(a, b + 1, count);
    tick(a, b - 1, count);
}

void MaxiDecoder::calcprintgrowth()
{
    const double u = finderDiameter / 6.4;
    maxiResample(*this, u / 16, 512, &growthImage[0][0]);
    for (auto &line : growthImage)
        for (uint8_t &g : line)
            g = g <= threshold ? 0 : 255;

    // The disc around each isolated module, in image pixels.
    const double window = kCoverageWindow * kNominalSpacing * u;
    auto light = [this](int column, int row) { return !existingPosition(column, row) || moduleDark[column][row] == 0; };
    double sum = 0;
    int isolated = 0;
    for (int row = 0; row < MAXI_ROWS; ++row)
        for (int column = 0; column < MAXI_COLUMNS; ++column) {
            if (!existingPosition(column, row) || maxiInBullseye(row, column) || moduleDark[column][row] == 0)
                continue;
            // Odd rows sit half a module right of the even rows.
            const int other = (row & 1) != 0 ? column + 1 : column - 1;
            if (!light(column - 1, row) || !light(column + 1, row) || !light(column, row - 1) ||
                !light(other, row - 1) || !light(column, row + 1) || !light(other, row + 1))
                continue;
            const int a = int(2 * moduleX[column][row] + 0.5), b = int(2 * moduleY[column][row] + 0.5);
            if (a < 0 || b < 0 || a >= 512 || b >= 512)
                continue;
            int count = 0;
            tick(a, b, count);
            if (count < 1 || count >= kGrowthFillLimit)
                continue;
            // The fill's pixel count moves by whole rows of the resampled
            // image as an edge crosses them; the dark share of the pixels
            // around the module follows its edges to a fraction of a pixel.
            const double area = darkArea(*this, centerX + (moduleX[column][row] - 128) * u / 8,
                                         centerY + (moduleY[column][row] - 128) * u / 8, window);
            if (area > 0) {
                sum += area;
                ++isolated;
            }
        }
    noIsolatedModules = isolated == 0;
    if (!noIsolatedModules) {
        // The flat width of the mean hexagon against the nominal spacing of
        // the finder unit the rings give.
        const double measured = outerRingInnerDiameter(*this);
        const double unit = (measured > 0 ? measured : finderDiameter) / 6.4;
        const double d = std::sqrt(sum / isolated / kHexagonAreaFactor) / (kNominalSpacing * unit);
        printGrowth = d <= 0.866 ? (d - 0.866) / 0.1244 : (d - 0.866) / 0.1087;
    }

    for (int column = 0; column < MAXI_COLUMNS; ++column)
        for (int row = 0; row < MAXI_ROWS; ++row) {
            moduleX[column][row] = centerX + (moduleX[column][row] - 128) * u / 8;
            moduleY[column][row] = centerY + (moduleY[column][row] - 128) * u / 8;
            idealX[column][row] = centerX + (idealX[column][row] - 128) * u / 8;
            idealY[column][row] = centerY + (idealY[column][row] - 128) * u / 8;
        }
    if (setCodeArea != nullptr) {
        const MyFloatPoint p0 = GetUpperLeftBoundingPoint(), p1 = GetLowerRightBoundingPoint();
        setCodeArea(int(p0.x), int(p0.y), int(p1.x - p0.x), int(p1.y - p0.y), 1);
    }
}

void MaxiDecoder::computegrades()
{
    int *const g = grades;
    if (noIsolatedModules) {
        g[MAXI_PRINT_GROWTH] = 4;
        g[MAXI_PRINT_GROWTH_PERCENT] = 100;
    } else {
        static const double bounds[4] = {0.5, 0.7, 0.85, 1.0};
        const double p = printGrowth;
        g[MAXI_PRINT_GROWTH] = banded(bounds, [p](double b) { return -b < p && p < b; });
        g[MAXI_PRINT_GROWTH_PERCENT] = int(std::abs(100 * p + 0.5));
    }

    int t, n;
    secondaryBudget(mode, t, n);
    const double unused = maxiUnusedCorrection(*this);
    static const double uecBounds[4] = {0.62, 0.5, 0.37, 0.25};
    g[MAXI_UEC] = banded(uecBounds, [unused](double b) { return unused >= b; });
    g[MAXI_UEC_PERCENT] = std::max(0, int(100 * unused + 0.5));

    g[MAXI_SC_VALUE] = dmx_sc_value();
    g[MAXI_SC] = gradeOfLetter(dmx_letter_grade(DMX_PARAM_SC, g[MAXI_SC_VALUE]));

    g[MAXI_MODULATION] = modulationGradeOf(codewordModulation, mode);
    int margin[MAXI_CODEWORDS];
    for (int k = 0; k < MAXI_CODEWORDS; ++k)
        margin[k] = correctedCodewords[k] != rawCodewords[k] ? 0 : codewordModulation[k];
    g[MAXI_MARGIN] = modulationGradeOf(margin, mode);

    const double deviation = maxiAxialDeviation(*this);
    static const double anuBounds[4] = {0.06, 0.08, 0.10, 0.12};
    g[MAXI_ANU] = deviation < 0 ? 4 : banded(anuBounds, [deviation](double b) { return deviation < b; });
    g[MAXI_ANU_PERCENT] = deviation < 0 ? 0 : int(100 * deviation + 0.5);

    g[MAXI_GNU_PERCENT] = int(gridDeviation * 100 * 0.125 / kNominalSpacing);
    g[MAXI_GNU] = gradeOfLetter(dmx_letter_grade(DMX_PARAM_GN, g[MAXI_GNU_PERCENT]));

    g[MAXI_ORIENTATION] = std::max(0, 4 - orientationErrors);
    static const double ringBounds[4] = {0.00001, 0.03, 0.06, 0.09};
    const double ring = ringError;
    g[MAXI_RING_CONTINUITY] = banded(ringBounds, [ring](double b) { return ring <= b; });
    static const double growthBounds[4] = {0.1, 0.14, 0.17, 0.2};
    const double growth = std::abs(ringGrowth);
    g[MAXI_RING_GROWTH] = banded(growthBounds, [growth](double b) { return growth < b; });
    g[MAXI_FPD] = std::min({g[MAXI_ORIENTATION], g[MAXI_RING_CONTINUITY], g[MAXI_RING_GROWTH]});

    g[MAXI_DECODE] = primaryErrors <= 5 && evenErrors <= t && oddErrors <= t ? 4 : 0;

    g[MAXI_OVERALL] = std::min({std::min(g[MAXI_UEC], 4), g[MAXI_SC], g[MAXI_MODULATION], g[MAXI_MARGIN],
                                g[MAXI_ANU], g[MAXI_GNU], g[MAXI_FPD]});

    // Millimetres per image pixel at the set density; none without one.
    const int milFactor = currentSystemSetup->MilFactor();
    const double scale = milFactor != 0 ? milFactor / 520.0 * 0.0254 : 0.0;
    horizontalSize = float(scale * std::hypot(moduleX[29][0] - moduleX[0][0], moduleY[29][0] - moduleY[0][0]));
    const double topX = (moduleX[14][0] + moduleX[15][0]) / 2, topY = (moduleY[14][0] + moduleY[15][0]) / 2;
    const double bottomX = (moduleX[14][32] + moduleX[15][32]) / 2, bottomY = (moduleY[14][32] + moduleY[15][32]) / 2;
    verticalSize = float(scale * std::hypot(bottomX - topX, bottomY - topY));
    sizeOutOfRange = horizontalSize > 27.0f || horizontalSize < 24.0f || verticalSize < 22.9344f ||
                     verticalSize > 25.8012f;
}
