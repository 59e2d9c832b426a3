// The error-module list, its locators and the module walks of the grading.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/aztec/AztecCodewordGrades.h"
#include "engine/aztec/AztecModuleWalks.h"
#include "tests/engine/aztec/AztecFixture.h"

namespace {

using aztest::AztecTest;

std::pair<int, int> entry(int k)
{
    return {AztecSymbol.errorLocs[k].x, AztecSymbol.errorLocs[k].y};
}

TEST_F(AztecTest, ChangedLastDataCodewordBitMarksTheFirstWalkModule)
{
    // 0x0A corrected to 0x0B: bit 0 of the last codeword, the first module
    // the data walk visits, on the innermost layer's inner ring.
    AztecSymbol.compact = 0;
    AztecSymbol.capLayers = 1;
    AztecSymbol.cwBits = 6;
    GetErrorLocation(&AztecSymbol, 0, 0x0A ^ 0x0B);
    ASSERT_EQ(AztecSymbol.errorLocCount, 1u);
    EXPECT_EQ(entry(0), std::make_pair(-8, -7));
}

TEST_F(AztecTest, DataWalkModulesFollowTheLayerBands)
{
    // Walk modules 1 to 3: the partner on the outer ring, then the next step
    // along the first side; bit 1 of the second codeword from the end is
    // walk module 7 = the partner of step 3, (-9, -4).
    AztecSymbol.compact = 0;
    AztecSymbol.capLayers = 1;
    AztecSymbol.cwBits = 6;
    GetErrorLocation(&AztecSymbol, 0, 0x0E);
    GetErrorLocation(&AztecSymbol, 1, 0x02);
    ASSERT_EQ(AztecSymbol.errorLocCount, 4u);
    EXPECT_EQ(entry(0), std::make_pair(-9, -7));
    EXPECT_EQ(entry(1), std::make_pair(-8, -6));
    EXPECT_EQ(entry(2), std::make_pair(-9, -6));
    EXPECT_EQ(entry(3), std::make_pair(-9, -4));
}

TEST_F(AztecTest, FullRangeDataWalkSkipsTheGridAndVisitsEachLayerModuleOnce)
{
    // One layer: rings 8 and 9 less the four crossings of the central grid
    // row and column, 2 x (19 x 19 - 15 x 15 - 2 x 4) = 128 modules.
    std::set<std::pair<int, int>> seen;
    int count = 0;
    AztecWalkDataModules(1, 1, [&](int x, int y) {
        ++count;
        seen.insert({x, y});
        EXPECT_NE(x % 16, 0);
        EXPECT_NE(y % 16, 0);
        EXPECT_GE(std::max(std::abs(x), std::abs(y)), 8);
        EXPECT_LE(std::max(std::abs(x), std::abs(y)), 9);
        return true;
    });
    EXPECT_EQ(count, 128);
    EXPECT_EQ(seen.size(), 128u);
}

TEST_F(AztecTest, MirroredWalkMirrorsTheColumns)
{
    std::vector<std::pair<int, int>> plain, mirrored;
    AztecWalkDataModules(2, 1, [&](int x, int y) {
        plain.push_back({x, y});
        return true;
    });
    AztecWalkDataModules(2, -1, [&](int x, int y) {
        mirrored.push_back({x, -y});
        return true;
    });
    EXPECT_EQ(plain, mirrored);
}

TEST_F(AztecTest, ModeMessageLocatorsMarkTheTableModules)
{
    AztecSymbol.compact = 0;
    GetModeErrorLocation(&AztecSymbol, 3, 1);  // position 11
    ASSERT_EQ(AztecSymbol.errorLocCount, 1u);
    EXPECT_EQ(entry(0), std::make_pair(-4, 7));

    AztecSymbol.errorLocCount = 0;
    AztecSymbol.compact = 1;
    MicroAztecModeErrorLocation(&AztecSymbol, 1, 8);  // bit 1
    MicroAztecModeErrorLocation(&AztecSymbol, 7, 1);  // bit 28
    MicroAztecModeErrorLocation(&AztecSymbol, 2, 4);  // bit 6
    ASSERT_EQ(AztecSymbol.errorLocCount, 3u);
    EXPECT_EQ(AztecSymbol.errorLocs[0].x, 82);
    EXPECT_EQ(AztecSymbol.errorLocs[1].x, 118);
    EXPECT_EQ(AztecSymbol.errorLocs[2].x, 87);
}

TEST_F(AztecTest, CompactDataWalkCoversRingsSixToThirteenOnce)
{
    // 48 + 56 + ... + 104 = 608 modules; the first is (-6, -5), number 121;
    // layer 1's side 0 ends with (-6, 7) and (-7, 7), side 1 begins (-5, 6).
    AztecSymbol.size = 27;
    std::vector<std::pair<int, int>> walk;
    AztecWalkCompactData(4, [&](int n, int i) {
        walk.push_back({n, i});
        return true;
    });
    ASSERT_EQ(walk.size(), 608u);
    const std::set<std::pair<int, int>> distinct(walk.begin(), walk.end());
    EXPECT_EQ(distinct.size(), 608u);
    for (const auto &m : walk) {
        const int ring = std::max(std::abs(m.first), std::abs(m.second));
        EXPECT_GE(ring, 6);
        EXPECT_LE(ring, 13);
    }
    EXPECT_EQ(walk[0], std::make_pair(-6, -5));
    EXPECT_EQ(walk[24], std::make_pair(-6, 7));
    EXPECT_EQ(walk[25], std::make_pair(-7, 7));
    EXPECT_EQ(walk[26], std::make_pair(-5, 6));
}

TEST_F(AztecTest, ErrorListStopsAtItsBound)
{
    AztecSymbol.errorLocCount = AZTEC_MAX_CODEWORDS - 1;
    AztecAddErrorModule(&AztecSymbol, 1, 2);
    AztecAddErrorModule(&AztecSymbol, 3, 4);
    EXPECT_EQ(AztecSymbol.errorLocCount, static_cast<uint32_t>(AZTEC_MAX_CODEWORDS));
    EXPECT_EQ(entry(AZTEC_MAX_CODEWORDS - 1), std::make_pair(1, 2));
}

// 40 codewords, 10 check codewords, 3 of them between 0.40 and 0.50: at
// level 4 e = 3 and U = 100 x (1 - 0.6) = 39 (single precision, truncated),
// C; every other level keeps U = 100.
TEST_F(AztecTest, CodewordHistogramGradesEachLevelByItsUnusedCorrection)
{
    struct Case {
        int newGrade;
        int expected;
    };
    for (const Case c : {Case{0, 3}, Case{1, 3}}) {
        settings.SetNewGrade(static_cast<uint8_t>(c.newGrade));
        float counts[5];
        ClearModArray(counts);
        for (int k = 0; k < 40; ++k) UpdateModArray(k < 3 ? 0.45f : 0.80f, counts);
        AccumulateModArray(counts);
        EXPECT_EQ(AztecHistogramGrade(counts, 40, 10), c.expected) << "NewGrade " << c.newGrade;
    }
    // Every codeword below 0.20: F. No check codewords: U = 0, F.
    settings.SetNewGrade(0);
    float poor[5];
    ClearModArray(poor);
    for (int k = 0; k < 40; ++k) UpdateModArray(0.10f, poor);
    AccumulateModArray(poor);
    EXPECT_EQ(AztecHistogramGrade(poor, 40, 10), 0);
    float good[5];
    ClearModArray(good);
    for (int k = 0; k < 5; ++k) UpdateModArray(0.80f, good);
    AccumulateModArray(good);
    EXPECT_EQ(AztecHistogramGrade(good, 5, 0), 0);
}

TEST_F(AztecTest, SecondBlockLimitsTheCodewordGrade)
{
    // Clean data, but 2 of the 7 mode codewords below 0.20: the mode block
    // keeps U = 100 x (1 - 4 / 5) = 19 (F) at every level.
    settings.SetNewGrade(0);
    float data[5], mode[5];
    ClearModArray(data);
    ClearModArray(mode);
    for (int k = 0; k < 20; ++k) UpdateModArray(0.80f, data);
    for (int k = 0; k < 7; ++k) UpdateModArray(k < 2 ? 0.10f : 0.80f, mode);
    AccumulateModArray(data);
    AccumulateModArray(mode);
    EXPECT_EQ(AztecHistogramGrade(data, 20, 10), 4);
    EXPECT_EQ(AztecHistogramGrade(data, 20, 10, mode, 7, 5), 0);
}

}  // namespace
