#pragma once

// The Intelligent Mail bar-to-character table: for each of the 65 bars from
// the left, the character (0 to 9 for A to J) and bit that its bottom part
// and its top part carry.

#include <cstdint>

namespace postal {

struct BarCharBits {
    uint8_t bottomCharacter, bottomBit, topCharacter, topBit;
};

extern const BarCharBits kBarToCharTable[65];

}  // namespace postal
