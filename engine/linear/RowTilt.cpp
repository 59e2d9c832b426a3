/*
 * Arms the finder objects dvi and tdm on the shared image bmp and collects the edge points of a
 * tilt measurement. prepare_tilt_measurement clears the shared counters and takes a fresh edge
 * line from tdm's edge manager as list 0. The decoders then call add_edge_point, which turns a
 * fixed-point edge position into samples and passes it to add_point_to_line. That call keeps only
 * points read in the same direction as the first one. InitParams instead fits a region into the
 * image, centres tdm on it and thresholds it.
 */
#include "engine/linear/RowTilt.h"

#include <new>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "engine/datamatrix/SearchThreshold.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/datamatrix/EdgeLines.h"
#include "engine/stacked/MultiScanStore.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Digitiser.h"

float aptdiam = 0.0f;
int16_t compute_process = 0;
int16_t compute_process_done = 0;
TempEdgeInfo *tilt_line = nullptr;
TempEdgeInfo *edgeinfo2 = nullptr;
int pindex = 0;
int scanDir = -1;

namespace {

// dvi and tdm re-armed, or made when missing; false when either cannot be had.
bool prepare_finder() {
    // Computed first because both TdmInit and the TdmFinder constructor take it.
    aptdiam = static_cast<float>(CalcApertureDiam(static_cast<short>(qm.aperture)));
    if (dvi != nullptr)
        dvi->DviInit();
    else
        dvi = new (std::nothrow) DmxVerifyInfo();
    if (dvi == nullptr) return false;
    if (tdm != nullptr)
        tdm->TdmInit(bmp, dvi, aptdiam);
    else
        tdm = new (std::nothrow) TdmFinder(bmp, dvi, aptdiam);
    return tdm != nullptr;
}

}  // namespace

int InitParams(int top, int bottom, int left, int right) {
    if (bmp == nullptr || !prepare_finder()) return 0;
    const double d = CalcApertureDiam(static_cast<short>(qm.aperture));
    // A bound at or past an image edge moves in by the truncated aperture diameter: with a
    // diameter of 4.7, top 0 becomes 4, and bottom 480 on a 480-row image becomes 475.
    const int areaTop = top <= 0 ? static_cast<int>(d) : top;
    const int areaLeft = left <= 0 ? static_cast<int>(d) : left;
    const int areaBottom = bottom >= imageHeight ? static_cast<int>(imageHeight - d) : bottom;
    const int areaRight = right >= imageWidth ? static_cast<int>(imageWidth - d) : right;
    bmp->areaTop = areaTop;
    bmp->areaBottom = areaBottom;
    bmp->areaLeft = areaLeft;
    bmp->areaRight = areaRight;
    // Halved in integers before the cast, so rows 4..475 centre on 239.
    tdm->centerRow = static_cast<float>((areaTop + areaBottom) / 2);
    tdm->centerCol = static_cast<float>((areaLeft + areaRight) / 2);
    return ThreshBmp(tdm->slineOffset);
}

bool prepare_tilt_measurement() {
    // Cleared before the bmp check, so a failed preparation still leaves no line and no points.
    compute_process = 1;
    compute_process_done = 0;
    tilt_line = nullptr;
    edgeinfo2 = nullptr;
    pindex = 0;
    scanDir = -1;
    if (bmp == nullptr || !prepare_finder()) return false;
    tdm->edgeMgr.ClearLines();
    tilt_line = tdm->edgeMgr.GetNextEdge();
    return tilt_line != nullptr && tilt_line->points != nullptr;
}

void add_point_to_line(int list, int direction, float a, float b) {
    TempEdgeInfo *line = list == 0 ? tilt_line : list == 1 ? edgeinfo2 : nullptr;
    if (line == nullptr || line->points == nullptr) return;
    // The first point that reaches a usable list fixes the direction, even one then dropped for
    // capacity.
    if (scanDir == -1) scanDir = direction;
    if (direction != scanDir) return;
    // A reference, so the increment below advances pindex for list 0 and the line's own numpoints
    // for list 1.
    int &count = list == 0 ? pindex : edgeinfo2->numpoints;
    // Scanned data decides how many points come: the line holds no more.
    if (count >= EDGE_MAX_POINTS) return;
    if (bmp != nullptr) {
        const uint8_t previous = bmp->GetActiveImage();
        bmp->SetActiveImage(CAMERA_PLANE);
        bmp->SetThresh(static_cast<unsigned>(GetScanThreshValue(static_cast<int>(float(codeTop) + a) - codeTop)));
        bmp->SetActiveImage(previous);
    }
    line->points[count].x = float(codeTop) + a;
    line->points[count].y = float(codeLeft) + b - 32.0f;
    ++count;
}

void add_edge_point(int list, int direction, int line, uint32_t edge) {
    // The edge carries precision_bits fractional bits: with 4 bits, 53 becomes 3.3125 samples.
    const float along = float(edge) / float(1 << precision_bits);
    if (currentSystemSetup->LadderOrientation())
        add_point_to_line(list, direction, along, float(line));
    else
        add_point_to_line(list, direction, float(line), along);
}
