#pragma once

// Printed text as a Symbol without modules, for frames that hold print
// besides (or instead of) a symbol: a plain 5 x 7 dot font whose dots join
// into strokes, drawn through the same placement and print effects.
//
// Symbol space: one unit is one dot of the font. A character takes 6 units
// across (5 of glyph, 1 of spacing); a line takes 10 units down (7 above the
// baseline, 2 of descender, 1 of leading).

#include "tests/support/RenderSymbol.h"

#include <string>

namespace qmtest {

// The text's lines (split at '\n'), left-aligned. Characters the font lacks
// print as blanks.
Symbol textSymbol(const std::string &text);

}  // namespace qmtest
