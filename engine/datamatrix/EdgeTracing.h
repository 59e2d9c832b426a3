#pragma once

// The point and line helpers of the edge tracers that need no finder state,
// shared with the QR Code, Aztec and row-tilt code. The tracers themselves
// are members of TdmFinder.
//
// A point's x is the image row, its y the column.

#include "QuilmarkCore/Geometry.h"
#include "engine/datamatrix/EdgeLines.h"

// Copies P and Q into the save slots.
void SavePoints(const MyPointColor *P, const MyPointColor *Q, MyPointColor *saveP, MyPointColor *saveQ);
// Restores them exchanged: P from saveQ, Q from saveP.
void FlipRestorePoints(MyPointColor *P, MyPointColor *Q, const MyPointColor *saveP, const MyPointColor *saveQ);
// Squared distance of the midpoint of P and Q from the start midpoint;
// startSum holds the coordinate sums of the starting pair.
float CheckEuclidean(MyPoint startSum, const MyPointColor &P, const MyPointColor &Q);
// 1 when the step prev -> cur turns back by more than 135 degrees against the
// direction first -> prev.
int TurnBack(MyFloatPoint cur, MyFloatPoint first, MyFloatPoint prev);
// 1 when dir is the opposite of startDir.
int CheckLineTurnBack(DIRECTION dir, DIRECTION startDir);
// Fits the chord from the first to the last point, sets lineType, and tests
// that no interior point lies farther than width / 2 from it.
int LineTest(TempEdgeInfo *line, float width);
// Drops the end of the trace within dist of its last point, never the point
// at splitIndex or before it.
void Backup(TempEdgeInfo *line, float dist);
// Reverses the order of the first n points.
void ReverseLine(TempEdgeInfo *line, int n);
// Least-squares line through all points: column on row for lineType
// YFROMX, row on column otherwise.
void DoLinear(TempEdgeInfo *line);
// End points: feet of the outermost points on the least-squares line.
void FindP1P2(TempEdgeInfo *line);

// p moved by dist along a line of that slope (sign -1 backwards).
MyFloatPoint MovePixOnLine(MyFloatPoint p, float slope, float dist, LINETYPE type, int sign);
// The same, the other coordinate taken on the line itself.
MyFloatPoint MoveDistanceOnLine(MyFloatPoint p, float slope, float intercept, float dist, LINETYPE type, int sign);
// MoveDistanceOnLine in line's type, away from the L corner along that side.
MyFloatPoint MovePixDiag(MyFloatPoint p, float dist, float slope, float intercept, const TempEdgeInfo *line,
                         int sign);
