/*
 * Reports the graded readings of a symbol module by module. Each module's centre comes from
 * AztecGradedCentre and its reading from AztecApertureReading, and the modulation and colour
 * follow from these. If listed finds the module among the error locations, that overrides both.
 * draw_all draws one circle per module and refreshes the screen once at the end.
 */
#include "engine/aztec/AztecModuleValues.h"

#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/aztec/AztecGrading.h"
#include "engine/aztec/AztecModuleWalks.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/DeviceStubs.h"

namespace {

bool listed(const AZTEC_SYMBOL *s, int i, int j)
{
    // Compact error locations hold a module number in x, as MicroAztecModeErrorLocation stores
    // them; full-range ones hold (i, j).
    const int number = s->compact ? AztecCompactNumber(i, j) : 0;
    for (uint32_t k = 0; k < s->errorLocCount && k < static_cast<uint32_t>(AZTEC_MAX_CODEWORDS); ++k) {
        const MySignedPoint e = s->errorLocs[k];
        if (s->compact ? e.x == number : (e.x == i && e.y == j)) return true;
    }
    return false;
}

void draw_all(AZTEC_SYMBOL *s)
{
    const int h = s->size / 2;
    // Without a tdm, circles are drawn with diameter 1.
    const float diameter = tdm != nullptr ? tdm->apertureDiam : 1.0f;
    // A size 15 symbol gives h = 7 and 15 by 15 circles.
    for (int i = -h; i <= h; ++i)
        for (int j = -h; j <= h; ++j) {
            const MyFloatPoint p = AztecGradedCentre(s, i, j);
            drawACircle(p.x, p.y, diameter, GetAztecModCirclesColor(s, i, j));
        }
    refresh_screen_image();
}

}  // namespace

int AztecCircleColorOf(double modulation)
{
    // For example, 0.35 gives yellow, 0.3 exactly gives yellow, and 0.4 gives green.
    return modulation < 0.3 ? COLOR_RED : modulation < 0.4 ? COLOR_YELLOW : COLOR_GREEN;
}

int GetAztecModCirclesColor(AZTEC_SYMBOL *s, int i, int j)
{
    if (listed(s, i, j)) return COLOR_RED;
    return AztecCircleColorOf(AztecModuleModulation(AztecApertureReading(AztecGradedCentre(s, i, j))));
}

float AztecModValue(AZTEC_SYMBOL *s, int i, int j, unsigned char *colour)
{
    const uint8_t v = AztecApertureReading(AztecGradedCentre(s, i, j));
    const bool dark = v < dvi->threshold;
    if (listed(s, i, j)) {
        if (colour != nullptr) *colour = dark ? 0 : 1;
        return 0.0f;
    }
    if (colour != nullptr) *colour = dark ? 1 : 0;
    return AztecModuleModulation(v);
}

// The compact modules come from the centres walked once along the symbol's
// own axes, so a turned symbol's circles sit on their own modules.
void DrawAztecModCircles(AZTEC_SYMBOL *s) { draw_all(s); }

void DrawMicroAztecModCircles(AZTEC_SYMBOL *s) { draw_all(s); }

int AztecIsBitPrintable(int i, int j)
{
    const MyFloatPoint p = AztecClampToImage(AztecGradedCentre(&AztecSymbol, i, j));
    const int v = bmp->Getpixelthresh(static_cast<unsigned>(std::lround(p.x)), static_cast<unsigned>(std::lround(p.y)));
    return (v == 254 && AztecSymbol.inverted == 1) || (v == 0 && AztecSymbol.inverted == 0) ? 1 : 0;
}
