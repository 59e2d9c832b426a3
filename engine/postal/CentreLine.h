#pragma once

// A first bar's centre line with its two ends, the symbol's edge lines
// perpendicular to it, and the orthogonal line fit they share.

#include "engine/postal/PostalTypes.h"

#include <vector>

namespace postal {

double quadFormula(double a, double b, double c);
double quadFormulaMin(double a, double b, double c);
double minimum(double a, double b);

// The centre line of the blob, first end its bottom, second its top.
// BoundsException when the line leaves the search area before the bar ends.
LineSegment interpolate(const Image &image, const PostNetBar &bar);
void findExtremes(LineSegment &segment, const Pixel &top, const Pixel &bottom, const Image &image);
// The line through p perpendicular to `line`, cut at the search area's left
// and right columns.
LineSegment findEdge(const Line &line, const Point &p, const Image &image);
// The flatter principal axis of the points; the horizontal line through
// their mean when that axis is undefined (all points on one horizontal or
// vertical line, or none).
Line interpolateVectorPixels(const std::vector<Point> &points);

}  // namespace postal
