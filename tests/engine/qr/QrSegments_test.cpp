#include "engine/qr/QrSegments.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/datamatrix/DmxReportServices.h"
#include "engine/qr/QrDecodeState.h"
#include "tests/engine/qr/QrFixture.h"
#include "tests/support/ReferenceReading.h"
#include "tests/support/RenderCodewords.h"

namespace qrtest {
namespace {

class QrSegments : public QrTest {
protected:
    // Decodes the stream as the data codewords of QR Code version (or Micro
    // QR M1-M4), padded with zero bits to at least minimum codewords.
    int decode(const BitWriter &bits, int version = 1, bool micro = false, size_t minimum = 0)
    {
        qrDec.version = version;
        qrDec.isMicro = micro ? 1 : 0;
        const std::vector<int> codewords = bits.codewords(minimum);
        for (size_t i = 0; i < codewords.size(); ++i)
            data[i] = codewords[i];
        return qrDecodeSegments(static_cast<int>(codewords.size()));
    }

    std::string decoded(const BitWriter &bits, int version = 1, bool micro = false, size_t minimum = 0)
    {
        if (decode(bits, version, micro, minimum) != 1)
            return "<no decode>";
        EXPECT_EQ(message[static_cast<size_t>(qrDec.messageLength)], 0) << "message terminated";
        return messageBytes();
    }
};

// Alphanumeric values: digits, A-Z, then space $ % * + - . / :
int an(char c)
{
    const std::string table = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    return static_cast<int>(table.find(c));
}

BitWriter &alphaPairs(BitWriter &w, const std::string &text)
{
    size_t i = 0;
    for (; i + 1 < text.size(); i += 2)
        w.put(static_cast<unsigned>(an(text[i]) * 45 + an(text[i + 1])), 11);
    if (i < text.size())
        w.put(static_cast<unsigned>(an(text[i])), 6);
    return w;
}

TEST_F(QrSegments, NumericExampleOfTheStandard)
{
    BitWriter w;
    w.put(1, 4).put(8, 10).put(12, 10).put(345, 10).put(67, 7).put(0, 4);
    EXPECT_EQ(decoded(w), "01234567");
    EXPECT_EQ(qrDec.eci, 3);
    EXPECT_EQ(qrDec.saCount, 1);
    EXPECT_EQ(gs1FuncFlag, 0);
    EXPECT_EQ(qrDec.numDataCodewords, 6);
}

TEST_F(QrSegments, AlphanumericExampleOfTheStandard)
{
    BitWriter w;
    w.put(2, 4).put(5, 9).put(462, 11).put(1849, 11).put(2, 6).put(0, 4);
    EXPECT_EQ(decoded(w), "AC-42");
}

TEST_F(QrSegments, ByteDataKeepsEveryByteAndItsCount)
{
    BitWriter w;
    w.put(4, 4).put(4, 8).put('a', 8).put(0, 8).put(0xE9, 8).put('%', 8).put(0, 4);
    EXPECT_EQ(decoded(w), std::string("a\0\xE9%", 4));
}

TEST_F(QrSegments, KanjiExampleOfTheStandardGivesShiftJisBytes)
{
    // 0x935F and 0xE4AA: 13-bit values 0xD9F and 0x1AAA.
    BitWriter w;
    w.put(8, 4).put(2, 8).put(0xD9F, 13).put(0x1AAA, 13).put(0, 4);
    EXPECT_EQ(decoded(w), "\x93\x5F\xE4\xAA");
    ASSERT_EQ(numKanjiIndexes, 1);
    EXPECT_EQ(kanjiIndexes.start[0], 0);
    EXPECT_EQ(kanjiIndexes.type[0], 1);
}

TEST_F(QrSegments, ModeChangesAndTheKanjiTable)
{
    BitWriter w;
    w.put(4, 4).put(1, 8).put('x', 8);                   // byte "x"
    w.put(8, 4).put(1, 8).put(0xD9F, 13);                 // Kanji
    w.put(1, 4).put(3, 10).put(123, 10);                  // numeric "123"
    w.put(2, 4).put(3, 9);
    alphaPairs(w, "AB/");                                  // alphanumeric "AB/"
    w.put(8, 4).put(1, 8).put(0x1AAA, 13);                // Kanji again
    w.put(4, 4).put(1, 8).put('!', 8).put(0, 4);          // byte "!"
    EXPECT_EQ(decoded(w, 2), "x\x93\x5F" "123AB/\xE4\xAA!");
    ASSERT_EQ(numKanjiIndexes, 4);
    const int starts[] = {1, 3, 9, 11};
    const int types[] = {1, 0, 1, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(kanjiIndexes.start[k], starts[k]) << k;
        EXPECT_EQ(kanjiIndexes.type[k], types[k]) << k;
    }
}

// Numeric counts 1, 2 and 4 take 4, 7 and 10 + 4 bits: the segment after
// them reads right only when exactly those were consumed.
TEST_F(QrSegments, NumericRemaindersTakeFourAndSevenBits)
{
    const struct {
        int count;
        std::vector<std::pair<unsigned, int>> groups;
        const char *text;
    } cases[] = {
        {1, {{7, 4}}, "7"},
        {2, {{42, 7}}, "42"},
        {3, {{999, 10}}, "999"},
        {4, {{123, 10}, {4, 4}}, "1234"},
        {5, {{0, 10}, {99, 7}}, "00099"},
    };
    for (const auto &c : cases) {
        BitWriter w;
        w.put(1, 4).put(static_cast<unsigned>(c.count), 10);
        for (const auto &g : c.groups)
            w.put(g.first, g.second);
        w.put(2, 4).put(1, 9).put(static_cast<unsigned>(an('Z')), 6).put(0, 4);
        EXPECT_EQ(decoded(w), std::string(c.text) + "Z") << c.count;
    }
}

TEST_F(QrSegments, CountFieldsGrowWithTheVersion)
{
    const struct {
        int version, numeric, alpha, byte, kanji;
    } classes[] = {{9, 10, 9, 8, 8}, {10, 12, 11, 16, 10}, {26, 12, 11, 16, 10}, {27, 14, 13, 16, 12}, {40, 14, 13, 16, 12}};
    for (const auto &c : classes) {
        BitWriter w;
        w.put(1, 4).put(1, c.numeric).put(5, 4);
        w.put(2, 4).put(1, c.alpha).put(static_cast<unsigned>(an('Q')), 6);
        w.put(4, 4).put(1, c.byte).put('b', 8);
        w.put(8, 4).put(1, c.kanji).put(0xD9F, 13).put(0, 4);
        EXPECT_EQ(decoded(w, c.version), "5Qb\x93\x5F") << c.version;
    }
}

TEST_F(QrSegments, EciSetsTheInterpretationAndLeavesTheBytes)
{
    const struct {
        std::vector<unsigned> bytes;
        int eci;
    } cases[] = {
        {{0x1A}, 26},
        {{0x80, 0x1A}, 26},
        {{0xBF, 0xFF}, 0x3FFF},
        {{0xC0, 0x12, 0x34}, 0x1234},
        {{0xCF, 0x42, 0x3F}, 999999},  // the largest ECI
    };
    for (const auto &c : cases) {
        BitWriter w;
        w.put(7, 4);
        for (const unsigned b : c.bytes)
            w.put(b, 8);
        w.put(4, 4).put(1, 8).put(0xE9, 8).put(0, 4);
        EXPECT_EQ(decoded(w), "\xE9") << c.eci;
        EXPECT_EQ(qrDec.eci, c.eci);
    }
}

TEST_F(QrSegments, StructuredAppendHeaderPutsNothingInTheMessage)
{
    BitWriter w;
    w.put(3, 4).put(0x0, 4).put(0xF, 4).put(0xA5, 8);
    w.put(1, 4).put(1, 10).put(8, 4).put(0, 4);
    EXPECT_EQ(decoded(w), "8");
    EXPECT_EQ(qrDec.saPosition, 1);
    EXPECT_EQ(qrDec.saCount, 16);
    EXPECT_EQ(qrDec.saParity, 0xA5);
}

// In FNC1 mode "%%" is a '%' and a lone '%' is FNC1 (GS), within each
// alphanumeric segment; without FNC1 mode every '%' stays.
TEST_F(QrSegments, PercentRuleOfFnc1Mode)
{
    const struct {
        bool fnc1;
        const char *characters;
        std::string expected;
    } cases[] = {
        {true, "A%%B", "\x1D" "A%B"},
        {true, "A%B", "\x1D" "A\x1D" "B"},
        {true, "%%AB", "\x1D%AB"},
        {true, "AB%", "\x1D" "AB\x1D"},
        {true, "%%%", "\x1D%\x1D"},
        {false, "A%B", "A%B"},
        {false, "%%", "%%"},
    };
    for (const auto &c : cases) {
        BitWriter w;
        if (c.fnc1)
            w.put(5, 4);
        const std::string text = c.characters;
        w.put(2, 4).put(static_cast<unsigned>(text.size()), 9);
        alphaPairs(w, text).put(0, 4);
        EXPECT_EQ(decoded(w), c.expected) << c.characters;
        EXPECT_EQ(gs1FuncFlag, c.fnc1 ? 1 : 0);
    }
}

TEST_F(QrSegments, Fnc1InSecondPositionSkipsTheApplicationIndicator)
{
    // Two digits, or a letter as its ASCII value plus 100.
    for (unsigned indicator : {37u, 0u, 99u, 'A' + 100u, 'z' + 100u}) {
        BitWriter w;
        w.put(9, 4).put(indicator, 8);
        w.put(4, 4).put(3, 8).put('1', 8).put(0x1D, 8).put('2', 8).put(0, 4);
        EXPECT_EQ(decoded(w), "1\x1D" "2") << indicator;
        EXPECT_EQ(gs1FuncFlag, 2);
    }
}

TEST_F(QrSegments, HeadersBeforeTheData)
{
    // Structured Append first, then ECI, then FNC1, then the data.
    BitWriter w;
    w.put(3, 4).put(0x1, 4).put(0x2, 4).put(0x33, 8);
    w.put(7, 4).put(26, 8).put(5, 4).put(4, 4).put(1, 8).put('x', 8).put(0, 4);
    EXPECT_EQ(decoded(w), "\x1Dx");
    EXPECT_EQ(qrDec.saCount, 3);
    EXPECT_EQ(qrDec.eci, 26);
    // ECI may also change within the data.
    BitWriter v;
    v.put(4, 4).put(1, 8).put('a', 8).put(7, 4).put(26, 8).put(4, 4).put(1, 8).put('b', 8).put(0, 4);
    EXPECT_EQ(decoded(v), "ab");
}

TEST_F(QrSegments, FunctionCharactersAreFlagged)
{
    unsigned char *flags = dm_outFlags();
    ASSERT_NE(flags, nullptr);
    std::fill(flags, flags + DM_OUT_FLAGS_SIZE, 0);
    BitWriter w;
    w.put(5, 4).put(2, 4).put(3, 9);
    alphaPairs(w, "A%B");
    w.put(4, 4).put(2, 8).put(0x1D, 8).put('c', 8).put(0, 4);
    EXPECT_EQ(decoded(w), "\x1D" "A\x1D" "B\x1D" "c");
    EXPECT_EQ(std::vector<int>(flags, flags + 6), (std::vector<int>{1, 0, 2, 0, 2, 0}));
}

TEST_F(QrSegments, ShiftJisStorageDoublesSingleByteCharacters)
{
    settings.SetShiftJis(1);
    const struct {
        const char *name;
        BitWriter stream;
        std::string expected;
    } cases[] = {
        {"numeric", BitWriter().put(1, 4).put(2, 10).put(12, 7).put(0, 4), std::string("\0" "1\0" "2", 4)},
        {"alphanumeric", BitWriter().put(2, 4).put(1, 9).put(static_cast<unsigned>(an('A')), 6).put(0, 4),
         std::string("\0A", 2)},
        {"byte pair", BitWriter().put(4, 4).put(3, 8).put('A', 8).put(0x82, 8).put(0xA0, 8).put(0, 4),
         std::string("\0A\x82\xA0", 4)},
        {"lone first byte", BitWriter().put(4, 4).put(1, 8).put(0x82, 8).put(0, 4), std::string("\0\x82", 2)},
        {"kanji", BitWriter().put(8, 4).put(1, 8).put(0xD9F, 13).put(0, 4), "\x93\x5F"},
        {"fnc1", BitWriter().put(5, 4).put(4, 4).put(1, 8).put('x', 8).put(0, 4), std::string("\0\x1D\0x", 4)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decoded(c.stream), c.expected) << c.name;
}

// Version 40-L full of digits: 7,089 of them, 14,178 bytes with Shift JIS
// storage.
TEST_F(QrSegments, LargestNumericMessageFitsTheBufferDoubled)
{
    settings.SetShiftJis(1);
    BitWriter w;
    w.put(1, 4).put(7089, 14);
    for (int g = 0; g < 2363; ++g)
        w.put(static_cast<unsigned>(g % 1000), 10);
    ASSERT_EQ(w.size(), 2956u * 8);
    ASSERT_EQ(decode(w, 40), 1);
    EXPECT_EQ(qrDec.messageLength, 14178);
    EXPECT_EQ(message[14178], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&message[14170]), 8), std::string("\0" "1\0" "3\0" "6\0" "2", 8));
}

TEST_F(QrSegments, StreamEndsWhenFourBitsOrFewerRemain)
{
    // 20 bits of data in 3 codewords leave 4 bits that hold the refused
    // mode 6: they are never read.
    BitWriter w;
    w.put(4, 4).put(1, 8).put('A', 8).put(6, 4);
    EXPECT_EQ(decoded(w), "A");
    // With 12 bits left the mode is read, and mode 6 refuses the stream.
    BitWriter v;
    v.put(4, 4).put(1, 8).put('A', 8).put(6, 4).put(0, 8);
    EXPECT_EQ(decode(v), 0);
}

TEST_F(QrSegments, MalformedStreamsGiveNoDecode)
{
    const struct {
        const char *name;
        BitWriter stream;
    } cases[] = {
        {"numeric count past the end", BitWriter().put(1, 4).put(9, 10).put(123, 10)},
        {"numeric group above 999", BitWriter().put(1, 4).put(3, 10).put(1000, 10).put(0, 4)},
        {"numeric pair above 99", BitWriter().put(1, 4).put(2, 10).put(100, 7).put(0, 4)},
        {"numeric digit above 9", BitWriter().put(1, 4).put(1, 10).put(10, 4).put(0, 4)},
        {"alphanumeric pair 2025", BitWriter().put(2, 4).put(2, 9).put(2025, 11).put(0, 4)},
        {"alphanumeric pair 2047", BitWriter().put(2, 4).put(2, 9).put(2047, 11).put(0, 4)},
        {"alphanumeric single 45", BitWriter().put(2, 4).put(1, 9).put(45, 6).put(0, 4)},
        {"alphanumeric count past the end", BitWriter().put(2, 4).put(5, 9).put(0, 11)},
        {"byte count past the end", BitWriter().put(4, 4).put(200, 8).put('a', 8)},
        {"kanji count past the end", BitWriter().put(8, 4).put(3, 8).put(0xD9F, 13)},
        {"mode 6", BitWriter().put(6, 4).put(0, 12)},
        {"mode 10", BitWriter().put(10, 4).put(0, 12)},
        {"mode 15", BitWriter().put(15, 4).put(0, 12)},
        {"count field cut", BitWriter().put(4, 4).put(1, 3)},
        {"eci cut after its first byte", BitWriter().put(7, 4).put(0x80, 8)},
        {"eci cut after two bytes", BitWriter().put(7, 4).put(0xC0, 8).put(0x12, 8)},
        {"application indicator cut", BitWriter().put(9, 4).put(3, 4)},
        {"structured append cut", BitWriter().put(3, 4).put(0x1F, 8)},
        // Streams no encoder writes:
        {"kanji second byte 7F", BitWriter().put(8, 4).put(1, 8).put(0x3F, 13).put(0, 4)},
        {"kanji second byte FD", BitWriter().put(8, 4).put(1, 8).put(189, 13).put(0, 4)},
        {"eci designator 111", BitWriter().put(7, 4).put(0xE5, 8).put(4, 4).put(1, 8).put('a', 8).put(0, 4)},
        {"eci above 999999", BitWriter().put(7, 4).put(0xCF, 8).put(0x4240, 16).put(4, 4).put(1, 8).put('a', 8)},
        {"application indicator 100", BitWriter().put(9, 4).put(100, 8).put(4, 4).put(1, 8).put('a', 8).put(0, 4)},
        {"application indicator 255", BitWriter().put(9, 4).put(255, 8).put(4, 4).put(1, 8).put('a', 8).put(0, 4)},
        {"structured append after data",
         BitWriter().put(4, 4).put(1, 8).put('a', 8).put(3, 4).put(0x0F, 8).put(0xA5, 8).put(0, 4)},
        {"fnc1 after data", BitWriter().put(4, 4).put(1, 8).put('a', 8).put(5, 4).put(4, 4).put(1, 8).put('b', 8)},
        {"fnc1 twice", BitWriter().put(5, 4).put(5, 4).put(4, 4).put(1, 8).put('b', 8).put(0, 4)},
        {"fnc1 in both positions", BitWriter().put(5, 4).put(9, 4).put(37, 8).put(4, 4).put(1, 8).put('b', 8)},
        {"no data at all", BitWriter().put(0, 4).put(0x41, 8)},
        {"headers without data", BitWriter().put(3, 4).put(0x0F, 8).put(0xA5, 8).put(5, 4).put(0, 4)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decode(c.stream), 0) << c.name;
    // The largest counts on the largest symbol run past its 2,956 codewords.
    EXPECT_EQ(decode(BitWriter().put(4, 4).put(0xFFFF, 16), 40, false, 2956), 0);
    EXPECT_EQ(decode(BitWriter().put(1, 4).put(0x3FFF, 14), 40, false, 2956), 0);
    // A data count the buffers do not have.
    EXPECT_EQ(qrDecodeSegments(QR_MAX_DATA_CODEWORDS + 1), 0);
    EXPECT_EQ(qrDecodeSegments(-1), 0);
}

TEST_F(QrSegments, ValuesAtTheTopOfTheirRangeDecode)
{
    BitWriter w;
    w.put(1, 4).put(5, 10).put(999, 10).put(99, 7);
    w.put(1, 4).put(1, 10).put(9, 4);
    w.put(2, 4).put(3, 9).put(2024, 11).put(44, 6).put(0, 4);
    EXPECT_EQ(decoded(w), "999999:::");
}

TEST_F(QrSegments, MicroQrModesCountsAndTerminators)
{
    const struct {
        const char *name;
        int version;
        size_t codewords;
        BitWriter stream;
        std::string expected;
    } cases[] = {
        // M1: no mode indicator, 3-bit count, 3-bit terminator.
        {"M1 numeric", 1, 3, BitWriter().put(3, 3).put(123, 10).put(0, 3), "123"},
        {"M1 full", 1, 3, BitWriter().put(5, 3).put(123, 10).put(45, 7), "12345"},
        // M2: 1-bit mode, alphanumeric count 3 bits, terminator 5 bits.
        {"M2 alphanumeric", 2, 5, BitWriter().put(1, 1).put(2, 3).put(461, 11).put(0, 5), "AB"},
        {"M2 numeric then alphanumeric", 2, 5,
         BitWriter().put(0, 1).put(1, 4).put(7, 4).put(1, 1).put(1, 3).put(static_cast<unsigned>(an('Z')), 6),
         "7Z"},
        // M3: 2-bit mode, byte count 4 bits.
        {"M3 byte", 3, 9, BitWriter().put(2, 2).put(2, 4).put('h', 8).put('i', 8).put(0, 7), "hi"},
        // M4: 3-bit mode, Kanji count 4 bits.
        {"M4 kanji", 4, 16, BitWriter().put(3, 3).put(1, 4).put(0xD9F, 13).put(0, 9), "\x93\x5F"},
        // A terminator cut short by the end of the data counts as zeros.
        {"M4 terminator cut", 4, 16, BitWriter().put(2, 3).put(14, 5).put(0x41414141, 32).put(0x41414141, 32)
                                         .put(0x41414141, 32).put(0x4141, 16),
         "AAAAAAAAAAAAAA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decoded(c.stream, c.version, true, c.codewords), c.expected) << c.name;
    EXPECT_EQ(qrDec.eci, 3);
}

TEST_F(QrSegments, MicroQrRefusals)
{
    // M4 mode values 4 to 7 name no Micro QR mode (byte, FNC1 and ECI
    // indicators of QR Code are not Micro QR's); M2 count past the end; M4
    // bits left after the data that are no terminator and too few for a
    // segment.
    for (unsigned mode : {4u, 5u, 6u, 7u})
        EXPECT_EQ(decode(BitWriter().put(mode, 3).put(1, 5).put('e', 8).put(0x1A, 8).put(0, 9), 4, true, 16), 0)
            << mode;
    EXPECT_EQ(decode(BitWriter().put(0, 1).put(15, 4).put(999, 10), 2, true, 5), 0);
    EXPECT_EQ(decode(BitWriter().put(2, 3).put(14, 5).put(0x41414141, 32).put(0x41414141, 32)
                         .put(0x41414141, 32).put(0x4141, 16).put(1, 3).put(1, 5),
                     4, true, 16),
              0);
    // M1 holds 20 bits: its last codeword has four. Six digits need 23.
    EXPECT_EQ(decode(BitWriter().put(6, 3).put(123, 10).put(456, 10), 1, true, 3), 0);
    EXPECT_EQ(decoded(BitWriter().put(5, 3).put(123, 10).put(45, 7), 1, true, 3), "12345");
    // M3-M: 68 bits in 9 codewords.
    qrDec.eccLevel = 1;
    EXPECT_EQ(decode(BitWriter().put(2, 2).put(8, 4).put(0x41414141, 32).put(0x41414141, 32), 3, true, 9), 0);
    qrDec.eccLevel = 1;
    EXPECT_EQ(decoded(BitWriter().put(2, 2).put(7, 4).put(0x41414141, 32).put(0x414141, 24).put(0, 6), 3, true, 9),
              "AAAAAAA");
}

TEST_F(QrSegments, ErrorCorrectionCodewordsGoToTheReportLineBlockByBlock)
{
    qrDec.numCodewords = 10;
    qrDec.numBlocks = 2;
    qrDec.eccPerBlock = 2;
    for (int s = 0; s < 10; ++s)
        corrcw[s] = 0xA0 + s;
    ASSERT_EQ(decode(BitWriter().put(1, 4).put(1, 10).put(1, 4).put(0, 4)), 1);
    EXPECT_STREQ(display_string, "A6 A8 A7 A9");

    // 81 blocks of 30: more than the line holds; it ends on a whole codeword.
    qrDec.numCodewords = 3706;
    qrDec.numBlocks = 81;
    qrDec.eccPerBlock = 30;
    ASSERT_EQ(decode(BitWriter().put(1, 4).put(1, 10).put(1, 4).put(0, 4)), 1);
    const std::string line = display_string;
    EXPECT_LT(line.size(), static_cast<size_t>(DISPLAY_STRING_SIZE));
    EXPECT_EQ(line.size() % 3, 2u);
    EXPECT_NE(line.back(), ' ');
}

// Random data codewords for symbols of every count-field class: whatever the
// outcome, nothing is read or written outside the buffers, and a decoded
// message is terminated.
TEST_F(QrSegments, RandomStreamsStayInsideTheBuffers)
{
    const struct {
        bool micro;
        int version, codewords;
    } kinds[] = {{false, 1, 19}, {false, 10, 274}, {false, 27, 1468}, {false, 40, 2956},
                 {true, 1, 3},   {true, 2, 5},     {true, 3, 11},     {true, 4, 16}};
    std::mt19937 random(2024);
    int decodes = 0;
    for (int trial = 0; trial < 300; ++trial)
        for (const auto &k : kinds) {
            settings.SetShiftJis(static_cast<int8_t>(trial % 2));
            qrDec.version = k.version;
            qrDec.isMicro = k.micro ? 1 : 0;
            // Low nibbles of the first codeword pick each mode in turn.
            for (int i = 0; i < k.codewords; ++i)
                data[i] = static_cast<int32_t>(random() & 0xFF);
            data[0] = (data[0] & 0x0F) | ((trial % 16) << 4);
            if (qrDecodeSegments(k.codewords) == 1) {
                ++decodes;
                ASSERT_GE(qrDec.messageLength, 0);
                ASSERT_LT(qrDec.messageLength, OUT_MSG_BUF_SIZE);
                EXPECT_EQ(message[static_cast<size_t>(qrDec.messageLength)], 0);
            }
        }
    EXPECT_GT(decodes, 0);
}

// Random data codewords of symbols of every count-field class and every
// Micro QR: each gives the message the standard's reading gives, and a
// stream that reading refuses is no decode.
TEST_F(QrSegments, RandomStreamsReadAsTheStandardReadsThem)
{
    std::mt19937 random(39);
    int wellFormed = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const bool micro = trial % 2 == 1;
        const int version = micro ? 1 + trial / 2 % 4 : 1 + trial / 2 % 14 * 3;
        const int levels = micro ? (version == 1 ? 1 : version == 4 ? 3 : 2) : 4;
        const int level = trial / 7 % levels;
        std::vector<std::uint8_t> codewords(static_cast<size_t>(qmtest::qrDataCodewords(micro, version, level)));
        for (std::uint8_t &c : codewords)
            c = static_cast<std::uint8_t>(random() >> 24);
        // The 4-bit last codeword of M1, M3-L and M3-M, as the decoder reads it.
        if (micro && (version == 1 || (version == 3 && level <= 1)))
            codewords.back() &= 0xF0;
        qrDec.version = version;
        qrDec.isMicro = micro ? 1 : 0;
        qrDec.eccLevel = level;
        for (size_t i = 0; i < codewords.size(); ++i)
            data[i] = codewords[i];
        const std::optional<std::string> reading = qmtest::qrText(codewords, micro, version, level);
        wellFormed += reading.has_value() ? 1 : 0;
        const int decoded = qrDecodeSegments(static_cast<int>(codewords.size()));
        ASSERT_EQ(decoded == 1, reading.has_value()) << "trial " << trial;
        if (decoded == 1) {
            ASSERT_EQ(messageBytes(), *reading) << "trial " << trial;
        }
    }
    EXPECT_GT(wellFormed, 500);
}

}  // namespace
}  // namespace qrtest
