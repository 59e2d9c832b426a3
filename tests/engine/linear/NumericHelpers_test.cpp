/*
 * Tests the engine's numeric and text helpers: rounding divisions, a least-squares line fit,
 * neighbour sums of widths, mil and sample conversions, string padding and packing, byte reversal,
 * a ring of decode results and clock strings. The fixture resets op_settings1 to the built-in
 * settings and points currentSystemSetup at it, so each test starts from the same settings. Later
 * SetCamera and SetMilFactor calls on op_settings1 then reach the conversion helpers through that
 * pointer.
 */
#include "engine/linear/NumericHelpers.h"

#include <cstring>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/ScanMemory.h"

namespace {

class NumericHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        // Direction 0 is the default; on scanner lines mil_to_count then takes the reverse factor,
        // as the mil test below shows.
        set_this_scan_dir(0);
    }
};

// One division and its expected result, shared by the lint_div, sint_div and rdiv tables.
struct DivisionCase {
    int a;
    int b;
    int expected;
};

TEST_F(NumericHelpersTest, LintDivRoundsPercentagesHalfAwayFromZero)
{
    // lint_div gives a over b in percent, with halves rounded away from zero: 1 / 8 is 12.5 and
    // gives 13, -1 / 8 gives -13, 2 / 3 is 66.7 and gives 67. A divisor of 0 gives 0.
    const DivisionCase cases[] = {
        {1, 3, 33},   {2, 3, 67},     {-1, 2, -50},  {5, 0, 0},   {1, 8, 13},   {-1, 8, -13},
        {0, 7, 0},    {50, 100, 50},  {1, 200, 1},   {-1, 200, -1},
        // Above 16777214 the divisor is taken in hundredths.
        {20000000, 1000, 2000000},    {20000001, 300, 6666667},
        // ...unless the divisor has no hundredths.
        {20000000, 50, 40000000},
    };
    for (const DivisionCase &c : cases)
        EXPECT_EQ(lint_div(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST_F(NumericHelpersTest, SintDivRoundsHalvesAwayFromZero)
{
    // -7 / 2 is -3.5 and goes to -4, 5 / 4 is 1.25 and goes down to 1, 6 / 4 is 1.5 and goes up to
    // 2.
    const DivisionCase cases[] = {
        {-7, 2, -4}, {7, 2, 4}, {6, 4, 2}, {-6, 4, -2}, {5, 4, 1}, {-5, 4, -1}, {9, 0, 0}, {0, 3, 0},
    };
    for (const DivisionCase &c : cases)
        EXPECT_EQ(sint_div(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST_F(NumericHelpersTest, LineFitOfExactPointsGivesTheirLine)
{
    // The three points lie on y = 2x + 1, so the fit must give that line exactly, with x summing
    // to 7 and y to 17.
    LinReg fit;
    linreg_clear(&fit);
    linreg_addpoint(&fit, 1.0, 3.0);
    linreg_addpoint(&fit, 2.0, 5.0);
    linreg_addpoint(&fit, 4.0, 9.0);
    linreg_compute(&fit);
    EXPECT_DOUBLE_EQ(fit.count, 3.0);
    EXPECT_DOUBLE_EQ(fit.slope, 2.0);
    EXPECT_DOUBLE_EQ(fit.intercept, 1.0);
    EXPECT_DOUBLE_EQ(fit.meanX, 7.0 / 3.0);
    EXPECT_DOUBLE_EQ(fit.meanY, 17.0 / 3.0);
}

TEST_F(NumericHelpersTest, LineFitOfAVerticalSetHasSlopeZeroAndInterceptMeanY)
{
    // Both x values are equal, so no slope exists; compute reports 0 and takes the intercept as
    // meanY minus 0 times meanX.
    LinReg fit;
    linreg_clear(&fit);
    linreg_addpoint(&fit, 5.0, 2.0);
    linreg_addpoint(&fit, 5.0, 8.0);
    linreg_compute(&fit);
    EXPECT_DOUBLE_EQ(fit.slope, 0.0);
    EXPECT_DOUBLE_EQ(fit.meanY, 5.0);
    EXPECT_DOUBLE_EQ(fit.intercept, 5.0 - 5.0 * 0.0);
}

TEST_F(NumericHelpersTest, LineFitWithoutPointsIsAllZero)
{
    LinReg fit;
    // The 0x7F fill ensures that every zero checked below comes from linreg_clear and
    // linreg_compute, not from the stack.
    std::memset(&fit, 0x7F, sizeof fit);
    EXPECT_EQ(linreg_clear(&fit), &fit);
    linreg_compute(&fit);
    EXPECT_DOUBLE_EQ(fit.slope, 0.0);
    EXPECT_DOUBLE_EQ(fit.meanX, 0.0);
    EXPECT_DOUBLE_EQ(fit.meanY, 0.0);
    EXPECT_DOUBLE_EQ(fit.intercept, 0.0);
}

TEST_F(NumericHelpersTest, LineFitWithZeroSumOfXKeepsMeanY)
{
    LinReg fit;
    linreg_clear(&fit);
    // Points (-1, 1) and (1, 3): meanX is 0 while the slope (3 - 1) / 2 = 1 and the intercept 2
    // still come out.
    linreg_addpoint(&fit, -1.0, 1.0);
    linreg_addpoint(&fit, 1.0, 3.0);
    linreg_compute(&fit);
    EXPECT_DOUBLE_EQ(fit.meanX, 0.0);
    EXPECT_DOUBLE_EQ(fit.meanY, 2.0);
    EXPECT_DOUBLE_EQ(fit.slope, 1.0);
    EXPECT_DOUBLE_EQ(fit.intercept, 2.0);
}

TEST_F(NumericHelpersTest, PairSumFillsAtMost512Sums)
{
    // With widths equal to their index, each neighbour sum widths[i] + widths[i + 1] is 2i + 1.
    uint32_t widths[601];
    for (int i = 0; i < 601; ++i)
        widths[i] = uint32_t(i);
    std::memset(pairs, 0, sizeof pairs);
    pair_sum(widths, 600);
    for (int i = 0; i < PAIRS_LEN; ++i)
        ASSERT_EQ(pairs[i], uint32_t(2 * i + 1)) << i;

    std::memset(pairs, 0xAB, sizeof pairs);
    // A count of 3 writes three sums, the last reading widths[3] (2 + 3 = 5), and leaves pairs[3]
    // at its fill.
    pair_sum(widths, 3);
    EXPECT_EQ(pairs[0], 1u);
    EXPECT_EQ(pairs[2], 5u);
    EXPECT_EQ(pairs[3], 0xABABABABu);

    // A count of 0 writes nothing, so the 1 from the call above stays.
    pair_sum(widths, 0);
    EXPECT_EQ(pairs[0], 1u);
}

TEST_F(NumericHelpersTest, MilToCountOnScannerLinesUsesTheDirectionsFactor)
{
    op_settings1.SetCamera(0);
    // Both factors 0: 52 stands in, so the mils come back rounded.
    EXPECT_EQ(mil_to_count(10), 10);
    op_settings1.SetMilFactor(104);
    op_settings1.SetRevMilFactor(26);
    set_this_scan_dir(1);
    // The added 26 is half of 52, so the division rounds to the nearest count.
    EXPECT_EQ(mil_to_count(10), 20);  // (104 * 10 + 26) / 52
    set_this_scan_dir(0);
    EXPECT_EQ(mil_to_count(10), 5);  // (26 * 10 + 26) / 52
}

TEST_F(NumericHelpersTest, MilToCountOnCameraLinesIsARoundedRatio)
{
    op_settings1.SetCamera(1);
    // A factor of 2080 is four times the 520 that the decoder fixtures use for one mil per sample,
    // so each mil here is four counts.
    op_settings1.SetMilFactor(2080);
    EXPECT_EQ(mil_to_count(10), 40);   // 8320 * 100 / 20800 = 40.0
    EXPECT_EQ(mil_to_count(13), 52);   // 10816 * 100 / 20800 = 52.0
    EXPECT_EQ(mil_to_count(11), 44);   // 9152 * 100 / 20800 = 44.0
    op_settings1.SetMilFactor(0);
    EXPECT_EQ(mil_to_count(10), 0);
}

TEST_F(NumericHelpersTest, ConvertMilsToPixsOnLaserSetups)
{
    op_settings1.SetCamera(0);
    op_settings1.SetPixelMil(0);
    EXPECT_EQ(ConvertMilsToPixs(1830.0f), 1040);  // 520 * 1830 / 915
    op_settings1.SetPixelMil(1);
    op_settings1.SetMilFactor(0);
    EXPECT_EQ(ConvertMilsToPixs(17.7f), 520);
    op_settings1.SetMilFactor(2080);
    // 10 mils at factor 2080 is 10 x 520 / 2080 = 2.5 pixels.
    EXPECT_EQ(ConvertMilsToPixs(10.0f), 3);  // 2.5 rounds up
}

TEST_F(NumericHelpersTest, PrecedeMarksTheFirstBlankAfterAValue)
{
    struct Case {
        const char *text;
        int n;
        const char *expected;
    } cases[] = {
        {"AB CD", 10, "AB*CD"},
        {"AB CD", 2, "AB CD"},   // only the value itself is walked
        {"AB  ", 10, "AB  "},    // trailing blanks before any value
        {"A B C", 10, "A B*C"},  // only the first blank met
        {"", 5, ""},
    };
    for (const Case &c : cases) {
        // Sixteen bytes hold every text of the table with its terminator.
        char buffer[16];
        std::strcpy(buffer, c.text);
        EXPECT_STREQ(precede(buffer, '*', c.n), c.expected) << c.text;
    }
}

TEST_F(NumericHelpersTest, PadSpaceFillsToTheColumnWidth)
{
    char buffer[16];
    // Texts are padded with blanks up to the width, never cut: "abcdef" stays six characters at
    // width 3.
    EXPECT_STREQ(pad_space("ab", 5, buffer), "ab   ");
    EXPECT_STREQ(pad_space("abcdef", 3, buffer), "abcdef");
    std::strcpy(buffer, "xy");
    // The source may be the output buffer itself.
    EXPECT_STREQ(pad_space(buffer, 4, buffer), "xy  ");
    EXPECT_EQ(std::strlen(pad_space("", 6, buffer)), 6u);
}

TEST_F(NumericHelpersTest, ReverseByteMirrorsTheEightBits)
{
    // reverse_byte is a table filled by setup_reverse_byte, which must run before any lookup. 0x12
    // is 00010010 and mirrors to 01001000, 0x48.
    setup_reverse_byte();
    const struct {
        int in;
        int out;
    } cases[] = {{0x00, 0x00}, {0x01, 0x80}, {0x0F, 0xF0}, {0x12, 0x48}, {0xA5, 0xA5}, {0xFE, 0x7F}};
    for (const auto &c : cases)
        EXPECT_EQ(reverse_byte[c.in], c.out) << c.in;
    // Mirroring twice must give back every byte value.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(reverse_byte[reverse_byte[i]], i);
}

TEST_F(NumericHelpersTest, ReverseDataReversesInPlace)
{
    unsigned char odd[] = {1, 2, 3, 4, 5};
    // With an odd length the middle byte stays in place; a length of 0 changes nothing.
    reverse_data(odd, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(odd), 5), std::string("\5\4\3\2\1", 5));
    unsigned char even[] = {1, 2, 3, 4};
    reverse_data(even, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(even), 4), std::string("\4\3\2\1", 4));
    reverse_data(even, 0);
    EXPECT_EQ(even[0], 4);
}

TEST_F(NumericHelpersTest, PercentDecodeRingCountsTheLastHundredScans)
{
    int32_t ring[PD_RING_NEXT + 1];
    // The 0x55 fill shows that init_pd clears both the slots and the next-slot index at
    // PD_RING_NEXT.
    std::memset(ring, 0x55, sizeof ring);
    EXPECT_EQ(init_pd(ring), ring);
    EXPECT_EQ(show_pd(ring), 0);
    for (int i = 0; i < 100; ++i)
        add_pd_scan(ring, 1);
    EXPECT_EQ(show_pd(ring), 100);
    EXPECT_EQ(ring[PD_RING_NEXT], 0);  // wrapped
    // The ring holds 100 results, so each new one overwrites the oldest: this 0 replaces slot 0's
    // 1. The next 0 and 1 replace slots 1 and 2, giving 98 and a next index of 3.
    add_pd_scan(ring, 0);
    EXPECT_EQ(show_pd(ring), 99);
    add_pd_scan(ring, 0);
    add_pd_scan(ring, 1);
    EXPECT_EQ(show_pd(ring), 98);
    EXPECT_EQ(ring[PD_RING_NEXT], 3);
    done_pd(ring);
    EXPECT_EQ(show_pd(ring), 0);
    EXPECT_EQ(ring[PD_RING_NEXT], 0);

    // Every ring function accepts a null ring: init returns null, show gives 0, add and done do
    // nothing.
    EXPECT_EQ(init_pd(nullptr), nullptr);
    add_pd_scan(nullptr, 1);
    EXPECT_EQ(show_pd(nullptr), 0);
    done_pd(nullptr);
}

TEST_F(NumericHelpersTest, RdivRoundsHalvesUpAndGivesZeroForNoDivisor)
{
    // Halves round up towards plus infinity rather than away from zero: -7 / 2 is -3.5 and gives
    // -3, where sint_div gives -4.
    const DivisionCase cases[] = {{7, 2, 4}, {5, 4, 1}, {6, 4, 2}, {-7, 2, -3}, {0, 5, 0}, {9, 0, 0}};
    for (const DivisionCase &c : cases)
        EXPECT_EQ(rdiv(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST_F(NumericHelpersTest, MilsToPixelsScalesCameraLinesOnly)
{
    struct Case {
        int8_t camera;
        uint16_t milFactor;
        int mils;
        int expected;
    };
    // Camera lines scale mils by 520 over the mil factor and drop the fraction, so at factor 520
    // the mils come back unchanged.
    const Case cases[] = {
        {1, 570, 10, 9},   // 5200 / 570 = 9.1
        {1, 570, 57, 52},  // 29640 / 570
        {1, 520, 13, 13},
        {1, 0, 10, 0},     // no factor: nothing to scale by
        {0, 570, 10, 10},  // scanner lines are in mils already
    };
    for (const Case &c : cases) {
        op_settings1.SetCamera(c.camera);
        op_settings1.SetMilFactor(c.milFactor);
        EXPECT_EQ(MilsToPixels(c.mils), c.expected) << int(c.camera) << " " << c.milFactor << " " << c.mils;
    }
}

TEST_F(NumericHelpersTest, UnpackSpaceMovesTheCharactersFrontAndBlanksTheRest)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // Spaces and tabs are removed, the other characters close up at the front, and blanks refill
    // the tail so the length is kept. In the last case the first 39 characters hold 20 digits and
    // 19 blanks; the rest, " A B", is left as it was.
    const Case cases[] = {
        {"a b  c", "abc   "},
        {" x\ty ", "xy   "},
        {"none", "none"},
        {"   ", "   "},
        {"", ""},
        // Only the first 39 characters are packed.
        {"1 3 5 7 9 1 3 5 7 9 1 3 5 7 9 1 3 5 7 9 A B", "13579135791357913579" "                   " " A B"},
    };
    for (const Case &c : cases) {
        char text[64];
        std::strcpy(text, c.in);
        EXPECT_EQ(unpack_space(text), text);
        EXPECT_STREQ(text, c.out) << '"' << c.in << '"';
    }
}

TEST_F(NumericHelpersTest, TimeStringFormatsTheClockByKind)
{
    // Kinds 0 and 4 format nothing but still return the buffer.
    char buffer[40] = "unchanged";
    EXPECT_EQ(time_string(buffer, 4), buffer);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(time_string(buffer, 0), buffer);
    EXPECT_STREQ(buffer, "unchanged");

    const struct {
        int kind;
        const char *pattern;
    } cases[] = {
        {1, "[01][0-9]-[0-3][0-9]-[0-9]{4}"},
        {2, "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]"},
        {3, "[A-Z][a-z]{2} [0-3][0-9]-[A-Z][a-z]{2}-[0-9]{4} [01][0-9]:[0-5][0-9]:[0-6][0-9](AM|PM)"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(time_string(buffer, c.kind), buffer);
        EXPECT_THAT(std::string(buffer), ::testing::MatchesRegex(c.pattern)) << c.kind;
    }
    // Without a buffer the text goes to the function's own.
    char *own = time_string(nullptr, 1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(time_string(nullptr, 2), own);
    EXPECT_EQ(std::strlen(own), 8u);
}

}  // namespace
