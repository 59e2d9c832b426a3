/*
 * Serves the decoded Data Matrix symbol's results to overlay and report callers. It reads the
 * finder's located symbol (tdm), the verification info (dvi), the failed-dot records and the
 * current image (bmp). Each accessor returns zero, or a zero point, when its source is null or an
 * index is out of range, so it may be called before any symbol is decoded. Module rows and columns
 * are shifted by one into the overlay grid, so row and column -1 address the ring around the
 * symbol.
 */
#include "engine/datamatrix/DmxVerify.h"

#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DotQuality.h"
#include "engine/datamatrix/TdmFinder.h"

int GetDMXRows(int a) { return dmx_total_symbol_rows(a); }

int GetDMXCols(int a) { return dmx_total_symbol_cols(a); }

float GetDMXAperture() {
    if (tdm == nullptr) return 0.0f;
    // With half-size module circles the diameter is halved, so the drawn circle is half the
    // aperture.
    return currentSystemSetup->DrawHalfModCircles() != 0 ? tdm->apertureDiam / 2.0f : tdm->apertureDiam;
}

int GetDMXNumDataRegions() { return tdm != nullptr ? tdm->multiDataRegions : 0; }

namespace {

// Corner k of the symbol corners of clock track k (several regions) or of the
// horizontal track.
MyFloatPoint track_corner(int k, int corner) {
    if (tdm == nullptr) return MyFloatPoint{0.0f, 0.0f};
    // With several data regions k picks a clock track, and a k out of range gives a null track and
    // so a zero point. With one region the horizontal track is used whatever k is.
    const ClockTrack *t = tdm->multiDataRegions != 0
                              ? (k >= 0 && k < TDM_MAX_CLOCK_TRACKS ? tdm->clockTracks[k] : nullptr)
                              : tdm->horzTrack;
    return t != nullptr ? t->symbolCorners[corner] : MyFloatPoint{0.0f, 0.0f};
}

// Column goes in the upper 16 bits and row in the lower, so rows must stay below 65536; for
// example, row 3, column 5 packs to 5 x 65536 + 3 = 327683.
int packed(int row, int column) { return column * 65536 + row; }

// Corner of data region r in the overlay grid (module + 1): top or bottom,
// left or right.
int region_corner(int r, bool bottom, bool right) {
    // Both calls pass 0, so these are the decoded symbol's own row and column counts.
    const int NR = dmx_total_symbol_rows(0), NC = dmx_total_symbol_cols(0);
    const int n = tdm != nullptr ? tdm->multiDataRegions : 0;
    // An unknown layout, or a region index too large for it (two regions allow only 0 and 1),
    // falls back to the whole symbol.
    if (n == 0 || r < 0 || r > 3 || (n == 2 && r > 1)) {
        // The upper-left corner of an unknown region is the symbol's.
        if (n != 0 && !bottom && !right) return packed(0, 0);
        // The symbol's corners lie in the overlay ring: row or column 0, and NR + 1 or NC + 1.
        return packed(bottom ? NR + 1 : 0, right ? NC + 1 : 0);
    }
    // With two regions side by side each spans the full height; with four, the upper regions end
    // at NR / 2 - 1. For example, with n 4 and NR = NC = 26, region 0 ends at row 13, column 13,
    // and region 3 starts at row 14, column 14 and ends at row 27, column 27.
    const int h = n == 2 ? NR : NR / 2 - 1;
    const bool lowerRegion = r >= 2, rightRegion = r % 2 == 1;
    int row, column;
    if (!lowerRegion)
        row = bottom ? h + 1 : 0;
    else
        row = bottom ? NR + 1 : NR / 2 + 1;
    if (!rightRegion)
        column = right ? NC / 2 : 0;
    else
        column = right ? NC + 1 : NC / 2 + 1;
    return packed(row, column);
}

}  // namespace

MyFloatPoint GetDMXUpperLeftPoint(int k) { return track_corner(k, 0); }
MyFloatPoint GetDMXUpperRightPoint(int k) { return track_corner(k, 1); }
MyFloatPoint GetDMXLowerLeftPoint(int k) { return track_corner(k, 2); }
MyFloatPoint GetDMXLowerRightPoint(int k) { return track_corner(k, 3); }

int GetDMXAreaUpLeftCoordinate(int r) { return region_corner(r, false, false); }
int GetDMXAreaUpRightCoordinate(int r) { return region_corner(r, false, true); }
int GetDMXAreaLoLeftCoordinate(int r) { return region_corner(r, true, false); }
int GetDMXAreaLoRightCoordinate(int r) { return region_corner(r, true, true); }

MyFloatPoint GetDMXCenterPoint(int row, int col) {
    // The +1 maps module rows and columns onto the overlay grid, whose index 0 is the ring.
    return dvi != nullptr ? MeasuredCentreAt(dvi, row + 1, col + 1) : MyFloatPoint{0.0f, 0.0f};
}

namespace {

bool in_overlay_grid(int row, int col) {
    // Valid rows and columns run from -1 to DVI_IDEAL_GRID - 2, since both are shifted by one.
    return dvi != nullptr && row + 1 >= 0 && col + 1 >= 0 && row + 1 < DVI_IDEAL_GRID && col + 1 < DVI_IDEAL_GRID;
}

const BadCircle *bad_circle(int n) {
    // Only the records stored by the last circle search, counted by bad_circle_count, are valid.
    return n >= 0 && n < bad_circle_count && bad_circle_records() != nullptr ? &bad_circle_records()[n] : nullptr;
}

}  // namespace

MyFloatPoint GetDMXIdealCenterPoint(int row, int col) {
    return in_overlay_grid(row, col) ? dvi->idealCentres[row + 1][col + 1] : MyFloatPoint{0.0f, 0.0f};
}

int GetDMXCircleColor(int row, int col) { return in_overlay_grid(row, col) ? dvi->circleColors[row + 1][col + 1] : 0; }

int GetBadAS9132Modules() { return dvi != nullptr ? int(dvi->failedModules) : 0; }
int GetYAS9132BadModule(int n) { return bad_circle(n) != nullptr ? bad_circle(n)->row : 0; }
int GetXAS9132BadModule(int n) { return bad_circle(n) != nullptr ? bad_circle(n)->column : 0; }
float GetHeightAS9132BadModule(int n) { return bad_circle(n) != nullptr ? bad_circle(n)->height : 0.0f; }
float GetWidthAS9132BadModule(int n) { return bad_circle(n) != nullptr ? bad_circle(n)->width : 0.0f; }
int GetModColorAS9132BadModule(int n) { return bad_circle(n) != nullptr ? bad_circle(n)->colour : 0; }

MyFloatPoint GetCornerPointAS9132BadModule(int n, int k) {
    // Corner k runs from 0 to 3; any other k gives a zero point.
    return bad_circle(n) != nullptr && k >= 0 && k < 4 ? bad_circle(n)->corners[k] : MyFloatPoint{0.0f, 0.0f};
}

int GetNewRmax() { return dvi != nullptr ? dvi->rmax : 0; }
int GetNewRmin() { return dvi != nullptr ? dvi->rmin : 0; }
int GetLightMean() { return dvi != nullptr ? int(dvi->lightMean) : 0; }
int GetDarkMean() { return dvi != nullptr ? int(dvi->darkMean) : 0; }
int GetGlobalThresh() { return bmp != nullptr ? int(bmp->GetThresh()) : 0; }

void initStrFlags()
{
    // The whole flag buffer is zeroed, DM_OUT_FLAGS_SIZE bytes.
    std::memset(dm_outFlags(), 0, DM_OUT_FLAGS_SIZE);
}
