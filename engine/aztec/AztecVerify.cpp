#include "engine/aztec/AztecVerify.h"

#include "engine/aztec/AztecModulePositions.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/TdmFinder.h"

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

MyFloatPoint GetAztecPoint(int row, int col)
{
    return AztecAddress(row, col);
}

MyFloatPoint GetIdealAztecPoint(int row, int col)
{
    return GetTheoreticalAztecAddress(&AztecSymbol, row, col);
}

// pending: module overlay colours (Aztec Code grading and reports).
int GetAztecCircleColor(int, int)
{
    return 0;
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

// pending: the overlays of the Aztec grading (Aztec Code grading and
// reports).
void DrawCirclesAndGrid() {}

// pending: as DrawCirclesAndGrid.
void DrawAzGrid() {}

// pending: as DrawCirclesAndGrid.
void DrawTheoreticalAzGrid() {}

// pending: as DrawCirclesAndGrid.
void DrawAztecModCircles() {}
