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
constexpr double kPi = 3.14159265358979323846;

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

// Out of the bull's eye's found centre along (dx, dy): the first n
// crossings of the level, each interpolated between its two pixels, in
// pixels from the centre. False when the centre is not lighter than the
// level, or the line leaves the image or ends (a finder diameter out) first.
bool crossingsOut(const MaxiDecoder &d, int dx, int dy, double level, int n, double *at)
{
    if (d.centerX < 0 || d.centerY < 0 || d.centerX >= d.imageWidth || d.centerY >= d.imageHeight)
        return false;
    int previous = d.frameRows[d.centerY][d.centerX], crossings = 0;
    if (!(previous > level))
        return false;
    const int limit = int(d.finderDiameter);
    for (int k = 1; k <= limit; ++k) {
        const int x = d.centerX + k * dx, y = d.centerY + k * dy;
        if (x < 0 || y < 0 || x >= d.imageWidth || y >= d.imageHeight)
            return false;
        const int g = d.frameRows[y][x];
        if ((g > level) != (previous > level)) {
            at[crossings] = (k - 1 + (level - previous) / (g - previous)) * std::hypot(dx, dy);
            if (++crossings == n)
                return true;
        }
        previous = g;
    }
    return false;
}

// The bull's eye through its centre: the inner diameter of the outer ring
// in image pixels and its centre to a fraction of a pixel. On the row, the
// column and both diagonals through the found centre, the fifth threshold
// crossing on either side (out of the centre's light over two dark rings
// into the third) is interpolated between its two pixels; the two ends give
// the line's diameter and where along it the centre lies. The finder's own
// measure is taken on the first row that passes its run tests, a chord that
// can miss the centre by pixels and fall short by several per cent, and the
// found centre is a whole pixel. A line more than 5 % from the others'
// median crosses a broken ring and is left out. Without any line the
// finder's measure and centre stand.
void measureBullseye(MaxiDecoder &d)
{
    d.ringDiameter = d.finderDiameter;
    d.ringCentreX = d.centerX;
    d.ringCentreY = d.centerY;
    const int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    // To the fifth crossing along (dx, dy), in pixels; 0 without one.
    auto reach = [&](int dx, int dy) {
        double at[5];
        return crossingsOut(d, dx, dy, d.threshold, 5, at) ? at[4] : 0.0;
    };
    double forward[4], backward[4], diameters[4];
    int lines = 0;
    for (int i = 0; i < 4; ++i) {
        forward[i] = reach(directions[i][0], directions[i][1]);
        backward[i] = reach(-directions[i][0], -directions[i][1]);
        if (forward[i] > 0 && backward[i] > 0)
            diameters[lines++] = forward[i] + backward[i];
    }
    if (lines == 0)
        return;
    // Sorted by insertion: four at most.
    for (int i = 1; i < lines; ++i)
        for (int j = i; j > 0 && diameters[j] < diameters[j - 1]; --j)
            std::swap(diameters[j], diameters[j - 1]);
    const double median = (diameters[(lines - 1) / 2] + diameters[lines / 2]) / 2;
    // The centre's offset from the found one: along each kept line it lies
    // half the difference of the line's two ends away, solved for both axes
    // by least squares.
    double sum = 0, xx = 0, xy = 0, yy = 0, bx = 0, by = 0;
    int kept = 0;
    for (int i = 0; i < 4; ++i) {
        const double diameter = forward[i] + backward[i];
        if (forward[i] <= 0 || backward[i] <= 0 || std::abs(diameter - median) > 0.05 * median)
            continue;
        sum += diameter;
        ++kept;
        const double length = std::hypot(directions[i][0], directions[i][1]);
        const double ux = directions[i][0] / length, uy = directions[i][1] / length;
        const double shift = (forward[i] - backward[i]) / 2;
        xx += ux * ux;
        xy += ux * uy;
        yy += uy * uy;
        bx += ux * shift;
        by += uy * shift;
    }
    d.ringDiameter = sum / kept;
    const double det = xx * yy - xy * xy;
    d.ringCentreX = d.centerX + (det > 1e-9 ? (yy * bx - xy * by) / det : 0.0);
    d.ringCentreY = d.centerY + (det > 1e-9 ? (xx * by - xy * bx) / det : 0.0);
}

// Steps to the six neighbours, opposite ones three apart, and to the six
// modules sqrt(3) pitches away, in axial coordinates: the column along the
// row, counted so that a step down and left keeps it (odd rows sit half a
// module right of the even rows).
const int kNear[6][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
const int kFar[6][2] = {{2, -1}, {1, -2}, {-1, -1}, {-2, 1}, {-1, 2}, {1, 1}};

// The module position a step away, false when it carries no module.
bool stepTo(int column, int row, const int (&step)[2], int &c, int &r)
{
    r = row + step[1];
    c = column - (row - (row & 1)) / 2 + step[0] + (r - (r & 1)) / 2;
    return existingPosition(c, r) && !maxiInBullseye(r, c);
}

// Grey value of the frame between pixels.
double frameSample(const MaxiDecoder &d, double x, double y)
{
    const int x0 = int(x), y0 = int(y);
    const double fx = x - x0, fy = y - y0;
    const unsigned char *a = d.frameRows[y0], *b = d.frameRows[y0 + 1];
    return (1 - fy) * ((1 - fx) * a[x0] + fx * a[x0 + 1]) + fy * ((1 - fx) * b[x0] + fx * b[x0 + 1]);
}

// Hands the grey values of the given number of points, in equal steps
// around the circle of the given radius about the bull's eye's centre, to
// visit; returns how many points lay off the image and were left out.
template <typename Visit>
int aroundCircle(const MaxiDecoder &d, double radius, int samples, Visit visit)
{
    int off = 0;
    for (int i = 0; i < samples; ++i) {
        const double t = 2 * kPi * i / samples;
        const double x = d.ringCentreX + radius * std::cos(t), y = d.ringCentreY + radius * std::sin(t);
        if (x >= 0 && y >= 0 && x < d.imageWidth - 1 && y < d.imageHeight - 1)
            visit(frameSample(d, x, y));
        else
            ++off;
    }
    return off;
}

// The median grey on the circle of the given radius around the bull's
// eye's centre; -1 when the circle leaves the image.
double circleMedian(const MaxiDecoder &d, double radius)
{
    constexpr int kSamples = 180;
    double grey[kSamples];
    int n = 0;
    if (aroundCircle(d, radius, kSamples, [&](double g) { grey[n++] = g; }) > 0)
        return -1;
    std::nth_element(grey, grey + kSamples / 2, grey + kSamples);
    return grey[kSamples / 2];
}

// Solves the n x n system a x = b in place by elimination with partial
// pivoting; false when it is singular.
template <int N>
bool solve(double (&a)[N][N], double (&b)[N])
{
    for (int k = 0; k < N; ++k) {
        int pivot = k;
        for (int i = k + 1; i < N; ++i)
            if (std::abs(a[i][k]) > std::abs(a[pivot][k]))
                pivot = i;
        if (!(std::abs(a[pivot][k]) > 1e-9 * std::abs(a[0][0])))
            return false;
        std::swap(a[k], a[pivot]);
        std::swap(b[k], b[pivot]);
        for (int i = k + 1; i < N; ++i) {
            const double f = a[i][k] / a[k][k];
            for (int j = k; j < N; ++j)
                a[i][j] -= f * a[k][j];
            b[i] -= f * b[k];
        }
    }
    for (int k = N - 1; k >= 0; --k) {
        for (int j = k + 1; j < N; ++j)
            b[k] -= a[k][j] * b[j];
        b[k] /= a[k][k];
    }
    return true;
}

// The ink of an isolated dark module as a share of its cell, measured so
// that blur does not change it. The pixels darker than the threshold shrink
// as blur spreads an isolated module, and a clean symbol blurred to a fifth
// of a module read as printed thin. Blur moves ink, it neither makes nor
// takes any: the darkness summed over the cells that tile the symbol stays.
// Each module's cell (the pixels nearer its centre than its neighbours')
// holds its own ink, what blur or growth brings in from dark neighbours and
// from dark modules sqrt(3) pitches away, and the light level over its
// area; fitted over every cell whose neighbourhood is data, these give how
// much ink one isolated dark module spreads over its own cell and the cells
// around it. The ink's darkness comes from the rings: a light ring between
// two dark ones and a dark ring between two light ones, all as wide, blur
// to levels symmetric about the middle of light and ink, so twice the
// light level's distance from their mean is the contrast of full ink (when
// the rings grow with the print, heavy blur leans those levels with it, and
// the measure shows part of the growth). An isolated module is still needed
// for the measure to stand: false when the cells hold none, or the fit or
// the contrast fails.
bool isolatedInkShare(const MaxiDecoder &d, double &share)
{
    // Normal equations of the cell's summed darkness against its pixel count
    // (the light level), its own colour, dark neighbours of a dark and of a
    // light cell, and dark modules sqrt(3) away.
    double a[5][5] = {}, b[5] = {};
    double pixels = 0;
    int cells = 0;
    bool isolated = false;
    // A neighbour further than this from the lattice's step was not reached
    // by the walks, or not where the lattice has it.
    const double pitch = std::hypot(d.latticeX[0], d.latticeY[0]) * d.finderDiameter / 6.4 / 8;
    for (int row = 0; row < MAXI_ROWS; ++row)
        for (int column = 0; column < MAXI_COLUMNS; ++column) {
            if (!existingPosition(column, row) || maxiInBullseye(row, column))
                continue;
            const double x = d.moduleX[column][row], y = d.moduleY[column][row];
            int near = 0, far = 0;
            double ex[6], ey[6], half[6];
            bool data = true;
            for (int i = 0; i < 6 && data; ++i) {
                int c, r, fc, fr;
                data = stepTo(column, row, kNear[i], c, r) && stepTo(column, row, kFar[i], fc, fr);
                if (!data)
                    break;
                near += d.moduleDark[c][r];
                far += d.moduleDark[fc][fr];
                ex[i] = d.moduleX[c][r] - x;
                ey[i] = d.moduleY[c][r] - y;
                half[i] = (ex[i] * ex[i] + ey[i] * ey[i]) / 2;
                data = std::abs(std::sqrt(2 * half[i]) - pitch) < 0.3 * pitch;
            }
            if (!data)
                continue;
            // The cell's corners lie 1 / sqrt(3) of a pitch out.
            const double radius = 0.65 * 1.3 * pitch;
            const int left = int(std::floor(x - radius)), right = int(std::ceil(x + radius));
            const int top = int(std::floor(y - radius)), bottom = int(std::ceil(y + radius));
            if (left < 0 || top < 0 || right >= d.imageWidth || bottom >= d.imageHeight)
                continue;
            double count = 0, darkness = 0;
            for (int py = top; py <= bottom; ++py)
                for (int px = left; px <= right; ++px) {
                    const double dx = px - x, dy = py - y;
                    bool inside = true;
                    // A pixel on the border between two cells goes to one.
                    for (int i = 0; i < 6 && inside; ++i) {
                        const double along = dx * ex[i] + dy * ey[i];
                        inside = i < 3 ? along <= half[i] : along < half[i];
                    }
                    if (inside) {
                        ++count;
                        darkness += 255 - d.frameRows[py][px];
                    }
                }
            const int dark = d.moduleDark[column][row];
            isolated = isolated || (dark == 1 && near == 0);
            const double terms[5] = {count, double(dark), double(dark * near), double((1 - dark) * near),
                                     double(far)};
            for (int i = 0; i < 5; ++i) {
                for (int j = 0; j < 5; ++j)
                    a[i][j] += terms[i] * terms[j];
                b[i] += terms[i] * darkness;
            }
            pixels += count;
            ++cells;
        }
    if (!isolated || !solve(a, b))
        return false;
    // b: light level's darkness per pixel, own ink in the cell, ink a dark
    // neighbour brings into a dark and into a light cell, ink from sqrt(3).
    const double light = 255 - b[0];
    const double ink = b[1] + 6 * b[3] + 6 * b[4];
    const double u = d.ringDiameter / 6.4;
    const double lightRing = circleMedian(d, 1.52 * u), darkRing = circleMedian(d, 2.195 * u);
    const double contrast = 2 * (light - (lightRing + darkRing) / 2);
    if (lightRing < 0 || darkRing < 0 || !(contrast > 0) || !(ink > 0))
        return false;
    share = ink / contrast / (pixels / cells);
    return true;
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
    measureBullseye(*this);
    const double u = ringDiameter / 6.4;
    static const double radii[6] = {0.17, 0.845, 1.52, 2.195, 2.865, 3.535};
    ringError = 0;
    for (int k = 0; k < 6; ++k) {
        const double radius = u * radii[k];
        const bool light = (k & 1) == 0;
        // In equal steps of angle: a circle crosses fewer pixels for its
        // length where it runs diagonally, where a gap would count short.
        int good = 0, bad = 0;
        aroundCircle(*this, radius, std::max(16, int(std::ceil(2 * kPi * radius))), [&](double g) {
            if (light ? g > threshold : g < threshold)
                ++good;
            else
                ++bad;
        });
        if (good + bad > 0)
            ringError = std::max(ringError, double(bad) / (good + bad));
    }

    // Ring growth from where the first two dark and light rings begin and
    // end along the row and the column through the centre, each edge
    // interpolated at the rings' own mid-level: halfway between the median
    // greys of the circles through the middles of the two light and the
    // two dark rings. Blur spreads the rings but leaves their edges at that
    // level (it lowers the small light centre more than the wider light
    // rings, and a threshold set between the centre's light and the rings'
    // dark lies above the rings' middle, widening the dark rings: a clean
    // symbol blurred to a third of a module read 20 % of ring growth);
    // grown rings move their edges, and grown print shows. Counted in whole
    // pixels the edges also made a few per cent at 8 pixels a module.
    const double middles[4] = {circleMedian(*this, 0.845 * u), circleMedian(*this, 1.52 * u),
                               circleMedian(*this, 2.195 * u), circleMedian(*this, 2.865 * u)};
    double level = threshold;
    if (*std::min_element(middles, middles + 4) >= 0)
        level = (middles[0] + middles[1] + middles[2] + middles[3]) / 4;
    auto growth = [this, level](int dx, int dy) {
        double dark = 0, light = 0;
        for (const int sign : {1, -1}) {
            double at[5];
            if (!crossingsOut(*this, sign * dx, sign * dy, level, 5, at))
                continue;
            dark += at[1] - at[0] + at[3] - at[2];
            light += at[2] - at[1] + at[4] - at[3];
        }
        return dark + light > 0 ? (dark - light) / (dark + light) : 0.0;
    };
    const double alongColumns = growth(1, 0), alongRows = growth(0, 1);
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

void MaxiDecoder::calcprintgrowth()
{
    const double u = finderDiameter / 6.4;
    for (int column = 0; column < MAXI_COLUMNS; ++column)
        for (int row = 0; row < MAXI_ROWS; ++row) {
            moduleX[column][row] = centerX + (moduleX[column][row] - 128) * u / 8;
            moduleY[column][row] = centerY + (moduleY[column][row] - 128) * u / 8;
            idealX[column][row] = centerX + (idealX[column][row] - 128) * u / 8;
            idealY[column][row] = centerY + (idealY[column][row] - 128) * u / 8;
        }

    double share = 0;
    noIsolatedModules = !isolatedInkShare(*this, share);
    if (!noIsolatedModules) {
        // The hexagon's flat width over the module pitch: its area's share
        // of the cell is the square of it.
        const double d = std::sqrt(share);
        printGrowth = d <= 0.866 ? (d - 0.866) / 0.1244 : (d - 0.866) / 0.1087;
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
