// qmverify on Interleaved 2 of 5 symbols turned so far that level lines
// entering through the symbol's top or bottom edge cross its last pairs and
// stop, or its start and first pairs, the light beyond that edge standing
// where a quiet zone would: each frame reads as the whole symbol drawn or as
// nothing, never as the head or tail of its digits. Short symbols at the
// same turns, whose lines cross them whole, keep reading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

constexpr int kItf = 7;

struct CornerCase {
    const char *name;
    const char *data;
    // qmrender's options after -b 3 -d data --quiet.
    std::vector<std::string> look;
    // ImageAperture: 50 or 2108 (automatic).
    int aperture;
};

std::vector<std::string> itf(const char *data, const std::vector<std::string> &look)
{
    std::vector<std::string> options = {"-b", "3", "-d", data, "--quiet"};
    options.insert(options.end(), look.begin(), look.end());
    return options;
}

Line verify(const CornerCase &c, const qmtest::TempDir &dir)
{
    return qmtest::verify_frame(qmtest::drawnFrame(itf(c.data, c.look)),
                                "--set ImageAperture=" + std::to_string(c.aperture), dir);
}

class ReadThroughItsCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(ReadThroughItsCorner, ReadsTheWholeSymbolOrNothing)
{
    const CornerCase &c = GetParam();
    qmtest::TempDir dir;
    const Line l = verify(c, dir);
    if (l.decoded == 1) {
        EXPECT_EQ(l.code, kItf);
        EXPECT_EQ(l.data, c.data);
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
                   50}),
    [](const ::testing::TestParamInfo<CornerCase> &info) { return std::string(info.param.name); });

class CrossedWhole : public ::testing::TestWithParam<CornerCase> {};

// Drawn without defects, or blurred by a tenth of a module, the symbol
// grades A.
TEST_P(CrossedWhole, Reads)
{
    const CornerCase &c = GetParam();
    qmtest::TempDir dir;
    const Line l = verify(c, dir);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, kItf);
    EXPECT_EQ(l.data, c.data);
    EXPECT_EQ(l.grade, 'A');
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

}  // namespace
