#include "engine/aztec/AztecVerify.h"

#include <cmath>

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

// Every module row and column of the regular grid, edge to edge.
void DrawTheoreticalAztecGrid(AZTEC_SYMBOL *s)
{
    const int h = s->size / 2;
    for (int k = -h; k <= h; ++k) {
        const MyFloatPoint a = GetTheoreticalAztecAddress(s, k, -h), b = GetTheoreticalAztecAddress(s, k, h);
        drawSegmentLine(COLOR_RED, a.x, a.y, b.x, b.y, 1);
        const MyFloatPoint c = GetTheoreticalAztecAddress(s, -h, k), d = GetTheoreticalAztecAddress(s, h, k);
        drawSegmentLine(COLOR_RED, c.x, c.y, d.x, d.y, 1);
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
