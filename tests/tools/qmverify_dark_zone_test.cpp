// qmverify on linear symbols whose quiet zones are cut short by dark print
// standing beside the bars as high as they are, the bars short enough that
// every line crossing them runs within a few modules of their top or
// bottom: each symbol is read on its own lines, so it is reported with its
// data, and a quiet zone narrower than its symbology asks fails every scan,
// which grades F (0.0). The lines through a turned symbol's corner are
// another matter (qmverify_corner_read_test).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

constexpr int kUpcA = 1;
constexpr int kUpcE = 2;
constexpr int kEan8 = 3;
constexpr int kEan13 = 4;
constexpr int kCode39 = 5;
constexpr int kCode128 = 6;
constexpr int kItf = 7;
constexpr int kCodabar = 8;
constexpr int kCode93 = 9;
constexpr int kMsi = 11;

// The dark print beside a zone, modules wide.
constexpr double kBlock = 4;
// The light before or after a symbol where no print stands beside it:
// wider than any symbology's zone.
constexpr double kOpen = 15;

// The bars on a light strip as high as they are, the light beside each
// outer bar ended by a dark block as high `left` and `right` modules from
// it (0: no block, the strip goes on kOpen modules); the strip runs from
// the first block's outer edge to the second's, or to where its light
// ends, and its top left corner is the origin of symbol space.
qmtest::Symbol on_strip(qmtest::Symbol symbol, double left, double right)
{
    double first = symbol.width, last = 0;
    for (const qmtest::Shape &s : symbol.shapes) {
        first = std::min(first, s.x);
        last = std::max(last, s.x + s.width);
    }
    const double before = left > 0 ? kBlock + left : kOpen;
    const double after = right > 0 ? right + kBlock : kOpen;
    for (qmtest::Shape &s : symbol.shapes)
        s.x += before - first;
    for (qmtest::Piece &p : symbol.pieces)
        p.x += before - first;
    symbol.width = before + (last - first) + after;
    if (left > 0)
        symbol.shapes.push_back({qmtest::ShapeKind::Rect, 0, 0, kBlock, symbol.height});
    if (right > 0)
        symbol.shapes.push_back({qmtest::ShapeKind::Rect, symbol.width - kBlock, 0, kBlock, symbol.height});
    return symbol;
}

// The strip on paper of the grey level given: every pixel whose centre
// falls off the strip takes it.
qmtest::Frame on_paper(const qmtest::Symbol &strip, const qmtest::FrameSpec &look, std::uint8_t paper)
{
    qmtest::Frame frame = qmtest::renderFrame(strip, look);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const qmtest::Point p = qmtest::toSymbol(strip, look, {x + 0.5, y + 0.5});
            if (p.x < 0 || p.x > strip.width || p.y < 0 || p.y > strip.height)
                frame.pixels[std::size_t(y) * std::size_t(frame.width) + std::size_t(x)] = paper;
        }
    }
    return frame;
}

// What zint is asked for: the symbology, its data, the bars' height in
// modules, and its option 2 (MSI's check digit). Every bar is drawn that
// high, an add-on's and the guards too: zint lowers an add-on's bars under
// its digits, which on bars this short leaves it nothing.
struct Bars {
    int symbology;
    const char *data;
    double height;
    int option2 = 0;
    int inputMode = DATA_MODE;
};

qmtest::Symbol encoded(const Bars &b)
{
    qmtest::SymbolSpec spec;
    spec.symbology = b.symbology;
    spec.data = b.data;
    spec.inputMode = b.inputMode;
    spec.option2 = b.option2;
    spec.height = b.height;
    qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    for (qmtest::Shape &s : symbol.shapes) {
        s.y = 0;
        s.height = b.height;
    }
    symbol.height = b.height;
    return symbol;
}

// The frame verified with the report's averages printed: a read of the
// data given, the quiet zone the parameter that fails, every scan F.
void expect_failed_zones(const qmtest::Frame &frame, const std::string &options, int code,
                         const std::string &data)
{
    qmtest::TempDir dir;
    const Line l = qmtest::verify_frame(frame, options + " --set PrintAve=1", dir);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, code);
    EXPECT_EQ(l.data, data);
    EXPECT_EQ(l.grade, 'F');
    EXPECT_EQ(l.value, 0.0);
    const std::string print = qmtest::readFile(dir.file("work") + "/print.txt");
    const size_t zone = print.find("9.MinQZ:");
    ASSERT_NE(zone, std::string::npos) << print;
    const std::string line = print.substr(zone, print.find("\r\n", zone) - zone);
    EXPECT_NE(line.find(" F        Fail"), std::string::npos) << line;
}

// A photographed EAN-13 label, drawn as the photograph shows it: 3 pixels
// a module, bars 11 pixels high, the guards no longer, on a white strip
// whose ends are black blocks 4 modules wide, 7.67 modules of white before
// the first bar and 2.67 after the last (the symbol asks 11 and 7), the
// strip on grey paper; upright and upside down, at the automatic aperture
// and at 5 mils.
TEST(PhotographedLabel, ReadsWithItsDataAndFailsItsZones)
{
    const qmtest::Symbol strip = on_strip(encoded({BARCODE_EANX, "888631620056", 11.0 / 3}), 23.0 / 3, 8.0 / 3);
    for (int angle : {0, 180}) {
        qmtest::FrameSpec look;
        look.pixelsPerModule = 3;
        look.angleDeg = angle;
        look.dark = 0;
        look.light = 255;
        const qmtest::Frame frame = on_paper(strip, look, 147);
        for (int aperture : {2108, 50}) {
            SCOPED_TRACE(std::to_string(angle) + " deg, ImageAperture " + std::to_string(aperture));
            expect_failed_zones(frame, "--set ImageAperture=" + std::to_string(aperture), kEan13, "8886316200561");
        }
    }
}

struct ZoneCase {
    const char *name;
    Bars bars;
    // The light between each outer bar and the block beside it, modules
    // (0: none), each narrower than the symbology asks on that side.
    double left;
    double right;
    double pixelsPerModule;
    int angle;
    int code;
    const char *data;
    const char *options = "";
};

class DarkZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(DarkZones, ReadWithTheirDataAndFailTheirZones)
{
    const ZoneCase &c = GetParam();
    qmtest::FrameSpec look;
    look.pixelsPerModule = c.pixelsPerModule;
    look.angleDeg = c.angle;
    look.blurSigma = 0.5;
    look.noiseSigma = 1;
    look.noiseSeed = 3;
    const qmtest::Frame frame = qmtest::renderFrame(on_strip(encoded(c.bars), c.left, c.right), look);
    for (int aperture : {2108, 50}) {
        SCOPED_TRACE("ImageAperture " + std::to_string(aperture));
        expect_failed_zones(frame, "--set ImageAperture=" + std::to_string(aperture) + " " + c.options, c.code,
                            c.data);
    }
}

const char *const kAddOns = "--set UpcSupp=1";

// Zones asked: EAN-13 11 modules before and 7 after, EAN-8 7 and 7, UPC-A
// 9 and 9, UPC-E 9 and 7, an add-on 5 after (its decoder reads it with 4);
// Code 128, Code 39, Code 93, Interleaved 2 of 5, Codabar and MSI 10 on
// either side. Each block stands where the symbology's decoder still finds
// its margin. Bars 3.7 to 10 modules high, 3 to 5 pixels a module.
INSTANTIATE_TEST_SUITE_P(
    Symbols, DarkZones,
    ::testing::Values(
        ZoneCase{"Ean13BothSides", Bars{BARCODE_EANX, "888631620056", 3.7}, 7.5, 2.5, 3, 0, kEan13, "8886316200561"},
        ZoneCase{"Ean13AfterUpsideDown", Bars{BARCODE_EANX, "888631620056", 6}, 0, 3, 4, 180, kEan13,
                 "8886316200561"},
        ZoneCase{"Ean13BeforeUpsideDown", Bars{BARCODE_EANX, "590123412345", 10}, 5, 0, 5, 180, kEan13,
                 "5901234123457"},
        ZoneCase{"Ean13TwoDigitAddOn", Bars{BARCODE_EANX, "888631620056+12", 6}, 3.5, 4.5, 4, 0, kEan13,
                 "8886316200561+12", kAddOns},
        ZoneCase{"Ean13FiveDigitAddOnUpsideDown", Bars{BARCODE_EANX, "590123412345+90000", 3.7}, 0, 4.5, 3, 180,
                 kEan13, "5901234123457+90000", kAddOns},
        ZoneCase{"UpcABothSides", Bars{BARCODE_UPCA, "01234567890", 6}, 5, 5, 4, 0, kUpcA, "012345678905"},
        ZoneCase{"UpcAFiveDigitAddOnBothSidesUpsideDown", Bars{BARCODE_UPCA, "01234567890+12345", 8}, 5, 4.5, 5,
                 180, kUpcA, "012345678905+12345", kAddOns},
        ZoneCase{"Ean8BothSides", Bars{BARCODE_EANX, "9638507", 4}, 3.5, 3.5, 3, 0, kEan8, "96385074"},
        ZoneCase{"Ean8AfterUpsideDown", Bars{BARCODE_EANX, "9638507", 6}, 0, 5, 5, 180, kEan8, "96385074"},
        ZoneCase{"UpcEAfterUpsideDown", Bars{BARCODE_UPCE, "123456", 6}, 0, 3, 4, 180, kUpcE, "01234565"},
        ZoneCase{"UpcETwoDigitAddOn", Bars{BARCODE_UPCE, "123456+07", 6}, 5, 0, 5, 0, kUpcE, "01234565+07", kAddOns},
        ZoneCase{"Code128BothSides", Bars{BARCODE_CODE128, "Hello128", 6}, 7.5, 7.5, 4, 0, kCode128, "Hello128"},
        ZoneCase{"Code128BeforeUpsideDown", Bars{BARCODE_CODE128, "12345678", 3.7}, 5, 0, 3, 180, kCode128,
                 "12345678"},
        ZoneCase{"Gs1128AfterUpsideDown", Bars{BARCODE_GS1_128, "[01]09501101530003", 10, 0, GS1_MODE}, 0, 7, 5,
                 180, kCode128, "\\x810109501101530003"},
        ZoneCase{"Code39BothSides", Bars{BARCODE_CODE39, "CODE39", 6}, 5.5, 5.5, 4, 0, kCode39, "*CODE39*"},
        ZoneCase{"Code39BeforeUpsideDown", Bars{BARCODE_CODE39, "CODE39", 3.7}, 6, 0, 3, 180, kCode39, "*CODE39*"},
        ZoneCase{"Code93Before", Bars{BARCODE_CODE93, "CODE93", 3.7}, 7, 0, 3, 0, kCode93, "CODE93"},
        ZoneCase{"Code93BothSidesUpsideDown", Bars{BARCODE_CODE93, "CODE93", 8}, 6.5, 6.5, 3, 180, kCode93,
                 "CODE93"},
        ZoneCase{"ItfBefore", Bars{BARCODE_C25INTER, "12345678", 3.7}, 7, 0, 3, 0, kItf, "12345678"},
        ZoneCase{"ItfBeforeUpsideDown", Bars{BARCODE_C25INTER, "12345678", 8}, 6.5, 0, 3, 180, kItf, "12345678"},
        ZoneCase{"CodabarBothSides", Bars{BARCODE_CODABAR, "A123456B", 3.7}, 8, 8, 4, 0, kCodabar, "a123456b"},
        ZoneCase{"MsiBothSides", Bars{BARCODE_MSI_PLESSEY, "123456", 3.7, 1}, 6.5, 6.5, 4, 0, kMsi, "1234566",
                 "--set MsiEnable=1"},
        ZoneCase{"MsiBeforeUpsideDown", Bars{BARCODE_MSI_PLESSEY, "123456", 3.7, 1}, 7.5, 0, 3, 180, kMsi,
                 "1234566", "--set MsiEnable=1"}),
    [](const ::testing::TestParamInfo<ZoneCase> &info) { return std::string(info.param.name); });

}  // namespace
