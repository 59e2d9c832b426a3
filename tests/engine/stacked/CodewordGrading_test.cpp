// The codeword grading of MicroPDF417 and composite rows on hand-made lines:
// a codeword read equal to the decoded one is graded into its cell
// (decodability, contrast, defects, modulation worked out from the element
// widths and peaks), the codeword-yield counters, the symbol row a line's
// RAPs name, and rows outside the symbol, which reach neither the cells nor
// the counters.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "engine/stacked/SymbolVersions.h"

namespace {

// Elements of the hand-made line: 0 a space before the codeword, 1 .. 8 the
// codeword (bar first), 9 a bar, 10 a space.
constexpr int kElements = 11;

class CodewordGradingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        op_settings1.SetV0(10);
        op_settings1.SetV1(210);
        currentSystemSetup = &op_settings1;
        p_detected = 0;
        doing_matrix_grading = 0;
        current_symbology = SYMBOLOGY_CCA;
        curscan = 0;
        savedLoad = load_buf;
        savedPos = pos_peaks;
        savedNeg = neg_peaks;
        savedLen = data_len;
        load_buf = widths;
        pos_peaks = pos;
        neg_peaks = neg;
        data_len = kElements;
        cleanLine();
        version = SymbolVersion{};
        ccaVersion = &version;
        doVerifyCws = 0;
        doCwYield = 0;
    }

    void TearDown() override
    {
        load_buf = savedLoad;
        pos_peaks = savedPos;
        neg_peaks = savedNeg;
        data_len = savedLen;
        ccaVersion = nullptr;
        doVerifyCws = 0;
        doCwYield = 0;
        ref_rows = 0;
        ref_cols = 0;
    }

    // Modules 3 1 1 1 1 4 1 5 at 10 units a module; spaces at 200, bars
    // at 20, no defect.
    void cleanLine()
    {
        const uint32_t w[kElements] = {100, 30, 10, 10, 10, 10, 40, 10, 50, 30, 100};
        for (int k = 0; k < kElements; ++k) {
            widths[k] = w[k];
            pos[k] = neg[k] = (k & 1) != 0 ? 20 : 200;
        }
    }

    // The first bar 3 units wider into the space after it (33, 7): the pair
    // 7 + 10 = 17 units against 170 is 2 modules, 34 units above its lower
    // bound 255: decodability (85 + 200 x 34) / 170 = 40. Space 4 reaches
    // only 170: edge contrast 170 - 20 = 150; space 6 dips to 150 (defect
    // 50), bar 3 rises to 60 (defect 40).
    void damagedLine()
    {
        widths[1] = 33;
        widths[2] = 7;
        pos[4] = neg[4] = 170;
        neg[6] = 150;
        pos[3] = 60;
    }

    // A 2-column row record whose slot 1 (column 0) starts at element 0.
    static RowRecord twoColumnRow(int32_t column0, int32_t column1)
    {
        RowRecord r{};
        r.leftRap = r.centreRap = r.rightRap = -1;
        r.slot1 = column0;
        r.slot2 = r.slot3 = -3;
        r.slot4 = column1;
        r.slot1Element = 0;
        r.slot4Element = 0;
        return r;
    }

    // The version record the line's RAPs are read against, its reference
    // codewords first, first + 1, .. row by row, verification switched on.
    void verifiedSymbol(int startRap, int rows, int columns, int rapOffset, int first)
    {
        version.startRap = startRap;
        version.rows = rows;
        version.columns = columns;
        version.rapOffset = rapOffset;
        for (int k = 0; k < rows * columns && k < 12; ++k)
            reference[k] = first + k;
        InitVerifyCws(reference, rows, columns);
    }

    int reference[12] = {};
    uint32_t widths[kElements] = {};
    unsigned char pos[kElements] = {};
    unsigned char neg[kElements] = {};
    SymbolVersion version{};
    uint32_t *savedLoad = nullptr;
    unsigned char *savedPos = nullptr;
    unsigned char *savedNeg = nullptr;
    uint16_t savedLen = 0;
};

// Three rows of two columns: 10 11 / 20 21 / 30 31.
int kReference[6] = {10, 11, 20, 21, 30, 31};

TEST_F(CodewordGradingTest, InitVerifyCwsStartsTheCellsAndCountersAfresh)
{
    matrix_hits[3] = 5;
    matrix_decodability[3] = 77;
    matrix_defect[3] = 4;
    validDecCws = qualScans = rowCrossing = matchCodewords = 9;
    rowDetection[2] = 4;
    decodability_grade_counts[4] = 6;
    InitVerifyCws(kReference, 3, 2);
    EXPECT_EQ(doVerifyCws, 1);
    EXPECT_EQ(doCwYield, 1);
    EXPECT_EQ(ref_rows, 3);
    EXPECT_EQ(ref_cols, 2);
    for (int cell = 0; cell < 6; ++cell) {
        EXPECT_EQ(reference_matrix[cell], kReference[cell]);
        EXPECT_EQ(matrix_hits[cell], 0) << cell;
        EXPECT_EQ(matrix_decodability[cell], 0) << cell;
        EXPECT_EQ(matrix_contrast[cell], 0) << cell;
        EXPECT_EQ(matrix_modulation[cell], 0) << cell;
        EXPECT_EQ(matrix_defect[cell], 100) << cell;
    }
    EXPECT_EQ(validDecCws + qualScans + rowCrossing + matchCodewords, 0);
    EXPECT_EQ(rowDetection[2], 0);
    EXPECT_EQ(decodability_grade_counts[4], 0);
    EXPECT_EQ(leftIndicatorGrade[0], 'G');
}

// Range 210 - 10 = 200. Damaged line: contrast (180 x 100 + 100) / 200 = 90;
// defects (50 x 100 + 100) / 200 = 25; modulation (90 + 150 x 100) / 180 = 83;
// decodability 40. The clean line after it: decodability 100, defects 0,
// modulation (90 + 180 x 100) / 180 = 100; the cell keeps the best of both.
TEST_F(CodewordGradingTest, AMatchingCodewordIsGradedIntoItsCellAndKeepsTheBest)
{
    InitVerifyCws(kReference, 3, 2);
    damagedLine();
    // Column 0 reads 20 in cluster 1 (929 + 20): row 1's; column 1 reads 31,
    // which is row 2's, not row 1's: not graded.
    const RowRecord r = twoColumnRow(929 + 20, 31);
    gradeParamsCws(r, 1, 2, 3);
    EXPECT_EQ(matrix_hits[2], 1);
    EXPECT_EQ(matrix_decodability[2], 40);
    EXPECT_EQ(matrix_contrast[2], 90);
    EXPECT_EQ(matrix_defect[2], 25);
    EXPECT_EQ(matrix_modulation[2], 83);
    EXPECT_EQ(sim_scan_decodability, 40);
    EXPECT_EQ(matrix_hits[3], 0);
    EXPECT_EQ(matrix_defect[3], 100);

    cleanLine();
    gradeParamsCws(r, 1, 2, 3);
    EXPECT_EQ(matrix_hits[2], 2);
    EXPECT_EQ(matrix_decodability[2], 100);
    EXPECT_EQ(matrix_contrast[2], 90);
    EXPECT_EQ(matrix_defect[2], 0);
    EXPECT_EQ(matrix_modulation[2], 100);

    // Damaged again: nothing gets worse.
    damagedLine();
    gradeParamsCws(r, 1, 2, 3);
    EXPECT_EQ(matrix_hits[2], 3);
    EXPECT_EQ(matrix_decodability[2], 100);
    EXPECT_EQ(matrix_defect[2], 0);
    EXPECT_EQ(matrix_modulation[2], 100);
}

// Row R and row -1 are outside a symbol of R rows: nothing is graded or
// counted, even where the codewords equal those of row R - 2 = 1 (where row
// -1 counted from the end, R + row - 1, would land) or of the last row,
// next to row R.
TEST_F(CodewordGradingTest, RowsOutsideTheSymbolReachNoCellOrCounter)
{
    InitVerifyCws(kReference, 3, 2);
    const RowRecord lastButOne = twoColumnRow(20, 21);
    const RowRecord lastRow = twoColumnRow(30, 31);
    for (int row : {3, -1, 51}) {
        gradeParamsCws(lastButOne, row, 2, 3);
        gradeParamsCws(lastRow, row, 2, 3);
        SetUpCwYieldParams(lastButOne, row, 2);
        SetUpCwYieldParams(lastRow, row, 2);
    }
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_EQ(matrix_hits[cell], 0) << cell;
    EXPECT_EQ(validDecCws, 0);
    EXPECT_EQ(matchCodewords, 0);
    EXPECT_EQ(rowCrossing, 0);
}

// Row 1 of the reference: four lines, counted by hand.
TEST_F(CodewordGradingTest, YieldCountsReadCodewordsMatchesAndRowCrossings)
{
    InitVerifyCws(kReference, 3, 2);
    struct Case {
        int32_t column0, column1;
        int valid, match, crossing;
    } cases[] = {
        {929 + 20, 2 * 929 + 21, 2, 2, 0},  // both row 1's
        {20, 31, 2, 1, 1},                  // column 1 reads row 2's
        {10, -1, 1, 0, 1},                  // column 0 row 0's, column 1 not read
        {99, -2, 1, 0, 0},                  // a codeword of no neighbour
    };
    int valid = 0, match = 0, crossing = 0;
    for (const Case &c : cases) {
        SetUpCwYieldParams(twoColumnRow(c.column0, c.column1), 1, 2);
        valid += c.valid;
        match += c.match;
        crossing += c.crossing;
        EXPECT_EQ(validDecCws, valid) << c.column0;
        EXPECT_EQ(matchCodewords, match) << c.column0;
        EXPECT_EQ(rowCrossing, crossing) << c.column0;
    }
    // Row 0 looks at row 1 only, the last row at row 1 only.
    SetUpCwYieldParams(twoColumnRow(20, 11), 0, 2);
    EXPECT_EQ(rowCrossing, crossing + 1);
    SetUpCwYieldParams(twoColumnRow(20, 11), 2, 2);
    EXPECT_EQ(rowCrossing, crossing + 2);
    EXPECT_EQ(validDecCws, valid + 4);
    EXPECT_EQ(matchCodewords, match + 1);
}

// 6 codewords read on 2 lines of 2 columns with 1 row crossing:
// 6 / (2 x 2 - 1) > 100 % gives 100 % and A; 2 / 3 = 66.7 % gives 66 and B.
TEST_F(CodewordGradingTest, YieldGradeFromTheCounters)
{
    ref_cols = 2;
    qualScans = 2;
    rowCrossing = 1;
    validDecCws = 6;
    EXPECT_EQ(CodewordYieldGrade(), 'A');
    EXPECT_EQ(codewordYieldPercent, 100);
    validDecCws = 2;
    EXPECT_EQ(CodewordYieldGrade(), 'B');
    EXPECT_EQ(codewordYieldPercent, 66);
}

// A 2-column version of 6 rows whose left RAPs start at 50 (rows 0 .. 5:
// 50, 51, 52, 1, 2, 3) with RAP offset 8: right RAPs 6, 7, .. 11.
TEST_F(CodewordGradingTest, TheLinesRapsNameTheRowGradedAndCounted)
{
    struct Case {
        const char *name;
        int left, right;
        int32_t column0;
        int row;      // -1: none
        bool counted; // rowDetection, qualScans and the yield
    } cases[] = {
        {"left 50: row 0, one RAP on the edge row", 50, -1, 100, 0, false},
        {"left 50 and right 6: row 0 with both", 50, 6, 100, 0, true},
        {"left 1 past the wrap: row 3", 1, -1, 106, 3, true},
        {"right 9 alone: row 3", -1, 9, 106, 3, true},
        {"right 11 alone: the last row", -1, 11, 110, 5, false},
        {"left 4: row 6, outside", 4, -1, 106, -1, false},
        {"right 12: row 6, outside", -1, 12, 110, -1, false},
        {"right 5: row 51, outside", -1, 5, 110, -1, false},
        {"no RAP", -1, -1, 106, -1, false},
    };
    for (const Case &c : cases) {
        verifiedSymbol(50, 6, 2, 8, 100);
        RowRecord r = twoColumnRow(c.column0, -1);
        r.leftRap = c.left;
        r.rightRap = c.right;
        verify_row_codewords(r);
        int hits = 0;
        for (int cell = 0; cell < 12; ++cell)
            hits += matrix_hits[cell];
        EXPECT_EQ(hits, c.row >= 0 ? 1 : 0) << c.name;
        if (c.row >= 0) {
            EXPECT_EQ(matrix_hits[c.row * 2], 1) << c.name;
        }
        int detected = 0;
        for (int row = 0; row < 6; ++row)
            detected += rowDetection[row];
        EXPECT_EQ(detected, c.counted ? 1 : 0) << c.name;
        EXPECT_EQ(qualScans, c.counted ? 1 : 0) << c.name;
        EXPECT_EQ(validDecCws, c.counted ? 1 : 0) << c.name;
        EXPECT_EQ(matchCodewords, c.counted ? 1 : 0) << c.name;
        if (c.counted) {
            EXPECT_EQ(rowDetection[c.row], 1) << c.name;
        }
    }
}

// A 3-column CC-A has no left RAP column: a number read there names no row,
// the right RAP does (start 10 + 2 x 32 - 52 = 22: right RAP 24 is row 2).
TEST_F(CodewordGradingTest, AThreeColumnComponentTakesItsRowFromTheRightRap)
{
    verifiedSymbol(10, 4, 3, CCA_RAP_OFFSET, 300);
    RowRecord r{};
    r.slot1 = -3;
    r.slot2 = 306;
    r.slot3 = 307;
    r.slot4 = 308;
    r.leftRap = 11;
    r.centreRap = -1;
    r.rightRap = 24;
    verify_row_codewords(r);
    EXPECT_EQ(matrix_hits[6] + matrix_hits[7] + matrix_hits[8], 3);
    EXPECT_EQ(matrix_hits[3] + matrix_hits[4] + matrix_hits[5], 0);
    EXPECT_EQ(rowDetection[2], 1);
    EXPECT_EQ(matchCodewords, 3);
}

// An inner row with a RAP but no codeword read is not a counted line; with
// yield counting off (or verification off) a row is graded (or not) but
// never counted.
TEST_F(CodewordGradingTest, SwitchesAndEmptyRows)
{
    verifiedSymbol(1, 6, 2, 8, 200);
    RowRecord empty = twoColumnRow(-1, -2);
    empty.leftRap = 3;
    verify_row_codewords(empty);
    EXPECT_EQ(qualScans, 0);

    RowRecord row2 = twoColumnRow(204, 205);
    row2.leftRap = 3;
    doCwYield = 0;
    verify_row_codewords(row2);
    EXPECT_EQ(matrix_hits[4], 1);
    EXPECT_EQ(qualScans, 0);
    EXPECT_EQ(validDecCws, 0);

    doVerifyCws = 0;
    doCwYield = 1;
    verify_row_codewords(row2);
    EXPECT_EQ(matrix_hits[4], 1);
    EXPECT_EQ(qualScans, 0);
}

}  // namespace
