#include "engine/aztec/AztecVerify.h"

#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/aztec/AztecGrading.h"
#include "engine/aztec/AztecModulePositions.h"
#include "engine/aztec/AztecModuleValues.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/DeviceStubs.h"

namespace {

// Modules between neighbouring reference-grid lines.
constexpr int kGridSpacing = 16;

}  // namespace

int GetAztecSize2()
{
    return AztecSymbol.size;
}

float GetAztecAperture()
{
    return tdm != nullptr ? tdm->apertureDiam : 0.0f;
}

// A compact symbol's centres come from the walk its grading made once:
// asking the spiral from the centre for every module would cost the fourth
// power of its size.
MyFloatPoint GetAztecPoint(int row, int col)
{
    return AztecSymbol.compact ? AztecClampToImage(AztecGradedCentre(&AztecSymbol, row, col))
                               : AztecAddress(row, col);
}

MyFloatPoint GetIdealAztecPoint(int row, int col)
{
    return GetTheoreticalAztecAddress(&AztecSymbol, row, col);
}

int GetAztecCircleColor(int row, int col)
{
    return GetAztecModCirclesColor(&AztecSymbol, row, col);
}

int GetAztecNumClkTracks()
{
    return AztecSymbol.numClkTracks;
}

int GetAztecGridCoordinates(int i, int j)
{
    const int c = (AztecSymbol.numClkTracks - 1) / 2;
    const int d = (AztecSymbol.size - 1) / 2;
    auto position = [&](int k) { return k < -c ? -d : k > c ? d : kGridSpacing * k; };
    return (d + position(i)) | ((d + position(j)) << 16);
}

void DrawAztecGrid(AZTEC_SYMBOL *s)
{
    const int h = s->size / 2;
    const MyFloatPoint p0 = AztecGradedCentre(s, -h, -h);
    const MyFloatPoint p1 = AztecGradedCentre(s, h, -h);
    const MyFloatPoint p2 = AztecGradedCentre(s, -h, h);
    const auto larger = [](float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; };
    const float height = larger(p1.x - p0.x, p1.y - p0.y);
    const float width = larger(p2.x - p0.x, p2.y - p0.y);
    setCodeArea(static_cast<int>(p0.y), static_cast<int>(p0.x), static_cast<int>(width), static_cast<int>(height), 1);
}

namespace {

// One piece of the theoretical lattice: module row k from column `from` to
// column `to`, or module column k from row `from` to row `to`.
void drawLatticePiece(AZTEC_SYMBOL *s, bool row, int k, int from, int to)
{
    const MyFloatPoint a = row ? GetTheoreticalAztecAddress(s, k, from) : GetTheoreticalAztecAddress(s, from, k);
    const MyFloatPoint b = row ? GetTheoreticalAztecAddress(s, k, to) : GetTheoreticalAztecAddress(s, to, k);
    drawSegmentLine(COLOR_RED, a.x, a.y, b.x, b.y, 1);
}

}  // namespace

// A symbol with reference-grid lines is drawn in bands of 16 modules between
// them, so that each piece runs between points of the lattice and bends with
// it; the pieces beyond the outermost grid lines close it at the edges.
void DrawTheoreticalAztecGrid(AZTEC_SYMBOL *s)
{
    const int h = s->size / 2;
    const int m = 2 * ((s->size - 1) / 32);
    if (m == 0) {
        for (int k = -h; k <= h; ++k) {
            drawLatticePiece(s, true, k, -h, h);
            drawLatticePiece(s, false, k, -h, h);
        }
        refresh_screen_image();
        return;
    }
    const int first = -kGridSpacing * ((m + 1) / 2);
    const int last = first + kGridSpacing * m;
    for (int band = 0; band < m; ++band) {
        const int from = first + kGridSpacing * band;
        for (int k = -h; k <= h; ++k) drawLatticePiece(s, false, k, from, from + kGridSpacing);
        for (int k = -h; k <= h; ++k) drawLatticePiece(s, true, k, from, from + kGridSpacing);
    }
    for (int k = -h; k <= h; ++k) {
        if (first > -h) {
            drawLatticePiece(s, true, k, -h, first);
            drawLatticePiece(s, false, k, -h, first);
        }
        if (last < h) {
            drawLatticePiece(s, true, k, last, h);
            drawLatticePiece(s, false, k, last, h);
        }
    }
    refresh_screen_image();
}

void DrawCirclesAndGrid()
{
    if (AztecSymbol.compact) {
        DrawMicroAztecModCircles(&AztecSymbol);
        return;
    }
    DrawAztecGrid(&AztecSymbol);
    DrawAztecModCircles(&AztecSymbol);
}

void DrawAzGrid()
{
    if (!AztecSymbol.compact) DrawAztecGrid(&AztecSymbol);
}

void DrawTheoreticalAzGrid()
{
    if (!AztecSymbol.compact) DrawTheoreticalAztecGrid(&AztecSymbol);
}

void DrawAztecModCircles()
{
    if (AztecSymbol.compact)
        DrawMicroAztecModCircles(&AztecSymbol);
    else
        DrawAztecModCircles(&AztecSymbol);
}

void DrawAztecCenters()
{
    const int h = AztecSymbol.size / 2;
    for (int row = -h; row <= h; ++row)
        for (int col = -h; col <= h; ++col) {
            const MyFloatPoint p = GetAztecPoint(row, col);
            bmp->Color_point(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), COLOR_MAGENTA);
        }
    refresh_screen_image();
}
