// GS1 DataBar, DataBar Limited and DataBar Expanded decoded from the element
// widths of scans across symbols that libzint encodes: the data of each
// kind read in both directions, the vote that joins the rows of a stacked
// symbol, and the guard results of a Limited scan.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarEdges.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/DataBarLimited.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/stacked/DataBarFlows.h"
#include "tests/engine/linear/LinearScan.h"

namespace {

using qmtest::LinearScanTest;
using qmtest::Reversed;
using qmtest::Widths;

// Module widths of one row of an encoded symbol.
std::vector<int> RowModules(int symbology, const std::string &data, int row, int option2 = 0)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.option2 = option2;
    spec.inputMode = symbology == BARCODE_DBAR_EXP || symbology == BARCODE_DBAR_EXPSTK ? GS1_MODE : DATA_MODE;
    return qmtest::ZintModules(spec, row);
}

// Eight samples a module.
constexpr uint32_t kModule = 128;

class DataBarTest : public LinearScanTest {
protected:
    void SetUp() override
    {
        LinearScanTest::SetUp();
        ASSERT_EQ(rss14_install(), 1);
        ASSERT_EQ(rss14L_install(), 1);
        ASSERT_EQ(rss14e_install(), 1);
        verify_switch = 0;
        compute_process = 0;
        stacked = 0;
        curscan = 0;
        clear_decoded_rss();
        clear_decoded_rssl();
        clear_decoded_rsse();
        init14();
        init14E();
    }

    // The line decoded as the DataBar family (code 0: all three); "" when
    // nothing decoded.
    static std::string Read(const std::vector<uint32_t> &symbol, int code = 0, uint32_t quiet = 12 * kModule,
                            uint32_t trailingQuiet = 0)
    {
        Scan(symbol, quiet, trailingQuiet, 200 * 16, 200 * 16);
        if (do_rss_scan(code) == 0)
            return "";
        return std::string(reinterpret_cast<const char *>(decode_data), num_chars);
    }
};

struct DataCase {
    const char *name;
    int symbology;
    std::string data;
    int code;
    std::string expected;
};

class DataBarKinds : public DataBarTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataBarKinds, DecodeTheEncodedDataInBothDirections)
{
    const DataCase &c = GetParam();
    const std::vector<uint32_t> w = Widths(RowModules(c.symbology, c.data, 0), kModule);
    EXPECT_EQ(Read(w), c.expected);
    EXPECT_EQ(symbology_decoded, c.code);
    // A new symbol read right to left.
    init14();
    init14E();
    EXPECT_EQ(Read(Reversed(w)), c.expected);
    EXPECT_EQ(symbology_decoded, c.code);
}

// The GTIN check digits worked by hand: 1234567890123 sums to 109 (check
// 1), thirteen nines to 243 (check 7). In the Expanded symbol of GTIN
// 21657516000395 and lot 913U a character's elements 1 1 1 1 7 2 3 1 hold a
// finder D read backwards, beside which one character decodes as the
// segment the true D's first character is: that finder is none. The Limited
// "RightOdd" cases put the right character (value mod 2013571) 5 past the
// first value of each group of 26-module characters, odd modules 17, 13, 9,
// 15, 11, 19 and 7 (first values 0, 183064, 820064, 1000776, 1491021,
// 1979845, 1996939), with 1234 on the left.
INSTANTIATE_TEST_SUITE_P(
    Symbols, DataBarKinds,
    ::testing::Values(DataCase{"Omni", BARCODE_DBAR_OMN, "0950110153000", 12, "0109501101530003"},
                      DataCase{"OmniCheckOne", BARCODE_DBAR_OMN, "1234567890123", 12, "0112345678901231"},
                      DataCase{"OmniZero", BARCODE_DBAR_OMN, "0000000000000", 12, "0100000000000000"},
                      DataCase{"OmniLargest", BARCODE_DBAR_OMN, "9999999999999", 12, "0199999999999997"},
                      DataCase{"Limited", BARCODE_DBAR_LTD, "0950110153000", 13, "0109501101530003"},
                      DataCase{"LimitedIndicatorOne", BARCODE_DBAR_LTD, "1950110153001", 13, "0119501101530017"},
                      DataCase{"LimitedRightOdd17", BARCODE_DBAR_LTD, "0002484746619", 13, "0100024847466195"},
                      DataCase{"LimitedRightOdd13", BARCODE_DBAR_LTD, "0002484929683", 13, "0100024849296837"},
                      DataCase{"LimitedRightOdd9", BARCODE_DBAR_LTD, "0002485566683", 13, "0100024855666839"},
                      DataCase{"LimitedRightOdd15", BARCODE_DBAR_LTD, "0002485747395", 13, "0100024857473954"},
                      DataCase{"LimitedRightOdd11", BARCODE_DBAR_LTD, "0002486237640", 13, "0100024862376400"},
                      DataCase{"LimitedRightOdd19", BARCODE_DBAR_LTD, "0002486726464", 13, "0100024867264641"},
                      DataCase{"LimitedRightOdd7", BARCODE_DBAR_LTD, "0002486743558", 13, "0100024867435584"},
                      DataCase{"ExpandedWeight", BARCODE_DBAR_EXP, "[01]90012345678908[3103]001750", 14,
                               "01900123456789083103001750"},
                      DataCase{"ExpandedGeneral", BARCODE_DBAR_EXP, "[10]ABC[21]12345", 14, "10ABC\x81" "2112345"},
                      DataCase{"ExpandedLowerCase", BARCODE_DBAR_EXP, "[21]abc%def", 14, "21abc%def"},
                      DataCase{"ExpandedCharacterShapedLikeAFinder", BARCODE_DBAR_EXP, "[01]21657516000395[10]913U",
                               14, "012165751600039510913U"}),
    [](const ::testing::TestParamInfo<DataCase> &info) { return std::string(info.param.name); });

TEST_F(DataBarTest, TheRowsOfAStackedSymbolComeTogetherInTheVote)
{
    const std::vector<uint32_t> top = Widths(RowModules(BARCODE_DBAR_STK, "0950110153000", 0), kModule);
    const std::vector<uint32_t> bottom = Widths(RowModules(BARCODE_DBAR_STK, "0950110153000", 2), kModule);
    // One row reads two characters of four: no symbol yet, however often.
    EXPECT_EQ(Read(top, 12), "");
    EXPECT_EQ(Read(top, 12), "");
    EXPECT_EQ(Read(bottom, 12), "0109501101530003");
    // The other row order and a bottom row read right to left.
    init14();
    EXPECT_EQ(Read(Reversed(bottom), 12), "");
    EXPECT_EQ(Read(top, 12), "0109501101530003");
}

TEST_F(DataBarTest, AScanThatReadsNoCharacterReturnsNoSymbol)
{
    const std::vector<uint32_t> w = Widths(RowModules(BARCODE_DBAR_OMN, "0950110153000", 0), kModule);
    EXPECT_EQ(Read(w, 12), "0109501101530003");
    // The vote is complete, but this scan holds nothing of the symbol.
    EXPECT_EQ(Read(std::vector<uint32_t>(30, 2 * kModule), 12), "");
}

TEST_F(DataBarTest, ACleanLimitedScanPassesItsGuardCheck)
{
    const std::vector<uint32_t> w = Widths(RowModules(BARCODE_DBAR_LTD, "0950110153000", 0), kModule);
    ASSERT_EQ(Read(w, 13), "0109501101530003");
    EXPECT_EQ(rssL_edge_value(), 43);
    EXPECT_EQ(rssL_edge_grade(), 4);
}

TEST_F(DataBarTest, ALimitedScanWithAShortZoneFailsUnlessTheLegacyCheckIsSet)
{
    const std::vector<uint32_t> w = Widths(RowModules(BARCODE_DBAR_LTD, "0950110153000", 0), kModule);
    // Three modules right of the symbol: the trailing guard and the zone
    // beyond it measure less than five modules.
    ASSERT_EQ(Read(w, 13, 12 * kModule, 3 * kModule), "0109501101530003");
    EXPECT_EQ(rssL_edge_value(), 43);
    EXPECT_EQ(rssL_edge_grade(), 0);
    op_settings1.SetLegacyRSSLguardBarChecking(1);
    EXPECT_EQ(rssL_edge_grade(), 4);
}

TEST_F(DataBarTest, ALimitedSymbolWithoutItsGuardHasNoEdgeGrade)
{
    std::vector<uint32_t> w = Widths(RowModules(BARCODE_DBAR_LTD, "0950110153000", 0), kModule);
    // The last guard bar dropped: the zone lies next to the right character.
    w.pop_back();
    w.pop_back();
    op_settings1.SetLegacyRSSLguardBarChecking(1);
    ASSERT_EQ(Read(w, 13), "0109501101530003");
    EXPECT_EQ(rssL_edge_value(), 42);
    EXPECT_EQ(rssL_edge_grade(), 0);
}

// A Limited symbol between its guards and the light beyond them: the
// guard bar before the left character, the guard space and bar after the
// right one, and at least two modules of light past each guard bar. That
// reads on one line; any other reading once a second line near it reads
// it too.
struct LimitedEndsCase {
    const char *name;
    uint32_t leadingZone;   // light before the leading guard bar
    uint32_t trailingZone;  // light after the trailing guard bar
    uint32_t leadingGuard;  // the guard bar before the left data character
    uint32_t trailingGuard; // the guard bar after the right data character
    // Even elements, bar first, between each zone and its guard bar; a
    // symbol printed among stripes.
    int stripes;
    bool reads;
};

class LimitedEnds : public DataBarTest, public ::testing::WithParamInterface<LimitedEndsCase> {};

TEST_P(LimitedEnds, ASymbolNeedsItsGuardsAndTheLightBeyondThem)
{
    const LimitedEndsCase &c = GetParam();
    std::vector<uint32_t> w = Widths(RowModules(BARCODE_DBAR_LTD, "0950110153000", 0), kModule);
    w.front() = c.leadingGuard;
    w.back() = c.trailingGuard;
    const std::vector<uint32_t> stripes(static_cast<size_t>(c.stripes), 3 * kModule / 2);
    w.insert(w.begin(), stripes.begin(), stripes.end());
    w.insert(w.end(), stripes.begin(), stripes.end());
    const std::string expected = c.reads ? "0109501101530003" : "";
    EXPECT_EQ(Read(w, 13, c.leadingZone, c.trailingZone), expected);
    // Mirrored, the left data character at the scan's right end.
    EXPECT_EQ(Read(Reversed(w), 13, c.trailingZone, c.leadingZone), expected);
    curscan = 1;
    EXPECT_EQ(Read(w, 13, c.leadingZone, c.trailingZone), "0109501101530003");
}

// Module widths of 128: two modules of light are 256; the guard bar and the
// first space of the left character measure that space and one module more,
// within a module; the guard space and bar after the right character
// measure 2 modules within a module.
INSTANTIATE_TEST_SUITE_P(
    Guards, LimitedEnds,
    ::testing::Values(LimitedEndsCase{"TwelveModulesOfLight", 12 * kModule, 12 * kModule, kModule, kModule, 0, true},
                      LimitedEndsCase{"TwoModulesOfLight", 2 * kModule, 2 * kModule, kModule, kModule, 0, true},
                      LimitedEndsCase{"LessLightBeforeTheSymbol", 2 * kModule - 1, 12 * kModule, kModule, kModule,
                                      0, false},
                      LimitedEndsCase{"LessLightAfterTheSymbol", 12 * kModule, 2 * kModule - 1, kModule, kModule,
                                      0, false},
                      LimitedEndsCase{"LeadingGuardOfTwoModules", 12 * kModule, 12 * kModule, 2 * kModule, kModule,
                                      0, true},
                      LimitedEndsCase{"LeadingGuardWiderThanTwoModules", 12 * kModule, 12 * kModule,
                                      2 * kModule + 1, kModule, 0, false},
                      LimitedEndsCase{"TrailingGuardOfTwoModules", 12 * kModule, 12 * kModule, kModule, 2 * kModule,
                                      0, true},
                      LimitedEndsCase{"TrailingGuardWiderThanTwoModules", 12 * kModule, 12 * kModule, kModule,
                                      2 * kModule + 1, 0, false},
                      // Stripes of 1.5 modules all about: the characters and
                      // their check hold, but nothing bounds them.
                      LimitedEndsCase{"AmongStripes", 3 * kModule / 2, 3 * kModule / 2, kModule, kModule, 8, false}),
    [](const ::testing::TestParamInfo<LimitedEndsCase> &info) { return std::string(info.param.name); });

// A Limited symbol with half a module of light before its leading guard
// bar, read on line 40 and then on another line: the reading is the
// symbol's on a line at most 16 lines away, not on the same line again, and
// not once a new symbol is searched for.
struct SecondLineCase {
    const char *name;
    int line;
    bool newSymbol;
    bool reads;
};

class LimitedOnASecondLine : public DataBarTest, public ::testing::WithParamInterface<SecondLineCase> {};

TEST_P(LimitedOnASecondLine, ReadsOnlyWhereItAgreesWithALineNearIt)
{
    const SecondLineCase &c = GetParam();
    const std::vector<uint32_t> w = Widths(RowModules(BARCODE_DBAR_LTD, "0950110153000", 0), kModule);
    curscan = 40;
    EXPECT_EQ(Read(w, 13, kModule / 2), "");
    if (c.newSymbol)
        clear_decoded_rssl();
    curscan = c.line;
    EXPECT_EQ(Read(w, 13, kModule / 2), c.reads ? "0109501101530003" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LimitedOnASecondLine,
    ::testing::Values(SecondLineCase{"NextLine", 41, false, true}, SecondLineCase{"SixteenLinesOn", 56, false, true},
                      SecondLineCase{"SixteenLinesBefore", 24, false, true},
                      SecondLineCase{"SeventeenLinesOn", 57, false, false},
                      SecondLineCase{"SameLine", 40, false, false},
                      SecondLineCase{"NextLineOfANewSymbol", 41, true, false}),
    [](const ::testing::TestParamInfo<SecondLineCase> &info) { return std::string(info.param.name); });

// Each line that reads the symbol moves its reading on: a symbol reads on
// line after line, however many. Once decoded, it reads on any one line
// while its scans are verified.
TEST_F(DataBarTest, ALimitedWithLittleLightReadsOnEveryLineAfterItsFirst)
{
    const std::vector<uint32_t> w = Widths(RowModules(BARCODE_DBAR_LTD, "0950110153000", 0), kModule);
    for (curscan = 10; curscan < 60; curscan += 10)
        EXPECT_EQ(Read(w, 13, kModule / 2), curscan == 10 ? "" : "0109501101530003") << curscan;
    verify_switch = 1;
    curscan = 200;
    EXPECT_EQ(Read(w, 13, kModule / 2), "0109501101530003");
}

// A known item is compared with while the symbol is verified (modes 1 and
// 2); only the measuring pass (mode 2) takes it as measured.
TEST_F(DataBarTest, AKnownItemIsMeasuredOnlyInTheMeasuringPass)
{
    save_good_rssl_decode(17, 40, 23);
    const struct {
        int mode;
        int value;
        bool known;
        bool measured;
    } cases[] = {{0, 40, false, false}, {1, 40, true, false}, {2, 40, true, true}, {2, 41, false, false}};
    for (const auto &c : cases) {
        verify_switch = c.mode;
        EXPECT_EQ(rss_known_item(7, c.value), c.known) << c.mode << " " << c.value;
        EXPECT_EQ(rss_measured_item(7, c.value), c.measured) << c.mode << " " << c.value;
    }
}

TEST_F(DataBarTest, ExpandedStackedRowsComeTogetherInTheVote)
{
    const std::string data = "[01]00012345678905[10]ABC123[21]XYZ";
    const std::vector<uint32_t> first = Widths(RowModules(BARCODE_DBAR_EXPSTK, data, 0, 2), kModule);
    EXPECT_EQ(Read(first, 14), "");
    std::string text;
    for (int row = 4; row < 12 && text.empty(); row += 4)
        text = Read(Widths(RowModules(BARCODE_DBAR_EXPSTK, data, row, 2), kModule), 14);
    EXPECT_EQ(text, "010001234567890510ABC123\x81" "21XYZ");
}

// The first weight of each segment type's checksum (element j weighs it x
// 3^j modulo 211, counted from the character's outer end).
constexpr int kFirstWeights[24] = {0,   1,  20, 189, 193, 62, 185, 113, 150, 46, 76,  43,
                                   16, 109, 70, 134, 148, 6,  120, 79,  103, 161, 55, 45};

int Parity(const std::vector<int> &e, int type)
{
    int sum = 0;
    int weight = kFirstWeights[type];
    for (int m : e) {
        sum += m * weight;
        weight = weight * 3 % 211;
    }
    return sum % 211;
}

// A segment read two ways by two scans, the other way a character of the
// same checksum contribution: while the scans disagree the segment is not
// joined, whichever was read first; once they agree it is.
TEST_F(DataBarTest, ExpandedJoinsOnlySegmentsItsScansAgreeOn)
{
    const std::string data = "[01]90012345678908[3103]001750";
    const std::vector<int> modules = RowModules(BARCODE_DBAR_EXP, data, 0);
    // Six segments (check, first, four more) in finder sequence A1 B2 B1:
    // the third segment, type 2 x 3 (B2) = 6, lies before the second finder,
    // its outer end first: elements 2 + 21 = 23 to 30 after the guard.
    const int first = 23;
    const int type = 6;
    const std::vector<int> own(modules.begin() + first, modules.begin() + first + 8);
    ASSERT_EQ(own, (std::vector<int>{1, 4, 1, 3, 2, 2, 3, 1}));
    // 1 1 2 3 2 5 2 1 contributes as much: with the weights 185, 133, 188,
    // 142, 4, 12, 36, 108 the two sum to 1579 and 1368, both 102 modulo 211.
    const std::vector<int> otherChar = {1, 1, 2, 3, 2, 5, 2, 1};
    EXPECT_EQ(Parity(own, type), 102);
    EXPECT_EQ(Parity(otherChar, type), 102);
    std::vector<int> other = modules;
    std::copy(otherChar.begin(), otherChar.end(), other.begin() + first);
    // The other reading first, then the symbol's own: one each, no join.
    const std::string wanted = "01900123456789083103001750";
    EXPECT_EQ(Read(Widths(other, kModule), 14), "01900070656789013103001750");
    EXPECT_EQ(Read(Widths(modules, kModule), 14), "");
    // A second reading of its own settles the segment.
    EXPECT_EQ(Read(Widths(modules, kModule), 14), wanted);
}

// Where the first character read gives no tilt, the measurement follows
// the one the row pass saw on most lines of the good range, wherever it
// stands: a symbol of four segments (a check value below 211, finders A1
// A2, types 0 to 3) whose leftmost character leaves the lines soon after
// the range starts.
TEST(DataBarTiltCharacter, TheCharacterReadOnMostLinesOfTheGoodRange)
{
    struct Case {
        const char *name;
        int start;
        int end;
        int ranges[4][2];
        int type;
    };
    const Case cases[] = {
        // Types 0 to 3 in the range 50 .. 119: 6, 11, 21 and 61 lines.
        {"the range open to the last line", 50, -1, {{10, 55}, {0, 60}, {30, 70}, {40, 110}}, 3},
        // Ends before line 70: type 2 on 20 lines of it, type 3 on 5.
        {"the range ended by a line", 50, 70, {{10, 55}, {0, 60}, {50, 80}, {65, 110}}, 2},
        // A segment never read stays out; the first of equals is kept.
        {"equal reads", 50, -1, {{-1, -1}, {50, 59}, {40, 59}, {55, 64}}, 1},
        {"no line of the range", 50, -1, {{10, 45}, {0, 49}, {-1, -1}, {-1, -1}}, -1},
        {"no good range", -1, -1, {{10, 55}, {0, 60}, {30, 70}, {40, 110}}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (RssItem &item : rssItems)
            item = RssItem{-1, -1, 0, 0};
        clear_decoded_rsse();
        for (int t = 0; t < 4; ++t) {
            // The check character's value is also the third segment's.
            rss_good_decode[t] = t == 2 ? 100 : 100 * (t + 1);
            rssItems[t].first_line = c.ranges[t][0];
            rssItems[t].last_line = c.ranges[t][1];
        }
        decoded_rsse = 1;
        scan_count = 120;
        start_good_scan = c.start;
        end_good_scan = c.end;
        choose_tilt_character();
        EXPECT_EQ(decCharType, c.type);
        EXPECT_EQ(decChar, c.type < 0 ? -1 : rss_good_decode[c.type]);
    }
    // No Expanded decoded: no character.
    start_good_scan = 50;
    clear_decoded_rsse();
    choose_tilt_character();
    EXPECT_EQ(decCharType, -1);
    EXPECT_EQ(decChar, -1);
    start_good_scan = -1;
}

// Binomial coefficients of the widths-to-value routine, up to 18 modules:
// by Pascal's rule and symmetry, 0 outside 0 <= r <= n <= 18.
TEST(DataBarTables, BinomialsUpToEighteen)
{
    struct {
        int n, r, value;
    } cases[] = {
        {1, 1, 1},      {1, 0, 1},      {2, 1, 2},      {5, 2, 10},  {5, 3, 10},   {7, 4, 35},
        {12, 6, 924},   {17, 8, 24310}, {17, 9, 24310}, {18, 9, 48620}, {18, 1, 18}, {18, 17, 18},
        {18, 18, 1},    {0, 0, 1},      {4, 5, 0},      {19, 1, 0},  {6, -1, 0},   {-1, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nkVal(c.n, c.r), c.value) << c.n << " over " << c.r;
}

// An ambiguous UPC/EAN entry beside a Limited symbol, settled by K = 7 x
// the bar sum against the character width a = 70: entries 5 and 10 by
// 3a = 210 ('2' or '8', '1' or '7'), entries 6 and 9 by 4a = 280 (the
// flagged 8 or 2, the flagged 7 or 1).
TEST(DataBarTables, LimitedUpcCheckSettlesAmbiguousEntriesByTheBarSum)
{
    const int saved = bar_correction;
    bar_correction = 0;
    struct {
        int index;
        uint32_t bars;
        int c;
    } cases[] = {
        {5, 31, '2'}, {5, 30, '8'}, {10, 31, '1'}, {10, 30, '7'},
        {6, 41, 184}, {6, 40, 178}, {9, 41, 183}, {9, 40, 177},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RSS_upc_disambig(c.index, c.bars, 70), c.c) << c.index << " " << c.bars;
    bar_correction = saved;
}

}  // namespace
