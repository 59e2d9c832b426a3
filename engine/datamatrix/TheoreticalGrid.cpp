/*
 * Builds the ideal grid of Data Matrix module centres and uses it to draw and probe the image.
 * CreateSymbolCenters asks GetTheoreticalModuleCenters for each module's ideal point and stores it
 * beside the measured centre at grid index module + 1. It can also write the ideal points to a
 * file. Interior ideal points are intersections of lines between stored border centres, so those
 * border entries must already be in place. DrawTheoreticalGrid then joins neighbouring ideal
 * points.
 */
#include "engine/datamatrix/TheoreticalGrid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/EngineFiles.h"

namespace {

// The ideal module centres, written with the sample files.
constexpr const char *kCentresFile = "centers.txt";

MyFloatPoint ideal_at(const DmxVerifyInfo *info, int row, int column) {
    // Positions off the ideal grid read as (0, 0), the value the drawing code treats as unplaced.
    if (row < 0 || column < 0 || row >= DVI_IDEAL_GRID || column >= DVI_IDEAL_GRID) return MyFloatPoint{0.0f, 0.0f};
    return info->idealCentres[row][column];
}

unsigned grey_at(MyFloatPoint p) {
    // x is rounded to the pixel row and y to the column; a missing image or negative index reads
    // grey 0.
    const int r = int(p.x + 0.5f), c = int(p.y + 0.5f);
    if (bmp == nullptr || r < 0 || c < 0) return 0;
    return bmp->Getpixel(unsigned(r), unsigned(c));
}

}  // namespace

float CalcDistance(MyFloatPoint a, MyFloatPoint b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

MyFloatPoint LinearInterpolation(MyFloatPoint a, MyFloatPoint b, int T) {
    const int vA = int(grey_at(a)), vB = int(grey_at(b));
    // Ends strictly on opposite sides, or one end exactly at the threshold, fall through to
    // interpolation.
    if ((vA > T && vB > T) || (vA < T && vB < T)) return b;
    // Both exactly at the threshold: no crossing to place between them.
    if (vA == vB) return b;
    // S is the end at or above the threshold; span is nonzero since equal greys returned above.
    const MyFloatPoint S = vB >= T ? b : a;
    const MyFloatPoint F = vB >= T ? a : b;
    const int vS = vB >= T ? vB : vA, vF = vB >= T ? vA : vB;
    const float span = float(std::abs(vS - vF));
    auto coordinate = [&](float s, float f) {
        const bool fromS = s < f;
        const float e = fromS ? s : f;
        const int ve = fromS ? vS : vF;
        // Each axis steps from its smaller coordinate by that end's distance to the threshold over
        // span; a at x 10 grey 50, b at x 12 grey 150, threshold 100 gives (100·10 + 50·2)/100 =
        // 11.
        return (span * e + float(std::abs(T - ve)) * std::fabs(s - f)) / span;
    };
    return MyFloatPoint{coordinate(S.x, F.x), coordinate(S.y, F.y)};
}

MyFloatPoint TdmFinder::GetTheoreticalModuleCenters(int i, int j) {
    const MyFloatPoint none{0.0f, 0.0f};
    const DmxVerifyInfo *info = verifyInfo;
    // The region's own border: the first and last of its rows and columns,
    // in whole-symbol module indices.
    int top = 0, bottom = rows + 1, left = 0, right = cols + 1;
    // Each block is regionRows + 2 by regionCols + 2 modules including its border, clamped to the
    // last block; with regionRows 8, i = 13 falls in block 1, top 10, bottom 19.
    if (SeveralRegions()) {
        const int BR = regionRows + 2, BC = regionCols + 2;
        const int rowBlocks = regions_down(multiDataRegions), colBlocks = regions_across(multiDataRegions);
        int rb = i >= 0 ? i / BR : 0, cb = j >= 0 ? j / BC : 0;
        if (rb >= rowBlocks) rb = rowBlocks - 1;
        if (cb >= colBlocks) cb = colBlocks - 1;
        top = rb * BR;
        bottom = top + BR - 1;
        left = cb * BC;
        right = left + BC - 1;
    }
    const MyFloatPoint T = ideal_at(info, top + 1, j + 1);
    const MyFloatPoint B = ideal_at(info, bottom + 1, j + 1);
    const MyFloatPoint L = ideal_at(info, i + 1, left + 1);
    const MyFloatPoint Rt = ideal_at(info, i + 1, right + 1);
    if (i == top) return T;
    if (i == bottom) return B;
    if (j == right) return Rt;
    if (j == left) return L;
    // Tested after the border checks, so a point off the region but on a border line takes that
    // line's centre.
    if (i < top || i > bottom || j < left || j > right) return none;
    Aline across, down;
    FindLineFromTwoPoints(&across, &L, &Rt);
    FindLineFromTwoPoints(&down, &T, &B);
    return Intersect(&across, &down);
}

void TdmFinder::CreateSymbolCenters() {
    if (verifyInfo == nullptr) return;
    const int R = dmx_total_symbol_rows(rows + 2), K = dmx_total_symbol_cols(cols + 2);
    const Settings *s = currentSystemSetup;
    FILE *file = nullptr;
    // The file is written only with SaveWidMode on and NewGrade off, one text line per module row.
    if (s->SaveWidMode() != 0 && s->NewGrade() == 0) file = open_engine_file(kCentresFile, "w");
    GetTheoreticalCTCenters();
    for (int i = -1; i <= R; ++i) {
        for (int j = -1; j <= K; ++j) {
            const MyFloatPoint ideal = GetTheoreticalModuleCenters(i, j);
            // Module -1 lands at grid index 0; points beyond a grid's size are computed but not
            // stored.
            if (i + 1 < DVI_MEASURED_GRID && j + 1 < DVI_MEASURED_GRID)
                verifyInfo->measuredCentres[i + 1][j + 1] = GetModuleCenter_SeaOfPoints(i, j);
            if (i + 1 < DVI_IDEAL_GRID && j + 1 < DVI_IDEAL_GRID) verifyInfo->idealCentres[i + 1][j + 1] = ideal;
            if (file != nullptr) std::fprintf(file, "  %.6f,%.6f", double(ideal.x), double(ideal.y));
        }
        if (file != nullptr) std::fputc('\n', file);
    }
    if (file != nullptr) close_engine_file(file, kCentresFile);
}

void TdmFinder::DrawTheoreticalGrid() {
    if (verifyInfo == nullptr) return;
    const int R = dmx_total_symbol_rows(rows + 2), K = dmx_total_symbol_cols(cols + 2);
    // Grid index = module + 1; a position the ideal grid does not place is
    // (0, 0) and takes no line.
    auto segment = [](MyFloatPoint a, MyFloatPoint b) {
        if ((a.x == 0.0f && a.y == 0.0f) || (b.x == 0.0f && b.y == 0.0f)) return;
        drawSegmentLine(COLOR_LIGHTBLUE, a.x, a.y, b.x, b.y, 1);
    };
    // Joining each point to its right and lower neighbour draws every edge once.
    for (int i = 1; i <= R; ++i)
        for (int j = 1; j <= K; ++j) {
            const MyFloatPoint p = ideal_at(verifyInfo, i, j);
            if (j < K) segment(p, ideal_at(verifyInfo, i, j + 1));
            if (i < R) segment(p, ideal_at(verifyInfo, i + 1, j));
        }
    if (in_calibrate_mode == 0) refresh_screen_image();
}

int TdmFinder::CenterIsBlackOrWhite(int i, int j) {
    // This tests the measured centre, truncated rather than rounded, and gives 0 for negative
    // coordinates.
    const MyFloatPoint p = GetModuleCenter_SeaOfPoints(i, j);
    if (p.x < 0.0f || p.y < 0.0f) return 0;
    return image->Getpixel(unsigned(p.x), unsigned(p.y)) >= verifyInfo->threshold ? 1 : 0;
}
