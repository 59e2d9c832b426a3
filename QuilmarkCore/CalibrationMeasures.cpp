#include "QuilmarkCore/CalibrationMeasures.h"

#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"

unsigned gtmax = 0;
unsigned gtmin = 0;

bool IsMode2D() {
    const Settings *s = currentSystemSetup;
    return s->DmxEnabled() != 0 || s->AztecEnabled() != 0 || s->QrEnabled() != 0 || s->MaxiEnabled() != 0 ||
           s->PnEnabled() != 0;
}

int GetIspectionZone()
{
    const Settings &s = *currentSystemSetup;
    const int scans = last_scan > first_scan ? last_scan - first_scan : first_scan - last_scan;
    int zone = s.Camera() != 0 ? static_cast<int>(s.MilFactor() / 520.0 * scans) : scans;
    if (s.MetricSystem() != 0)
        zone = zone * 254 / 10;
    return zone;
}

float GetDecodableSymbolHeight(int first, int last)
{
    const Settings &s = *currentSystemSetup;
    float height = static_cast<float>(last - first);
    if (s.Camera() != 0) {
        const float factor = s.PixelMil() == 0 ? 915.0f : static_cast<float>(s.MilFactor());
        height = height * factor / 52.0f / 10.0f;
        if (s.MetricSystem() != 0)
            height *= 25.4f;
    } else if (s.MetricSystem() != 0) {
        height = height * 254.0f / 10.0f;
    }
    return height;
}
