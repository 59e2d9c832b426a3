// Symbols libzint encodes, read back through the placement, the codeword
// correction and the high-level decoding: the finder and alignment patterns
// are stripped from zint's module matrix, the codewords taken through
// ecc200's mapping, damaged, corrected and decoded to the text zint encoded.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/Ecc200Placement.h"
#include "engine/datamatrix/HighLevelDecode.h"
#include "engine/report/ReportText.h"
#include "tests/engine/datamatrix/PlacementFixture.h"
#include "tests/engine/datamatrix/RsTestCode.h"
#include "tests/support/RenderSymbol.h"

namespace {

using dmxtest::PlacementTest;

// A size as zint selects it, with its data-region size from ISO/IEC 16022.
struct SizeCase {
    int option2;
    int rows, cols;
    int regionRows, regionCols;
};

const SizeCase kSizes[] = {
    {1, 10, 10, 8, 8},      {2, 12, 12, 10, 10},    {3, 14, 14, 12, 12},    {4, 16, 16, 14, 14},
    {5, 18, 18, 16, 16},    {6, 20, 20, 18, 18},    {7, 22, 22, 20, 20},    {8, 24, 24, 22, 22},
    {9, 26, 26, 24, 24},    {10, 32, 32, 14, 14},   {11, 36, 36, 16, 16},   {12, 40, 40, 18, 18},
    {13, 44, 44, 20, 20},   {14, 48, 48, 22, 22},   {15, 52, 52, 24, 24},   {25, 8, 18, 6, 16},
    {26, 8, 32, 6, 14},     {27, 12, 26, 10, 24},   {28, 12, 36, 10, 16},   {29, 16, 36, 14, 16},
    {30, 16, 48, 14, 22},
};

// Symbol module of mapping position (i, j): each data region sits inside its
// own one-module border of finder and clock track.
bool mapped_module_dark(const qmtest::Piece &piece, const SizeCase &s, int i, int j) {
    const int row = i / s.regionRows * (s.regionRows + 2) + 1 + i % s.regionRows;
    const int col = j / s.regionCols * (s.regionCols + 2) + 1 + j % s.regionCols;
    return piece.at(row, col).dark;
}

struct Read {
    std::vector<unsigned char> codewords;  // as placed, before any damage
    int data = 0, check = 0, blocks = 0;
};

// Text for a size: the family's pattern cut to the longest length zint fits.
std::string fitted(const std::string &pattern, const SizeCase &s, int capacity, qmtest::SymbolSpec *spec) {
    std::string text;
    while (static_cast<int>(text.size()) < 3 * capacity) text += pattern;
    for (std::size_t length = text.size(); length > 0; length = length * 9 / 10) {
        spec->option2 = s.option2;
        spec->data = text.substr(0, length);
        try {
            qmtest::encodeSymbol(*spec);
            return spec->data;
        } catch (const std::runtime_error &) {
        }
    }
    throw std::runtime_error("no text fits");
}

class RoundTrip : public PlacementTest {
protected:
    // Encodes, looks the size up, places and reads the codewords into finarray.
    Read Encode(const qmtest::SymbolSpec &spec, const SizeCase &s) {
        const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
        const qmtest::Piece &piece = symbol.pieces.at(0);
        Read r;
        EXPECT_EQ(piece.rows, s.rows);
        EXPECT_EQ(piece.cols, s.cols);
        tdm->rows = s.rows;
        tdm->cols = s.cols;
        EXPECT_EQ(tdm->CalcCWinfo(), 1);
        const int mappingRows = s.rows - 2 * (s.rows / (s.regionRows + 2));
        const int mappingCols = s.cols - 2 * (s.cols / (s.regionCols + 2));
        tdm->rows = mappingRows;
        tdm->cols = mappingCols;
        tdm->ecc200();
        std::fill(std::begin(finarray), std::end(finarray), 0);
        std::fill(std::begin(ccw_str), std::end(ccw_str), 0);
        std::fill(std::begin(era_pos), std::end(era_pos), 0);
        for (int i = 0; i < mappingRows; ++i)
            for (int j = 0; j < mappingCols; ++j) {
                const int v = arrayVals[i * mappingCols + j];
                if (v <= 1 || !mapped_module_dark(piece, s, i, j)) continue;
                finarray[v / 10 - 1] |= static_cast<unsigned char>(1 << (8 - v % 10));
            }
        r.data = tdm->NumDataCW();
        r.check = tdm->NumCorrCW();
        r.blocks = tdm->numBlocks;
        r.codewords.assign(finarray, finarray + r.data + r.check);
        return r;
    }

    // The pattern cut to fit the size, encoded and read; the text in *text.
    Read EncodeFitted(const SizeCase &s, const char *pattern, std::string *text) {
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_DATAMATRIX;
        tdm->rows = s.rows;
        tdm->cols = s.cols;
        EXPECT_EQ(tdm->CalcCWinfo(), 1);
        *text = fitted(pattern, s, tdm->NumDataCW(), &spec);
        return Encode(spec, s);
    }

    // The corrected codewords decoded as the run decodes them.
    std::string Decode(const Read &r, std::vector<unsigned char> *flags = nullptr) {
        std::vector<unsigned char> text(DM_TEXT_SIZE, 0), f(DM_TEXT_SIZE, 0);
        DM_Hidec hidec(ccw_str, text.data(), f.data(), r.data, r.data + r.check);
        const int length = hidec.ParseCws();
        if (flags != nullptr) flags->assign(f.begin(), f.begin() + length);
        return std::string(text.begin(), text.begin() + length);
    }

    // Damages `count` codewords of block j, spread over the block.
    static void Damage(const Read &r, int j, int count, unsigned char pattern) {
        const int n = (r.data + r.check) / r.blocks;
        for (int m = 0; m < count; ++m) {
            const int k = m * n / count;  // position within the block
            const int perBlockData = r.data / r.blocks;
            const int index = k < perBlockData ? j + k * r.blocks : r.data + j + (k - perBlockData) * r.blocks;
            finarray[index] ^= pattern;
        }
    }
};

const char *const kFamilies[] = {
    "Quilmark 2D verifier: ABC-123/xyz @ 45.6% #",
    "AIMAIM 12345 ABCDEFGHIJKLMNOP",
    "the quick brown fox jumps over the lazy dog ",
    "ABC*123>XYZ\r",
    "0123456789",
    "Gr\xc3\xbc\xc3\x9f" "e \xe9\xe8\xff\x80\x01 bytes ",
};

class EverySize : public RoundTrip, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(EverySize, ZintSymbolsReadBackThroughCorrectionToTheirText) {
    const SizeCase s = GetParam();
    int family = 0;
    for (const char *pattern : kFamilies) {
        std::string text;
        const Read clean = EncodeFitted(s, pattern, &text);
        SCOPED_TRACE("family " + std::to_string(family++) + ": " + text);

        // Clean.
        ASSERT_EQ(DoECC(clean.data, clean.check, DMX_PRIME_POLY), 1);
        EXPECT_EQ(std::vector<unsigned char>(ccw_str, ccw_str + clean.data + clean.check), clean.codewords);
        EXPECT_EQ(Decode(clean), text);

        // Each block damaged to its capacity.
        const int capacity = clean.check / clean.blocks / 2;
        for (int j = 0; j < clean.blocks; ++j) Damage(clean, j, capacity, static_cast<unsigned char>(0x5A + j));
        std::fill(std::begin(ccw_str), std::end(ccw_str), 0);
        ASSERT_EQ(DoECC(clean.data, clean.check, DMX_PRIME_POLY), 1);
        EXPECT_EQ(std::vector<unsigned char>(ccw_str, ccw_str + clean.data + clean.check), clean.codewords);
        EXPECT_EQ(Decode(clean), text);
    }
}

TEST_P(EverySize, OneErrorPastTheCapacityOfABlockFailsTheSymbol) {
    std::string text;
    const Read clean = EncodeFitted(GetParam(), kFamilies[0], &text);
    const int capacity = clean.check / clean.blocks / 2;
    // The last block one past its capacity, the others within it.
    for (int j = 0; j < clean.blocks; ++j)
        Damage(clean, j, j == clean.blocks - 1 ? capacity + 1 : capacity, 0x33);
    EXPECT_EQ(DoECC(clean.data, clean.check, DMX_PRIME_POLY), 0);
    if (clean.blocks == 2) {
        // The good block is still corrected into its positions.
        for (int k = 0; k < clean.data + clean.check; k += 2) EXPECT_EQ(ccw_str[k], clean.codewords[k]) << k;
    }
}

std::string SizeName(const ::testing::TestParamInfo<SizeCase> &info) {
    return "S" + std::to_string(info.param.rows) + "x" + std::to_string(info.param.cols);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EverySize, ::testing::ValuesIn(kSizes), SizeName);

// One symbol, 44 x 44, per encodation feature, with the codeword that shows
// zint really used it.
struct Feature {
    const char *name;
    std::string data;
    int inputMode;
    int eci;
    int structappCount;
    unsigned char marker;  // a codeword the stream must hold
    std::string expected;
};

std::string with_fnc1(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string &p : parts) s += p;
    return s;
}

class Features : public RoundTrip, public ::testing::WithParamInterface<Feature> {};

TEST_P(Features, DecodeToWhatZintEncoded) {
    const Feature f = GetParam();
    const SizeCase s = kSizes[12];
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_DATAMATRIX;
    spec.option2 = s.option2;
    spec.data = f.data;
    spec.inputMode = f.inputMode;
    spec.eci = f.eci;
    if (f.structappCount > 0) {
        spec.structappIndex = 1;
        spec.structappCount = f.structappCount;
    }
    const Read clean = Encode(spec, s);
    ASSERT_NE(std::find(clean.codewords.begin(), clean.codewords.begin() + clean.data, f.marker),
              clean.codewords.begin() + clean.data)
        << "zint did not use codeword " << int(f.marker);
    ASSERT_EQ(DoECC(clean.data, clean.check, DMX_PRIME_POLY), 1);
    std::vector<unsigned char> flags;
    EXPECT_EQ(Decode(clean, &flags), f.expected);
    for (std::size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(flags[i], static_cast<unsigned char>(f.expected[i]) == 232 ? 1 : 0) << i;
}

const std::string kF1(1, static_cast<char>(232));

const Feature kFeatures[] = {
    {"C40", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEF", DATA_MODE, 0, 0, 230,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEF"},
    {"Text", "abcdefghijklmnopqrstuvwxyz0123456789abcdef", DATA_MODE, 0, 0, 239,
     "abcdefghijklmnopqrstuvwxyz0123456789abcdef"},
    {"X12", "ABC*DEF>GHI\rJKL*MNO>PQR\rSTU*VWX>YZ0\r", DATA_MODE, 0, 0, 238,
     "ABC*DEF>GHI\rJKL*MNO>PQR\rSTU*VWX>YZ0\r"},
    {"Edifact", "A.B.C.D.E.F.G.H.I.J.K.L.M.N.O.P.Q.R.S.T.U.V", DATA_MODE, 0, 0, 240,
     "A.B.C.D.E.F.G.H.I.J.K.L.M.N.O.P.Q.R.S.T.U.V"},
    {"Base256", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\xfe\xff", DATA_MODE, 0, 0, 231,
     "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\xfe\xff"},
    {"GS1", "[01]09501101530003[17]140704[10]AB-123[21]XYZ", GS1_MODE, 0, 0, 232,
     with_fnc1({kF1, "0109501101530003", "17140704", "10AB-123", kF1, "21XYZ"})},
    {"Macro05", "[)>\x1e" "05\x1d" "ABC123\x1e\x04", DATA_MODE, 0, 0, 236, "[)>\x1e" "05\x1d" "ABC123\x1e\x04"},
    {"Macro06", "[)>\x1e" "06\x1d" "12345\x1e\x04", DATA_MODE, 0, 0, 237, "[)>\x1e" "06\x1d" "12345\x1e\x04"},
    {"StructuredAppend", "PART ONE", DATA_MODE, 0, 2, 233, "PART ONE"},
    {"Eci", "Gr\xc3\xbc\xc3\x9f" "e", DATA_MODE, 26, 0, 241, "Gr\xc3\xbc\xc3\x9f" "e"},
};

std::string FeatureName(const ::testing::TestParamInfo<Feature> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Encodations, Features, ::testing::ValuesIn(kFeatures), FeatureName);

TEST_F(RoundTrip, Gs1DataSetsTheFirstPositionFlag) {
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_DATAMATRIX;
    spec.option2 = kSizes[4].option2;
    spec.data = "[01]09501101530003";
    spec.inputMode = GS1_MODE;
    const Read clean = Encode(spec, kSizes[4]);
    ASSERT_EQ(DoECC(clean.data, clean.check, DMX_PRIME_POLY), 1);
    EXPECT_EQ(Decode(clean), kF1 + "0109501101530003");
    EXPECT_EQ(gs1FuncFlag, 1);
}

TEST_F(RoundTrip, ErasuresOfTheSecondBlockAreTakenAtItsOwnPositions) {
    // 52 x 52: codewords at odd positions belong to the second block.
    std::string text;
    const Read clean = EncodeFitted(kSizes[14], kFamilies[0], &text);
    ASSERT_EQ(clean.blocks, 2);
    // 40 erasures in block 1 (of 42 check codewords, beyond 21 errors).
    for (int m = 0; m < 40; ++m) {
        const int index = 1 + 2 * (3 * m);
        finarray[index] = 0;
        era_pos[index] = 1;
    }
    ASSERT_EQ(DoECC(clean.data, clean.check, DMX_PRIME_POLY), 1);
    EXPECT_EQ(Decode(clean), text);
}

TEST_F(RoundTrip, BlankDataIsNoSymbol) {
    // The all-zero block is a codeword, but no symbol.
    tdm->rows = tdm->cols = 10;
    ASSERT_EQ(tdm->CalcCWinfo(), 1);
    std::fill(std::begin(finarray), std::end(finarray), 0);
    std::fill(std::begin(era_pos), std::end(era_pos), 0);
    EXPECT_EQ(DoECC(3, 5, DMX_PRIME_POLY), 0);

    // Data all 255 with its check codewords: a solid area, no symbol either.
    const std::vector<int> solid = rstest::encode(rstest::Field(256, DMX_PRIME_POLY), {255, 255, 255}, 5);
    std::copy(solid.begin(), solid.end(), finarray);
    EXPECT_EQ(DoECC(3, 5, DMX_PRIME_POLY), 0);
    // One data codeword different: a symbol.
    const std::vector<int> block = rstest::encode(rstest::Field(256, DMX_PRIME_POLY), {255, 254, 255}, 5);
    std::copy(block.begin(), block.end(), finarray);
    EXPECT_EQ(DoECC(3, 5, DMX_PRIME_POLY), 1);
}

TEST_F(RoundTrip, CountsTheBlocksCannotHoldAreRefused) {
    tdm->rows = tdm->cols = 52;
    ASSERT_EQ(tdm->CalcCWinfo(), 1);
    EXPECT_EQ(DoECC(203, 84, DMX_PRIME_POLY), 0);  // not dealt evenly
    EXPECT_EQ(DoECC(2000, 600, DMX_PRIME_POLY), 0);  // beyond the buffers
    tdm->rows = tdm->cols = 48;
    ASSERT_EQ(tdm->CalcCWinfo(), 1);
    EXPECT_EQ(DoECC(200, 68, DMX_PRIME_POLY), 0);  // a block longer than the field
    tdm->numBlocks = 0;
    EXPECT_EQ(DoECC(3, 5, DMX_PRIME_POLY), 0);
}

}  // namespace
