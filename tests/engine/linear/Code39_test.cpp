#include "engine/linear/Code39.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ElementWidthReport.h"
#include "engine/report/ReportText.h"
#include "tests/engine/linear/LinearScan.h"
#include "tests/support/RenderSymbol.h"

namespace {

using qmtest::Reversed;

// Element widths in sixteenths of a sample: narrow elements of 8 samples.
constexpr uint32_t kNarrow = 128;

// The element modules of a Code 39 symbol as libzint encodes it (narrow 1,
// wide 2 modules), start and stop characters included.
std::vector<int> SymbolModules(const std::string &text)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = text;
    return qmtest::ZintModules(spec);
}

// Element widths of the symbol: narrow -> narrow, wide -> wide.
std::vector<uint32_t> SymbolWidths(const std::string &text, uint32_t narrow = kNarrow, uint32_t wide = 2 * kNarrow)
{
    std::vector<uint32_t> widths;
    for (int m : SymbolModules(text)) widths.push_back(m == 1 ? narrow : wide);
    return widths;
}

// The nine elements of one character, taken from the middle of "*c*".
std::vector<uint32_t> CharacterWidths(char c)
{
    const std::vector<uint32_t> all = SymbolWidths(std::string(1, c));
    return std::vector<uint32_t>(all.begin() + 10, all.begin() + 19);
}

// Every symbology is installed: a Code 39 scan is still read as Code 39.
class Code39Test : public qmtest::LinearScanTest {
protected:
    static void Scan(const std::vector<uint32_t> &symbol, uint32_t quiet = 10 * kNarrow, uint32_t trailingQuiet = 0)
    {
        LinearScanTest::Scan(symbol, quiet, trailingQuiet);
    }

    // Light-on-dark print: every bar 64 counts thinner, every space 64 wider,
    // so that narrow spaces look wide to the plain threshold.
    static std::vector<uint32_t> NegativeWidths(const char *text)
    {
        std::vector<uint32_t> w = SymbolWidths(text);
        for (size_t i = 0; i < w.size(); ++i) w[i] = i % 2 == 0 ? w[i] - 64 : w[i] + 64;
        return w;
    }
};

TEST_F(Code39Test, ReadForwardsKeepsStartAndStopCharacters) {
    Scan(SymbolWidths("ABC"));
    EXPECT_EQ(Decode(), "*ABC*");
    EXPECT_EQ(direct, 0);
    EXPECT_EQ(symbology_decoded, SYMBOLOGY_C39);
    EXPECT_EQ(symbology_decode_counts[SYMBOLOGY_C39], 1);
    EXPECT_EQ(decode_data[5], 0);
    EXPECT_EQ(tlc39_scan, 0);
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_C39, 1), "C39");
    // The margins are the quiet zones around the symbol.
    EXPECT_EQ(qmglobal_left, load_buf + 2);
    EXPECT_EQ(qmglobal_right, load_buf + 2 + 50);
    EXPECT_EQ(bound_len, 49);
}

TEST_F(Code39Test, ReadBackwardsStartsWithPAndReversesTheData) {
    Scan(Reversed(SymbolWidths("ABC")));
    EXPECT_EQ(Decode(), "*ABC*");
    EXPECT_EQ(direct, 1);
}

struct TextCase {
    const char *text;
    uint32_t wide;
    bool reversed;
};

class Code39TextTest : public Code39Test, public ::testing::WithParamInterface<TextCase> {};

TEST_P(Code39TextTest, EveryCharacterDecodesAtEitherRatioAndDirection) {
    const TextCase c = GetParam();
    const std::vector<uint32_t> w = SymbolWidths(c.text, kNarrow, c.wide);
    Scan(c.reversed ? Reversed(w) : w);
    EXPECT_EQ(Decode(), std::string("*") + c.text + "*");
}

INSTANTIATE_TEST_SUITE_P(
    Alphabet, Code39TextTest,
    ::testing::Values(TextCase{"0123456789", 2 * kNarrow, false}, TextCase{"ABCDEFGHIJKLM", 2 * kNarrow, true},
                      TextCase{"NOPQRSTUVWXYZ", 3 * kNarrow, false}, TextCase{"-. $/+%", 3 * kNarrow, true},
                      TextCase{"CODE-39", 5 * kNarrow / 2, false}, TextCase{"CODE-39", 5 * kNarrow / 2, true}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return "Case" + std::to_string(info.index); });

// The stop character needs four narrow spaces of quiet zone before anything
// follows it, so the link character stands that far off.
TEST_F(Code39Test, ATFollowingTheStopGivesTlc39) {
    std::vector<uint32_t> w = SymbolWidths("ABC");
    w.push_back(5 * kNarrow);
    const std::vector<uint32_t> t = CharacterWidths('T');
    w.insert(w.end(), t.begin(), t.end());
    Scan(w);
    EXPECT_EQ(Decode(), "*ABC*T");
    EXPECT_EQ(tlc39_scan, 1);
    EXPECT_EQ(tlc39_symbol, 1);
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_C39, 1), "TLC39");
    // The right margin is now the quiet zone after the "T".
    EXPECT_EQ(qmglobal_right, load_buf + 2 + 60);

    init_decode_new_symbol();
    EXPECT_EQ(tlc39_symbol, 0);
    Scan(Reversed(w));
    EXPECT_EQ(Decode(), "*ABC*T");
    EXPECT_EQ(direct, 1);
    EXPECT_EQ(tlc39_symbol, 1);
    EXPECT_EQ(qmglobal_left, load_buf + 2);
}

TEST_F(Code39Test, AnotherCharacterAfterTheStopIsNoLink) {
    std::vector<uint32_t> w = SymbolWidths("ABC");
    w.push_back(5 * kNarrow);
    const std::vector<uint32_t> u = CharacterWidths('U');
    w.insert(w.end(), u.begin(), u.end());
    Scan(w);
    EXPECT_EQ(Decode(), "*ABC*");
    EXPECT_EQ(tlc39_scan, 0);
    EXPECT_EQ(qmglobal_right, load_buf + 2 + 50);
}

TEST_F(Code39Test, ExactWidthsGiveExactTraditionalMeasurements) {
    Scan(SymbolWidths("ABC"));
    ASSERT_EQ(Decode(), "*ABC*");
    EXPECT_EQ(profile->trad_valid, 1);
    EXPECT_EQ(ave_ratio, 20u);
    EXPECT_EQ(profile->nominal_count, 5);
    EXPECT_EQ(profile->nominal_sum, 5 * 1280);
    EXPECT_EQ(profile->els_out_of_tolerance, 0);
    // Per character: three narrow and two wide bars, three narrow spaces and
    // one wide, in mils (8 and 16).
    EXPECT_EQ(profile->bar_stats[0].count, 15);
    EXPECT_EQ(profile->bar_stats[1].count, 10);
    EXPECT_EQ(profile->space_stats[0].count, 15);
    EXPECT_EQ(profile->space_stats[1].count, 5);
    EXPECT_EQ(profile->bar_stats[0].minimum, 8);
    EXPECT_EQ(profile->bar_stats[1].maximum, 16);
    int wide = 0;
    for (int i = 0; i < 49; ++i) {
        if (i % 10 == 9) continue;
        EXPECT_EQ(tolerance[i], 0) << i;
        EXPECT_TRUE(perfect[i] == 1280 || perfect[i] == 2560) << i << " " << perfect[i];
        wide += perfect[i] == 2560 ? 1 : 0;
    }
    EXPECT_EQ(wide, 15);
    EXPECT_EQ(c39_bwg(0), 0);
    // Wide elements of twice the narrow: the wide margin limits decodability
    // to (2 - 1.5) x 300 / 2 = 75 %.
    EXPECT_EQ(simple_decodability(), 75);
}

TEST_F(Code39Test, ThreeToOneWidthsAreFullyDecodable) {
    Scan(SymbolWidths("ABC", kNarrow, 3 * kNarrow));
    ASSERT_EQ(Decode(), "*ABC*");
    EXPECT_EQ(simple_decodability(), 100);
    EXPECT_EQ(ave_ratio, 30u);
}

TEST_F(Code39Test, PerturbedWidthsWithinTheThresholdStillDecodeWithLowerDecodability) {
    std::vector<uint32_t> w = SymbolWidths("CODE-39", kNarrow, 3 * kNarrow);
    // Every narrow element grows and every wide one shrinks by a quarter of a
    // narrow module.
    for (uint32_t &x : w) x = x == kNarrow ? x + 32 : x - 32;
    Scan(w);
    EXPECT_EQ(Decode(), "*CODE-39*");
    EXPECT_GT(simple_decodability(), 0);
    EXPECT_LT(simple_decodability(), 100);
}

TEST_F(Code39Test, OneElementPastTheThresholdIsRefused) {
    const std::vector<uint32_t> good = SymbolWidths("CODE-39", kNarrow, 3 * kNarrow);
    // Element 23 is a narrow bar of "O"; as wide as a wide bar it gives that
    // character three wide bars.
    ASSERT_EQ(good[22], kNarrow);
    for (uint32_t width : {kNarrow + 200, 3 * kNarrow}) {
        std::vector<uint32_t> w = good;
        w[22] = width;
        Scan(w);
        EXPECT_EQ(Decode(), "") << width;
        EXPECT_EQ(num_chars, 0);
    }
    // A narrow element still below the threshold (an eighth of the character)
    // still reads.
    std::vector<uint32_t> w = good;
    w[22] = kNarrow + 100;
    Scan(w);
    EXPECT_EQ(Decode(), "*CODE-39*");
}

TEST_F(Code39Test, AnOutOfToleranceElementIsFlaggedAndCounted) {
    std::vector<uint32_t> w = SymbolWidths("ABC");
    ASSERT_EQ(w[12], kNarrow);  // a narrow bar of "A"
    w[12] += 40;
    Scan(w);
    ASSERT_EQ(Decode(), "*ABC*");
    EXPECT_EQ(profile->els_out_of_tolerance, 1);
    EXPECT_EQ(info[12], 1);
    EXPECT_GT(tolerance[12], 0);
    EXPECT_EQ(std::count(info.begin(), info.end(), 1), 1);
}

TEST_F(Code39Test, TheBruteForceStopNeedsFourNarrowSpacesOfQuietZone) {
    Scan(SymbolWidths("ABC"), 3 * kNarrow + 50);
    EXPECT_EQ(Decode(), "");
    Scan(SymbolWidths("ABC"), 4 * kNarrow - 60);
    EXPECT_EQ(Decode(), "*ABC*");
}

TEST_F(Code39Test, QuietZoneGradeNeedsNineAndAHalfModules) {
    const uint32_t exact = 19 * kNarrow / 2;
    Scan(SymbolWidths("ABC"), exact, exact - 1);
    ASSERT_EQ(Decode(), "*ABC*");
    EXPECT_EQ(c39_qz(1), 4);
    EXPECT_EQ(c39_qz(2), 0);
    EXPECT_EQ(c39_qz(0), 0);
    EXPECT_EQ(c39_qz_size(1), 10);
    EXPECT_EQ(symbolCloseToRightImageEdge, 0);
    // The extremes of the samples around the symbol were measured and the
    // accumulator's symbol window widened to take in the symbol.
    EXPECT_LT(accum->window_left, int(run_count[2] / 16));
    EXPECT_GT(accum->window_right, int(run_count[51] / 16));

    // Where the line's samples end within about a module of the last bar
    // (here one pixel), a short zone passes, wherever the line lies in the
    // image, and shows the 10 modules a passing zone has.
    sample_len = symbol_last_bar_sample() + SCAN_GUARD_SAMPLES + 4;
    EXPECT_EQ(c39_qz(2), 4);
    EXPECT_EQ(symbolCloseToRightImageEdge, 1);
    EXPECT_EQ(c39_qz_size(2), 10);
}

TEST_F(Code39Test, QuietZoneSizesAreNamedOnTheScansSidesAsTheGrades) {
    // Buffer order: 15 modules on the left, 5 on the right. Read either way,
    // side 1 is the scan's left zone, wide and passing, side 2 its short
    // right zone, failing.
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        const std::vector<uint32_t> w = SymbolWidths("ABC");
        Scan(backwards ? Reversed(w) : w, 15 * kNarrow, 5 * kNarrow);
        ASSERT_EQ(Decode(), "*ABC*");
        ASSERT_EQ(direct, backwards ? 1 : 0);
        EXPECT_EQ(c39_qz(1), 4);
        EXPECT_EQ(c39_qz_size(1), 15);
        EXPECT_EQ(c39_qz(2), 0);
        EXPECT_EQ(c39_qz_size(2), 5);
        EXPECT_EQ(c39_qz_size(0), 5);
    }
}

TEST_F(Code39Test, NegativeImagesCorrectBarsAgainstSpaces) {
    Scan(NegativeWidths("CODE-39"));
    EXPECT_EQ(Decode(), "");
    op_settings1.SetNegativeMode(1);
    EXPECT_EQ(Decode(), "*CODE-39*");
    EXPECT_EQ(bar_correction, 64);
}

// The correction measured on a negative symbol's scans is not the next
// symbol's: the UPC/EAN character decoder reads it before its own symbol
// has measured one.
TEST_F(Code39Test, ANewSymbolStartsWithoutTheLastOnesBarCorrection) {
    Scan(NegativeWidths("CODE-39"));
    op_settings1.SetNegativeMode(1);
    ASSERT_EQ(Decode(), "*CODE-39*");
    ASSERT_EQ(bar_correction, 64);
    decode_init_new_symbol();
    EXPECT_EQ(bar_correction, 0);
}

TEST_F(Code39Test, AStartCharacterReadsAsStarWhenTheDirectionIsFixed) {
    known_direct = 0;
    Scan(SymbolWidths("ABC"));
    EXPECT_EQ(Decode(), "*ABC*");
}

TEST_F(Code39Test, TheWorstCharacterCountsInReadingOrder) {
    std::vector<uint32_t> w = SymbolWidths("ABC", kNarrow, 3 * kNarrow);
    ASSERT_EQ(w[20], kNarrow);
    w[20] += 100;  // the first bar of "B", the third character read forwards
    Scan(w);
    ASSERT_EQ(Decode(), "*ABC*");
    EXPECT_EQ(simple_decodability_char(), 3);
    Scan(Reversed(w));
    ASSERT_EQ(Decode(), "*ABC*");
    EXPECT_EQ(simple_decodability_char(), 3);
}

TEST_F(Code39Test, DeviationReportLinesMarkTheOutOfToleranceElement) {
    std::vector<uint32_t> w = SymbolWidths("ABC");
    w[12] += 40;
    Scan(w);
    ASSERT_EQ(Decode(), "*ABC*");
    ASSERT_NE(format_c39_char_info(2, 1), nullptr);  // "A", elements 0-4
    const std::string line = display_string;
    EXPECT_NE(line.find('*'), std::string::npos) << line;
    EXPECT_EQ(format_c39_char_info(10, 1), nullptr);
    EXPECT_NE(format_c39_char_info(4, 0), nullptr);
    EXPECT_EQ(format_c39_char_info(5, 0), nullptr);
}

// The width lines give the nine elements of each character in mils (one mil
// per sample here), measured from the left margin of the symbol: "A" is wide
// bar, narrow space, narrow bar, narrow space, narrow bar, wide space, narrow
// bar, narrow space, wide bar; its last bar is drawn 4 mils wider.
TEST_F(Code39Test, WidthLinesListTheNineElementsOfEachCharacter) {
    std::vector<uint32_t> w = SymbolWidths("ABC");
    ASSERT_EQ(w[18], 2 * kNarrow);  // the last bar of "A"
    w[18] += 64;
    Scan(w);
    ASSERT_EQ(Decode(), "*ABC*");
    // The report's measuring frame: edge positions from the left margin.
    std::vector<int32_t> edges(run_count, run_count + data_len);
    set_rdir(0, edges.data(), 2, 52, 0);
    std::snprintf(accum->average_profile.decoded_data, sizeof accum->average_profile.decoded_data, "*ABC*");
    set_this_ANSI_profile(accum.get(), profile.get());
    doTradParams = 0;

    ASSERT_NE(format_c39_char_info(0, 0), nullptr);
    EXPECT_STREQ(display_string, " * :   8  16   8   8  16   8  16   8   8 ");
    ASSERT_NE(format_c39_char_info(1, 0), nullptr);
    EXPECT_STREQ(display_string, " A :  16   8   8   8   8  16   8   8  20 ");
    ASSERT_NE(format_c39_char_info(4, 0), nullptr);
    EXPECT_STREQ(display_string, " * :   8  16   8   8  16   8  16   8   8 ");
    EXPECT_EQ(format_c39_char_info(5, 0), nullptr);

    // Read backwards the lines keep the reading order.
    Scan(Reversed(w));
    ASSERT_EQ(Decode(), "*ABC*");
    edges.assign(run_count, run_count + data_len);
    set_rdir(1, edges.data(), 2, 52, 1);
    ASSERT_NE(format_c39_char_info(1, 0), nullptr);
    EXPECT_STREQ(display_string, " A :  16   8   8   8   8  16   8   8  20 ");
    // The measuring frame pointed into this test's positions.
    set_rdir(0, nullptr, 0, 0, 0);
    this_accum = nullptr;
    this_profile = nullptr;
}

}  // namespace
