#include "engine/datamatrix/DotPeenSearch.h"

#include <cmath>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"

namespace {

// The circle is drawn from its two steeper halves along each axis.
constexpr float kHalfArc = 0.707f;

int rounded(float v) { return int(v + 0.5f); }

}  // namespace

float CalcStickSize() {
    const Settings *s = currentSystemSetup;
    float d = 915.0f;
    if (s->PixelMil() != 0) d = s->MilFactor() != 0 ? float(s->MilFactor()) : 17.7f;
    return float(s->StickSize()) * 52.0f / d;
}

void TdmFinder::InitStickParams() {
    Settings *s = currentSystemSetup;
    const int max = s->StickMax(), min = s->StickMin();
    int n = 1;
    stickUpper = max;
    if (max - min >= 10) {
        int x = max;
        while (x - min > 9) {
            x = (min + x) / 2;
            n *= 2;
        }
        stickUpper = x;
    }
    stickStep = (max - min) / n;
    const int size = max == min ? max : (max + min) / 2;
    s->SetStickSize(static_cast<int16_t>(size));
    stickCur = size;
}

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

void FindRmaxRmin(int aperture)
{
    if (bmp == nullptr) return;
    const Settings *s = currentSystemSetup;
    const uint8_t active = bmp->GetActiveImage();
    if (s->DoBlur() != 0) {
        bmp->BlurImage(float(CalcApertureDiam(static_cast<short>(aperture))));
        bmp->SetActiveImage(s->DotPeen() != 0 ? BLACK_IMAGE_PLANE : 1);
    } else {
        bmp->SetActiveImage(CAMERA_PLANE);
    }
    int top = imageHeight / 4, bottom = imageHeight - imageHeight / 4;
    int left = imageWidth / 8, right = imageWidth - imageWidth / 8;
    if (areaIsSelected != 0) {
        top = codeTop;
        bottom = codeBottom;
        left = codeLeft;
        right = codeRight;
    }
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    if (bottom > bmp->getheight()) bottom = bmp->getheight();
    if (right > bmp->getwidth()) right = bmp->getwidth();

    unsigned histogram[256] = {};
    unsigned counted = 0;
    if (right > left) {
        std::vector<unsigned char> row(size_t(right - left));
        for (int r = top; r < bottom; ++r) {
            bmp->GetRowPixels(unsigned(r), unsigned(left), unsigned(right - left), row.data());
            for (unsigned char v : row) ++histogram[v];
            counted += unsigned(right - left);
        }
    }
    // The brightest two per mille are glare, not the symbol's white.
    const int n = int(0.5 + counted * 0.002);
    unsigned highest = 255;
    if (n > 0) {
        unsigned running = 0;
        for (highest = 255; highest > 0; --highest) {
            running += histogram[highest];
            if (running >= unsigned(n)) break;
        }
    }
    unsigned lowest = 0;
    while (lowest < 255 && histogram[lowest] == 0) ++lowest;
    gtmax = highest;
    gtmin = lowest;
    CalMaxMin[0] = int32_t(gtmax);
    CalMaxMin[1] = int32_t(gtmin);
    bmp->SetActiveImage(active);
}

// pending: the AS9132 dot evaluation of "Data Matrix grading"; until then no
// dot is measured and no module is listed as failed.
void TdmFinder::DoCircleSearch(short) {}
