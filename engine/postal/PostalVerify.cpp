#include "engine/postal/PostalVerify.h"

// pending: the postal finder, decoder and grading; until then nothing decodes.
int RunPostNet(Bitmapfile *, int, int, int, int)
{
    return 0;
}

// pending: the quiet-zone outline.
MyFloatPoint GetPnQZCorner(int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: as GetPnQZCorner.
int GetPnQZColor()
{
    return 0;
}

// pending: the decoded bars.
int GetPnBarCount()
{
    return 0;
}

// pending: as GetPnBarCount.
MyFloatPoint GetPnCorner(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: as GetPnBarCount.
int GetPnBarWidthColor(int)
{
    return 0;
}

// pending: as GetPnBarCount.
int GetPnBarHeightColor(int)
{
    return 0;
}

// pending: the centre-line spacing measures.
MyFloatPoint GetPnCenterLineSpacingPoint(int, bool)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: as GetPnCenterLineSpacingPoint.
int GetPnSpaceColor(int)
{
    return 0;
}

// pending: the overlay of the postal finder, decoder and grading.
void DrawPnGrid() {}
