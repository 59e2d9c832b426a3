#include "engine/datamatrix/DotPeenSearch.h"

#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"

namespace {

// The circle is drawn from its two steeper halves along each axis.
constexpr float kHalfArc = 0.707f;

int rounded(float v) { return int(v + 0.5f); }

}  // namespace

void Draw_circle(MYCOLOR colour) {
    if (tdm == nullptr || tdm->image == nullptr) return;
    Bitmapfile *image = tdm->image;
    float row, column;
    if (tdm->usePointer != 0) {
        row = tdm->pointerRow;
        column = tdm->pointerCol;
    } else {
        row = float(image->areaTop + image->areaBottom) / 2.0f;
        column = float(image->areaLeft + image->areaRight) / 2.0f;
    }
    const float r = float(diameter) * 20.0f / 15.0f;
    for (float x = column - kHalfArc * r; x < column + kHalfArc * r; x += 1.0f) {
        const float dy = std::sqrt(r * r - (x - column) * (x - column));
        image->Color_point(rounded(row + dy), rounded(x), colour);
        image->Color_point(rounded(row - dy), rounded(x), colour);
    }
    for (float y = row - kHalfArc * r; y < row + kHalfArc * r; y += 1.0f) {
        const float dx = std::sqrt(r * r - (y - row) * (y - row));
        image->Color_point(rounded(y), rounded(column + dx), colour);
        image->Color_point(rounded(y), rounded(column - dx), colour);
    }
    drawACircle(row, column, 2.0f * r, colour);
    if (in_calibrate_mode == 0) refresh_screen_image();
}

// pending: the grey-level extremes of the symbol area (histogram of the code
// area or the image centre); until then nothing is measured and both read 0,
// never the levels of an earlier attempt.
void FindRmaxRmin(int)
{
    gtmax = 0;
    gtmin = 0;
}
