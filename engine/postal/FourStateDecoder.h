#pragma once

// The four-state decoders: Intelligent Mail (65 bars, bars to ten 13-bit
// characters, codewords, one large value, the tracking and routing codes,
// the frame check sequence compared) and KIX (four bars per character).

#include "engine/postal/BinaryData.h"
#include "engine/postal/PostalTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace postal {

enum TopOrBottom { TOP = 0, BOTTOM = 1 };

struct LookupLocation {
    uint32_t bar = 0;  // 1 for the leftmost bar
    TopOrBottom part = TOP;
    bool operator<(const LookupLocation &o) const { return bar != o.bar ? bar < o.bar : part < o.part; }
};

struct CharBit {
    uint32_t character = 0;  // 0 to 9 for A to J
    uint32_t bit = 0;        // 0 to 12
};

class BarToCharMap {
public:
    BarToCharMap();
    // CharBitLookupException for a location without an entry.
    CharBit getCharBit(LookupLocation location) const;
    size_t size() const { return map_.size(); }

private:
    void insertIntoMap(uint32_t bar, TopOrBottom part, uint32_t character, uint32_t bit);
    std::map<LookupLocation, CharBit> map_;
};

unsigned short reverseUnsignedShort(unsigned short v);
// The N-of-13 character table: character -> index.
std::unique_ptr<std::map<uint16_t, uint16_t>> initNOf13Table(int N, unsigned short length);

// The 11-bit frame check sequence of a value of up to 102 bits.
uint16_t frameCheckSequence(const BinaryData &value);
// The routing field for a routing value: empty, 5, 9 or 11 digits.
std::string routingText(long long value);
// The five fields of the text from the twenty tracking digits and the routing text.
std::string intelligentMailText(const std::string &tracking, const std::string &routing);

// The ten 13-bit characters A to J that the bars of a 65-bar code carry, as
// read (inverted ones not undone). InvalidBarTypeException for a bar that is
// not a four-state one.
std::array<uint16_t, 10> intelligentMailCharacters(const PostNetBarCode &code);
std::string decodeIntelligentMail(const PostNetBarCode &code);
std::string decodeKix(const PostNetBarCode &code);

}  // namespace postal
