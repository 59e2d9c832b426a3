/*
 * Sets flags[k] to 1 where text[k] equals C128_FNC1 and the symbology is SYMBOLOGY_C128, _RSSE,
 * _CCA, _PDF417 or _UPDF, except a Code 128 byte right after C128_FNC4; every other flag is 0.
 */
#include "engine/linear/Fnc1Marks.h"

#include "engine/linear/Code128.h"
#include "engine/linear/SymbologyTable.h"

void linear_fnc1_marks(int symbology, const unsigned char *text, int length, unsigned char *flags)
{
    const bool marked = symbology == SYMBOLOGY_C128 || symbology == SYMBOLOGY_RSSE || symbology == SYMBOLOGY_CCA ||
                        symbology == SYMBOLOGY_PDF417 || symbology == SYMBOLOGY_UPDF;
    for (int k = 0; k < length; ++k) {
        const bool afterFnc4 = symbology == SYMBOLOGY_C128 && k > 0 && text[k - 1] == C128_FNC4;
        flags[k] = marked && text[k] == C128_FNC1 && !afterFnc4 ? 1 : 0;
    }
}
