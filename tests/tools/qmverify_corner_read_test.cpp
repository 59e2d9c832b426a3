// qmverify on Interleaved 2 of 5 symbols turned so far that level lines
// entering through the symbol's top or bottom edge cross its last pairs and
// stop, or its start and first pairs, the light beyond that edge standing
// where a quiet zone would: each frame reads as the whole symbol drawn or as
// nothing, never as the head or tail of its digits, nor as a short symbol
// of another symbology that the bars near a corner happen to spell (a
// Codabar from an Interleaved 2 of 5, an EAN-8 from an EAN-13). Short
// symbols at the same turns, whose lines cross them whole, keep reading,
// and so does a short symbol beside a longer one whose digits begin with
// its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

constexpr int kItf = 7;

constexpr int kEan13 = 4;

struct CornerCase {
    const char *name;
    const char *data;
    // qmrender's options after -b zint -d data --quiet.
    std::vector<std::string> look;
    // ImageAperture: 50 or 2108 (automatic).
    int aperture;
    const char *zint = "3";
    // The symbology code and the text of the whole symbol drawn (the data
    // where nullptr).
    int code = kItf;
    const char *whole = nullptr;
};

std::vector<std::string> drawn(const char *zint, const char *data, const std::vector<std::string> &look)
{
    std::vector<std::string> options = {"-b", zint, "-d", data, "--quiet"};
    options.insert(options.end(), look.begin(), look.end());
    return options;
}

Line verify(const CornerCase &c, const qmtest::TempDir &dir)
{
    return qmtest::verify_frame(qmtest::drawnFrame(drawn(c.zint, c.data, c.look)),
                                "--set ImageAperture=" + std::to_string(c.aperture), dir);
}

class ReadThroughItsCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(ReadThroughItsCorner, ReadsTheWholeSymbolOrNothing)
{
    const CornerCase &c = GetParam();
    qmtest::TempDir dir;
    const Line l = verify(c, dir);
    if (l.decoded == 1) {
        EXPECT_EQ(l.code, c.code);
        EXPECT_EQ(l.data, c.whole != nullptr ? c.whole : c.data);
    } else {
        EXPECT_EQ(l.decoded, 0) << l.data;
    }
}

const std::vector<std::string> kBlur = {"--blur", "0.58", "--noise", "1.16", "--seed", "45877"};

std::vector<std::string> turned(const char *ppm, const char *angle, const char *centre,
                                const std::vector<std::string> &camera = kBlur)
{
    std::vector<std::string> look = {"--ppm", ppm, "--angle", angle, "--centre", centre};
    look.insert(look.end(), camera.begin(), camera.end());
    return look;
}

const std::vector<std::string> kEan13Corner =
    turned("3.28", "33.82", "544,385", {"--blur", "0.5", "--noise", "1.2", "--seed", "147"});

INSTANTIATE_TEST_SUITE_P(
    Frames, ReadThroughItsCorner,
    ::testing::Values(
        // "77", A 3.8, at 2108: the stop and last pair, entered through the
        // top edge.
        CornerCase{"TailOfFourDigits", "6577", turned("3.2", "42.02", "657.6,488.7"), 2108},
        // "865690", A 3.8, and "90", B 3.3: the tail of the digits other
        // lines read as 72040536 and 720405.
        CornerCase{"TailOfFourteenDigits", "72040536865690", turned("4.2", "31.16", "640,480"), 2108},
        CornerCase{"LastPairOfFourteenDigits", "72040536865690", turned("4.4", "31.16", "657.6,488.7"), 50},
        // "022433", A: the start and first pairs, left through the bottom
        // edge.
        CornerCase{"HeadOfSixteenDigits", "0224331989386392",
                   turned("4.35", "213.23", "614.6,497.2", {"--blur", "0.16", "--noise", "1.44", "--seed", "3770"}),
                   50},
        // Codabar "a:a", A 4.0: a start, one character and a stop spelled
        // by the bars near the symbol's corner.
        CornerCase{"CodabarInSixteenDigits", "2728396556844357",
                   turned("3.65", "-38.16", "791.9,413.5", {"--blur", "0.43", "--noise", "1.18", "--seed", "27399"}),
                   2108},
        // EAN-8 "00051873", D at 2108 and F at 50: guards, halves and a
        // check digit spelled by the bars of the EAN-13 0000005187359.
        CornerCase{"Ean8InAnEan13", "000000518735", kEan13Corner, 2108, "13", kEan13, "0000005187359"},
        CornerCase{"Ean8InAnEan13Small", "000000518735", kEan13Corner, 50, "13", kEan13, "0000005187359"}),
    [](const ::testing::TestParamInfo<CornerCase> &info) { return std::string(info.param.name); });

// A decode of the data as Interleaved 2 of 5, graded as given.
void expect_read(const Line &l, const char *data, char grade)
{
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, kItf);
    EXPECT_EQ(l.data, data);
    EXPECT_EQ(l.grade, grade);
}

class CrossedWhole : public ::testing::TestWithParam<CornerCase> {};

// Drawn without defects, or blurred by a tenth of a module, the symbol
// grades A.
TEST_P(CrossedWhole, Reads)
{
    const CornerCase &c = GetParam();
    qmtest::TempDir dir;
    expect_read(verify(c, dir), c.data, 'A');
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CrossedWhole,
    ::testing::Values(
        CornerCase{"FourDigitsTurned40", "0039", {"--ppm", "4", "--angle", "40.6"}, 50},
        CornerCase{"FourDigitsTurned40Large", "0039", {"--ppm", "8", "--angle", "40.6"}, 50},
        CornerCase{"FourDigitsTurned40LargeAutomatic", "0039", {"--ppm", "8", "--angle", "40.6"}, 2108},
        // Read on 27 search lines, the first of them through the start's
        // corner, whose quiet zone the bars beside fill one line lower.
        CornerCase{"TwoDigitsTurned48",
                   "59",
                   turned("7.44", "228.23", "651.4,460.7", {"--blur", "0.67", "--noise", "1.62", "--seed", "28354"}),
                   2108}),
    [](const ::testing::TestParamInfo<CornerCase> &info) { return std::string(info.param.name); });

// Two symbols in one frame, the digits of the longer beginning with those of
// the shorter, 3 pixels a module (3.3 mil): the frame reads whichever of them
// its lines cross whole. At aperture 50 the 5-mil spot spans more than a
// module, and the modulation of each grades D, as each symbol alone grades.
struct PairCase {
    const char *name;
    // qmrender's options, both symbols and the camera.
    std::vector<std::string> draw;
    int aperture;
    const char *data;
    char grade;
};

class BesideALongerOne : public ::testing::TestWithParam<PairCase> {};

TEST_P(BesideALongerOne, ReadsTheSymbolCrossedWhole)
{
    const PairCase &c = GetParam();
    qmtest::TempDir dir;
    const std::string aperture = "--set ImageAperture=" + std::to_string(c.aperture);
    expect_read(qmtest::verify_frame(qmtest::drawnFrame(c.draw), aperture, dir), c.data, c.grade);
}

// Two symbols of 3 pixels a module, each turned and centred as given.
std::vector<std::string> two_symbols(const char *first, const char *firstTurn, const char *firstCentre,
                                     const char *second, const char *secondTurn, const char *secondCentre,
                                     const char *seed)
{
    std::vector<std::string> draw = drawn("3", first, {"--ppm", "3", "--angle", firstTurn, "--centre", firstCentre});
    const std::vector<std::string> other =
        drawn("3", second, {"--ppm", "3", "--angle", secondTurn, "--centre", secondCentre});
    draw.push_back("--add");
    draw.insert(draw.end(), other.begin(), other.end());
    draw.insert(draw.end(), {"--blur", "0.5", "--noise", "1", "--seed", seed});
    return draw;
}

// Turned 30 degrees, the 16 digits (153 modules, 459 by 150 pixels) stand
// 230 pixels higher at one end than at the other, more than the 130 that
// their bars span down the frame: no line crosses them whole, and lines
// through a corner read their head, 244931. 2449, below, reads and grades
// as alone.
const std::vector<std::string> kUnderSixteenDigits =
    two_symbols("2449311673300943", "30", "640,315", "2449", "30", "580,645", "26");
// Turned 10 degrees, 9638 stands 5.7 modules before the 16 digits along
// them, within the six narrow spaces the decoder wants light before a
// start: only the lines under 9638's bottom corner read the 16 digits. The
// first scans graded there still meet that corner less than the 9.5 modules
// the quiet zone asks before the first bar and grade F, the others A: the
// symbol grades B, where alone it grades A.
const std::vector<std::string> kBeforeSixteenDigits =
    two_symbols("9638", "10", "396,480", "9638974138816030", "10", "722,520", "51");

INSTANTIATE_TEST_SUITE_P(
    Frames, BesideALongerOne,
    ::testing::Values(PairCase{"FourDigitsUnderSixteen", kUnderSixteenDigits, 2108, "2449", 'A'},
                      PairCase{"FourDigitsUnderSixteenAt5Mil", kUnderSixteenDigits, 50, "2449", 'D'},
                      PairCase{"SixteenDigitsAfterFour", kBeforeSixteenDigits, 2108, "9638974138816030", 'B'},
                      PairCase{"SixteenDigitsAfterFourAt5Mil", kBeforeSixteenDigits, 50, "9638974138816030", 'D'}),
    [](const ::testing::TestParamInfo<PairCase> &info) { return std::string(info.param.name); });

}  // namespace
