#pragma once

// The clock track of a Data Matrix symbol (its top row or right-hand column
// of alternating modules) and the static pool of track records the finder
// works in: eight records, two per data region, and two save copies of the
// whole-symbol tracks. Nothing here is allocated at run time.
//
// A line is (slope, intercept, LINETYPE) as for the edge lines.

#include <array>
#include <cstdint>

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;
class DmxVerifyInfo;
struct TempEdgeInfo;

constexpr int CT_MAX_LINES = 3181;
constexpr int CT_MAX_ELEMENTS = 300;
constexpr int CT_MAX_L_CENTRES = 64;
constexpr int CT_MAX_CENTRES = 100;
// Two tracks for each data region of the largest symbol (36 regions).
constexpr int CT_POOL_SIZE = 72;
// valleyValue of a freshly armed record.
constexpr int CT_NO_VALLEY = 65535;

struct ClockTrack {
    // Arms a pool record on an image for a new L candidate or region.
    void Stat_Construct(Bitmapfile *image);
    // Restarts the valley search.
    void ReInit();
    // Colour changes along the line (slope, intercept, this track's
    // lineType) stepped one pixel at a time from start past end; light is at
    // or above verifyInfo's threshold. The walk stops at the image's inner
    // area.
    int CTCountTransitionsOnLine3(MyFloatPoint start, MyFloatPoint end, float slope, float intercept);
    // Regularity grades[0..4] of the track's modules in CentersBlur; (row,
    // col) is the symbol position of its first module.
    void CTRegularityTest2(unsigned char *grades, int row, int col);

    Bitmapfile *image;
    DmxVerifyInfo *verifyInfo;  // its threshold classifies the pixels; set once a symbol is found
    int isHorizontal;           // 1: the top track (horzTrack), 0: the right-hand one (vertTrack)
    int isOuter;                // 1: on the symbol's outer edge, 0: an inner alignment pattern
    float pairPitch;
    int profile[CT_MAX_LINES];  // transitions per search line; -1 = not measured
    int rawProfile[CT_MAX_LINES];
    float lineIntercept[CT_MAX_LINES];
    float lineSlope[CT_MAX_LINES];
    float lineDistance[CT_MAX_LINES];
    unsigned lineCount;
    // Valley search over the profile.
    int lastValue;
    int peakValue;
    int peakIndex;
    int valleyValue;
    int valleyIndex;
    unsigned nextIndex;
    int stopValue;
    float peakIntercept;
    float valleyIntercept;
    float midIntercept;
    float sideSlope;
    LINETYPE lineType;
    MyFloatPoint peakEnd;
    MyFloatPoint valleyEnd;
    MyFloatPoint peakCorner;
    MyFloatPoint outerCorner;
    MyFloatPoint fitStart;
    MyFloatPoint fitCorner;
    MyFloatPoint midCorner;
    MyFloatPoint midStart;
    float trackLength;
    float fitSlope;
    float fitIntercept;
    float fitInterceptCopy;
    TempEdgeInfo *parallelSide;
    TempEdgeInfo *crossSide;
    float elementWidths[CT_MAX_ELEMENTS];
    int elementCount;
    float medianPairWidth;
    MyFloatPoint symbolCorners[4];
    MyFloatPoint lCentres[CT_MAX_L_CENTRES];
    MyFloatPoint lBefore;
    MyFloatPoint lAfter;
    float inkSpread;
    MyFloatPoint centres[CT_MAX_CENTRES];
    int medianBarIndex;
    int medianSpaceIndex;
    uint8_t moduleCount;
    MyFloatPoint savedBefore;
    MyFloatPoint savedAfter;
};

// The working records: mem1 and mem2 for the first data region, mem3 and mem4
// for the second, and so on; stat_ctrack_mem lists them all in that order.
extern ClockTrack mem1, mem2, mem3, mem4, mem5, mem6, mem7, mem8;
extern const std::array<ClockTrack *, CT_POOL_SIZE> stat_ctrack_mem;
// Copies of the whole symbol's horizontal and vertical track.
extern ClockTrack save_left_ct;
extern ClockTrack save_right_ct;

// Copies what the later stages read of a track; not its image, line
// distances or the second fitted intercept, and of the profile only the
// first CT_COPIED_LINES lines; of the centres as many as the finder (tdm)
// counted along a track of that direction.
constexpr int CT_COPIED_LINES = 2400;
void copy_ct(ClockTrack *src, ClockTrack *dst);
