#include "engine/qr/QrVerify.h"

#include "engine/qr/QrGeometry.h"

MyFloatPoint GetQRCenterPoint(int row, int column)
{
    return GetRealQRAddress(row, column);
}

MyFloatPoint GetQRIdealCenterPoint(int row, int column)
{
    return GetQrAddress(row, column, 0);
}

// pending: module overlay colours ("QR Code grading, overlays and reports").
int GetQRCircleColor(int, int)
{
    return 0;
}

int GetQRNumOfHorzAlignments()
{
    return GetNumOfHorzAlignments();
}

int GetQRNumOfVertAlignments()
{
    return GetNumOfVertAlignments();
}

int GetQRAlPatternGridCoordinate(int i, int j)
{
    return GetAlPatternGridCoordinate(i, j);
}

// pending: the QR overlays of "QR Code grading, overlays and reports".
void DrawGrid() {}

// pending: as DrawGrid.
void DrawModulationCircles() {}

// pending: as DrawGrid.
void DrawTheoreticalQrGrid() {}
