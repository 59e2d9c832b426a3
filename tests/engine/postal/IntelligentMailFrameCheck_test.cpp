// The Intelligent Mail frame check on bar readings of zint symbols: a whole
// reading decodes, and a reading with one character changed to another
// table value, or with codeword J made odd, is no symbol.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/postal/FourStateDecoder.h"
#include "engine/postal/PostalExceptions.h"
#include "tests/support/RenderPostal.h"

using namespace postal;

namespace {

// The reading of zint's bars, as the analysis would type them.
PostNetBarCode readingOf(const std::vector<qmtest::PostalBar> &bars)
{
    PostNetBarCode code;
    code.type = FOUR_STATE;
    code.subtype = 0;
    for (const qmtest::PostalBar &b : bars) {
        auto bar = std::make_unique<PostNetBar>();
        bar->type = b.top ? (b.bottom ? FULL : ASCENDER) : (b.bottom ? DESCENDER : TRACKER);
        code.bars.push_back(std::move(bar));
    }
    return code;
}

// The ten 13-bit characters the bars carry.
std::array<uint16_t, 10> charactersOf(const std::vector<qmtest::PostalBar> &bars)
{
    return intelligentMailCharacters(readingOf(bars));
}

// The bars with character k set to `value`.
std::vector<qmtest::PostalBar> withCharacter(std::vector<qmtest::PostalBar> bars, int k, uint16_t value)
{
    const BarToCharMap map;
    for (uint32_t b = 1; b <= bars.size(); ++b) {
        for (const TopOrBottom part : {TOP, BOTTOM}) {
            const CharBit cb = map.getCharBit({b, part});
            if (int(cb.character) != k)
                continue;
            (part == TOP ? bars[b - 1].top : bars[b - 1].bottom) = ((value >> cb.bit) & 1) != 0;
        }
    }
    return bars;
}

struct Tables {
    std::vector<uint16_t> byIndex = qmtest::intelligentMailCodewordCharacters();  // codeword -> character
    std::map<uint16_t, unsigned> index;                                         // character -> codeword
    Tables()
    {
        for (unsigned k = 0; k < byIndex.size(); ++k)
            index[byIndex[k]] = k;
    }
    bool inverted(uint16_t c) const { return index.count(c) == 0; }
    unsigned codewordOf(uint16_t c) const { return index.at(inverted(c) ? uint16_t(~c & 0x1FFF) : c); }
    // The character of the codeword, inverted as `like` is.
    uint16_t characterLike(unsigned codeword, uint16_t like) const
    {
        const uint16_t c = byIndex.at(codeword);
        return inverted(like) ? uint16_t(~c & 0x1FFF) : c;
    }
};

const char *const kSymbols[][2] = {
    {"01234567094987654321-01234567891", "01:234:567094:987654321:01234567891"},
    {"01234987654321012345", "01:234:987654321:012345:"},
    {"00040123456200800001-987654321", "00:040:123456:200800001:987654321"},
    {"53379777234994544928-51135759461", "53:379:777234:994544928:51135759461"},
};

TEST(IntelligentMailFrameCheck, ZintReadingsDecodeWithTheirInvertedCharacters)
{
    const Tables tables;
    int inverted = 0;
    for (const auto &s : kSymbols) {
        const std::vector<qmtest::PostalBar> bars = qmtest::postalBars(BARCODE_USPS_IMAIL, s[0]);
        ASSERT_EQ(bars.size(), 65u);
        EXPECT_EQ(decodeIntelligentMail(readingOf(bars)), s[1]) << s[0];
        for (uint16_t c : charactersOf(bars))
            inverted += tables.inverted(c) ? 1 : 0;
    }
    // The frame check sequence inverts some characters: they are undone.
    EXPECT_GT(inverted, 0);
}

TEST(IntelligentMailFrameCheck, AChangedCharacterIsNoSymbol)
{
    const Tables tables;
    for (const auto &s : kSymbols) {
        const std::vector<qmtest::PostalBar> bars = qmtest::postalBars(BARCODE_USPS_IMAIL, s[0]);
        const std::array<uint16_t, 10> chars = charactersOf(bars);
        for (int k = 0; k < 10; ++k) {
            // Another value of the tables (J keeps its even form), inverted as before.
            const unsigned codeword = tables.codewordOf(chars[size_t(k)]);
            const unsigned other = codeword >= 1360 ? codeword - 2 : codeword + 2;
            const auto changed = withCharacter(bars, k, tables.characterLike(other, chars[size_t(k)]));
            EXPECT_THROW(decodeIntelligentMail(readingOf(changed)), DigitLookUpException) << s[0] << " " << k;
        }
    }
}

TEST(IntelligentMailFrameCheck, AnOddCodewordJIsNoSymbol)
{
    // J carries twice its value: J + 1 halves to the same value, so only
    // the evenness rule tells it from the symbol.
    const Tables tables;
    for (const auto &s : kSymbols) {
        const std::vector<qmtest::PostalBar> bars = qmtest::postalBars(BARCODE_USPS_IMAIL, s[0]);
        const uint16_t j = charactersOf(bars)[9];
        const unsigned codeword = tables.codewordOf(j);
        ASSERT_EQ(codeword % 2, 0u);
        const auto odd = withCharacter(bars, 9, tables.characterLike(codeword + 1, j));
        EXPECT_THROW(decodeIntelligentMail(readingOf(odd)), DigitLookUpException) << s[0];
    }
}

}  // namespace
