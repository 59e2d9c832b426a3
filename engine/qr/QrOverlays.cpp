/*
 * Draws diagnostic overlays of a decoded QR Code or Micro QR symbol through the display hooks, and
 * answers per-module questions for the module reports. Each routine walks module coordinates and
 * turns them into image positions, either through GetRealQRAddress for measured centres or through
 * GetQrAddress for the ideal grid. Circle colours come from the shared error-module list
 * (nummoderrors, errormods) and from aptdiam, so those globals must describe the current decode
 * before anything is drawn or queried.
 */
#include "engine/qr/QrOverlays.h"

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Geometry.h"
#include "engine/device/DeviceStubs.h"
#include "engine/linear/RowTilt.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrGeometry.h"
#include "engine/qr/QrModuleValues.h"

namespace {

// Rounds non-negative values half up; a negative value is truncated toward zero instead.
int rounded(float v) { return int(v + 0.5f); }

// Thresholds on the modulation value: 0.25 gives red, 0.35 gives yellow, and 0.4 or more gives
// green.
int modulation_colour(float m)
{
    if (double(m) < 0.3)
        return COLOR_RED;
    return double(m) < 0.4 ? COLOR_YELLOW : COLOR_GREEN;
}

int circle_colour(int row, int column)
{
    // A module on the error list is red whatever its modulation.
    if (qr_listed(nummoderrors, errormods, row, column) != 0)
        return COLOR_RED;
    return modulation_colour(ModulationValue(nummoderrors, errormods, row, column, aptdiam));
}

}  // namespace

void DrawGrid()
{
    const int q = GetNumOfQzModules(), last = GetQrSize() + q - 1;
    // All four outer corners of the quiet zone are used, because a rotated symbol's box is not
    // spanned by two opposite corners.
    const MyFloatPoint corners[4] = {GetRealQRAddress(-q, -q), GetRealQRAddress(last, -q), GetRealQRAddress(-q, last),
                                     GetRealQRAddress(last, last)};
    // x is the image row and y the column, so top and bottom come from x and left and right from
    // y.
    float top = corners[0].x, bottom = corners[0].x, left = corners[0].y, right = corners[0].y;
    for (const MyFloatPoint &p : corners) {
        top = std::min(top, p.x);
        bottom = std::max(bottom, p.x);
        left = std::min(left, p.y);
        right = std::max(right, p.y);
    }
    // The box is passed as origin, width and height, each truncated to int.
    setCodeArea(int(left), int(top), int(right - left), int(bottom - top), 1);
}

void DrawTheoreticalQrGrid()
{
    const int size = GetQrSize();
    // There are size + 2 lines in each direction, for example 23 lines for a 21-module symbol.
    for (int r = -1; r <= size; ++r) {
        const MyFloatPoint a = GetQrAddress(r, -1, 0), b = GetQrAddress(r, size, 0);
        drawSegmentLine(COLOR_RED, a.x, a.y, b.x, b.y, 1);
    }
    for (int c = -1; c <= size; ++c) {
        const MyFloatPoint a = GetQrAddress(-1, c, 0), b = GetQrAddress(size, c, 0);
        drawSegmentLine(COLOR_RED, a.x, a.y, b.x, b.y, 1);
    }
    // The screen is refreshed once, after both sets of lines are drawn.
    refresh_screen_image();
}

void DrawModulationCircles()
{
    const int q = GetNumOfQzModules(), last = GetQrSize() + q - 1;
    for (int r = -q; r <= last; ++r)
        for (int c = -q; c <= last; ++c) {
            const MyFloatPoint p = GetRealQRAddress(r, c);
            // The comparison is strict: a centre exactly on the inner area's edge gets no circle.
            const bool inside = p.x > float(bmp->areaTop) && p.x < float(bmp->areaBottom) &&
                                p.y > float(bmp->areaLeft) && p.y < float(bmp->areaRight);
            if (inside)
                drawACircle(p.x, p.y, aptdiam, circle_colour(r, c));
        }
    refresh_screen_image();
}

void DrawQRCenters()
{
    const int q = GetNumOfQzModules(), last = GetQrSize() + q - 1;
    for (int r = -q; r <= last; ++r)
        for (int c = -q; c <= last; ++c) {
            const MyFloatPoint p = GetRealQRAddress(r, c);
            // Centres are rounded to the nearest pixel. Unlike the other drawings, this one does
            // not call refresh_screen_image.
            bmp->Color_point(int(p.x + 0.5f), int(p.y + 0.5f), COLOR_MAGENTA);
        }
}

int GetQRModCircleColor(int row, int column)
{
    const MyFloatPoint p = GetRealQRAddress(row, column);
    // Centres are clamped into the image: one on its border lay outside it.
    const bool inside =
        p.x > 0.0f && p.x < float(bmp->getheight() - 1) && p.y > 0.0f && p.y < float(bmp->getwidth() - 1);
    // Off-image centres are reported green without being looked up in the error list.
    if (!inside)
        return COLOR_GREEN;
    return circle_colour(row, column);
}

int IsBitPrintable(int row, int column)
{
    const MyFloatPoint p = GetRealQRAddress(row, column);
    const int r = rounded(p.x), c = rounded(p.y);
    // A missing black/white plane, or a centre that rounds outside the image, counts as not
    // printable.
    if (bmp == nullptr || bmp->blackWhiteRows == nullptr || r < 0 || c < 0 || r >= bmp->getheight() ||
        c >= bmp->getwidth())
        return 0;
    const bool dark = bmp->blackWhiteRows[r][c] == PIXEL_BLACK;
    // With light_module_flag set, the symbol prints light, so a white pixel is the print colour
    // and the answer is inverted.
    return (dvi != nullptr && dvi->light_module_flag != 0) ? (dark ? 0 : 1) : (dark ? 1 : 0);
}

float PrintModValues(int row, int column, char *bit)
{
    const float v = ReflectanceValue(nummoderrors, errormods, row, column, aptdiam, bit);
    // A negative reflectance is reported as 0.
    return v < 0.0f ? 0.0f : v;
}
