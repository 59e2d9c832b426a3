// Aztec Code through qmverify as a user runs it: a compact and a
// full-range symbol drawn clean as camera frames grade A, and the printed
// report, the serial record and "report.xml" (which xmllint accepts) give
// the grade qmverify prints, the quality parameters before the general
// characteristics and every codeword of the symbol.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

struct Case {
    const char *name;
    int option2;  // zint: 1 compact of one layer, 5 full-range of one layer
    const char *data;
    const char *symbology;
    int codewords;  // 17 in a compact symbol of one layer, 21 in a full-range one
    const char *base64;  // the data without the string's terminating zero byte
};

class AztecReports : public ::testing::TestWithParam<Case> {};

TEST_P(AztecReports, AgreeWithThePrintedGrade)
{
    const Case &c = GetParam();
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_AZTEC;
    spec.data = c.data;
    spec.option2 = c.option2;
    spec.quietZones = true;
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    qmtest::TempDir dir;
    const qmtest::Line l = qmtest::verify_frame(qmtest::renderFrame(qmtest::encodeSymbol(spec), f),
                                                "--set AztecEnabled=1 --set PrintAve=1 --set AutoSend=1", dir);
    ASSERT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, 21);
    EXPECT_EQ(l.data, qmtest::printed(c.data));
    EXPECT_EQ(l.grade, 'A');
    EXPECT_DOUBLE_EQ(l.value, 4.0);

    const std::string work = dir.file("work");
    const std::string print = qmtest::readFile(work + "/print.txt");
    EXPECT_NE(print.find(std::string("Symbology: ") + c.symbology + "\r\n"), std::string::npos) << print;
    EXPECT_NE(print.find("Overall ISO15415 Grade: A(4.0)\r\n"), std::string::npos) << print;
    EXPECT_NE(print.find("Data Total Codewords: " + std::to_string(c.codewords) + "\r\n"), std::string::npos);

    const std::string serial = qmtest::readFile(work + "/serial.txt");
    EXPECT_EQ(serial.rfind(std::string("Symbology: ") + c.symbology + ", Data:" + c.data + ", ", 0), 0u) << serial;
    EXPECT_NE(serial.find("Overall ISO15415 Grade: A(4.0/"), std::string::npos) << serial;

    const std::string xmlFile = work + "/report.xml";
    EXPECT_EQ(std::system(("xmllint --noout " + xmlFile + " 2>/dev/null").c_str()), 0);
    const std::string xml = qmtest::readFile(xmlFile);
    EXPECT_NE(xml.find(std::string("<SymbologyType>") + c.symbology + "</SymbologyType>"), std::string::npos);
    EXPECT_NE(xml.find(std::string("<AsciiFrm>\n                ") + c.base64 + "\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Standard>ISO15415</Standard>\n                <Grade>A</Grade>\n"
                       "                <ValueGrade>4.0</ValueGrade>"),
              std::string::npos)
        << xml;
    const size_t quality = xml.find("sectionID=\"2\"");
    const size_t general = xml.find("sectionID=\"6\"");
    ASSERT_NE(quality, std::string::npos);
    ASSERT_NE(general, std::string::npos);
    EXPECT_LT(quality, general);
    const size_t codewords = xml.find("sectionID=\"13\"");
    ASSERT_NE(codewords, std::string::npos);
    const std::string section = xml.substr(codewords, xml.find("</DataRow>", codewords) - codewords);
    size_t values = 0;
    for (size_t at = section.find("<Value>"); at != std::string::npos; at = section.find("<Value>", at + 1)) ++values;
    EXPECT_EQ(values, static_cast<size_t>(c.codewords));
}

INSTANTIATE_TEST_SUITE_P(Shapes, AztecReports,
                         ::testing::Values(Case{"compact", 1, "COMPACT 1", "Aztec Compact Code", 17, "Q09NUEFDVCAx"},
                                           Case{"full_range", 5, "FULL 19X19", "Aztec Code", 21,
                                                "RlVMTCAxOVgxOQ=="}),
                         [](const auto &info) { return std::string(info.param.name); });

// Turned and tilted camera frames through qmverify's own aperture ladder
// (AztecAperture 0: 50, then 120): the data as zint encoded it, code 21.
struct FrameCase {
    const char *name;
    int option2;  // zint: 5 + n - 1 full-range of n layers
    double pixelsPerModule, angle, tiltX, tiltY;
};

class AztecCameraFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(AztecCameraFrames, ReadZintsData)
{
    const FrameCase &c = GetParam();
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_AZTEC;
    spec.data = "AZTEC SWEEP";
    spec.option2 = c.option2;
    qmtest::FrameSpec f;
    f.pixelsPerModule = c.pixelsPerModule;
    f.angleDeg = c.angle;
    f.tiltXDeg = c.tiltX;
    f.tiltYDeg = c.tiltY;
    qmtest::TempDir dir;
    const qmtest::Line l =
        qmtest::verify_frame(qmtest::renderFrame(qmtest::encodeSymbol(spec), f), "--set AztecEnabled=1", dir);
    ASSERT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, 21);
    EXPECT_EQ(l.data, "AZTEC\\x20SWEEP");
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AztecCameraFrames,
    ::testing::Values(
        // Through aperture 50 the rings' traced sides come out a ring too
        // large (9/7 of the true module), and the walks out to the sixth
        // ring boundary run on into the mode message, so nothing checked
        // that module: the symbol was taken for compact.
        FrameCase{"full5At255", 9, 6, 255, 0, 0},
        // Tilted 20 and -15 degrees square to the rows, the rings' corners
        // part from a right angle by some 5.5 degrees.
        FrameCase{"compact2Tilted", 2, 6, 0, 20, -15}, FrameCase{"compact4Tilted", 4, 6, 0, 20, -15},
        FrameCase{"full5Tilted", 9, 6, 0, 20, -15}, FrameCase{"full10Tilted", 14, 6, 0, 20, -15}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
