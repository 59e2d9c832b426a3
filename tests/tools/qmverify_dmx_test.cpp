// Data Matrix through qmverify as a user runs it: zint symbols drawn as
// camera frames decode to zint's data with code 20; mirrored symbols, damage
// beyond the error correction and frames without a Data Matrix give no Data
// Matrix decode; the printed grade follows the defect drawn.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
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

// The result line of qmverify on the frame, Data Matrix switched on.
Line verify(const qmtest::Frame &frame, const std::string &extra = "")
{
    qmtest::TempDir dir;
    qmtest::writePgm(frame, dir.file("frame.pgm"));
    const qmtest::ToolRun run = qmtest::run_verifier("--set ImageAperture=2108 --set DmxEnabled=1 " + extra + " " +
                                                         dir.file("frame.pgm") + " " + dir.file("work"),
                                                     dir);
    return qmtest::parse(run.out);
}

struct Case {
    const char *name;
    int zintSize;  // zint's option2: 1 10 x 10 ... 24 144 x 144, 25 .. 30 the rectangles
    const char *data;
    double pixels;
    double angle = 0;
    bool inverted = false;
    double blur = 0, noise = 0;
    double tiltX = 0, tiltY = 0;
    double growth = 0;
    double centreX = std::nan(""), centreY = std::nan("");
    int flipped = 0;       // data modules turned to the other colour
    double erased = 0;     // share of the dark modules erased
    bool mirrored = false;
    int spoilStride = 0;   // every n-th data module of each region turned
    const char *extra = "";
};

qmtest::Frame draw(const Case &c)
{
    qmtest::SymbolSpec s;
    s.symbology = BARCODE_DATAMATRIX;
    s.option2 = c.zintSize;
    s.data = c.data;
    s.quietZones = true;
    const qmtest::Symbol symbol = qmtest::encodeSymbol(s);
    qmtest::FrameSpec f = qmtest::camera_look(c);
    f.centreX = c.centreX;
    f.centreY = c.centreY;
    // Data modules well inside the first region, one of each colour where the
    // drawing allows.
    for (int k = 0; k < c.flipped; ++k) {
        const qmtest::ModuleRef m{3 + 2 * k, 4 + 3 * k, 0};
        (symbol.module(m.row, m.col).dark ? f.damage.erase : f.damage.blacken).push_back(m);
    }
    // Data modules of every region, the finder and alignment patterns whole.
    const int half = symbol.pieces[0].rows / 2;
    for (int r0 = 0; c.spoilStride != 0 && r0 < 2 * half; r0 += half)
        for (int c0 = 0; c0 < 2 * half; c0 += half)
            for (int r = r0 + 2; r < r0 + half - 2; ++r)
                for (int col = c0 + 2; col < c0 + half - 2; ++col)
                    if ((r + col) % c.spoilStride == 0)
                        (symbol.module(r, col).dark ? f.damage.erase : f.damage.blacken).push_back({r, col, 0});
    f.damage.eraseFraction = c.erased;
    f.damage.seed = 5;
    return qmtest::renderFrame(symbol, f);
}

class DmxFrames : public ::testing::TestWithParam<Case> {};

TEST_P(DmxFrames, DecodeToZintsDataWithCodeTwenty)
{
    const Case &c = GetParam();
    const Line l = verify(draw(c), c.extra);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, 20);
    EXPECT_EQ(l.data, c.data);
}

// The built-in Data Matrix aperture of 5 mil is wider than a 3-pixel module:
// the frame of that size is verified with the automatic aperture.
const char kAutomatic[] = "--set DmxAperture=-1";

Case square(const char *name, int size, const char *data, double pixels)
{
    Case c{};
    c.name = name;
    c.zintSize = size;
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

const Case k22 = square("", 7, "QUILMARK-22-SQUARE", 6);

INSTANTIATE_TEST_SUITE_P(
    Symbols, DmxFrames,
    ::testing::Values(
        square("Square10At8px", 1, "AB12", 8), square("Square22At6px", 7, "QUILMARK-22-SQUARE", 6),
        with(square("", 7, "QUILMARK-22-SQUARE", 3), "Square22At3px", [](Case &c) { c.extra = kAutomatic; }),
        square("Square22At20px", 7, "QUILMARK-22-SQUARE", 20),
        square("Square32FourRegions", 10, "QUILMARK-32-FOUR-REGIONS-0123456789", 8),
        square("Square52FourRegions", 15, "QUILMARK-52-FOUR-REGIONS-0123456789", 6),
        square("Square64SixteenRegions", 17, "QUILMARK-64", 5),
        // The automatic aperture for 3-pixel modules, as for the 22 x 22.
        with(square("", 24, "Q144", 3), "Square144ThirtySixRegions", [](Case &c) { c.extra = kAutomatic; }),
        square("Rectangle8x18", 25, "AB12CD", 8), square("Rectangle12x36", 28, "RECT-12X36-TWO", 7),
        square("Rectangle16x48", 30, "RECT-16X48-ABCDEFG", 6),
        // The automatic aperture takes the measured X of a rectangle of two
        // regions.
        with(square("", 26, "DATAMATRIX", 5), "Rectangle8x32AutomaticAperture",
             [](Case &c) { c.extra = kAutomatic; }),
        with(square("", 28, "RECT-12X36-TWO", 4), "Rectangle12x36AutomaticAperture",
             [](Case &c) { c.extra = kAutomatic; }),
        with(k22, "Turned90", [](Case &c) { c.angle = 90; }), with(k22, "Turned180", [](Case &c) { c.angle = 180; }),
        with(k22, "Turned270", [](Case &c) { c.angle = 270; }), with(k22, "Turned15", [](Case &c) { c.angle = 15; }),
        with(k22, "Turned45", [](Case &c) { c.angle = 45; }), with(k22, "Inverted", [](Case &c) { c.inverted = true; }),
        with(k22, "OffCentre",
             [](Case &c) {
                 c.centreX = 300;
                 c.centreY = 260;
             }),
        with(k22, "Blurred", [](Case &c) { c.blur = 1.5; }), with(k22, "Noisy", [](Case &c) { c.noise = 12; }),
        with(k22, "Tilted",
             [](Case &c) {
                 c.tiltX = 20;
                 c.tiltY = 10;
             }),
        with(k22, "PrintGrowth20", [](Case &c) { c.growth = 0.2; }),
        with(k22, "TwoFlippedModules", [](Case &c) { c.flipped = 2; }),
        with(k22, "DirectPartMarkGrading", [](Case &c) { c.extra = "--set NewGrade=1"; }),
        with(k22, "SpecularLighting", [](Case &c) { c.extra = "--set SpecularMode=1"; }),
        with(k22, "DotPeenWithStickSizes",
             [](Case &c) { c.extra = "--set DotPeen=1 --set NewGrade=1 --set StickMin=40 --set StickMax=80"; })),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

class NoDmxFrames : public ::testing::TestWithParam<Case> {};

TEST_P(NoDmxFrames, GiveNoDataMatrixDecode)
{
    const Line l = verify(draw(GetParam()));
    EXPECT_NE(l.code, 20) << l.data;
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, NoDmxFrames,
    ::testing::Values(with(k22, "Mirrored", [](Case &c) { c.mirrored = true; }),
                      with(k22, "DamageBeyondCorrection", [](Case &c) { c.erased = 0.3; })),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

// A symbol whose error correction failed is not read, whatever its sampled
// codewords say, also when its grid is kept for show.
class FailedCorrectionFrames : public ::testing::TestWithParam<Case> {};

TEST_P(FailedCorrectionFrames, GiveNoDecode)
{
    const Case &c = GetParam();
    const Line l = verify(draw(c), c.extra);
    EXPECT_EQ(l.decoded, 0) << l.data;
    EXPECT_NE(l.code, 20);
    EXPECT_EQ(l.data, "");
}

const char kFailedGrid[] = "--set EnableECCfailGrid=1";

INSTANTIATE_TEST_SUITE_P(
    Symbols, FailedCorrectionFrames,
    ::testing::Values(with(k22, "Square22WithFailedGrid",
                           [](Case &c) {
                               c.erased = 0.3;
                               c.extra = kFailedGrid;
                           }),
                      with(square("", 13, "QUILMARK-FOUR-REGIONS-0123456789", 5), "Square44WithFailedGrid",
                           [](Case &c) {
                               c.spoilStride = 3;
                               c.extra = kFailedGrid;
                           })),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

// Small modules under the built-in aperture of 5 mil, wider than a module of
// 4 or 5 pixels: square and rectangular symbols with a lens blur of a third
// of a module read at every module size and turn of the ladder. The 8-row
// rectangles, whose short side is shortest, from 5 pixels.
TEST(DmxSmallModules, ReadWithTheBuiltInApertureUnderBlur)
{
    struct Symbol {
        int zintSize;
        const char *data;
        double smallest;
    };
    const Symbol symbols[] = {{7, "AUDIT-DM0123", 4},
                              {27, "AUDIT-DM0123", 4},
                              {30, "AUDIT-DM0123", 4},
                              {25, "AUDIT1", 5},
                              {26, "AUDIT-DM0123", 5}};
    for (const Symbol &y : symbols)
        for (const double pixels : {4.0, 5.0, 6.0, 8.0, 12.0})
            for (const double angle : {0.0, 30.0, 80.0}) {
                if (pixels < y.smallest) continue;
                Case c = square("", y.zintSize, y.data, pixels);
                c.angle = angle;
                c.blur = pixels / 3;
                const Line l = verify(draw(c));
                EXPECT_EQ(l.data, c.data) << "size " << y.zintSize << ", " << pixels << " px, " << angle << " deg";
            }
}

// Rectangles at 4 and 5 pixels a module under the built-in aperture. An
// 8-row short side is shorter than that aperture's trace keeps, so only the
// long side is seen and the smaller aperture must still be tried. Turned, a
// clock track's outer edge can lie on the pixels of the track's peak line,
// or show too few points for a slope of its own, and the second region's
// tracks must still count as the first's.
TEST(DmxSmallModules, TurnedRectanglesRead)
{
    struct Turned {
        int zintSize;
        double pixels, angle, blurShare;
    };
    const Turned frames[] = {{25, 4, 30, 0},     {25, 4, 60, 0.33},  {25, 4, 120, 0.33}, {25, 4, 150, 0},
                             {25, 4, 40, 0},     {25, 4, 60, 0},     {25, 4, 130, 0},    {26, 4, 0, 0},
                             {26, 4, 30, 0.33},  {26, 4, 90, 0.33},  {26, 4, 140, 0.33}, {27, 4, 60, 0.33},
                             {27, 4, 150, 0.33}, {30, 4, 45, 0.33},  {30, 4, 135, 0},    {30, 4, 135, 0.33},
                             {30, 5, 135, 0.33}};
    for (const Turned &f : frames) {
        Case c = square("", f.zintSize, "DM18", f.pixels);
        c.angle = f.angle;
        c.blur = f.pixels * f.blurShare;
        const Line l = verify(draw(c));
        EXPECT_EQ(l.data, c.data) << "size " << f.zintSize << ", " << f.pixels << " px, " << f.angle << " deg, blur "
                                  << f.blurShare;
    }
}

// A 16 x 16 of 4-pixel modules turned by 140 degrees and blurred by a third
// of a module: half a module in from one track's fitted edge the line runs
// off the thinned modules into the light data beside them and measures no
// spread of its own, while the other track, on its modules, measures the
// blur's thinning. Moved in by that spread the first line lies on its
// modules too, both tracks count 16 and the symbol reads.
TEST(DmxSmallModules, TrackOffItsModulesTakesItsPartnersSpread)
{
    Case c = square("", 4, "DM18", 4);
    c.angle = 140;
    c.blur = 4 * 0.33;
    const Line l = verify(draw(c));
    EXPECT_EQ(l.data, c.data);
}

TEST(DmxWithoutSymbol, BlankNoiseStripesCode39AndQrGiveNoDataMatrix)
{
    const std::vector<std::pair<const char *, qmtest::Frame>> frames = {
        {"blank", qmtest::frame_of([](int, int) { return 200; })},
        {"noise", qmtest::frame_of([](int r, int c) { return int((unsigned(r * 7919 + c * 104729) * 2654435761u) >> 24); })},
        {"stripes", qmtest::frame_of([](int, int c) { return (c / 12) % 2 == 0 ? 30 : 220; })},
        {"code39", qmtest::symbol_frame(BARCODE_CODE39, "CODE39")},
        {"qr", qmtest::symbol_frame(BARCODE_QRCODE, "QR CODE FRAME")},
    };
    for (const auto &f : frames)
        EXPECT_NE(verify(f.second).code, 20) << f.first;
}

// Upper-case text and digits that fill a 52 x 52 symbol.
const char kLongText[] =
    "QUILMARK-VERIFIES-DATA-MATRIX-SYMBOLS-OF-EVERY-SIZE-0123456789-THE-LARGEST-SQUARES-CARRY-LONG-MESSAGES-"
    "SUCH-AS-THIS-ONE-WHICH-REPEATS-ITS-WORDS-0123456789-QUILMARK-VERIFIES-DATA-MATRIX-SYMBOLS-OF-EVERY-SIZE";

// The grading of a Data Matrix report, chosen by qmverify's settings.
struct ReportCase {
    const char *name;
    const char *settings;
};

class DmxReports : public ::testing::TestWithParam<ReportCase> {};

// A 16 x 16 and a 52 x 52 symbol verified under each grading leave
// "print.txt", "tsp.dat" and a "report.xml" that xmllint reads; the grade the
// entry states is the one the printed report states. A 52 x 52 symbol lists
// its 288 codewords (204 data, 84 error correction) in 36 lines of eight.
TEST_P(DmxReports, LeaveWellFormedReportsThatAgree)
{
    const ReportCase &r = GetParam();
    for (const Case &c : {square("", 4, "QUILMARK-2026", 8), square("", 15, kLongText, 5)}) {
        SCOPED_TRACE(c.zintSize);
        qmtest::TempDir dir;
        qmtest::writePgm(draw(c), dir.file("frame.pgm"));
        const std::string options = std::string("--set ImageAperture=2108 --set DmxEnabled=1 --set PrintCodewords=1 ") +
                                    r.settings;
        const qmtest::ToolRun run =
            qmtest::run_verifier(options + " " + dir.file("frame.pgm") + " " + dir.file("work"), dir);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(qmtest::parse(run.out).data, c.data);
        const std::string work = dir.file("work");
        const std::string print = qmtest::readFile(work + "/print.txt");
        EXPECT_FALSE(qmtest::readFile(work + "/tsp.dat").empty());
        const std::string lint = "xmllint --noout " + work + "/report.xml 2>" + dir.file("lint.txt");
        EXPECT_EQ(std::system(lint.c_str()), 0) << qmtest::readFile(dir.file("lint.txt"));
        const std::string xml = qmtest::readFile(work + "/report.xml");
        const std::string grades = qmtest::section(xml, 1);
        const std::vector<std::string> standards = qmtest::texts(grades, "Standard");
        ASSERT_FALSE(standards.empty()) << grades;
        const std::string letter = qmtest::texts(grades, "Grade").at(0);
        if (standards[0] == "ISO15415" || standards[0] == "ISO29158 (AIM-DPM)") {
            const std::string overall = std::string("Overall ") +
                                        (standards[0] == "ISO15415" ? "ISO15415" : "ISO29158") + " Grade: " + letter +
                                        "(" + qmtest::texts(grades, "ValueGrade").at(0) + ")";
            EXPECT_NE(print.find(overall), std::string::npos) << print;
        }
        if (standards.back().rfind("MIL-STD-130", 0) == 0) {
            // The entry's verdict (the text before any grade list) is the
            // printed one; the two write the data-format failure in their own
            // case.
            std::string verdict = qmtest::texts(grades, "Grade").back();
            verdict = verdict.substr(0, verdict.find(". "));
            const std::string acceptance = standards.back().substr(0, standards.back().find(" Criteria"));
            std::string printed = print.substr(print.find(acceptance));
            printed = printed.substr(printed.find(':') + 1, verdict.size());
            for (std::string *t : {&verdict, &printed})
                for (char &ch : *t)
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_EQ(printed, verdict) << print;
        }
        if (c.zintSize == 4) {
            // ISO/IEC 16022: a 16 x 16 symbol has a 14 x 14 data region and
            // 24 codewords, 12 of them error correction, the budget that two
            // codewords of capacity per error use up; the text has 13
            // characters; 8-pixel modules at 1.1 mil a pixel.
            const char general[] =
                "Encoded characters: 13\r\n"
                "Total Codewords: 24\r\n"
                "Data Codewords: 12\r\n"
                "Error Correction Budget: 12\r\n"
                "Errors Corrected: 0\r\n"
                "Error Capacity Used: 0\r\n"
                "Error Correction Type: ECC 200\r\n"
                "Image: Black on white\r\n"
                "Nominal X Dim: 8.8 mil\r\n";
            EXPECT_NE(print.find("Symbology: Data Matrix\r\nData:\r\nQUILMARK-2026"), std::string::npos) << print;
            EXPECT_NE(print.find("General Characteristics:\r\nMatrix Size: 16x16 (Data: 14x14)\r\n"),
                      std::string::npos)
                << print;
            EXPECT_NE(print.find(general), std::string::npos) << print;
        }
        if (c.zintSize == 15) {
            const size_t at = print.find("Data Matrix Codewords:\r\n");
            ASSERT_NE(at, std::string::npos) << print;
            size_t lines = 0;
            for (size_t p = at + 24; print.compare(p, 2, "  ") == 0 && print.compare(p, 3, "  *") != 0;
                 p = print.find("\r\n", p) + 2)
                ++lines;
            EXPECT_EQ(lines, 36u) << print;
            EXPECT_EQ(qmtest::texts(qmtest::section(xml, 13), "Value").size(), 288u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gradings, DmxReports,
                         ::testing::Values(ReportCase{"Iso15415", "--set PrintAve=1"},
                                           ReportCase{"Dpm", "--set NewGrade=1"},
                                           ReportCase{"Mil130", "--set GrMil130m=4 --set PrintAve=1"},
                                           ReportCase{"As9132", "--set PrintAiqg=1 --set PrintAve=0"}),
                         [](const ::testing::TestParamInfo<ReportCase> &info) { return std::string(info.param.name); });

// Grades. ISO/IEC 15415 at the application's 5 mil aperture; AS9132 dot
// quality of dot-peened symbols drawn in zint's dotted mode.

qmtest::Symbol dmx(int zintSize, const char *data, double dotSize = 0)
{
    qmtest::SymbolSpec s;
    s.symbology = BARCODE_DATAMATRIX;
    s.option2 = zintSize;
    s.data = data;
    s.quietZones = true;
    if (dotSize > 0) {
        s.dotty = true;
        s.dotSize = dotSize;
    }
    return qmtest::encodeSymbol(s);
}

// A 22 x 22 at 6 px per module, white at 230: the symbol contrast is
// (230 - dark) x 100 / 255 with the calibration levels 0 and 255, every
// other parameter A, so the overall grade is the contrast's: 80 % A,
// 30 % D (ISO/IEC 15415: A >= 70, D >= 20).
TEST(DmxGrades, OverallGradeFollowsTheSymbolContrast)
{
    const qmtest::Symbol s = dmx(7, "QUILMARK-22-SQUARE");
    const struct {
        int dark;
        char letter;
    } cases[] = {{26, 'A'}, {153, 'D'}};
    for (const auto &c : cases) {
        qmtest::FrameSpec f;
        f.pixelsPerModule = 6;
        f.light = 230;
        f.dark = c.dark;
        const Line l = verify(qmtest::renderFrame(s, f), "");
        ASSERT_EQ(l.decoded, 1) << c.dark;
        EXPECT_EQ(l.data, "QUILMARK-22-SQUARE");
        EXPECT_EQ(l.grade, c.letter) << c.dark;
        EXPECT_DOUBLE_EQ(l.value, c.letter == 'A' ? 4.0 : 1.0);
    }
}

// AS9132 on a 10 x 10 dot-peened symbol at 12 px per module (dot-peen mode,
// stick size 10 mil): a dot's size is pi/4 x dA x dB / X^2 with each extent at
// most X, so dots of 1.0 X give 0.785 and pass, dots of 0.8 X give 0.503 and
// fail (0.595 to 1.055 passes). The dots fail the symbol from 2 % of its 100
// modules: one small data dot passes, two fail. The report shows PASS (P) or
// FAIL (G).
TEST(DmxGrades, As9132DotSize)
{
    const qmtest::Symbol full = dmx(1, "QM10", 1.0);
    const qmtest::Symbol small = dmx(1, "QM10", 0.8);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 12;
    const qmtest::Frame fullFrame = qmtest::renderFrame(full, f);
    const qmtest::Frame smallFrame = qmtest::renderFrame(small, f);
    const std::string as9132 = "--set DotPeen=1 --set PrintAiqg=1 --set StickMin=100 --set StickMax=100";
    // The frame of full dots with the first n dark data modules' dots taken
    // from the frame of small ones.
    auto mixed = [&](int n) {
        qmtest::Frame m = fullFrame;
        const qmtest::Module &origin = full.pieces[0].modules[0];
        int k = 0;
        for (int r = 1; r < 9 && k < n; ++r)
            for (int c = 1; c < 9 && k < n; ++c) {
                if (!full.module(r, c).dark) continue;
                ++k;
                const qmtest::Point a = qmtest::toFrame(full, f, qmtest::Point{origin.cell.x + c, origin.cell.y + r});
                const qmtest::Point b =
                    qmtest::toFrame(full, f, qmtest::Point{origin.cell.x + c + 1, origin.cell.y + r + 1});
                for (int y = int(std::floor(a.y)); y < int(std::ceil(b.y)); ++y)
                    for (int x = int(std::floor(a.x)); x < int(std::ceil(b.x)); ++x)
                        m.pixels[size_t(y) * m.width + x] = smallFrame.pixels[size_t(y) * m.width + x];
            }
        return m;
    };
    const struct {
        const char *name;
        qmtest::Frame frame;
        char letter;
    } cases[] = {{"full dots", fullFrame, 'P'},
                 {"one small dot", mixed(1), 'P'},
                 {"two small dots", mixed(2), 'G'},
                 {"small data dots", mixed(64), 'G'}};
    for (const auto &c : cases) {
        const Line l = verify(c.frame, as9132);
        ASSERT_EQ(l.decoded, 1) << c.name;
        EXPECT_EQ(l.data, "QM10") << c.name;
        EXPECT_EQ(l.grade, c.letter) << c.name;
    }
}

}  // namespace
