// Matrix symbols whose error correction holds but whose data codewords no
// encoder writes, through qmverify: they are no symbol, never data read from
// them; the same symbols made of well-formed codewords read as they encode.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/RenderCodewords.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

struct Case {
    const char *name;
    int symbology;           // BARCODE_DATAMATRIX (size 10 x 10), BARCODE_QRCODE or BARCODE_MICROQR
    int version;             // QR Code 1-40, Micro QR M1-M4
    int level;               // 0-3: L, M, Q, H
    std::vector<std::uint8_t> codewords;
    const char *expected;    // as qmverify prints it; "" for no decode
};

qmtest::Symbol symbolOf(const Case &c)
{
    if (c.symbology == BARCODE_DATAMATRIX)
        return qmtest::dataMatrixOfCodewords(1, c.codewords, true);
    return qmtest::qrOfCodewords(c.symbology == BARCODE_MICROQR, c.version, c.level, 1, c.codewords, true);
}

class Codewords : public ::testing::TestWithParam<Case> {};

TEST_P(Codewords, ReadAsTheStandardSaysOrNotAtAll)
{
    const Case &c = GetParam();
    qmtest::FrameSpec spec;
    spec.pixelsPerModule = 6;
    spec.angleDeg = 8;
    qmtest::TempDir dir;
    const qmtest::Line l =
        qmtest::verify_frame(qmtest::renderFrame(symbolOf(c), spec), "--set DmxEnabled=1 --set QrEnabled=1", dir);
    if (*c.expected == '\0') {
        EXPECT_EQ(l.decoded, 0) << l.data;
        EXPECT_EQ(l.data, "");
    } else {
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.code, c.symbology == BARCODE_DATAMATRIX ? 20 : 22);
        EXPECT_EQ(l.data, c.expected);
    }
}

// QR Code and Micro QR pad codewords.
std::vector<std::uint8_t> padded(std::vector<std::uint8_t> c, std::size_t n)
{
    for (std::size_t i = 0; c.size() < n; ++i)
        c.push_back(i % 2 == 0 ? 236 : 17);
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, Codewords,
    ::testing::Values(
        // Data Matrix 10 x 10, ISO/IEC 16022 ASCII encodation: 251 is no
        // codeword (it would not be "52C"); a macro header stands only first.
        Case{"DataMatrixUnusedCodeword", BARCODE_DATAMATRIX, 0, 0, {251, 182, 68}, ""},
        Case{"DataMatrixMacroInTheMiddle", BARCODE_DATAMATRIX, 0, 0, {66, 236, 67}, ""},
        Case{"DataMatrixMacroFirst", BARCODE_DATAMATRIX, 0, 0, {236, 66, 67}, "[)>\\x1E05\\x1DAB\\x1E\\x04"},
        Case{"DataMatrixDigitPairs", BARCODE_DATAMATRIX, 0, 0, {142, 164, 186}, "123456"},
        // Micro QR M4-L: 100 is no Micro QR mode (it is QR Code's byte mode),
        // here with count 3 and "abc"; 000 is numeric, count 3, "123".
        Case{"MicroQrM4ModeFour", BARCODE_MICROQR, 4, 0, padded({131, 97, 98, 99, 0, 0}, 16), ""},
        Case{"MicroQrM4Numeric", BARCODE_MICROQR, 4, 0, padded({1, 143, 96, 0}, 16), "123"},
        // Micro QR M1 holds 20 bits: count 6 (110), 123, then 0111001 and
        // the 3 bits it has not: the count runs past the data.
        Case{"MicroQrM1CountPastItsBits", BARCODE_MICROQR, 1, 0, {195, 219, 144}, ""},
        Case{"MicroQrM1FiveDigits", BARCODE_MICROQR, 1, 0, {163, 218, 208}, "12345"},
        // QR Code 1-L Kanji 1000, count 1, value 63: Shift JIS 0x817F is no
        // character; 0xD9F is 0x935F.
        Case{"QrKanjiWithNoShiftJisCharacter", BARCODE_QRCODE, 1, 0, padded({128, 16, 31, 128}, 19), ""},
        Case{"QrKanji", BARCODE_QRCODE, 1, 0, padded({128, 22, 207, 128}, 19), "\\x93_"}),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
