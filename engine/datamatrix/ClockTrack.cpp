#include "engine/datamatrix/ClockTrack.h"

ClockTrack mem1, mem2, mem3, mem4, mem5, mem6, mem7, mem8;
ClockTrack *const stat_ctrack_mem[CT_POOL_SIZE] = {&mem1, &mem2, &mem3, &mem4, &mem5, &mem6, &mem7, &mem8};
ClockTrack save_left_ct;
ClockTrack save_right_ct;

void ClockTrack::Stat_Construct(Bitmapfile *img) {
    image = img;
    verifyInfo = nullptr;
    lineCount = 0;
    lastValue = 0;
    peakValue = 0;
    peakIndex = 0;
    valleyValue = CT_NO_VALLEY;
    valleyIndex = 0;
    nextIndex = 0;
    stopValue = 0;
}
