// PDF417 high-level decoding on codeword streams worked out by hand from the
// compaction rules of ISO/IEC 15438.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/appstd/EncodationAnalysis.h"
#include "engine/stacked/Pdf417Decoder.h"

namespace {

struct Decoded {
    std::string data;
    int length;
};

// Decodes the stream; the symbol length descriptor is the stream's length
// unless given.
Decoded decode(std::vector<int32_t> stream, int sld = -1)
{
    stream.insert(stream.begin(), sld < 0 ? static_cast<int32_t>(stream.size() + 1) : sld);
    InitPDF();
    pdfDecoder->isCCC = 0;
    char out[PDF_DATA_LEN];
    const int n = PerformPDFHighLevelDecode(stream.data(), static_cast<int>(stream.size()), out);
    return {std::string(out, static_cast<size_t>(n)), n};
}

// Text codeword of two values.
constexpr int32_t tx(int high, int low)
{
    return 30 * high + low;
}

// "ABCDEF" and bytes 0x80 .. 0x85 as five base-900 codewords.
const std::vector<int32_t> kAbcdef = {109, 326, 368, 127, 330};
const std::vector<int32_t> kHighBytes = {215, 318, 502, 193, 33};

std::vector<int32_t> cat(std::vector<std::vector<int32_t>> parts)
{
    std::vector<int32_t> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Pdf417HighLevel, AlphaLowerLatchThenLowerCase)
{
    // B, then latch to lower case; 0 then gives a a.
    EXPECT_EQ(decode({tx(1, 27), tx(0, 0)}).data, "Baa");
}

TEST(Pdf417HighLevel, PunctuationShiftKeepsAlpha)
{
    // Shift to punctuation: value 0 is ';'; then A A in alpha again.
    EXPECT_EQ(decode({tx(29, 0), tx(0, 0)}).data, ";AA");
}

TEST(Pdf417HighLevel, AShiftAsSecondValueActsOnTheNextCodeword)
{
    EXPECT_EQ(decode({tx(0, 29), tx(1, 0)}).data, "A<A");
}

TEST(Pdf417HighLevel, MixedAndPunctuationLatches)
{
    // A, mixed latch; 1 2; punctuation latch, 20 is '"'; '"' '|'; alpha
    // latch, C.
    EXPECT_EQ(decode({tx(0, 28), tx(1, 2), tx(25, 20), tx(20, 21), tx(29, 2)}).data, "A12\"\"|C");
}

TEST(Pdf417HighLevel, ByteLatch901GroupsOfSixAndSingleBytes)
{
    // Six codewords before a text latch: six bytes from the first five, one
    // from the sixth; then text.
    EXPECT_EQ(decode(cat({{901}, kAbcdef, {71, 900, tx(1, 26)}})).data, "ABCDEFGB ");
    // Exactly five byte codewords at the end: five single bytes.
    EXPECT_EQ(decode({901, 65, 66, 67, 68, 69}).data, "ABCDE");
}

TEST(Pdf417HighLevel, ByteLatch924FiveCodewordsGiveSixBytes)
{
    const Decoded d = decode(cat({{924}, kHighBytes, kAbcdef}));
    EXPECT_EQ(d.data, std::string("\x80\x81\x82\x83\x84\x85" "ABCDEF"));
    EXPECT_EQ(d.length, 12);
}

TEST(Pdf417HighLevel, ByteShiftInsideText)
{
    EXPECT_EQ(decode({tx(0, 1), 913, 0x1FF, tx(2, 3)}).data, std::string("AB\xFF" "CD"));
}

TEST(Pdf417HighLevel, NumericGroupKeepsItsLeadingZeros)
{
    // 1 624 434 632 282 200 = 1000213298174000 in base 900.
    EXPECT_EQ(decode({902, 1, 624, 434, 632, 282, 200}).data, "000213298174000");
}

TEST(Pdf417HighLevel, NumericGroupsOfFifteenCodewords)
{
    // Fifty digits: the first 44 behind a leading 1 in fifteen codewords,
    // the last six in three.
    const std::string digits = "01234567890123456789012345678901234567890123456789";
    EXPECT_EQ(decode({902, 442, 468, 658, 254, 249, 833, 72, 640, 676, 489, 54, 267, 648, 11, 223, 1, 718, 589}).data,
              digits);
}

TEST(Pdf417HighLevel, CompositeFlagOnlyRightAfterTheLengthDescriptor)
{
    Decoded d = decode({920, tx(1, 1)});
    EXPECT_EQ(d.data, "BB");
    EXPECT_EQ(pdfDecoder->isCCC, 1);
    d = decode({tx(1, 1), 920, tx(1, 1)});
    EXPECT_EQ(d.data, "BBBB");
    EXPECT_EQ(pdfDecoder->isCCC, 0);
}

TEST(Pdf417HighLevel, MacroControlBlockSegmentAndFileId)
{
    // "AB", then segment index 100002 = 900 x 111 + 102, file ID 017 005,
    // then an optional field and the terminator.
    const Decoded d = decode({tx(0, 1), 928, 111, 102, 17, 5, 923, 1, 922});
    EXPECT_EQ(d.data, "AB");
    EXPECT_EQ(pdfDecoder->hasControlBlock, 1);
    EXPECT_STREQ(pdfDecoder->segmentIndexText, "00002");
    EXPECT_STREQ(pdfDecoder->fileIdText, "017005");
}

// The encodation table shows each codeword whole, in decimal: the mode
// codewords 900 and 928 as they are, not by their low byte.
TEST(Pdf417HighLevel, EncodationTableShowsWholeCodewordValues)
{
    EncodationAnalysis table;
    EncodationAnalysis *const saved = encodationAnalysis;
    encodationAnalysis = &table;
    decode({tx(0, 1), 900, tx(2, 3), 928, 111, 102, 17, 5, 922});
    encodationAnalysis = saved;
    std::vector<std::pair<std::string, std::string>> rows;
    char codeword[256], result[256];
    for (int cursor = 0;; ++cursor) {
        codeword[0] = result[0] = '\0';
        int at = cursor;
        table.GetCodeword(&at, codeword, sizeof codeword);
        if (at == -1)
            break;
        table.GetResult(&at, result, sizeof result);
        rows.emplace_back(codeword, result);
    }
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], std::make_pair(std::string("010"), std::string("Symbol Length Desc.")));
    EXPECT_EQ(rows[2], std::make_pair(std::string("900"), std::string("Latch to Text Mode")));
    EXPECT_EQ(rows[4], std::make_pair(std::string("928"), std::string("Macro Marker")));
}

TEST(Pdf417HighLevel, AShortControlBlockEndsTheData)
{
    const Decoded d = decode({tx(0, 1), 928, 111, 102, tx(0, 1)}, 5);
    EXPECT_EQ(d.data, "AB");
    EXPECT_EQ(pdfDecoder->hasControlBlock, 1);
    EXPECT_STREQ(pdfDecoder->segmentIndexText, "");
}

TEST(Pdf417HighLevel, EciParametersAreNotData)
{
    // 926 with its two parameters (ECI 900 x (0 + 1) + 26), 927 with one,
    // 925 with one.
    EXPECT_EQ(decode({926, 0, 26, tx(1, 2)}).data, "BC");
    EXPECT_EQ(decode({tx(1, 2), 927, 26, tx(3, 4)}).data, "BCDE");
    EXPECT_EQ(decode({901, 65, 925, 7, 66}).data, "AB");
}

TEST(Pdf417HighLevel, AnInvalidCodewordEndsTheData)
{
    EXPECT_EQ(decode({tx(0, 1), 929, tx(0, 1)}).data, "AB");
    EXPECT_EQ(decode({tx(0, 1), -1, tx(0, 1)}).data, "AB");
}

TEST(Pdf417HighLevel, ALengthDescriptorBeyondTheStreamStopsAtItsEnd)
{
    // Stale codewords after the stream must not be read.
    InitPDF();
    for (int32_t &c : pdfDecoder->cwStream)
        c = tx(25, 25);
    EXPECT_EQ(decode({tx(0, 1), tx(2, 3)}, 900).data, "ABCD");
}

TEST(Pdf417HighLevel, DataNeverRunsPastItsBuffer)
{
    // 928 numeric codewords would give over 2,700 digits.
    std::vector<int32_t> s{902};
    s.insert(s.end(), 927, 899);
    const Decoded d = decode(s);
    EXPECT_EQ(d.length, PDF_DATA_LEN - 1);
}

TEST(Pdf417HighLevel, AFileIdOfEveryCodewordStaysInItsBuffer)
{
    std::vector<int32_t> s{928, 111, 102};
    s.insert(s.end(), 925, 899);
    decode(s);
    const size_t digits = std::string(pdfDecoder->fileIdText).size();
    EXPECT_LT(digits, static_cast<size_t>(PDF_FILE_ID_LEN));
    EXPECT_GT(digits, static_cast<size_t>(PDF_FILE_ID_LEN - 7));
    EXPECT_EQ(digits % 3, 0u);
}

}  // namespace
