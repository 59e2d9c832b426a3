// qmverify as a user runs it: rendered frames in, one result line and an
// exit status out.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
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
using qmtest::expect_one_line;
using qmtest::expect_reports_agree;
using qmtest::parse;
using qmtest::run_tool;
using qmtest::run_verifier;

// A Code 39 symbol of "CODE39" with its quiet zones, X pixels per module,
// printed with the given grey levels.
std::string render_code39(const qmtest::TempDir &dir, double pixelsPerModule, int dark, int light, double blur = 0)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE39";
    spec.quietZones = true;
    spec.height = 30;
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = pixelsPerModule;
    frame.dark = dark;
    frame.light = light;
    frame.blurSigma = blur;
    const std::string path = dir.file("frame.pgm");
    qmtest::writePgm(qmtest::renderFrame(symbol, frame), path);
    return path;
}

// Clean Code 39 frames whose grade the drawn contrast decides; the grade
// value is the band's whole grade.
struct ContrastCase {
    const char *name;
    double pixelsPerModule;
    int dark;
    int light;
    double blur;
    const char *options;
    char grade;
};

class ContrastBands : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastBands, TheDrawnContrastSetsTheGrade)
{
    qmtest::TempDir dir;
    const ContrastCase &c = GetParam();
    const std::string frame = render_code39(dir, c.pixelsPerModule, c.dark, c.light, c.blur);
    const ToolRun r = run_verifier(std::string(c.options) + frame + " " + dir.file("work"), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_one_line(r.out);
    const Line l = parse(r.out);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, 5);
    EXPECT_EQ(l.data, "*CODE39*");
    EXPECT_EQ(l.grade, c.grade) << r.out;
    const double band = c.grade == 'A' ? 4.0 : c.grade == 'B' ? 3.0 : c.grade == 'C' ? 2.0 : c.grade == 'D' ? 1.0 : 0.0;
    EXPECT_NEAR(l.value, band, 0.05) << r.out;
    expect_reports_agree(l, dir.file("work"));
}

std::string ContrastName(const ::testing::TestParamInfo<ContrastCase> &info)
{
    return info.param.name;
}

// X = 8 pixels (8.8 mil at the default pixel size), aperture 6 mil (fixed,
// the default): every parameter but symbol contrast passes with A, so the
// symbol grade is the symbol-contrast band of the drawn grey levels
// (reflectance = grey / 255 with the default levels 0 and 255).
INSTANTIATE_TEST_SUITE_P(
    Code39X8px, ContrastBands,
    ::testing::Values(ContrastCase{"SC80", 8.0, 16, 220, 0.0, "", 'A'},   // 80 %
                      ContrastCase{"SC62", 8.0, 62, 220, 0.0, "", 'B'},   // 62 %
                      ContrastCase{"SC47", 8.0, 80, 200, 0.0, "", 'C'},   // 47 %
                      ContrastCase{"SC29", 8.0, 66, 140, 0.0, "", 'D'}),  // 29 %, Rmin 26 % of Rmax 55 %
    ContrastName);

TEST(Qmverify, AutomaticApertureStillGradesACleanSymbolAboutFour)
{
    // X = 8 pixels; the automatic bit (2048) alone: the ladder starts at 3 mil
    // and the grading pass takes the aperture the X dimension asks for.
    qmtest::TempDir dir;
    const std::string frame = render_code39(dir, 8.0, 20, 220);
    const ToolRun r = run_verifier("--set ImageAperture=2048 " + frame + " " + dir.file("work"), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const Line l = parse(r.out);
    EXPECT_EQ(l.data, "*CODE39*");
    EXPECT_GE(l.value, 3.5) << r.out;
    expect_reports_agree(l, dir.file("work"));
}

// A grey stripe down the middle of the start character's wide space: the
// space's reflectance dips from the light level to the stripe's grey, so its
// element reflectance non-uniformity is light - grey against a symbol
// contrast of light - dark. X = 10 pixels, aperture 6 mil fixed (the
// default, about 5.5 pixels across): the stripe is 8 pixels wide and leaves 6
// light pixels on each side, so the aperture sees the full dip and the full
// light level. Every other parameter grades A; the defects band sets the
// grade.
struct DefectCase {
    const char *name;
    int stripeGrey;
    char grade;
};

class DefectBands : public ::testing::TestWithParam<DefectCase> {};

TEST_P(DefectBands, TheDipSetsTheGrade)
{
    qmtest::TempDir dir;
    const DefectCase &c = GetParam();
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE39";
    spec.quietZones = true;
    spec.height = 30;
    qmtest::FrameSpec frameSpec;
    frameSpec.pixelsPerModule = 10.0;
    frameSpec.dark = 20;
    frameSpec.light = 220;
    qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec);
    const int width = frame.width;
    auto pixel = [&](int row, int column) -> unsigned char & {
        return frame.pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
    };
    // The start character's first bar and the wide space after it, on the
    // middle row.
    const int middle = frame.height / 2;
    int column = 0;
    while (column < width && pixel(middle, column) > 120)
        ++column;
    const int firstBar = column;
    while (column < width && pixel(middle, column) <= 120)
        ++column;
    const int spaceStart = column;
    while (column < width && pixel(middle, column) > 120)
        ++column;
    const int spaceEnd = column;
    ASSERT_EQ(spaceEnd - spaceStart, 20);
    for (int row = 0; row < frame.height; ++row) {
        if (pixel(row, firstBar + 5) > 120)
            continue;
        for (int x = spaceStart + 6; x < spaceEnd - 6; ++x)
            pixel(row, x) = static_cast<unsigned char>(c.stripeGrey);
    }
    qmtest::writePgm(frame, dir.file("frame.pgm"));
    const ToolRun r = run_verifier(dir.file("frame.pgm") + " " + dir.file("work"), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const Line l = parse(r.out);
    EXPECT_EQ(l.data, "*CODE39*");
    EXPECT_EQ(l.grade, c.grade) << r.out;
    const double band = c.grade == 'A' ? 4.0 : c.grade == 'B' ? 3.0 : c.grade == 'C' ? 2.0 : c.grade == 'D' ? 1.0 : 0.0;
    EXPECT_NEAR(l.value, band, 0.05) << r.out;
    expect_reports_agree(l, dir.file("work"));
}

INSTANTIATE_TEST_SUITE_P(
    Code39X10px, DefectBands,
    ::testing::Values(DefectCase{"Dip10", 200, 'A'},    // 20 / 200 = 10 %
                      DefectCase{"Dip17", 186, 'B'},    // 34 / 200 = 17 %
                      DefectCase{"Dip23", 174, 'C'},    // 46 / 200 = 23 %
                      DefectCase{"Dip28", 164, 'D'},    // 56 / 200 = 28 %
                      DefectCase{"Dip35", 150, 'F'}),   // 70 / 200 = 35 %
    [](const ::testing::TestParamInfo<DefectCase> &info) { return std::string(info.param.name); });

// Low-contrast print seen through a soft lens: X = 6 pixels (6.6 mil),
// aperture 5 mil fixed (4.6 pixels across, a spread of 1.14 pixels). Lens
// blur and aperture spread an edge over sigma = sqrt(2.1^2 + 1.14^2) = 2.4
// pixels (blur 0.35 X) or sqrt(2.52^2 + 1.14^2) = 2.8 (blur 0.42 X). The
// centre of a narrow bar, 3 pixels from both its edges, is lifted by
// 2 x (1 - Phi(3 / sigma)) of the contrast, 2 x 0.105 or 2 x 0.139, and a
// narrow space lowered as much, so a narrow space between narrow bars stands
// (110 - 49) x (1 - 4 x 0.105) = 35 or (125 - 50) x (1 - 4 x 0.139) = 33 grey
// levels above them: 13.7 % and 12.9 % of the full range 255, below the 15 %
// that ECmin needs, whatever the modulation correction makes of it.
INSTANTIATE_TEST_SUITE_P(
    Code39X6pxLowEdgeContrast, ContrastBands,
    ::testing::Values(ContrastCase{"Grey110On49Blur035X", 6.0, 49, 110, 0.35 * 6, "--set ImageAperture=50 ", 'F'},
                      ContrastCase{"Grey125On50Blur042X", 6.0, 50, 125, 0.42 * 6, "--set ImageAperture=50 ", 'F'}),
    ContrastName);

// Clean Code 39 frames of "CODE39" from 2 to 8 pixels per module, verified
// with one setting changed at a time from its default (ImageAperture 60,
// MilFactor 570, mask 3): apertures of none, 3, 5, 10 and the largest mils
// and automatic (2108, 0x800 + 60), pixel sizes that make every aperture huge
// (1, and 0 which stands for 17.7) or tiny (65535), and the linear pass alone
// or every bit. A line is either a decode of the encoded text as Code 39 or
// the plain no-decode line; never an error, never a decode without data. With
// the automatic aperture every frame from 3 pixels per module decodes: the
// ladder's 3-mil attempt fits X = 3.3 mil and up.
struct SweepCase {
    double pixelsPerModule;
    const char *factor;
};

class ToolSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(ToolSweep, EveryLineIsADecodeWithItsDataOrNone)
{
    const SweepCase &c = GetParam();
    const std::string factor = c.factor;
    const std::vector<std::string> values =
        factor == "ImageAperture" ? std::vector<std::string>{"0", "30", "50", "100", "2108", "32767"}
        : factor == "MilFactor"   ? std::vector<std::string>{"0", "1", "570", "65535"}
                                  : std::vector<std::string>{"1", "3", "65535"};
    qmtest::TempDir dir;
    const std::string frame = render_code39(dir, c.pixelsPerModule, 20, 220);
    for (const std::string &value : values) {
        const std::string option = factor == "mask" ? "--mask " + value : "--set " + factor + "=" + value;
        const ToolRun r = run_verifier(option + " " + frame + " " + dir.file("work"), dir);
        const std::string context = option + " X " + std::to_string(c.pixelsPerModule) + ": " + r.out + r.err;
        ASSERT_TRUE(r.status == 0 || r.status == 1) << context;
        expect_one_line(r.out);
        if (r.status == 1) {
            EXPECT_EQ(r.out, "decoded=0 code=0 grade=F value=0.0 data=\n") << context;
            EXPECT_FALSE(factor == "ImageAperture" && value == "2108" && c.pixelsPerModule >= 3.0) << context;
            continue;
        }
        const Line l = parse(r.out);
        EXPECT_EQ(l.decoded, 1) << context;
        EXPECT_EQ(l.code, 5) << context;
        EXPECT_EQ(l.data, "*CODE39*") << context;
    }
}

std::string SweepName(const ::testing::TestParamInfo<SweepCase> &info)
{
    std::string x = std::to_string(info.param.pixelsPerModule);
    x = x.substr(0, x.find('.') + 2);
    x[x.find('.')] = '_';
    return "X" + x + "px" + info.param.factor;
}

std::vector<SweepCase> SweepCases()
{
    std::vector<SweepCase> cases;
    for (double x : {2.0, 2.8, 3.0, 3.1, 4.0, 5.0, 8.0})
        for (const char *factor : {"ImageAperture", "MilFactor", "mask"})
            cases.push_back(SweepCase{x, factor});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Code39, ToolSweep, ::testing::ValuesIn(SweepCases()), SweepName);

// A light 1280 x 960 frame without a symbol, "blank.pgm" in dir.
void write_blank_frame(const qmtest::TempDir &dir)
{
    qmtest::Frame blank;
    blank.width = 1280;
    blank.height = 960;
    blank.pixels.assign(static_cast<size_t>(blank.width) * static_cast<size_t>(blank.height), 200);
    qmtest::writePgm(blank, dir.file("blank.pgm"));
}

TEST(Qmverify, ABlankFrameDecodesNothing)
{
    qmtest::TempDir dir;
    write_blank_frame(dir);
    const ToolRun r = run_tool(dir.file("blank.pgm") + " " + dir.file("work"), dir);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "decoded=0 code=0 grade=F value=0.0 data=\n");
    EXPECT_TRUE(qmtest::fileExists(dir.file("work/tsp.dat")));
    // The stacked pattern tables are installed with the program: the engine
    // starts with its composite decoding on and says nothing about them.
    EXPECT_EQ(r.err.find("Could not allocate memory for CCA"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("DTDIST.DAT"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("RTDIST.DAT"), std::string::npos) << r.err;
}

// The golden files of the undecoded report, written by hand.
std::string fixture(const std::string &name)
{
    const char *source = std::getenv("QM_SOURCE_DIR");
    return qmtest::readFile(std::string(source != nullptr ? source : ".") +
                            "/tests/engine/report/fixtures/undecoded/" + name);
}

// 0 when xmllint parses the file.
int xmllint(const std::string &path)
{
    return std::system(("xmllint --noout " + path + " 2>/dev/null").c_str());
}

std::string blank_frame(const qmtest::TempDir &dir)
{
    qmtest::Frame blank;
    blank.width = 1280;
    blank.height = 960;
    blank.pixels.assign(static_cast<size_t>(blank.width) * static_cast<size_t>(blank.height), 200);
    qmtest::writePgm(blank, dir.file("blank.pgm"));
    return dir.file("blank.pgm");
}

// A frame without a symbol, verified as the bridge does with Data Matrix on
// (the two-dimensional pass only), with an operator, a company text and a
// calibration date: the four report files are the golden ones. The Data
// Matrix search ran at its built-in aperture of 5.0 mil, which they name; the
// frame's levels, 200 throughout, read 78 % as its Rl and Rd.
TEST(Qmverify, AFrameWithoutASymbolLeavesTheUndecodedReports)
{
    ASSERT_NE(std::getenv("QM_SOURCE_DIR"), nullptr) << "run through ctest";
    qmtest::TempDir dir;
    const std::string frame = blank_frame(dir);
    ASSERT_EQ(mkdir(dir.file("work").c_str(), 0755), 0);
    qmtest::writeFile(dir.file("work/compinfo.txt"), "ACME\r\n");
    const ToolRun r = run_tool("--mask 2 --set DmxEnabled=1 --set PrintCompanyInfo=1 --set AutoSend=1 "
                               "--user \"Ann O'Hara\" --company \"ACME & Sons\" --calibrated \"2024-03-05 10:20:30\" " +
                                   frame + " " + dir.file("work"),
                               dir);
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char *name : {"report.xml", "tsp.dat", "print.txt", "report.html"})
        EXPECT_EQ(qmtest::readFile(dir.file(std::string("work/") + name)), fixture(name)) << name;
    EXPECT_EQ(xmllint(dir.file("work/report.xml")), 0);
    // With AutoSend set the serial record is written too. The frame's
    // highest and lowest level, 200, reads 200 / 255 = 78 % against the
    // built-in levels 0 and 255.
    const std::string serial = qmtest::readFile(dir.file("work/serial.txt"));
    EXPECT_EQ(serial.rfind("Symbology: SYMBOL NOT DECODED, Rl/Rd: 78/78, SC: 0%, ", 0), 0u) << serial;
}

// A decoded Code 39 frame: the header, the (still empty) linear body, and a
// report.xml with the decoded data; the picture section only with a
// "report.jpeg" in the working folder.
TEST(Qmverify, ADecodedCode39LeavesItsReports)
{
    qmtest::TempDir dir;
    const std::string frame = render_code39(dir, 8.0, 20, 220);
    for (const bool picture : {false, true}) {
        const std::string work = dir.file(picture ? "with" : "without");
        ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
        if (picture)
            qmtest::writeFile(work + "/report.jpeg", "foobar");
        const ToolRun r = run_tool("--set AutoSend=1 " + frame + " " + work, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        expect_reports_agree(parse(r.out), work);
        EXPECT_EQ(xmllint(work + "/report.xml"), 0);
        const std::string xml = qmtest::readFile(work + "/report.xml");
        // "*CODE39*", without the string's terminating zero byte.
        EXPECT_NE(xml.find("    <SymbolData symbolID=\"0\">\n"
                           "        <SymbologyType>C39</SymbologyType>\n"
                           "        <RawData>\n"
                           "            <AsciiFrm>\n"
                           "                KkNPREUzOSo=\n"
                           "            </AsciiFrm>\n"
                           "        </RawData>\n"),
                  std::string::npos)
            << xml;
        const std::string pictureSection = "        <ReportSection sectionType=\"Image\" sectionTitle=\"Image\" "
                                           "sectionID=\"21\">\n"
                                           "            <BinaryData>\n"
                                           "                Zm9vYmFy\n"
                                           "            </BinaryData>\n"
                                           "        </ReportSection>\n";
        EXPECT_EQ(xml.find(pictureSection) != std::string::npos, picture) << xml;
        EXPECT_EQ(xml.find("sectionID=\"21\"") != std::string::npos, picture) << xml;
        const std::string print = qmtest::readFile(work + "/print.txt");
        EXPECT_EQ(print.rfind("\r\n  Brenwix Quilmark \r\n01/01/2024 12:00:00\r\nSoftware Version: qmverify\r\n"
                              "Unit Serial: QMVERIFY\r\nCalibration Date: \r\n \r\n",
                              0),
                  0u)
            << print;
        EXPECT_TRUE(qmtest::fileExists(work + "/tsp.dat"));
        EXPECT_TRUE(qmtest::fileExists(work + "/report.html"));
        EXPECT_TRUE(qmtest::fileExists(work + "/serial.txt"));
    }
}

TEST(Qmverify, AnUnknownSettingIsAnError)
{
    qmtest::TempDir dir;
    const std::string frame = render_code39(dir, 8.0, 20, 220);
    const ToolRun r = run_tool("--set NoSuchSetting=1 " + frame + " " + dir.file("work"), dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("NoSuchSetting"), std::string::npos);
}

struct BadImage {
    const char *name;
    std::string bytes;
};

// An 8-bit BMP header (file and info header, grey palette not included)
// for the given width and raw height field.
std::string bmp_header(uint32_t width, uint32_t rawHeight)
{
    std::string h(54, '\0');
    const auto put = [&h](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            h[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    h[0] = 'B';
    h[1] = 'M';
    put(10, 54 + 1024, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, rawHeight, 4);
    put(26, 1, 2);
    put(28, 8, 2);
    return h + std::string(1024, '\0');
}

std::string pgm_header(int width, int height, int maxval)
{
    return "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n" + std::to_string(maxval) + "\n";
}

class MalformedInput : public ::testing::TestWithParam<BadImage> {};

TEST_P(MalformedInput, ExitsTwoWithAMessage)
{
    qmtest::TempDir dir;
    qmtest::writeFile(dir.file("bad.img"), GetParam().bytes);
    const ToolRun r = run_tool(dir.file("bad.img") + " " + dir.file("work"), dir);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(r.err.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Images, MalformedInput,
    ::testing::Values(BadImage{"Empty", ""},
                      BadImage{"TruncatedHeader", "P5\n1280"},
                      BadImage{"TruncatedPixels", pgm_header(1280, 960, 255) + std::string(1000, '\x80')},
                      BadImage{"HeaderLargerThanData", pgm_header(2048, 1536, 255) + std::string(1280 * 960, 'x')},
                      BadImage{"SixteenBitDepth", pgm_header(1280, 960, 65535) + std::string(1280 * 960 * 2, 'x')},
                      BadImage{"WrongSize", pgm_header(640, 480, 255) + std::string(640 * 480, 'x')},
                      BadImage{"NotAnImage", "hello world"},
                      BadImage{"HugeDimensions", pgm_header(99999, 99999, 255)},
                      BadImage{"TruncatedBmp", std::string("BM") + std::string(20, '\0')},
                      // The height field of a top-down file at its most negative.
                      BadImage{"BmpHeightMinus2To31", bmp_header(1280, 0x80000000u) + std::string(1280 * 960, 'x')}),
    [](const ::testing::TestParamInfo<BadImage> &info) { return std::string(info.param.name); });

// What a user may hand the tool besides an image file: each is refused with
// exit 2 and a message naming the cause, at once.
// Only a regular file is read as IMAGE: a directory, a FIFO without a writer
// and a device are refused at once with a message (a FIFO used to hold the
// tool for ever), and so is a file larger than any frame.
TEST(QmverifyHostile, AnImageThatIsNoRegularFileIsRefusedAtOnce)
{
    qmtest::TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.pgm").c_str(), 0600), 0);
    qmtest::writeFile(dir.file("huge.pgm"), std::string(2048u * 1536u + 64u * 1024u + 1u, '\0'));
    struct Case {
        std::string image;
        const char *message;
    };
    std::vector<Case> cases = {{dir.path(), "is a directory"},
                               {dir.file("fifo.pgm"), "is a FIFO"},
                               {dir.file("huge.pgm"), "is larger than any supported frame"}};
    // A private node of the zero device, where this process may make one.
    if (mknod(dir.file("zero.pgm").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0)
        cases.push_back({dir.file("zero.pgm"), "is a device"});
    else
        std::fprintf(stderr, "no device node here (%s): the device case is left out\n", std::strerror(errno));
    for (const Case &c : cases) {
        const ToolRun r = run_tool(c.image + " " + dir.file("work"), dir);
        EXPECT_EQ(r.status, 2) << c.image;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.image + " " + c.message), std::string::npos) << r.err;
    }
}

TEST(Qmverify, ASettingOutsideItsFieldIsRefused)
{
    qmtest::TempDir dir;
    const std::string frame = render_code39(dir, 8.0, 20, 220);
    // AutoSend is a signed byte, North an unsigned 16-bit value.
    const struct {
        const char *set;
        const char *message;
    } cases[] = {{"AutoSend=128", "from -128 to 127"},
                 {"AutoSend=-129", "from -128 to 127"},
                 {"North=65536", "from 0 to 65535"},
                 {"North=-1", "from 0 to 65535"}};
    for (const auto &c : cases) {
        const ToolRun r = run_tool(std::string("--set ") + c.set + " " + frame + " " + dir.file("work"), dir);
        EXPECT_EQ(r.status, 2) << c.set;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The camera's scale is taken from 1 to 65535: a value outside the field is
// refused with that range, and one the field holds but the engine refuses
// is said once, not at each of the two passes a frame without a linear
// symbol runs, while the verification goes on at the kept scale.
TEST(Qmverify, AMilFactorOutsideItsRangeIsRefusedOnce)
{
    qmtest::TempDir dir;
    write_blank_frame(dir);
    const ToolRun bad = run_tool("--set MilFactor=-1 " + dir.file("blank.pgm") + " " + dir.file("work"), dir);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("from 1 to 65535"), std::string::npos) << bad.err;
    for (const char *value : {"0", "65536", "4294967295"}) {
        const ToolRun r = run_tool(std::string("--set MilFactor=") + value + " --set DmxEnabled=1 " +
                                       dir.file("blank.pgm") + " " + dir.file("work"),
                                   dir);
        EXPECT_EQ(r.status, 1) << value << ": " << r.err;
        const std::string said = std::string("MilFactor ") + value + " refused";
        const size_t at = r.err.find(said);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << r.err;
    }
}

// Values are read as the decimal numbers the settings show: a leading zero
// is no octal prefix (0177 is 177, beyond a signed byte, where octal would
// give 127), and a base prefix, a plus sign or a blank is refused.
TEST(Qmverify, SettingValuesAreDecimal)
{
    qmtest::TempDir dir;
    const std::string frame = render_code39(dir, 8.0, 20, 220);
    const char *const refused[] = {"AutoSend=0177", "AutoSend=0x10", "AutoSend=+1", "AutoSend=' 1'",
                                   "AutoSend=1e1", "AutoSend=-",    "NumericPassGrade=0x1p1",
                                   "NumericPassGrade=inf", "NumericPassGrade=+2.5", "--mask 0x3"};
    for (const char *set : refused) {
        const std::string option = std::string(set).rfind("--", 0) == 0 ? set : std::string("--set ") + set;
        const ToolRun r = run_tool(option + " " + frame + " " + dir.file("work"), dir);
        EXPECT_EQ(r.status, 2) << set;
        EXPECT_TRUE(r.out.empty()) << set << ": " << r.out;
        EXPECT_FALSE(r.err.empty()) << set;
    }
    for (const char *set : {"AutoSend=010", "AutoSend=-0", "NumericPassGrade=2.5", "NumericPassGrade=.5"}) {
        const ToolRun r = run_tool(std::string("--set ") + set + " " + frame + " " + dir.file("work"), dir);
        EXPECT_EQ(r.status, 0) << set << ": " << r.err;
    }
}

// A FIFO or an outside link under a settings or report name in OUTDIR
// neither blocks the tool nor is written through. The verification's line is
// printed, but the outputs it could not leave make the run fail.
TEST(QmverifyHostile, SpecialFilesInTheWorkingFolderAreRefusedWithoutBlocking)
{
    qmtest::TempDir dir;
    const std::string frame = render_code39(dir, 8.0, 20, 220);
    const std::string work = dir.file("work");
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    for (const char *name : {"qmset.txt", "qmcal.txt", "report.html", "Debug.txt", "memalloc.txt"})
        ASSERT_EQ(mkfifo((work + "/" + name).c_str(), 0600), 0) << name;
    qmtest::writeFile(dir.file("kept.txt"), "kept");
    for (const char *name : {"print.txt", "tsp.dat"})
        ASSERT_EQ(symlink(dir.file("kept.txt").c_str(), (work + "/" + name).c_str()), 0) << name;
    const ToolRun r = run_tool(frame + " " + work, dir);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(parse(r.out).decoded, 1) << r.out;
    EXPECT_EQ(qmtest::readFile(dir.file("kept.txt")), "kept");
    for (const char *name : {"qmset.txt", "qmcal.txt", "report.html", "Debug.txt", "memalloc.txt"})
        EXPECT_NE(r.err.find("\"" + std::string(name) + "\" refused: it is a FIFO"), std::string::npos) << r.err;
    // The files it was to write are named; the settings it only reads are not.
    for (const char *name : {"report.html", "Debug.txt", "memalloc.txt", "print.txt", "tsp.dat"})
        EXPECT_NE(r.err.find("qmverify: could not write " + std::string(name) + "\n"), std::string::npos) << r.err;
    for (const char *name : {"qmset.txt", "qmcal.txt"})
        EXPECT_EQ(r.err.find("qmverify: could not write " + std::string(name)), std::string::npos) << r.err;
}

// Reports that cannot be written fail the run: the result line still comes,
// then each report is named and the exit status is 2. The names are held by
// folders, which no one (not even root) can write a file into.
TEST(QmverifyHostile, ReportsThatCannotBeWrittenFailTheRun)
{
    qmtest::TempDir dir;
    const std::string frame = render_code39(dir, 8.0, 20, 220);
    const std::string work = dir.file("work");
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    // Replaced reports are written under a temporary name first; the others
    // in place.
    for (const char *blocked : {"report.xml.tmp", "report.html.tmp", "print.txt", "tsp.dat", "serial.txt"})
        ASSERT_EQ(mkdir((work + "/" + blocked).c_str(), 0755), 0) << blocked;
    const ToolRun r = run_tool("--set AutoSend=1 " + frame + " " + work, dir);
    EXPECT_EQ(r.status, 2) << r.err;
    const Line line = parse(r.out);
    EXPECT_EQ(line.decoded, 1) << r.out;
    EXPECT_EQ(line.data, "*CODE39*");
    for (const char *name : {"report.xml", "report.html", "print.txt", "tsp.dat", "serial.txt"})
        EXPECT_NE(r.err.find("qmverify: could not write " + std::string(name) + "\n"), std::string::npos) << r.err;
    EXPECT_FALSE(qmtest::fileExists(work + "/report.xml"));
}

// A hard link planted under an output name has its other name outside the
// folder: the file is never written in place, so the outside file stays.
TEST(QmverifyHostile, HardLinkedOutputsAreNeverWrittenThrough)
{
    qmtest::TempDir dir;
    const std::string frame = render_code39(dir, 8.0, 20, 220);
    const std::string work = dir.file("work");
    const std::string outside = dir.file("outside");
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    const char *const names[] = {"print.txt", "tsp.dat", "serial.txt", "memalloc.txt", "report.xml"};
    for (const char *name : names) {
        qmtest::writeFile(outside + "/" + name, "kept");
        ASSERT_EQ(link((outside + "/" + name).c_str(), (work + "/" + name).c_str()), 0) << name;
    }
    const ToolRun r = run_tool("--set AutoSend=1 " + frame + " " + work, dir);
    EXPECT_EQ(parse(r.out).decoded, 1) << r.out;
    for (const char *name : names)
        EXPECT_EQ(qmtest::readFile(outside + "/" + name), "kept") << name;
    for (const char *name : {"print.txt", "tsp.dat", "serial.txt", "memalloc.txt"})
        EXPECT_NE(r.err.find("\"" + std::string(name) + "\" refused: it has another hard link"), std::string::npos)
            << r.err;
    // A replaced report takes a new file under its name and leaves the link.
    EXPECT_NE(qmtest::readFile(work + "/report.xml").find("<SymbologyType>C39</SymbologyType>"), std::string::npos);
    EXPECT_EQ(r.status, 2) << r.err;
}

TEST(Qmverify, AMissingImageIsAnError)
{
    qmtest::TempDir dir;
    const ToolRun r = run_tool(dir.file("none.pgm"), dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
