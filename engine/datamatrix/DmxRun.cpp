#include "engine/datamatrix/DmxRun.h"

#include "engine/datamatrix/TdmFinder.h"

// pending: set by the Data Matrix verification run when it decodes a symbol.
char *d_decoded = nullptr;

IntPoint GetCenter(int row, int column) {
    // Without located clock tracks no module has a centre in the image.
    if (tdm == nullptr || tdm->horzTrack == nullptr || tdm->vertTrack == nullptr) return IntPoint{-1, -1};
    const MyFloatPoint p = tdm->GetModuleCenter_SeaOfPoints(row, column);
    return IntPoint{int(p.x + 0.5f), int(p.y + 0.5f)};
}
