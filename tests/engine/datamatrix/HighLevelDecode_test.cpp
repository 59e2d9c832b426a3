#include "engine/datamatrix/HighLevelDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/report/ReportText.h"
#include "tests/support/ReferenceReading.h"

namespace {

struct Decoded {
    int length;
    std::string text;                  // up to the terminating 0
    std::vector<unsigned char> flags;  // one per character
    bool terminated;                   // a 0 byte follows the text
};

// Decodes the data codewords, followed by check codewords that must not be read.
Decoded decode(std::vector<unsigned char> data, int checkCodewords = 2) {
    const int numData = static_cast<int>(data.size());
    data.insert(data.end(), static_cast<std::size_t>(checkCodewords), 0xEE);
    std::vector<unsigned char> text(DM_TEXT_SIZE, 0xCC), flags(DM_TEXT_SIZE, 0);
    gs1FuncFlag = 0x80;
    macro_05_flag = macro_06_flag = 7;
    DM_Hidec hidec(data.data(), text.data(), flags.data(), numData, static_cast<int>(data.size()));
    Decoded d;
    d.length = hidec.ParseCws();
    d.text.assign(text.begin(), text.begin() + d.length);
    d.flags.assign(flags.begin(), flags.begin() + d.length);
    d.terminated = text[static_cast<std::size_t>(d.length)] == 0;
    return d;
}

std::string decoded(const std::vector<unsigned char> &data) { return decode(data).text; }

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

TEST(HighLevelDecode, AsciiCharactersDigitPairsAndUpperShift) {
    EXPECT_EQ(decoded({142, 164, 186}), "123456");  // the example of ISO/IEC 16022
    EXPECT_EQ(decoded({130}), "00");
    EXPECT_EQ(decoded({229}), "99");
    EXPECT_EQ(decoded({66, 98, 1, 128}), bytes({'A', 'a', 0, 127}));
    EXPECT_EQ(decoded({235, 66}), bytes({193}));
    EXPECT_EQ(decoded({235, 1, 235, 128}), bytes({128, 255}));

    const Decoded d = decode({66, 67});
    EXPECT_EQ(d.length, 2);
    EXPECT_TRUE(d.terminated);
    EXPECT_EQ(d.flags, std::vector<unsigned char>(2, 0));
    EXPECT_EQ(gs1FuncFlag, 0);
    EXPECT_EQ(macro_05_flag, 0);
    EXPECT_EQ(macro_06_flag, 0);
}

TEST(HighLevelDecode, PadEndsTheDataWhateverFollows) {
    EXPECT_EQ(decoded({66, 129, 66, 67}), "A");
    EXPECT_EQ(decoded({129, 175, 70}), "");
}

TEST(HighLevelDecode, Fnc1IsByte232WithFlagOneAndMarksTheFirstTwoPositions) {
    Decoded d = decode({232, 131, 66});
    EXPECT_EQ(d.text, bytes({232, '0', '1', 'A'}));
    EXPECT_EQ(d.flags, (std::vector<unsigned char>{1, 0, 0, 0}));
    EXPECT_EQ(gs1FuncFlag, 1);

    d = decode({66, 232, 67});
    EXPECT_EQ(d.text, bytes({'A', 232, 'B'}));
    EXPECT_EQ(d.flags, (std::vector<unsigned char>{0, 1, 0}));
    EXPECT_EQ(gs1FuncFlag, 2);

    // Inside the data: a separator, no position bit.
    d = decode({232, 131, 232, 66});
    EXPECT_EQ(d.flags, (std::vector<unsigned char>{1, 0, 0, 1, 0}));
    EXPECT_EQ(gs1FuncFlag, 1);
    d = decode({66, 67, 232});
    EXPECT_EQ(d.flags, (std::vector<unsigned char>{0, 0, 1}));
    EXPECT_EQ(gs1FuncFlag, 0);
}

TEST(HighLevelDecode, MacroHeadersAndTrailers) {
    EXPECT_EQ(decoded({236, 66, 67}), bytes({'[', ')', '>', 30, '0', '5', 29, 'A', 'B', 30, 4}));
    EXPECT_EQ(macro_05_flag, 1);
    EXPECT_EQ(macro_06_flag, 0);
    EXPECT_EQ(decoded({237, 131}), bytes({'[', ')', '>', 30, '0', '6', 29, '0', '1', 30, 4}));
    EXPECT_EQ(macro_05_flag, 0);
    EXPECT_EQ(macro_06_flag, 1);
}

TEST(HighLevelDecode, C40TextAndX12Triples) {
    // "AIMAIMAIM" in C40, the example of ISO/IEC 16022.
    EXPECT_EQ(decoded({230, 91, 11, 91, 11, 91, 11, 254}), "AIMAIMAIM");
    // After the unlatch ASCII resumes.
    EXPECT_EQ(decoded({230, 91, 11, 254, 66}), "AIMA");
    // Text: the same values are lower case; Shift 3 gives upper case.
    EXPECT_EQ(decoded({239, 91, 11, 254}), "aim");
    // (2, 1, 3): Shift 3, then 1, then a space.
    EXPECT_EQ(decoded({239, 12, 172}), "A ");
    EXPECT_EQ(decoded({230, 12, 172}), "a ");
    // (0, 29, 3): Shift 1 control character GS, then a space.
    EXPECT_EQ(decoded({230, 4, 140}), bytes({29, ' '}));
    // (1, 4, 5) Shift 2 '%' then '1'; (1, 20, 3) Shift 2 '?' then a space.
    EXPECT_EQ(decoded({230, 6, 230, 9, 100, 254}), "%1? ");
    // X12: (14, 1, 2) "A*>", (0, 3, 4) CR, space, '0'.
    EXPECT_EQ(decoded({238, 87, 171, 0, 125, 254}), "A*>\r 0");
}

TEST(HighLevelDecode, C40SegmentEndingOnAnOddCodewordDecodesItInAscii) {
    EXPECT_EQ(decoded({230, 91, 11, 66}), "AIMA");
    // Ending on a pair: the next codeword after the data is never read.
    EXPECT_EQ(decode({230, 91, 11}, 3).text, "AIM");
}

TEST(HighLevelDecode, C40Shift2GivesFnc1AndUpperShift) {
    // (1, 27, 3): FNC1, then a space.
    Decoded d = decode({230, 10, 124});
    EXPECT_EQ(d.text, bytes({232, ' '}));
    EXPECT_EQ(d.flags, (std::vector<unsigned char>{1, 0}));
    // (1, 30, 14): upper shift, then 'A' + 128.
    EXPECT_EQ(decoded({230, 10, 255}), bytes({193}));
    // (1, 30, 1) (27, 14, 3): upper shift, Shift 2; FNC1, then the shifted 'A'.
    d = decode({230, 10, 242, 170, 244, 254});
    EXPECT_EQ(d.text, bytes({232, 193, ' '}));
    EXPECT_EQ(d.flags, (std::vector<unsigned char>{1, 0, 0}));
}

// Values outside the C40, Text and X12 sets are written by no encoder: the
// stream is no data, not a character in their place.
TEST(HighLevelDecode, InvalidC40TextAndX12ValuesAreNoDecode) {
    const std::vector<std::vector<unsigned char>> streams = {
        {230, 5, 6, 91, 11},   // (0, 32, 5): Shift 1 with 32
        {230, 10, 175, 254},   // (1, 28, 14): Shift 2 with 28
        {230, 10, 215, 254},   // (1, 29, 14): Shift 2 with 29
        {230, 17, 143, 254},   // (2, 32, 14): Shift 3 with 32
        {239, 17, 143, 254},   // the same in Text
        {230, 250, 124, 254},  // (40, 3, 3): a first value of 40
        {239, 250, 124, 254},
        {238, 250, 1, 254},    // X12 has no value 40
        {230, 0, 0, 254},      // a pair below 1 has no values
        {230, 91, 11, 5, 6},   // "AIM", then the invalid (0, 32, 5)
    };
    for (const auto &stream : streams) {
        const Decoded d = decode(stream);
        EXPECT_EQ(d.length, 0) << int(stream[1]) << " " << int(stream[2]) << ": " << d.text;
        EXPECT_TRUE(d.terminated);
    }
}

TEST(HighLevelDecode, EdifactTriplesAndUnlatch) {
    // "ABC." in one triple, data ending with it.
    EXPECT_EQ(decoded({240, 4, 32, 238}), "ABC.");
    // A, B, unlatch: the rest of c2 is padding, ASCII resumes after it.
    EXPECT_EQ(decoded({240, 4, 39, 192, 68}), "ABC");
    // Unlatch in the first value: ASCII resumes at the triple's second codeword.
    EXPECT_EQ(decoded({240, 124, 68, 69}), "CD");
    // A, unlatch in the second value: ASCII resumes at c2.
    EXPECT_EQ(decoded({240, 5, 240, 69, 70}), "ADE");
    // Two codewords left after a triple are ASCII without an unlatch.
    EXPECT_EQ(decoded({240, 4, 32, 238, 66, 67}), "ABC.AB");
    // Two triples.
    EXPECT_EQ(decoded({240, 4, 32, 238, 4, 32, 238}), "ABC.ABC.");
}

TEST(HighLevelDecode, EdifactLatchWithFewerThanThreeCodewordsLeftReadsThemInAscii) {
    EXPECT_EQ(decoded({240, 66}), "A");
    EXPECT_EQ(decoded({240, 66, 67}), "AB");
}

TEST(HighLevelDecode, Base256FieldsWithTheirLength) {
    // Length 2 at position 2 (44 added), 'A' at 3 (193), 'B' at 4 (87).
    EXPECT_EQ(decoded({231, 46, 2, 153}), "AB");
    EXPECT_EQ(decoded({231, 46, 2, 153, 68}), "ABC");
    // Length 0: the field runs to the end of the data.
    EXPECT_EQ(decoded({231, 44, 2, 153}), "AB");
    // Length 0 with nothing left writes nothing.
    EXPECT_EQ(decoded({66, 231, 193}), "A");
}

TEST(HighLevelDecode, EncodationHelpers) {
    DM_Hidec hidec(nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(hidec.edifact_to_ascii(0), 64);
    EXPECT_EQ(hidec.edifact_to_ascii(31), 95);
    EXPECT_EQ(hidec.edifact_to_ascii(32), 32);
    EXPECT_EQ(hidec.edifact_to_ascii(63), 63);
    EXPECT_EQ(hidec.UnEncodeB256(46, 2), 2);
    EXPECT_EQ(hidec.UnEncodeB256(2, 3), 65);
    EXPECT_EQ(hidec.UnEncodeB256(0, 255), 255);  // 149 x 255 mod 255 = 0: 0 - 1
}

TEST(HighLevelDecode, StructuredAppendReaderProgrammingAndEciWriteNoData) {
    EXPECT_EQ(decoded({233, 18, 1, 2, 66}), "A");
    EXPECT_EQ(decoded({234, 66}), "A");
    EXPECT_EQ(decoded({241, 27, 66}), "A");
    EXPECT_EQ(decoded({241, 130, 10, 66}), "A");
    EXPECT_EQ(decoded({241, 200, 10, 20, 66}), "A");
    EXPECT_EQ(decoded({66, 241, 1, 67}), "AB");  // ECI 0 inside the data
}

// Streams no encoder makes: nothing of them is data, and nothing is read
// past the data codewords (the check codewords behind them are 0xEE).
TEST(HighLevelDecode, MalformedStreamsGiveNoDecode) {
    const std::vector<std::vector<unsigned char>> streams = {
        {231, 49, 2, 153},        // Base 256 length 5 with 2 bytes left
        {66, 231, 43 + 200, 1},   // a long field cut by the end of the data
        {66, 235},                // upper shift as the last codeword
        {233, 1, 2},              // Structured Append without its file id
        {66, 241},                // ECI without its designator
        {241, 200, 1},            // three-codeword designator cut short
        // Codewords no encoder writes, ISO/IEC 16022:
        {251, 182, 68},           // 251 is no ASCII codeword ("52C" is no reading of it)
        {66, 0, 68},              // nor is 0
        {66, 242, 255, 67},       // nor 242 .. 255
        {66, 236, 67},            // a macro header stands only first
        {66, 237, 67},
        {236, 236, 67},
        {66, 233, 1, 2, 3, 67},   // Structured Append stands first
        {66, 234, 67},            // so does reader programming
        {235, 130, 66},           // upper shift of a digit pair
        {235, 0, 66},             // or of codeword 0
        {235, 231, 66},           // or of a latch
        {241, 0, 66},             // ECI designators take 1 .. 254
        {241, 208, 1, 1, 66},     // beyond ECI 999999
        {241, 130, 255, 66},
    };
    for (const auto &s : streams) {
        const Decoded d = decode(s);
        EXPECT_EQ(d.length, 0);
        EXPECT_TRUE(d.terminated);
        EXPECT_EQ(gs1FuncFlag, 0);
    }
    // The flags written before the fault are cleared again.
    std::vector<unsigned char> data = {232, 66, 231, 60};
    std::vector<unsigned char> text(DM_TEXT_SIZE, 0), flags(DM_TEXT_SIZE, 0);
    DM_Hidec hidec(data.data(), text.data(), flags.data(), 4, 4);
    EXPECT_EQ(hidec.ParseCws(), 0);
    EXPECT_EQ(flags[0], 0);
}

// Random data codewords, half the streams mostly ASCII characters and digit
// pairs so that many are well-formed: each gives the text the standard's
// reading gives, and a stream that reading refuses is no decode.
TEST(HighLevelDecode, RandomStreamsReadAsTheStandardReadsThem) {
    std::mt19937 random(39);
    const int sizes[] = {3, 5, 8, 12, 18, 22, 30, 36, 44, 62};
    int wellFormed = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        std::vector<unsigned char> data(static_cast<std::size_t>(sizes[trial % 10]));
        for (unsigned char &c : data) c = static_cast<unsigned char>(random() >> 24);
        if (trial % 2 == 0)
            for (unsigned char &c : data)
                if (random() % 4 != 0) c = static_cast<unsigned char>(1 + random() % 229);
        const std::optional<std::string> reading = qmtest::dataMatrixText({data.begin(), data.end()});
        wellFormed += reading.has_value() ? 1 : 0;
        const Decoded d = decode(data);
        ASSERT_EQ(d.text, reading.value_or("")) << "trial " << trial;
        ASSERT_EQ(d.length, static_cast<int>(d.text.size()));
    }
    EXPECT_GT(wellFormed, 5000);
}

TEST(HighLevelDecode, TheLargestStreamsFitTheBuffer) {
    // Digit pairs: 2178 codewords give 4356 characters, which fit; with a
    // macro first, its header and trailer too.
    Decoded d = decode(std::vector<unsigned char>(2178, 130));
    EXPECT_EQ(d.length, 4356);
    EXPECT_TRUE(d.terminated);
    std::vector<unsigned char> macro(2178, 130);
    macro[0] = 236;
    d = decode(macro);
    EXPECT_EQ(d.length, 7 + 4354 + 2);
    EXPECT_TRUE(d.terminated);
}

}  // namespace

namespace {

TEST(HighLevelDecode, SharedFlagBufferIsClearedBeforeEachPass) {
    unsigned char *flags = dm_outFlags();
    ASSERT_NE(flags, nullptr);
    std::fill(flags, flags + DM_OUT_FLAGS_SIZE, 0xAB);
    initStrFlags();
    EXPECT_EQ(std::count(flags, flags + DM_OUT_FLAGS_SIZE, 0), DM_OUT_FLAGS_SIZE);

    std::vector<unsigned char> data = {66, 232, 67};
    std::vector<unsigned char> text(DM_TEXT_SIZE, 0);
    DM_Hidec hidec(data.data(), text.data(), flags, 3, 3);
    EXPECT_EQ(hidec.ParseCws(), 3);
    EXPECT_EQ(flags[1], 1);
    initStrFlags();
    EXPECT_EQ(flags[1], 0);
}

}  // namespace
