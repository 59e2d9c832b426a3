// MaxiCode through qmverify as a user runs it: zint symbols drawn as camera
// frames, module pitches 5 to 16 pixels, turned, blurred, noisy and tilted,
// decode to zint's data with code 23 in every mode; a symbol whose primary
// message or one secondary half is damaged beyond correction, and frames
// without a MaxiCode, give no data.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/qr/MaxiDecoder.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderCommand.h"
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

// The three reports of a verification in its work folder.
struct Reports {
    std::string print, serial, xml;
};

const char kReportOptions[] = "--set PrintAve=1 --set AutoSend=1 --set ComPort=1";

Reports reports(const qmtest::TempDir &dir)
{
    return {qmtest::readFile(dir.file("work/print.txt")), qmtest::readFile(dir.file("work/serial.txt")),
            qmtest::readFile(dir.file("work/report.xml"))};
}

// The texts of tag in each <Parameter> of an XML section, in order.
std::vector<std::string> parameterTexts(const std::string &section, const std::string &tag)
{
    std::vector<std::string> out;
    for (const std::string &p : qmtest::between(section, "<Parameter>", "</Parameter>")) {
        const std::vector<std::string> t = qmtest::texts(p, tag);
        out.push_back(t.empty() ? "" : t[0]);
    }
    return out;
}

// The Data of the general characteristic named name.
std::string characteristic(const std::string &xml, const std::string &name)
{
    const std::string general = qmtest::section(xml, 6);
    const std::vector<std::string> names = parameterTexts(general, "Name"), data = parameterTexts(general, "Data");
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return data[i];
    return "<missing " + name + ">";
}

// The overall grade qmverify printed is the one of the serial record and of
// the XML report's ISO/IEC 15415 block, letter and value.
void expectGradeEverywhere(const Line &l, const Reports &r)
{
    char value[8];
    std::snprintf(value, sizeof value, "%.1f", l.value);
    EXPECT_NE(r.serial.find(std::string("Overall ISO15415 Grade: ") + l.grade + "(" + value + "/"), std::string::npos)
        << r.serial;
    const std::string grades = qmtest::section(r.xml, 1);
    ASSERT_FALSE(qmtest::texts(grades, "Standard").empty()) << r.xml;
    EXPECT_EQ(qmtest::texts(grades, "Standard").at(0), "ISO15415");
    EXPECT_EQ(qmtest::texts(grades, "Grade").at(0), std::string(1, l.grade)) << grades;
    EXPECT_EQ(qmtest::texts(grades, "ValueGrade").at(0), value) << grades;
}

// The printed report's lines and the XML report's general characteristics
// that depend on the symbol and the settings: a density a fifth too low
// reads the sizes small, prints the magnification line and makes the size
// invalid without changing the grade; structured append and the mode 5
// budgets (28 check codewords of a secondary half).
TEST(MaxiGrades, PrintedReportLines)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const struct {
        int mode, saIndex, saCount;
        const char *options;
        char letter;
        std::vector<std::string> present, absent;
        Pairs characteristics;
    } cases[] = {
        {4, 0, 0, "--set MilFactor=900 --set MetricSystem=1", 'A',
         // 25.5 mm x 900 / 1126 = 20.4 mm, 24.4 mm x 900 / 1126 = 19.5 mm.
         {"Magnification/shrinkage outside of acceptable size established in technical specifications.",
          "Horizontal Size: 20.", "Vertical Size: 19."},
         {},
         {{"Size Valid", "FALSE"}, {"Structured Append", "Not in use"}}},
        {4, 0, 0, "--set MilFactor=1126 --set MetricSystem=1", 'A', {"Horizontal Size: 25."},
         {"Magnification/shrinkage"},
         {{"Size Valid", "TRUE"}, {"Low Priority Message Channel 1 Error Correction Budget", "20"}}},
        {4, 2, 3, "--set MilFactor=1126", 'A',
         {"Symbol is part of a structured appended series.", "Symbol number 2 of 3."},
         {},
         {{"Structured Append", "In use"},
          {"Location in Append Series", "2"},
          {"Total Number of Symbols in Series", "3"}}},
        {5, 0, 0, "--set MilFactor=1126 --set PrintSecurity=1", 'A',
         {"---Unused Error Correction---", "Mode: 5", "High priority EC budget: 10",
          "Low priority ch1 EC budget: 28", "Unused ch1 EC budget: 28", "Low priority ch2 EC budget: 28",
          "Unused Error Correction Grade: A(4.0)"},
         {},
         {{"Mode", "5"},
          {"Low Priority Message Channel 1 Error Correction Budget", "28"},
          {"Low Priority Message Channel 2 Error Correction Budget", "28"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        Case k;
        k.pixels = 16;
        k.mode = c.mode;
        k.saIndex = c.saIndex;
        k.saCount = c.saCount;
        qmtest::TempDir dir;
        const Line l = qmtest::verify_frame(draw(k), std::string(kEnable) + " " + c.options, dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.grade, c.letter);
        const std::string print = qmtest::readFile(dir.file("work/print.txt"));
        for (const std::string &text : c.present)
            EXPECT_NE(print.find(text), std::string::npos) << text << "\n" << print;
        for (const std::string &text : c.absent)
            EXPECT_EQ(print.find(text), std::string::npos) << text;
        const std::string xml = qmtest::readFile(dir.file("work/report.xml"));
        for (const auto &p : c.characteristics)
            EXPECT_EQ(characteristic(xml, p.first), p.second) << p.first;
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
                                            std::string(kEnable) + " --set MilFactor=1126 --set MetricSystem=1 " +
                                                kReportOptions,
                                            dir);
        EXPECT_EQ(l.decoded, 1) << c.count;
        EXPECT_EQ(l.grade, c.letter) << c.count;
        const Reports r = reports(dir);
        expectGradeEverywhere(l, r);
        EXPECT_NE(r.serial.find(std::string("7.OPD:         ") + c.letter + ","), std::string::npos) << r.serial;
        const std::string quality = qmtest::section(r.xml, 2);
        EXPECT_EQ(parameterTexts(quality, "Grade").at(7), std::string(1, c.letter)) << quality;
        EXPECT_EQ(parameterTexts(quality, "Value").at(7), std::to_string(18 - c.count) + " of 18 correct");
        const std::string print = r.print;
        EXPECT_NE(print.find(c.line), std::string::npos) << print;
        EXPECT_NE(print.find("Symbology: MaxiCode"), std::string::npos);
        EXPECT_NE(print.find("Symbol is not part of a structured appended series."), std::string::npos);
        // 29 pitches of 0.88 mm, 32 rows of sqrt(3)/2 pitches.
        EXPECT_NE(print.find("Horizontal Size: 25."), std::string::npos) << print;
        EXPECT_NE(print.find("Vertical Size: 24."), std::string::npos) << print;
    }
}

// The tokens of the printed report's parameter line that starts with head
// (value and letter, or the letter alone, then the verdict).
std::vector<std::string> printedParameter(const std::string &print, const std::string &head)
{
    const size_t at = print.find("\r\n" + head);
    if (at == std::string::npos)
        return {};
    const size_t from = at + 2 + head.size();
    std::istringstream line(print.substr(from, print.find("\r\n", from) - from));
    std::vector<std::string> tokens;
    for (std::string t; line >> t;)
        tokens.push_back(t);
    return tokens;
}

// A clean mode 4 symbol with every report option: report.xml is well formed;
// its grade is qmverify's; its quality table holds the parameters in order,
// with the letters and values of the serial record's parameter fields and of
// the printed report's parameter lines; the values that follow from a clean
// symbol are those worked out for it (no errors: 100 % unused correction, 18
// orientation modules correct, budgets of 20, the data's bytes, 20 + 62 + 62
// codewords none corrected, 33 module rows of 30 and 29); the serial record
// holds its fixed fields and ends as every record does; the printed report
// holds its lines in order.
TEST(MaxiReports, PrintedSerialAndXmlReportsAgreeFieldByField)
{
    Case k;
    k.pixels = 16;
    qmtest::TempDir dir;
    const Line l = qmtest::verify_frame(draw(k),
                                        std::string(kEnable) +
                                            " --set MilFactor=1126 --set MetricSystem=1 --set PrintTrad=1 "
                                            "--set PrintCodewords=1 --set PrintSecurity=1 --set PrintElements=1 " +
                                            kReportOptions,
                                        dir);
    ASSERT_EQ(l.decoded, 1);
    ASSERT_EQ(l.data, qmtest::printed(k.data));
    const std::string lint = "xmllint --noout " + dir.file("work/report.xml") + " 2>" + dir.file("lint.txt");
    EXPECT_EQ(std::system(lint.c_str()), 0) << qmtest::readFile(dir.file("lint.txt"));
    const Reports r = reports(dir);
    expectGradeEverywhere(l, r);
    EXPECT_NE(r.xml.find("<SymbologyType>MaxiCode</SymbologyType>"), std::string::npos);
    // "MAXICODE SWEEP", without the string's terminating zero byte.
    EXPECT_NE(r.xml.find("<AsciiFrm>\n                TUFYSUNPREUgU1dFRVA=\n"), std::string::npos) << r.xml;

    const std::string quality = qmtest::section(r.xml, 2);
    const std::vector<std::string> numbers = parameterTexts(quality, "Number"),
                                   names = parameterTexts(quality, "Name"),
                                   grades = parameterTexts(quality, "Grade"),
                                   values = parameterTexts(quality, "Value");
    EXPECT_EQ(numbers,
              (std::vector<std::string>{"1", "2", "3a", "3b", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_EQ(names, (std::vector<std::string>{"Unused Error Correction", "Symbol Contrast", "Modulation",
                                               "Reflectance Margin", "Axial Non-Uniformity", "Grid Non-Uniformity",
                                               "Finder Pattern Damage", "Orientation Pattern", "Ring Continuity",
                                               "Ring Growth", "Print Growth", "Decode"}));
    ASSERT_EQ(grades.size(), 12u);
    EXPECT_EQ(values[0], "100%");
    EXPECT_EQ(grades[0], "A");
    EXPECT_EQ(values[7], "18 of 18 correct");
    EXPECT_EQ(grades[11], "A");

    // Serial field and printed line of each table row (the print growth has
    // no serial field).
    const struct {
        int row;
        const char *serial, *printed;
        bool valued, samePrintedValue;
    } fields[] = {{0, "1.UEC:", "1.UEC:", true, true},         {1, "2.SC: ", "2.SC:", true, true},
                  {2, "3a.MOD:", "3a.MOD:", false, false},      {3, "3b.RM: ", "3b.RM:", false, false},
                  {4, "4.ANU:", "4.ANU:", true, false},          {5, "5.GNU:", "5.GNU:", true, true},
                  {6, "6.FPD:", "6.FPD:", false, false},        {7, "7.OPD:", "7.OPG:", false, false},
                  {8, "8.RCG:", "8.RCG:", false, false},        {9, "9.RGG:", "9.RGG:", false, false},
                  {10, nullptr, "10.PGG:", false, false},       {11, "10.DECODE:", "11.DCD:", false, false}};
    for (const auto &f : fields) {
        SCOPED_TRACE(names[f.row]);
        char expected[64];
        if (f.serial == nullptr) {
            expected[0] = '\0';
        } else if (f.valued) {
            std::snprintf(expected, sizeof expected, "%s    %3i%% %s,", f.serial, std::atoi(values[f.row].c_str()),
                          grades[f.row].c_str());
        } else {
            std::snprintf(expected, sizeof expected, "%s%s%s,", f.serial, f.row == 11 ? "      " : "         ",
                          grades[f.row].c_str());
        }
        EXPECT_NE(r.serial.find(expected), std::string::npos) << expected << "\n" << r.serial;
        const std::vector<std::string> printed = printedParameter(r.print, f.printed);
        ASSERT_GE(printed.size(), 2u) << r.print;
        EXPECT_EQ(printed[printed.size() - 2], grades[f.row]);
        if (f.samePrintedValue) {
            EXPECT_EQ(printed[0], values[f.row]);
        }
    }

    for (const auto &p : std::vector<std::pair<std::string, std::string>>{
             {"Mode", "4"},
             {"Minimum Unused Error Correction", "100%"},
             {"High Priority Message Error Correction Budget", "10"},
             {"High Priority Pessage Errors", "0"},
             {"Low Priority Message Channel 1 Error Correction Budget", "20"},
             {"Low Priority Message Channel 1 Errors", "0"},
             {"Low Priority Message Channel 2 Error Correction Budget", "20"},
             {"Low Priority Message Channel 2 Errors", "0"},
             {"Structured Append", "Not in use"},
             {"Size Valid", "TRUE"}})
        EXPECT_EQ(characteristic(r.xml, p.first), p.second) << p.first;
    EXPECT_EQ(characteristic(r.xml, "Horizontal Size").rfind("25.", 0), 0u);
    EXPECT_EQ(characteristic(r.xml, "Vertical Size").rfind("24.", 0), 0u);
    // 24.4 / 25.5.
    EXPECT_EQ(characteristic(r.xml, "H:L Ratio").rfind("0.95", 0), 0u);
    EXPECT_EQ(characteristic(r.xml, "Axis 1 Dimension").find(" mm"), 5u);

    EXPECT_EQ(qmtest::texts(qmtest::section(r.xml, 16), "Value"),
              (std::vector<std::string>{"77", "65", "88", "73", "67", "79", "68", "69", "32", "83", "87", "69", "69",
                                        "80"}));
    const std::string codewords = qmtest::section(r.xml, 13);
    const std::vector<std::string> rows = qmtest::between(codewords, "<DataRow>", "</DataRow>");
    ASSERT_EQ(rows.size(), 3u);
    const char *rowNames[3] = {"High Priority Message", "Low Priority Channel 1 Message",
                               "Low Priority Channel 2 Message"};
    const size_t counts[3] = {20, 62, 62};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(qmtest::texts(rows[i], "Name"), std::vector<std::string>{rowNames[i]});
        const std::vector<std::string> words = qmtest::texts(rows[i], "Value");
        EXPECT_EQ(words.size(), counts[i]);
        for (const std::string &w : words) {
            EXPECT_EQ(w.size(), 4u) << w;
            EXPECT_EQ(w.find('*'), std::string::npos) << w;
        }
    }
    EXPECT_NE(codewords.find("*=Fixed by Error Correction"), std::string::npos);
    const std::vector<std::string> modulation =
        qmtest::between(qmtest::section(r.xml, 17), "<DataRow>", "</DataRow>");
    ASSERT_EQ(modulation.size(), 33u);
    for (size_t i = 0; i < modulation.size(); ++i)
        EXPECT_EQ(qmtest::texts(modulation[i], "Value").size(), i % 2 == 0 ? 30u : 29u) << i;

    EXPECT_EQ(r.serial.rfind("Symbology: MaxiCode, Data:[14]MAXICODE SWEEP, Overall ISO15415 Grade: ", 0), 0u)
        << r.serial;
    for (const char *item : {" Matrix Size: 33x30(hexagonal), Sec Level: Enhanced, Sec CWs: 10, Budget: 10, "
                             "Data Error Correction Percent Budget: 50%, Data Error Capacity Used: 0, "
                             "Data UEC: 100%(A), Image: Black on white,1.UEC:",
                             ",Date: ", "V0:", "V1:", "Firmware: 3503, \r\n"})
        EXPECT_NE(r.serial.find(item), std::string::npos) << item << "\n" << r.serial;

    size_t at = 0;
    for (const char *line :
         {"Symbology: MaxiCode\r\n", "Data:\r\n", "MAXICODE SWEEP\r\nMaxiCode ASCII Values:\r\n",
          "  4D  41  58  49  43  4F  44  45\r\n", "  20  53  57  45  45  50\r\n", "Reference Decode Grade: A(4.0)",
          "Errors in orientation pattern: 0", "Orientation pattern error grade: A(4.0)",
          "Error percentage of the most damaged ring: ", "Ring Continuity Grade: ", "Ring growth: ",
          "Ring growth Grade: ", "Print Growth Grade: ", "General Characteristics:", "Axial dimension",
          "Axis 1 dimension: ", "Axis 2 dimension: ", "Axis 3 dimension: ", "---Unused Error Correction---",
          "Mode: 4", "Min overall UEC: 100%", "Unused Error Correction Grade: A(4.0)",
          "Symbol is not part of a structured appended series.", "Horizontal Size: 25.", "Vertical Size: 24.",
          "H:L Ratio: 0.95", "Print Quality Parameters:", "ISO15415 Quality parameters", "1.UEC:", "2.SC:",
          "3a.MOD:", "3b.RM:", "4.ANU:", "5.GNU:", "6.FPD:", "7.OPG:", "8.RCG:", "9.RGG:", "10.PGG:", "11.DCD:"}) {
        const size_t next = r.print.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << "\n" << r.print;
        if (next != std::string::npos)
            at = next;
    }
}

// A symbol stretched along its rows by s (16 pixels per module across, 16
// down): the finder unit, measured along a row, stretches with it, so the
// row axis keeps its 0.8613 finder units (6.4 / 7.4309) and the two slanted
// axes measure sqrt(s^2 / 4 + 3 / 4) / (1.1611 s), D = 0.88 minus that:
// s = 1.087 gives 0.8101, D = 0.070, B (0.06 to 0.08); s = 1.126 gives
// 0.7901, D = 0.090, C (0.08 to 0.10); s = 1.169 gives 0.7698, D = 0.110,
// D (0.10 to 0.12). The bull's eye's width is measured to about a pixel of
// its 130 (0.6 %), which moves D by 0.005: the percentage may lie one off
// the figure worked out, the letter may not. The printed report's ANU line,
// the serial record and report.xml show the same letter and percentage.
TEST(MaxiReports, StretchAlongTheRowsGradesAxialNonUniformityAlike)
{
    const struct {
        double s;
        const char *letter;
        int percent;
    } stretches[] = {{1.087, "B", 7}, {1.126, "C", 9}, {1.169, "D", 11}};
    for (const auto &st : stretches) {
        SCOPED_TRACE(st.s);
        const double s = st.s;
        Case k;
        k.pixels = 16;
        qmtest::FrameSpec f = qmtest::camera_look(k);
        f.homography = std::array<double, 9>{16 * s, 0, 640 - 16 * s * 15, 0, 16, 480 - 16 * 15, 0, 0, 1};
        qmtest::TempDir dir;
        const Line l = qmtest::verify_frame(qmtest::renderFrame(encode(k), f),
                                            std::string(kEnable) + " --set MilFactor=1126 " + kReportOptions, dir);
        ASSERT_EQ(l.decoded, 1);
        EXPECT_EQ(l.data, qmtest::printed(k.data));
        const Reports r = reports(dir);
        const std::string quality = qmtest::section(r.xml, 2);
        EXPECT_EQ(parameterTexts(quality, "Grade").at(4), st.letter);
        const std::string value = parameterTexts(quality, "Value").at(4);
        const int percent = std::atoi(value.c_str());
        EXPECT_EQ(value, std::to_string(percent) + "%");
        EXPECT_LE(std::abs(percent - st.percent), 1) << value;
        const std::vector<std::string> printed = printedParameter(r.print, "4.ANU:");
        ASSERT_EQ(printed.size(), 3u) << r.print;
        EXPECT_EQ(printed[1], st.letter) << r.print;
        char serial[32];
        std::snprintf(serial, sizeof serial, "4.ANU:    %3i%% %s,", percent, st.letter);
        EXPECT_NE(r.serial.find(serial), std::string::npos) << serial << "\n" << r.serial;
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

// Round symbols of 3.2 to 3.9 pixels a module, tiled or beside other
// symbols: the bull's eye measured down its column differs from its width by
// a pixel at each end, more than 4 % of a diameter of about 25 pixels, yet
// the symbol is not stretched and reads with its lattice taken for regular.
TEST(MaxiSmallFrames, SmallRoundSymbolsAreNotTakenForStretched)
{
    const std::pair<const char *, std::vector<std::string>> frames[] = {
        {"897QT95UZGKR19KZKO1V",
         {"-b", "57", "-d", "897QT95UZGKR19KZKO1V", "--tile", "2x2,3", "--ppm", "3.87", "--centre", "619.95,464.31",
          "--angle", "51.6", "--dark", "31", "--light", "192", "--noise", "2.12", "--seed", "76780", "--blur",
          "1.08"}},
        {"1RIMGOCY4E7OKGS2NI92X",
         {"-b", "57", "-d", "1RIMGOCY4E7OKGS2NI92X", "--tile", "2x2,2", "--ppm", "3.2", "--centre", "658.43,463.17",
          "--angle", "339.09", "--dark", "10", "--light", "186", "--noise", "0.79", "--seed", "50335", "--blur",
          "0.89"}},
    };
    for (const auto &[data, arguments] : frames) {
        SCOPED_TRACE(data);
        qmtest::TempDir dir;
        const Line l = qmtest::verify_frame(qmtest::renderCommand(qmtest::parseRenderCommand(arguments)),
                                            std::string(kEnable) + " --set ImageAperture=2108", dir);
        ASSERT_EQ(l.decoded, 1);
        EXPECT_EQ(l.data, qmtest::printed(data));
    }
}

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
        mode("Mode2FiveDigits", 2, "Hello", "12345840001", "12345\x1D" "840\x1D" "001\x1DHello"),
        mode("Mode2FiveDigitsLeadingZero", 2, "Hello", "02134840001", "02134\x1D" "840\x1D" "001\x1DHello"),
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

// Nothing decoded, exit status 1, no data; the reports grade the symbol F
// and hold no MaxiCode data: report.xml's entry is the undecoded one, the
// serial record names no symbology.
TEST_P(NoMaxiData, GiveNoDecode)
{
    qmtest::TempDir dir;
    qmtest::writePgm(draw(GetParam()), dir.file("frame.pgm"));
    const qmtest::ToolRun r = qmtest::run_verifier(std::string("--set ImageAperture=2108 ") + kEnable + " " +
                                                       kReportOptions + " " + dir.file("frame.pgm") + " " +
                                                       dir.file("work"),
                                                   dir);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const Line l = qmtest::parse(r.out);
    EXPECT_EQ(l.decoded, 0);
    EXPECT_EQ(l.data, "");
    const Reports reported = reports(dir);
    EXPECT_EQ(reported.xml.find("<SymbologyType>MaxiCode</SymbologyType>"), std::string::npos);
    const std::string grades = qmtest::section(reported.xml, 1);
    ASSERT_FALSE(qmtest::texts(grades, "Grade").empty()) << reported.xml;
    EXPECT_EQ(qmtest::texts(grades, "Grade").at(0), "F");
    EXPECT_EQ(reported.serial.rfind("Symbology: SYMBOL NOT DECODED, ", 0), 0u) << reported.serial;
    EXPECT_EQ(reported.serial.find("MaxiCode"), std::string::npos);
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
