#include "engine/linear/Code93.h"

#include "engine/report/ReportText.h"
#include "tests/engine/linear/LinearDecodeFixture.h"

namespace qmtest {
namespace {

// Module counts of the Code 93 characters (bar, space, bar, space, bar,
// space): 0-9, A-Z, "-", ".", space, "$", "/", "+", "%", the shifts ($),
// (%), (/), (+), and the start/stop character.
const char *const kCode93[48] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141",
};
constexpr int kStart = 47;

// Start, the values (data, C and K as given), stop and termination bar.
std::string Code93Pattern(const std::vector<int> &values)
{
    std::string p = kCode93[kStart];
    for (int v : values)
        p += kCode93[v];
    return p + kCode93[kStart] + "1";
}

// Letter values: A = 10 ... Z = 35.
constexpr int L(char c)
{
    return 10 + (c - 'A');
}

struct Code93Case {
    const char *name;
    std::vector<int> values;  // data, C, K
    std::string text;
    bool reversed;
    int growth;
};

class Code93Table : public LinearDecodeTest, public ::testing::WithParamInterface<Code93Case> {};

TEST_P(Code93Table, DecodesTheDataWithoutStartChecksOrStop)
{
    const Code93Case &c = GetParam();
    const std::vector<uint32_t> w = Grown(PatternWidths(Code93Pattern(c.values)), c.growth);
    Scan(c.reversed ? Reversed(w) : w);
    EXPECT_EQ(Decode(), c.text);
    EXPECT_EQ(symbology_decoded, SYMBOLOGY_C93);
    EXPECT_EQ(direct, c.reversed ? 1 : 0);
}

// Check characters worked out by hand: C weights 1, 2, ... from the right
// over the data, K weights 1, 2, ... from the right over the data and C,
// each modulo 47.
INSTANTIATE_TEST_SUITE_P(
    Symbols, Code93Table,
    ::testing::Values(
        // "A": C = 10 -> "A"; K = 10 + 2 x 10 = 30 -> "U".
        Code93Case{"A", {L('A'), L('A'), L('U')}, "A", false, 0},
        Code93Case{"ABackward", {L('A'), L('A'), L('U')}, "A", true, 0},
        // "AB": C = 11 + 2 x 10 = 31 -> "V"; K = 31 + 22 + 30 = 83 = 36 -> "-".
        Code93Case{"AB", {L('A'), L('B'), L('V'), 36}, "AB", false, 0},
        // Growth of 0.3 module (38 of 128 units) leaves the pairs unchanged.
        Code93Case{"ABGrown", {L('A'), L('B'), L('V'), 36}, "AB", true, 38},
        // (+)A = "a": C = 10 + 2 x 46 = 102 = 8; K = 8 + 20 + 138 = 166 = 25 -> "P".
        Code93Case{"LowerA", {46, L('A'), 8, L('P')}, "a", false, 0},
        // ($)A = control 1: C = 10 + 86 = 96 = 2; K = 2 + 20 + 129 = 151 = 10 -> "A".
        Code93Case{"Control1", {43, L('A'), 2, L('A')}, "\x01", true, 0},
        // (/)Z = ":": C = 35 + 90 = 125 = 31 -> "V"; K = 31 + 70 + 135 = 236 = 1.
        Code93Case{"Colon", {45, L('Z'), L('V'), 1}, ":", false, 0},
        // (%)U = NUL: C = 30 + 88 = 118 = 24 -> "O"; K = 24 + 60 + 132 = 216 = 28 -> "S".
        Code93Case{"PercentU", {44, L('U'), L('O'), L('S')}, std::string(1, '\0'), false, 0},
        // (%)V = "@": C = 31 + 88 = 119 = 25 -> "P"; K = 25 + 62 + 132 = 219 = 31 -> "V".
        Code93Case{"PercentV", {44, L('V'), L('P'), L('V')}, "@", false, 0},
        // (%)Z = DEL: C = 35 + 88 = 123 = 29 -> "T"; K = 29 + 70 + 132 = 231 = 43.
        Code93Case{"PercentZ", {44, L('Z'), L('T'), 43}, "\x7f", true, 0}),
    [](const ::testing::TestParamInfo<Code93Case> &info) { return std::string(info.param.name); });

TEST_F(LinearDecodeTest, Code93RefusesAWrongK)
{
    Scan(PatternWidths(Code93Pattern({L('A'), L('B'), L('V'), 35})));
    EXPECT_EQ(Decode(), "");
    Scan(PatternWidths(Code93Pattern({L('A'), L('B'), L('W'), 36})));
    EXPECT_EQ(Decode(), "");
}

TEST_F(LinearDecodeTest, Code93RefusesAShiftWithoutAFullAsciiMeaning)
{
    // ($)1: C = 1 + 86 = 87 = 40 -> "/"; K = 40 + 2 + 129 = 171 = 30 -> "U".
    Scan(PatternWidths(Code93Pattern({43, 1, 40, L('U')})));
    EXPECT_EQ(Decode(), "");
}

TEST_F(LinearDecodeTest, Code93KeepsTheRawValuesStartToStop)
{
    Scan(PatternWidths(Code93Pattern({L('A'), L('B'), L('V'), 36})));
    ASSERT_EQ(Decode(), "AB");
    ASSERT_EQ(c93_num_chars, 6);
    const unsigned char raw[] = {47, 10, 11, 31, 36, 48};
    EXPECT_EQ(std::vector<unsigned char>(c93_decode_data, c93_decode_data + 6),
              std::vector<unsigned char>(raw, raw + 6));
    EXPECT_EQ(simple_decodability(), 100);
    EXPECT_EQ(c93_bwg(0), 0);
}

TEST_F(LinearDecodeTest, Code93FlagsAPairMoreThanAFifthOfAModuleOff)
{
    // The first data character "A" (211113): its second space 1 -> 1.45 and
    // its third bar 1 -> 0.55 modules keep the character width and the pair
    // of them (2.0), but the pair of the second bar and second space reads
    // 2.45 modules: 2 with a margin of 0.05 module, and flagged.
    std::vector<uint32_t> w = PatternWidths(Code93Pattern({L('A'), L('A'), L('U')}));
    const size_t a = 6;
    w[a + 3] += 58;
    w[a + 4] -= 58;
    Scan(w);
    ASSERT_EQ(Decode(), "A");
    EXPECT_EQ(info[6 + 2] & 2, 2);
    EXPECT_EQ(info[6 + 3] & 2, 2);
    EXPECT_EQ(info[6 + 4] & 2, 0);
    EXPECT_EQ(info[6 + 0] & 2, 0);
    // Margin 0.05 module: G = (200 x (m + 9) + S / 2) / S with 9 m = 0.05 x 9
    // modules, about 10 %.
    EXPECT_LE(simple_decodability(), 12);
    // The report marks the pair's first element with "T" and its second,
    // 0.45 module (3.6 mils) off, as out of tolerance (0.4 module), as the
    // third bar, 0.45 module narrow.
    ASSERT_NE(format_c93_char_info(1, 0), nullptr);
    EXPECT_STREQ(display_string, "  A :  16.0   8.0  T8.0 *11.6  *4.4  24.0");
}

TEST_F(LinearDecodeTest, Code93ReportLinesInReadingOrder)
{
    for (bool reversed : {false, true}) {
        const std::vector<uint32_t> w = PatternWidths(Code93Pattern({L('A'), L('A'), L('U')}));
        Scan(reversed ? Reversed(w) : w);
        ASSERT_EQ(Decode(), "A");
        ASSERT_NE(format_c93_char_info(0, 0), nullptr);
        EXPECT_STREQ(display_string, "STR :   8.0   8.0   8.0   8.0  32.0   8.0") << reversed;
        format_c93_char_info(3, 0);  // K = "U", 221121
        EXPECT_STREQ(display_string, "  U :  16.0  16.0   8.0   8.0  16.0   8.0") << reversed;
        format_c93_char_info(4, 1);
        EXPECT_STREQ(display_string, "STP :   0.0   0.0   0.0   0.0   0.0   0.0") << reversed;
        EXPECT_EQ(format_c93_char_info(5, 0), nullptr);
    }
}

TEST_F(LinearDecodeTest, Code93ElementOfEveryValue)
{
    EXPECT_EQ(extract_element(0, 0), 1);
    EXPECT_EQ(extract_element(1, 0), 3);
    EXPECT_EQ(extract_element(5, 0), 2);
    EXPECT_EQ(extract_element(4, 47), 4);
    EXPECT_EQ(extract_element(5, 48), 1);
    EXPECT_EQ(extract_element(2, 48), 4);
    EXPECT_EQ(extract_element(0, 49), 0);
    for (int v = 0; v < 48; ++v)
        for (int e = 0; e < 6; ++e)
            EXPECT_EQ(extract_element(e, v), kCode93[v][e] - '0') << v << " " << e;
}

}  // namespace
}  // namespace qmtest
