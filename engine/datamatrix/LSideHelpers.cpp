/*
 * Helpers for the two solid sides of a Data Matrix L that meet at a corner. The file-local helpers
 * give each side's direction angle from the corner and its one-module step away from it.
 * FindBisectingLine averages the two angles into the line through the corner that splits the L.
 * SetupSearchLines stores each side's type, slope, step and shifted intercept in the finder for
 * the search that follows. FinderLGapTest walks one side of the sampled module grid at five grade
 * levels and grades it by its failing modules and damage runs. CheckLWidth compares the measured
 * thickness of the sides with the module size and clears the request bit of each side found thick
 * enough.
 */
#include "engine/datamatrix/LSideHelpers.h"

#include <cmath>
#include <initializer_list>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/TdmFinder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Request bits of the L-width test.
constexpr int kHorizontalWidthBit = 1;
constexpr int kVerticalWidthBit = 2;
// An L side thinner than this share of a module is too thin.
constexpr float kThinSide = 0.55f;
// Damage runs: a side fails on a failing run longer than this, or on a new
// run fewer than kRunGap passing modules after the last.
constexpr int kLongestRun = 3;
constexpr int kRunGap = 4;

double degrees(double radians) { return radians * 180.0 / kPi; }
double radians(double degrees) { return degrees * kPi / 180.0; }

// Direction angle of a side from the corner to its far end.
double side_angle(const TempEdgeInfo *line, MyFloatPoint corner, MyFloatPoint far) {
    // For a YFROMX side the slope is columns per row, so its angle is taken as 90 minus the
    // slope's angle. The 180 is added when the far end lies past the corner on the other axis, so
    // the two directions along one line differ by 180.
    const double a = degrees(std::atan(line->linSlope));
    if (line->lineType == YFROMX) return 90.0 - a + (far.x > corner.x ? 180.0 : 0.0);
    return a + (far.y > corner.y ? 180.0 : 0.0);
}

// cornerEnd 1 means P1 sits at the corner, so the far end is P2.
MyFloatPoint far_end(const TempEdgeInfo *line) { return line->cornerEnd == 1 ? line->P2 : line->P1; }

// Step of a side away from the corner.
void side_step(TempEdgeInfo *line, MyFloatPoint corner, MyFloatPoint far, int *step) {
    // A YFROMX side advances one row at a time toward its far end and an XFROMY side one column at
    // a time; the step is also kept on the line itself.
    if (line->lineType == YFROMX) {
        step[0] = corner.x < far.x ? 1 : -1;
        step[1] = 0;
    } else {
        step[0] = 0;
        step[1] = corner.y < far.y ? 1 : -1;
    }
    line->stepRow = step[0];
    line->stepCol = step[1];
}

}  // namespace

void TdmFinder::SetupSearchLines(TempEdgeInfo *L1, TempEdgeInfo *L2, MyFloatPoint corner, int e) {
    sline1Type = L1->lineType;
    sline1Slope = float(L1->linSlope);
    sline2Type = L2->lineType;
    sline2Slope = float(L2->linSlope);
    // e is the corner's end pair, 1 to 4 as L1.P1-L2.P1, L1.P1-L2.P2, L1.P2-L2.P1, L1.P2-L2.P2. So
    // L1's P1 is at the corner for 1 and 2, L2's P1 is at the corner for 1 and 3, and each far end
    // is the other point.
    const MyFloatPoint far1 = (e == 1 || e == 2) ? L1->P2 : L1->P1;
    const MyFloatPoint far2 = (e == 1 || e == 3) ? L2->P2 : L2->P1;
    side_step(L1, corner, far1, sline1Step);
    side_step(L2, corner, far2, sline2Step);
    // The sign is toggled in place, so its value after the call depends on its value before. The
    // intercepts are then moved by slineOffset in the direction of each side's sign.
    if (sline1Type == sline2Type) sline1Sign = -sline1Sign;
    sline1Intercept = float(L1->linIntercept) + slineOffset * float(sline1Sign);
    sline2Intercept = float(L2->linIntercept) + slineOffset * float(sline2Sign);
}

double FindBisectingLine(TempEdgeInfo *L1, TempEdgeInfo *L2, MyFloatPoint corner, int, double *slope,
                         double *intercept, LINETYPE *type) {
    for (TempEdgeInfo *line : {L1, L2})
        line->cornerEnd = MgeEuclidean(line->P2, corner) > MgeEuclidean(line->P1, corner) ? 1 : 2;
    // Example: sides at 0 and 90 degrees give u = 45, which is in neither band, so the bisector is
    // XFROMY with slope tan 45 = 1 and intercept corner.x - corner.y. An average 180 degrees off
    // still names the same line through the corner.
    const double u = (side_angle(L1, corner, far_end(L1)) + side_angle(L2, corner, far_end(L2))) / 2.0;
    // Inside these bands the chosen type keeps the slope between -1 and 1.
    if ((u > 45.0 && u < 135.0) || (u > 225.0 && u < 315.0)) {
        *type = YFROMX;
        *slope = std::tan(radians(90.0 - u));
        *intercept = corner.y - *slope * corner.x;
    } else {
        *type = XFROMY;
        *slope = std::tan(radians(u));
        *intercept = corner.x - *slope * corner.y;
    }
    return *slope;
}

void TdmFinder::FinderLGapTest(uint8_t *grades, int side) {
    const int Nr = rows, Nc = cols, Rr = regionRows, Rc = regionCols;
    const int down = regions_down(multiDataRegions), across = regions_across(multiDataRegions);
    const bool square = down > 1;
    const int wideEnd = Nc + 2 * across - 1;
    const int lowRow = Nr + 2 * down - 1;
    int startRow, startCol, endRow, endCol;
    bool columnWalk;
    switch (side) {
    case 0:
        columnWalk = true;
        startRow = 0;
        startCol = 0;
        endRow = Nr + 2 * down;
        endCol = wideEnd;
        break;
    case 1:
        columnWalk = false;
        startRow = lowRow;
        startCol = -1;
        endRow = lowRow;
        endCol = wideEnd;
        break;
    case 2:
        columnWalk = true;
        // The lowest row of regions.
        startRow = (down - 1) * (Rr + 2);
        startCol = 0;
        endRow = square ? Nr + 2 * down : Nr + 1;
        endCol = wideEnd;
        break;
    default:
        columnWalk = false;
        // The first column of regions.
        startRow = lowRow;
        startCol = -1;
        endRow = lowRow;
        endCol = square ? Rc + 1 : wideEnd;
        break;
    }
    const DmxVerifyInfo *info = verifyInfo;
    const int T = int(info->threshold);
    const bool inverted = info->light_module_flag != 0;

    // Grade of the module at grid position (r, c); the quiet-zone end of the
    // walk is expected in the ground's colour.
    auto module_grade = [&](int r, int c, bool endPosition) {
        // The grid has a one-module border, so position -1 is index 0. A position off the grid
        // grades 0 and fails every level above 0.
        if (r + 1 < 0 || c + 1 < 0 || r + 1 >= DMX_GRID_SIZE || c + 1 >= DMX_GRID_SIZE) return 0;
        const uint8_t v = CentersBlur[r + 1][c + 1];
        const int white = ModLeveltoGrade(info->CalcModWhite(v));
        const int black = ModLeveltoGrade(info->CalcModBlack(v));
        const bool light = int(v) >= T;
        // A module of the other colour grades 0, except at the walk's end position, where it is
        // graded by its own level. An inverted symbol swaps the roles of light and dark.
        if (!inverted) return !light ? black : (endPosition ? white : 0);
        return light ? white : (endPosition ? black : 0);
    };
    const int length = columnWalk ? endRow - startRow : endCol + 1;

    for (int j = 4; j >= 0; --j) {
        // Every level's walk starts afresh, so damage seen at one level
        // never counts against the next.
        int failing = 0, run = 0, passing = kRunGap;
        bool failed = false;
        int r = startRow, c = startCol;
        while (r <= endRow && c <= endCol) {
            const bool endPosition = columnWalk ? r == endRow : c == startCol;
            if (module_grade(r, c, endPosition) < j) {
                ++failing;
                // Example: pass, fail, pass, pass, fail. The second run starts after only two
                // passing modules, fewer than kRunGap, so the side fails at this level. Four
                // failures in a row fail it through kLongestRun.
                if (run == 0 && passing < kRunGap) failed = true;
                ++run;
                if (run > kLongestRun) failed = true;
                passing = 0;
            } else {
                run = 0;
                ++passing;
            }
            if (columnWalk)
                ++r;
            else
                ++c;
        }
        // A failed side grades 0 at this level. Otherwise the grade comes from the failing count,
        // capped at 255 to fit the byte, and the walk length.
        grades[j] = failed ? 0 : uint8_t(FinderLCalcErrGrade(uint8_t(failing > 255 ? 255 : failing), length));
    }
}

// Each request bit is cleared once its side measures at least kThinSide of a module. The vertical
// ratio is returned when its bit was set on entry; otherwise modulePixels comes back unchanged,
// even after a horizontal check.
float TdmFinder::CheckLWidth(float modulePixels) {
    float ratio = modulePixels;
    if ((verifyInfo->lWidthCheck & kHorizontalWidthBit) != 0) {
        ratio = horzTrack->elementWidths[1] / modulePixels;
        if (ratio >= kThinSide) verifyInfo->lWidthCheck &= ~kHorizontalWidthBit;
    }
    if ((verifyInfo->lWidthCheck & kVerticalWidthBit) != 0) {
        // Example: a 5-pixel side with 10-pixel modules gives 0.5, below 0.55, so its bit stays
        // set and 0.5 is returned.
        ratio = vertTrack->elementWidths[1] / modulePixels;
        if (ratio >= kThinSide) verifyInfo->lWidthCheck &= ~kVerticalWidthBit;
        return ratio;
    }
    return modulePixels;
}
