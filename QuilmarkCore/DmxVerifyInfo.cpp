/*
 * Defines the shared dvi pointer and the record's set-up and modulation measures. The constructor
 * reads the aperture first and then re-arms the per-attempt flags through DviInit. CalcModWhite
 * and CalcModBlack choose their references by NewGrade and share one guarded division.
 */
#include "QuilmarkCore/DmxVerifyInfo.h"

#include "QuilmarkCore/Settings.h"

DmxVerifyInfo *dvi = nullptr;

namespace {

bool reflectance_mode() { return currentSystemSetup->NewGrade() != 0; }

float modulation(float num, float den, bool capped) {
    // A zero span between the reference and the threshold gives 0 rather than a division by zero.
    if (den == 0.0f) return 0.0f;
    const float m = num / den;
    return (capped && m > 0.99f) ? 0.99f : m;
}

}  // namespace

DmxVerifyInfo::DmxVerifyInfo() {
    aperture = currentSystemSetup->ImageAperture();
    DviInit();
}

void DmxVerifyInfo::DviInit() {
    noFailedCandidate = 1;
    reducedApertureDecoded = 1;
    eccFailed = 0;
    eccFailRegions = 0;
    lWidthCheck = 0;
    ctInfoSaved = 0;
    measuredCentresValid = 0;
    light_module_flag = 0;
}

float DmxVerifyInfo::CalcModWhite(uint8_t g) const {
    if (reflectance_mode()) {
        const float t = static_cast<float>(reflectance_threshold);
        // With reflectance_threshold 100, lightMean 200 and a sample of 250 the ratio 1.5 is held
        // to 0.99; the grey-level branch below is not capped, so threshold 100 and rmax 200 return
        // 1.5.
        return modulation(g - t, static_cast<float>(lightMean) - t, true);
    }
    const float t = static_cast<float>(threshold);
    return modulation(g - t, rmax - t, false);
}

float DmxVerifyInfo::CalcModBlack(uint8_t g) const {
    if (reflectance_mode()) {
        const float t = static_cast<float>(reflectance_threshold);
        return modulation(t - g, t - static_cast<float>(darkMean), true);
    }
    const float t = static_cast<float>(threshold);
    return modulation(t - g, t - rmin, false);
}
