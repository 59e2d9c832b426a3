#include "engine/qr/MaxiVerify.h"

// pending: the MaxiCode finder, decoder and grading; until then nothing decodes.
int Runmaxi(Bitmapfile *, int, int, int, int)
{
    return 0;
}

// pending: the aperture of the MaxiCode grading.
float GetMaxiAperture()
{
    return 0.0f;
}

// pending: measured module centres.
MyFloatPoint GetMaxiPoint(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: ideal module centres.
MyFloatPoint GetMaxiTheoreticalPoint(int, int)
{
    return MyFloatPoint{0.0f, 0.0f};
}

// pending: module overlay colours.
int GetMaxiModCirclesColor(int, int)
{
    return 0;
}

// pending: the overlays of the MaxiCode finder, decoder and grading.
void drawmaxigrid(int) {}
