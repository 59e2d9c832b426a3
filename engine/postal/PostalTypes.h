#pragma once

// The postal module's shared vocabulary: points, lines and their fits, the
// records of a found bar and of a candidate bar code, and the image view
// every stage reads. x is the image column, y the row, rows growing down;
// lines are y = slope * x + intercept, a vertical one held as slope 3000.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace postal {

constexpr double kVerticalSlope = 3000.0;

struct Point {
    float x = 0, y = 0;
};

struct Pixel {
    uint32_t x = 0, y = 0;
};

struct PixelColumn {
    int32_t x = 0, firstRow = 0, length = 0;
};

struct Line {
    double slope = 0, intercept = 0;
    Point intersection(const Line &other) const;
    float distanceToPoint(const Point &p) const;
};

struct LineSegment {
    Line line;
    Point first;   // a bar's bottom end; an edge line's end on the left column
    Point second;  // a bar's top end; an edge line's end on the right column
};

// a * x + b * y + c = 0
struct AlgLine {
    float a = 0, b = 0, c = 0;
};

struct Segment {
    Point start, end;
};

struct Vector2 {
    float x = 0, y = 0;
    float GetMagnitude() const;
    void Normalize();
    Vector2 operator+(const Vector2 &o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2 &o) const { return {x - o.x, y - o.y}; }
    Vector2 &operator+=(const Vector2 &o);
    Vector2 &operator-=(const Vector2 &o);
    Vector2 operator*(float f) const { return {x * f, y * f}; }
    Vector2 operator/(float f) const { return {x / f, y / f}; }
    Vector2 &operator*=(float f);
    Vector2 &operator/=(float f);
    float DotPoroduct(const Vector2 &o) const { return x * o.x + y * o.y; }
};

enum PostNetBarType { SHORTBAR = 0, LONGBAR = 1, TRACKER = 2, FULL = 3, ASCENDER = 4, DESCENDER = 5 };
enum PostNetBarCodeType { FOUR_STATE = 0, TWO_STATE = 1 };
// A lower value is worse; 1 is never given.
enum PostNetAcceptanceValue : int32_t { FAIL = 0, WARN = 2, GOOD = 3, PASS = 4 };

// What the grading measured on one bar, lengths in mils, angles in degrees.
// Pitch and space belong to the gap after the bar: the last bar has none.
struct PostNetBarGrading {
    PostNetAcceptanceValue heightAcceptance = FAIL;
    float height = 0;
    PostNetAcceptanceValue widthAcceptance = FAIL;
    float width = 0;
    PostNetAcceptanceValue rotationAcceptance = FAIL;
    float rotation = 0;
    PostNetAcceptanceValue tiltAcceptance = FAIL;
    PostNetAcceptanceValue pitchAcceptance = FAIL;
    float pitch = 0;
    PostNetAcceptanceValue spaceAcceptance = FAIL;
    float space = 0;
    float continuity = 0;
};

struct PostNetBar {
    int32_t spare = 0;
    double height = 0;
    std::unique_ptr<Point> topLeft, bottomLeft, topRight, bottomRight;
    std::vector<Pixel> pixels;
    std::list<std::unique_ptr<Point>> ownedPoints;
    PostNetBarType type = SHORTBAR;
    PostNetBarGrading grading;
};

struct PostNetBarCode {
    std::vector<std::unique_ptr<PostNetBar>> bars;  // left to right
    PostNetBarCodeType type = FOUR_STATE;
    bool mirrored = false;
    bool upsideDown = false;
    int32_t subtype = 0;

    PostNetBarCode() = default;
    PostNetBarCode(const PostNetBarCode &) = delete;
    PostNetBarCode(PostNetBarCode &&) = default;
    PostNetBarCode &operator=(PostNetBarCode &&) = default;
    // Deep copies of the bars and the code's type; nothing else.
    PostNetBarCode &operator=(const PostNetBarCode &source);
};

// The pixels the tracking pole and its probe may examine in one search. A
// pole as tall as the frame or a probe as wide as a bar of a coarse pattern
// reads thousands at every step; spent, the search ends.
class PixelBudget {
public:
    explicit PixelBudget(uint64_t most) : most_(most) {}
    // Counts n pixels about to be examined; SearchSpentException, with
    // none of them counted, when they would pass the most.
    void spend(uint64_t n);
    uint64_t spent() const { return spent_; }

private:
    uint64_t most_;
    uint64_t spent_ = 0;
};

// The view of the engine image that every stage reads. The search area is
// rows top to bottom - 1 and columns left to right - 1.
struct Image {
    unsigned char **grey = nullptr;  // the active plane
    unsigned char **work = nullptr;  // the black/white plane: 0 dark, 255 light after thresholding
    // The camera plane, before the aperture's blur: the bars' edges and ends
    // are measured on it, where a narrow bar still reaches the ink's level.
    unsigned char **camera = nullptr;
    unsigned top = 0, left = 0, bottom = 0, right = 0;
    uint8_t threshold = 0;
    // Rows of the engine image, for the filter window at its bottom edge.
    unsigned imageHeight = 0;
    // Columns of the engine image, for bilinear reads at its right edge.
    unsigned imageWidth = 0;
    // The search's allowance, which the pole and the probe spend; none
    // outside a search.
    PixelBudget *budget = nullptr;
};

// Counts n pixels about to be examined against the view's budget, if any.
void examine(const Image &image, uint64_t n);

// Least-squares line of y on x; of x on y. Fewer than 3 points:
// LinearRegressionException.
AlgLine HorizontalLinearReg(const std::vector<Point> &points);
AlgLine VerticalLinearReg(const std::vector<Point> &points);
// The feet of the perpendiculars from the first and last point.
Segment GetSegment(const AlgLine &line, const std::vector<Point> &points);
// (0, 0) for parallel lines.
Point GetIntersection(const AlgLine &l1, const AlgLine &l2);

}  // namespace postal
