// MaxiCode through qmverify as a user runs it: zint symbols drawn as camera
// frames, module pitches 5 to 16 pixels, turned, blurred, noisy and tilted,
// decode to zint's data with code 23 in every mode; a symbol whose primary
// message or one secondary half is damaged beyond correction, and frames
// without a MaxiCode, give no data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/qr/MaxiDecoder.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

const char kEnable[] = "--set MaxiEnabled=1";

struct Case {
    std::string name;
    int mode = 4;
    std::string data = "MAXICODE SWEEP";
    std::string primary;
    double pixels = 8;
    double angle = 0;
    double blur = 0, noise = 0;
    double tiltX = 0, tiltY = 0;
    double growth = 0;
    bool inverted = false, mirrored = false;
    int eci = 0;
    int saIndex = 0, saCount = 0;
    std::vector<int> damaged;  // codewords whose six modules change colour
    std::string expected;      // qmverify's data when it differs from the input
};

qmtest::Symbol encode(const Case &c)
{
    qmtest::SymbolSpec s;
    s.symbology = BARCODE_MAXICODE;
    s.option1 = c.mode;
    s.data = c.data;
    s.primary = c.primary;
    s.eci = c.eci;
    s.structappIndex = c.saIndex;
    s.structappCount = c.saCount;
    s.quietZones = true;
    return qmtest::encodeSymbol(s);
}

qmtest::Frame draw(const Case &c)
{
    const qmtest::Symbol symbol = encode(c);
    qmtest::FrameSpec f = qmtest::camera_look(c);
    for (int r = 0; r < MAXI_ROWS; ++r)
        for (int col = 0; col < MAXI_COLUMNS; ++col) {
            const int b = maxbits[r][col];
            if (b <= 0)
                continue;
            for (const int k : c.damaged)
                if ((b - 1) / 6 == k)
                    (symbol.module(r, col).dark ? f.damage.erase : f.damage.blacken).push_back({r, col, 0});
        }
    return qmtest::renderFrame(symbol, f);
}

Line verify(const qmtest::Frame &frame, const std::string &extra = "")
{
    qmtest::TempDir dir;
    return qmtest::verify_frame(frame, std::string(kEnable) + " " + extra, dir);
}

class MaxiFrames : public ::testing::TestWithParam<Case> {};

TEST_P(MaxiFrames, DecodeToZintsDataWithCodeTwentyThree)
{
    const Case &c = GetParam();
    const Line l = verify(draw(c));
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, 23);
    EXPECT_EQ(l.data, qmtest::printed(c.expected.empty() ? c.data : c.expected));
    // Graded: a letter and its value.
    ASSERT_TRUE(l.grade >= 'A' && l.grade <= 'F' && l.grade != 'E') << l.grade;
    EXPECT_EQ(l.value, l.grade == 'F' ? 0.0 : 'E' - l.grade);
}

// The printed report's lines that depend on the symbol and the settings: a
// density a fifth too low reads the sizes small and prints the
// magnification line without changing the grade; structured append and the
// mode 5 budgets.
TEST(MaxiGrades, PrintedReportLines)
{
    const struct {
        int mode, saIndex, saCount;
        const char *options;
        char letter;
        std::vector<std::string> present, absent;
    } cases[] = {
        {4, 0, 0, "--set MilFactor=900 --set MetricSystem=1", 'A',
         // 25.5 mm x 900 / 1126 = 20.4 mm, 24.4 mm x 900 / 1126 = 19.5 mm.
         {"Magnification/shrinkage outside of acceptable size established in technical specifications.",
          "Horizontal Size: 20.", "Vertical Size: 19."},
         {}},
        {4, 0, 0, "--set MilFactor=1126 --set MetricSystem=1", 'A', {"Horizontal Size: 25."},
         {"Magnification/shrinkage"}},
        {4, 2, 3, "--set MilFactor=1126", 'A',
         {"Symbol is part of a structured appended series.", "Symbol number 2 of 3."}, {}},
        {5, 0, 0, "--set MilFactor=1126 --set PrintSecurity=1", 'A',
         {"---Unused Error Correction---", "Mode: 5", "High priority EC budget: 10",
          "Low priority ch1 EC budget: 28", "Unused ch1 EC budget: 28", "Low priority ch2 EC budget: 28",
          "Unused Error Correction Grade: A(4.0)"},
         {}},
    };
    for (const auto &c : cases) {
        Case k;
        k.pixels = 16;
        k.mode = c.mode;
        k.saIndex = c.saIndex;
        k.saCount = c.saCount;
        qmtest::TempDir dir;
        const Line l = qmtest::verify_frame(draw(k), std::string(kEnable) + " " + c.options, dir);
        EXPECT_EQ(l.decoded, 1) << c.options;
        EXPECT_EQ(l.grade, c.letter) << c.options;
        const std::string print = qmtest::readFile(dir.file("work/print.txt"));
        for (const std::string &text : c.present)
            EXPECT_NE(print.find(text), std::string::npos) << text << "\n" << print;
        for (const std::string &text : c.absent)
            EXPECT_EQ(print.find(text), std::string::npos) << text;
    }
}

// Orientation modules drawn in the wrong colour on a clean 16-pixel symbol
// at the density of its 0.88 mm pitch: the orientation grade, and with it
// the overall grade, falls a step per module, in qmverify's line and the
// printed report alike.
TEST(MaxiGrades, OrientationErrorsLowerThePrintedAndReportedGrade)
{
    // (row, column) of orientation modules.
    const int wrong[4][2] = {{9, 10}, {9, 11}, {10, 11}, {15, 7}};
    const struct {
        int count;
        char letter;
        const char *line;
    } cases[] = {{0, 'A', "Orientation pattern error grade: A(4.0)"},
                 {1, 'B', "Orientation pattern error grade: B(3.0)"},
                 {2, 'C', "Orientation pattern error grade: C(2.0)"},
                 {4, 'F', "Orientation pattern error grade: F(0.0)"}};
    for (const auto &c : cases) {
        Case k;
        k.pixels = 16;
        const qmtest::Symbol symbol = encode(k);
        qmtest::FrameSpec f = qmtest::camera_look(k);
        for (int i = 0; i < c.count; ++i) {
            const int r = wrong[i][0], col = wrong[i][1];
            (symbol.module(r, col).dark ? f.damage.erase : f.damage.blacken).push_back({r, col, 0});
        }
        qmtest::TempDir dir;
        const Line l = qmtest::verify_frame(qmtest::renderFrame(symbol, f),
                                            std::string(kEnable) + " --set MilFactor=1126 --set MetricSystem=1", dir);
        EXPECT_EQ(l.decoded, 1) << c.count;
        EXPECT_EQ(l.grade, c.letter) << c.count;
        const std::string print = qmtest::readFile(dir.file("work/print.txt"));
        EXPECT_NE(print.find(c.line), std::string::npos) << print;
        EXPECT_NE(print.find("Symbology: MaxiCode"), std::string::npos);
        EXPECT_NE(print.find("Symbol is not part of a structured appended series."), std::string::npos);
        // 29 pitches of 0.88 mm, 32 rows of sqrt(3)/2 pitches.
        EXPECT_NE(print.find("Horizontal Size: 25."), std::string::npos) << print;
        EXPECT_NE(print.find("Vertical Size: 24."), std::string::npos) << print;
    }
}

// Pitches 5 to 16 pixels at every turn asked for, blurred to 0.3 of the
// pitch, with noise and a 5 degree tilt.
std::vector<Case> camera()
{
    std::vector<Case> cases;
    for (const double pixels : {5.0, 6.0, 8.0, 10.0, 12.0, 16.0})
        for (const double angle : {0.0, 17.0, 30.0, 45.0, 90.0, 180.0, 270.0}) {
            Case c;
            c.name = "Pitch" + std::to_string(int(pixels)) + "Turned" + std::to_string(int(angle));
            c.pixels = pixels;
            c.angle = angle;
            c.blur = 0.3 * pixels;
            c.noise = 2;
            c.tiltX = 5;
            cases.push_back(c);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Camera, MaxiFrames, ::testing::ValuesIn(camera()),
                         [](const ::testing::TestParamInfo<Case> &i) { return i.param.name; });

// Pitches of 3 to 5 pixels blurred to 0.3 of the pitch: the rows' bull's-eye
// candidate lies off the centre by a good part of a ring, the lattice's
// peaks sink into the spectrum's noise, where other peak families outrank
// them, and blur spills each module's neighbours into it. A 70-character text
// fills the symbol: data modules touch the bull's eye's outer ring.
std::vector<Case> smallAndDense()
{
    std::vector<Case> cases;
    const struct {
        const char *name;
        double pixels, angle, tilt;
        bool dense;
    } looks[] = {{"Pitch3Turned30", 3, 30, 0, false},        {"Pitch3p5Turned10", 3.5, 10, 0, false},
                 {"Pitch4Turned0", 4, 0, 0, false},          {"Pitch4Turned2", 4, 2, 0, false},
                 {"Pitch4p2Turned2", 4.2, 2, 0, false},      {"Pitch5Turned0", 5, 0, 0, false},
                 {"Pitch4Turned0Tilted", 4, 0, 5, false},    {"Pitch4Turned90Tilted", 4, 90, 5, false},
                 {"DensePitch5Turned17", 5, 17, 5, true},    {"DensePitch8Turned30", 8, 30, 5, true},
                 {"DensePitch10Turned30", 10, 30, 5, true}};
    for (const auto &l : looks) {
        Case c;
        c.name = l.name;
        c.pixels = l.pixels;
        c.angle = l.angle;
        c.blur = 0.3 * l.pixels;
        c.noise = 2;
        c.tiltX = l.tilt;
        if (l.dense)
            c.data = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, 1234567890; MAXICODE TEXT";
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SmallAndDense, MaxiFrames, ::testing::ValuesIn(smallAndDense()),
                         [](const ::testing::TestParamInfo<Case> &i) { return i.param.name; });

Case mode(const char *name, int m, const char *data, const char *primary, const char *expected)
{
    Case c;
    c.name = name;
    c.mode = m;
    c.data = data;
    c.primary = primary;
    c.expected = expected;
    c.angle = 30;
    c.blur = 2;
    c.noise = 2;
    return c;
}

Case with(Case c, const char *name, void (*change)(Case &))
{
    c.name = name;
    change(c);
    return c;
}

const Case kMode4 = mode("", 4, "MAXICODE SWEEP", "", "");

INSTANTIATE_TEST_SUITE_P(
    Modes, MaxiFrames,
    ::testing::Values(
        mode("Mode2", 2, "Hello", "152382802840001", "152382802\x1D" "840\x1D" "001\x1DHello"),
        mode("Mode3", 3, "Hello", "B1050056999", "B1050 \x1D" "056\x1D" "999\x1DHello"),
        mode("Mode5", 5, "Enhanced error correction", "", ""), mode("Mode6", 6, "READER PROGRAM", "", ""),
        with(kMode4, "StructuredAppendTwoOfThree",
             [](Case &c) {
                 c.saIndex = 2;
                 c.saCount = 3;
             }),
        with(kMode4, "EciUtf8",
             [](Case &c) {
                 c.data = "\xC3\x84pfel und Birnen";
                 c.eci = 26;
             }),
        with(kMode4, "AllCodeSets",
             [](Case &c) { c.data = "Ab\xC0\xC1\xC2\xE0\xE1\xE2\x01\x02 0123456789012 {}~\xA0\xB6 END"; }),
        with(kMode4, "FourCodewordsDamaged", [](Case &c) { c.damaged = {0, 3, 30, 41}; })),
    [](const ::testing::TestParamInfo<Case> &i) { return i.param.name; });

class NoMaxiData : public ::testing::TestWithParam<Case> {};

// Nothing decoded, exit status 1, no data.
TEST_P(NoMaxiData, GiveNoDecode)
{
    qmtest::TempDir dir;
    qmtest::writePgm(draw(GetParam()), dir.file("frame.pgm"));
    const qmtest::ToolRun r = qmtest::run_verifier(
        std::string("--set ImageAperture=2108 ") + kEnable + " " + dir.file("frame.pgm") + " " + dir.file("work"), dir);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const Line l = qmtest::parse(r.out);
    EXPECT_EQ(l.decoded, 0);
    EXPECT_EQ(l.data, "");
}

// Fifteen codewords of a 20-codeword check half, eight of the primary
// message's ten check codewords' block: beyond correction.
std::vector<int> evenHalf()
{
    std::vector<int> k;
    for (int i = 0; i < 15; ++i)
        k.push_back(20 + 2 * i);
    return k;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, NoMaxiData,
    ::testing::Values(with(kMode4, "Mode4SecondaryHalf", [](Case &c) { c.damaged = evenHalf(); }),
                      with(kMode4, "Mode4Primary", [](Case &c) { c.damaged = {0, 2, 4, 6, 8, 10, 12, 14}; }),
                      with(mode("", 2, "Hello", "152382802840001", ""), "Mode2SecondaryHalf",
                           [](Case &c) { c.damaged = evenHalf(); }),
                      with(mode("", 2, "Hello", "152382802840001", ""), "Mode2Primary",
                           [](Case &c) { c.damaged = {1, 3, 5, 7, 9, 11, 13, 15}; })),
    [](const ::testing::TestParamInfo<Case> &i) { return i.param.name; });

// No part reads a mirrored or a light-on-dark MaxiCode: no data, or zint's.
TEST(MaxiWrongData, MirroredAndInvertedGiveNoWrongData)
{
    for (const bool mirrored : {true, false}) {
        Case c = kMode4;
        c.mirrored = mirrored;
        c.inverted = !mirrored;
        const Line l = verify(draw(c));
        if (l.decoded == 1) {
            EXPECT_EQ(l.data, qmtest::printed(c.data)) << mirrored;
        } else {
            EXPECT_EQ(l.data, "") << mirrored;
        }
    }
}

TEST(MaxiWrongData, OtherSymbolsBlankAndNoiseGiveNoDecode)
{
    qmtest::SymbolSpec full;
    full.symbology = BARCODE_AZTEC;
    full.option2 = 7;
    full.data = "FULL RANGE AZTEC";
    full.quietZones = true;
    qmtest::FrameSpec look;
    look.pixelsPerModule = 5;
    const std::vector<std::pair<const char *, qmtest::Frame>> frames = {
        {"compact aztec", qmtest::symbol_frame(BARCODE_AZTEC, "COMPACT AZTEC")},
        {"full-range aztec", qmtest::renderFrame(qmtest::encodeSymbol(full), look)},
        {"qr", qmtest::symbol_frame(BARCODE_QRCODE, "QR CODE FRAME")},
        {"datamatrix", qmtest::symbol_frame(BARCODE_DATAMATRIX, "DATA MATRIX FRAME")},
        {"blank", qmtest::frame_of([](int, int) { return 200; })},
        {"noise", qmtest::frame_of([](int r, int c) { return int((unsigned(r * 7919 + c * 104729) * 2654435761u) >> 24); })},
    };
    for (const auto &f : frames) {
        const Line l = verify(f.second);
        EXPECT_EQ(l.decoded, 0) << f.first;
        EXPECT_EQ(l.data, "") << f.first;
    }
}

// Without a density the expected finder width is unknown: the measurement
// alone counts, and the run ends normally.
TEST(MaxiSettings, NoMilFactorEndsNormally)
{
    qmtest::TempDir dir;
    qmtest::writePgm(draw(kMode4), dir.file("frame.pgm"));
    const qmtest::ToolRun r = qmtest::run_tool(std::string(kEnable) + " --set MilFactor=0 " + dir.file("frame.pgm") +
                                                   " " + dir.file("work"),
                                               dir);
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
    const Line l = qmtest::parse(r.out);
    if (r.status == 0) {
        EXPECT_EQ(l.data, qmtest::printed(kMode4.data));
    }
}

}  // namespace
