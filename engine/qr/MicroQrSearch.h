#pragma once

// The Micro QR search: from one finder record, the two sides that face the
// quiet zone, the two timing patterns walked from the finder's corners, the
// version from their dark modules, and the frame (origin, side slopes, module
// pitches, measured timing centres) the module addressing uses.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"
#include "engine/linear/NumericHelpers.h"

// Points a timing track holds: the finder's end and the edges met along it.
constexpr int QR_TRACK_POINTS = 161;

// The frame of the Micro QR symbol being tried; the finder search also keeps
// the corners of the record it fitted last here.
struct MicroQrFrame {
    MyFloatPoint corners[4];  // left-top, left-bottom, right-top, right-bottom
    MyFloatPoint origin;      // centre of module (0, 0)
    int16_t quietSides[2];    // 0 left, 1 right, 2 top, 3 bottom; ascending
    Aline horzTrack, vertTrack;
    int horzDarkRuns, vertDarkRuns;
    int lastIndex;            // last track entry
};
extern MicroQrFrame micro_qr;

// Centres of modules 7 ... size - 1 of the top row and the left column.
extern MyFloatPoint horctrack[QR_TRACK_POINTS];
extern MyFloatPoint verctrack[QR_TRACK_POINTS];

// 1 when a Micro QR frame was set up from finder record index.
int try_microQR(int index);
// Least-squares fit of count points: YFROMX the column on the row, XFROMY
// the row on the column.
LinReg DoLinearRegression(const MyFloatPoint *points, LINETYPE type, int count);
