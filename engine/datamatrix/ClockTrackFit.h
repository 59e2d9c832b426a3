#pragma once

// Clock-track line fitting and symbol geometry: the peak and valley lines of
// a track pair, their rough corners, the fitted outer edges, the centre lines
// half a module inside them, and the lateral derivative across a centre line.
// The finder-level steps are members of TdmFinder.

#include "QuilmarkCore/Geometry.h"

struct ClockTrack;

// Six edges along a track around a point: [0] and [1] behind it ([0] the
// farther), [2] .. [5] ahead of it ([2] the nearest); (-1, -1) when missing.
struct EdgeList {
    MyFloatPoint edges[6];
};

// The symbol's tilt: the side slopes of the horizontal and vertical track of
// the last symbol drawn.
extern double ctLeftSlope;
extern double ctRightSlope;

// Rough corners of both tracks; 1 when both peak corners lie inside the
// image's inner area.
int FindCTPoints(ClockTrack *a, ClockTrack *b);
// Fits the track's outer edge; 0 when its valley end lies outside the inner
// area or the run was cancelled. The second argument plays no part.
int FindCTBestFit(ClockTrack *track, unsigned char unused);
// Fitted corners of both tracks.
void FindBestFitBoundary(ClockTrack *horz, ClockTrack *vert);
// The track's centre line, offset pixels inside its fitted edge.
void FindMidIntercept(ClockTrack *track, float offset);
// Both tracks' midCorner: where their centre lines meet.
void FindmidCTside(ClockTrack *horz, ClockTrack *vert);
// Mean grey step across the line from (a1, a2) to (b1, b2) on the blurred
// plane (the black-image plane in dot-peen mode), per unit of pixel density.
float GetLateralDerivative(float a1, float a2, float b1, float b2);
