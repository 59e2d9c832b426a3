// qmverify on camera frames of the GS1 DataBar family: the code and data
// each kind decodes to at several module sizes and both reading directions,
// clean frames grading well, the stacked layouts, and tilted symbols whose
// rows a straight scan line crosses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Pgm.h"
#include "tests/support/RenderCommand.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

struct View {
    double pixelsPerModule;
    double angle;
};

struct DataBarCase {
    const char *name;
    int symbology;
    std::string data;
    int option2;
    double height;
    int code;
    std::string expected;
    std::vector<View> views;
};

// DataBar always on; GS1 element strings as the engine prints them: "01"
// and the GTIN, FNC1 as the byte 0x81 between fields.
const char kOptions[] = "--set RssEnabled=2";

const std::vector<View> kViews = {{2, 0}, {3, 180}, {4, 0}, {6, 180}};
const std::vector<View> kWideViews = {{2, 180}, {3, 0}, {4, 180}};

qmtest::Symbol Encode(const DataBarCase &c)
{
    qmtest::SymbolSpec spec;
    spec.symbology = c.symbology;
    spec.data = c.data;
    spec.option2 = c.option2;
    spec.height = c.height;
    spec.quietZones = true;
    const bool gs1 = c.symbology == BARCODE_DBAR_EXP || c.symbology == BARCODE_DBAR_EXPSTK;
    spec.inputMode = gs1 ? GS1_MODE : DATA_MODE;
    return qmtest::encodeSymbol(spec);
}

qmtest::Frame Render(const qmtest::Symbol &symbol, const View &v)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = v.pixelsPerModule;
    frame.angleDeg = v.angle;
    frame.dark = 20;
    frame.light = 220;
    return qmtest::renderFrame(symbol, frame);
}

class DataBarFrames : public ::testing::TestWithParam<DataBarCase> {};

TEST_P(DataBarFrames, DecodeToTheEncodedDataAndGradeCleanFramesWell)
{
    const DataBarCase &c = GetParam();
    qmtest::TempDir dir;
    const qmtest::Symbol symbol = Encode(c);
    for (const View &v : c.views) {
        SCOPED_TRACE("X " + std::to_string(v.pixelsPerModule) + " px, " + std::to_string(int(v.angle)) + " deg");
        const Line l = qmtest::verify_frame(Render(symbol, v), kOptions, dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.code, c.code);
        EXPECT_EQ(l.data, c.expected);
        if (v.pixelsPerModule >= 4) {
            EXPECT_TRUE(l.grade == 'A' || l.grade == 'B') << l.grade;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DataBarFrames,
    ::testing::Values(
        DataBarCase{"Omnidirectional", BARCODE_DBAR_OMN, "0950110153000", 0, 0, 12, "0109501101530003", kViews},
        DataBarCase{"Truncated", BARCODE_DBAR_OMN, "1234567890123", 0, 13, 12, "0112345678901231", kViews},
        DataBarCase{"Stacked", BARCODE_DBAR_STK, "0950110153000", 0, 0, 12, "0109501101530003", kViews},
        DataBarCase{"StackedOmnidirectional", BARCODE_DBAR_OMNSTK, "0950110153000", 0, 0, 12, "0109501101530003",
                    kViews},
        DataBarCase{"Limited", BARCODE_DBAR_LTD, "1950110153001", 0, 0, 13, "0119501101530017", kViews},
        DataBarCase{"ExpandedWeight", BARCODE_DBAR_EXP, "[01]90012345678908[3103]001750", 0, 0, 14,
                    "01900123456789083103001750", kViews},
        DataBarCase{"ExpandedPrice", BARCODE_DBAR_EXP, "[01]90012345678908[3932]0401234", 0, 0, 14,
                    "019001234567890839320401234", kWideViews},
        DataBarCase{"ExpandedWeightAndDate", BARCODE_DBAR_EXP, "[01]90012345678908[3102]001750[11]100312", 0, 0,
                    14, "0190012345678908310200175011100312", kWideViews},
        DataBarCase{"ExpandedGtinAndText", BARCODE_DBAR_EXP, "[01]00012345678905[10]ABC123", 0, 0, 14,
                    "010001234567890510ABC123", kWideViews},
        DataBarCase{"ExpandedGeneral", BARCODE_DBAR_EXP, "[10]ABC[21]12345", 0, 0, 14, "10ABC\\x812112345", kViews},
        DataBarCase{"ExpandedStackedTwoSegments", BARCODE_DBAR_EXPSTK, "[01]00012345678905[10]ABC123[21]XYZ", 1,
                    0, 14, "010001234567890510ABC123\\x8121XYZ", kViews},
        DataBarCase{"ExpandedStackedFourSegments", BARCODE_DBAR_EXPSTK, "[01]00012345678905[10]ABC123[21]XYZ",
                    2, 0, 14, "010001234567890510ABC123\\x8121XYZ", kViews}),
    [](const ::testing::TestParamInfo<DataBarCase> &info) { return std::string(info.param.name); });

// Any other Expanded Stacked layout reads as its data or not at all.
TEST(QmverifyDataBar, OtherExpandedStackedLayoutsNeverGiveWrongData)
{
    qmtest::TempDir dir;
    for (int columns = 3; columns <= 5; ++columns) {
        DataBarCase c{"", BARCODE_DBAR_EXPSTK, "[01]00012345678905[10]ABC123[21]XYZ[17]251231", columns, 0, 14,
                      "010001234567890510ABC123\\x8121XYZ\\x8117251231", {}};
        const qmtest::Symbol symbol = Encode(c);
        for (const View &v : {View{3, 0}, View{3, 180}}) {
            SCOPED_TRACE(std::to_string(columns) + " columns, " + std::to_string(int(v.angle)) + " deg");
            const Line l = qmtest::verify_frame(Render(symbol, v), kOptions, dir);
            if (l.decoded == 1) {
                EXPECT_EQ(l.code, 14);
                EXPECT_EQ(l.data, c.expected);
            }
        }
    }
}

// Frames drawn as qmrender draws them, verified as the issues' commands
// verify them.
qmtest::Line VerifyDrawn(const std::string &options, const qmtest::TempDir &dir)
{
    std::vector<std::string> words;
    std::string w;
    for (const char c : options + " ") {
        if (c != ' ') {
            w += c;
        } else if (!w.empty()) {
            words.push_back(w);
            w.clear();
        }
    }
    return qmtest::verify_frame(qmtest::drawnFrame(words),
                                "--set RssEnabled=2 --set UpdfEnter=1 --set ImageAperture=2108", dir);
}

// A lone digit that ends the data after an ISO/IEC 646 character, the
// field's last bits after it, is read with the rest: in a single row, in
// an Expanded Stacked symbol and in a composite's component.
TEST(QmverifyDataBar, ALastDigitAfterAnIso646CharacterIsRead)
{
    qmtest::TempDir dir;
    const struct {
        const char *options;
        int code;
        const char *data;
    } cases[] = {
        {"-b 31 -d [10]a-12 --quiet --ppm 4", 14, "10a-12"},
        {"-b 31 -d [90]AB%3 --quiet --ppm 3", 14, "90AB%3"},
        {"-b 81 -d [10]AB!9 --option2 3 --quiet --ppm 3", 14, "10AB!9"},
        {"-b 130 -d [10]bbba-1 --primary 950110153000 --option1 2 --quiet --ppm 4", 4, "950110153000310bbba-1"},
    };
    for (const auto &c : cases) {
        const Line l = VerifyDrawn(c.options, dir);
        EXPECT_EQ(l.decoded, 1) << c.options;
        EXPECT_EQ(l.code, c.code) << c.options;
        EXPECT_EQ(l.data, c.data) << c.options;
    }
}

// An Expanded Stacked symbol of 14 segments in rows of 12 (298 modules):
// its last row, two segments under the first row's left end, lies beside
// the middle third of the lines. It reads as with rows of 4 to 10.
TEST(QmverifyDataBar, ExpandedStackedRowsOfTwelveSegmentsRead)
{
    qmtest::TempDir dir;
    const Line l = VerifyDrawn(
        "-b 81 -d [01]02199006631108[3103]659672[30]7478211[11]800122 --quiet --ppm 3 --option2 6", dir);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, 14);
    EXPECT_EQ(l.data, "01021990066311083103659672307478211\\x8111800122");
}

// Every row width of Expanded Stacked, 2 to 20 segments, under a symbol
// of 22 segments (whose last row is then 2 to 10 segments long, at the
// first row's left end), at the largest of 2.5, 3 and 4 pixels a module
// at which the symbol fits the frame.
TEST(QmverifyDataBar, ExpandedStackedReadsInEveryRowWidth)
{
    qmtest::TempDir dir;
    const std::string data = "[01]09501101530003[10]ABCDEFGHIJKLMNOPQRST[21]1234567890123456";
    const std::string expected = "010950110153000310ABCDEFGHIJKLMNOPQRST\\x81211234567890123456";
    for (int columns = 2; columns <= 10; ++columns) {
        const int rows = (11 + columns - 1) / columns;
        const double width = 49.0 * columns + 4;
        const double height = 34.0 * rows + 3.0 * (rows - 1);
        double ppm = 0;
        for (double p : {2.5, 3.0, 4.0})
            if (p * width <= 1240 && p * height <= 920)
                ppm = p;
        ASSERT_GT(ppm, 0) << columns;
        char options[200];
        std::snprintf(options, sizeof options, "-b 81 -d %s --option2 %d --quiet --ppm %g", data.c_str(), columns,
                      ppm);
        const Line l = VerifyDrawn(options, dir);
        EXPECT_EQ(l.decoded, 1) << options;
        EXPECT_EQ(l.data, expected) << options;
    }
}

// At 8 degrees a straight line crosses the rows of a stacked symbol; the
// measured tilt re-lays the lines along them.
TEST(QmverifyDataBar, TiltedStackedSymbolsDecode)
{
    qmtest::TempDir dir;
    const DataBarCase cases[] = {
        {"", BARCODE_DBAR_STK, "0950110153000", 0, 0, 12, "0109501101530003", {}},
        {"", BARCODE_DBAR_EXPSTK, "[01]00012345678905[10]ABC123[21]XYZ", 2, 0, 14,
         "010001234567890510ABC123\\x8121XYZ", {}},
    };
    for (const DataBarCase &c : cases) {
        for (double angle : {8.0, -8.0}) {
            SCOPED_TRACE(std::to_string(c.symbology) + " at " + std::to_string(int(angle)) + " deg");
            const Line l = qmtest::verify_frame(Render(Encode(c), View{4, angle}), kOptions, dir);
            EXPECT_EQ(l.decoded, 1);
            EXPECT_EQ(l.code, c.code);
            EXPECT_EQ(l.data, c.expected);
        }
    }
}

// Expanded symbols of 17 characters (428 modules, 1070 pixels) turned 5
// degrees: a straight line crosses the 34-module row over about 390
// modules, so the first line that reads a symbol whole meets the
// characters at one end on their last few lines. The row tilt is measured
// the same whichever way a symbol is turned, and each turn reads whole; in
// the second symbol a data character has the check character's value
// (2783), and the tilt follows one of the two.
TEST(QmverifyDataBar, WideExpandedReadsAtATurnAsAtItsMirrorTurn)
{
    qmtest::TempDir dir;
    const struct {
        const char *data;
        const char *expected;
        std::vector<const char *> angles;
    } cases[] = {
        {"[01]45707128688686[3920]7983994136[00]050172759367340724[20]09",
         "014570712868868639207983994136\\x81000501727593673407242009", {"-5", "5", "175", "185"}},
        {"[01]09501101530003[10]12345678901234[21]98765432109876543210",
         "01095011015300031012345678901234\\x812198765432109876543210", {"-5", "5"}},
    };
    for (const auto &c : cases) {
        for (const char *angle : c.angles) {
            SCOPED_TRACE(std::string(c.data) + " at " + angle + " deg");
            const Line l = VerifyDrawn(std::string("-b 31 -d ") + c.data + " --quiet --ppm 2.5 --angle " + angle, dir);
            EXPECT_EQ(l.decoded, 1);
            EXPECT_EQ(l.code, 14);
            EXPECT_EQ(l.data, c.expected);
        }
    }
}

// Turned further than a straight line can cross a row whole (a line 96
// modules long leaves a 33-module row beyond about 19 degrees, one of 200
// its 34-module row beyond about 10), each kind reads and grades on lines
// laid along its rows as it does upright: a clean symbol grades A.
TEST(QmverifyDataBar, TurnedSymbolsGradeAlongTheirRows)
{
    qmtest::TempDir dir;
    const DataBarCase cases[] = {
        {"", BARCODE_DBAR_OMN, "0123456789012", 0, 0, 12, "0101234567890128", {{4, 20}, {3, 25}}},
        {"", BARCODE_DBAR_LTD, "0123456789012", 0, 0, 13, "0101234567890128", {{6, 20}}},
        {"", BARCODE_DBAR_OMNSTK, "0123456789012", 0, 0, 12, "0101234567890128", {{4, 25}}},
        {"", BARCODE_DBAR_OMN, "0123456789012", 0, 13, 12, "0101234567890128", {{3, 20}}},
        {"", BARCODE_DBAR_EXP, "[01]98898765432106[3202]012345", 0, 0, 14, "01988987654321063202012345",
         {{4, 10}, {3, 15}, {6, 190}, {4, 30}}},
        {"", BARCODE_DBAR_EXPSTK, "[01]98898765432106[3202]012345", 0, 0, 14, "01988987654321063202012345",
         {{4, 25}, {6, 20}}},
    };
    for (const DataBarCase &c : cases) {
        const qmtest::Symbol symbol = Encode(c);
        for (const View &v : c.views) {
            SCOPED_TRACE(std::to_string(c.symbology) + " height " + std::to_string(int(c.height)) + ", X " +
                         std::to_string(int(v.pixelsPerModule)) + " px at " + std::to_string(int(v.angle)) + " deg");
            const Line l = qmtest::verify_frame(Render(symbol, v), kOptions, dir);
            EXPECT_EQ(l.decoded, 1);
            EXPECT_EQ(l.code, c.code);
            EXPECT_EQ(l.data, c.expected);
            EXPECT_EQ(l.grade, 'A') << l.value;
        }
    }
}

// The symbol contrast drawn sets the grade: 43 % is a C, and at 31 % the
// dark bars reflect more than half the light: F.
TEST(QmverifyDataBar, TheDrawnContrastSetsTheGrade)
{
    qmtest::TempDir dir;
    const DataBarCase c{"", BARCODE_DBAR_LTD, "0950110153000", 0, 0, 13, "0109501101530003", {}};
    const struct {
        int dark;
        char grade;
    } cases[] = {{90, 'C'}, {120, 'F'}};
    for (const auto &k : cases) {
        qmtest::FrameSpec frame;
        frame.pixelsPerModule = 4;
        frame.dark = k.dark;
        frame.light = 200;
        const Line l = qmtest::verify_frame(qmtest::renderFrame(Encode(c), frame), kOptions, dir);
        EXPECT_EQ(l.data, c.expected);
        EXPECT_EQ(l.grade, k.grade) << k.dark;
    }
}

// Without the DataBar switch the symbol is not read as anything else.
TEST(QmverifyDataBar, SwitchedOffDataBarDecodesNothing)
{
    qmtest::TempDir dir;
    const DataBarCase c{"", BARCODE_DBAR_OMN, "0950110153000", 0, 0, 12, "", {}};
    const Line l = qmtest::verify_frame(Render(Encode(c), View{4, 0}), "--set RssEnabled=0", dir);
    EXPECT_EQ(l.decoded, 0);
}

// Rings of 3.5 pixels nested about (x, y) of the larger camera frame, dark
// over the first half of each period.
qmtest::Frame LargeRingsAbout(double x, double y)
{
    qmtest::Frame f;
    f.width = 2048;
    f.height = 1536;
    f.pixels.resize(size_t(f.width) * size_t(f.height));
    for (int r = 0; r < f.height; ++r)
        for (int c = 0; c < f.width; ++c)
            f.pixels[size_t(r) * size_t(f.width) + size_t(c)] =
                std::fmod(std::hypot(c - x, r - y), 3.5) < 1.75 ? 20 : 230;
    return f;
}

// The one line of qmverify run on its own on a frame of the larger camera,
// DataBar alone at the device's aperture.
Line VerifyLarge(const qmtest::Frame &frame, const qmtest::TempDir &dir)
{
    qmtest::writePgm(frame, dir.file("frame.pgm"));
    const qmtest::ToolRun r = qmtest::run_tool("--mask 1 --set RssEnabled=1 --set ImageAperture=50 " +
                                                   dir.file("frame.pgm") + " " + dir.file("work"),
                                               dir);
    EXPECT_LE(r.status, 1) << r.err;
    return qmtest::parse(r.out);
}

// Fine rings hold, on one line of the frame's 1,500, three characters of a
// Limited symbol whose check agrees, its guards beside less than two modules
// of light: no symbol, where a printed one reads on line after line. A
// Limited on the same frame reads.
TEST(QmverifyDataBar, RingsOnTheLargerFrameAreNoLimitedSymbol)
{
    qmtest::TempDir dir;
    for (const auto &centre : {std::pair<double, double>{0.71 * 2048, 0.62 * 1536}, {0.29 * 2048, 0.38 * 1536}}) {
        const Line l = VerifyLarge(LargeRingsAbout(centre.first, centre.second), dir);
        EXPECT_EQ(l.decoded, 0) << centre.first << ", " << centre.second << ": " << l.data;
    }
    const DataBarCase c{"", BARCODE_DBAR_LTD, "0950110153000", 0, 0, 13, "0109501101530003", {}};
    for (const View &v : {View{4, 180}, View{5, 0}}) {
        qmtest::FrameSpec frame;
        frame.width = 2048;
        frame.height = 1536;
        frame.pixelsPerModule = v.pixelsPerModule;
        frame.angleDeg = v.angle;
        frame.blurSigma = 0.3 * v.pixelsPerModule;
        const Line l = VerifyLarge(qmtest::renderFrame(Encode(c), frame), dir);
        EXPECT_EQ(l.code, c.code) << v.pixelsPerModule;
        EXPECT_EQ(l.data, c.expected) << v.pixelsPerModule;
    }
}

// A clean Limited symbol of 6 pixels a module, the light beside one of its
// ends cut short by a dark block 10 modules wide over the frame's height:
// light modules of light are left before the leading guard bar, or after
// the trailing one.
struct LittleLightCase {
    const char *name;
    bool trailing;
    double light;
};

class LimitedBesideLittleLight : public ::testing::TestWithParam<LittleLightCase> {};

qmtest::Frame LimitedBesideABlock(const qmtest::Symbol &symbol, const LittleLightCase &c)
{
    const double ppm = 6;
    qmtest::Frame f = Render(symbol, View{ppm, 0});
    const qmtest::Piece &piece = symbol.pieces.at(0);
    int first = -1;
    int last = -1;
    for (int col = 0; col < piece.cols; ++col) {
        if (piece.at(0, col).dark) {
            last = col;
            if (first < 0)
                first = col;
        }
    }
    // Module columns to frame columns: the symbol's extent is centred.
    const auto column = [&](double module) {
        return static_cast<int>(std::lround(f.width / 2.0 + (piece.x + module - symbol.width / 2) * ppm));
    };
    const int from = c.trailing ? column(last + 1 + c.light) : column(first - c.light - 10);
    const int to = c.trailing ? column(last + 1 + c.light + 10) : column(first - c.light);
    for (int r = 0; r < f.height; ++r)
        std::fill(f.pixels.begin() + r * f.width + from, f.pixels.begin() + r * f.width + to, 20);
    return f;
}

// Every such symbol reads, at either aperture. Its quiet-zone grade is the
// Limited guard check's: before the leading guard bar, the bar and the
// light beyond it must measure over 1.5 modules (a module of light or more
// grades A; half a module leaves them at the bound itself, where the
// measurement decides); after the trailing guard bar, the bar and the light
// must measure over 5 modules, which none here does: F. With the legacy
// guard check every symbol whose guards were both seen grades A.
TEST_P(LimitedBesideLittleLight, ReadsGradedByTheGuardCheck)
{
    const LittleLightCase &c = GetParam();
    const DataBarCase limited{"", BARCODE_DBAR_LTD, "0598100997372", 0, 0, 13, "0105981009973722", {}};
    const qmtest::Symbol symbol = Encode(limited);
    const qmtest::Frame frame = LimitedBesideABlock(symbol, c);
    qmtest::TempDir dir;
    for (const int aperture : {50, 2108}) {
        for (const int legacy : {0, 1}) {
            SCOPED_TRACE("aperture " + std::to_string(aperture) + ", legacy check " + std::to_string(legacy));
            const Line l = qmtest::verify_frame(frame,
                                                std::string(kOptions) + " --set ImageAperture=" +
                                                    std::to_string(aperture) +
                                                    " --set LegacyRSSLguardBarChecking=" + std::to_string(legacy),
                                                dir);
            EXPECT_EQ(l.decoded, 1);
            EXPECT_EQ(l.code, limited.code);
            EXPECT_EQ(l.data, limited.expected);
            if (legacy != 0 || (!c.trailing && c.light >= 1))
                EXPECT_EQ(l.grade, 'A');
            else if (c.trailing)
                EXPECT_EQ(l.grade, 'F');
            else
                EXPECT_TRUE(l.grade == 'A' || l.grade == 'F') << l.grade;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, LimitedBesideLittleLight,
    ::testing::Values(LittleLightCase{"HalfAModuleBefore", false, 0.5}, LittleLightCase{"OneModuleBefore", false, 1},
                      LittleLightCase{"OneAndAHalfModulesBefore", false, 1.5},
                      LittleLightCase{"TwoModulesBefore", false, 2}, LittleLightCase{"HalfAModuleAfter", true, 0.5},
                      LittleLightCase{"OneModuleAfter", true, 1}, LittleLightCase{"OneAndAHalfModulesAfter", true, 1.5},
                      LittleLightCase{"TwoModulesAfter", true, 2}),
    [](const ::testing::TestParamInfo<LittleLightCase> &info) { return std::string(info.param.name); });

// DataBar Expanded symbols of chosen bits, as an encoder other than libzint
// may write them (ISO/IEC 24724): the 12-bit values go into characters of
// 17 modules, four odd and four even elements counted from the character's
// outer end, and the check character takes 211 x (segments - 4) plus the
// sum, modulo 211, of every data character's elements weighted by its place.
namespace expanded {

int Combins(int n, int r)
{
    if (r < 0 || r > n)
        return 0;
    long long c = 1;
    for (int k = 1; k <= r; ++k)
        c = c * (n - r + k) / k;
    return int(c);
}

// The widths of `elements` elements over n modules, none wider than
// maxWidth, with the value val among them (the standard's getRSSwidths).
std::vector<int> RssWidths(int val, int n, int elements, int maxWidth, bool noNarrow)
{
    std::vector<int> widths(static_cast<size_t>(elements), 0);
    int narrowMask = 0;
    for (int bar = 0; bar < elements - 1; ++bar) {
        int width = 1;
        narrowMask |= 1 << bar;
        int subVal = 0;
        for (;;) {
            subVal = Combins(n - width - 1, elements - bar - 2);
            if (!noNarrow && narrowMask == 0 && n - width - (elements - bar - 1) >= elements - bar - 1)
                subVal -= Combins(n - width - (elements - bar), elements - bar - 2);
            if (elements - bar - 1 > 1) {
                int lessVal = 0;
                for (int widest = n - width - (elements - bar - 2); widest > maxWidth; --widest)
                    lessVal += Combins(n - width - widest - 1, elements - bar - 3);
                subVal -= lessVal * (elements - 1 - bar);
            } else if (n - width > maxWidth) {
                --subVal;
            }
            val -= subVal;
            if (val < 0)
                break;
            ++width;
            narrowMask &= ~(1 << bar);
        }
        val += subVal;
        n -= width;
        widths[size_t(bar)] = width;
    }
    widths[size_t(elements - 1)] = n;
    return widths;
}

// Odd modules, widest odd, even modules, widest even, even combinations and
// the first value of each group.
constexpr int kGroups[5][6] = {
    {12, 7, 5, 2, 4, 0}, {10, 5, 7, 4, 20, 348}, {8, 4, 9, 5, 52, 1388}, {6, 3, 11, 6, 104, 2948}, {4, 1, 13, 8, 204, 3988},
};
// Weight of each place's first element; element j weighs it x 3^j.
constexpr int kWeights[24] = {0,   1,  20, 189, 193, 62, 185, 113, 150, 46, 76,  43,
                              16, 109, 70, 134, 148, 6,  120, 79,  103, 161, 55, 45};
// The finder sequences by symbol size, 2 x finder + 1 for its second form.
const std::vector<std::vector<int>> kSequences = {
    {0, 1},          {0, 3, 2},          {0, 5, 2, 7},          {0, 9, 2, 7, 4},          {0, 9, 2, 7, 6, 11},
    {0, 9, 2, 7, 8, 11, 10}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 9, 8}, {0, 1, 2, 3, 4, 5, 6, 9, 10, 11},
    {0, 1, 2, 3, 4, 7, 6, 9, 8, 11, 10},
};

std::vector<int> CharacterElements(int value)
{
    int g = 4;
    while (value < kGroups[g][5])
        --g;
    const int *group = kGroups[g];
    const int v = value - group[5];
    const std::vector<int> odd = RssWidths(v / group[4], group[0], 4, group[1], false);
    const std::vector<int> even = RssWidths(v % group[4], group[2], 4, group[3], true);
    return {odd[0], even[0], odd[1], even[1], odd[2], even[2], odd[3], even[3]};
}

// The symbol libzint draws for layoutData, whose characters become those of
// bits (12 bits a data character, as many as it has).
qmtest::Symbol OfBits(const std::string &layoutData, const std::string &bits)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_DBAR_EXP;
    spec.data = layoutData;
    spec.inputMode = GS1_MODE;
    spec.quietZones = true;
    qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    qmtest::Piece &piece = symbol.pieces.at(0);

    std::vector<int> values;
    for (size_t at = 0; at + 12 <= bits.size(); at += 12)
        values.push_back(std::stoi(bits.substr(at, 12), nullptr, 2));
    const int segments = int(values.size()) + 1;
    const std::vector<int> &sequence = kSequences.at(size_t(segments - 3) / 2);
    std::vector<std::vector<int>> characters = {{}};
    int sum = 0;
    for (int a = 1; a < segments; ++a) {
        characters.push_back(CharacterElements(values[size_t(a - 1)]));
        int weight = kWeights[a % 2 + 2 * sequence[size_t(a / 2)]];
        for (int e : characters.back()) {
            sum += e * weight;
            weight = weight * 3 % 211;
        }
    }
    characters[0] = CharacterElements(211 * (segments - 4) + sum % 211);

    // The left guard is a light and a dark module; each pair of characters
    // and its finder take 49 modules, the finder the 15 after the first.
    int origin = 0;
    while (!piece.at(0, origin).dark)
        ++origin;
    --origin;
    for (int a = 0; a < segments; ++a) {
        const bool first = a % 2 == 0;
        std::vector<int> elements = characters[size_t(a)];
        if (!first)
            std::reverse(elements.begin(), elements.end());
        int column = origin + 2 + 49 * (a / 2) + (first ? 0 : 32);
        bool dark = piece.at(0, column).dark;
        for (int e : elements) {
            for (int k = 0; k < e; ++k)
                piece.modules.at(size_t(column++)).dark = dark;
            dark = !dark;
        }
    }
    symbol.shapes.clear();
    for (int c = 0; c < piece.cols; ++c) {
        if (!piece.at(0, c).dark || (c > 0 && piece.at(0, c - 1).dark))
            continue;
        qmtest::Shape bar = piece.at(0, c).cell;
        for (int d = c + 1; d < piece.cols && piece.at(0, d).dark; ++d)
            bar.width += piece.at(0, d).cell.width;
        symbol.shapes.push_back(bar);
    }
    return symbol;
}

bool SameModules(const qmtest::Symbol &a, const qmtest::Symbol &b)
{
    const qmtest::Piece &p = a.pieces.at(0);
    const qmtest::Piece &q = b.pieces.at(0);
    if (p.cols != q.cols)
        return false;
    for (int c = 0; c < p.cols; ++c)
        if (p.at(0, c).dark != q.at(0, c).dark)
            return false;
    return true;
}

}  // namespace expanded

// Method 1 (header 0, 1 and the variable-length field 10 of nine segments),
// the GTIN 98898765432106 as 9 and 889 876 543 210, then general purpose:
// "10" (0010011), the latch to alphanumeric (0000), "A", "B", FNC1 (01111)
// and "21" (0011111), "12" (0010101). libzint writes no latch after the
// FNC1, which latches to numeric; an encoder that takes the FNC1 for none
// writes the numeric latch 000 there, and the three bits more fit the pad.
// Read the standard way that symbol's tail is a second FNC1 and "607"
// ("...10AB", FNC1, FNC1, "607"): no element strings. It reads whole, as
// its encoder meant it, or not at all.
TEST(QmverifyDataBar, ExpandedWhoseEncoderWroteANumericLatchAfterAnFnc1ReadsWhole)
{
    const std::string layout = "[01]98898765432106[10]AB[21]12";
    const std::string head = "0110" "1001" "1101111001" "1101101100" "1000011111" "0011010010"
                             "0010011" "0000" "100000" "100001" "01111";
    const std::string tail = "0011111" "0010101";
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_DBAR_EXP;
    spec.data = layout;
    spec.inputMode = GS1_MODE;
    spec.quietZones = true;
    ASSERT_TRUE(expanded::SameModules(expanded::OfBits(layout, head + tail + "000000"), qmtest::encodeSymbol(spec)));

    const qmtest::Symbol latched = expanded::OfBits(layout, head + "000" + tail + "000");
    qmtest::TempDir dir;
    for (const View &v : {View{3, 0}, View{3, 180}, View{5, 0}}) {
        SCOPED_TRACE(std::to_string(int(v.pixelsPerModule)) + " px, " + std::to_string(int(v.angle)) + " deg");
        const Line l = qmtest::verify_frame(Render(latched, v), kOptions, dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.code, 14);
        EXPECT_EQ(l.data, "019889876543210610AB\\x812112");
    }
}

// The reports of a DataBar verification: print.txt and report.xml left in
// the working folder by one qmverify run.
struct Reports {
    Line line;
    std::string print;
    std::string xml;
};

Reports VerifyAndRead(const DataBarCase &c, const std::string &options, const qmtest::TempDir &dir)
{
    Reports r;
    r.line = qmtest::verify_frame(Render(Encode(c), View{4, 0}), std::string(kOptions) + " " + options, dir);
    r.print = qmtest::readFile(dir.file("work/print.txt"));
    r.xml = qmtest::readFile(dir.file("work/report.xml"));
    return r;
}

// The printed line that begins with prefix, without its line end; empty
// when there is none.
std::string PrintedLine(const std::string &print, const std::string &prefix)
{
    const size_t at = print.find("\r\n" + prefix);
    if (at == std::string::npos)
        return "";
    const size_t end = print.find("\r\n", at + 2);
    return print.substr(at + 2, end - at - 2);
}

// "%c(%d.%d)" row grade of a printed or XML grade text.
double GradeValue(const std::string &text)
{
    const size_t open = text.find('(');
    return open == std::string::npos ? -1 : std::stod(text.substr(open + 1));
}

size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The grid, profile, check and scan-count settings of every report below:
// ten scans per row, so a row's middle scan is its fifth.
const char kReportOptions[] = "--set PrintReportGrid=1 --set PrintReportSrp=1 --set CheckUCC=1 --set NumScans=10";

// A DataBar Stacked symbol reads as stacked in both reports: its two row
// grades, the lower of which is the symbol's grade, the top and bottom marks
// in the middle of each row's ten scans, each row's scans in their own XML
// sub-section, and no reflectance profile (no one scan crosses the symbol).
TEST(QmverifyDataBarReport, StackedSymbolReportsItsRows)
{
    qmtest::TempDir dir;
    const DataBarCase c{"", BARCODE_DBAR_STK, "0950110153000", 0, 0, 12, "0109501101530003", {}};
    const Reports r = VerifyAndRead(c, kReportOptions, dir);
    ASSERT_EQ(r.line.data, c.expected);
    EXPECT_NE(r.print.find("Symbology: GS1 DataBar Stacked\r\n"), std::string::npos) << r.print;
    EXPECT_EQ(r.print.find("NOT STACKED"), std::string::npos) << r.print;
    EXPECT_NE(r.print.find("\r\nGS1 DataBar is STACKED\r\n   Top Row Grade: "), std::string::npos) << r.print;
    const std::string top = PrintedLine(r.print, "   Top Row Grade: ").substr(18);
    const std::string bottom = PrintedLine(r.print, "   Bottom Row Grade: ").substr(21);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(bottom.empty());
    const bool bottomWorse = GradeValue(bottom) < GradeValue(top);
    char overall[16];
    std::snprintf(overall, sizeof overall, "%c(%.1f)", r.line.grade, r.line.value);
    EXPECT_EQ(bottomWorse ? bottom : top, overall);
    EXPECT_TRUE(top[0] == 'A' || top[0] == 'B') << top;
    EXPECT_TRUE(bottom[0] == 'A' || bottom[0] == 'B') << bottom;

    const struct {
        const char *scan;
        const char *mark;
    } marks[] = {{" 5. ", ""}, {" 6. ", " TOP"}, {" 7. ", " ROW"}, {"16. ", " BOT'M"}, {"17. ", " ROW"}};
    for (const auto &m : marks) {
        // After the scan's grade letter: its blank, then the mark.
        const std::string row = PrintedLine(r.print, m.scan);
        const size_t arrow = row.find(" -> ");
        ASSERT_NE(arrow, std::string::npos) << m.scan;
        EXPECT_EQ(row.substr(arrow + 5), std::string(" ") + m.mark) << row;
    }
    EXPECT_EQ(Count(r.print, " TOP\r\n"), 1u);
    EXPECT_EQ(Count(r.print, " BOT'M\r\n"), 1u);
    EXPECT_EQ(Count(r.print, " ROW\r\n"), 2u);
    EXPECT_EQ(r.print.find("Scan Reflectance Profile"), std::string::npos) << r.print;
    EXPECT_EQ(r.print.find("Minimum Height"), std::string::npos) << r.print;

    EXPECT_NE(r.xml.find("<Name>GS1 DataBar is</Name>\n                    <Data>STACKED</Data>"), std::string::npos)
        << r.xml;
    EXPECT_NE(r.xml.find("<Name>Top Row</Name>\n                    <Grade>" + top + "</Grade>"), std::string::npos)
        << r.xml;
    EXPECT_NE(r.xml.find("<Name>Bottom Row</Name>\n                    <Grade>" + bottom + "</Grade>"),
              std::string::npos)
        << r.xml;
    const size_t topRow = r.xml.find("<SubReportSection sectionType=\"ScanLines\" sectionTitle=\"Top Row\">\n"
                                     "                <ParameterTable tableType=\"ScanInfo\" scanNum=\"1\">");
    const size_t bottomRow = r.xml.find("<SubReportSection sectionType=\"ScanLines\" sectionTitle=\"Bottom Row\">\n"
                                        "                <ParameterTable tableType=\"ScanInfo\" scanNum=\"11\">");
    EXPECT_NE(topRow, std::string::npos) << r.xml;
    EXPECT_NE(bottomRow, std::string::npos) << r.xml;
    EXPECT_LT(topRow, bottomRow);
    EXPECT_EQ(Count(r.xml, "<SubReportSection"), 2u);
    EXPECT_EQ(r.xml.find("Minimum Height"), std::string::npos);
}

// Asked for 60 scans, the flow grades 50 per row of a DataBar Stacked (half
// its budget of 100): the marks sit in the middle of those rows, and the
// lower row's scans go into the "Bottom Row" sub-section from scan 51 on.
TEST(QmverifyDataBarReport, RowsOfMoreScansThanTheFlowGradesPerRow)
{
    qmtest::TempDir dir;
    const DataBarCase c{"", BARCODE_DBAR_STK, "0950110153000", 0, 0, 12, "0109501101530003", {}};
    const Reports r = VerifyAndRead(c, "--set PrintReportGrid=1 --set NumScans=60", dir);
    ASSERT_EQ(r.line.data, c.expected);
    EXPECT_NE(PrintedLine(r.print, "100. "), "") << r.print;
    EXPECT_EQ(PrintedLine(r.print, "101. "), "");
    const struct {
        const char *scan;
        const char *mark;
    } marks[] = {{"26. ", " TOP"}, {"27. ", " ROW"}, {"76. ", " BOT'M"}, {"77. ", " ROW"}};
    for (const auto &m : marks) {
        const std::string row = PrintedLine(r.print, m.scan);
        ASSERT_GE(row.size(), std::strlen(m.mark)) << m.scan;
        EXPECT_EQ(row.substr(row.size() - std::strlen(m.mark)), m.mark) << row;
    }
    EXPECT_EQ(Count(r.print, " TOP\r\n") + Count(r.print, " BOT'M\r\n") + Count(r.print, " ROW\r\n"), 4u);
    EXPECT_NE(r.xml.find("sectionTitle=\"Bottom Row\">\n                <ParameterTable tableType=\"ScanInfo\" "
                         "scanNum=\"51\">"),
              std::string::npos)
        << r.xml;
}

// A DataBar Expanded Stacked symbol numbers its rows: one grade per row in
// both reports, "ROW k" at the middle scan of row k's ten scans, and one XML
// sub-section per row.
TEST(QmverifyDataBarReport, ExpandedStackedSymbolNumbersItsRows)
{
    const struct {
        int columns;
        int rows;
    } layouts[] = {{2, 3}, {1, 6}};
    for (const auto &layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.rows) + " rows");
        qmtest::TempDir dir;
        const DataBarCase c{"", BARCODE_DBAR_EXPSTK, "[01]00012345678905[10]ABC123[21]XYZ", layout.columns, 0, 14,
                            "010001234567890510ABC123\\x8121XYZ", {}};
        const Reports r = VerifyAndRead(c, kReportOptions, dir);
        ASSERT_EQ(r.line.data, c.expected);
        EXPECT_EQ(r.print.find("NOT STACKED"), std::string::npos) << r.print;
        EXPECT_NE(r.print.find("\r\nGS1 DataBar Expanded is STACKED\r\n   Row 1 Grade: "), std::string::npos)
            << r.print;
        double lowest = 5;
        for (int k = 1; k <= layout.rows; ++k) {
            const std::string prefix = "   Row " + std::to_string(k) + " Grade: ";
            const std::string grade = PrintedLine(r.print, prefix).substr(prefix.size());
            ASSERT_FALSE(grade.empty()) << k;
            EXPECT_TRUE(grade[0] == 'A' || grade[0] == 'B') << grade;
            lowest = std::min(lowest, GradeValue(grade));
            EXPECT_NE(r.xml.find("<Name>Row " + std::to_string(k) + "</Name>\n                    <Grade>" + grade +
                                 "</Grade>"),
                      std::string::npos)
                << r.xml;
            char scan[16];
            std::snprintf(scan, sizeof scan, "%2d. ", 10 * (k - 1) + 5);
            const std::string row = PrintedLine(r.print, scan);
            const std::string mark = "  ROW " + std::to_string(k);
            EXPECT_EQ(row.substr(row.size() - mark.size()), mark) << row;
            std::snprintf(scan, sizeof scan, "%d", 10 * (k - 1) + 1);
            EXPECT_NE(r.xml.find("sectionTitle=\"Row " + std::to_string(k) +
                                 "\">\n                <ParameterTable tableType=\"ScanInfo\" scanNum=\"" + scan +
                                 "\">"),
                      std::string::npos)
                << r.xml;
        }
        EXPECT_EQ(PrintedLine(r.print, "   Row " + std::to_string(layout.rows + 1) + " Grade: "), "");
        EXPECT_NEAR(lowest, r.line.value, 1e-9);
        EXPECT_EQ(Count(r.print, "  ROW "), static_cast<size_t>(layout.rows));
        EXPECT_EQ(Count(r.xml, "<SubReportSection"), static_cast<size_t>(layout.rows));
        EXPECT_NE(r.xml.find("<Note>GS1 DataBar Expanded is STACKED</Note>"), std::string::npos) << r.xml;
        EXPECT_EQ(r.print.find("Scan Reflectance Profile"), std::string::npos);
    }
}

// Single-row symbols: not stacked, no row marks or sub-sections; the
// Omnidirectional symbol draws its profile. The minimum height, in X, that
// each kind asks under a GS1 check mode (10 Omnidirectional, 7 Limited, 31
// one-row Expanded): a symbol drawn well above it passes, one drawn well
// below it warns in both reports, and without a check mode nothing is said.
TEST(QmverifyDataBarReport, SingleRowSymbolsAndTheirMinimumHeight)
{
    const struct {
        DataBarCase symbol;
        const char *stackedLine;
        const char *stackedXml;
    } kinds[] = {
        {{"", BARCODE_DBAR_OMN, "0950110153000", 0, 0, 12, "0109501101530003", {}},
         "\r\nGS1 DataBar is NOT STACKED\n\r\n",
         "<Name>GS1 DataBar is</Name>\n                    <Data>NOT STACKED</Data>"},
        {{"", BARCODE_DBAR_LTD, "1950110153001", 0, 0, 13, "0119501101530017", {}}, nullptr, nullptr},
        {{"", BARCODE_DBAR_EXP, "[01]90012345678908[3103]001750", 0, 0, 14, "01900123456789083103001750", {}},
         "\r\nGS1 DataBar Expanded is NOT STACKED\n\r\n",
         "<Note>GS1 DataBar Expanded is NOT STACKED</Note>"},
    };
    // Heights in X: drawn (zint's own default is tall enough) and too low.
    const struct {
        int symbology;
        double low;
    } lows[] = {{BARCODE_DBAR_OMN, 5}, {BARCODE_DBAR_LTD, 4}, {BARCODE_DBAR_EXP, 20}};
    const char kWarning[] = "Warning: Symbol Height less than Minimum Height";
    for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
        const DataBarCase &tall = kinds[i].symbol;
        SCOPED_TRACE(tall.code);
        qmtest::TempDir dir;
        Reports r = VerifyAndRead(tall, kReportOptions, dir);
        ASSERT_EQ(r.line.data, tall.expected);
        EXPECT_EQ(r.print.find(" STACKED\r\n"), std::string::npos) << r.print;
        EXPECT_EQ(r.print.find("TOP"), std::string::npos) << r.print;
        EXPECT_EQ(r.print.find("  ROW"), std::string::npos) << r.print;
        EXPECT_EQ(r.xml.find("<SubReportSection"), std::string::npos);
        EXPECT_EQ(r.xml.find(">STACKED<"), std::string::npos);
        if (kinds[i].stackedLine != nullptr) {
            EXPECT_NE(r.print.find(kinds[i].stackedLine), std::string::npos) << r.print;
            EXPECT_NE(r.xml.find(kinds[i].stackedXml), std::string::npos) << r.xml;
        } else {
            EXPECT_EQ(r.print.find("STACKED"), std::string::npos) << r.print;
            EXPECT_EQ(r.xml.find("STACKED"), std::string::npos) << r.xml;
        }
        EXPECT_EQ(r.print.find("Scan Reflectance Profile") != std::string::npos, tall.code != 14) << r.print;
        EXPECT_EQ(r.print.find(kWarning), std::string::npos) << r.print;
        EXPECT_EQ(r.xml.find(kWarning), std::string::npos);

        DataBarCase low = tall;
        low.height = lows[i].low;
        r = VerifyAndRead(low, kReportOptions, dir);
        ASSERT_EQ(r.line.data, tall.expected);
        char overall[48];
        std::snprintf(overall, sizeof overall, "Overall ANSI/ISO Grade: %c(%.1f)\r\n", r.line.grade, r.line.value);
        const size_t after = r.print.find(overall);
        const size_t warning = r.print.find(std::string(" \r\n") + kWarning + "\r\n");
        EXPECT_NE(warning, std::string::npos) << r.print;
        EXPECT_LT(after, warning);
        EXPECT_EQ(Count(r.print, kWarning), 1u);
        EXPECT_NE(r.xml.find(std::string("<Note>") + kWarning + "</Note>"), std::string::npos) << r.xml;

        r = VerifyAndRead(low, "--set PrintReportGrid=1 --set CheckUCC=0 --set NumScans=10", dir);
        ASSERT_EQ(r.line.data, tall.expected);
        EXPECT_EQ(r.print.find(kWarning), std::string::npos) << r.print;
        EXPECT_EQ(r.xml.find(kWarning), std::string::npos);
    }
}

}  // namespace
