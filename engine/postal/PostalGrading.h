#pragma once

// Print quality of a decoded postal bar code against the USPS-B-3200
// limits: the grade record, the acceptance bands and the measures.

#include "engine/postal/PostalBorders.h"
#include "engine/postal/PostalTypes.h"

#include <string>
#include <utility>
#include <vector>

class Bitmapfile;

namespace postal {

struct PostNetGrades {
    PostNetAcceptanceValue overallAcceptance = FAIL;
    PostNetAcceptanceValue decodeAcceptance = FAIL;
    PostNetAcceptanceValue skewAcceptance = FAIL;
    float skew = 0;  // degrees
    PostNetAcceptanceValue barRotationAcceptance = FAIL;
    float barRotation = 0;  // the worst bar's, degrees
    PostNetAcceptanceValue totalTiltAcceptance = FAIL;
    float totalTilt = 0;  // the worst bar's, whole degrees
    PostNetAcceptanceValue barWidthAcceptance = FAIL;
    float barWidth = 0;  // the worst bar's, mils
    PostNetAcceptanceValue barHeightAcceptance = FAIL;
    float barHeight = 0;
    PostNetAcceptanceValue spaceAcceptance = FAIL;
    float space = 0;
    PostNetAcceptanceValue pitchAcceptance = FAIL;
    float pitch = 0;
    PostNetAcceptanceValue insideLengthAcceptance = FAIL;
    float insideLength = 0;
    PostNetAcceptanceValue outsideLengthAcceptance = FAIL;
    float outsideLength = 0;
    PostNetAcceptanceValue barContinuityAcceptance = FAIL;
    float barContinuity = 0;  // the longest light run in a bar, mils
    PostNetAcceptanceValue clearZoneAcceptance = FAIL;
    float clearZoneReflectance = 0;  // a fraction
    PostNetAcceptanceValue printReflectanceDifferenceAcceptance = FAIL;
    float printReflectanceDifference = 0;
    // Fitted along the bar ends; the fourth only on a four-state code.
    Segment firstLine, secondLine, thirdLine, fourthLine;
    Segment leftEdge, rightEdge;
    Segment centreLine;
    Border quietZoneBorder, symbolBorder, innerZoneBorder;
    int32_t direction = 0;  // 0 normal, 1 upside down, 2 mirrored

    void CalcSymbolBorder(PostNetBarCodeType type);
    void CalcQZBorder();
};

// Grades the code, writes every bar's grading values and marks the dark
// clear-zone defects on the display in yellow. A line fit short of points
// throws LinearRegressionException.
PostNetGrades GradePostNetSymbol(const PostNetBarCode &code, const Image &image, Bitmapfile *display);

// Bands on both sides of the value; not a number is FAIL.
PostNetAcceptanceValue CheckAcceptance(float v, float passLow, float passHigh, float goodLow, float goodHigh,
                                       float warnLow, float warnHigh);
PostNetAcceptanceValue CheckAcceptanceMin(float v, float pass, float good, float warn);
PostNetAcceptanceValue CheckAcceptanceMax(float v, float pass, float good, float warn);
float calcDistInMils(const Point *a, const Point *b);
// Distance of p from the line through a and b, at sub-pixel precision.
float calcPointLineDistInMils(const Point *p, const Point *a, const Point *b);
// The longest light run along the bar's centre line, mils.
float checkContinuity(const PostNetBar *bar, const Image &image);
std::string ConvertAccpetanceToString(PostNetAcceptanceValue value);

// The marks of the clear-zone scan: 0 none, 1 dark, 2 dark local minimum,
// 3 filled. The rectangle's outer rows and columns stay 0.
struct ClearZoneMarks {
    unsigned top = 0, left = 0, rows = 0, columns = 0;
    std::vector<uint8_t> marks;
    uint8_t &at(unsigned row, unsigned column) { return marks[(row - top) * columns + (column - left)]; }
};
// The pixels a fill turned into 3, and whether one of them was marked 2.
struct FilledRegion {
    std::vector<std::pair<unsigned, unsigned>> pixels;
    bool heldMinimum = false;
};
// Turns every pixel marked 1 or 2 connected to (row, column) into 3.
FilledRegion FloodFill(unsigned row, unsigned column, ClearZoneMarks &marks);

}  // namespace postal
