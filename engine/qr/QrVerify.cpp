#include "engine/qr/QrVerify.h"

// pending: the QR Code finder, decoder and grading; until then nothing decodes.
char *FindPatterns(int, int, int, int)
{
    return nullptr;
}

// pending: measured module centres.
MyFloatPoint GetQRCenterPoint(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: ideal module centres.
MyFloatPoint GetQRIdealCenterPoint(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: module overlay colours.
int GetQRCircleColor(int, int)
{
    return 0;
}

// pending: the alignment patterns.
int GetQRNumOfHorzAlignments()
{
    return 0;
}

// pending: as GetQRNumOfHorzAlignments.
int GetQRNumOfVertAlignments()
{
    return 0;
}

// pending: as GetQRNumOfHorzAlignments.
int GetQRAlPatternGridCoordinate(int, int)
{
    return 0;
}

// pending: the QR overlays of "QR Code grading, overlays and reports".
void DrawGrid() {}

// pending: as DrawGrid.
void DrawModulationCircles() {}

// pending: as DrawGrid.
void DrawTheoreticalQrGrid() {}
