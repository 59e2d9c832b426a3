/*
 * Small geometry and bookkeeping for the postal pipeline: a pixel budget that stops a search once
 * too many pixels have been examined, line and vector arithmetic, a deep copy of a bar code, and
 * least-squares line fits in the form a x + b y + c = 0.
 */
#include "engine/postal/PostalTypes.h"

#include "engine/postal/PostalExceptions.h"

#include <cmath>

namespace postal {

void PixelBudget::spend(uint64_t n)
{
    // Compares n with what remains, so spent_ + n cannot pass most_; an overdraw throws and leaves
    // spent_ unchanged.
    if (n > most_ - spent_)
        throw SearchSpentException("The pixels the tracking pole examined used up the search");
    spent_ += n;
}

void examine(const Image &image, uint64_t n)
{
    // An image with no budget examines pixels without limit.
    if (image.budget != nullptr)
        image.budget->spend(n);
}

Point Line::intersection(const Line &other) const
{
    // Lines are y = intercept + slope x; setting two of them equal gives x, and y then comes from
    // this line.
    const double x = (other.intercept - intercept) / (slope - other.slope);
    return {static_cast<float>(x), static_cast<float>(intercept + slope * x)};
}

float Line::distanceToPoint(const Point &p) const
{
    const float c = static_cast<float>(intercept);
    const float s = static_cast<float>(slope + intercept) - c;
    // Perpendicular distance |s x - (y - c)| / sqrt(1 + s^2) from the point to the line y = c + s
    // x.
    return std::fabs(s * p.x - (p.y - c)) / std::sqrt(1 + s * s);
}

float Vector2::GetMagnitude() const
{
    return std::sqrt(x * x + y * y);
}

void Vector2::Normalize()
{
    const float length = GetMagnitude();
    x /= length;
    y /= length;
}

Vector2 &Vector2::operator+=(const Vector2 &o)
{
    x += o.x;
    y += o.y;
    return *this;
}

Vector2 &Vector2::operator-=(const Vector2 &o)
{
    x -= o.x;
    y -= o.y;
    return *this;
}

Vector2 &Vector2::operator*=(float f)
{
    x *= f;
    y *= f;
    return *this;
}

Vector2 &Vector2::operator/=(float f)
{
    x /= f;
    y /= f;
    return *this;
}

namespace {

std::unique_ptr<Point> copyOf(const std::unique_ptr<Point> &p)
{
    return p ? std::make_unique<Point>(*p) : nullptr;
}

struct Sums {
    double n = 0, mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
};

// Centred sums: sxx, syy and sxy become sums of squares and products about the means; fewer than
// three points throws.
Sums sumsOf(const std::vector<Point> &points)
{
    if (points.size() < 3)
        throw LinearRegressionException("Not enough points included in the list. No unique fit is possible");
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (const Point &p : points) {
        sx += p.x;
        sy += p.y;
        sxx += double(p.x) * p.x;
        syy += double(p.y) * p.y;
        sxy += double(p.x) * p.y;
    }
    Sums s;
    s.n = static_cast<double>(points.size());
    s.mx = sx / s.n;
    s.my = sy / s.n;
    s.sxx = sxx - sx * sx / s.n;
    s.syy = syy - sy * sy / s.n;
    s.sxy = sxy - sx * sy / s.n;
    return s;
}

AlgLine through(double a, double b, const Sums &s)
{
    return {static_cast<float>(a), static_cast<float>(b), static_cast<float>(-(a * s.mx + b * s.my))};
}

// The normal through p is b x - a y + (a py - b px) = 0; where it meets the line is p's foot.
Point footOf(const AlgLine &line, const Point &p)
{
    const AlgLine normal{line.b, -line.a, line.a * p.y - line.b * p.x};
    return GetIntersection(line, normal);
}

}  // namespace

// Each bar and its corner points are copied anew, so the copy shares no pointer with source;
// self-assignment returns at once.
PostNetBarCode &PostNetBarCode::operator=(const PostNetBarCode &source)
{
    if (this == &source)
        return *this;
    bars.clear();
    for (const auto &bar : source.bars) {
        auto copy = std::make_unique<PostNetBar>();
        copy->spare = bar->spare;
        copy->height = bar->height;
        copy->topLeft = copyOf(bar->topLeft);
        copy->bottomLeft = copyOf(bar->bottomLeft);
        copy->topRight = copyOf(bar->topRight);
        copy->bottomRight = copyOf(bar->bottomRight);
        copy->pixels = bar->pixels;
        copy->type = bar->type;
        copy->grading = bar->grading;
        bars.push_back(std::move(copy));
    }
    type = source.type;
    return *this;
}

// Fits y on x, for lines nearer horizontal: a = -sxy and b = sxx, through the mean point. Points
// (0,0), (1,1) and (2,2) give sxx = sxy = 2, so the fit is -2x + 2y = 0, the line y = x.
AlgLine HorizontalLinearReg(const std::vector<Point> &points)
{
    const Sums s = sumsOf(points);
    return through(-s.sxy, s.sxx, s);
}

// Fits x on y instead, so a steep line keeps a finite fit.
AlgLine VerticalLinearReg(const std::vector<Point> &points)
{
    const Sums s = sumsOf(points);
    return through(-s.syy, s.sxy, s);
}

// The segment runs between the feet of the first and last points. No points leave it at its
// default, and one point sets only start.
Segment GetSegment(const AlgLine &line, const std::vector<Point> &points)
{
    Segment s;
    if (points.empty())
        return s;
    s.start = footOf(line, points.front());
    if (points.size() > 1)
        s.end = footOf(line, points.back());
    return s;
}

// Solved by Cramer's rule; parallel lines, with a zero determinant, give the point (0, 0).
Point GetIntersection(const AlgLine &l1, const AlgLine &l2)
{
    const float d = l1.a * l2.b - l1.b * l2.a;
    if (d == 0)
        return {0, 0};
    return {(l1.b * l2.c - l1.c * l2.b) / d, (l1.c * l2.a - l1.a * l2.c) / d};
}

}  // namespace postal
