// QR Code through qmverify as a user runs it: zint symbols drawn as camera
// frames decode to zint's data with code 22; mirrored symbols, damage beyond
// the error correction and frames without a QR Code give no QR decode; a
// decoded QR Code or Micro QR leaves its printed report, a well-formed
// "report.xml" and a serial record that agree with qmverify's grade.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

// qmverify's line on the frame with the automatic image aperture and QR Code
// switched on; a decode always has its data.
Line verify(const qmtest::Frame &frame, const std::string &extra = "")
{
    qmtest::TempDir dir;
    return qmtest::verify_frame(frame, "--set ImageAperture=2108 --set QrEnabled=1 " + extra, dir);
}

struct Case {
    const char *name;
    int version;  // zint's option2 (Micro QR: 1-4 for M1-M4)
    int level;    // zint's option1: 1 L ... 4 H
    const char *data;
    double pixels;
    double angle = 0;
    bool inverted = false;
    double blur = 0, noise = 0;
    double tiltX = 0, tiltY = 0;
    double growth = 0;
    int flipped = 0;    // data modules turned to the other colour
    double erased = 0;  // share of the dark modules erased
    bool mirrored = false;
    const char *extra = "";
    bool micro = false;
    double right = 0, down = 0;  // pixels from the frame's centre
};

qmtest::Frame draw(const Case &c)
{
    qmtest::SymbolSpec s;
    s.symbology = c.micro ? BARCODE_MICROQR : BARCODE_QRCODE;
    s.option1 = c.level;
    s.option2 = c.version;
    s.data = c.data;
    s.quietZones = true;
    const qmtest::Symbol symbol = qmtest::encodeSymbol(s);
    qmtest::FrameSpec f = qmtest::camera_look(c);
    f.centreX = f.width / 2.0 + c.right;
    f.centreY = f.height / 2.0 + c.down;
    // Data modules of the lower right area, away from every function pattern.
    const int size = c.micro ? 9 + 2 * c.version : 17 + 4 * c.version;
    for (int k = 0; k < c.flipped; ++k) {
        const qmtest::ModuleRef m{size - 3 - (k % 4), size - 2 - 2 * (k / 4), 0};
        (symbol.module(m.row, m.col).dark ? f.damage.erase : f.damage.blacken).push_back(m);
    }
    f.damage.eraseFraction = c.erased;
    f.damage.seed = 5;
    return qmtest::renderFrame(symbol, f);
}

class QrFrames : public ::testing::TestWithParam<Case> {};

TEST_P(QrFrames, DecodeToZintsDataWithCodeTwentyTwo)
{
    const Case &c = GetParam();
    const Line l = verify(draw(c), c.extra);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, 22);
    EXPECT_EQ(l.data, c.data);
}

Case symbol(const char *name, int version, int level, const char *data, double pixels)
{
    Case c{};
    c.name = name;
    c.version = version;
    c.level = level;
    c.data = data;
    c.pixels = pixels;
    return c;
}

Case with(Case c, const char *name, void (*change)(Case &))
{
    c.name = name;
    change(c);
    return c;
}

// A 3-pixel module of this camera is 3.3 mil. These symbols are verified at
// a QR aperture of 3 mil, narrower than their X, which the run keeps.
const char kThreeMil[] = "--set QrAperture=30";

// Version and angle of a 3-pixel symbol verified at 3 mil.
Case three_pixels(const char *name, int version, double angle)
{
    Case c{};
    c.name = name;
    c.version = version;
    c.level = 2;
    c.data = "QUILMARK-3PX";
    c.pixels = 3;
    c.angle = angle;
    c.extra = kThreeMil;
    return c;
}

const Case kV4 = symbol("", 4, 2, "QUILMARK-QR-4-M-0123456789", 5);

// A thousand digits: a symbol of version 37 and up at level Q filling most
// of the frame at four to five pixels a module, whose data area shows
// hundreds of runs like a finder's before its lower-left finder.
const char *thousand_digits()
{
    static const std::string digits = [] {
        std::string s;
        for (int k = 0; k < 100; ++k)
            s += "1234567890";
        return s;
    }();
    return digits.c_str();
}

// Version 2 turned 0 to 345 degrees in steps of 15, named by its turn.
std::vector<Case> rotations()
{
    std::vector<Case> cases;
    for (int a = 0; a < 360; a += 15) {
        Case c = symbol("", 2, 2, "QUILMARK-QR-2-M", 5);
        c.angle = a;
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, QrFrames,
    ::testing::Values(
        symbol("V1L", 1, 1, "QR-18004-L", 6), symbol("V1H", 1, 4, "QR-1-H", 6),
        symbol("V2Q", 2, 3, "QUILMARK-2-Q", 6), symbol("V3M", 3, 2, "QUILMARK-QR-3-M-01234", 5),
        symbol("V5H", 5, 4, "QUILMARK-QR-5-H-0123456789", 5), symbol("V6L", 6, 1, "QUILMARK-QR-6-L", 4),
        symbol("V7M", 7, 2, "QUILMARK-QR-7-M-0123456789", 4), symbol("V8Q", 8, 3, "QUILMARK-QR-8-Q", 4),
        symbol("V10H", 10, 4, "QUILMARK-QR-10-H-0123456789", 4),
        symbol("V25L", 25, 1, "QUILMARK-QR-25-L-0123456789", 4),
        symbol("V25Q", 25, 3, "QUILMARK-QR-25-Q-0123456789", 4),
        symbol("V40QAt4Point7px", 40, 3, thousand_digits(), 4.7),
        symbol("V37QAt4Point6px", 37, 3, thousand_digits(), 4.6),
        symbol("V3At8px", 3, 1, "QUILMARK-QR-3-L-8PX", 8), symbol("V5At10px", 5, 4, "QUILMARK-QR-5-H-10PX", 10),
        symbol("V4At12px", 4, 2, "QUILMARK-QR-4-M-0123456789", 12), with(kV4, "V4Turned10", [](Case &c) { c.angle = 10; }),
        with(kV4, "V4Turned30", [](Case &c) { c.angle = 30; }), with(kV4, "V10Turned30", [](Case &c) {
            c.version = 10;
            c.angle = 30;
        }),
        with(kV4, "Inverted", [](Case &c) { c.inverted = true; }), with(kV4, "Blurred", [](Case &c) { c.blur = 1.5; }),
        with(kV4, "Noisy", [](Case &c) { c.noise = 12; }),
        with(kV4, "Tilted",
             [](Case &c) {
                 c.tiltX = 20;
                 c.tiltY = 10;
             }),
        // Seen in perspective about the other axis, about both, and about
        // both against each other on a turned grid of alignment patterns.
        with(kV4, "TiltedAboutTheOtherAxis", [](Case &c) { c.tiltY = 30; }),
        with(kV4, "TiltedThirtyAboutBothAxes",
             [](Case &c) {
                 c.tiltX = 30;
                 c.tiltY = 30;
             }),
        with(kV4, "V7TiltedAgainstEachOtherTurned35",
             [](Case &c) {
                 c.version = 7;
                 c.angle = 35;
                 c.tiltX = -30;
                 c.tiltY = 30;
             }),
        // Away from the frame's centre, where the threshold disc around it
        // sees only the background.
        with(kV4, "At4px160pxRightOfCentre",
             [](Case &c) {
                 c.pixels = 4;
                 c.right = 160;
             }),
        with(kV4, "At4pxNearTheFrameCorner",
             [](Case &c) {
                 c.pixels = 4;
                 c.right = -500;
                 c.down = 360;
             }),
        with(kV4, "PrintGrowth20", [](Case &c) { c.growth = 0.2; }),
        with(kV4, "PrintShrink15", [](Case &c) { c.growth = -0.15; }),
        with(kV4, "SixFlippedModules", [](Case &c) { c.flipped = 6; }),
        with(symbol("", 10, 2, "QUILMARK-QR-10-M", 6), "V10Turned45", [](Case &c) { c.angle = 45; }),
        with(symbol("", 10, 2, "QUILMARK-QR-10-M", 4), "V10At4pxTurned45", [](Case &c) { c.angle = 45; }),
        with(kV4, "AutomaticAperture", [](Case &c) { c.extra = "--set QrAperture=0"; }),
        // Level 3-pixel modules are merged at 5 and 12 mil; the ladder finds
        // them at its small rung.
        with(three_pixels("", 4, 0), "V4At3pxAutomaticAperture", [](Case &c) { c.extra = "--set QrAperture=0"; }),
        with(kV4, "DirectPartMarkGrading", [](Case &c) { c.extra = "--set NewGrade=1"; }),
        with(kV4, "SpecularLighting", [](Case &c) { c.extra = "--set SpecularMode=1"; }),
        with(kV4, "DotPeenWithStickSizes",
             [](Case &c) { c.extra = "--set DotPeen=1 --set NewGrade=1 --set StickMin=40 --set StickMax=80"; })),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

Case micro(const char *name, int version, int level, const char *data, double angle)
{
    Case c = symbol(name, version, level, data, 6);
    c.micro = true;
    c.angle = angle;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    MicroQr, QrFrames,
    ::testing::Values(micro("M1", 1, 1, "12345", 0), micro("M1Turned90", 1, 1, "12345", 90),
                      micro("M2L", 2, 1, "AB12", 0), micro("M2MTurned180", 2, 2, "AB12", 180),
                      micro("M3L", 3, 1, "MICRO3", 0), micro("M3MTurned270", 3, 2, "MICRO3", 270),
                      micro("M4L", 4, 1, "MICROQR4", 0), micro("M4QTurned30", 4, 3, "MICROQR4", 30),
                      micro("M4MTurned135", 4, 2, "MICROQR4", 135),
                      with(micro("", 2, 1, "AB12", 15), "M2Inverted", [](Case &c) { c.inverted = true; }),
                      with(micro("", 4, 1, "MICROQR4", 0), "M4At4pxNoisy",
                           [](Case &c) {
                               c.pixels = 4;
                               c.noise = 8;
                           })),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

// Three pixels a module on the axes and, on the slanted pass's lines, across
// the diagonals, where a finder's run pattern is two samples a module.
INSTANTIATE_TEST_SUITE_P(
    ThreePixels, QrFrames,
    ::testing::Values(three_pixels("V4", 4, 0), three_pixels("V7Turned90", 7, 90),
                      three_pixels("V10Turned180", 10, 180), three_pixels("V25Turned270", 25, 270),
                      three_pixels("V25Turned30", 25, 30), three_pixels("V25Turned135", 25, 135),
                      three_pixels("V25Turned225", 25, 225), three_pixels("V25Turned315", 25, 315)),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Rotations, QrFrames, ::testing::ValuesIn(rotations()),
                         [](const ::testing::TestParamInfo<Case> &i) {
                             return "V2Turned" + std::to_string(int(i.param.angle));
                         });

// Clean symbols through the automatic image aperture, which starts at the
// built-in QR aperture of 5 mil. A pixel of this camera is 570 / 52 tenths
// of a mil, so a module of 3 pixels is 3.3 mil, one of 4 pixels 4.4 mil: a
// symbol whose X is narrower than the start is graded at 0.8 X (ISO/IEC
// 15415 where no application names an aperture), which leaves a clean
// symbol A, and the report names that aperture in whole mils; modules of
// 5 pixels (5.5 mil) and more are graded at the start. Level 3-pixel
// symbols read as turned ones do.
struct SmallModules {
    int version;
    const char *data;
    double pixels;
    bool micro = false;
};

class QrSmallModules : public ::testing::TestWithParam<SmallModules> {};

TEST_P(QrSmallModules, CleanSymbolsGradeAAtTheApertureTheirXCallsFor)
{
    const SmallModules &y = GetParam();
    const int x = int(y.pixels * 570 / 52 + 0.5);
    const int aperture = x < 50 ? int(0.8 * x) : 50;
    char grade[32];
    std::snprintf(grade, sizeof grade, "\r\n4.0/%02d/660\r\n", (aperture + 5) / 10);
    // Micro QR modules under 5 pixels are found level or slightly turned only.
    const std::vector<double> angles = y.micro ? std::vector<double>{0, 20} : std::vector<double>{0, 3, 20, 45, 90};
    for (const double angle : angles) {
        SCOPED_TRACE(testing::Message() << angle << " deg");
        Case c = y.micro ? micro("", y.version, 1, y.data, angle) : symbol("", y.version, 2, y.data, y.pixels);
        c.pixels = y.pixels;
        c.angle = angle;
        qmtest::TempDir dir;
        qmtest::writePgm(draw(c), dir.file("frame.pgm"));
        const qmtest::ToolRun run = qmtest::run_verifier(
            "--set ImageAperture=2108 --set QrEnabled=1 " + dir.file("frame.pgm") + " " + dir.file("work"), dir);
        const Line l = qmtest::parse(run.out);
        EXPECT_EQ(l.data, c.data);
        EXPECT_EQ(l.grade, 'A');
        const std::string print = qmtest::readFile(dir.file("work") + "/print.txt");
        EXPECT_NE(print.find(grade), std::string::npos) << print;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, QrSmallModules,
    ::testing::Values(SmallModules{1, "QR-1-3PX", 3}, SmallModules{1, "QR-1-3PX", 3.2}, SmallModules{1, "QR-1-3PX", 3.5},
                      SmallModules{1, "QR-1-3PX", 4}, SmallModules{3, "QUILMARK-QR-3", 3},
                      SmallModules{3, "QUILMARK-QR-3", 3.2}, SmallModules{3, "QUILMARK-QR-3", 3.5},
                      SmallModules{3, "QUILMARK-QR-3", 4}, SmallModules{7, "QUILMARK-QR-7", 3},
                      SmallModules{7, "QUILMARK-QR-7", 3.2}, SmallModules{7, "QUILMARK-QR-7", 3.5},
                      SmallModules{7, "QUILMARK-QR-7", 4}, SmallModules{3, "QUILMARK-QR-3", 5},
                      SmallModules{3, "QUILMARK-QR-3", 12}, SmallModules{4, "MICROQR4", 3, true}),
    [](const ::testing::TestParamInfo<SmallModules> &i) {
        return std::string(i.param.micro ? "M" : "V") + std::to_string(i.param.version) + "At" +
               std::to_string(int(i.param.pixels * 10)) + "TenthsOfAPixel";
    });

class NoQrFrames : public ::testing::TestWithParam<Case> {};

TEST_P(NoQrFrames, GiveNoQrDecode)
{
    const Line l = verify(draw(GetParam()));
    EXPECT_NE(l.decoded, 1) << l.data;
    EXPECT_NE(l.code, 22) << l.data;
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, NoQrFrames,
    ::testing::Values(with(kV4, "Mirrored", [](Case &c) { c.mirrored = true; }),
                      with(kV4, "DamageBeyondCorrection", [](Case &c) { c.erased = 0.3; })),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

TEST(QrWithoutSymbol, BlankNoiseDataMatrixAndCode39GiveNoQrDecode)
{
    const std::vector<std::pair<const char *, qmtest::Frame>> frames = {
        {"blank", qmtest::frame_of([](int, int) { return 200; })},
        {"noise", qmtest::frame_of([](int r, int c) { return int((unsigned(r * 7919 + c * 104729) * 2654435761u) >> 24); })},
        {"datamatrix", qmtest::symbol_frame(BARCODE_DATAMATRIX, "DATA MATRIX FRAME")},
        {"code39", qmtest::symbol_frame(BARCODE_CODE39, "CODE39")},
    };
    for (const auto &f : frames) {
        const Line l = verify(f.second);
        EXPECT_NE(l.code, 22) << f.first;
    }
}

// The reports of a QR Code (version 2-M) and a Micro QR (M3-M) symbol: the
// printed report names the symbology and states the grade qmverify gives,
// the entry of the well-formed "report.xml" holds the same grade and value,
// the codewords the general characteristics count (ISO/IEC 18004: 44 for
// version 2, 17 for M3), and the serial record starts with the symbology.
TEST(QrReports, PrintedXmlAndSerialReportsAgree)
{
    const struct {
        Case symbol;
        const char *name;
        int codewords;
    } cases[] = {{symbol("", 2, 2, "QUILMARK-QR-2-M", 6), "QR", 44}, {micro("", 3, 2, "MICRO3", 0), "uQR", 17}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::TempDir dir;
        qmtest::writePgm(draw(c.symbol), dir.file("frame.pgm"));
        const qmtest::ToolRun run = qmtest::run_verifier(
            "--set QrEnabled=1 --set PrintAve=1 --set PrintCodewords=1 --set AutoSend=1 --set ComPort=2 " +
                dir.file("frame.pgm") + " " + dir.file("work"),
            dir);
        ASSERT_EQ(run.status, 0) << run.err;
        const Line l = qmtest::parse(run.out);
        ASSERT_EQ(l.data, c.symbol.data);
        const std::string work = dir.file("work");
        const std::string lint = "xmllint --noout " + work + "/report.xml 2>" + dir.file("lint.txt");
        EXPECT_EQ(std::system(lint.c_str()), 0) << qmtest::readFile(dir.file("lint.txt"));

        char grade[32];
        std::snprintf(grade, sizeof grade, "%c(%.1f)", l.grade, l.value);
        const std::string print = qmtest::readFile(work + "/print.txt");
        EXPECT_NE(print.find(std::string("Symbology: ") + c.name + "\r\nData:\r\n" + c.symbol.data), std::string::npos)
            << print;
        EXPECT_NE(print.find(std::string("Overall ISO15415 Grade: ") + grade + "\r\n"), std::string::npos) << print;
        EXPECT_NE(print.find("Total Codewords: " + std::to_string(c.codewords) + "\r\n"), std::string::npos) << print;
        EXPECT_NE(print.find(std::string(c.name) + " Codewords:\r\n"), std::string::npos) << print;

        const std::string xml = qmtest::readFile(work + "/report.xml");
        EXPECT_NE(xml.find(std::string("<SymbologyType>") + c.name + "</SymbologyType>"), std::string::npos);
        const std::string grades = qmtest::section(xml, 1);
        EXPECT_EQ(qmtest::texts(grades, "Standard").at(0), "ISO15415") << grades;
        EXPECT_EQ(qmtest::texts(grades, "Grade").at(0), std::string(1, l.grade)) << grades;
        char value[8];
        std::snprintf(value, sizeof value, "%.1f", l.value);
        EXPECT_EQ(qmtest::texts(grades, "ValueGrade").at(0), value) << grades;
        EXPECT_EQ(qmtest::texts(qmtest::section(xml, 13), "Value").size(), static_cast<size_t>(c.codewords));

        const std::string serial = qmtest::readFile(work + "/serial.txt");
        EXPECT_EQ(serial.rfind(std::string("Symbology: ") + c.name + ", Data:" + c.symbol.data + ", Overall ISO15415 Grade: " +
                                   l.grade + "(",
                               0),
                  0u)
            << serial;
    }
}

}  // namespace
