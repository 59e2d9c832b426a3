#include "engine/linear/Interleaved2of5.h"

#include "engine/report/ReportText.h"
#include "tests/engine/linear/LinearDecodeFixture.h"

namespace qmtest {
namespace {

// The digit patterns of ISO/IEC 16390, element 1 first.
const char *const kDigits[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                 "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

// Start, the digit pairs (the first digit in the bars, the second in the
// spaces) and stop.
std::string ItfPattern(const std::string &digits)
{
    std::string p = "nnnn";
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char *bars = kDigits[digits[i] - '0'];
        const char *spaces = kDigits[digits[i + 1] - '0'];
        for (int j = 0; j < 5; ++j) {
            p += bars[j];
            p += spaces[j];
        }
    }
    return p + "wnn";
}

class ItfTest : public LinearDecodeTest {
protected:
    void UseFiveWidest(bool on) { op_settings1.SetI25Alg(on ? 1 : 0); }
};

struct ItfCase {
    const char *name;
    const char *digits;
    bool fiveWidest;
    double ratio;
    bool reversed;
    int ripple;
};

class ItfTable : public ItfTest, public ::testing::WithParamInterface<ItfCase> {};

TEST_P(ItfTable, DecodesTheDigitsInSymbolOrder)
{
    const ItfCase &c = GetParam();
    UseFiveWidest(c.fiveWidest);
    std::vector<uint32_t> w = Rippled(PatternWidths(ItfPattern(c.digits), c.ratio), c.ripple);
    Scan(c.reversed ? Reversed(w) : w);
    EXPECT_EQ(Decode(), c.digits);
    EXPECT_EQ(symbology_decoded, SYMBOLOGY_I25);
    EXPECT_EQ(direct, c.reversed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Digits, ItfTable,
    ::testing::Values(ItfCase{"FixedForward", "1234567890", false, 3.0, false, 0},
                      ItfCase{"FixedBackward", "1234567890", false, 3.0, true, 0},
                      ItfCase{"FixedRatio2_5", "0987654321", false, 2.5, false, 0},
                      ItfCase{"FixedRippled", "00112233445566778899", false, 2.5, true, 20},
                      ItfCase{"WidestForward", "1234567890", true, 3.0, false, 0},
                      ItfCase{"WidestBackward", "1234567890", true, 3.0, true, 0},
                      ItfCase{"WidestRatio2", "0987654321", true, 2.0, false, 0},
                      ItfCase{"WidestRippled", "00112233445566778899", true, 2.5, true, 20},
                      ItfCase{"OnePair", "47", false, 3.0, false, 0},
                      ItfCase{"Itf14", "15400141288763", false, 2.5, true, 0}),
    [](const ::testing::TestParamInfo<ItfCase> &info) { return std::string(info.param.name); });

TEST_F(ItfTest, OnePairIsSeventeenElementsAndTwoDigits)
{
    Scan(PatternWidths(ItfPattern("47")));
    EXPECT_EQ(Decode(), "47");
    EXPECT_EQ(bound_len, 17);
    EXPECT_EQ(required_num_chars, 2);
}

TEST_F(ItfTest, AnElementCountBetweenPairsIsRefused)
{
    // 1234 with the stop's last bar and space doubled: 22 + 5 elements.
    std::vector<uint32_t> w = PatternWidths(ItfPattern("1234") + "nnnnn");
    Scan(w);
    EXPECT_EQ(Decode(), "");
}

TEST_F(ItfTest, ADigitWithThreeWideElementsIsRefused)
{
    for (bool fiveWidest : {false, true}) {
        UseFiveWidest(fiveWidest);
        // The first digit "1" (wnnnw) with its second bar wide: wwnnw.
        std::string p = ItfPattern("1234");
        p[4 + 2] = 'w';
        Scan(PatternWidths(p));
        EXPECT_EQ(Decode(), "") << fiveWidest;
    }
}

TEST_F(ItfTest, FiveWidestRefusesATieForSecondWidest)
{
    UseFiveWidest(true);
    // "0" (nnwwn) in the bars with its first element as wide as its second
    // widest: three elements are the widest two.
    std::vector<uint32_t> w = PatternWidths(ItfPattern("0000"));
    w[4] = w[8];
    Scan(w);
    EXPECT_EQ(Decode(), "");
}

TEST_F(ItfTest, FixedThresholdRefusesAWideStartElement)
{
    UseFiveWidest(false);
    std::vector<uint32_t> w = PatternWidths(ItfPattern("1234"));
    w[1] = 3 * kNarrow;  // the start's first space
    Scan(w);
    EXPECT_EQ(Decode(), "");
}

// Both classifiers hold the start (four narrow elements) and the stop (wide
// bar, narrow space, narrow bar) to 7/64 of the pair next to them: 3 x 128 =
// 384 is wider than 7 x 2304 / 64 = 252, 128 narrower; read forwards and
// backwards.
TEST_F(ItfTest, BothClassifiersRefuseAnEndPatternOfTheWrongWidths)
{
    const std::string good = ItfPattern("1234");
    const size_t stop = good.size() - 3;
    const struct {
        const char *name;
        size_t element;
        char width;
    } faults[] = {{"wide start space", 1, 'w'}, {"wide start bar", 2, 'w'},
                  {"narrow stop bar", stop, 'n'}, {"wide stop space", stop + 1, 'w'},
                  {"wide last bar", stop + 2, 'w'}};
    for (bool fiveWidest : {false, true}) {
        UseFiveWidest(fiveWidest);
        for (bool reversed : {false, true}) {
            Scan(reversed ? Reversed(PatternWidths(good)) : PatternWidths(good));
            EXPECT_EQ(Decode(), "1234") << fiveWidest << reversed;
            for (const auto &f : faults) {
                std::string p = good;
                p[f.element] = f.width;
                Scan(reversed ? Reversed(PatternWidths(p)) : PatternWidths(p));
                EXPECT_EQ(Decode(), "") << f.name << " " << fiveWidest << reversed;
            }
        }
    }
}

TEST_F(ItfTest, FiveWidestDecodabilityAtTwoToOneIsFifty)
{
    // Narrow 128, wide 256: A = 768, D = 100, K = 100 and G =
    // (384 + 600 x 128) / 768 - 50 = 100 - 50 = 50.
    UseFiveWidest(true);
    Scan(PatternWidths(ItfPattern("123456"), 2.0));
    ASSERT_EQ(Decode(), "123456");
    EXPECT_EQ(simple_decodability(), 50);
}

TEST_F(ItfTest, BarWidthGainIsZeroForAnyArgumentButZero)
{
    for (bool fiveWidest : {false, true}) {
        UseFiveWidest(fiveWidest);
        // Bars grown by 32 units over narrow 128 (and spaces shrunk as much).
        Scan(Grown(PatternWidths(ItfPattern("123456"), 3.0), 32));
        ASSERT_EQ(Decode(), "123456");
        EXPECT_EQ(i25_bwg(-1), 0);
        EXPECT_EQ(i25_bwg(1), 0);
        EXPECT_GT(i25_bwg(0), 0);
    }
}

TEST_F(ItfTest, FiveWidestGainIsNarrowBarsAgainstNarrowSpaces)
{
    UseFiveWidest(true);
    // Narrow bars 160, narrow spaces 96: (160 - 96) / (160 + 96) = 25 % per
    // pair, the mean over three pairs 25.
    Scan(Grown(PatternWidths(ItfPattern("123456"), 3.0), 32));
    ASSERT_EQ(Decode(), "123456");
    EXPECT_EQ(i25_bwg(0), 25);
}

TEST_F(ItfTest, QuietZoneOfNineAndAHalfNarrowModulesFails)
{
    // Six narrow modules are 768 units: a zone must exceed 19 x 768 / 12 =
    // 1216 units.
    Scan(PatternWidths(ItfPattern("123456")), 1217, 1216);
    ASSERT_EQ(Decode(), "123456");
    EXPECT_EQ(left_narrow_unit6, 768);
    EXPECT_EQ(right_narrow_unit6, 768);
    EXPECT_EQ(i25_qz(1), 4);
    EXPECT_EQ(i25_qz(2), 0);
    EXPECT_EQ(i25_qz(0), 0);
    // (384 + 6 x 1216) / 768 rounds to 10 narrow modules, the zone the
    // symbology asks for, but the right zone fails: it shows 9. The left,
    // (384 + 6 x 1217) / 768, passes with its 10.
    EXPECT_EQ(i25_qz_size(1), 10);
    EXPECT_EQ(i25_qz_size(2), 9);
    EXPECT_EQ(i25_qz_size(0), 9);
}

// Two pairs or fewer read only between quiet zones of more than 9.5 narrow
// modules (1216 units against the start pattern's 768 for six), each a light
// element whose samples, 20 in the bars and 220 in the spaces, stay lighter
// than halfway (120) from one module off the outer bar to 9.5 modules
// (76 samples) out: a faint bar of 100 five modules before the first bar
// is a mark in the zone, one of 140 is not. Three pairs read with the
// zones the grade finds short.
TEST_F(ItfTest, ShortSymbolsReadOnlyBetweenWholeLightQuietZones)
{
    const struct {
        const char *digits;
        uint32_t left;
        uint32_t right;
        int faintBar;
        bool reads;
    } cases[] = {
        {"1234", 1217, 1217, 0, true},   {"1234", 1216, 1280, 0, false}, {"1234", 1280, 1216, 0, false},
        {"47", 1216, 1216, 0, false},    {"47", 1280, 1280, 0, true},    {"1234", 1280, 1280, 100, false},
        {"1234", 1280, 1280, 140, true}, {"123456", 1216, 1216, 0, true},
    };
    for (const auto &c : cases) {
        for (bool fiveWidest : {false, true}) {
            for (bool reversed : {false, true}) {
                UseFiveWidest(fiveWidest);
                const std::vector<uint32_t> w = PatternWidths(ItfPattern(c.digits));
                Scan(reversed ? Reversed(w) : w, c.left, c.right);
                if (c.faintBar != 0) {
                    // The scan's lead and its bar are 3200 and 160 units.
                    const uint32_t firstBar = (3200 + 160 + c.left) / 16;
                    for (uint32_t s = firstBar - 42; s < firstBar - 38; ++s)
                        real_samples[s] = static_cast<unsigned char>(c.faintBar);
                }
                EXPECT_EQ(Decode(), c.reads ? c.digits : "")
                    << c.digits << " " << c.left << " " << c.right << " " << c.faintBar << " " << fiveWidest << " "
                    << reversed;
            }
        }
    }
}

// The unit of the quiet zones is measured on the start pattern: its second
// and third elements, from the first bar's trailing edge to the second's,
// are two narrow modules. Blur widens the narrow elements of the pairs
// beside their wide ones (here by 24 units, the wide ones narrowed as much);
// a zone of ten modules (1280 units) still exceeds 9.5 of them, whatever
// the reading direction and classifier.
TEST_F(ItfTest, QuietZonesAreMeasuredInModulesOfTheStartPattern)
{
    std::vector<uint32_t> w = PatternWidths(ItfPattern("123456"));
    for (size_t i = 4; i + 3 < w.size(); ++i)
        w[i] = w[i] == kNarrow ? kNarrow + 24 : w[i] - 24;
    for (bool fiveWidest : {false, true}) {
        UseFiveWidest(fiveWidest);
        for (bool reversed : {false, true}) {
            Scan(reversed ? Reversed(w) : w, 1280);
            ASSERT_EQ(Decode(), "123456");
            // 3 x (128 + 128), against 6 x 152 = 912 in the pairs' narrow
            // elements, where the zone would be 8.4 modules.
            EXPECT_EQ(left_narrow_unit6, 768);
            EXPECT_EQ(right_narrow_unit6, 768);
            EXPECT_EQ(i25_qz(0), 4);
            EXPECT_EQ(i25_qz_size(0), 10);
        }
    }
}

TEST_F(ItfTest, FixedThresholdFillsTheTraditionalElements)
{
    UseFiveWidest(false);
    Scan(PatternWidths(ItfPattern("1234"), 3.0));
    ASSERT_EQ(Decode(), "1234");
    // Pair width 6 x 128 + 4 x 384 = 2304, ratio 30 (tenths): narrow width
    // X = (200 x 2304 + 180) / 360 = 1280 tenths, wide (1280 x 30 + 5) / 10 =
    // 3840; no element deviates.
    const int firstPair = 1 + 4;
    EXPECT_EQ(perfect[firstPair], 3840);      // "1": wnnnw, bar 1 wide
    EXPECT_EQ(perfect[firstPair + 1], 1280);  // "2": nwnnw, space 1 narrow
    EXPECT_EQ(perfect[firstPair + 3], 3840);  // space 2 wide
    EXPECT_EQ(tolerance[firstPair], 0);
    EXPECT_EQ(info[firstPair], 0);
    EXPECT_EQ(ave_ratio, 30u);
}

TEST_F(ItfTest, ReportLinesGiveStartDigitsAndStopWithSpacesInTheirColumn)
{
    UseFiveWidest(false);
    Scan(PatternWidths(ItfPattern("1234"), 3.0));
    ASSERT_EQ(Decode(), "1234");
    // Narrow 8 mils, wide 24 (one mil per sample).
    ASSERT_NE(format_i25_char_info(0, 0, 0), nullptr);
    EXPECT_STREQ(display_string, " * :   8       8   8       8 ");
    format_i25_char_info(1, 0, 0);  // "1" in the bars: wnnnw
    EXPECT_STREQ(display_string + 4, "  24   8   8   8  24 ");
    format_i25_char_info(2, 0, 0);  // "2" in the spaces: nwnnw
    EXPECT_STREQ(display_string + 4, "       8      24       8       8      24 ");
    format_i25_char_info(5, 0, 0);  // the stop: wide bar, narrow space, narrow bar
    EXPECT_STREQ(display_string, " * :  24       8   8 ");
    EXPECT_EQ(format_i25_char_info(6, 0, 0), nullptr);
    // Read backwards, the lines still follow the symbol.
    Scan(Reversed(PatternWidths(ItfPattern("1234"), 3.0)));
    ASSERT_EQ(Decode(), "1234");
    format_i25_char_info(1, 0, 0);
    EXPECT_STREQ(display_string + 4, "  24   8   8   8  24 ");
    format_i25_char_info(0, 1, 0);  // deviations: none
    EXPECT_STREQ(display_string, " * :   0       0   0       0 ");
}

}  // namespace
}  // namespace qmtest
