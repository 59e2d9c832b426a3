/*
 * Holds the pool of clock-track records and the routines that set one up, count transitions along
 * an image line, grade a track's regularity and copy a record. stat_ctrack_mem is built once at
 * start-up and points at the eight named globals followed by an unnamed array. Stat_Construct
 * binds a record to an image and resets its scan state through ReInit. Transition counting takes
 * its threshold from the record's verify info, or else from the image. Regularity grading takes
 * its threshold from the record's verify info, or else from the global dvi.
 */
#include "engine/datamatrix/ClockTrack.h"

#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/datamatrix/TdmFinder.h"

ClockTrack mem1, mem2, mem3, mem4, mem5, mem6, mem7, mem8;

namespace {

// The records of the regions after the fourth.
ClockTrack furtherRegions[CT_POOL_SIZE - 8];

// The first eight slots are the named records in order, and the rest come from furtherRegions;
// CT_POOL_SIZE must exceed eight for that array to be declared.
std::array<ClockTrack *, CT_POOL_SIZE> pool() {
    std::array<ClockTrack *, CT_POOL_SIZE> p = {&mem1, &mem2, &mem3, &mem4, &mem5, &mem6, &mem7, &mem8};
    for (int k = 8; k < CT_POOL_SIZE; ++k) p[size_t(k)] = &furtherRegions[k - 8];
    return p;
}

}  // namespace

const std::array<ClockTrack *, CT_POOL_SIZE> stat_ctrack_mem = pool();
ClockTrack save_left_ct;
ClockTrack save_right_ct;

// With verifyInfo cleared, threshold_of uses the image's own threshold until a caller sets
// verifyInfo.
void ClockTrack::Stat_Construct(Bitmapfile *img) {
    image = img;
    verifyInfo = nullptr;
    lineCount = 0;
    ReInit();
}

namespace {

// Regularity: a window of this many modules fails with kWindowFailures bad ones.
constexpr int kWindow = 5;
constexpr int kWindowFailures = 3;
// Failing-module percentages of grades 4 .. 1.
constexpr char kRegularityLimits[4] = {10, 15, 20, 25};

unsigned threshold_of(const ClockTrack *t) {
    if (t->verifyInfo != nullptr) return t->verifyInfo->threshold;
    return t->image->GetThresh();
}

bool light_at(const ClockTrack *t, MyFloatPoint p, unsigned threshold) {
    // Here x is the image row and y the column; adding 0.5 before truncating rounds a non-negative
    // coordinate to the nearest pixel.
    return t->image->Getpixel(unsigned(p.x + 0.5f), unsigned(p.y + 0.5f)) >= threshold;
}

bool inside(const Bitmapfile *image, MyFloatPoint p) {
    // The bounds are the image's area bounds, inclusive, not its full size.
    return p.x >= float(image->areaTop) && p.x <= float(image->areaBottom) && p.y >= float(image->areaLeft) &&
           p.y <= float(image->areaRight);
}

}  // namespace

void ClockTrack::ReInit() {
    lastValue = 0;
    peakValue = 0;
    peakIndex = 0;
    valleyValue = CT_NO_VALLEY;
    valleyIndex = 0;
    nextIndex = 0;
    stopValue = 0;
}

int ClockTrack::CTCountTransitionsOnLine3(MyFloatPoint start, MyFloatPoint end, float slope, float intercept) {
    if (image == nullptr) return 0;
    const unsigned threshold = threshold_of(this);
    if (start.x < 0.0f || start.y < 0.0f || out_of_image(start)) return 0;
    // YFROMX lines are walked one row at a time, with the column computed from the line; other
    // lines are walked one column at a time, with the row computed.
    const bool alongRows = lineType == YFROMX;
    const float from = alongRows ? start.x : start.y;
    const float to = alongRows ? end.x : end.y;
    const float step = from < to ? 1.0f : -1.0f;
    bool light = light_at(this, start, threshold);
    int changes = 0;
    // Sampling begins one step past start and stops on leaving the area or once end is passed.
    // From 10 to 13 it visits 11 to 14; from 13 to 10 it visits 12 down to 10.
    for (float v = from + step;; v += step) {
        const MyFloatPoint p = alongRows ? MyFloatPoint{v, FindPointOnLine(lineType, 0, v, slope, intercept)}
                                         : MyFloatPoint{FindPointOnLine(lineType, 1, v, slope, intercept), v};
        if (!inside(image, p)) break;
        const bool now = light_at(this, p, threshold);
        if (now != light) ++changes;
        light = now;
        if (step > 0.0f ? v > to : v <= to) break;
    }
    return changes;
}

void ClockTrack::CTRegularityTest2(unsigned char *grades, int row, int col) {
    const DmxVerifyInfo *info = verifyInfo != nullptr ? verifyInfo : dvi;
    const int inverted = info->light_module_flag;
    int phase;
    // phase is the parity of the indices expected to be light. A horizontal track with flag 0 gets
    // phase 1, so modules 1, 3 and 5 should be light; a flag above 1 gives 0 when horizontal.
    if (isHorizontal != 0)
        phase = inverted > 1 ? 0 : 1 - inverted;
    else
        phase = inverted != 0 ? 1 : 0;
    const int n = moduleCount;
    // moduleCount must not exceed 256.
    int moduleGrades[256];
    for (int k = 0; k < n; ++k) {
        // Positions are offset by one from (row, col). A module off the grid, or on the wrong side
        // of the threshold, grades 0.
        const int r = row + (isHorizontal != 0 ? 0 : k) + 1;
        const int c = col + (isHorizontal != 0 ? k : 0) + 1;
        int g = 0;
        if (r >= 0 && c >= 0 && r < DMX_GRID_SIZE && c < DMX_GRID_SIZE) {
            const uint8_t v = CentersBlur[r][c];
            const bool expectLight = k % 2 == phase;
            if (expectLight && v >= info->threshold) g = ModLeveltoGrade(info->CalcModWhite(v));
            else if (!expectLight && v <= info->threshold) g = ModLeveltoGrade(info->CalcModBlack(v));
        }
        moduleGrades[k] = g;
    }
    for (int level = 4; level >= 0; --level) {
        bool clustered = false;
        // Windows start while w + 5 < n - 1. With 12 modules they start at 0 to 5 and together
        // cover modules 0 to 9. At level 0 no grade lies below the level, so level 0 never
        // clusters.
        for (int w = 0; w + kWindow < n - 1 && !clustered; ++w) {
            int bad = 0;
            for (int k = w; k < w + kWindow; ++k) bad += moduleGrades[k] < level ? 1 : 0;
            clustered = bad >= kWindowFailures;
        }
        if (clustered) {
            grades[level] = 0;
            continue;
        }
        int failing = 0;
        for (int k = 0; k < n; ++k) failing += moduleGrades[k] < level ? 1 : 0;
        // grades needs five entries; grades[level] grades the track when modules below that level
        // count as failing.
        grades[level] = uint8_t(FinderQZCalcErrGrade2(uint8_t(failing), n, kRegularityLimits));
    }
}

// The record is copied field by field. dst keeps its own image pointer, and the profile and line
// arrays copy only their first CT_COPIED_LINES entries.
void copy_ct(ClockTrack *src, ClockTrack *dst) {
    dst->verifyInfo = src->verifyInfo;
    dst->isHorizontal = src->isHorizontal;
    dst->isOuter = src->isOuter;
    dst->pairPitch = src->pairPitch;
    std::memcpy(dst->profile, src->profile, sizeof(int) * CT_COPIED_LINES);
    std::memcpy(dst->rawProfile, src->rawProfile, sizeof(int) * CT_COPIED_LINES);
    std::memcpy(dst->lineIntercept, src->lineIntercept, sizeof(float) * CT_COPIED_LINES);
    std::memcpy(dst->lineSlope, src->lineSlope, sizeof(float) * CT_COPIED_LINES);
    dst->lineCount = src->lineCount;
    dst->lastValue = src->lastValue;
    dst->peakValue = src->peakValue;
    dst->peakIndex = src->peakIndex;
    dst->valleyValue = src->valleyValue;
    dst->valleyIndex = src->valleyIndex;
    dst->nextIndex = src->nextIndex;
    dst->stopValue = src->stopValue;
    dst->peakIntercept = src->peakIntercept;
    dst->valleyIntercept = src->valleyIntercept;
    dst->midIntercept = src->midIntercept;
    dst->sideSlope = src->sideSlope;
    dst->lineType = src->lineType;
    dst->peakEnd = src->peakEnd;
    dst->valleyEnd = src->valleyEnd;
    dst->peakCorner = src->peakCorner;
    dst->outerCorner = src->outerCorner;
    dst->fitStart = src->fitStart;
    dst->fitCorner = src->fitCorner;
    dst->midCorner = src->midCorner;
    dst->midStart = src->midStart;
    dst->trackLength = src->trackLength;
    dst->fitSlope = src->fitSlope;
    dst->fitIntercept = src->fitIntercept;
    dst->parallelSide = src->parallelSide;
    dst->crossSide = src->crossSide;
    std::memcpy(dst->elementWidths, src->elementWidths, sizeof dst->elementWidths);
    dst->elementCount = src->elementCount;
    dst->medianPairWidth = src->medianPairWidth;
    std::memcpy(dst->symbolCorners, src->symbolCorners, sizeof dst->symbolCorners);
    std::memcpy(dst->lCentres, src->lCentres, sizeof dst->lCentres);
    dst->lBefore = src->lBefore;
    dst->lAfter = src->lAfter;
    dst->inkSpread = src->inkSpread;
    // The number of centres copied is the finder's count in the track's direction, clamped to the
    // range 0 to CT_MAX_CENTRES; none are copied when there is no finder.
    int n = tdm == nullptr ? 0 : (src->isHorizontal != 0 ? tdm->horzCount : tdm->vertCount);
    if (n < 0) n = 0;
    if (n > CT_MAX_CENTRES) n = CT_MAX_CENTRES;
    std::memcpy(dst->centres, src->centres, sizeof(MyFloatPoint) * std::size_t(n));
    dst->medianBarIndex = src->medianBarIndex;
    dst->medianSpaceIndex = src->medianSpaceIndex;
    dst->moduleCount = src->moduleCount;
    dst->savedBefore = src->savedBefore;
    dst->savedAfter = src->savedAfter;
}
