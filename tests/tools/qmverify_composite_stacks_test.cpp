// Two composites one above the other, a DataBar composite among them: the
// verifier reads one of them whole, never a linear part without its
// component, and grades it as it grades that composite alone in the same
// place. Two copies of one composite, as labels stand one after another on
// a roll, read as one copy, graded and zoned as that copy alone. And a
// DataBar Limited + CC-B whose component stands out furthest beyond the
// Limited's reading reads whole turned half round.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

const char *const kEveryDecoder =
    "--set RssEnabled=2 --set UpcSupp=1 --set EnablePharma=1 --set MsiEnable=3 --set DmxEnabled=1 "
    "--set QrEnabled=1 --set AztecEnabled=1 --set MaxiEnabled=1 --set PdfEnter=1 --set UpdfEnter=1 "
    "--set PnEnabled=1";

struct Composite {
    const char *name;
    std::vector<std::string> options;
    // Modules from its top to its bottom: its linear part, the separator of
    // one module and the component's rows (a CC-A's three rows of two
    // unless said otherwise).
    int height;
    // As qmverify prints it: the linear part's element strings, an FNC1
    // after a last one of no predefined length, and the component's.
    const char *data;
};

const Composite kExpanded = {"DataBar Expanded + CC-A",
                             {"-b", "134", "-d", "[10]Q3KVU", "--primary", "[01]92394486296769[21]BB1A", "--option1", "1"},
                             34 + 1 + 6,
                             "01" "92394486296769" "21BB1A" "\\x81" "10Q3KVU"};
// The GTIN's check digit: 3 x (0+1+2+2+4+7+0) + (7+3+1+3+4+5) = 71, so 9.
const Composite kDataBar = {"DataBar + CC-A",
                            {"-b", "132", "-d", "[10]HQ2PB", "--primary", "0713212344750", "--option1", "1"},
                            14 + 1 + 6,
                            "01" "07132123447509" "10HQ2PB"};
const Composite kGs1128 = {"GS1-128 + CC-A",
                           {"-b", "131", "-d", "[10]AB12", "--primary", "[01]09501101530003", "--option1", "1"},
                           43 + 1 + 6,
                           "\\x81" "01" "09501101530003" "10AB12"};
// A Limited's linear part stands 10 modules high; the CC-A beside its 79
// modules has four rows of two.
const Composite kLimited = {"DataBar Limited + CC-A",
                            {"-b", "133", "-d", "[10]HQ2PB", "--primary", "0713212344750", "--option1", "1"},
                            10 + 1 + 8,
                            "01" "07132123447509" "10HQ2PB"};
// Two rows of two segments, 34 modules each and 3 apart.
const Composite kExpandedStacked = {
    "DataBar Expanded Stacked + CC-A",
    {"-b", "139", "-d", "[10]HQ2PB", "--primary", "[01]07132123447509", "--option1", "1", "--option2", "2"},
    34 + 3 + 34 + 1 + 6,
    "01" "07132123447509" "10HQ2PB"};
// Drawn 50 modules high in all, as the one with a CC-A.
const Composite kGs1128CcC = {"GS1-128 + CC-C",
                              {"-b", "131", "-d", "[10]AB12", "--primary", "[01]09501101530003", "--option1", "3"},
                              43 + 1 + 6,
                              "\\x81" "01" "09501101530003" "10AB12"};
// EAN/UPC: zint draws the CC-A, the separator and the linear part's bars
// down to the foot of its guards 55 modules high.
// 3 3 1 2 3 4 5 6 7 8 9 0 weighted 1 3 1 3 ...: 97, so the check digit 3.
const Composite kEan13 = {"EAN-13 + CC-A",
                          {"-b", "130", "-d", "[10]ABC123", "--primary", "331234567890", "--option1", "1"},
                          55,
                          "3312345678903" "10ABC123"};
// 0123456 is the UPC-A 01234500006: 3 x (0+2+4+0+0+6) + (1+3+5+0+0) = 45,
// so the check digit 5.
const Composite kUpcE = {"UPC-E + CC-A",
                         {"-b", "136", "-d", "[10]ABC123", "--primary", "0123456", "--option1", "1"},
                         55,
                         "01234565" "10ABC123"};

struct Look {
    double pixelsPerModule;
    const char *aperture;
};

// The composite's options drawn with its centre at row y of the 1280 x 960
// frame, turned half round or not.
std::vector<std::string> placed(const Composite &c, const Look &look, double y, bool upsideDown)
{
    std::vector<std::string> o = c.options;
    for (const std::string &v : {std::string("--quiet"), std::string("--ppm"), std::to_string(look.pixelsPerModule),
                                 std::string("--centre"), "640," + std::to_string(y), std::string("--angle"),
                                 std::string(upsideDown ? "180" : "0")})
        o.push_back(v);
    return o;
}

// The composite `top` over `bottom`, gap modules apart, the pair centred in
// the frame; upside down the whole frame turned half round, each of them
// about the frame's centre.
struct Stack {
    std::vector<std::string> top;
    std::vector<std::string> bottom;
};

Stack stacked(const Composite &top, const Composite &bottom, int gap, const Look &look, bool upsideDown)
{
    const double ppm = look.pixelsPerModule;
    const double first = 480.0 - ppm * (top.height + gap + bottom.height) / 2.0;
    double yTop = first + ppm * top.height / 2.0;
    double yBottom = first + ppm * (top.height + gap + bottom.height / 2.0);
    if (upsideDown) {
        yTop = 960.0 - yTop;
        yBottom = 960.0 - yBottom;
    }
    return {placed(top, look, yTop, upsideDown), placed(bottom, look, yBottom, upsideDown)};
}

// The composite `top` at the frame's top and `bottom` at its bottom, 12
// modules from its edges.
Stack at_edges(const Composite &top, const Composite &bottom, const Look &look, bool upsideDown)
{
    const double ppm = look.pixelsPerModule;
    double yTop = ppm * (12 + top.height / 2.0);
    double yBottom = 960.0 - ppm * (12 + bottom.height / 2.0);
    if (upsideDown) {
        yTop = 960.0 - yTop;
        yBottom = 960.0 - yBottom;
    }
    return {placed(top, look, yTop, upsideDown), placed(bottom, look, yBottom, upsideDown)};
}

std::vector<std::string> both(const Stack &s)
{
    std::vector<std::string> o = s.top;
    o.push_back("--add");
    o.insert(o.end(), s.bottom.begin(), s.bottom.end());
    return o;
}

qmtest::Line verified(const std::vector<std::string> &options, const Look &look, const qmtest::TempDir &dir)
{
    return qmtest::verify_frame(qmtest::drawnFrame(options), std::string(kEveryDecoder) + " " + look.aperture, dir);
}

// The verification's line and the inspection zone's height in mils as the
// printed report gives it (-1 without one).
struct Zoned {
    qmtest::Line line;
    int zone = -1;
};

Zoned zoned(const std::vector<std::string> &options, const Look &look, const qmtest::TempDir &dir)
{
    Zoned z;
    z.line = verified(options, look, dir);
    const std::string print = qmtest::readFile(dir.file("work") + "/print.txt");
    const std::string label = "Inspection Zone Height: ";
    const size_t at = print.find(label);
    if (at != std::string::npos)
        std::sscanf(print.c_str() + at + label.size(), "%d", &z.zone);
    return z;
}

bool graded_alike(const Zoned &a, const Zoned &b)
{
    return a.line.grade == b.line.grade && a.line.value == b.line.value && a.zone == b.zone;
}

std::string shown(const Zoned &z)
{
    return std::string(1, z.line.grade) + " " + std::to_string(z.line.value) + ", zone " + std::to_string(z.zone);
}

struct StackCase {
    const char *name;
    const Composite *top;
    const Composite *bottom;
    Look look;
};

class QmverifyCompositeStacks : public ::testing::TestWithParam<StackCase> {};

TEST_P(QmverifyCompositeStacks, OneOfTwoCompositesOneAboveTheOtherReadsWholeGradedAsAlone)
{
    const StackCase &c = GetParam();
    qmtest::TempDir dir;
    for (const bool upsideDown : {false, true}) {
        for (const int gap : {2, 8, 20, 40}) {
            SCOPED_TRACE(std::string(upsideDown ? "upside down" : "upright") + ", gap " + std::to_string(gap));
            const Stack s = stacked(*c.top, *c.bottom, gap, c.look, upsideDown);
            const qmtest::Line l = verified(both(s), c.look, dir);
            ASSERT_EQ(l.decoded, 1);
            const bool top = l.data == c.top->data;
            ASSERT_TRUE(top || l.data == c.bottom->data) << l.data;
            const qmtest::Line alone = verified(top ? s.top : s.bottom, c.look, dir);
            EXPECT_EQ(alone.data, l.data);
            EXPECT_EQ(l.grade, alone.grade);
        }
    }
}

// The automatic aperture, and the device's own from modules of 4.6 pixels,
// where its 5 mils span less than a module.
constexpr Look kAutomatic = {2.72, "--set ImageAperture=2108"};
constexpr Look kDevice = {4.6, "--set ImageAperture=50"};

INSTANTIATE_TEST_SUITE_P(
    DataBarComposites, QmverifyCompositeStacks,
    ::testing::Values(StackCase{"ExpandedOverDataBarAutomatic", &kExpanded, &kDataBar, kAutomatic},
                      StackCase{"ExpandedOverDataBarDevice", &kExpanded, &kDataBar, kDevice},
                      StackCase{"DataBarOverExpandedAutomatic", &kDataBar, &kExpanded, kAutomatic},
                      StackCase{"DataBarOverExpandedDevice", &kDataBar, &kExpanded, kDevice},
                      StackCase{"ExpandedOverGs1128Automatic", &kExpanded, &kGs1128, kAutomatic},
                      StackCase{"ExpandedOverGs1128Device", &kExpanded, &kGs1128, kDevice},
                      StackCase{"Gs1128OverDataBarAutomatic", &kGs1128, &kDataBar, kAutomatic},
                      StackCase{"Gs1128OverDataBarDevice", &kGs1128, &kDataBar, kDevice}),
    [](const ::testing::TestParamInfo<StackCase> &info) { return std::string(info.param.name); });

class QmverifyCompositeCopies : public ::testing::TestWithParam<const Composite *> {};

TEST_P(QmverifyCompositeCopies, OneOfTwoCopiesReadsWholeGradedAndZonedAsThatCopyAlone)
{
    const Composite &c = *GetParam();
    qmtest::TempDir dir;
    for (const bool upsideDown : {false, true}) {
        for (const int gap : {2, 8, 40, 120, -1}) {
            for (const char *aperture : {"--set ImageAperture=50", "--set ImageAperture=2108"}) {
                const Look look = {3.0, aperture};
                SCOPED_TRACE(std::string(upsideDown ? "upside down" : "upright") + ", " +
                             (gap < 0 ? std::string("at the top and bottom") : "gap " + std::to_string(gap)) +
                             ", " + aperture);
                const Stack s = gap < 0 ? at_edges(c, c, look, upsideDown) : stacked(c, c, gap, look, upsideDown);
                const Zoned pair = zoned(both(s), look, dir);
                const Zoned top = zoned(s.top, look, dir);
                const Zoned bottom = zoned(s.bottom, look, dir);
                ASSERT_EQ(top.line.data, c.data);
                ASSERT_EQ(bottom.line.data, c.data);
                EXPECT_EQ(pair.line.decoded, 1);
                EXPECT_EQ(pair.line.code, top.line.code);
                EXPECT_EQ(pair.line.data, c.data);
                EXPECT_TRUE(graded_alike(pair, top) || graded_alike(pair, bottom))
                    << "both " << shown(pair) << "; the top one alone " << shown(top) << "; the bottom one alone "
                    << shown(bottom);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Composites, QmverifyCompositeCopies,
                         ::testing::Values(&kEan13, &kUpcE, &kGs1128, &kGs1128CcC, &kDataBar, &kLimited,
                                           &kExpandedStacked),
                         [](const ::testing::TestParamInfo<const Composite *> &info) {
                             std::string name;
                             for (const char ch : std::string(info.param->name))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

// A Limited's reading begins past the space of one to eight modules that
// begins its first character, and spans the 70 modules of its characters
// less that space; its CC-B of three columns ends a module past the
// reading's end and stands 82 modules wide, out beyond the reading's start
// by 81 - 70 + the space: up to 19 modules. Clean, this one grades A
// upright and turned half round, at the device's aperture and the
// automatic one.
TEST(QmverifyCompositeLimited, LimitedWithACcBStandingOutBeyondItsReadingReadsWholeTurned)
{
    qmtest::TempDir dir;
    for (const int ppm : {7, 8}) {
        for (const int angle : {0, 180}) {
            for (const char *aperture : {"--set ImageAperture=50", "--set ImageAperture=2108"}) {
                SCOPED_TRACE(std::to_string(ppm) + " px, " + std::to_string(angle) + " degrees, " + aperture);
                const qmtest::Frame f = qmtest::drawnFrame(
                    {"-b", "133", "-d", "[10]L49HLMVA13D7QM[21]52Y8PBJ4YMZMZNEKGKR", "--primary", "0622949303904",
                     "--option1", "2", "--quiet", "--ppm", std::to_string(ppm), "--angle", std::to_string(angle)});
                const qmtest::Line l = qmtest::verify_frame(f, std::string(kEveryDecoder) + " " + aperture, dir);
                EXPECT_EQ(l.code, 13);
                EXPECT_EQ(l.data, "01" "06229493039043" "10L49HLMVA13D7QM" "\\x81" "2152Y8PBJ4YMZMZNEKGKR");
                EXPECT_EQ(l.grade, 'A');
            }
        }
    }
}

}  // namespace
