// MaxiCode without a camera: the GF(64) correction of the three blocks
// against a reference encoder, the module sequence against zint's grids, and
// the message built from codewords through the code sets and the carrier
// fields.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiErrorCorrection.h"
#include "engine/qr/MaxiMessage.h"
#include "tests/engine/qr/MaxiTestCodes.h"

namespace {

using maxitest::checkWords;

// A block first codeword first as CorrectBits takes it: index i holds the
// coefficient of x^i.
std::vector<int> reversed(const std::vector<int> &block)
{
    return std::vector<int>(block.rbegin(), block.rend());
}

std::vector<int> codeword(int dataLength, int check, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int> block;
    for (int i = 0; i < dataLength; ++i)
        block.push_back(static_cast<int>(rng() % 64));
    const std::vector<int> c = checkWords(block, check);
    block.insert(block.end(), c.begin(), c.end());
    return block;
}

struct CorrectionCase {
    const char *name;
    const MaxiEccParams *params;
    int t;  // correctable errors of the block
    int errors;
    int expected;  // errors corrected, or 127
};

class CorrectBitsTest : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(CorrectBitsTest, CorrectsUpToItsLimitAndLeavesARefusedBlockAsGiven)
{
    const CorrectionCase &c = GetParam();
    MaxiEccParams params = *c.params;
    params.correctable = c.t;
    const int n = (params.bits + 5) / 6;
    const std::vector<int> sent = codeword(n - 2 * c.t, 2 * c.t, 11);
    std::vector<int> received = sent;
    // Errors spread over data and check codewords, each a different value.
    for (int e = 0; e < c.errors; ++e)
        received[static_cast<size_t>((e * 7 + 3) % n)] ^= 1 + (e * 13) % 63;
    std::vector<int> block = reversed(received);
    EXPECT_EQ(CorrectBits(block.data(), &params), c.expected);
    EXPECT_EQ(block, reversed(c.expected == MAXI_UNCORRECTABLE ? received : sent));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CorrectBitsTest,
    ::testing::Values(CorrectionCase{"PrimaryClean", &maxicode_pm, 5, 0, 0},
                      CorrectionCase{"PrimaryFive", &maxicode_pm, 5, 5, 5},
                      CorrectionCase{"PrimarySix", &maxicode_pm, 5, 6, MAXI_UNCORRECTABLE},
                      CorrectionCase{"SecondaryTen", &maxicode_sm, 10, 10, 10},
                      CorrectionCase{"SecondaryEleven", &maxicode_sm, 10, 11, MAXI_UNCORRECTABLE},
                      CorrectionCase{"EnhancedFourteen", &maxicode_sm, 14, 14, 14},
                      CorrectionCase{"EnhancedFifteen", &maxicode_sm, 14, 15, MAXI_UNCORRECTABLE}),
    [](const ::testing::TestParamInfo<CorrectionCase> &i) { return std::string(i.param.name); });

// received + e x^p is a codeword of the full-length code for p beyond the
// block: its syndromes place an error outside it, which is no correction.
TEST(CorrectBits, AnErrorLocatedOutsideTheBlockChangesNothing)
{
    for (const int inBlockErrors : {0, 1, 3}) {
        const int n = 20, check = 10, p = 33, e = 17;
        // e x^p mod g: the check words of e followed by p - check zeros.
        std::vector<int> data(static_cast<size_t>(p - check + 1), 0);
        data[0] = e;
        const std::vector<int> rem = checkWords(data, check);
        std::vector<int> received(static_cast<size_t>(n - check), 0);
        received.insert(received.end(), rem.begin(), rem.end());
        for (int k = 0; k < inBlockErrors; ++k)
            received[static_cast<size_t>(2 + 4 * k)] ^= 9 + k;
        std::vector<int> block = reversed(received);
        EXPECT_EQ(CorrectBits(block.data(), &maxicode_pm), MAXI_UNCORRECTABLE) << inBlockErrors;
        EXPECT_EQ(block, reversed(received)) << inBlockErrors;
    }
}

TEST(MaxiBits, EveryBitHasOneModule)
{
    std::vector<int> seen(MAXI_BITS + 1, 0);
    for (const auto &row : maxbits)
        for (const int b : row)
            if (b > 0)
                ++seen[static_cast<size_t>(b)];
    for (int b = 1; b <= MAXI_BITS; ++b)
        EXPECT_EQ(seen[static_cast<size_t>(b)], 1) << b;
}

// The 144 codewords of zint's grid read through the module sequence.
std::vector<int> gridCodewords(const maxitest::Grid &g)
{
    std::vector<int> cw(MAXI_CODEWORDS, 0);
    for (int r = 0; r < MAXI_ROWS; ++r)
        for (int c = 0; c < MAXI_COLUMNS; ++c) {
            const int b = maxbits[r][c];
            if (b > 0 && g.dark[r][c])
                cw[static_cast<size_t>((b - 1) / 6)] |= 32 >> ((b - 1) % 6);
        }
    return cw;
}

struct ModeCase {
    int mode;
    const char *primary;
};

class MaxiGrid : public ::testing::TestWithParam<ModeCase> {};

TEST_P(MaxiGrid, ZintsGridReadsAsThreeBlocksWithoutSyndrome)
{
    const ModeCase &c = GetParam();
    maxitest::Grid g;
    ASSERT_TRUE(maxitest::zintGrid(c.mode, "Grid 0123456789 test", c.primary, g));
    const std::vector<int> cw = gridCodewords(g);
    EXPECT_EQ(cw[0] & 15, c.mode);
    const int check = c.mode == 5 ? 28 : 20;
    std::vector<int> even, odd;
    for (int k = 20; k < MAXI_CODEWORDS; ++k)
        ((k & 1) == 0 ? even : odd).push_back(cw[static_cast<size_t>(k)]);
    EXPECT_TRUE(maxitest::noSyndrome(std::vector<int>(cw.begin(), cw.begin() + 20), 10));
    EXPECT_TRUE(maxitest::noSyndrome(even, check));
    EXPECT_TRUE(maxitest::noSyndrome(odd, check));
}

INSTANTIATE_TEST_SUITE_P(Modes, MaxiGrid,
                         ::testing::Values(ModeCase{2, "152382802840001"}, ModeCase{3, "B1050056999"},
                                           ModeCase{4, ""}, ModeCase{5, ""}, ModeCase{6, ""}),
                         [](const ::testing::TestParamInfo<ModeCase> &i) { return std::to_string(i.param.mode); });

// zint's symbols decoded from their grids: every code set, shift and latch
// that zint chooses gives back its input.
struct MessageCase {
    const char *name;
    int mode;
    std::string data;
    const char *primary;
    std::string expected;
    int eci = 0;
};

class MaxiGridMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MaxiGridMessage, DecodesToZintsInput)
{
    const MessageCase &c = GetParam();
    maxitest::Grid g;
    ASSERT_TRUE(maxitest::zintGrid(c.mode, c.data, c.primary, g, c.eci));
    maxitest::Decoder d;
    d.load(g);
    d.d->makecharstreams();
    EXPECT_EQ(d.d->primaryErrors, 0);
    EXPECT_EQ(d.d->evenErrors, 0);
    EXPECT_EQ(d.d->oddErrors, 0);
    EXPECT_EQ(d.d->mode, c.mode);
    EXPECT_EQ(d.textRead(), c.expected);
}

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (const int b : list)
        s += static_cast<char>(b);
    return s;
}

// Bytes 0-255 in a shuffled order: every character of every code set.
std::string allBytes(unsigned seed, size_t from, size_t count)
{
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    std::mt19937 rng(seed);
    std::shuffle(s.begin(), s.end(), rng);
    return s.substr(from, count);
}

MessageCase same(const char *name, int mode, const std::string &data, int eci = 0)
{
    return MessageCase{name, mode, data, "", data, eci};
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MaxiGridMessage,
    ::testing::Values(
        same("SetA", 4, "MAXICODE SWEEP"), same("Lowercase", 4, "lowercase text, with B"),
        same("Numeric", 4, "A1234567890123456789Z"), same("LongNumeric", 6, "123456789012345678901234567890123456"),
        same("SetsCThenA", 4, bytes({0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 'A', 'B', 'C', 'D', 'E'})),
        same("SetsDThenA", 4, bytes({0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 'A', 'B', 0xC0, 0xC1, 0xC2})),
        same("SetEControls", 4, bytes({'a', 0, 1, 2, 3, 4, 5, 'b', 0x1B, 0x1C, 0, 0})),
        same("AllBytes1", 4, allBytes(1, 0, 40)), same("AllBytes2", 4, allBytes(1, 40, 40)),
        same("AllBytes3", 4, allBytes(1, 80, 40)), same("AllBytes4", 4, allBytes(1, 120, 40)),
        same("AllBytes5", 4, allBytes(1, 160, 40)), same("AllBytes6", 4, allBytes(1, 200, 30)), same("AllBytes7", 4, allBytes(1, 230, 26)),
        same("Mode5", 5, "ENHANCED error correction 5"), same("Mode6", 6, "READER PROGRAMMING"),
        same("EciUtf8", 4, "\xC3\x84pfel", 26), same("EciLatin1", 4, "Caf\xE9", 3),
        same("EciFourDigits", 4, "ECI 1234", 1234),
        MessageCase{"Mode2", 2, "Hello", "152382802840001", "152382802\x1D" "840\x1D" "001\x1DHello"},
        MessageCase{"Mode2FiveDigits", 2, "Hello", "12345840001", "12345\x1D" "840\x1D" "001\x1DHello"},
        MessageCase{"Mode2LeadingZero", 2, "Hello", "01234840001", "01234\x1D" "840\x1D" "001\x1DHello"},
        MessageCase{"Mode3", 3, "Hello", "B1050056999", "B1050 \x1D" "056\x1D" "999\x1DHello"},
        MessageCase{"Mode3SixCharacters", 3, "DATA", "A1B2C3826123", "A1B2C3\x1D" "826\x1D" "123\x1D" "DATA"},
        MessageCase{"Mode2Header", 2, "[)>\x1E" "01\x1D" "96ABC", "152382802840001",
                    "[)>\x1E" "01\x1D" "96152382802\x1D" "840\x1D" "001\x1D" "ABC"}),
    [](const ::testing::TestParamInfo<MessageCase> &i) { return std::string(i.param.name); });

TEST(MaxiGridMessage, StructuredAppendTakesPositionAndTotalOutOfTheText)
{
    struct {
        int index, count;
    } const series[] = {{1, 2}, {2, 3}, {8, 8}};
    for (const auto &s : series) {
        maxitest::Grid g;
        ASSERT_TRUE(maxitest::zintGrid(4, "PART OF A SERIES", "", g, 0, s.index, s.count));
        maxitest::Decoder d;
        d.load(g);
        d.d->makecharstreams();
        EXPECT_TRUE(d.d->structuredAppend);
        EXPECT_EQ(d.d->appendPosition, s.index);
        EXPECT_EQ(d.d->appendTotal, s.count);
        EXPECT_EQ(d.textRead(), "PART OF A SERIES");
    }
}

// Primary codewords carrying mode, postal code (a number and its length in
// six bits for mode 2, six set A values for mode 3), country and service
// class.
std::vector<int> carrierPrimary(int mode, int postal, const int *postalValues, int country, int service,
                                int postalLength = 0)
{
    std::vector<int> c(20, 0);
    c[0] = mode;
    if (mode == 2) {
        for (int i = 0; i < 6; ++i) {
            const int chunk = i < 5 ? (postal >> (6 * i)) & 63 : postalLength;
            c[static_cast<size_t>(i)] |= (chunk & 3) << 4;
            c[static_cast<size_t>(i) + 1] |= chunk >> 2;
        }
    } else {
        // Value j: low two bits in the top of c[5 - j], high four in the
        // bottom of c[6 - j].
        for (int j = 0; j < 6; ++j) {
            c[static_cast<size_t>(5 - j)] |= (postalValues[j] & 3) << 4;
            c[static_cast<size_t>(6 - j)] |= postalValues[j] >> 2;
        }
    }
    c[6] |= (country & 3) << 4;
    c[7] = (country >> 2) & 63;
    c[8] = ((country >> 8) & 3) | ((service & 15) << 2);
    c[9] = service >> 4;
    return c;
}

// The message built from the primary codewords and the secondary message
// codewords (spread over the two halves), each half corrected or not.
std::string build(maxitest::Decoder &d, const std::vector<int> &primary, const std::vector<int> &secondary,
                  bool evenOk = true, int *built = nullptr)
{
    MaxiDecoder &m = *d.d;
    for (int i = 0; i < 20; ++i)
        m.primaryCodewords[i] = primary[static_cast<size_t>(i)];
    for (int i = 0; i < MAXI_HALF; ++i) {
        const size_t e = 2 * static_cast<size_t>(i), o = e + 1;
        m.secondaryEven[i] = e < secondary.size() ? secondary[e] : 33;
        m.secondaryOdd[i] = o < secondary.size() ? secondary[o] : 33;
    }
    m.mode = primary[0] & 15;
    m.evenErrors = evenOk ? 0 : MAXI_UNCORRECTABLE;
    m.oddErrors = 0;
    maxiCarrierFields(m, m.primaryCodewords);
    const int result = maxiBuildMessage(m);
    if (built != nullptr)
        *built = result;
    return d.textRead();
}

TEST(MaxiMessage, Mode2WithAFailedSecondaryHalfIsItsEighteenCarrierCharacters)
{
    maxitest::Decoder d;
    const std::vector<int> primary = carrierPrimary(2, 152382802, nullptr, 840, 1);
    EXPECT_EQ(build(d, primary, {8, 5, 12, 12, 15}, false), "152382802\x1D" "840\x1D" "001\x1D");
    EXPECT_EQ(d.d->messageLength, 18);
    EXPECT_EQ(build(d, primary, {8, 5, 12, 12, 15}, true), "152382802\x1D" "840\x1D" "001\x1DHELLO");
}

// The postal code is as long as the primary message says, leading zeros
// included; a length no mode 2 postal code has (none, or more than nine
// digits) leaves nine digits, and a number longer than its length keeps
// all its digits.
TEST(MaxiMessage, Mode2PostalCodeIsAsLongAsItsLength)
{
    struct Case {
        int postal, length;
        const char *expected;
    };
    const Case cases[] = {
        {12345, 5, "12345"},         {1234, 5, "01234"},      {152382802, 9, "152382802"}, {7, 1, "7"},
        {0, 5, "00000"},             {12345, 0, "000012345"}, {12345, 10, "000012345"},    {12345, 63, "000012345"},
        {12345, 3, "12345"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.postal) + " of " + std::to_string(c.length));
        maxitest::Decoder d;
        const std::vector<int> primary = carrierPrimary(2, c.postal, nullptr, 840, 1, c.length);
        const std::string carrier = std::string(c.expected) + "\x1D" "840\x1D" "001\x1D";
        EXPECT_EQ(build(d, primary, {8, 5, 12, 12, 15}), carrier + "HELLO");
        EXPECT_EQ(d.d->messageLength, static_cast<int>(carrier.size()) + 5);
        // [ ) > RS 0 1 GS 9 6 A
        EXPECT_EQ(build(d, primary, {59, 42, 41, 59, 40, 30, 48, 49, 29, 57, 54, 1}),
                  "[)>\x1E" "01\x1D" "96" + carrier + "A");
    }
}

TEST(MaxiMessage, Mode3CarrierFollowsTheHeaderAndItsTwoCharacters)
{
    // "ZIP123": Z 26, I 9, P 16, 1 49, 2 50, 3 51.
    const int zip[6] = {26, 9, 16, 49, 50, 51};
    const std::vector<int> primary = carrierPrimary(3, 0, zip, 276, 15);
    // [ (shift B 42) ) > (shift B 40) RS 0 1 GS 9 6 A
    const std::vector<int> header = {59, 42, 41, 59, 40, 30, 48, 49, 29, 57, 54, 1};
    maxitest::Decoder d;
    EXPECT_EQ(build(d, primary, header), "[)>\x1E" "01\x1D" "96ZIP123\x1D" "276\x1D" "015\x1D" "A");
    EXPECT_EQ(build(d, primary, {1, 2}), "ZIP123\x1D" "276\x1D" "015\x1D" "AB");
}

// Mode 4 messages: the nine primary data codewords, then the secondary ones.
std::string mode4(maxitest::Decoder &d, std::vector<int> message, int *built = nullptr, int mode = 4)
{
    message.resize(93, 33);
    std::vector<int> primary(20, 0);
    primary[0] = mode;
    for (int i = 0; i < 9; ++i)
        primary[static_cast<size_t>(i) + 1] = message[static_cast<size_t>(i)];
    return build(d, primary, std::vector<int>(message.begin() + 9, message.end()), true, built);
}

TEST(MaxiMessage, CodeSetCases)
{
    const struct {
        const char *name;
        std::vector<int> codewords;
        std::string text;
    } cases[] = {
        {"numeric shift with leading zeros", {31, 0, 0, 0, 1, 59}, "000000123"},
        {"numeric shift of the largest value", {31, 59, 38, 44, 39, 63}, "999999999"},
        {"58 in set A", {58}, ":"},
        {"58 in set B writes nothing", {63, 58, 1}, "a"},
        {"two and three shifts to A from B", {63, 56, 1, 2, 3, 57, 4, 5, 6, 7}, "ABcDEFg"},
        {"set E NUL after shift", {62, 0, 1}, bytes({0, 'A'})},
        {"latch C, lock-in, latch A", {60, 60, 0, 60, 1, 58, 1}, bytes({0xC0, 0xC1, 'A'})},
        {"latch D, shift C, latch A", {61, 61, 0, 60, 2, 1, 58, 1}, bytes({0xE0, 0xC2, 0xE1, 'A'})},
        {"latch E, latch B, latch A", {62, 62, 1, 63, 1, 63, 1}, bytes({1, 'a', 'A'})},
        {"one-codeword ECI", {27, 3, 1}, "A"},
        {"two-codeword ECI", {27, 0x20 | 1, 2, 2}, "B"},
        {"four-codeword ECI", {27, 0x38, 1, 2, 3, 3}, "C"},
        {"pad writes nothing", {1, 33, 33, 2}, "AB"},
    };
    for (const auto &c : cases) {
        maxitest::Decoder d;
        EXPECT_EQ(mode4(d, c.codewords), c.text) << c.name;
    }
}

TEST(MaxiMessage, StructuredAppendCodewordsAreNoText)
{
    maxitest::Decoder d;
    // Position 2 of 3: ((2 - 1) << 3) | (3 - 1).
    EXPECT_EQ(mode4(d, {33, (1 << 3) | 2, 1, 2, 3}), "ABC");
    EXPECT_TRUE(d.d->structuredAppend);
    EXPECT_EQ(d.d->appendPosition, 2);
    EXPECT_EQ(d.d->appendTotal, 3);
    EXPECT_EQ(mode4(d, {1, 2, 3}), "ABC");
    EXPECT_FALSE(d.d->structuredAppend);
}

TEST(MaxiMessage, ModesWithoutALayoutGiveNoMessage)
{
    for (const int mode : {0, 1, 7, 8, 15}) {
        maxitest::Decoder d;
        int built = -1;
        EXPECT_EQ(mode4(d, {1, 2, 3}, &built, mode), "") << mode;
        EXPECT_EQ(built, 0) << mode;
    }
    maxitest::Decoder d;
    int built = -1;
    EXPECT_EQ(mode4(d, {1, 2, 3}, &built, 6), "ABC");
    EXPECT_EQ(built, 1);
}

// Fourteen numeric shifts fill the 84 codewords of a mode 2 message: 126
// digits and the 18 carrier characters, more than 144 bytes with the NUL.
TEST(MaxiMessage, TheLongestTextFitsWhole)
{
    std::vector<int> secondary;
    std::string digits;
    for (int i = 0; i < 14; ++i) {
        secondary.insert(secondary.end(), {31, 59, 38, 44, 39, 63});
        digits += "999999999";
    }
    maxitest::Decoder d;
    const std::string text = build(d, carrierPrimary(2, 123, nullptr, 1, 2), secondary);
    EXPECT_EQ(text, "000000123\x1D" "001\x1D" "002\x1D" + digits);
    EXPECT_EQ(d.d->messageLength, 144);
}

// Postal code values that are shift, latch or numeric-shift codes are no
// characters; the text stays within its seven bytes.
TEST(MaxiMessage, Mode3PostalCodeOfCodesStaysInItsBuffer)
{
    const int codes[6] = {31, 59, 60, 61, 62, 63};
    maxitest::Decoder d;
    d.postal.assign(7, 'x');
    build(d, carrierPrimary(3, 0, codes, 1, 1), {1});
    EXPECT_EQ(std::string(d.d->postalCodeText), "");
    EXPECT_EQ(d.textRead(), std::string("      \x1D" "001\x1D" "001\x1D" "A"));
}

}  // namespace
