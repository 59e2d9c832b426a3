// Matrix symbols made from codewords equal, module for module, the symbols
// libzint encodes for the same codewords: the codewords are worked out by
// hand from ISO/IEC 16022 and from the examples of ISO/IEC 18004.

#include "tests/support/RenderCodewords.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qmtest {
namespace {

std::vector<bool> modulesOf(const Symbol &s)
{
    std::vector<bool> dark;
    for (const Module &m : s.pieces.at(0).modules)
        dark.push_back(m.dark);
    return dark;
}

// The dark area drawn equals the dark modules: the shapes follow the modules.
double shapeArea(const Symbol &s)
{
    double a = 0;
    for (const Shape &sh : s.shapes)
        a += sh.width * sh.height;
    return a;
}

Symbol zint(int symbology, const std::string &data, int option1, int option2, int option3)
{
    SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.option1 = option1;
    spec.option2 = option2;
    spec.option3 = option3;
    spec.quietZones = true;
    return encodeSymbol(spec);
}

TEST(RenderCodewords, DataMatrixOfDigitPairsIsZintsSymbol)
{
    // "123456" in ASCII encodation: digit pairs 12, 34, 56 as 130 + pair.
    const Symbol made = dataMatrixOfCodewords(1, {142, 164, 186}, true);
    const Symbol encoded = zint(BARCODE_DATAMATRIX, "123456", -1, 1, 0);
    EXPECT_EQ(modulesOf(made), modulesOf(encoded));
    EXPECT_DOUBLE_EQ(made.width, encoded.width);
    EXPECT_DOUBLE_EQ(shapeArea(made), shapeArea(encoded));
    EXPECT_EQ(dataMatrixDataCodewords(1), 3);
    // 44 x 44 (option 13): 144 data codewords over four regions.
    EXPECT_EQ(dataMatrixDataCodewords(13), 144);
}

TEST(RenderCodewords, DataMatrixOfTwoBlocksIsZintsSymbol)
{
    // 52 x 52: 204 data codewords in two interleaved blocks. "A" is 66, then
    // the pad 129 and the pads of the 253-state algorithm: pad at position k
    // (1-based) is 129 + (149 k mod 253) + 1, less 254 above 254.
    std::vector<std::uint8_t> data{66, 129};
    for (int k = 3; k <= 204; ++k) {
        int pad = 129 + (149 * k) % 253 + 1;
        data.push_back(static_cast<std::uint8_t>(pad > 254 ? pad - 254 : pad));
    }
    EXPECT_EQ(modulesOf(dataMatrixOfCodewords(15, data, false)),
              modulesOf(zint(BARCODE_DATAMATRIX, "A", -1, 15, 0)));
}

TEST(RenderCodewords, QrCodeOfTheStandardsExampleIsZintsSymbol)
{
    // "01234567" at 1-M: 0001 0000001000 0000001100 0101011001 1000011, the
    // terminator, then the pad codewords 236 and 17 in turn.
    const std::vector<std::uint8_t> data{16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17};
    EXPECT_EQ(qrDataCodewords(false, 1, 1), 16);
    for (int mask : {0, 5, 7})
        EXPECT_EQ(modulesOf(qrOfCodewords(false, 1, 1, mask, data, true)),
                  modulesOf(zint(BARCODE_QRCODE, "01234567", 2, 1, (mask + 1) << 8)))
            << "mask " << mask;
}

TEST(RenderCodewords, MicroQrOfTheStandardsExamplesIsZintsSymbol)
{
    // "01234567" at M2-L: 0 0100 (mode, count 8), then 10 + 10 + 7 bits.
    EXPECT_EQ(modulesOf(qrOfCodewords(true, 2, 0, 1, {64, 24, 172, 195, 0}, true)),
              modulesOf(zint(BARCODE_MICROQR, "01234567", 1, 2, 2 << 8)));
    // "123" at M1: count 011, 0001111011, terminator 000, then the 4-bit codeword.
    EXPECT_EQ(modulesOf(qrOfCodewords(true, 1, 0, 2, {99, 216, 0}, true)),
              modulesOf(zint(BARCODE_MICROQR, "123", -1, 1, 3 << 8)));
    // Only the high four bits of the 4-bit codeword are drawn.
    EXPECT_EQ(modulesOf(qrOfCodewords(true, 1, 0, 2, {99, 216, 15}, true)),
              modulesOf(qrOfCodewords(true, 1, 0, 2, {99, 216, 0}, true)));
}

TEST(RenderCodewords, WrongCountsAndSizesAreRefused)
{
    EXPECT_THROW(dataMatrixOfCodewords(1, {1, 2}, true), std::invalid_argument);
    EXPECT_THROW(qrOfCodewords(false, 1, 0, 0, {1, 2, 3}, true), std::invalid_argument);
    EXPECT_THROW(qrDataCodewords(true, 1, 1), std::invalid_argument);  // M1 has no level M
    EXPECT_THROW(qrDataCodewords(false, 41, 0), std::invalid_argument);
    EXPECT_THROW(qrOfCodewords(true, 2, 0, 4, std::vector<std::uint8_t>(5), true), std::invalid_argument);
    EXPECT_EQ(randomCodewords(12, 7), randomCodewords(12, 7));
    EXPECT_NE(randomCodewords(12, 7), randomCodewords(12, 8));
}

}  // namespace
}  // namespace qmtest
