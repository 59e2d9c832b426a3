#pragma once

// Points, lines and grade helpers shared by every image-based finder of the
// engine. A point's first coordinate (x) is the image row, its second (y) the
// image column.

#include <cstdint>

class Bitmapfile;

// Pixel position.
struct MyPoint {
    uint32_t x;
    uint32_t y;
};

// Module position in a symbol grid; may be negative (the quiet-zone ring).
struct MySignedPoint {
    int16_t x;
    int16_t y;
};

// Image position: x the row (0 .. imageHeight - 1), y the column
// (0 .. imageWidth - 1).
struct MyFloatPoint {
    float x;
    float y;
};

struct IntPoint {
    int x;
    int y;
};

// Which coordinate a line gives from the other. Values above 1 are invalid.
enum LINETYPE {
    XFROMY = 0,  // x = intercept + slope y: a line across the image
    YFROMX = 1,  // y = intercept + slope x: a line down the image
};

// Search directions of the edge tracers; 0/1 and 2/3 are opposite pairs.
enum DIRECTION {
    DIR_UP = 0,     // row - 1
    DIR_DOWN = 1,   // row + 1
    DIR_RIGHT = 2,  // column + 1
    DIR_LEFT = 3,   // column - 1
};

// Overlay colour codes; each drawn code has its own display palette index
// (Bitmapfile::Color_point), any other code is drawn with index 256.
enum MYCOLOR {
    COLOR_BLACK = 0,
    COLOR_BLUE = 1,
    COLOR_GREEN = 2,
    COLOR_RED = 4,
    COLOR_MAGENTA = 5,
    COLOR_LIGHTBLUE = 9,
    COLOR_YELLOW = 14,
    COLOR_WHITE = 15,
    COLOR_LIGHT = 254,
};

struct Aline {
    float intercept;
    float slope;
    LINETYPE type;
};

// The other coordinate of the point on the line: which 0 means v is the first
// coordinate (x), 1 that v is the second (y). 0 for an invalid type, and
// where the line never reaches v (zero slope when solving for the
// independent coordinate).
float FindPointOnLine(LINETYPE t, uint8_t which, float v, float slope, float intercept);

// Intercept of the line of that type and slope through the point.
float FindInterceptFromPointSlope(LINETYPE t, float slope, MyFloatPoint p);
void FindInterceptFromPointSlope(Aline *line, MyFloatPoint p);

// The line through two points, steep lines as YFROMX.
void FindLineFromTwoPoints(Aline *out, const MyFloatPoint *p1, const MyFloatPoint *p2);

// Crossing of two lines; (0, 0) when a type is invalid.
MyFloatPoint Intersect(float slope1, float intercept1, LINETYPE t1, float slope2, float intercept2, LINETYPE t2);
MyFloatPoint Intersect(const Aline *l1, const Aline *l2);

// True when the point lies outside the image.
bool out_of_image(MyFloatPoint p);

// 1 when the pixels at or above the threshold along the line from start to end
// are at least as many as the darker ones; 0 for a line of no length in the
// stepped coordinate.
int FindDominantColorOnLine(MyFloatPoint start, MyFloatPoint end, LINETYPE t, float slope, float intercept,
                            uint8_t threshold, Bitmapfile *image);

// Sub-pixel coordinate (x for YFROMX, y for XFROMY) where the grey surface
// crosses the threshold between the pixels of p1 and p2, each read at its
// coordinates plus (ox, oy).
float InterpolateSP2(uint8_t threshold, Bitmapfile *image, MyFloatPoint p1, MyFloatPoint p2, LINETYPE lt, float ox,
                     float oy);
inline float InterpolateSP2(uint8_t threshold, Bitmapfile *image, const MyFloatPoint *p1, const MyFloatPoint *p2,
                            LINETYPE lt, float ox, float oy) {
    return InterpolateSP2(threshold, image, *p1, *p2, lt, ox, oy);
}

// Grades 4 (A) .. 0 (F) of the two-dimensional finder and modulation measures.
int ModLeveltoGrade(float value);
int GetTRGrade(float value);
int FinderLCalcErrGrade(uint8_t errors, int total);
// limits: four signed 8-bit percentages for grades 4 .. 1.
int FinderQZCalcErrGrade2(uint8_t errors, int total, const char *limits);
// Caps entry k of the five-entry profile at k (entry 0 at 0), writes the capped
// values back and returns the largest.
int FinderGetGradeFromString(uint8_t *grades);

// Modulation counters: five floats, entry g counting values of grade g.
void ClearModArray(float *counts);
void UpdateModArray(float value, float *counts);
// Makes entry g count the values of grade g or better.
void AccumulateModArray(float *counts);
