// MicroPDF417 and composite codewords from hand-filled vote tables, and the
// base-928 bit field of CC-A components.

#include "engine/stacked/MicroPdfCorrection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/linear/Gs1BitFields.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/ReedSolomon929.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/SymbolVersions.h"
#include "tests/support/StackedReference.h"

namespace {

// Reads the field one bit at a time through getBits, so bit `from` becomes the first character;
// expectations can then be written as plain '0'/'1' text.
std::string bits_of(const uint16_t *words, int from, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += getBits(words, from + i, 1) ? '1' : '0';
    return s;
}

TEST(Decode928, SevenCodewordsGive69Bits)
{
    uint16_t bits[GS1_BIT_WORDS] = {};
    const int32_t one[7] = {0, 0, 0, 0, 0, 0, 1};
    // decode928 returns how many bits it wrote. The same array serves all three calls here, so
    // each later check holds only if a call overwrites every one of its 69 bits.
    EXPECT_EQ(decode928(bits, one, 7), 69);
    EXPECT_EQ(bits_of(bits, 0, 69), std::string(68, '0') + "1");

    // 2^68 and 2^69 - 1 in base 928.
    const int32_t top[7] = {462, 108, 445, 202, 564, 260, 384};
    EXPECT_EQ(decode928(bits, top, 7), 69);
    EXPECT_EQ(bits_of(bits, 0, 69), "1" + std::string(68, '0'));
    const int32_t all[7] = {924, 216, 890, 405, 200, 520, 767};
    EXPECT_EQ(decode928(bits, all, 7), 69);
    EXPECT_EQ(bits_of(bits, 0, 69), std::string(69, '1'));
}

// Ten codewords split as a group of seven (69 bits) and a last group of three (29 bits), so 69 +
// 29 gives the returned 98.
TEST(Decode928, ALastGroupOfThreeGives29Bits)
{
    uint16_t bits[GS1_BIT_WORDS] = {};
    // 0 ... 0 1 5 (928 + 5 = 933), then 2^28 as 311 654 320.
    const int32_t c[10] = {0, 0, 0, 0, 0, 1, 5, 311, 654, 320};
    EXPECT_EQ(decode928(bits, c, 10), 98);
    // 933 is 1110100101, so the last ten bits of the first group's 69-bit field hold it
    // right-aligned.
    EXPECT_EQ(bits_of(bits, 59, 10), "1110100101");
    EXPECT_EQ(bits_of(bits, 69, 29), "1" + std::string(28, '0'));
}

// The longest composite field, a CC-C's 928 codewords byte-compacted: 1114
// bytes. Here all digits: the method bit 0, then 1273 pairs of 7 bits
// (8 + 11 x first + second) fill its 8912 bits exactly, 2546 digits.
TEST(CompositeBytes, TheLongestCccFieldDecodesWhole)
{
    // The bytes start at zero, so put only has to OR in the one bits. Starting at bit 1 leaves bit
    // 0 as the method bit 0.
    std::vector<unsigned char> bytes(1114, 0);
    std::string digits;
    int bit = 1;
    const auto put = [&](int value, int width) {
        for (int k = width - 1; k >= 0; --k, ++bit)
            if ((value >> k) & 1)
                bytes[static_cast<size_t>(bit / 8)] |= static_cast<unsigned char>(0x80 >> (bit % 8));
    };
    for (int pair = 0; pair < 1273; ++pair) {
        const int first = pair % 10;
        const int second = (3 * pair + 7) % 10;
        // The value runs from 8 to 107, so it always fits 7 bits. Pair 0 is first 0 and second 7,
        // giving 15, written as 0001111.
        put(8 + 11 * first + second, 7);
        digits += static_cast<char>('0' + first);
        digits += static_cast<char>('0' + second);
    }
    // 1 + 1273 x 7 = 8912 = 1114 x 8, so the last byte is filled exactly.
    ASSERT_EQ(bit, 8912);
    // Prefilled with 'x': the string compare passes only if dcdCCBytes writes every digit and a
    // terminating zero.
    std::vector<char> text(GS1_TEXT_LEN, 'x');
    ASSERT_EQ(dcdCCBytes(bytes.data(), 1114, text.data()), 1);
    EXPECT_EQ(std::string(text.data()), digits);

    // A byte more is no field of a component.
    bytes.push_back(0);
    EXPECT_EQ(dcdCCBytes(bytes.data(), 1115, text.data()), 0);
}

// SetUp and TearDown both run initSymTbls, because the vote table, symbol tables and ccaVersion
// are globals that would otherwise carry one test's votes into the next.
class VoteTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLogTables();
        initSymTbls();
        ccaVersion = nullptr;
    }
    void TearDown() override { initSymTbls(); }

    // Votes the codewords of a version row by row into its columns.
    static void vote(int version, const std::vector<int> &codewords)
    {
        const SymbolVersion &v = symDefTable[version];
        // Versions of more than two columns take the last v.columns of the VOTE_COLUMNS vote
        // columns; one- and two-column versions start at column 0.
        const int firstColumn = v.columns <= 2 ? 0 : VOTE_COLUMNS - v.columns;
        for (int k = 0; k < static_cast<int>(codewords.size()); ++k) {
            // RAP numbers are 1-based, so startRap - 1 is the first row. In version 33 (one
            // column, RAP 8), codeword 3 lands in row 7 + 3 = 10.
            const int row = v.startRap - 1 + k / v.columns;
            const int col = firstColumn + k % v.columns;
            dataVote[col][row] = 1;
            dataVal[col][row] = codewords[static_cast<size_t>(k)];
        }
        // DoECC reads the codewords of the version held in phase1Ndx.
        phase1Ndx = version;
    }
    static void empty(int version, int index)
    {
        const SymbolVersion &v = symDefTable[version];
        const int firstColumn = v.columns <= 2 ? 0 : VOTE_COLUMNS - v.columns;
        // Uses the same cell mapping as vote; a vote count of 0 makes the cell an erasure.
        dataVote[firstColumn + index % v.columns][v.startRap - 1 + index / v.columns] = 0;
    }
};

// Version 33: one column of 14 rows from RAP 8, 7 check codewords. Its data
// "ABCDEFGHIJKLMN" is seven text codewords.
constexpr int kVersion = 33;

std::vector<int> version33_codewords()
{
    std::vector<int> data;
    // Each codeword packs text values 2i and 2i + 1 as 30 x high + low: i = 0 gives 1 (A, B) and i
    // = 1 gives 63 (C, D).
    for (int i = 0; i < 7; ++i)
        data.push_back(30 * (2 * i) + 2 * i + 1);
    const std::vector<int> check = qmtest::gf929CheckCodewords(data, 7);
    data.insert(data.end(), check.begin(), check.end());
    return data;
}

TEST_F(VoteTableTest, AFullyVotedMicroPdfSymbolDecodes)
{
    vote(kVersion, version33_codewords());
    char text[3000] = {};
    // Starting at -1 shows whether DoECC wrote both counts.
    int erasures = -1;
    int errata = -1;
    // DoECC returns 1 when the codewords were corrected and decoded into text.
    ASSERT_EQ(DoECC(text, &erasures, &errata), 1);
    EXPECT_STREQ(text, "ABCDEFGHIJKLMN");
    EXPECT_EQ(erasures, 0);
    EXPECT_EQ(errata, 0);
    EXPECT_EQ(u_chars, 14);
    EXPECT_EQ(updf_format, 1);
    EXPECT_EQ(ccaVersion, &symDefTable[kVersion]);
    EXPECT_EQ(newData, 1);
}

TEST_F(VoteTableTest, ThreeEmptyCellsOfSevenCheckCodewordsAreRestored)
{
    vote(kVersion, version33_codewords());
    for (int k : {0, 6, 13})
        empty(kVersion, k);
    char text[3000] = {};
    int erasures = 0;
    int errata = 0;
    ASSERT_EQ(DoECC(text, &erasures, &errata), 1);
    EXPECT_STREQ(text, "ABCDEFGHIJKLMN");
    EXPECT_EQ(erasures, 3);
    EXPECT_EQ(errata, 3);
    // The positions counted from the end: codeword k of 14 is position 14 - k.
    EXPECT_EQ(erasure[0], 14);
    EXPECT_EQ(erasure[1], 8);
    EXPECT_EQ(erasure[2], 1);
}

TEST_F(VoteTableTest, SixEmptyCellsOfSevenCheckCodewordsAreTooMany)
{
    vote(kVersion, version33_codewords());
    // DoECC returns 0 here and still reports the erasure count. It leaves the text, newData and
    // ccaVersion as they were.
    for (int k : {0, 2, 4, 6, 8, 10})
        empty(kVersion, k);
    char text[3000] = "untouched";
    int erasures = 0;
    int errata = 0;
    EXPECT_EQ(DoECC(text, &erasures, &errata), 0);
    EXPECT_EQ(erasures, 6);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(newData, 0);
    EXPECT_EQ(ccaVersion, nullptr);
}

TEST_F(VoteTableTest, EmptyCellsBeyondTheErasureListAreCountedNotWritten)
{
    // Version 49, 176 cells, all empty: far more than the list of 100 holds
    // (the address checker catches a write past it).
    phase1Ndx = 49;
    char text[3000] = {};
    int erasures = 0;
    int errata = 0;
    EXPECT_EQ(DoECC(text, &erasures, &errata), 0);
    EXPECT_EQ(erasures, 176);
    // The 100th entry is codeword 99, whose position from the end is 176 - 99 = 77.
    EXPECT_EQ(erasure[ERASURE_LEN - 1], 176 - (ERASURE_LEN - 1));
}

TEST(SymbolVersions, EveryVersionsRowsFitTheRapNumbersWithoutWrapping)
{
    // The vote table rows of a version are RAP numbers S .. S + R - 1.
    for (const SymbolVersion &v : symDefTable) {
        EXPECT_GE(v.startRap, 1);
        EXPECT_LE(v.startRap + v.rows - 1, RAP_ROWS);
        EXPECT_LE(v.rows * v.columns, SYM_LEN);
    }
}

TEST(SymbolVersions, InitSymTblsRestartsTheSearchAndEmptiesTheVotes)
{
    // Sets search counters, votes, row flags and pass flags away from their defaults so that
    // initSymTbls has to reset each one.
    symDefTable[20].rowMarks = 3;
    symDefTable[20].uniqueRowMarks = 2;
    symDefTable[20].uniqueMatches = 9;
    dataVote[2][10] = 5;
    dataVal[2][10] = 77;
    rowFlag[6][51] = 1;
    rowData[14].score = 8;
    phase1Flag = 0;
    newData = 1;
    doVerifyCws = 1;
    doCwYield = 1;
    initSymTbls();
    EXPECT_EQ(symDefTable[20].rowMarks, 0);
    EXPECT_EQ(symDefTable[20].uniqueRowMarks, 0);
    EXPECT_EQ(symDefTable[20].uniqueMatches, 0);
    // ecc is not touched here and is still 18 afterwards.
    EXPECT_EQ(symDefTable[20].ecc, 18);
    EXPECT_EQ(dataVote[2][10], 0);
    EXPECT_EQ(dataVal[2][10], 0);
    EXPECT_EQ(rowFlag[6][51], 0);
    EXPECT_EQ(rowData[14].score, 0);
    // phase1Flag set to 1 means the version search starts again.
    EXPECT_EQ(phase1Flag, 1);
    EXPECT_EQ(newData, 0);
    EXPECT_EQ(doVerifyCws, 0);
    EXPECT_EQ(doCwYield, 0);
}

TEST(SymbolVersions, InituPdfClearsTheLineFindingsButNotTheCentreMarks)
{
    // the_image must already exist, because this test sets up no store of its own.
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        the_image->left_status[i] = 1;
        the_image->right_status[i] = 4;
        the_image->left_mark[i] = 7;
        the_image->right_mark[i] = 8;
        the_image->left_row[i] = 2;
        the_image->right_row[i] = 3;
        the_image->centre_mark[i] = 9;
    }
    dataVote[0][0] = 1;
    inituPDF();
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        ASSERT_EQ(the_image->left_status[i], 0);
        ASSERT_EQ(the_image->right_status[i], 0);
        ASSERT_EQ(the_image->left_mark[i], -1);
        ASSERT_EQ(the_image->right_mark[i], -1);
        ASSERT_EQ(the_image->left_row[i], -1);
        ASSERT_EQ(the_image->right_row[i], -1);
        ASSERT_EQ(the_image->centre_mark[i], 9);
        // inituPDF keeps the centre marks, so the test resets them itself, leaving later tests a
        // cleared store.
        the_image->centre_mark[i] = -1;
    }
    // inituPDF also empties the vote table.
    EXPECT_EQ(dataVote[0][0], 0);
}

}  // namespace
