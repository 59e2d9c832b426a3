// Two copies of one composite one above the other, as labels stand one
// after another on a roll: the verifier reads one copy whole (never its
// component alone) and grades it as it grades that copy alone at the same
// place, its inspection zone that copy's, at the device's aperture and the
// automatic one, upright and turned half round.

#include <gtest/gtest.h>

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

// Pixels per module of every frame.
constexpr double kPixelsPerModule = 3.0;

struct Family {
    const char *name;
    std::vector<std::string> options;
    // Modules from the component's top row to the foot of the linear part's
    // bars as zint draws the symbol.
    int height;
    // As qmverify prints it: the linear part's data with its check digit
    // (GS1-128's after its leading FNC1), then the component's.
    const char *data;
};

// 3 3 1 2 3 4 5 6 7 8 9 0 weighted 1 3 1 3 ...: 97, so the check digit 3.
const Family kEan13 = {"Ean13CcA",
                       {"-b", "130", "-d", "[10]ABC123", "--primary", "331234567890", "--option1", "1"},
                       55,
                       "3312345678903" "10ABC123"};
// 0123456 is the UPC-A 01234500006: 3 x (0+2+4+0+0+6) + (1+3+5+0+0) = 45,
// so the check digit 5.
const Family kUpcE = {"UpcECcA",
                      {"-b", "136", "-d", "[10]ABC123", "--primary", "0123456", "--option1", "1"},
                      55,
                      "01234565" "10ABC123"};
const Family kGs1128 = {"Gs1128CcA",
                        {"-b", "131", "-d", "[10]ABC123", "--primary", "[01]09501101530003", "--option1", "1"},
                        50,
                        "\\x81" "01" "09501101530003" "10ABC123"};

// The copy's options drawn with its centre at row y of the 1280 x 960
// frame, turned half round about it or not.
std::vector<std::string> placed(const Family &f, double y, bool upsideDown)
{
    std::vector<std::string> o = f.options;
    for (const std::string &v : {std::string("--quiet"), std::string("--ppm"), std::to_string(kPixelsPerModule),
                                 std::string("--centre"), "640," + std::to_string(y), std::string("--angle"),
                                 std::string(upsideDown ? "180" : "0")})
        o.push_back(v);
    return o;
}

// Where the two copies stand: gap modules apart about the frame's middle,
// or (gap < 0) one at its top and one at its bottom, 12 modules from its
// edges.
struct Copies {
    std::vector<std::string> top;
    std::vector<std::string> bottom;
};

Copies copies(const Family &f, int gap, bool upsideDown)
{
    const double height = kPixelsPerModule * f.height;
    const double margin = kPixelsPerModule * 12;
    const double apart = height + kPixelsPerModule * gap;
    const double yTop = gap < 0 ? margin + height / 2 : 480.0 - apart / 2;
    const double yBottom = gap < 0 ? 960.0 - margin - height / 2 : 480.0 + apart / 2;
    return {placed(f, yTop, upsideDown), placed(f, yBottom, upsideDown)};
}

struct Verified {
    qmtest::Line line;
    // Mils, as the printed report gives it; -1 without one.
    int zone = -1;
};

Verified verified(const std::vector<std::string> &options, const char *aperture, const qmtest::TempDir &dir)
{
    Verified v;
    v.line = qmtest::verify_frame(qmtest::drawnFrame(options), std::string(kEveryDecoder) + " " + aperture, dir);
    const std::string print = qmtest::readFile(dir.file("work") + "/print.txt");
    const std::string label = "Inspection Zone Height: ";
    const size_t at = print.find(label);
    if (at != std::string::npos)
        std::sscanf(print.c_str() + at + label.size(), "%d", &v.zone);
    return v;
}

bool graded_alike(const Verified &a, const Verified &b)
{
    return a.line.grade == b.line.grade && a.line.value == b.line.value && a.zone == b.zone;
}

std::string shown(const Verified &v)
{
    return std::string(1, v.line.grade) + " " + std::to_string(v.line.value) + ", zone " + std::to_string(v.zone);
}

class QmverifyCompositeCopies : public ::testing::TestWithParam<const Family *> {};

TEST_P(QmverifyCompositeCopies, OneCopyReadsWholeGradedAsThatCopyAlone)
{
    const Family &f = *GetParam();
    qmtest::TempDir dir;
    for (const bool upsideDown : {false, true}) {
        for (const int gap : {2, 8, 40, 120, -1}) {
            const Copies c = copies(f, gap, upsideDown);
            std::vector<std::string> both = c.top;
            both.push_back("--add");
            both.insert(both.end(), c.bottom.begin(), c.bottom.end());
            for (const char *aperture : {"--set ImageAperture=50", "--set ImageAperture=2108"}) {
                SCOPED_TRACE(std::string(upsideDown ? "upside down" : "upright") + ", " +
                             (gap < 0 ? std::string("top and bottom") : "gap " + std::to_string(gap)) + ", " +
                             aperture);
                const Verified pair = verified(both, aperture, dir);
                const Verified top = verified(c.top, aperture, dir);
                const Verified bottom = verified(c.bottom, aperture, dir);
                ASSERT_EQ(top.line.data, f.data);
                ASSERT_EQ(bottom.line.data, f.data);
                EXPECT_EQ(pair.line.decoded, 1);
                EXPECT_EQ(pair.line.code, top.line.code);
                EXPECT_EQ(pair.line.data, f.data);
                EXPECT_TRUE(graded_alike(pair, top) || graded_alike(pair, bottom))
                    << "pair " << shown(pair) << "; top alone " << shown(top) << "; bottom alone " << shown(bottom);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, QmverifyCompositeCopies, ::testing::Values(&kEan13, &kUpcE, &kGs1128),
                         [](const ::testing::TestParamInfo<const Family *> &info) {
                             return std::string(info.param->name);
                         });

}  // namespace
