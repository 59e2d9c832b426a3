// The MicroPDF417 line decoder on lines cut across zint's module grid (each
// row read by several lines, left to right or right to left): the version
// search finds the version zint chose and the votes give its data. Then the
// hand-worked rules of the line decoder, the decode pass, the layout and the
// RAP grading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/CompositeLayout.h"
#include "engine/stacked/MicroPdfCorrection.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/NewSymbolReset.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "engine/stacked/SymbolVersions.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/StackedReference.h"

namespace {

// Units (1/16 sample) per module of the lines cut across the grid.
constexpr uint32_t kUnit = 48;
// Light modules before and after a row.
constexpr int kQuietModules = 2;

// The edge positions of one grid row read as a line: element 0 the quiet
// zone before the first bar, edges[j] the trailing edge of element j.
std::vector<uint32_t> lineEdges(const qmtest::Piece &piece, int row, bool reversed)
{
    std::vector<int> widths = qmtest::rowElements(piece, row);
    if (reversed)
        std::reverse(widths.begin(), widths.end());
    widths.insert(widths.begin(), kQuietModules);
    widths.push_back(kQuietModules);
    std::vector<uint32_t> edges;
    uint32_t at = 0;
    for (int w : widths) {
        at += static_cast<uint32_t>(w) * kUnit;
        edges.push_back(at);
    }
    return edges;
}

std::string microData(int length)
{
    std::string s;
    for (int i = 0; i < length; ++i)
        s.push_back(static_cast<char>('A' + (i * 5) % 26));
    return s;
}

struct VersionCase {
    int version;
    std::string data;
};

// The shortest text for which zint draws each MicroPDF417 version.
std::vector<VersionCase> versionCases()
{
    std::vector<VersionCase> cases;
    for (int version = FIRST_MICRO_PDF_VERSION; version < SYMBOL_VERSIONS; ++version) {
        const SymbolVersion &v = symDefTable[version];
        for (int length = 1; length < 300; ++length) {
            qmtest::SymbolSpec spec;
            spec.symbology = BARCODE_MICROPDF417;
            spec.data = microData(length);
            spec.option2 = v.columns;
            try {
                if (qmtest::encodeSymbol(spec).pieces.at(0).rows != v.rows)
                    continue;
            } catch (const std::exception &) {
                continue;
            }
            cases.push_back({version, spec.data});
            break;
        }
    }
    return cases;
}

class MicroPdfLines : public qmtest::StackedTablesTest, public ::testing::WithParamInterface<VersionCase> {
protected:
    void SetUp() override
    {
        qmtest::StackedTablesTest::SetUp();
        initSymTbls();
        ccaVersion = nullptr;
        phase1Ndx = 0;
        linStart = -1;
        linEnd = -1;
        clr2DFlag = 0;
    }
    void TearDown() override
    {
        initSymTbls();
        ccaVersion = nullptr;
        rowInfo = nullptr;
        qmtest::StackedTablesTest::TearDown();
    }
};

TEST_P(MicroPdfLines, FindTheVersionAndGiveZintsData)
{
    const VersionCase &c = GetParam();
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_MICROPDF417;
    spec.data = c.data;
    spec.option2 = symDefTable[c.version].columns;
    const qmtest::Piece piece = qmtest::encodeSymbol(spec).pieces.at(0);
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "read right to left" : "read left to right");
        initSymTbls();
        ccaVersion = nullptr;
        // Three lines per row, top to bottom, twice: the first walk finds the
        // version, the second votes from fresh tables as the decode pass does.
        for (int walk = 0; walk < 2; ++walk) {
            if (walk == 1) {
                ASSERT_EQ(phase1Flag, 0);
                initVoteData();
            }
            for (int row = 0; row < piece.rows; ++row) {
                const std::vector<uint32_t> edges = lineEdges(piece, row, reversed);
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(dcdU2D(edges.data(), static_cast<int>(edges.size()), nullptr), 0);
            }
        }
        ASSERT_EQ(phase1Flag, 0);
        EXPECT_EQ(phase1Ndx, c.version);
        char text[3000] = {};
        int erasures = -1;
        int errata = -1;
        ASSERT_EQ(DoECC(text, &erasures, &errata), 1);
        EXPECT_EQ(erasures, 0);
        EXPECT_EQ(errata, 0);
        EXPECT_EQ(std::string(text, u_chars), c.data);
    }
}

void PrintTo(const VersionCase &c, std::ostream *os)
{
    *os << "version " << c.version;
}

INSTANTIATE_TEST_SUITE_P(ZintMicroPdf417, MicroPdfLines, ::testing::ValuesIn(versionCases()),
                         [](const ::testing::TestParamInfo<VersionCase> &info) {
                             return "Version" + std::to_string(info.param.version);
                         });

// ------------------------------------------------------- hand-worked rules

TEST(MicroPdfLineRules, PairsPatternsWithinAnEighth)
{
    struct {
        int a, b, paired;
    } cases[] = {
        {80, 89, 1},   // 89 < 80 + 10
        {80, 90, 0},   // an eighth of 80 apart
        {90, 80, 0},   // either order
        {170, 170, 1}, // a RAP of 10 modules x 17 against a codeword of 17 x 10
        {7, 7, 0},     // an eighth of 7 is 0: nothing is below the smaller
    };
    for (const auto &c : cases)
        EXPECT_EQ(u2d_pitch(c.a, c.b), c.paired) << c.a << ", " << c.b;
}

TEST(MicroPdfLineRules, RapRangesWrapOver52)
{
    struct {
        int rap, start, count, in;
    } cases[] = {
        {3, 50, 6, 1},  // 50, 51, 52, 1, 2, 3
        {4, 50, 6, 0},
        {50, 50, 6, 1},
        {49, 50, 6, 0},
        {52, 47, 6, 1}, // 47 .. 52 without wrapping
        {1, 47, 6, 0},
        {10, 8, 14, 1},
        {22, 8, 14, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rap_in_range(c.rap, c.start, c.count), c.in) << c.rap << " in " << c.start << "+" << c.count;
        EXPECT_EQ(rap_cca_range(c.rap, c.start, c.count), c.in) << c.rap << " in " << c.start << "+" << c.count;
    }
    // A missing RAP (-1) never belongs, also to a range that wraps.
    EXPECT_EQ(rap_cca_range(-1, 50, 6), 0);
}

// A row record's field was read unless it holds -1 (never seen), -2 (skipped
// by a gap) or -3 (no place in the layout); RAP numbers run 1 .. 52 and
// codewords 0 .. 928 plus 929 times the cluster. Each test reads its own
// field only, and any one slot read makes the record hold codewords.
TEST(MicroPdfLineRules, RecordFieldsAreValidWhenRead)
{
    struct {
        int32_t v;
        int read;
    } cases[] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, 1}, {1, 1}, {52, 1}, {928, 1}, {2786, 1}};
    for (const auto &c : cases) {
        const int32_t v = c.v;
        const int read = c.read;
        RowRecord r{};
        r.leftRap = r.centreRap = r.rightRap = -1;
        r.slot1 = r.slot2 = r.slot3 = r.slot4 = -3;
        r.leftRap = v;
        EXPECT_EQ(CheckValidLeftRAP(r), read) << v;
        EXPECT_EQ(CheckValidCenterRAP(r), 0) << v;
        EXPECT_EQ(CheckValidRightRAP(r), 0) << v;
        EXPECT_EQ(CheckValidCws(r), 0) << v;
        r.leftRap = -1;
        r.rightRap = v;
        EXPECT_EQ(CheckValidRightRAP(r), read) << v;
        EXPECT_EQ(CheckValidLeftRAP(r), 0) << v;
        r.rightRap = -2;
        for (int32_t RowRecord::*slot : {&RowRecord::slot1, &RowRecord::slot2, &RowRecord::slot3, &RowRecord::slot4}) {
            r.slot1 = r.slot2 = r.slot3 = r.slot4 = -2;
            r.*slot = v;
            EXPECT_EQ(CheckValidCws(r), read) << v;
            EXPECT_EQ(CheckValidLeftRAP(r) + CheckValidCenterRAP(r) + CheckValidRightRAP(r), 0) << v;
        }
    }
}

class VersionSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        initSymTbls();
        ccaVersion = nullptr;
        phase1Ndx = 0;
        clr2DFlag = 0;
    }
    void TearDown() override
    {
        initSymTbls();
        ccaVersion = nullptr;
    }
};

// Left RAP 10 and right RAP 9 on one line of a two-column version with
// offset 0: the line climbs a row (d = -1), so only versions holding rows 9
// and 10 with 10 not their first row count: 8 .. 21 (version 27), not 1 .. 8.
TEST_F(VersionSearch, ClimbingPairCreditsTheVersionHoldingBothRows)
{
    EXPECT_EQ(phase1Raps(10, 9 - 10, 0), 1);
    EXPECT_EQ(symDefTable[27].rowMarks, 2);
    EXPECT_EQ(symDefTable[27].uniqueRowMarks, 2);
    EXPECT_EQ(symDefTable[27].uniqueMatches, 1);
    EXPECT_EQ(symDefTable[26].rowMarks, 0);
    EXPECT_EQ(rowFlag[0][9 - 1], 1);
    EXPECT_EQ(rowFlag[0][10 - 1], 1);
    EXPECT_EQ(phase1Flag, 1);
    // The same rows again add no marks; a line over the linear component
    // takes them back.
    EXPECT_EQ(phase1Raps(10, -1, 0), 1);
    EXPECT_EQ(symDefTable[27].rowMarks, 2);
    clr2DFlag = 1;
    EXPECT_EQ(phase1Raps(10, -1, 0), 1);
    EXPECT_EQ(symDefTable[27].rowMarks, 0);
    EXPECT_EQ(rowFlag[0][9 - 1], 0);
}

// Centre and right RAP of left-row 48 at offset 24 (centre 20, right 44):
// the four-column version 50 (rows 47 .. 50) holds it, the three-column
// version 48 (rows 1 .. 44) does not.
TEST_F(VersionSearch, CentreAndRightPairFittingOnlyFourColumns)
{
    EXPECT_EQ(phase1Raps(20, 44 - 20, 1), 1);
    EXPECT_EQ(symDefTable[50].uniqueMatches, 1);
    EXPECT_EQ(symDefTable[48].uniqueMatches, 0);
    EXPECT_EQ(rowFlag[1][48 - 1], 1);
    // An offset no version has is no match.
    EXPECT_EQ(phase1Raps(20, 12, 1), 0);
}

TEST_F(VersionSearch, ChoosesAVersionOnlyWhenItStandsOut)
{
    symDefTable[26].uniqueRowMarks = 5;
    symDefTable[27].uniqueRowMarks = 3;  // within 2 of 5: wait
    symDefTable[26].uniqueMatches = 10;
    symDefTable[27].uniqueMatches = 7;
    chkPhase1(26);
    EXPECT_EQ(phase1Flag, 1);
    EXPECT_EQ(ccaVersion, nullptr);
    // Its unique matches exceed all others' by more than 3: 11 > 7 + 3.
    symDefTable[26].uniqueMatches = 11;
    chkPhase1(26);
    EXPECT_EQ(phase1Flag, 0);
    EXPECT_EQ(phase1Ndx, 26);
    EXPECT_EQ(ccaVersion, &symDefTable[26]);

    initSymTbls();
    symDefTable[26].uniqueRowMarks = 5;
    symDefTable[27].uniqueRowMarks = 2;  // 3 below: no rival
    chkPhase1(26);
    EXPECT_EQ(phase1Flag, 0);
}

// Left and right RAP of one row (d = 0) of version 27 (two columns, rows 8 ..
// 21, offset 0) read on `line`; rows 10 .. 18 belong to it alone.
void readRow(int line, int row)
{
    decodedLines = line;
    ASSERT_EQ(phase1Raps(row, 0, 0), 1);
}

// One line can mark three rows: a version is judged only on marks of more
// than two lines.
TEST_F(VersionSearch, JudgesAVersionOnMarksOfMoreThanTwoLines)
{
    readRow(100, 10);
    readRow(100, 11);
    readRow(100, 12);
    EXPECT_EQ(symDefTable[27].rowMarks, 3);
    EXPECT_EQ(phase1Flag, 1);
    readRow(101, 13);
    EXPECT_EQ(phase1Flag, 1);
    readRow(102, 14);
    EXPECT_EQ(symDefTable[27].markLines, 3);
    EXPECT_EQ(phase1Flag, 0);
    EXPECT_EQ(phase1Ndx, 27);
}

class VoteTable : public VersionSearch {};

// Version 26: two columns, rows 1 .. 8, offset 0. A codeword of cluster 1
// read beside RAP 1 (row cluster 0) belongs to the row below (RAP 2) unless
// the line's RAPs show it climbing.
TEST_F(VoteTable, ClusterMovesTheVoteOneRowWithTheLinesDirection)
{
    phase1Ndx = 26;
    struct {
        int step, value, column, votedRow;
    } cases[] = {
        {0, 0 * 929 + 100, 0, 1},    // same cluster: its own row
        {1, 1 * 929 + 100, 0, 2},    // cluster 1: one row down, the line falls
        {1000, 1 * 929 + 100, 0, 2}, // no step known
        {-1, 1 * 929 + 100, 0, -1},  // the line climbs: refused
        {0, 1 * 929 + 100, 0, -1},   // a level line cannot change rows
        {-1, 2 * 929 + 100, 1, -1},  // cluster 2 from row 1 is one row up: 0, outside
    };
    for (const auto &c : cases) {
        initVoteData();
        voteColumn(c.column, 1, c.step, c.value);
        for (int row = 1; row <= RAP_ROWS; ++row) {
            const bool expected = row == c.votedRow;
            EXPECT_EQ(dataVote[c.column][row - 1], expected ? 1 : 0) << "step " << c.step << " row " << row;
            if (expected) {
                EXPECT_EQ(dataVal[c.column][row - 1], 100);
            }
        }
    }
}

TEST_F(VoteTable, CountsAgreeingVotesUpToTheCeilingAndUndoesOverTheLinearPart)
{
    phase1Ndx = 26;
    voteColumn(0, 4, 0, 100);
    voteColumn(0, 4, 0, 100);
    EXPECT_EQ(dataVote[0][3], 2);
    voteColumn(0, 4, 0, 101);
    EXPECT_EQ(dataVote[0][3], 1);
    EXPECT_EQ(dataVal[0][3], 100);
    dataVote[0][3] = MAX_VOTE;
    voteColumn(0, 4, 0, 100);
    EXPECT_EQ(dataVote[0][3], MAX_VOTE);
    clr2DFlag = 1;
    voteColumn(0, 4, 0, 101);
    EXPECT_EQ(dataVote[0][3], MAX_VOTE);
    voteColumn(0, 4, 0, 100);
    EXPECT_EQ(dataVote[0][3], 0);
    voteColumn(0, 4, 0, -2);
    EXPECT_EQ(dataVote[0][3], 0);
}

// ----------------------------------------------------- row address patterns

class RapReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = load_buf;
        savedRight_ = qmglobal_right;
        savedLen_ = data_len;
        savedDirect_ = direct;
        init_2dscan_qz();
        init_updf_totals();
    }
    void TearDown() override
    {
        load_buf = saved_;
        qmglobal_right = savedRight_;
        data_len = savedLen_;
        direct = savedDirect_;
        init_2dscan_qz();
        init_updf_totals();
    }
    // A line of a quiet zone, the six widths and six more elements.
    void line(const std::vector<uint32_t> &six, uint32_t quiet)
    {
        widths_ = {quiet};
        widths_.insert(widths_.end(), six.begin(), six.end());
        widths_.insert(widths_.end(), {10, 10, 10, 10, 10, 10});
        load_buf = widths_.data();
        data_len = static_cast<uint16_t>(widths_.size());
        qmglobal_right = widths_.data() + widths_.size() - 1;
    }
    std::vector<uint32_t> widths_;
    uint32_t *saved_ = nullptr;
    uint32_t *savedRight_ = nullptr;
    uint16_t savedLen_ = 0;
    int savedDirect_ = 0;
};

TEST_F(RapReading, DecodesTheStoredKeysOnly)
{
    struct {
        std::vector<uint32_t> widths;
        int forward;
        int number0;  // -1: no RAP
        unsigned total;
    } cases[] = {
        {{2, 2, 1, 1, 2, 2}, 1, 27, 10},         // e = 4 3 2 3 4: RAP 28
        {{14, 13, 8, 7, 15, 14}, 1, 27, 71},     // 7 units a module, noisy
        {{2, 2, 1, 1, 2, 2}, 0, 27, 10},         // symmetric: either way
        {{4, 1, 1, 1, 1, 2}, 1, 18, 10},         // e = 5 2 2 2 3: RAP 19
        {{1, 5, 1, 1, 1, 1}, 1, -1, 10},         // e = 6 6 2 2 2 lands on RAP 19's slot
        {{2, 1, 1, 1, 1, 4}, 0, 18, 10},         // RAP 19 read backwards
        {{1, 1, 4, 4, 5, 5}, 1, -1, 0},          // a pair of 1 module
    };
    for (const auto &c : cases) {
        line(c.widths, 20);
        unsigned total = 0;
        const RapSlot *slot = decode_rap(load_buf + 1, c.forward, &total);
        if (c.number0 < 0) {
            EXPECT_EQ(slot, nullptr) << c.widths[0] << c.widths[1] << c.widths[2];
        } else {
            ASSERT_NE(slot, nullptr) << c.widths[0] << c.widths[1] << c.widths[2];
            EXPECT_EQ(slot->number0, c.number0);
            EXPECT_EQ(slot->family, 0);
            EXPECT_EQ(total, c.total);
        }
    }
    // Fewer than seven elements left on the line.
    line({2, 2, 1, 1, 2, 2}, 20);
    unsigned total = 0;
    qmglobal_right = load_buf + 6;
    EXPECT_EQ(decode_rap(load_buf + 1, 1, &total), nullptr);
}

// RAP 28 (2 2 1 1 2 2) at 10 units a module: pair sums 40 30 20 30 40
// against thresholds 150 .. 450 leave margins of 50 everywhere (pair 4 left
// out), decodability (200 x 50 + 50) / 100 = 100; its bars hold 5 modules
// as the table says, so no gain.
TEST_F(RapReading, Rap28DecodabilityAndGain)
{
    line({20, 20, 10, 10, 20, 20}, 200);
    direct = 0;
    EXPECT_EQ(RAP_decodability(load_buf + 1, 27, 0, 0), 50);
    EXPECT_EQ(sim_char_decodability, 100);
    EXPECT_EQ(pdf_bwg, 0);
    // Bars 3 units wider each: 10 x 59 / 109 = 5.41 bar modules against 5,
    // 0.41 / 3 = 0.14 module per bar.
    line({23, 20, 13, 10, 23, 20}, 200);
    RAP_decodability(load_buf + 1, 27, 0, 0);
    EXPECT_EQ(pdf_bwg, 14);
}

// Centre RAP 32 (1 3 1 1 1 3, e = 4 4 2 2 4) has bars of 1 + 1 + 1 = 3
// modules: drawn true, it has no bar-width gain.
TEST_F(RapReading, CentreRap32HasThreeBarModules)
{
    line({10, 30, 10, 10, 10, 30}, 200);
    direct = 0;
    unsigned total = 0;
    const RapSlot *slot = decode_rap(load_buf + 1, 1, &total);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->number0, 31);
    EXPECT_EQ(slot->family, 1);
    RAP_decodability(load_buf + 1, 31, 2, 0);
    EXPECT_EQ(pdf_bwg, 0);
}

TEST_F(RapReading, QuietZoneOfTwentyModulesCountsAsWide)
{
    line({20, 20, 10, 10, 20, 20}, 200);  // 20 modules before a left RAP
    EXPECT_EQ(rap_qz(load_buf + 1, 0, 0), 16);
    EXPECT_EQ(scan_qz_min, 16);
    line({20, 20, 10, 10, 20, 20}, 30);   // 3 modules: (50 + 300) / 100
    EXPECT_EQ(rap_qz(load_buf + 1, 0, 0), 3);
    EXPECT_EQ(scan_qz_min, 3);
    EXPECT_EQ(qz2d_size(), 3);
}

TEST_F(RapReading, GainAverageRoundsHalfAwayFromZero)
{
    EXPECT_EQ(show_updf_bwg(0), 0);  // nothing added
    add_updf_bwg(-3);
    add_updf_bwg(-4);
    EXPECT_EQ(show_updf_bwg(0), -4);  // (-7 - 1) / 2
    EXPECT_EQ(show_updf_bwg(1), 0);
    init_updf_totals();
    add_updf_bwg(3);
    add_updf_bwg(4);
    EXPECT_EQ(show_updf_bwg(0), 4);
}

// ------------------------------------------------------------- the figures

TEST(MicroPdfFigures, UnusedErrorCorrectionRoundsToNearest)
{
    struct {
        int ecc, erasures, errors, percent;
    } cases[] = {
        {8, 2, 1, 33},   // ((6 - 2 - 2) x 100 + 3) / 6
        {8, 3, 2, 0},    // 7 > 6
        {8, 0, 0, 100},
        {0, 0, 0, 100},
        {26, 4, 0, 83},  // budget 24: (20 x 100 + 12) / 24
        {26, 10, 2, 42},
        {26, 24, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unused_error_correction(c.ecc, c.erasures, c.errors), c.percent)
            << c.ecc << " " << c.erasures << " " << c.errors;
}

TEST(MicroPdfFigures, ComponentIndicatorsAreTheFirstTwoCodewords)
{
    codewords = nullptr;
    num_codewords = 0;
    cwbuff[0] = 12;
    cwbuff[1] = 920;
    EXPECT_EQ(ccb_found(), 0);
    EXPECT_EQ(ccc_check(), 1);
    EXPECT_EQ(ccc_found(), 1);
    cwbuff[0] = 920;
    cwbuff[1] = 5;
    EXPECT_EQ(ccb_found(), 1);
    EXPECT_EQ(ccc_check(), 0);
    EXPECT_EQ(ccc_found(), 1);
    InitCWbuffs();
    EXPECT_EQ(cwbuff[0], 0);
    EXPECT_EQ(ccc_found(), 0);
}

TEST(MicroPdfLayout, LinesPerRowSpreadFromTheMiddle)
{
    int counts[RAP_ROWS];
    lines_per_row(4, 10, counts);
    EXPECT_EQ(std::vector<int>(counts, counts + 10), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0, 0}));
    lines_per_row(12, 10, counts);
    EXPECT_EQ(std::vector<int>(counts, counts + 10), (std::vector<int>{1, 1, 1, 1, 2, 2, 1, 1, 1, 1}));
    lines_per_row(20, 10, counts);
    EXPECT_EQ(std::vector<int>(counts, counts + 10), std::vector<int>(10, 2));
}

// Version 26 (two columns, rows from RAP 1): left RAP 5 is row 4 and right
// RAP 6 row 5, which agree; (2 + 1) / 2 = 1 point trusts the line.
TEST(MicroPdfLayout, TwoColumnLineTrustedOnRowAgreement)
{
    MultiScanImage *store = the_image;
    ASSERT_NE(store, nullptr);
    SymbolVersion *const savedVersion = ccaVersion;
    RowRecord *const savedRow = rowInfo;
    ccaVersion = &symDefTable[26];
    rowInfo = nullptr;
    struct {
        int left, right, status;
    } cases[] = {{5, 6, 1}, {5, 8, -1}, {-1, 6, -1}, {8, 8, 1}};
    for (const auto &c : cases) {
        store->left_mark[0] = c.left;
        store->right_mark[0] = c.right;
        cca_check_trust(0);
        EXPECT_EQ(store->left_status[0], c.status) << c.left << " " << c.right;
    }
    store->left_mark[0] = -1;
    store->right_mark[0] = -1;
    store->left_status[0] = 0;
    ccaVersion = savedVersion;
    rowInfo = savedRow;
}

// Seven stored lines of a four-column version with rows from RAP 7 (version
// 18); line 3 lost its left RAP, which lines 1 and 5 read as 7 and 9.
class FillIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSettings_ = currentSystemSetup;
        settings_ = BuiltInSettings();
        settings_.SetCamera(1);
        currentSystemSetup = &settings_;
        samplesPerScan = 400;
        rows_.assign(kLines, std::vector<unsigned char>(400, 0));
        for (int i = 0; i < IMAGE_SCANS_LEN; ++i)
            image_scans[i] = i < kLines ? rows_[size_t(i)].data() : nullptr;
        ASSERT_EQ(init_image(), 1);
        new_image();
        savedVersion_ = ccaVersion;
        ccaVersion = &symDefTable[18];
        savedCount_ = scan_count;
    }
    void TearDown() override
    {
        scan_count = savedCount_;
        ccaVersion = savedVersion_;
        new_image();
        free_image();
        for (unsigned char *&row : image_scans)
            row = nullptr;
        currentSystemSetup = savedSettings_;
    }
    // Every line: a quiet zone of 20 modules, six RAP elements and a
    // codeword's eight, 16 units a module.
    void store(const std::vector<uint32_t> &rapOfLine3)
    {
        static const uint32_t kOther[6] = {2, 2, 1, 1, 2, 2};
        static const uint32_t kCodeword[8] = {5, 1, 1, 1, 1, 1, 1, 6};
        new_image();
        for (int line = 0; line < kLines; ++line) {
            load_buf = deltarray + 1;
            pos_peaks = max_peaks;
            neg_peaks = min_peaks;
            def_col = def_location_col;
            def_row = def_location_row;
            std::vector<uint32_t> w = {20};
            for (int k = 0; k < 6; ++k)
                w.push_back(line == 3 ? rapOfLine3[size_t(k)] : kOther[k]);
            w.insert(w.end(), kCodeword, kCodeword + 8);
            w.push_back(20);
            data_len = static_cast<uint16_t>(w.size());
            for (size_t k = 0; k < w.size(); ++k)
                load_buf[k] = 16 * w[k];
            sample_len = 100;
            store_scan_to_image();
        }
        scan_count = kLines;
        MultiScanImage *image = the_image;
        for (int line = 0; line < kLines; ++line) {
            const bool trusted = line != 2 && line != 3 && line != 4;
            image->left_status[line] = trusted ? 1 : -1;
            image->left_mark[line] = line == 1 ? 7 : line == 5 ? 9 : line == 3 ? -1 : 8;
            image->centre_mark[line] = 8;
            image->right_mark[line] = 8;
            image->left_rap_pos[line] = 16 * 20;
            image->line_reversed[line] = 0;
        }
    }
    static constexpr int kLines = 7;
    Settings settings_;
    Settings *savedSettings_ = nullptr;
    SymbolVersion *savedVersion_ = nullptr;
    int savedCount_ = 0;
    std::vector<std::vector<unsigned char>> rows_;
};

TEST_F(FillIn, AcceptsTheRapBetweenItsNeighboursOnly)
{
    store({3, 1, 3, 1, 1, 1});  // e = 4 4 4 2 2: RAP 8
    cca_fill_in();
    EXPECT_EQ(the_image->left_mark[3], 8);
    EXPECT_EQ(the_image->left_rap_index[3], 1);
    EXPECT_EQ(the_image->left_rap_pos[3], 16 * 20);
    EXPECT_EQ(the_image->line_reversed[3], 0);

    store({4, 1, 2, 1, 1, 1});  // e = 5 3 3 2 2: RAP 10, beyond 9
    cca_fill_in();
    EXPECT_EQ(the_image->left_mark[3], -1);
}

}  // namespace
