/*
 * Checks that CalcCWinfo turns each ECC 200 symbol size into its data and correction codeword
 * counts, region count, interleaved block count and region dimensions. It also checks that a size
 * missing from the table returns 0 and zeroes the counts. Each case writes rows and cols straight
 * onto the fixture's finder. It presets the region dimensions and the block count to values that
 * appear nowhere in the table, so a field the call leaves untouched is seen as such.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/datamatrix/PlacementFixture.h"

namespace {

using dmxtest::PlacementTest;

// One expected row for a rows x cols symbol, with accepted holding the value CalcCWinfo must
// return for it.
struct Attributes {
    int rows, cols;
    int data, corr;
    int regionRows, regionCols;  // 0: left as it was
    int regions, blocks;
    int accepted;
};

// From the ECC 200 symbol attribute table of ISO/IEC 16022; the four half
// rectangles carry the whole two-region symbol's codewords and one region.
const Attributes kCases[] = {
    {10, 10, 3, 5, 0, 0, 1, 1, 1},       {12, 12, 5, 7, 0, 0, 1, 1, 1},
    {14, 14, 8, 10, 0, 0, 1, 1, 1},      {16, 16, 12, 12, 0, 0, 1, 1, 1},
    {18, 18, 18, 14, 0, 0, 1, 1, 1},     {20, 20, 22, 18, 0, 0, 1, 1, 1},
    {22, 22, 30, 20, 0, 0, 1, 1, 1},     {24, 24, 36, 24, 0, 0, 1, 1, 1},
    {26, 26, 44, 28, 0, 0, 1, 1, 1},     {32, 32, 62, 36, 14, 14, 4, 1, 1},
    {36, 36, 86, 42, 16, 16, 4, 1, 1},   {40, 40, 114, 48, 18, 18, 4, 1, 1},
    {44, 44, 144, 56, 20, 20, 4, 1, 1},  {48, 48, 174, 68, 22, 22, 4, 1, 1},
    {52, 52, 204, 84, 24, 24, 4, 2, 1},  {64, 64, 280, 112, 14, 14, 16, 2, 1},
    {72, 72, 368, 144, 16, 16, 16, 4, 1},  {80, 80, 456, 192, 18, 18, 16, 4, 1},
    {88, 88, 576, 224, 20, 20, 16, 4, 1},  {96, 96, 696, 272, 22, 22, 16, 4, 1},
    {104, 104, 816, 336, 24, 24, 16, 6, 1}, {120, 120, 1050, 408, 18, 18, 36, 6, 1},
    {132, 132, 1304, 496, 20, 20, 36, 8, 1}, {144, 144, 1558, 620, 22, 22, 36, 10, 1},
    {8, 18, 5, 7, 6, 16, 1, 1, 1},       {8, 32, 10, 11, 6, 14, 2, 1, 1},
    {12, 26, 16, 14, 10, 24, 1, 1, 1},   {12, 36, 22, 18, 10, 16, 2, 1, 1},
    {16, 36, 32, 24, 14, 16, 2, 1, 1},   {16, 48, 49, 28, 14, 22, 2, 1, 1},
    {8, 16, 10, 11, 0, 0, 1, 1, 1},      {12, 18, 22, 18, 0, 0, 1, 1, 1},
    {16, 18, 32, 24, 0, 0, 1, 1, 1},     {16, 24, 49, 28, 0, 0, 1, 1, 1},
};

TEST_F(PlacementTest, EverySizeOfTheTableGivesItsAttributes) {
    for (const Attributes &c : kCases) {
        const std::string size = std::to_string(c.rows) + " x " + std::to_string(c.cols);
        tdm->rows = c.rows;
        tdm->cols = c.cols;
        // 99 is no region size of the table, so a case whose region size is 0 proves the call did
        // not write the field; the checks below map a 0 back to 99.
        tdm->regionRows = tdm->regionCols = 99;
        tdm->numBlocks = 7;
        EXPECT_EQ(tdm->CalcCWinfo(), c.accepted) << size;
        EXPECT_EQ(tdm->NumDataCW(), c.data) << size;
        EXPECT_EQ(tdm->NumCorrCW(), c.corr) << size;
        // The total is the sum of the two counts, e.g. 3 + 5 = 8 for 10 x 10.
        EXPECT_EQ(tdm->NumTotalCW(), c.data + c.corr) << size;
        EXPECT_EQ(tdm->numRegions, c.regions) << size;
        EXPECT_EQ(tdm->numBlocks, c.blocks) << size;
        EXPECT_EQ(tdm->regionRows, c.regionRows == 0 ? 99 : c.regionRows) << size;
        EXPECT_EQ(tdm->regionCols, c.regionCols == 0 ? 99 : c.regionCols) << size;
    }
}

// 26 x 12 is the transposed 12 x 26 entry, so the lookup depends on orientation. The counts preset
// to 9 come back 0, but numRegions keeps its preset 4.
TEST_F(PlacementTest, SizeMissingFromTheTableClearsTheCountsAndKeepsTheRegions) {
    for (const auto &size : {std::make_pair(20, 22), std::make_pair(0, 0), std::make_pair(8, 48),
                             std::make_pair(26, 12), std::make_pair(-10, -10)}) {
        tdm->rows = size.first;
        tdm->cols = size.second;
        tdm->numRegions = 4;
        tdm->numBlocks = 2;
        tdm->dataCodewords = tdm->corrCodewords = 9;
        EXPECT_EQ(tdm->CalcCWinfo(), 0);
        EXPECT_EQ(tdm->NumDataCW(), 0);
        EXPECT_EQ(tdm->NumCorrCW(), 0);
        // An unknown size resets the block count to 1, not 0.
        EXPECT_EQ(tdm->numBlocks, 1);
        EXPECT_EQ(tdm->numRegions, 4);
    }
}

}  // namespace
