#include "engine/linear/Msi.h"

#include "tests/engine/linear/LinearDecodeFixture.h"

namespace qmtest {
namespace {

// Start (wide bar, narrow space), four bits per digit first bit first (1 a
// wide bar and narrow space, 0 a narrow bar and wide space), stop (narrow
// bar, wide space, narrow bar).
std::string MsiPattern(const std::vector<int> &digits)
{
    std::string p = "wn";
    for (int d : digits)
        for (int bit = 3; bit >= 0; --bit)
            p += (d >> bit) & 1 ? "wn" : "nw";
    return p + "nwn";
}

struct MsiCase {
    const char *name;
    std::vector<int> digits;
    int enable;
    const char *text;  // "" = no decode
    bool reversed;
};

class MsiTable : public LinearDecodeTest, public ::testing::WithParamInterface<MsiCase> {};

TEST_P(MsiTable, TheCheckDoublesFromTheCheckDigitLeftwards)
{
    const MsiCase &c = GetParam();
    op_settings1.SetMsiEnable(int8_t(c.enable));
    const std::vector<uint32_t> w = PatternWidths(MsiPattern(c.digits), 2.0);
    // Quiet zones wider than six wide spaces.
    Scan(c.reversed ? Reversed(w) : w, 16 * kNarrow);
    EXPECT_EQ(Decode(), c.text);
    if (*c.text != 0) {
        EXPECT_EQ(symbology_decoded, SYMBOLOGY_MSI);
        EXPECT_EQ(direct, c.reversed ? 1 : 0);
    }
}

// The digit next to the check digit is doubled, then every second one
// leftwards, whichever checking mode: data 1234 gives 1 + 4 + 3 + 8 = 16,
// check 4; data 12345 gives 2 + 2 + 6 + 4 + 1 (5 doubled is 10, 1 + 0) =
// 15, check 5; and 02344, what a symbol of 1234 with a bar erased reads,
// gives 0 + 4 + 3 + 8 + 4 = 19.
INSTANTIATE_TEST_SUITE_P(
    Checks, MsiTable,
    ::testing::Values(MsiCase{"Check4With1", {1, 2, 3, 4, 4}, 1, "12344", false},
                      MsiCase{"Check4With1Backward", {1, 2, 3, 4, 4}, 1, "12344", true},
                      MsiCase{"Check3With1", {1, 2, 3, 4, 3}, 1, "", false},
                      MsiCase{"Check4With3", {1, 2, 3, 4, 4}, 3, "12344", false},
                      MsiCase{"Check4With3Backward", {1, 2, 3, 4, 4}, 3, "12344", true},
                      MsiCase{"Check3With3", {1, 2, 3, 4, 3}, 3, "", false},
                      MsiCase{"SixDigitsWith1", {1, 2, 3, 4, 5, 5}, 1, "123455", false},
                      MsiCase{"SixDigitsWith3", {1, 2, 3, 4, 5, 5}, 3, "123455", true},
                      MsiCase{"ErasedBarWith3", {0, 2, 3, 4, 4}, 3, "", false},
                      MsiCase{"Off", {1, 2, 3, 4, 4}, 0, "", false},
                      // 10, 2, 3, 4, 5 would pass the check (10 + 4 + 3 + 8 +
                      // 5 = 30): the pattern of 10 is no digit.
                      MsiCase{"PatternTen", {10, 2, 3, 4, 5}, 1, "", false},
                      // Four digits: 37 elements between the margins.
                      MsiCase{"FourDigits", {1, 2, 3, 3}, 1, "", false},
                      MsiCase{"AllZero", {0, 0, 0, 0, 0}, 1, "00000", true}),
    [](const ::testing::TestParamInfo<MsiCase> &info) { return std::string(info.param.name); });

TEST_F(LinearDecodeTest, MsiBitsKeepTheirPitch)
{
    // Every bit is a bar and a space of three modules together (384 units), a
    // digit twelve (1536). A bit x wider stands 3x off a quarter of its digit
    // of 1536 + x: more than a quarter of the digit once x reaches 140.
    op_settings1.SetMsiEnable(1);
    std::vector<uint32_t> w = PatternWidths(MsiPattern({1, 2, 3, 4, 4}), 2.0);
    const size_t secondDigitBit = 2 + 8 + 2 + 1;  // a space of the second digit
    for (const auto &c : {std::pair<uint32_t, const char *>{139, "12344"}, {140, ""}}) {
        std::vector<uint32_t> v = w;
        v[secondDigitBit] += c.first;
        Scan(v, 16 * kNarrow);
        EXPECT_EQ(Decode(), c.second) << c.first;
    }
}

struct MsiShapeCase {
    const char *name;
    std::vector<uint32_t> widths;
    const char *text;  // "" = no decode
};

class MsiShape : public LinearDecodeTest, public ::testing::WithParamInterface<MsiShapeCase> {};

TEST_P(MsiShape, OnlyTwoWidthsAndTheStopPatternMakeASymbol)
{
    const MsiShapeCase &c = GetParam();
    op_settings1.SetMsiEnable(1);
    for (bool reversed : {false, true}) {
        Scan(reversed ? Reversed(c.widths) : c.widths, 16 * kNarrow);
        EXPECT_EQ(Decode(), c.text) << (reversed ? "read backwards" : "read forwards");
    }
}

// The digits 0, 0, 0, 0, 0 (their check 0) in bars and spaces of 256 but
// for the start bar, 260, and the stop's space, 300: every bit falls to 0,
// a wide bar and a wide space (260 + 258 on average) measure about what a
// narrow bar and a narrow space do (256 + 256), below nine eighths.
std::vector<uint32_t> EvenRun()
{
    std::vector<uint32_t> w(2 + 5 * 8 + 3, 256);
    w[0] = 260;
    w[w.size() - 2] = 300;
    return w;
}

// The stop pattern as three narrow elements: the space not the wider.
std::vector<uint32_t> NarrowStop()
{
    std::vector<uint32_t> w = PatternWidths(MsiPattern({1, 2, 3, 4, 4}), 2.0);
    w[w.size() - 2] = kNarrow;
    return w;
}

// Wide elements 1.125 times the narrow ones (144 and 128) make a wide bar
// and space together exactly nine eighths of a narrow pair; at 1.1 (141)
// they fall short.
INSTANTIATE_TEST_SUITE_P(
    Symbols, MsiShape,
    ::testing::Values(MsiShapeCase{"WideNineEighthsOfNarrow", PatternWidths(MsiPattern({1, 2, 3, 4, 4}), 1.125),
                                   "12344"},
                      MsiShapeCase{"WideOnePointOneTimesNarrow", PatternWidths(MsiPattern({1, 2, 3, 4, 4}), 1.1), ""},
                      MsiShapeCase{"EvenBarsAndSpaces", EvenRun(), ""},
                      MsiShapeCase{"StopOfThreeNarrowElements", NarrowStop(), ""}),
    [](const ::testing::TestParamInfo<MsiShapeCase> &info) { return std::string(info.param.name); });

TEST_F(LinearDecodeTest, MsiGainsOfGrownBars)
{
    // Narrow bars 160, narrow spaces 96 (narrow 128, wide 256, growth 32):
    // r = 16000, t = 9600; gain = (5 x 16000 + 1280 - 5 x 9600) x 100 /
    // 25600 = 130, / 10 = 13 per digit; mils (160 - 96) / 16 = 4 samples =
    // 4 mils = 40 tenths.
    op_settings1.SetMsiEnable(1);
    Scan(Grown(PatternWidths(MsiPattern({1, 2, 3, 4, 4}), 2.0), 32), 16 * kNarrow);
    ASSERT_EQ(Decode(), "12344");
    EXPECT_EQ(MSI_bwg(0), 13);
    EXPECT_EQ(MSI_bwg(1), 40);
}

}  // namespace
}  // namespace qmtest
