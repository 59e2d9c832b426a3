#include "QuilmarkCore/DmxVerifyInfo.h"

#include <cstring>

#include "QuilmarkCore/Settings.h"

DmxVerifyInfo *dvi = nullptr;

namespace {

bool reflectance_mode() { return currentSystemSetup->NewGrade() != 0; }

float modulation(float num, float den, bool capped) {
    if (den == 0.0f) return 0.0f;
    const float m = num / den;
    return (capped && m > 0.99f) ? 0.99f : m;
}

}  // namespace

DmxVerifyInfo::DmxVerifyInfo() {
    std::memset(static_cast<void *>(this), 0, sizeof *this);
    aperture = currentSystemSetup->ImageAperture();
    DviInit();
}

void DmxVerifyInfo::DviInit() {
    run_counter = 0;
    run_flag_2 = 0;
    run_flag_3 = 0;
    flag_d = 0;
    light_module_flag = 0;
    flag_b = 0;
    flag_c = 0;
    run_flag_1 = 0;
    flag_a = 1;
    flag_e = 1;
}

float DmxVerifyInfo::CalcModWhite(uint8_t g) const {
    if (reflectance_mode()) {
        const float t = static_cast<float>(reflectance_threshold);
        return modulation(g - t, static_cast<float>(rmax) - t, true);
    }
    const float t = static_cast<float>(threshold);
    return modulation(g - t, rmax_grey - t, false);
}

float DmxVerifyInfo::CalcModBlack(uint8_t g) const {
    if (reflectance_mode()) {
        const float t = static_cast<float>(reflectance_threshold);
        return modulation(t - g, t - static_cast<float>(rmin), true);
    }
    const float t = static_cast<float>(threshold);
    return modulation(t - g, t - rmin_grey, false);
}
