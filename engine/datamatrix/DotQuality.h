#pragma once

// AS9132 dot quality of a decoded dot-peen Data Matrix (TdmFinder::
// DoCircleSearch): the distortion angle of the L and, dot by dot, size,
// ovality and centre offset against the nominal module size. The results go
// to the record; the failed modules and the clock-track dots to the tables
// below, which the display and the AS9132 report lines read.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

constexpr int AS9132_MAX_BAD_CIRCLES = 400;
// Dots of one clock track kept for the report; a symbol wider or taller than
// this many modules keeps its first ones.
constexpr int AS9132_CT_RECORDS = 40;

// A failed module.
struct BadCircle {
    int row;
    int column;
    float X;         // nominal module size, pixels
    float XSquared;
    float height;    // dot extent along the measuring line nearer the image vertical
    float width;
    int16_t sizeFailed;
    int16_t ovalityFailed;
    MyFloatPoint corners[4];  // outermost dot pixels along the two lines (drawn evaluations)
    int colour;               // MYCOLOR code of the overlay
};

// A dot of a clock track.
struct ClockTrackDot {
    int row;
    int column;
    float height;
    float width;
};

// The engine's failed-module table (bad_circles) and clock-track tables
// (left_ct_info for the top track, right_ct_info for the right one) as
// records; null before the engine started. The last evaluation filled the
// first bad_circle_count, left_ct_count and right_ct_count of them.
BadCircle *bad_circle_records();
ClockTrackDot *clock_track_dots(int side);
extern int bad_circle_count;
extern int left_ct_count;
extern int right_ct_count;
// Nominal module size of the last evaluation, pixels.
extern float mod_edge;
// Distortion angle, modules examined, modules failed, failed fraction.
extern float PeenParam[4];

// Completes the overlay fields of the last of held failed-module records:
// the colour by the failure flags and the dot's outermost pixels along the
// two measuring lines through its centre.
void ShowOnScreenBadModules(Aline first, Aline second, MyFloatPoint centre, unsigned char dotColour, short oval,
                            short size, short third, int held);
