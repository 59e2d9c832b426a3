/*
 * Line and point geometry in the image frame, where x is the row and y the column, plus the grade
 * tables of the 2D finder and modulation measures. A line is stored as its dependent coordinate
 * equal to intercept plus slope times the other, and its LINETYPE says which coordinate is
 * dependent. Lines are built from points, intersected and solved for either coordinate. They are
 * sampled against a grey threshold either for a dominant colour or for a sub-pixel crossing, found
 * by fitting a plane through three pixel greys. The grade functions map measured fractions or
 * error counts to grades 4 down to 0.
 */
#include "QuilmarkCore/Geometry.h"

#include <cmath>
#include <cstdio>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"

namespace {

bool valid_type(LINETYPE t) { return t == XFROMY || t == YFROMX; }

// Pixel index of a coordinate; positions far outside any image stay outside.
int pixel_index(double v) {
    // Clamping before the int conversion keeps huge values from overflowing the cast. Conversion
    // truncates toward zero, so -0.5 gives 0 and 3.7 gives 3.
    if (v < -1.0e6) return -1000000;
    if (v > 1.0e6) return 1000000;
    return static_cast<int>(v);
}

unsigned grey_at(Bitmapfile *image, int row, int column) {
    // Negative indices read as grey 0; upper bounds are left to Getpixel.
    if (row < 0 || column < 0) return 0;
    return image->Getpixel(static_cast<unsigned>(row), static_cast<unsigned>(column));
}

// x of the crossing of two YFROMX lines (y = c + m x).
double CalcXvalSame(double m1, double c1, double m2, double c2) {
    // Solving c1 + m1 x = c2 + m2 x gives x = (c2-c1)/(m1-m2); for example m1=1, c1=0, m2=-1, c2=4
    // gives x=2. Parallel lines return the intercept difference instead of dividing by zero.
    if (m1 == m2) return c2 - c1;
    return (c2 - c1) / (m1 - m2);
}

// x of the crossing of a YFROMX line (m1, c1) and an XFROMY line (m2, c2).
double CalcYvalVertHorz(double m1, double c1, double m2, double c2) {
    // Substituting y = c1 + m1 x into x = c2 + m2 y gives x(1 - m1 m2) = c2 + m2 c1. When m1 m2 is
    // 1 there is no single crossing and 0 is returned.
    const double d = 1.0 - m1 * m2;
    if (d == 0.0) return 0.0;
    return (c2 + m2 * c1) / d;
}

}  // namespace

float FindPointOnLine(LINETYPE t, uint8_t which, float v, float slope, float intercept) {
    if (!valid_type(t)) return 0.0f;
    // The line gives its dependent coordinate directly; the other one needs
    // the line solved, which a line parallel to that axis cannot be.
    const bool direct = (t == YFROMX) == (which == 0);
    if (direct) return intercept + slope * v;
    if (slope == 0.0f) return 0.0f;
    return (v - intercept) / slope;
}

float FindInterceptFromPointSlope(LINETYPE t, float slope, MyFloatPoint p) {
    // Any type other than YFROMX is solved as XFROMY, c = x - m y.
    if (t == YFROMX) return p.y - slope * p.x;
    return p.x - slope * p.y;
}

void FindInterceptFromPointSlope(Aline *line, MyFloatPoint p) {
    line->intercept = FindInterceptFromPointSlope(line->type, line->slope, p);
}

void FindLineFromTwoPoints(Aline *out, const MyFloatPoint *p1, const MyFloatPoint *p2) {
    const float dx = p1->x - p2->x;
    const float dy = p1->y - p2->y;
    // The coordinate with the larger difference becomes the independent one, so |slope| never
    // exceeds 1. Ties, including identical points, give YFROMX. For example, (0,0) and (4,2) give
    // YFROMX with slope 0.5 and intercept 0.
    if (std::fabs(dx) >= std::fabs(dy)) {
        out->type = YFROMX;
        // A zero difference in either coordinate forces slope 0 and avoids 0/0 for identical
        // points.
        out->slope = (dx == 0.0f || dy == 0.0f) ? 0.0f : dy / dx;
    } else {
        out->type = XFROMY;
        out->slope = (dx == 0.0f || dy == 0.0f) ? 0.0f : dx / dy;
    }
    FindInterceptFromPointSlope(out, *p1);
}

MyFloatPoint Intersect(float slope1, float intercept1, LINETYPE t1, float slope2, float intercept2, LINETYPE t2) {
    MyFloatPoint p{0.0f, 0.0f};
    if (!valid_type(t1) || !valid_type(t2)) return p;
    const double m1 = slope1, c1 = intercept1, m2 = slope2, c2 = intercept2;
    double x, y;
    // Both mixed cases hand the YFROMX line first to CalcYvalVertHorz and then take y from that
    // line.
    if (t1 == YFROMX && t2 == XFROMY) {
        x = CalcYvalVertHorz(m1, c1, m2, c2);
        y = c1 + m1 * x;
    } else if (t1 == XFROMY && t2 == YFROMX) {
        x = CalcYvalVertHorz(m2, c2, m1, c1);
        y = c2 + m2 * x;
    } else if (t1 == YFROMX) {
        x = CalcXvalSame(m1, c1, m2, c2);
        y = c2 + m2 * x;
    } else {
        // Both XFROMY: the same with the coordinates exchanged.
        y = CalcXvalSame(m2, c2, m1, c1);
        x = c2 + m2 * y;
    }
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    return p;
}

MyFloatPoint Intersect(const Aline *l1, const Aline *l2) {
    return Intersect(l1->slope, l1->intercept, l1->type, l2->slope, l2->intercept, l2->type);
}

bool out_of_image(MyFloatPoint p) {
    // The last row and column still count as inside; only negative values or values beyond
    // imageHeight-1 or imageWidth-1 are outside.
    return p.x < 0.0f || p.x > static_cast<float>(imageHeight - 1) || p.y < 0.0f ||
           p.y > static_cast<float>(imageWidth - 1);
}

int FindDominantColorOnLine(MyFloatPoint start, MyFloatPoint end, LINETYPE t, float slope, float intercept,
                            uint8_t threshold, Bitmapfile *image) {
    if (!valid_type(t)) return 0;
    const float from = (t == YFROMX) ? start.x : start.y;
    const float to = (t == YFROMX) ? end.x : end.y;
    if (from == to) return 0;
    const float step = (to > from) ? 1.0f : -1.0f;
    // The independent coordinate moves in unit steps from start toward end, and the fraction of
    // the distance is dropped. For example, 2.0 to 5.5 gives steps=3 and samples at 2, 3, 4 and 5.
    const long steps = static_cast<long>(std::fabs(static_cast<double>(to) - from));
    long light = 0, dark = 0;
    for (long k = 0; k <= steps; ++k) {
        const float v = from + step * static_cast<float>(k);
        float x, y;
        if (t == YFROMX) {
            x = v;
            y = FindPointOnLine(t, 0, v, slope, intercept);
        } else {
            y = v;
            x = FindPointOnLine(t, 1, v, slope, intercept);
        }
        // Adding 0.5 before truncation rounds non-negative coordinates to the nearest pixel. A
        // pixel equal to the threshold counts as light, and a tie in counts returns 1.
        if (grey_at(image, pixel_index(x + 0.5), pixel_index(y + 0.5)) >= threshold)
            ++light;
        else
            ++dark;
    }
    return light >= dark ? 1 : 0;
}

float InterpolateSP2(uint8_t threshold, Bitmapfile *image, MyFloatPoint p1, MyFloatPoint p2, LINETYPE lt, float ox,
                     float oy) {
    const int ar = pixel_index(p1.x + ox), ac = pixel_index(p1.y + oy);
    const int br = pixel_index(p2.x + ox), bc = pixel_index(p2.y + oy);
    const int ga = static_cast<int>(grey_at(image, ar, ac));
    const int gb = static_cast<int>(grey_at(image, br, bc));
    const int t = threshold;
    const float midpoint = (lt == YFROMX) ? (p1.x + p2.x) / 2.0f : (p1.y + p2.y) / 2.0f;
    // The plane fit runs only when the two pixels straddle the threshold or one equals it;
    // otherwise the midpoint of the stepped coordinate is returned.
    if ((ga > t && gb > t) || (ga < t && gb < t)) return midpoint;

    // A third pixel beside the two, nearest the line through p1 and p2, makes
    // the grey surface a plane.
    const int r0 = (ar + br) / 2, c0 = (ac + bc) / 2;
    int cand[4][2];
    int n;
    if (ar == br && ac == bc) {
        cand[0][0] = r0 + 1; cand[0][1] = c0 + 1;
        n = 1;
    } else if (ar == br) {
        cand[0][0] = r0 - 1; cand[0][1] = c0;
        cand[1][0] = r0 - 1; cand[1][1] = c0 + 1;
        cand[2][0] = r0 + 1; cand[2][1] = c0;
        cand[3][0] = r0 + 1; cand[3][1] = c0 + 1;
        n = 4;
    } else if (ac == bc) {
        cand[0][0] = r0; cand[0][1] = c0 - 1;
        cand[1][0] = r0; cand[1][1] = c0 + 1;
        cand[2][0] = r0 + 1; cand[2][1] = c0 - 1;
        cand[3][0] = r0 + 1; cand[3][1] = c0 + 1;
        n = 4;
    } else if ((br - ar > 0) == (bc - ac > 0)) {
        cand[0][0] = r0; cand[0][1] = c0 + 1;
        cand[1][0] = r0 + 1; cand[1][1] = c0;
        n = 2;
    } else {
        cand[0][0] = r0; cand[0][1] = c0;
        cand[1][0] = r0 + 1; cand[1][1] = c0 + 1;
        n = 2;
    }
    // When both points share a row the line is constant in x, so the distance is just the row
    // difference. Otherwise the candidate's perpendicular distance to y = intercept + slope x is
    // used, and on equal distances the earlier candidate wins.
    const bool same_row = (p1.x == p2.x);
    double line_slope = 0.0, line_intercept = 0.0;
    if (!same_row) {
        line_slope = (static_cast<double>(p2.y) - p1.y) / (static_cast<double>(p2.x) - p1.x);
        line_intercept = p1.y - line_slope * p1.x;
    }
    double best = 100000.0;
    int pr = cand[0][0], pc = cand[0][1];
    for (int k = 0; k < n; ++k) {
        double d;
        if (same_row)
            d = std::fabs(cand[k][0] - static_cast<double>(p1.x));
        else
            d = std::fabs(line_slope * cand[k][0] - cand[k][1] + line_intercept) /
                std::sqrt(line_slope * line_slope + 1.0);
        if (d < best) {
            best = d;
            pr = cand[k][0];
            pc = cand[k][1];
        }
    }
    const int g3 = static_cast<int>(grey_at(image, pr, pc));

    // Normal of the plane through (a, ga), (b, gb), (p3, g3).
    const double ux = br - ar, uy = bc - ac, ug = gb - ga;
    const double vx = pr - ar, vy = pc - ac, vg = g3 - ga;
    // Cross product of u = b - a and v = p3 - a in (row, column, grey) space.
    const double nx = uy * vg - ug * vy;
    const double ny = ug * vx - ux * vg;
    const double ng = ux * vy - uy * vx;
    // Its level line at the threshold: nx x + ny y = e1.
    const double e1 = nx * ar + ny * ac - ng * (t - ga);
    // The line through p1 and p2: qx x + qy y = e2.
    const double qx = static_cast<double>(p2.y) - p1.y;
    const double qy = -(static_cast<double>(p2.x) - p1.x);
    const double e2 = qx * p1.x + qy * p1.y;
    // Cramer's rule on the two line equations, of which only the coordinate matching lt is kept.
    const double det = nx * qy - ny * qx;
    if (det == 0.0) {
        std::printf("\nDivision by 0 from line of pixela and pixelb and line between thresh plane and ABC plane "
                    "being parallel in function InterpolateSP2()");
        return midpoint;
    }
    double result;
    float lo1, lo2;
    if (lt == YFROMX) {
        result = (e1 * qy - ny * e2) / det;
        lo1 = p1.x;
        lo2 = p2.x;
    } else {
        result = (nx * e2 - e1 * qx) / det;
        lo1 = p1.y;
        lo2 = p2.y;
    }
    // The answer is kept within the pixels spanned by the two points. For example, with p1.x 3.2
    // and p2.x 4.7 the bounds are 3 and 5, so 2.5 becomes 3 and 6 becomes 5.
    const double low1 = std::trunc(lo1), low2 = std::trunc(lo2);
    const double high1 = std::trunc(lo1 + 1.0f), high2 = std::trunc(lo2 + 1.0f);
    if (result < low1 && result < low2)
        result = low1 < low2 ? low1 : low2;
    else if (result > high1 && result > high2)
        result = high1 > high2 ? high1 : high2;
    return static_cast<float>(result);
}

int ModLeveltoGrade(float value) {
    // Higher is better: 0.35 gives 35 and grade 2.
    const float p = value * 100.0f;
    if (p >= 50.0f) return 4;
    if (p >= 40.0f) return 3;
    if (p >= 30.0f) return 2;
    if (p >= 20.0f) return 1;
    return 0;
}

int GetTRGrade(float value) {
    // Lower is better: 0.07 gives 7 and grade 3, and 0.12 or above gives 0.
    const float p = value * 100.0f;
    if (p < 6.0f) return 4;
    if (p < 8.0f) return 3;
    if (p < 10.0f) return 2;
    if (p < 12.0f) return 1;
    return 0;
}

int FinderLCalcErrGrade(uint8_t errors, int total) {
    if (total == 0) return 4;
    // The percentage is truncated; 3 errors of 40 give 7 and grade 3. A zero total counts as no
    // errors.
    const int q = 100 * errors / total;
    if (q <= 0) return 4;
    if (q <= 9) return 3;
    if (q <= 13) return 2;
    if (q <= 17) return 1;
    return 0;
}

int FinderQZCalcErrGrade2(uint8_t errors, int total, const char *limits) {
    if (errors == 0) return 4;
    const long e = 100L * errors;
    for (int k = 0; k < 4; ++k) {
        // The first limit the error percentage stays under sets the grade. For example, 3 errors
        // of 50 against limits 5, 10, 15, 20: 300 is not under 250 but is under 500, so the grade
        // is 3.
        if (e < static_cast<long>(total) * static_cast<signed char>(limits[k])) return 4 - k;
    }
    return 0;
}

int FinderGetGradeFromString(uint8_t *grades) {
    grades[0] = 0;
    int best = 0;
    // For example, {9,3,1,4,2} becomes {0,1,1,3,2} and returns 3.
    for (int k = 1; k < 5; ++k) {
        if (grades[k] > k) grades[k] = static_cast<uint8_t>(k);
        if (grades[k] > best) best = grades[k];
    }
    return best;
}

void ClearModArray(float *counts) {
    for (int g = 0; g < 5; ++g) counts[g] = 0.0f;
}

void UpdateModArray(float value, float *counts) { counts[ModLeveltoGrade(value)] += 1.0f; }

void AccumulateModArray(float *counts) {
    // Runs downward so each entry adds the already-summed better grades. For example, {1,2,0,3,4}
    // becomes {10,9,7,7,4}.
    for (int g = 3; g >= 0; --g) counts[g] += counts[g + 1];
}
