// qmverify on camera frames of Code 128, GS1-128 and the UPC/EAN family:
// the code and data each symbol decodes to, at several module sizes, both
// reading directions, with blur and noise, and the quiet-zone limits.

#include <gtest/gtest.h>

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

}  // namespace
