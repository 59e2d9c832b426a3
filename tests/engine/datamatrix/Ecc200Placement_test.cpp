#include "engine/datamatrix/Ecc200Placement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/datamatrix/DmxCodewords.h"
#include "tests/engine/datamatrix/PlacementFixture.h"

namespace {

using dmxtest::PlacementTest;

// The mapping matrices of ISO/IEC 16022, codeword c bit b as 10 c + b, the
// fixed corner modules as 1: the 8 x 8 matrix of a 10 x 10 symbol ...
const int kMatrix8x8[8][8] = {
    {21, 22, 36, 37, 38, 43, 44, 45}, {23, 24, 25, 51, 52, 46, 47, 48},
    {26, 27, 28, 53, 54, 55, 11, 12}, {15, 61, 62, 56, 57, 58, 13, 14},
    {18, 63, 64, 65, 81, 82, 16, 17}, {72, 66, 67, 68, 83, 84, 85, 71},
    {74, 75, 31, 32, 86, 87, 88, 73}, {77, 78, 33, 34, 35, 41, 42, 76},
};

// ... and the 10 x 10 matrix of a 12 x 12 symbol, whose lower-right corner
// holds the fixed pattern.
const int kMatrix10x10[10][10] = {
    {21, 22, 36, 37, 38, 43, 44, 45, 11, 12},
    {23, 24, 25, 51, 52, 46, 47, 48, 13, 14},
    {26, 27, 28, 53, 54, 55, 101, 102, 16, 17},
    {15, 61, 62, 56, 57, 58, 103, 104, 105, 71},
    {18, 63, 64, 65, 91, 92, 106, 107, 108, 73},
    {72, 66, 67, 68, 93, 94, 95, 111, 112, 76},
    {74, 75, 81, 82, 96, 97, 98, 113, 114, 115},
    {77, 78, 83, 84, 85, 121, 122, 116, 117, 118},
    {31, 32, 86, 87, 88, 123, 124, 125, 1, 0},
    {33, 34, 35, 41, 42, 126, 127, 128, 0, 1},
};

TEST_F(PlacementTest, TenByTenSymbolPlacesCodewordsOneToEightWithoutFixedPattern) {
    Place(10, 10, 8, 8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(arrayVals[r * 8 + c], kMatrix8x8[r][c]) << r << "," << c;
    EXPECT_EQ(arrayVals[64], 0);
}

TEST_F(PlacementTest, TwelveByTwelveSymbolGetsTheFixedCornerPattern) {
    Place(12, 12, 10, 10);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) EXPECT_EQ(arrayVals[r * 10 + c], kMatrix10x10[r][c]) << r << "," << c;
}

// Every accepted size places each bit of each codeword exactly once and
// leaves no module of the mapping matrix empty but the fixed pattern's light
// modules.
TEST_F(PlacementTest, EveryAcceptedSizeCoversItsMatrixWithEachBitOnce) {
    struct Size {
        int rows, cols, mappingRows, mappingCols;
    };
    const Size sizes[] = {{10, 10, 8, 8},     {12, 12, 10, 10},   {14, 14, 12, 12}, {16, 16, 14, 14},
                          {18, 18, 16, 16},   {20, 20, 18, 18},   {22, 22, 20, 20}, {24, 24, 22, 22},
                          {26, 26, 24, 24},   {32, 32, 28, 28},   {36, 36, 32, 32}, {40, 40, 36, 36},
                          {44, 44, 40, 40},   {48, 48, 44, 44},   {52, 52, 48, 48}, {8, 18, 6, 16},
                          {8, 32, 6, 28},     {12, 26, 10, 24},   {12, 36, 10, 32}, {16, 36, 14, 32},
                          {16, 48, 14, 44}};
    for (const Size &s : sizes) {
        Place(s.rows, s.cols, s.mappingRows, s.mappingCols);
        const int total = tdm->NumTotalCW();
        std::vector<int> seen(static_cast<std::size_t>(total) * 8, 0);
        int fixed = 0, empty = 0;
        for (int i = 0; i < s.mappingRows * s.mappingCols; ++i) {
            const int v = arrayVals[i];
            if (v == 0) {
                ++empty;
            } else if (v == 1) {
                ++fixed;
            } else {
                const int c = v / 10, b = v % 10;
                ASSERT_TRUE(c >= 1 && c <= total && b >= 1 && b <= 8) << s.rows << " x " << s.cols << ": " << v;
                ++seen[static_cast<std::size_t>((c - 1) * 8 + b - 1)];
            }
        }
        for (std::size_t k = 0; k < seen.size(); ++k)
            EXPECT_EQ(seen[k], 1) << s.rows << " x " << s.cols << " codeword " << k / 8 + 1 << " bit " << k % 8 + 1;
        // Four modules are left over exactly where the corner holds the pattern.
        EXPECT_EQ(fixed, empty) << s.rows << " x " << s.cols;
        EXPECT_EQ(fixed == 0 ? 0 : 4, 2 * fixed) << s.rows << " x " << s.cols;
    }
}

TEST_F(PlacementTest, MatrixBeyondTheTableIsNotPlaced) {
    tdm->rows = 140;
    tdm->cols = 140;
    arrayVals[0] = 5;
    tdm->ecc200();
    for (int v : arrayVals) ASSERT_EQ(v, 0);
}

TEST_F(PlacementTest, FillArrayClearsTheCodewordsOfTheLastRead) {
    Place(10, 10, 8, 8);
    std::memset(finarray, 0xA5, sizeof finarray);
    tdm->FillArray();
    // Without an image every module reads light.
    for (unsigned char v : finarray) ASSERT_EQ(v, 0);
}

TEST_F(PlacementTest, DrawErrorBitmapListsTheModulesOfTheChangedBits) {
    Place(12, 12, 10, 10);
    // Codeword index 3 (codeword 4) differs in bit 0: the module of bit 8,
    // cell value 48, at (1, 7); index 9 (codeword 10) differs in its most
    // and least significant bits: bit 1 at (2, 6), bit 8 at (4, 8).
    unsigned char read[] = {0x00, 0x55, 0x81};
    unsigned char corrected[] = {0x01, 0x55, 0x00};
    int index[] = {3, 5, 9};
    MySignedPoint out[24] = {};
    ASSERT_EQ(tdm->DrawErrorBitmap(read, corrected, index, 3, out), 3);
    EXPECT_EQ(out[0].x, 1);
    EXPECT_EQ(out[0].y, 7);
    EXPECT_EQ(out[1].x, 4);  // bit 8 (k = 0) is met first
    EXPECT_EQ(out[1].y, 8);
    EXPECT_EQ(out[2].x, 2);
    EXPECT_EQ(out[2].y, 6);

    // A codeword the placement does not hold is skipped.
    int beyond[] = {40};
    EXPECT_EQ(tdm->DrawErrorBitmap(read, corrected, beyond, 1, out), 0);
}

}  // namespace
