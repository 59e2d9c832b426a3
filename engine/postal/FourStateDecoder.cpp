/*
 * Turns the bar types of a four-state candidate into text. For Intelligent Mail, the bar parts set
 * bits of ten 13-bit characters, and inverted characters are restored and noted as frame check
 * bits. The characters then map to codewords through the N-of-13 tables, and the codewords combine
 * in mixed radix into one value whose frame check sequence must match before it is split into
 * tracking digits and a routing number. KIX reads each group of four bars as one of 36 characters.
 */
#include "engine/postal/FourStateDecoder.h"

#include "engine/postal/BarToCharTable.h"
#include "engine/postal/PostalExceptions.h"

#include <array>
#include <cstdio>
#include <vector>

namespace postal {

namespace {

constexpr uint16_t kCharacterMask = 0x1FFF;
const char *const kMissingCharacter = "A four-state postNetBar code caused a lookup for a non-existant character array";

struct BarParts {
    bool top = false, bottom = false;
};

// A tracker has neither part, a full bar has both, an ascender has only the top and a descender
// only the bottom; any other type throws.
BarParts partsOf(const PostNetBar &bar)
{
    switch (bar.type) {
    case TRACKER: return {false, false};
    case FULL: return {true, true};
    case ASCENDER: return {true, false};
    case DESCENDER: return {false, true};
    default:
        throw InvalidBarTypeException("Tried to decode a four-state postNetBar code with a postNetBar who's type was "
                                      "not tracking, ascender descender or full");
    }
}

std::vector<BarParts> partsOf(const PostNetBarCode &code)
{
    std::vector<BarParts> parts;
    parts.reserve(code.bars.size());
    for (const auto &bar : code.bars)
        parts.push_back(partsOf(*bar));
    return parts;
}

}  // namespace

BarToCharMap::BarToCharMap()
{
    // The entry for bar b sits at index b − 1, and two parts per bar give 130 locations.
    for (uint32_t bar = 1; bar <= 65; ++bar) {
        const BarCharBits &entry = kBarToCharTable[bar - 1];
        insertIntoMap(bar, BOTTOM, entry.bottomCharacter, entry.bottomBit);
        insertIntoMap(bar, TOP, entry.topCharacter, entry.topBit);
    }
}

void BarToCharMap::insertIntoMap(uint32_t bar, TopOrBottom part, uint32_t character, uint32_t bit)
{
    map_.emplace(LookupLocation{bar, part}, CharBit{character, bit});
}

CharBit BarToCharMap::getCharBit(LookupLocation location) const
{
    const auto found = map_.find(location);
    if (found == map_.end())
        throw CharBitLookupException("The LookupLocation passed to BarToCharMap does not correspond to a proper CharBit.");
    return found->second;
}

unsigned short reverseUnsignedShort(unsigned short v)
{
    unsigned short r = 0;
    for (int k = 0; k < 16; ++k)
        if (v & (1u << k))
            r = static_cast<unsigned short>(r | (1u << (15 - k)));
    return r;
}

std::unique_ptr<std::map<uint16_t, uint16_t>> initNOf13Table(int N, unsigned short length)
{
    auto table = std::make_unique<std::map<uint16_t, uint16_t>>();
    uint16_t i = 0;
    uint16_t j = static_cast<uint16_t>(length - 1);
    // Walks all 13-bit values with exactly N bits set. A value and its differing 13-bit mirror are
    // entered together when the smaller is met (r > c), taking the next two indices from the
    // front; symmetric values take indices from length − 1 downward. For N = 5 there are 1287 such
    // values and for N = 2 there are 78, which are the lengths passed in.
    for (uint16_t c = 0; c < 8192; ++c) {
        int bits = 0;
        for (int k = 0; k < 13; ++k)
            bits += (c >> k) & 1;
        if (bits != N)
            continue;
        const uint16_t r = static_cast<uint16_t>(reverseUnsignedShort(c) >> 3);
        if (r > c) {
            table->emplace(c, i);
            table->emplace(r, static_cast<uint16_t>(i + 1));
            i = static_cast<uint16_t>(i + 2);
        } else if (r == c) {
            table->emplace(c, j);
            j = static_cast<uint16_t>(j - 1);
        }
    }
    return table;
}

uint16_t frameCheckSequence(const BinaryData &value)
{
    // Lays the value out big-endian in 13 bytes; any bytes beyond the thirteenth are dropped.
    std::array<uint8_t, 13> bytes{};  // most significant first
    const std::vector<uint8_t> &v = value.bytes();
    for (size_t k = 0; k < v.size(); ++k) {
        if (k < bytes.size())
            bytes[bytes.size() - 1 - k] = v[k];
    }
    constexpr uint16_t kGenerator = 0x0F35;
    uint16_t fcs = 0x07FF;
    // Each step compares bit 10 of the register with bit 10 of the data: when they differ, the
    // shifted register is XORed with the generator. Both then shift, and the register is kept to
    // 11 bits.
    const auto feed = [&](uint16_t data, int bits) {
        for (int b = 0; b < bits; ++b) {
            fcs = ((fcs ^ data) & 0x400) != 0 ? uint16_t((fcs << 1) ^ kGenerator) : uint16_t(fcs << 1);
            fcs &= 0x7FF;
            data = uint16_t(data << 1);
        }
    };
    feed(uint16_t(bytes[0] << 5), 6);  // the value has 102 bits: the top two are skipped
    for (size_t k = 1; k < bytes.size(); ++k)
        feed(uint16_t(bytes[k] << 3), 8);
    return fcs;
}

std::string routingText(long long value)
{
    char text[24];
    if (value == 0)
        return std::string();
    // Zero gives no routing. Values 1 to 100000 give 5 digits (1 → 00000), values up to 1000100000
    // give 9 (100001 → 000000000), and larger values give 11.
    if (value <= 100000)
        std::snprintf(text, sizeof text, "%05lld", value - 1);
    else if (value <= 1000100000)
        std::snprintf(text, sizeof text, "%09lld", value - 100001);
    else
        std::snprintf(text, sizeof text, "%011lld", value - 1000100001);
    return text;
}

std::string intelligentMailText(const std::string &tracking, const std::string &routing)
{
    // The mailer field has nine digits when it starts with 9 and six otherwise; the serial takes
    // the remaining nine or six of the twenty digits.
    const size_t mailer = tracking[5] == '9' ? 9 : 6;
    return tracking.substr(0, 2) + ":" + tracking.substr(2, 3) + ":" + tracking.substr(5, mailer) + ":" +
           tracking.substr(5 + mailer) + ":" + routing;
}

std::array<uint16_t, 10> intelligentMailCharacters(const PostNetBarCode &code)
{
    const std::vector<BarParts> parts = partsOf(code);
    std::array<uint16_t, 10> characters{};
    const BarToCharMap map;
    // Bars past the 65th have no location, so getCharBit throws for them.
    for (uint32_t b = 1; b <= parts.size(); ++b) {
        for (const TopOrBottom part : {BOTTOM, TOP}) {
            if (part == BOTTOM ? !parts[b - 1].bottom : !parts[b - 1].top)
                continue;
            const CharBit cb = map.getCharBit({b, part});
            characters[cb.character] = uint16_t(characters[cb.character] | (1u << cb.bit));
        }
    }
    return characters;
}

std::string decodeIntelligentMail(const PostNetBarCode &code)
{
    std::array<uint16_t, 10> characters = intelligentMailCharacters(code);
    const auto fiveOf13 = initNOf13Table(5, 1287);
    const auto twoOf13 = initNOf13Table(2, 78);
    uint16_t carriedFcs = 0;
    std::array<unsigned, 10> codewords{};
    for (int k = 0; k < 10; ++k) {
        // The complement of a 5-of-13 character has 8 bits set and that of a 2-of-13 character has
        // 11, so no table holds both a character and its complement. A complement that is found
        // therefore means the character was printed inverted; it is undone here and recorded as
        // frame check bit k.
        const uint16_t complement = uint16_t(~characters[k] & kCharacterMask);
        if (fiveOf13->count(complement) != 0 || twoOf13->count(complement) != 0) {
            characters[k] = complement;
            carriedFcs = uint16_t(carriedFcs | (1u << k));
        }
        const auto five = fiveOf13->find(characters[k]);
        const auto two = twoOf13->find(characters[k]);
        // 5-of-13 characters give codewords 0 to 1286 and 2-of-13 characters give 1287 to 1364,
        // which are the 1365 values that codewordBase counts.
        if (five != fiveOf13->end())
            codewords[k] = five->second;
        else if (two != twoOf13->end())
            codewords[k] = 1287u + two->second;
        else
            throw DigitLookUpException(kMissingCharacter);
    }
    // A codeword A above 658 carries frame check bit 10 as an offset of 659.
    if (codewords[0] > 658) {
        codewords[0] -= 659;
        carriedFcs = uint16_t(carriedFcs | 0x400);
    }
    // Codeword J carries twice its value, and A and J their ranges: a
    // reading outside them is not a symbol.
    if (codewords[0] > 658 || codewords[9] % 2 != 0 || codewords[9] / 2 > 635)
        throw DigitLookUpException("The codewords of the four-state postNetBar code are out of range");
    codewords[9] /= 2;

    // value = ((A·1365 + B)·1365 + … + I)·636 + J.
    BinaryData value(codewords[0]);
    const BinaryData codewordBase(1365), lastBase(636);
    for (int k = 1; k <= 8; ++k) {
        value *= codewordBase;
        value += BinaryData(codewords[k]);
    }
    value *= lastBase;
    value += BinaryData(codewords[9]);
    if (frameCheckSequence(value) != carriedFcs)
        throw DigitLookUpException("The frame check sequence of the four-state postNetBar code does not match its data");

    std::string tracking(20, '0');
    // Digits come off the low end: tracking digits 19 down to 2 in base 10, digit 1 in base 5 and
    // digit 0 in base 10. What remains is the routing number, read as up to 12 decimal digits.
    for (int k = 19; k >= 2; --k) {
        tracking[size_t(k)] = char('0' + value % 10);
        value /= 10;
    }
    tracking[1] = char('0' + value % 5);
    value /= 5;
    tracking[0] = char('0' + value % 10);
    value /= 10;
    long long routing = 0, weight = 1;
    for (int k = 0; k < 12; ++k) {
        routing += weight * (value % 10);
        weight *= 10;
        value /= 10;
    }
    return intelligentMailText(tracking, routingText(routing));
}

std::string decodeKix(const PostNetBarCode &code)
{
    // The six sums of two weights out of 8, 4, 2 and 1, so exactly two of the four bars must carry
    // each part.
    static const int kPairs[6] = {3, 5, 6, 9, 10, 12};
    static const char kCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto position = [](int sum) {
        for (int k = 0; k < 6; ++k)
            if (kPairs[k] == sum)
                return k;
        throw DigitLookUpException(kMissingCharacter);
    };
    const std::vector<BarParts> parts = partsOf(code);
    std::string text;
    for (size_t group = 0; group + 4 <= parts.size(); group += 4) {
        int top = 0, bottom = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int weight = 8 >> k;
            top += parts[group + k].top ? weight : 0;
            bottom += parts[group + k].bottom ? weight : 0;
        }
        // The bottom sum picks the column and the top sum picks the row. For example, a top sum of
        // 3 (position 0) and a bottom sum of 5 (position 1) give index 1, the character '1'.
        text += kCharacters[position(bottom) + 6 * position(top)];
    }
    return text;
}

}  // namespace postal
