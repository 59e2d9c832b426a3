#pragma once

// Postal symbols (PostNet, Planet, Intelligent Mail, KIX) as libzint encodes
// them, bar by bar, and drawn again at the nominal sizes of postal print: bars
// 20 mils wide at a pitch of 45.8 mils; four-state bars 145 mils full, 96.5
// ascender or descender, 48 tracker (KIX drawn the same unless its own sizes
// are given); PostNet and Planet 125 long, 50 short. Symbol space is then in
// mils.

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

// zint's bar sequence of a PostNet (40), Planet (82), Intelligent Mail (85)
// or KIX (90) symbol, left to right. Throws std::runtime_error when zint refuses it and
// std::invalid_argument for another symbology.
std::vector<PostalBar> postalBars(int symbology, const std::string &data);

// The sizes the bars are drawn at, in mils: nominal unless a test draws a
// defect. Heights per kind: a PostNet long and short bar; a four-state
// full bar and tracker (shortHeight), the ascender and descender reaching
// from the tracker to the full bar's ends.
struct PostalSizes {
    double barWidth = 20, pitch = 45.8;
    double longHeight = 0, shortHeight = 0;  // 0: the nominal of the kind
    // A light hole half a bar wide and holeLength long on the centre line
    // of bar holeBar (from 0), centred on the bar's middle; none at length 0.
    int holeBar = 0;
    double holeLength = 0;
    // A dark disc of this diameter in the middle of the left quiet zone, on
    // the whole mil above the symbol's middle; none at 0.
    double spotDiameter = 0;
};

// The bars with the 125-mil side and 28-mil end quiet zones, in mils.
Symbol postalSymbol(int symbology, const std::vector<PostalBar> &bars, const PostalSizes &sizes = {});

// The Intelligent Mail character of each codeword 0 to 1364: the 5-of-13
// characters, then the 2-of-13 ones.
std::vector<uint16_t> intelligentMailCodewordCharacters();

}  // namespace qmtest
