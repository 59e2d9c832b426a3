// qmverify on camera frames of Code 128, GS1-128 and the UPC/EAN family:
// the code and data each symbol decodes to, at several module sizes, both
// reading directions, with blur and noise, and the quiet-zone limits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;
using qmtest::ToolRun;
using qmtest::parse;
using qmtest::run_tool;

// How one frame of a symbol is drawn.
struct View {
    double pixelsPerModule;
    double angle;
    double blur;
    double noise;
};

struct LinearCase {
    const char *name;
    int symbology;
    std::string data;
    int inputMode;
    int supp;
    int code;
    std::string expected;
    std::vector<View> views;
};

// Clean, turned, blurred and noisy, small: the first view at X >= 4 px
// without blur or noise must grade A or B.
const std::vector<View> kViews = {{4, 0, 0, 0}, {8, 180, 0, 0}, {2, 0, 0, 0}, {4, 180, 1.0, 6}};
const std::vector<View> kWideViews = {{4, 0, 0, 0}, {6, 180, 0, 0}, {2, 0, 0, 0}, {4, 180, 1.0, 6}};

qmtest::Frame Render(const qmtest::Symbol &symbol, const View &v)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = v.pixelsPerModule;
    frame.angleDeg = v.angle;
    frame.blurSigma = v.blur;
    frame.noiseSigma = v.noise;
    frame.dark = 20;
    frame.light = 220;
    return qmtest::renderFrame(symbol, frame);
}

qmtest::Symbol Encode(int symbology, const std::string &data, int inputMode, bool quietZones)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.inputMode = inputMode;
    spec.quietZones = quietZones;
    spec.height = 40;
    return qmtest::encodeSymbol(spec);
}

class LinearFrames : public ::testing::TestWithParam<LinearCase> {};

TEST_P(LinearFrames, DecodeToTheEncodedDataAndGradeCleanFramesWell)
{
    const LinearCase &c = GetParam();
    qmtest::TempDir dir;
    const qmtest::Symbol symbol = Encode(c.symbology, c.data, c.inputMode, true);
    const std::string options = "--set UpcSupp=" + std::to_string(c.supp);
    for (const View &v : c.views) {
        SCOPED_TRACE("X " + std::to_string(v.pixelsPerModule) + " px, " + std::to_string(int(v.angle)) + " deg");
        const Line l = qmtest::verify_frame(Render(symbol, v), options, dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.code, c.code);
        EXPECT_EQ(l.data, c.expected);
        if (v.pixelsPerModule >= 4 && v.blur == 0 && v.noise == 0) {
            EXPECT_TRUE(l.grade == 'A' || l.grade == 'B') << l.grade;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, LinearFrames,
    ::testing::Values(
        LinearCase{"Code128SetB", BARCODE_CODE128, "Hello128", DATA_MODE, 0, 6, "Hello128", kViews},
        LinearCase{"Code128SetC", BARCODE_CODE128, "1234567890", DATA_MODE, 0, 6, "1234567890", kViews},
        LinearCase{"Code128SetA", BARCODE_CODE128, "AB\tCD", DATA_MODE, 0, 6, "AB\\x09CD", kViews},
        LinearCase{"Gs1128", BARCODE_GS1_128, "[01]09501101530003[10]AB-123[17]251231", GS1_MODE, 0, 6,
                   "\\x810109501101530003" "10AB-123\\x8117251231", {{4, 0, 0, 0}, {4, 180, 1.0, 6}}},
        LinearCase{"UpcA", BARCODE_UPCA, "01234567890", DATA_MODE, 0, 1, "012345678905", kViews},
        LinearCase{"UpcAAddOnUnread", BARCODE_UPCA, "01234567890+12", DATA_MODE, 0, 1, "012345678905",
                   {{4, 0, 0, 0}}},
        LinearCase{"UpcATwo", BARCODE_UPCA, "01234567890+12", DATA_MODE, 1, 1, "012345678905+12", kWideViews},
        LinearCase{"Ean13", BARCODE_EANX, "590123412345", DATA_MODE, 0, 4, "5901234123457", kViews},
        LinearCase{"Ean13Five", BARCODE_EANX, "590123412345+90000", DATA_MODE, 1, 4, "5901234123457+90000",
                   kWideViews},
        LinearCase{"UpcE", BARCODE_UPCE, "123456", DATA_MODE, 0, 2, "01234565", kViews},
        LinearCase{"UpcETwo", BARCODE_UPCE, "123456+07", DATA_MODE, 1, 2, "01234565+07", kViews},
        LinearCase{"Ean8", BARCODE_EANX, "9638507", DATA_MODE, 0, 3, "96385074", kViews}),
    [](const ::testing::TestParamInfo<LinearCase> &info) { return std::string(info.param.name); });

// A dark block beside the symbol bounds one quiet zone to the given modules.
qmtest::Symbol Bounded(qmtest::Symbol symbol, double zoneModules, bool right)
{
    const double block = 4;
    qmtest::Shape bar;
    bar.kind = qmtest::ShapeKind::Rect;
    bar.y = 0;
    bar.height = symbol.height;
    bar.width = block;
    if (right) {
        bar.x = symbol.width + zoneModules;
    } else {
        for (qmtest::Shape &s : symbol.shapes) s.x += zoneModules + block;
        for (qmtest::Piece &p : symbol.pieces) p.x += zoneModules + block;
        bar.x = 0;
    }
    symbol.shapes.push_back(bar);
    symbol.width += zoneModules + block;
    return symbol;
}

struct ZoneCase {
    const char *name;
    int symbology;
    std::string data;
    std::string expected;
    double zone;
    bool right;
    bool passes;
};

class QuietZoneLimits : public ::testing::TestWithParam<ZoneCase> {};

// Code 128 needs more than ten modules on either side; EAN-13 more than
// ten on its left (10 T / 7 of its first character).
TEST_P(QuietZoneLimits, AShortZoneFailsTheSymbol)
{
    const ZoneCase &c = GetParam();
    qmtest::TempDir dir;
    qmtest::Symbol symbol = Bounded(Encode(c.symbology, c.data, DATA_MODE, false), c.zone, c.right);
    // The other side keeps a wide zone.
    symbol = Bounded(symbol, 20, !c.right);
    const Line l = qmtest::verify_frame(Render(symbol, View{4, 0, 0, 0}), "", dir);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.data, c.expected);
    if (c.passes) {
        EXPECT_TRUE(l.grade == 'A' || l.grade == 'B') << l.grade;
    } else {
        EXPECT_EQ(l.grade, 'F');
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, QuietZoneLimits,
    ::testing::Values(ZoneCase{"Code128Right9", BARCODE_CODE128, "Hello128", "Hello128", 9, true, false},
                      ZoneCase{"Code128Right12", BARCODE_CODE128, "Hello128", "Hello128", 12, true, true},
                      ZoneCase{"Ean13Left9", BARCODE_EANX, "590123412345", "5901234123457", 9, false, false},
                      ZoneCase{"Ean13Left12", BARCODE_EANX, "590123412345", "5901234123457", 12, false, true}),
    [](const ::testing::TestParamInfo<ZoneCase> &info) { return std::string(info.param.name); });

// The printed report of a frame: qmverify with the element tables and the
// averages switched on.
std::string printed_report(const qmtest::Symbol &symbol, const View &v, const std::string &options, Line *line,
                           std::string *xml = nullptr)
{
    qmtest::TempDir dir;
    *line = qmtest::verify_frame(Render(symbol, v), "--set PrintElements=1 --set PrintAve=1 " + options, dir);
    qmtest::expect_reports_agree(*line, dir.file("work"));
    if (xml != nullptr)
        *xml = qmtest::readFile(dir.file("work") + "/report.xml");
    return qmtest::readFile(dir.file("work") + "/print.txt");
}

// The deviations of every element line of a UPC/EAN deviation table, mils.
std::vector<double> upc_deviations(const std::string &text)
{
    std::vector<double> values;
    const size_t from = text.find("Element Deviations\r\n");
    if (from == std::string::npos)
        return values;
    size_t at = text.find("\r\n", text.find("\r\n", from) + 2) + 2;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        const std::string row = text.substr(at, end - at);
        const size_t colon = row.find(':');
        if (colon == std::string::npos)
            break;
        const char *p = row.c_str() + colon + 1;
        char *next = nullptr;
        for (double v = std::strtod(p, &next); next != p; v = std::strtod(p, &next)) {
            values.push_back(v);
            p = next;
        }
        at = end + 2;
    }
    return values;
}

// "Hi" in Code 128 is Start B (104), H (40), i (73), the check character
// (104 + 40 + 2 x 73) mod 103 = 84 and the stop: the encodation block shows
// the code set of the start, the labels and the values read downwards. The
// element sizes follow from the drawing: 4 px modules at the camera's
// 1.1 mil a pixel are 4.4 mil, so 1 to 4 modules print as 4, 9, 13 and 18;
// the patterns are the standard's 211214, 231113, 142112, 124112 and the
// stop's first six 233111. Read backwards the tables are the same.
TEST(LinearReportFrames, Code128ReportsItsEncodationAndElements)
{
    const qmtest::Symbol symbol = Encode(BARCODE_CODE128, "Hi", DATA_MODE, true);
    const char encodation[] =
        "  C128(B) Encodation\r\n"
        "  * H i C *\r\n"
        "  B     K *\r\n"
        "  ---------\r\n"
        "  1       1\r\n"
        "  0 4 7 8 0\r\n"
        "  4 0 3 4 6\r\n";
    const char sizes[] =
        "Element Sizes:\r\n"
        "CHAR   BAR  SPC  BAR  SPC  BAR  SPC\r\n"
        " 104 :   9    4    4    9    4   18  \r\n"
        " 040 :   9   13    4    4    4   13  \r\n"
        " 073 :   4   18    9    4    4    9  \r\n"
        " 084 :   4    9   18    4    4    9  \r\n"
        " 106 :   9   13   13    4    4    4  \r\n";
    for (double angle : {0.0, 180.0}) {
        SCOPED_TRACE(angle);
        Line l;
        const std::string text = printed_report(symbol, View{4, angle, 0, 0}, "", &l);
        EXPECT_EQ(l.data, "Hi");
        EXPECT_NE(text.find("Symbology: C128\r\nDecoded Data:\r\nHi\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find(encodation), std::string::npos) << text;
        EXPECT_NE(text.find(sizes), std::string::npos) << text;
        EXPECT_NE(text.find("7.DCD:   10/10 A        Pass\r\n"), std::string::npos) << text;
    }
}

// The DataBar and MicroPDF417 searches mark a stand-alone composite before
// they look; when they find nothing, a symbol of the linear road keeps its
// own reports: its entry in report.xml and its body in print.txt.
TEST(LinearReportFrames, TheStackedSearchesLeaveALinearSymbolItsReports)
{
    const struct {
        int symbology;
        const char *data;
        const char *name;
    } symbols[] = {{BARCODE_CODE128, "Code128<&>", "C128"}, {BARCODE_CODE39, "CODE39", "C39"},
                   {BARCODE_EANX, "501234567890", "EAN13"}};
    for (const auto &symbol : symbols) {
        for (const char *options :
             {"--set UpdfEnter=1", "--set RssEnabled=1", "--set UpdfEnter=1 --set RssEnabled=2"}) {
            SCOPED_TRACE(std::string(symbol.name) + " " + options);
            Line l;
            std::string xml;
            const std::string text = printed_report(Encode(symbol.symbology, symbol.data, DATA_MODE, true),
                                                    View{4, 0, 0, 0}, options, &l, &xml);
            EXPECT_EQ(l.decoded, 1);
            EXPECT_NE(xml.find("<SymbologyType>" + std::string(symbol.name) + "</SymbologyType>"), std::string::npos)
                << xml;
            EXPECT_NE(text.find("Symbology: " + std::string(symbol.name) + "\r\nDecoded Data:\r\n"),
                      std::string::npos)
                << text;
        }
    }
}

// UPC-A 012345678905 with the add-on 12 required (UpcSupp 2) and present:
// the data carries the add-on, every scan counts as decoded and no missing
// add-on is reported. The element table lists the guards and the twelve
// digits at 4.4-mil modules; on a clean frame every deviation stays within
// the 1/13-module adjustment of 1, 2, 7 and 8 (0.34 mil) plus rounding. The
// same symbol without its add-on reads no decoded scan and says so.
TEST(LinearReportFrames, UpcAWithItsAddOn)
{
    const char sizes[] =
        "Element Sizes:\r\n"
        "CHAR SPC  BAR  SPC  BAR  SPC\r\n"
        "LGB:        4    4    4\r\n"
        "0 :   13    9    4    4\r\n"
        "1 :    9    9    9    4\r\n"
        "2 :    9    4    9    9\r\n"
        "3 :    4   18    4    4\r\n"
        "4 :    4    4   13    9\r\n"
        "5 :    4    9   13    4\r\n"
        "CGB:   4    4    4    4    4\r\n"
        "6 :         4    4    4   18\r\n"
        "7 :         4   13    4    9\r\n"
        "8 :         4    9    4   13\r\n"
        "9 :        13    4    4    9\r\n"
        "0 :        13    9    4    4\r\n"
        "5 :         4    9   13    4\r\n"
        "RGB:        4    4    4\r\n";
    Line l;
    std::string xml;
    const std::string text = printed_report(Encode(BARCODE_UPCA, "01234567890+12", DATA_MODE, true),
                                            View{4, 0, 0, 0}, "--set UpcSupp=2", &l, &xml);
    EXPECT_EQ(l.data, "012345678905+12");
    EXPECT_NE(text.find("Symbology: UPCA\r\nDecoded Data:\r\n012345678905+12\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("7.DCD:   10/10 A        Pass\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("UPC Supplement Part NOT found"), std::string::npos) << text;
    EXPECT_NE(text.find(sizes), std::string::npos) << text;
    // The symbol and its add-on were read across the graded lines: both
    // decodable heights are spans of those lines, never negative.
    for (const char *label : {"Decodable Symbol Height: ", "Decodable Supplement Symbol Height: "}) {
        const size_t at = text.find(label);
        ASSERT_NE(at, std::string::npos) << label << text;
        EXPECT_GT(std::strtod(text.c_str() + at + std::strlen(label), nullptr), 0.0) << text;
    }
    const std::vector<double> deviations = upc_deviations(text);
    EXPECT_EQ(deviations.size(), 59u) << text;
    for (double d : deviations)
        EXPECT_LE(std::abs(d), 0.4) << text;
    // The XML element widths: one group per guard and digit, each element
    // with its size and deviation.
    const std::string widths = xml.substr(xml.find("sectionID=\"8\""));
    std::vector<std::string> groups;
    for (size_t at = widths.find("<Group name=\""); at != std::string::npos; at = widths.find("<Group name=\"", at + 1))
        groups.push_back(widths.substr(at + 13, widths.find('"', at + 13) - at - 13));
    const std::vector<std::string> expected = {"LGB", "0", "1", "2", "3", "4", "5", "CGB",
                                               "6",   "7", "8", "9", "0", "5", "RGB"};
    EXPECT_EQ(groups, expected) << widths;

    const std::string alone = printed_report(Encode(BARCODE_UPCA, "01234567890", DATA_MODE, true),
                                             View{4, 0, 0, 0}, "--set UpcSupp=2", &l);
    EXPECT_NE(alone.find("7.DCD:    0/10 F        Fail\r\n"), std::string::npos) << alone;
    EXPECT_NE(alone.find(" \r\nUPC Supplement Part NOT found\r\n"), std::string::npos) << alone;
}

}  // namespace
