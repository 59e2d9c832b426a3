#include "engine/linear/RowTilt.h"

#include <new>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "engine/datamatrix/SearchThreshold.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"

float aptdiam = 0.0f;

namespace {

// dvi and tdm re-armed, or made when missing; false when either cannot be had.
bool prepare_finder() {
    aptdiam = static_cast<float>(CalcApertureDiam(static_cast<short>(qm.aperture)));
    if (dvi != nullptr)
        dvi->DviInit();
    else
        dvi = new (std::nothrow) DmxVerifyInfo();
    if (dvi == nullptr) return false;
    if (tdm != nullptr)
        tdm->TdmInit(bmp, dvi, aptdiam);
    else
        tdm = new (std::nothrow) TdmFinder(bmp, dvi, aptdiam);
    return tdm != nullptr;
}

}  // namespace

int InitParams(int top, int bottom, int left, int right) {
    if (bmp == nullptr || !prepare_finder()) return 0;
    const double d = CalcApertureDiam(static_cast<short>(qm.aperture));
    const int areaTop = top <= 0 ? static_cast<int>(d) : top;
    const int areaLeft = left <= 0 ? static_cast<int>(d) : left;
    const int areaBottom = bottom >= imageHeight ? static_cast<int>(imageHeight - d) : bottom;
    const int areaRight = right >= imageWidth ? static_cast<int>(imageWidth - d) : right;
    bmp->areaTop = areaTop;
    bmp->areaBottom = areaBottom;
    bmp->areaLeft = areaLeft;
    bmp->areaRight = areaRight;
    tdm->centerRow = static_cast<float>((areaTop + areaBottom) / 2);
    tdm->centerCol = static_cast<float>((areaLeft + areaRight) / 2);
    return ThreshBmp(tdm->slineOffset);
}
