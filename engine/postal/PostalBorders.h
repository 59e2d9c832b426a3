#pragma once

// The outlines the postal grading measures against and the overlay draws:
// quadrilaterals of four sides, their corners from the lines through the
// sides, and the inside test.

#include "engine/postal/PostalTypes.h"

namespace postal {

// Sides in clockwise order on the image: top from the top-left to the
// top-right corner, bottom from the bottom-right to the bottom-left, left
// from the bottom-left to the top-left, right from the top-right to the
// bottom-right. The inside lies to the right of every side.
struct Border {
    Segment top, bottom, left, right;
};

// Pixels to mils: MilFactor / 520 of the active settings.
float milsFactor();

// Where the lines through two segments meet. Parallel lines have no such
// point: the midpoint of the nearest pair of ends, one of each segment,
// stands for it (the corner two parallel sides of an outline share).
Point intersectionOf(const Segment &a, const Segment &b);

Border MergeSegments(const Segment &left, const Segment &top, const Segment &right, const Segment &bottom);
// Each side moved outward: left and right by sideMils, top and bottom by endMils.
Border ExtendBorder(const Border &b, float sideMils, float endMils);
// The piece of the line through s between the lines through a and b.
Segment GetSemgmentBetween(const Segment &s, const Segment &a, const Segment &b);
// Strictly inside; a pixel on a side is outside.
bool isInside(int row, int column, const Border &border);

}  // namespace postal
