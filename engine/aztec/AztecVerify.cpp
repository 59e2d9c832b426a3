#include "engine/aztec/AztecVerify.h"

// pending: the Aztec finder, decoder and grading; until then nothing decodes.
char *Decode_Aztec(Bitmapfile *, int, int, int, int)
{
    return nullptr;
}

// pending: the decoded symbol's size.
int GetAztecSize2()
{
    return 0;
}

// pending: the aperture of the Aztec grading.
float GetAztecAperture()
{
    return 0.0f;
}

// pending: measured module centres.
MyFloatPoint GetAztecPoint(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: ideal module centres.
MyFloatPoint GetIdealAztecPoint(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: module overlay colours.
int GetAztecCircleColor(int, int)
{
    return 0;
}

// pending: the reference grid.
int GetAztecNumClkTracks()
{
    return 0;
}

// pending: as GetAztecNumClkTracks.
int GetAztecGridCoordinates(int, int)
{
    return 0;
}

// pending: the overlays of the Aztec finder, decoder and grading.
void DrawCirclesAndGrid() {}

// pending: as DrawCirclesAndGrid.
void DrawAzGrid() {}

// pending: as DrawCirclesAndGrid.
void DrawTheoreticalAzGrid() {}

// pending: as DrawCirclesAndGrid.
void DrawAztecModCircles() {}
