/*
 * Thin wrappers that expose the QR grid measurements under QR-prefixed names: measured and ideal
 * module centres, module colour, and the alignment pattern grid. Each one forwards its arguments
 * unchanged.
 */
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

int GetQRCircleColor(int row, int column)
{
    return GetQRModCircleColor(row, column);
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
