#include "engine/linear/Fnc1Marks.h"

#include "engine/linear/Code128.h"

namespace {

constexpr int CODE128 = 6;
constexpr int DATABAR_EXPANDED = 14;
constexpr int COMPOSITE_COMPONENT = 17;

}  // namespace

void linear_fnc1_marks(int symbology, const unsigned char *text, int length, unsigned char *flags)
{
    const bool marked = symbology == CODE128 || symbology == DATABAR_EXPANDED || symbology == COMPOSITE_COMPONENT;
    for (int k = 0; k < length; ++k) {
        const bool afterFnc4 = symbology == CODE128 && k > 0 && text[k - 1] == C128_FNC4;
        flags[k] = marked && text[k] == C128_FNC1 && !afterFnc4 ? 1 : 0;
    }
}
