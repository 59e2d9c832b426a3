#pragma once

// Postal symbols (PostNet, Intelligent Mail, KIX) as libzint encodes them,
// bar by bar, and drawn again at the nominal sizes of postal print: bars 20
// mils wide at a pitch of 45.8 mils; four-state bars 145 mils full, 96.5
// ascender or descender, 48 tracker (KIX drawn the same); PostNet 125 long,
// 50 short. Symbol space is then in mils.

#include "tests/support/RenderSymbol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qmtest {

// One bar: whether it reaches above the tracker zone (a long PostNet bar,
// an ascender or full bar) and below it (every PostNet bar, a descender or
// full bar).
struct PostalBar {
    bool top = false;
    bool bottom = false;
};

// zint's bar sequence of a PostNet (40), Intelligent Mail (85) or KIX (90)
// symbol, left to right. Throws std::runtime_error when zint refuses it and
// std::invalid_argument for another symbology.
std::vector<PostalBar> postalBars(int symbology, const std::string &data);

// The bars at nominal sizes with the 125-mil side and 28-mil end quiet
// zones, in mils.
Symbol postalSymbol(int symbology, const std::vector<PostalBar> &bars);

// The Intelligent Mail character of each codeword 0 to 1364: the 5-of-13
// characters, then the 2-of-13 ones.
std::vector<uint16_t> intelligentMailCodewordCharacters();

}  // namespace qmtest
