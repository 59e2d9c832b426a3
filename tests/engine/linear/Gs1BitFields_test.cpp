// The GS1 general-purpose bit fields of DataBar Expanded and composite
// components, on bit strings worked out by hand from ISO/IEC 24724 and
// ISO/IEC 24723.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/Gs1BitFields.h"

namespace {

struct Bits {
    uint16_t words[GS1_BIT_WORDS] = {};
    int count = 0;
};

// Spaces and dots in the pattern only separate the fields.
Bits Make(const std::string &pattern)
{
    Bits b;
    for (char c : pattern) {
        if (c != '0' && c != '1')
            continue;
        putBits(b.words, b.count, 1, c == '1' ? 1 : 0);
        ++b.count;
    }
    return b;
}

std::string Ebits(const std::string &pattern, int method, bool fnc1Latches = true)
{
    const Bits b = Make(pattern);
    char out[GS1_TEXT_LEN] = {};
    if (dcdEBits(b.words, b.count, method, out, fnc1Latches) == 0)
        return "refused";
    return out;
}

std::string CcBits(const std::string &pattern)
{
    const Bits b = Make(pattern);
    char out[GS1_TEXT_LEN] = {};
    if (dcdCCBits(b.words, b.count, out) == 0)
        return "refused";
    return out;
}

// The four 10-bit groups of 001 234 567 890.
const std::string kGroups = "0000000001 0011101010 1000110111 1101111010";

TEST(Gs1BitFields, BitsAreReadAndWrittenMostSignificantFirst)
{
    uint16_t words[GS1_BIT_WORDS] = {};
    putBits(words, 12, 8, 0xA5);
    EXPECT_EQ(words[0], 0x000A);
    EXPECT_EQ(words[1], 0x5000);
    EXPECT_EQ(getBits(words, 12, 8), 0xA5u);
    EXPECT_EQ(getBits(words, 12, 0), 0u);
    // Beyond its limits putBits writes nothing.
    putBits(words, 0, 17, 0x1FFFF);
    putBits(words, 1601, 1, 1);
    EXPECT_EQ(words[0], 0x000A);
}

struct MethodCase {
    const char *name;
    int method;
    std::string bits;
    std::string text;
};

class ExpandedMethods : public ::testing::TestWithParam<MethodCase> {};

TEST_P(ExpandedMethods, GiveTheirElementStrings)
{
    EXPECT_EQ(Ebits(GetParam().bits, GetParam().method), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ExpandedMethods,
    ::testing::Values(
        // Method 1: the first digit in 4 bits, the GTIN's check digit 5
        // computed, then "10" (7 bits: 8 + 11 x 1 + 0 = 19), a latch to
        // alphanumeric (0000) and "ABC" (6 bits each: 'A' = 32 + 33).
        MethodCase{"CompressedGtin", 1, "0000 " + kGroups + " 0010011 0000 100000 100001 100010",
                   "010001234567890510ABC"},
        // 0100: GTIN with indicator 9 (check digit 8) and a 15-bit weight
        // of 1750 kilograms with three decimals.
        MethodCase{"Weight3103", 4, kGroups + " 000011011010110", "01900123456789083103001750"},
        // 0101: below 10000 the pounds go under AI 3202, from 10000 on the
        // value less 10000 under AI 3203.
        MethodCase{"Weight3202", 5, kGroups + " 000000010011100", "01900123456789083202000156"},
        MethodCase{"Weight3203", 5, kGroups + " 011000000111001", "01900123456789083203002345"},
        // 01100: AI 392 with decimal digit 2, then the price "795": 79 as
        // 8 + 11 x 7 + 9 = 94, the last digit 5 in four bits as 6.
        MethodCase{"Price392", 12, kGroups + " 10 1011110 0110", "01900123456789083922795"},
        // 01101: AI 393, decimal digit 2, currency 978, price "1234".
        MethodCase{"Price393", 13, kGroups + " 10 1111010010 0010101 0101101", "019001234567890839329781234"},
        // 0111000: 20-bit weight 101750 (AI 3101, 001750) and the date
        // 12 March 2010 as 10 x 384 + 2 x 32 + 12 = 3916 under AI 11.
        MethodCase{"WeightAndDate", 56, kGroups + " 00011000110101110110 0000111101001100",
                   "0190012345678908310100175011100312"},
        // 0111111: pounds (AI 3201) and AI 17; a date of 38400 is no date.
        MethodCase{"DateLeftOut", 63, kGroups + " 00011000110101110110 1001011000000000",
                   "01900123456789083201001750"},
        MethodCase{"DateUnder17", 62, kGroups + " 00011000110101110110 0000111101001100",
                   "0190012345678908310100175017100312"},
        // Method 00: general purpose from the first bit: "10", alphanumeric
        // "AB", FNC1 (01111, back to numeric), "21".
        MethodCase{"GeneralPurpose", 0, "0010011 0000 100000 100001 01111 0011111", "10AB\x81" "21"},
        // A 10-bit group above 999 holds no three digits.
        MethodCase{"GroupOutOfRange", 4, "1111101000 0011101010 1000110111 1101111010 000011011010110", "refused"}),
    [](const ::testing::TestParamInfo<MethodCase> &info) { return std::string(info.param.name); });

TEST(Gs1BitFields, FourToSixBitsLeftInNumericHoldOneDigitPlusOne)
{
    // "12", then 0110 (the digit 5); then 0000 (no digit).
    EXPECT_EQ(Ebits("0010101 0110", 0), "125");
    EXPECT_EQ(Ebits("0010101 0000", 0), "12");
    EXPECT_EQ(Ebits("0010101 000001", 0), "12");
}

TEST(Gs1BitFields, OnlyAnFnc1InsideTheDataIsKept)
{
    // "1" and FNC1 (8 + 11 + 10 = 29): the trailing FNC1 is dropped.
    EXPECT_EQ(Ebits("0011101", 0), "1");
    EXPECT_EQ(Ebits("0011101 0010101", 0), "1\x81" "12");
}

TEST(Gs1BitFields, FiveBitsLeftInAlphanumericHoldADigitOrNothing)
{
    // Latch to alphanumeric, then exactly five bits: 00111 is the digit 2,
    // 01111 an FNC1 (at the end, no character), 00100 the padding and 10000
    // the start of a six-bit letter that does not fit.
    EXPECT_EQ(Ebits("0000 00111", 0), "2");
    EXPECT_EQ(Ebits("0000 01111", 0), "");
    EXPECT_EQ(Ebits("0000 00100", 0), "");
    EXPECT_EQ(Ebits("0000 10000", 0), "");
}

TEST(Gs1BitFields, FourBitsAboveTenLeftInNumericAreNoDigit)
{
    // "12", then 1011: the digit 10 does not exist.
    EXPECT_EQ(Ebits("0010101 1011", 0), "refused");
}

// "10", alphanumeric "A", FNC1 and, as an encoder writes it that takes the
// FNC1 for no latch, the latch to numeric (000) before "21" (8 + 11 x 2 + 1
// = 31) and "12" (21). Read the standard way the FNC1 latched to numeric
// already, and 0000 011 latches to alphanumeric, where 01111 is a second
// FNC1 back to numeric and 1001010 (74) reads "60"; read with the mode
// kept, the text the encoder meant. The same in ISO/IEC 646 mode (latched
// from alphanumeric by 00100) after "a" (1011010: 90 + 7), where the FNC1
// is 01111 too.
TEST(Gs1BitFields, AnFnc1ThatKeepsItsModeIsReadOnlyWhenAsked)
{
    const std::string tail = " 01111 000 0011111 0010101";
    EXPECT_EQ(Ebits("0010011 0000 100000" + tail, 0), "10A\x81\x81" "60");
    EXPECT_EQ(Ebits("0010011 0000 100000" + tail, 0, false), "10A\x81" "2112");
    EXPECT_EQ(Ebits("0010011 0000 00100 1011010" + tail, 0, false), "10a\x81" "2112");
}

TEST(Gs1BitFields, Iso646CarriesLowerCaseAndPunctuation)
{
    // Latch to alphanumeric, to ISO/IEC 646, then 'a' (7 bits: 180 / 2 = 90
    // + 7), '%' (8 bits: 234) and 'Z' (7 bits: 89 + 1).
    EXPECT_EQ(Ebits("0000 00100 1011010 11101010 1011001", 0), "a%Z");
}

TEST(Gs1BitFields, ACompositeStartingWithBitZeroStartsNumericAtBitOne)
{
    // 0, then "21" (8 + 22 + 1 = 31).
    EXPECT_EQ(CcBits("0 0011111"), "21");
    EXPECT_EQ(u2d_compression_mode, 0);
}

TEST(Gs1BitFields, Ai90OfTheCompositeOpening)
{
    // 11 (AI 90), 10 (numeric), 0 (no trailing AI), number 0 (no digits),
    // letter 0000 ('B'), then "12".
    EXPECT_EQ(CcBits("11 10 0 00000 0000 0010101"), "90B12");
    EXPECT_EQ(u2d_compression_mode, 3);
    // Number 31 announces a 10-bit number (123) and a 5-bit letter ('C').
    EXPECT_EQ(CcBits("11 10 0 11111 0001111011 00010 0010101"), "90123C12");
    // A number from the 5 bits, letter 0001 ('D'), trailing AI 21 (field
    // 10) after the FNC1 that ends the field ("1" and FNC1 in one pair).
    EXPECT_EQ(CcBits("11 10 10 00111 0001 0011101 0010101"), "907D1\x81" "2112");
    // A field that ends inside the number and letter holds no AI 90.
    EXPECT_EQ(CcBits("11 10 0 00111 00"), "refused");
}

TEST(Gs1BitFields, DatesWithAi10OfTheCompositeOpening)
{
    // 10 (dates), 16-bit date 3916 with flag 1 (AI 17), then 7 bits of
    // "12" (not an FNC1 and not a latch): AI 10 follows with its digits.
    EXPECT_EQ(CcBits("10 0000111101001100 1 0010101"), "1710031210" "12");
    EXPECT_EQ(u2d_compression_mode, 2);
    // An FNC1 with a digit at once: no lot, AI 10 left out.
    EXPECT_EQ(CcBits("10 0000111101001100 0 1110110"), "111003120");
    // Too few bits for the date.
    EXPECT_EQ(CcBits("10 00001111"), "refused");
}


// A reference encoder of the general-purpose field, written from the rules
// of ISO/IEC 24724 (and ISO/IEC 24723 for composite components): numeric
// mode takes digits and FNC1 in pairs of 7 bits (11 x d1 + d2 + 8, FNC1 as
// 10) and leaves with 0000; alphanumeric and ISO/IEC 646 mode take a digit
// in 5 bits (d + 5), an FNC1 in 5 bits (01111, back to numeric), latch to
// numeric with 000 and to each other with 00100. A last lone digit in
// numeric mode takes 4 bits (d + 1) where 4 to 6 bits are left in the
// symbol, else the pair of it and an FNC1. The rest of the symbol is
// padded with 00100 repeated, after 0000 in numeric mode. The standard
// latches to numeric before six numeric characters in alphanumeric mode
// and four in ISO/IEC 646 mode, and before the numeric characters that
// end the data, four or more; tailLatch sets how few of these last ones
// latch, as encoders differ there.
namespace reference {

enum class Mode { Numeric, Alphanumeric, Iso646 };

constexpr char kFnc1 = '\x81';
const std::string kAlnumPunct = "*,-./";
const std::string kIsoPunct = "!\"%&'()*+,-./:;<=>?_ ";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNumeric(char c)
{
    return IsDigit(c) || c == kFnc1;
}

bool InAlphanumeric(char c)
{
    return IsNumeric(c) || (c >= 'A' && c <= 'Z') || kAlnumPunct.find(c) != std::string::npos;
}

int NumericRun(const std::string &d, size_t i)
{
    int n = 0;
    while (i + n < d.size() && IsNumeric(d[i + n]))
        ++n;
    return n;
}

struct Field {
    std::string bits;
    Mode endMode = Mode::Numeric;
    int padding = 0;
};

class Encoder {
public:
    // The field starts at bit phase of a symbol whose data characters hold
    // 12 bits each.
    Encoder(int phase, int tailLatch) : phase_(phase), tailLatch_(tailLatch) {}

    Field encode(const std::string &data)
    {
        bits_.clear();
        Mode mode = Mode::Numeric;
        size_t i = 0;
        while (i < data.size()) {
            const int run = NumericRun(data, i);
            const bool toEnd = i + run == data.size();
            if (mode == Mode::Numeric) {
                if (run >= 2) {
                    put(11 * value(data[i]) + value(data[i + 1]) + 8, 7);
                    i += 2;
                } else if (run == 1 && toEnd && IsDigit(data[i])) {
                    const int left = remainder();
                    if (left >= 4 && left <= 6)
                        put(value(data[i]) + 1, 4);
                    else
                        put(11 * value(data[i]) + 10 + 8, 7);
                    ++i;
                } else {
                    put(0, 4);
                    mode = Mode::Alphanumeric;
                }
                continue;
            }
            const int latchRun = mode == Mode::Alphanumeric ? 6 : 4;
            if (data[i] == kFnc1) {
                put(15, 5);
                mode = Mode::Numeric;
                ++i;
            } else if (run >= latchRun || (toEnd && run >= tailLatch_)) {
                put(0, 3);
                mode = Mode::Numeric;
            } else if (mode == Mode::Alphanumeric && !InAlphanumeric(data[i])) {
                put(4, 5);
                mode = Mode::Iso646;
            } else if (mode == Mode::Iso646 && alphanumericAhead(data, i)) {
                put(4, 5);
                mode = Mode::Alphanumeric;
            } else {
                character(data[i], mode);
                ++i;
            }
        }
        Field f;
        f.endMode = mode;
        f.padding = remainder();
        std::string pad = mode == Mode::Numeric ? "0000" : "";
        while (static_cast<int>(pad.size()) < f.padding)
            pad += "00100";
        f.bits = bits_ + pad.substr(0, static_cast<size_t>(f.padding));
        return f;
    }

private:
    static int value(char c)
    {
        return c == kFnc1 ? 10 : c - '0';
    }

    void put(int v, int n)
    {
        for (int k = n - 1; k >= 0; --k)
            bits_ += ((v >> k) & 1) != 0 ? '1' : '0';
    }

    // Bits left in the symbol character the field has reached.
    int remainder() const
    {
        return (12 - (phase_ + static_cast<int>(bits_.size())) % 12) % 12;
    }

    // ISO/IEC 646 mode gives way to alphanumeric before ten characters
    // that alphanumeric mode holds.
    static bool alphanumericAhead(const std::string &d, size_t i)
    {
        if (i + 10 > d.size())
            return false;
        for (size_t k = i; k < i + 10; ++k)
            if (!InAlphanumeric(d[k]) || d[k] == kFnc1)
                return false;
        return true;
    }

    void character(char c, Mode mode)
    {
        if (IsDigit(c)) {
            put(c - '0' + 5, 5);
        } else if (mode == Mode::Alphanumeric) {
            if (c >= 'A' && c <= 'Z')
                put(c - 'A' + 32, 6);
            else
                put(static_cast<int>(kAlnumPunct.find(c)) + 58, 6);
        } else if (c >= 'A' && c <= 'Z') {
            put(c - 'A' + 64, 7);
        } else if (c >= 'a' && c <= 'z') {
            put(c - 'a' + 90, 7);
        } else {
            put(static_cast<int>(kIsoPunct.find(c)) + 232, 8);
        }
    }

    int phase_;
    int tailLatch_;
    std::string bits_;
};

// The 82 characters of GS1 element strings.
std::string Set82()
{
    std::string set = "!\"%&'()*+,-./:;<=>?_";
    for (char c = '0'; c <= '9'; ++c)
        set += c;
    for (char c = 'A'; c <= 'Z'; ++c)
        set += c;
    for (char c = 'a'; c <= 'z'; ++c)
        set += c;
    return set;
}

// Fields "10" and a body, then one character of the 82-set, then 0 to 5
// digits: the field ends in each mode, and the digits after each
// character class.
std::vector<std::string> Fields()
{
    std::vector<std::string> fields;
    const std::string digits = "1234567";
    for (const std::string body : {"", "AB", "ab", "a\x81" "21", "ABCDEFGHIJKL", "a-BCDEFGHIJKL"}) {
        for (char c : Set82()) {
            for (size_t n = 0; n <= 5; ++n)
                fields.push_back("10" + body + c + digits.substr(0, n));
        }
    }
    return fields;
}

}  // namespace reference

std::string Printable(const std::string &s)
{
    std::string out;
    for (char c : s)
        out += c == reference::kFnc1 ? std::string("<F1>") : std::string(1, c);
    return out;
}

// Every field read back whole wherever it ends in a symbol character: all
// three modes, and each of the 12 remainders, are met.
TEST(Gs1BitFields, FieldsOfTheReferenceEncoderReadBackWhole)
{
    std::set<std::pair<int, int>> endings;
    int failures = 0;
    for (int tailLatch : {1, 2, 3, 4}) {
        for (int phase = 0; phase < 12; ++phase) {
            reference::Encoder encoder(phase, tailLatch);
            for (const std::string &data : reference::Fields()) {
                const reference::Field f = encoder.encode(data);
                endings.insert({static_cast<int>(f.endMode), f.padding});
                Bits b;
                b.count = phase;
                for (char c : f.bits) {
                    putBits(b.words, b.count, 1, c == '1' ? 1 : 0);
                    ++b.count;
                }
                ASSERT_EQ(b.count % 12, 0);
                char out[GS1_TEXT_LEN] = {};
                const int ok = dcdBits(b.words, phase, b.count, out, 1, 0);
                if ((ok == 0 || data != out) && ++failures <= 20)
                    ADD_FAILURE() << Printable(data) << " from bit " << phase << ", latch before " << tailLatch
                                  << " digits: " << f.bits << " read " << (ok == 0 ? "refused" : Printable(out));
            }
        }
    }
    EXPECT_EQ(failures, 0);
    for (int mode = 0; mode < 3; ++mode)
        for (int padding = 0; padding < 12; ++padding)
            EXPECT_EQ(endings.count({mode, padding}), 1u) << "mode " << mode << ", " << padding << " bits left";
}

// A composite component's general-purpose field (after its 0 bit) ends the
// same way: the same fields read back through the component's decoder.
TEST(Gs1BitFields, CompositeFieldsOfTheReferenceEncoderReadBackWhole)
{
    int failures = 0;
    for (int phase = 0; phase < 12; ++phase) {
        reference::Encoder encoder(phase, 4);
        for (const std::string &data : reference::Fields()) {
            const std::string bits = "0" + encoder.encode(data).bits;
            const std::string out = CcBits(bits);
            if (out != data && ++failures <= 20)
                ADD_FAILURE() << Printable(data) << ": " << bits << " read " << Printable(out);
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
