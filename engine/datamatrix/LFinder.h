#pragma once

// The L of the Data Matrix finder pattern: the tests that two edge lines meet
// as its two solid sides. The search itself (TdmFinder::FindDmx, FindL,
// DpmSearchL, ValidateLsideLines) is a member of the finder.

#include "QuilmarkCore/Geometry.h"
#include "engine/datamatrix/EdgeLines.h"

// 1 .. 4 for the nearest pair of ends (A.P1-B.P1, A.P1-B.P2, A.P2-B.P1,
// A.P2-B.P2, the earlier on ties) when nearer than 1.5 x tolerance, else 0.
int LCheckEnds(const TempEdgeInfo *A, const TempEdgeInfo *B, float tolerance);
// Each line's cornerEnd: 2 when its P1 is farther from the corner than P2.
void WhichPointAtIntersection(TempEdgeInfo *A, TempEdgeInfo *B, MyFloatPoint corner);
// 1 when the colours beside the two sides fit an L: different leftColor when
// both meet the corner with the same end, equal otherwise.
int CheckColor(const TempEdgeInfo *A, const TempEdgeInfo *B);
// 1 when the corner and both midpoints lie in the image, neither midpoint
// within a pixel of the corner, and the sides stand within 5 degrees of
// perpendicular.
int CheckPerp(const TempEdgeInfo *A, const TempEdgeInfo *B, MyFloatPoint corner);
// Where the least-squares lines of A and B meet.
MyFloatPoint LCornerOf(const TempEdgeInfo *A, const TempEdgeInfo *B);
// -1, 0, 1 for sorting floats.
int Compare(float a, float b);
// A timing line into the debug file (seconds and microseconds of the clock
// fill the format's two %ld) when debug output is on.
void DebugTimeLine(const char *format);
