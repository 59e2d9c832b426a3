// The PDF417 reading steps on hand-made data: the row-indicator votes and
// their election, the start and stop search on one line, the placing of a
// line's codewords into the candidate matrix, the vote weights, the
// truncation test, and the grades worked out from the unused error
// correction.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/ReedSolomon929.h"
#include "engine/stacked/StackedLayoutFit.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "tests/support/StackedReference.h"

namespace {

class Pdf417Reading : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        op_settings1.SetCamera(0);
        op_settings1.SetGradeInMatrix(0);
        op_settings1.SetSpecialUecCuttoff(0);
        op_settings1.SetUseContinuousGrading(0);
        currentSystemSetup = &op_settings1;
        // The correction's field tables, which the engine fills with its
        // scan store.
        InitLogTables();
        InitPDF();
        ASSERT_NE(pdfDecoder, nullptr);
        d = pdfDecoder;
        scan_count = 0;
        p_detected = 0;
        p_decoded = 0;
        xmlReport = 0;
        uec_percent = 0;
        set_regular_uec_cuttoffs();
    }

    void TearDown() override
    {
        p_detected = 0;
        p_decoded = 0;
        uec_percent = 0;
        scan_count = 0;
        matrix_rows = 0;
    }

    // A symbol of the given geometry with an empty candidate matrix.
    void geometry(int rows, int dataColumns, int level)
    {
        d->numRows = rows;
        d->numCols = dataColumns + 2;
        d->secLevel = level;
        d->eccCount = 1 << (level + 1);
        for (int s = 0; s < PDF_CANDIDATES; ++s)
            for (int r = 0; r < PDF_MAX_ROWS; ++r)
                for (int c = 0; c < PDF_MATRIX_COLUMNS; ++c)
                    d->candidateValue[s][r][c] = d->candidateWeight[s][r][c] = -1;
    }

    void vote(int param, int value, int times)
    {
        for (int k = 0; k < times; ++k)
            d->AddVYZ(param, value);
    }

    PDF417Decoder *d = nullptr;
};

// Rows, data columns and level of a symbol from its three parameters:
// 12 votes each elect; 11 do not.
TEST_F(Pdf417Reading, TwelveVotesPerParameterElectTheGeometryElevenDoNot)
{
    struct Case {
        int votes;
        int detected;
    };
    for (const Case &c : {Case{11, 0}, Case{12, 1}}) {
        SCOPED_TRACE(c.votes);
        InitPDF();
        // 5 data columns, rows 3 x 3 + 1 + 1 = 11, level 2 (3 x 2 + 1 = 7).
        vote(PDF417Decoder::DATA_COLUMNS, 4, 12);
        vote(PDF417Decoder::ROW_GROUPS, 3, c.votes);
        vote(PDF417Decoder::LEVEL_AND_ROWS, 7, 12);
        d->numRows = 0;
        EXPECT_EQ(RunPDF(), c.detected);
        EXPECT_EQ(p_detected, c.detected);
        if (c.detected) {
            EXPECT_EQ(d->numCols, 7);
            EXPECT_EQ(d->numRows, 11);
            EXPECT_EQ(d->secLevel, 2);
            EXPECT_EQ(d->eccCount, 8);
        } else {
            EXPECT_EQ(d->numRows, 0);
        }
    }
}

// Two values with equal counts: the one that took its slot first wins. A
// fourth value takes the weakest slot, the later one on a tie.
TEST_F(Pdf417Reading, TiedVotesElectTheEarlierSlot)
{
    vote(PDF417Decoder::DATA_COLUMNS, 9, 13);
    vote(PDF417Decoder::DATA_COLUMNS, 2, 13);
    vote(PDF417Decoder::ROW_GROUPS, 1, 12);
    vote(PDF417Decoder::LEVEL_AND_ROWS, 4, 12);
    ASSERT_EQ(RunPDF(), 1);
    EXPECT_EQ(d->numCols, 12);

    InitPDF();
    vote(PDF417Decoder::DATA_COLUMNS, 1, 3);
    vote(PDF417Decoder::DATA_COLUMNS, 2, 2);
    vote(PDF417Decoder::DATA_COLUMNS, 3, 2);
    d->AddVYZ(PDF417Decoder::DATA_COLUMNS, 4);
    EXPECT_EQ(d->rowIndicatorVotes[0][2].value, 4);
    EXPECT_EQ(d->rowIndicatorVotes[0][2].count, 1);
    EXPECT_EQ(d->rowIndicatorVotes[0][1].value, 2);
}

// Indicators misread into a geometry no symbol has are no detection: a
// level of 9 (parameter 2 = 27), or rows x columns beyond 928 codewords.
TEST_F(Pdf417Reading, ImpossibleGeometriesAreNotDetected)
{
    struct Case {
        int columns, groups, levelAndRows;
    };
    for (const Case &c : {Case{2, 3, 27}, Case{29, 29, 2}}) {
        InitPDF();
        vote(PDF417Decoder::DATA_COLUMNS, c.columns, 12);
        vote(PDF417Decoder::ROW_GROUPS, c.groups, 12);
        vote(PDF417Decoder::LEVEL_AND_ROWS, c.levelAndRows, 12);
        EXPECT_EQ(RunPDF(), 0) << c.columns << " " << c.groups << " " << c.levelAndRows;
    }
}

// A right-hand indicator in cluster 1 votes for parameter 1, the same
// value read on the left in cluster 0 too; the row is 3 x (cw div 30) +
// cluster.
TEST_F(Pdf417Reading, RowIndicatorsVoteByClusterAndSide)
{
    ASSERT_EQ(init_image(), 1);
    d->ExtractRowIDInfo(7, 2, 1 * 929 + 3 * 30 + 6);
    EXPECT_EQ(the_image->right_row[7], 10);
    EXPECT_EQ(d->rowIndicatorVotes[PDF417Decoder::ROW_GROUPS][0].value, 6);
    d->ExtractRowIDInfo(7, 1, 0 * 929 + 3 * 30 + 6);
    EXPECT_EQ(the_image->left_row[7], 9);
    EXPECT_EQ(d->rowIndicatorVotes[PDF417Decoder::ROW_GROUPS][0].count, 2);
    // Cluster 3 and above, and codewords from 900, name no row.
    the_image->left_row[7] = -1;
    d->ExtractRowIDInfo(7, 1, 3 * 929 + 12);
    d->ExtractRowIDInfo(7, 1, 905);
    EXPECT_EQ(the_image->left_row[7], -1);
    free_image();
}

// One line read right to left over the start pattern: the mark is the
// window's index + 1000, status 3, the indicator beside it read backwards.
TEST_F(Pdf417Reading, ALineCrossingRightToLeftRecordsItsStartAtIndexPlus1000)
{
    ASSERT_EQ(init_image(), 1);
    // Scan order: quiet zone, seven narrow elements, the start pattern
    // reversed (3 1 1 1 1 1 1 8) from element 8, quiet zone; 16 units a
    // module.
    std::vector<uint32_t> modules = {10, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 8, 10};
    load_buf = deltarray + 1;
    data_len = static_cast<uint16_t>(modules.size());
    for (size_t k = 0; k < modules.size(); ++k)
        load_buf[k] = 16 * modules[k];
    compute_run_counts(load_buf, data_len);
    InitPDF();
    d->PDFFind(4);
    EXPECT_EQ(the_image->left_mark[4], 8 + 1000);
    EXPECT_EQ(the_image->left_status[4], 3);
    EXPECT_EQ(the_image->right_mark[4], -1);
    EXPECT_EQ(d->startCount, 1);
    EXPECT_EQ(d->stopCount, 0);
    free_image();
}

// The pattern test on its own: each of the four kinds at its parity.
TEST_F(Pdf417Reading, PatternKindsByDistancesAndParity)
{
    struct Case {
        std::vector<uint32_t> modules;  // from element 0; the window starts at 1 or 2
        int index;
        int kind;
    };
    const std::vector<Case> cases = {
        {{9, 8, 1, 1, 1, 1, 1, 1, 3, 9}, 1, 1},
        {{9, 7, 1, 1, 3, 1, 1, 1, 2, 1, 9}, 1, 2},
        {{9, 9, 3, 1, 1, 1, 1, 1, 1, 8, 9}, 2, 3},
        {{9, 1, 2, 1, 1, 1, 3, 1, 1, 7, 9}, 2, 4},
        // A start at an even index is no pattern.
        {{9, 9, 8, 1, 1, 1, 1, 1, 1, 3, 9}, 2, 0},
    };
    for (const Case &c : cases) {
        load_buf = deltarray + 1;
        uint32_t width = 0;
        for (size_t k = 0; k < c.modules.size(); ++k)
            load_buf[k] = 10 * c.modules[k];
        for (int k = 0; k < 8; ++k)
            width += load_buf[c.index + k];
        EXPECT_EQ(d->IsPDFMark(c.index, width), c.kind) << c.kind;
    }
    EXPECT_EQ(PDF417Decoder::SingleTDist(80, 10, 170, 85), 9);
}

// A line that crosses from row 4 into row 5 halfway: its left codewords
// vote in row 4, its right ones in row 5, the two at the change are
// dropped.
TEST_F(Pdf417Reading, ALineCrossingFromRow4IntoRow5VotesIntoBothRows)
{
    geometry(12, 4, 1);
    // Row 4 is cluster 1, row 5 cluster 2; left indicator of row 4:
    // 30 x (4 div 3) + v, right indicator of row 5 likewise.
    int codewords[6] = {30 + 5, 100, 101, 102, 103, 30 + 7};
    int clusters[6] = {1, 1, 1, 2, 2, 2};
    int positions[6] = {};
    d->PutRowIntoMatrix(codewords, clusters, positions, false);
    EXPECT_EQ(d->candidateValue[0][4][0], 35);
    EXPECT_EQ(d->candidateValue[0][4][1], 100);
    EXPECT_EQ(d->candidateValue[0][4][2], -1);
    EXPECT_EQ(d->candidateValue[0][5][3], -1);
    EXPECT_EQ(d->candidateValue[0][5][4], 103);
    EXPECT_EQ(d->candidateValue[0][5][5], 37);
    // Both neighbours in the cluster (the missing one at the edge, the
    // dropped one by its cluster): weight 15.
    EXPECT_EQ(d->candidateWeight[0][4][0], 15);
    EXPECT_EQ(d->candidateWeight[0][4][1], 15);
}

// Vote weights: 15 with both neighbours in the codeword's cluster, 3 with
// one, 1 with none; an unread neighbour differs.
TEST_F(Pdf417Reading, VoteWeightsFollowTheNeighboursClusters)
{
    struct Case {
        int clusters[3];
        int column;
        int weight;
    };
    const int codewords[3] = {1, 2, 3};
    for (const Case &c : {Case{{0, 0, 0}, 1, 15}, Case{{0, 0, 1}, 1, 3}, Case{{1, 0, 1}, 1, 1},
                          Case{{-1, 2, 2}, 1, 3}, Case{{2, 2, 1}, 0, 15}, Case{{2, 1, 1}, 0, 3}}) {
        EXPECT_EQ(PDF417Decoder::GetCWWeight(c.column, codewords, c.clusters, 3), c.weight)
            << c.clusters[0] << c.clusters[1] << c.clusters[2];
    }
}

// Indicators that say rows 4 and 8 while the clusters change once: the line
// is ignored.
TEST_F(Pdf417Reading, IndicatorsDisagreeingWithTheClusterChangesVoteNothing)
{
    geometry(12, 4, 1);
    // Left indicator row 4, right indicator row 3 x 2 + 2 = 8.
    int codewords[6] = {30 + 5, 100, 101, 102, 103, 60 + 7};
    int clusters[6] = {1, 1, 1, 2, 2, 2};
    int positions[6] = {};
    d->PutRowIntoMatrix(codewords, clusters, positions, false);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(d->candidateValue[0][4][c], -1);
        EXPECT_EQ(d->candidateValue[0][5][c], -1);
    }
}

// Three lines voting 100 with weight 1 and one voting 200 with weight 15
// elect 200; a seventh value takes the sixth slot; a cell nobody read is
// an erasure.
TEST_F(Pdf417Reading, VotesAreWeighedAndUnreadCellsBecomeErasures)
{
    geometry(3, 1, 0);
    for (int k = 0; k < 3; ++k)
        d->PDFVoteCodeWord(100, 1, 0, 1);
    d->PDFVoteCodeWord(200, 15, 0, 1);
    for (int v = 1; v <= 7; ++v)
        d->PDFVoteCodeWord(v, 1, 1, 1);
    d->PDFVoteCodeWord(3, 1, 2, 1);
    EXPECT_EQ(d->candidateValue[5][1][1], 7);
    d->AssembleCWStream();
    EXPECT_EQ(d->votedMatrix[0][1], 200);
    EXPECT_EQ(d->votedMatrix[1][1], 1);
    EXPECT_EQ(d->votedMatrix[0][0], -1);
    EXPECT_EQ(d->cwCount, 3);
    EXPECT_EQ(d->streamLength, 3);
}

// A cell no line read is an erasure, restored by the correction: 11 rows of
// one data column at level 2 (8 check codewords), row 2 never read.
TEST_F(Pdf417Reading, AnErasedCellIsRestoredByTheCorrection)
{
    geometry(11, 1, 2);
    std::vector<int> stream = {3, 900, 45};
    for (int c : qmtest::gf929CheckCodewords(stream, 8))
        stream.push_back(c);
    ASSERT_EQ(stream.size(), 11u);
    for (int r = 0; r < 11; ++r)
        if (r != 2)
            d->PDFVoteCodeWord(stream[size_t(r)], 3, r, 1);
    EXPECT_EQ(d->AssembleCWStream(), 1);
    EXPECT_EQ(d->erasureCount, 1);
    EXPECT_EQ(d->erasureList[0], 11 - 2);
    EXPECT_EQ(d->rawStream[2], -1);
    EXPECT_EQ(d->cwStream[2], 45);
    EXPECT_EQ(d->codewordMatrix[2 * 3 + 1], 45);
    // The corrected position follows the erasures in the list.
    EXPECT_EQ(d->erasureList[1], 11 - 2);
    EXPECT_EQ(GetPDFErrorCount(), 0);
}

// Truncation: as many stops as starts is a full symbol; 40 starts and 8
// stops a truncated one (8 <= 40 / 8 + 3).
TEST_F(Pdf417Reading, FewStopPatternsMakeATruncatedSymbol)
{
    struct Case {
        int starts, stops, truncated;
    };
    geometry(3, 1, 0);
    for (const Case &c : {Case{40, 40, 0}, Case{40, 8, 1}, Case{40, 9, 0}, Case{0, 3, 1}}) {
        d->startCount = c.starts;
        d->stopCount = c.stops;
        d->EvaluateGeneralCharacteristics();
        EXPECT_EQ(d->isTruncated, c.truncated) << c.starts << " " << c.stops;
    }
}

// 8 check codewords, 40 data-region codewords: 34 graded A, 3 B and 3 F.
// The A level leaves 34 + 8 - 40 = 2 (25 % of 8: 1); the B level 37 + 8 -
// 40 = 5 (62.5 %: 4, worth 3): the grade is B.
TEST_F(Pdf417Reading, ModifiedUecCountsTheCodewordsBelowALevelAsErasures)
{
    ref_rows = 5;
    ref_cols = 8;
    total_ecc = 8;
    signed char cells[GRADE_MATRIX_CELLS] = {};
    for (int k = 0; k < 40; ++k) {
        matrix_hits[k] = 1;
        cells[k] = k < 34 ? 70 : k < 37 ? 55 : 10;
    }
    int counts[6];
    EXPECT_EQ(modified_uec(cells, GRADE_PARAM_DECODABILITY, counts), 'B');
    EXPECT_EQ(counts[4], 34);
    EXPECT_EQ(counts[3], 3);
    EXPECT_EQ(counts[0], 3);
    // A special cut-off of 50 % for this computation only: the A level's 2
    // of 8 (25 %) fails, the B level's 5 of 8 passes.
    op_settings1.SetSpecialUecCuttoff(50);
    EXPECT_EQ(modified_uec(cells, GRADE_PARAM_DECODABILITY, counts), 'B');
    EXPECT_EQ(uec_cuttoffs[0], 62);
    for (int k = 0; k < 40; ++k)
        matrix_hits[k] = 0;
}

// UEC B (55 %) against scan grades 3.4 and 2.7: 3.0, then 2.7.
TEST_F(Pdf417Reading, OverallGradeIsTheWorseOfUecAndScanGrade)
{
    static ANSI_Accum accum;
    Quilmark record{};
    record.current_accum = &accum;
    record.component_accum = nullptr;
    c_detected = 0;
    uec_percent = 55;
    EXPECT_EQ(pdf_uec_letter(), 'B');
    struct Case {
        int scanTenths, whole, tenths;
    };
    for (const Case &c : {Case{34, 3, 0}, Case{27, 2, 7}}) {
        accum.average_profile.scan_grade_tenths = c.scanTenths;
        int32_t whole = -1;
        int32_t tenths = -1;
        pdf_overall_grade_value(&record, &whole, &tenths);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(tenths, c.tenths);
    }
}

// The cut-offs 62, 50, 37, 25 of the unused error correction.
TEST_F(Pdf417Reading, UecLettersByTheCutOffs)
{
    struct Case {
        int percent;
        char letter;
    };
    for (const Case &c : {Case{62, 'A'}, Case{61, 'B'}, Case{50, 'B'}, Case{37, 'C'}, Case{25, 'D'}, Case{24, 'F'}}) {
        uec_percent = c.percent;
        EXPECT_EQ(pdf_uec_letter(), c.letter) << c.percent;
    }
}

// Codeword yield: exactly 71 % is A, 70.9 % B; no counted line is 0 %, F.
TEST_F(Pdf417Reading, CodewordYieldGrades)
{
    struct Case {
        int cols, scans, crossing, valid, percent;
        char letter;
    };
    for (const Case &c : {Case{10, 10, 0, 71, 71, 'A'}, Case{10, 100, 0, 709, 70, 'B'},
                          Case{10, 0, 0, 0, 0, 'F'}, Case{10, 1, 20, 5, 100, 'A'}}) {
        ref_cols = c.cols;
        qualScans = c.scans;
        rowCrossing = c.crossing;
        validDecCws = c.valid;
        EXPECT_EQ(CodewordYieldGrade(), c.letter) << c.valid;
        EXPECT_EQ(codewordYieldPercent, c.percent) << c.valid;
    }
}

// A PDF417 of 12 data columns prints each matrix row in lines of 9 and 5
// cells, one of 17 in lines of 9, 9 and 1.
TEST_F(Pdf417Reading, WideMatrixRowsSplitIntoLinesOfNineCells)
{
    p_detected = 1;
    struct Case {
        int columns;
        std::vector<int> cells;
    };
    for (const Case &c : {Case{12, {9, 5}}, Case{17, {9, 9, 1}}, Case{5, {7}}}) {
        ref_rows = 2;
        ref_cols = c.columns;
        for (int k = 0; k < GRADE_MATRIX_CELLS; ++k) {
            matrix_hits[k] = 1;
            matrix_decodability[k] = 5;
        }
        set_matrix_grade_text(GRADE_PARAM_DECODABILITY);
        ASSERT_STREQ(matrix_grade_text_lines(0, 0, nullptr, nullptr), "Decodability of Codewords");
        int line = 1;
        for (int row = 0; row < 2; ++row) {
            for (int n : c.cells) {
                const char *text = matrix_grade_text_lines(line++, 0, nullptr, nullptr);
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(std::strlen(text), size_t(4 * n)) << c.columns << " line " << line - 1;
            }
        }
        EXPECT_EQ(matrix_grade_text_lines(line, 0, nullptr, nullptr), nullptr);
    }
    matrix_hits[0] = 0;
    ref_cols = 5;
    EXPECT_EQ(std::string(matrix_grade_text_lines(1, 0, nullptr, nullptr)).substr(0, 8), "   *   5");
    for (int k = 0; k < GRADE_MATRIX_CELLS; ++k)
        matrix_hits[k] = 0;
}

// A start pattern at 10 units a module: decodability 100 whether or not its
// bars grew (edge-to-similar-edge distances stay), bar-width gain 0, then
// 2 units (0.2 module, 20 hundredths) a bar; the quiet zone before it of 10
// modules, and 16 from 16 modules on.
TEST_F(Pdf417Reading, StartPatternDecodabilityBarGainAndQuietZone)
{
    struct Case {
        std::vector<uint32_t> widths;  // quiet zone, then the eight elements
        int gain, quietZone;
    };
    const std::vector<Case> cases = {
        {{100, 80, 10, 10, 10, 10, 10, 10, 30}, 0, 10},
        {{100, 82, 8, 12, 8, 12, 8, 12, 28}, 20, 10},
        {{160, 80, 10, 10, 10, 10, 10, 10, 30}, 0, 16},
    };
    doing_matrix_grading = 1;
    for (const Case &c : cases) {
        load_buf = deltarray + 1;
        for (size_t k = 0; k < c.widths.size(); ++k)
            load_buf[k] = c.widths[k];
        load_buf[c.widths.size()] = 100;
        data_len = static_cast<uint16_t>(c.widths.size() + 1);
        init_2dscan_qz();
        pdf_mark_decodability(0, 1, load_buf, 1, 0);
        EXPECT_EQ(sim_char_decodability, 100);
        EXPECT_EQ(pdf_bwg, c.gain);
        EXPECT_EQ(qz2d_size(), c.quietZone);
    }
    // An edge-to-similar-edge distance off by half a module leaves no margin.
    load_buf[1] = 85;
    load_buf[2] = 5;
    load_buf[8] = 30;
    pdf_mark_decodability(0, 1, load_buf, 1, 0);
    EXPECT_EQ(sim_char_decodability, 0);
    doing_matrix_grading = 0;
    scan_qz_min = -1;
    EXPECT_EQ(qz2d_size(), 16);
}

// The layout fit of PDF417 row numbers: every third line from line 6 reads
// row (line - 6) / 3 of a 10-row symbol, one line misreads row 9. Row =
// -2 + line / 3: the symbol starts at line (2 - 0.5) x 3 = 4.5, ends at
// (10 + 2 - 0.5) x 3 = 34.5, 3 lines a row; the misread line is left out
// of the second fit.
TEST_F(Pdf417Reading, LayoutFitGivesTheSymbolsLinesAndRowHeight)
{
    ASSERT_EQ(init_image(), 1);
    SymbolVersion *const kept = ccaVersion;
    ccaVersion = &updf_versionInfo;
    scan_count = 40;
    matrix_rows = 10;
    for (int line = 0; line < scan_count; ++line) {
        the_image->left_row[line] = line >= 6 && line <= 33 && (line - 6) % 3 == 0 ? (line - 6) / 3 : -1;
        the_image->right_row[line] = -1;
    }
    the_image->left_row[7] = 9;
    int first = -1;
    int last = -1;
    int height = 0;
    find_cca_layout(&first, &last, &height, 4);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 34);
    EXPECT_EQ(height, 3);
    // Two usable lines are no fit: the outputs stay.
    for (int line = 0; line < scan_count; ++line)
        the_image->left_row[line] = line < 2 ? line : -1;
    first = last = height = -7;
    find_cca_layout(&first, &last, &height, 4);
    EXPECT_EQ(first, -7);
    EXPECT_EQ(height, -7);
    ccaVersion = kept;
    free_image();
}

// The row a row address pattern stands for: (rap - column x T - S + 104)
// mod 52.
TEST_F(Pdf417Reading, RowFromRowAddressPattern)
{
    SymbolVersion version{};
    version.startRap = 1;
    version.rapOffset = 32;
    SymbolVersion *const kept = ccaVersion;
    ccaVersion = &version;
    EXPECT_EQ(GetRowFromRap(5, 0), 4);
    EXPECT_EQ(GetRowFromRap(37, 1), 4);
    EXPECT_EQ(GetRowFromRap(1, 0), 0);
    EXPECT_EQ(GetRowFromRap(52, 0), 51);
    ccaVersion = kept;
}

}  // namespace
