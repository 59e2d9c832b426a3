// qmverify on MicroPDF417 symbols and GS1 composites graded through fixed
// apertures no wider than their module: the rows' RAPs keep their
// reflectances, and the drawn contrast sets the grade of the symbol and of a
// composite's component, as it does through the automatic aperture.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

constexpr const char *kOptions = "--set RssEnabled=2 --set UpdfEnter=1 --set PdfEnter=1 --set MilFactor=570";

// Under MilFactor 570 a pixel is 570 / 52 tenths of a mil wide: at 6 pixels a
// module X is 6.6 mil, and the 3, 5 and 6 mil apertures (2.7, 4.6 and 5.5
// pixels) are no wider than a module, so every element keeps the full
// contrast drawn: modulation 100 %, A. The symbol contrast is then the
// drawn one: (220 - 20) / 255 is 78 %, A; (200 - 80) / 255 is 47 %, C.
struct Look {
    int aperture;  // tenths of a mil
    int dark, light;
    char grade;
};

qmtest::Frame render(const qmtest::SymbolSpec &spec, const Look &look)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 6;
    frame.dark = look.dark;
    frame.light = look.light;
    return qmtest::renderFrame(qmtest::encodeSymbol(spec), frame);
}

std::string options(const Look &look)
{
    return std::string(kOptions) + " --set ImageAperture=" + std::to_string(look.aperture);
}

std::string trace(const Look &look)
{
    return "aperture " + std::to_string(look.aperture) + ", grey " + std::to_string(look.dark) + " on " +
           std::to_string(look.light);
}

TEST(QmverifyMicroPdf417FixedAperture, TheDrawnContrastSetsTheGrade)
{
    const struct {
        int columns;
        Look look;
    } cases[] = {{1, {30, 20, 220, 'A'}}, {4, {60, 20, 220, 'A'}}, {2, {50, 80, 200, 'C'}}};
    qmtest::TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns, " + trace(c.look));
        const Line l = qmtest::verify_frame(render(qmtest::microPdf417Spec("FIXED APERTURE", c.columns), c.look),
                                            options(c.look), dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.code, 16);
        EXPECT_EQ(l.data, "FIXED\\x20APERTURE");
        EXPECT_EQ(l.grade, c.look.grade);
    }
}

// The component is graded as its linear part is: the composite's grade and
// the component's own are the drawn contrast's. The data is the linear
// part's (EAN-13 331234567890 with its check digit 3, UPC-E 0123456 with 5,
// GS1-128's FNC1 and AI 01) followed by the component's AI 90.
TEST(QmverifyCompositeFixedAperture, TheComponentIsGradedByTheDrawnContrast)
{
    const struct {
        const char *name;
        qmtest::SymbolSpec spec;
        int code;
        const char *data;
        Look look;
    } cases[] = {
        {"EAN-13 with CC-A", qmtest::compositeSpec(BARCODE_EANX_CC, "331234567890", "[90]ABC", 1), 4,
         "331234567890390ABC", {50, 80, 200, 'C'}},
        {"UPC-E with CC-B", qmtest::compositeSpec(BARCODE_UPCE_CC, "0123456", "[90]ABC", 2), 2, "0123456590ABC",
         {30, 20, 220, 'A'}},
        {"GS1-128 with CC-A", qmtest::compositeSpec(BARCODE_GS1_128_CC, "[01]12345678901231", "[90]ABC", 1), 6,
         "\\x81011234567890123190ABC", {60, 20, 220, 'A'}},
        {"GS1-128 with CC-C", qmtest::compositeSpec(BARCODE_GS1_128_CC, "[01]12345678901231", "[90]ABC", 3), 6,
         "\\x81011234567890123190ABC", {50, 80, 200, 'C'}},
    };
    qmtest::TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + trace(c.look));
        const Line l = qmtest::verify_frame(render(c.spec, c.look), options(c.look), dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.code, c.code);
        EXPECT_EQ(l.data, c.data);
        EXPECT_EQ(l.grade, c.look.grade);
        const std::string print = qmtest::readFile(dir.file("work/print.txt"));
        EXPECT_NE(print.find(std::string("\r\nSecondary Comp Grade: ") + c.look.grade + "("), std::string::npos)
            << print;
    }
}

}  // namespace
