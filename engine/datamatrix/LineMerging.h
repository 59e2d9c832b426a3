#pragma once

// Joining collinear, touching pieces of one edge into longer lines, so that an
// L side broken by damage or by the module pattern becomes one line. The
// finder runs it after every pass of scan lines; each run takes in only the
// lines found since the run before and compares them with all earlier lines.
// End points must lie in the inner area of the engine image (bmp).

#include "engine/datamatrix/EdgeLines.h"

// endTolerance: how near the nearest ends of two pieces must be, unless the
// edge runs on between them in plane (the finder's black and white plane),
// broken only by runs of the other colour no longer than extensionTolerance;
// extensionTolerance: how near each piece must lie to the other's line.
void MergeLines(EdgeInfoManager *pool, float endTolerance, float extensionTolerance, unsigned char **plane);

// 1 .. 4 for the nearest pair of ends (L.P1-K.P1, L.P1-K.P2, L.P2-K.P1,
// L.P2-K.P2) when closer than tolerance, else 0.
int MergeTestEndpoints(const TempEdgeInfo *L, const TempEdgeInfo *K, float tolerance);
// 1 when both lines run the same way from P1 to P2.
int MergeEndpointType(const TempEdgeInfo *L, const TempEdgeInfo *K);
// Same line type and directions within 5 degrees.
bool MergeCheckColinear(const TempEdgeInfo *L, const TempEdgeInfo *K);
// Same colour when running the same way, opposite colours otherwise.
bool MergeCheckColors(const TempEdgeInfo *L, const TempEdgeInfo *K, int sameOrder);
// Each line's ends lie near the other's line.
bool MergeTestExtensions(const TempEdgeInfo *L, const TempEdgeInfo *K, float tolerance);
// Adds the line spanning both; 1 when one was added.
int DoMerge(TempEdgeInfo *L, TempEdgeInfo *K, EdgeInfoManager *pool);
