#include "engine/linear/Codabar.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/report/ReportText.h"
#include "tests/engine/linear/LinearDecodeFixture.h"

namespace qmtest {
namespace {

// The Codabar characters, elements bar, space, ... bar; 1 = wide.
const std::map<char, const char *> kCodabar = {
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"},
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"},
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"},
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"},
};

// The characters of text with a narrow gap between them.
std::string CodabarPattern(const std::string &text)
{
    std::string p;
    for (char c : text) {
        if (!p.empty())
            p += 'n';
        for (const char *e = kCodabar.at(c); *e != 0; ++e)
            p += *e == '1' ? 'w' : 'n';
    }
    return p;
}

std::string Lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'D')
            c = char(c - 'A' + 'a');
    return s;
}

struct CodabarCase {
    const char *name;
    const char *text;
    double ratio;
    bool reversed;
    int ripple;
};

class CodabarTable : public LinearDecodeTest, public ::testing::WithParamInterface<CodabarCase> {};

TEST_P(CodabarTable, DecodesWithLowerCaseStartAndStop)
{
    const CodabarCase &c = GetParam();
    const std::vector<uint32_t> w = Rippled(PatternWidths(CodabarPattern(c.text), c.ratio), c.ripple);
    Scan(c.reversed ? Reversed(w) : w);
    EXPECT_EQ(Decode(), Lower(c.text));
    EXPECT_EQ(symbology_decoded, SYMBOLOGY_CBAR);
    EXPECT_EQ(direct, c.reversed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CodabarTable,
    ::testing::Values(CodabarCase{"AB", "A0123456789B", 3.0, false, 0},
                      CodabarCase{"BC", "B-$:/.+C", 3.0, true, 0},
                      CodabarCase{"CD", "C40156D", 2.5, false, 0},
                      CodabarCase{"DA", "D98765A", 2.5, true, 0},
                      CodabarCase{"AA", "A1A", 2.0, false, 0},
                      CodabarCase{"DDRippled", "D+2.3D", 2.5, true, 16}),
    [](const ::testing::TestParamInfo<CodabarCase> &info) { return std::string(info.param.name); });

// A, B, C and D stand only at the ends: inside, in either direction, they
// end the decode.
TEST_F(LinearDecodeTest, CodabarStartStopLettersInsideTheDataAreNoDecode)
{
    for (const char *text : {"A80C25178+B", "B1D2C", "AC1B"}) {
        const std::vector<uint32_t> w = PatternWidths(CodabarPattern(text));
        for (bool reversed : {false, true}) {
            Scan(reversed ? Reversed(w) : w);
            EXPECT_EQ(Decode(), "") << text << (reversed ? " reversed" : "");
        }
    }
    Scan(PatternWidths(CodabarPattern("A80125178+B")));
    EXPECT_EQ(Decode(), "a80125178+b");
}

TEST_F(LinearDecodeTest, CodabarBarAtFiveEighthsOfTheWidestIsNarrow)
{
    // "0" is 0000011: its first bar at exactly 5/8 of the wide last bar
    // (384 x 5 / 8 = 240) stays narrow; one unit more makes two wide bars.
    std::vector<uint32_t> w = PatternWidths(CodabarPattern("A00B"));
    const size_t zero = 8;  // the first "0" after the start and its gap
    w[zero] = 240;
    Scan(w);
    EXPECT_EQ(Decode(), "a00b");
    w[zero] = 241;
    Scan(w);
    EXPECT_EQ(Decode(), "");
}

// The start "A" (0011010) of a 2:1 Codabar at 3 pixels a module under a lens
// blur of 0.35 X, as the search pass measures it (48 units a module): bars
// 62, 85, 68, 58 and spaces 59, 86, 76. Blur widens the narrow elements and
// narrows the wide ones; five eighths of the widest bar is 53, so all four
// bars count as wide and the character is refused, where a threshold midway
// between the narrowest and the widest bar (71.5) would part them.
TEST_F(LinearDecodeTest, CodabarRefusesABlurredStartWhoseNarrowBarsPassFiveEighthsOfTheWidest)
{
    std::vector<uint32_t> w = PatternWidths(CodabarPattern("A123456B"), 2.0, 48);
    Scan(w, 12 * 48);
    EXPECT_EQ(Decode(), "a123456b");
    const uint32_t measured[] = {62, 59, 85, 86, 68, 76, 58};
    std::copy(std::begin(measured), std::end(measured), w.begin());
    Scan(w, 12 * 48);
    EXPECT_EQ(Decode(), "");
}

// Scans of 2:1 Codabar at 2 to 2.5 pixels a module blurred by about a pixel,
// as the camera road measured them (about 40 units a module). No character
// parts at five eighths of its widest bar: in the "c" of c82$a, bars 46, 42,
// 49 and 61 against 5 x 61 / 8 = 38 are all wide. Against 2/13 of its seven
// widths, 2 x 348 / 13 = 53.5, the wide elements are 55, 61 and 61, bar 4 and
// spaces 2 and 3: 0001011, "c". The grading margins stay those of the widest
// thresholds: the widest narrow bar 49 lies beyond 38, a margin below 0.
struct BlurredScan {
    const char *text;
    std::vector<uint32_t> elements;  // from the start's first bar in the scan's order
    int direct;
};

TEST_F(LinearDecodeTest, CodabarBlurredScansReadAgainstTheCharacterWidthWithNoDecodability)
{
    const BlurredScan scans[] = {
        {"c82$a",
         {46, 34, 42, 55, 49, 61, 61, 42, 42, 61, 62, 42, 34, 34, 35, 35, 34, 33, 44, 53,
          42, 40, 57, 41, 33, 42, 62, 64, 40, 34, 35, 34, 34, 42, 62, 61, 48, 56, 53},
         0},
        // Read from the stop: "D" backwards, and ":" of three wide bars.
        {"c/8:5d",
         {51, 63, 68, 62, 41, 33, 35, 36, 39, 56, 42, 34, 33, 42, 56, 48, 56, 47, 55, 42, 34, 42, 54, 42,
          33, 35, 34, 42, 62, 62, 41, 41, 56, 41, 34, 41, 57, 46, 55, 48, 63, 62, 47, 56, 41, 34, 42},
         1},
        {"a4988c",
         {45, 45, 73, 72, 51, 67, 44, 39, 39, 44, 67, 46, 43, 68, 44, 45, 68, 43, 47, 65, 44, 40, 40, 38,
          46, 71, 73, 45, 38, 40, 38, 41, 43, 73, 73, 44, 39, 39, 39, 39, 39, 39, 45, 67, 50, 73, 78},
         0},
    };
    for (const BlurredScan &s : scans) {
        Scan(s.elements, 12 * 40);
        EXPECT_EQ(Decode(), s.text);
        EXPECT_EQ(direct, s.direct) << s.text;
        EXPECT_EQ(simple_decodability(), 0) << s.text;
    }
}

TEST_F(LinearDecodeTest, CodabarRefusesThreeWideBarsWithANarrowSpace)
{
    // "+" is 0010101: its spaces must all pass 3/8 of the widest space.
    std::vector<uint32_t> w = PatternWidths(CodabarPattern("A+B"));
    const size_t plus = 8;
    w[plus + 1] = 3 * kNarrow;  // the widest space 384: the others, 128 = 1/3, fail
    Scan(w);
    EXPECT_EQ(Decode(), "");
}

// Three wide bars leave every space narrow: a space as wide as the
// narrowest wide bar is refused. A "5" (1000010) at a low ratio whose two
// last bars pass five eighths of the first would read as ":" (1000101);
// refused so, the scan reads again against the character width, where the
// elements above 2 x 1036 / 13 = 159 are bar 1 and space 3: the "5".
TEST_F(LinearDecodeTest, CodabarThreeWideBarsMustBeWiderThanEverySpace)
{
    const size_t first = 8;  // the first data character after the start and its gap
    struct Case {
        const char *text;
        std::vector<uint32_t> elements;  // bar, space, ... bar
        const char *decoded;
    };
    const Case cases[] = {
        {"A55B", {200, 128, 120, 128, 130, 200, 130}, "a55b"},
        {"A::B", {200, 199, 100, 199, 200, 199, 200}, "a::b"},
        {"A::B", {200, 199, 100, 200, 200, 199, 200}, ""},
        {"A::B", {200, 198, 100, 198, 200, 198, 199}, "a::b"},
        {"A::B", {200, 198, 100, 198, 200, 199, 199}, ""},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> w = PatternWidths(CodabarPattern(c.text));
        std::copy(c.elements.begin(), c.elements.end(), w.begin() + first);
        Scan(w);
        EXPECT_EQ(Decode(), c.decoded) << c.text << " " << c.elements[3] << " " << c.elements[6];
    }
}

TEST_F(LinearDecodeTest, CodabarNeedsAStartAndStopLetter)
{
    Scan(PatternWidths(CodabarPattern("A1231")));
    EXPECT_EQ(Decode(), "");
    Scan(PatternWidths(CodabarPattern("A12")));  // 23 elements: two characters and the stop
    EXPECT_EQ(Decode(), "");
}

TEST_F(LinearDecodeTest, CodabarElementCountsAndRequiredCharacters)
{
    Scan(PatternWidths(CodabarPattern("A1B")));
    EXPECT_EQ(Decode(), "a1b");
    EXPECT_EQ(bound_len, 23);
    EXPECT_EQ(required_num_chars, 2);
}

TEST_F(LinearDecodeTest, CodabarGradingPassFillsPerfectWidths)
{
    // Ratio 3: each character is 7 + 2 w narrow modules; narrow X = 1280
    // tenths of a unit, wide 3840, no deviation, equal narrow bars and
    // spaces give no gain.
    Scan(PatternWidths(CodabarPattern("A12B")));
    ASSERT_EQ(Decode(), "a12b");
    EXPECT_EQ(ave_ratio, 30u);
    EXPECT_EQ(perfect[0], 1280);      // "A" bar 1 narrow
    EXPECT_EQ(perfect[2], 3840);      // bar 2 wide
    EXPECT_EQ(perfect[8 + 5], 3840);  // "1" (0000110): space 3 wide
    EXPECT_EQ(tolerance[2], 0);
    EXPECT_EQ(info[2], 0);
    EXPECT_EQ(cbar_bwg(0), 0);
    EXPECT_EQ(simple_decodability(), 100);
}

TEST_F(LinearDecodeTest, CodabarGainOfGrownBars)
{
    // Narrow bars 160, narrow spaces 96: 200 x 160 / 256 - 100 = 25.
    Scan(Grown(PatternWidths(CodabarPattern("A1234B")), 32));
    ASSERT_EQ(Decode(), "a1234b");
    EXPECT_EQ(cbar_bwg(0), 25);
}

TEST_F(LinearDecodeTest, CodabarReportLinesGiveWidthsOrDeviations)
{
    std::vector<uint32_t> w = PatternWidths(CodabarPattern("A12B"));
    Scan(w);
    ASSERT_EQ(Decode(), "a12b");
    // "A" (0011010): narrow 8 mils, wide 24.
    ASSERT_NE(format_cbar_char_info(0, 0), nullptr);
    EXPECT_STREQ(display_string + 4, "   8   8  24  24   8  24   8 ");
    EXPECT_EQ(format_cbar_char_info(4, 0), nullptr);
    // Deviations: two lines per character, none deviating.
    ASSERT_NE(format_cbar_char_info(1, 1), nullptr);
    EXPECT_STREQ(display_string, "           0.0   0.0");
    EXPECT_EQ(format_cbar_char_info(8, 1), nullptr);

    // The first bar of "1" 4 mils wider: beyond the tolerance of 0.25 of the
    // narrow width, (1280 x 70 + 100) / 200 = 448 tenths of a unit.
    w[8] += 64;
    Scan(w);
    ASSERT_EQ(Decode(), "a12b");
    format_cbar_char_info(2, 1);
    EXPECT_NE(std::string(display_string).find('*'), std::string::npos) << display_string;
}

}  // namespace
}  // namespace qmtest
