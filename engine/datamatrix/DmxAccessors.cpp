#include "engine/datamatrix/DmxAccessors.h"

#include <cmath>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrGeometry.h"

namespace {

TdmFinder *tm = nullptr;
DmxVerifyInfo *dv = nullptr;

// Pixel density of the default optics, tenths of a mil x 52 per pixel.
constexpr float kDefaultDensity = 915.0f;
constexpr float kDensityDivisor = 52.0f;

float distance(MyFloatPoint a, MyFloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Mean length of two opposite sides between the centres of their corner
// modules, over the modules between them.
float pitch(bool vertical) {
    // A QR Code: from the first module to the last of the left column or the
    // top row, over the modules of the side.
    if (q_decoded != nullptr) {
        const int size = GetQrSize();
        if (size <= 0) return 0.0f;
        const MyFloatPoint last = vertical ? GetRealQRAddress(size - 1, 0) : GetRealQRAddress(0, size - 1);
        return distance(GetRealQRAddress(0, 0), last) / float(size);
    }
    if (tm == nullptr || tm->horzTrack == nullptr || tm->vertTrack == nullptr) return 0.0f;
    const int R = dmx_total_symbol_rows(0), C = dmx_total_symbol_cols(0);
    const int n = (vertical ? R : C) - 1;
    if (n <= 0) return 0.0f;
    const MyFloatPoint tl = tm->GetModuleCenter_SeaOfPoints(0, 0), tr = tm->GetModuleCenter_SeaOfPoints(0, C - 1);
    const MyFloatPoint bl = tm->GetModuleCenter_SeaOfPoints(R - 1, 0), br = tm->GetModuleCenter_SeaOfPoints(R - 1, C - 1);
    const float sides = vertical ? distance(tl, bl) + distance(tr, br) : distance(tl, tr) + distance(bl, br);
    return sides / 2.0f / float(n);
}

}  // namespace

void set_dmx(TdmFinder *finder) { tm = finder; }
void set_dmx_verinfo(DmxVerifyInfo *info) { dv = info; }
void set_qr_verinfo(DmxVerifyInfo *info) { dv = info; }
void set_aztec_verinfo(DmxVerifyInfo *info) { dv = info; }
void set_maxi_verinfo(DmxVerifyInfo *info) { dv = info; }
TdmFinder *reported_finder() { return tm; }
DmxVerifyInfo *reported_record() { return dv; }

const DmxVerifyInfo &reported_values() {
    static const DmxVerifyInfo none;
    return dv != nullptr ? *dv : none;
}

float vertical_pix_per_module2() { return pitch(true); }
float horizontal_pix_per_module2() { return pitch(false); }
float dmx_pix_per_module() { return (vertical_pix_per_module2() + horizontal_pix_per_module2()) / 2.0f; }

float ConvertPixsToMils(float pixels) {
    const Settings *s = currentSystemSetup;
    const float density = s->PixelMil() != 0 ? float(s->MilFactor()) : kDefaultDensity;
    return pixels * density / kDensityDivisor;
}

int vertical_nominal_x() { return int(ConvertPixsToMils(vertical_pix_per_module2()) * 10.0f); }
int horizontal_nominal_x() { return int(ConvertPixsToMils(horizontal_pix_per_module2()) * 10.0f); }
int dmx_nominal_x() { return (vertical_nominal_x() + horizontal_nominal_x() + 1) / 2; }
