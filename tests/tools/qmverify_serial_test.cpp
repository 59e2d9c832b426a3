// The serial record "serial.txt" that qmverify leaves when the settings ask
// for it (ComPort 1 to 6, AutoSend set): it states the grade qmverify
// prints, and AutoSend's bits add the per-scan records of a linear symbol
// (bit 7) and the module modulation records of a Data Matrix (bit 6).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/report/SerialRecordText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

std::string value_text(double value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Code 128 "Hi" at 4 px: the record carries the data and qmverify's grade
// (its serial form goes on with the aperture and wavelength); AutoSend -127
// (bits 7 and 0) adds one record for each of the ten scans graded, each
// numbered, in the one row of a linear symbol, and decoded.
TEST(SerialRecords, Code128RecordCarriesTheGradeAndItsScans)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE128;
    spec.data = "Hi";
    spec.quietZones = true;
    spec.height = 40;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 4;
    frame.dark = 20;
    frame.light = 220;
    qmtest::TempDir dir;
    const qmtest::Line l = qmtest::verify_frame(qmtest::renderFrame(qmtest::encodeSymbol(spec), frame),
                                                "--set ComPort=1 --set AutoSend=-127", dir);
    ASSERT_EQ(l.data, "Hi");
    const std::vector<std::string> lines = qmtest::lines_after(qmtest::readFile(dir.file("work/serial.txt")), "");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0].rfind(std::string("Symbology:C128,Data:Hi, SYMBOL ANSI GRADE:") + l.grade + "(" +
                                 value_text(l.value),
                             0),
              0u)
        << lines[0];
    EXPECT_NE(lines[0].find(",7.DCD:   10/10 A  ,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("LinkFlag: N,"), std::string::npos) << lines[0];
    for (size_t k = 1; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].rfind("Scan#:" + std::to_string(k) + " (Row-1), EDGE:", 0), 0u) << lines[k];
        EXPECT_NE(lines[k].find(",DCD:         A  ,"), std::string::npos) << lines[k];
        EXPECT_NE(lines[k].find(",LEFT_QZ=:"), std::string::npos) << lines[k];
    }
}

// A 16 x 16 Data Matrix of "QUILMARK-2026" at 8 px under ISO/IEC 15415 and
// under the direct-part-mark method: the record's overall grade is
// qmverify's; AutoSend 65 (bits 6 and 0) adds "Modulation Values" and one
// record for each of the 18 module rows from the quiet-zone ring above the
// symbol to the one below, 18 modules each, the ring light.
TEST(SerialRecords, DataMatrixRecordCarriesTheGradeAndItsModulation)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_DATAMATRIX;
    spec.option2 = 4;
    spec.data = "QUILMARK-2026";
    spec.quietZones = true;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 8;
    const qmtest::Frame drawn = qmtest::renderFrame(qmtest::encodeSymbol(spec), frame);
    const struct {
        const char *settings;
        const char *grade;
    } cases[] = {{"--set PrintAve=1", "Overall ISO15415 Grade: "},
                 {"--set PrintAve=1 --set NewGrade=1", "Overall ISO29158 Grade: "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        qmtest::TempDir dir;
        const qmtest::Line l = qmtest::verify_frame(
            drawn, std::string("--set DmxEnabled=1 --set ComPort=1 --set AutoSend=65 ") + c.settings, dir);
        ASSERT_EQ(l.data, spec.data);
        const bool dpm = std::string(c.settings).find("NewGrade") != std::string::npos;
        const std::vector<std::string> lines = qmtest::lines_after(qmtest::readFile(dir.file("work/serial.txt")), "");
        ASSERT_EQ(lines.size(), 20u);
        EXPECT_EQ(lines[0].rfind(std::string("Symbology: DataMatrix, Data:QUILMARK-2026, ") + c.grade + l.grade + "(" +
                                     (dpm ? "DPM " : "") + value_text(l.value) + "/",
                                 0),
                  0u)
            << lines[0];
        EXPECT_EQ(lines[1], "Modulation Values, ");
        for (size_t k = 2; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].rfind("Mod Row#:" + std::to_string(k - 1) + ", ", 0), 0u) << lines[k];
            size_t values = 0;
            for (size_t p = lines[k].find("Value: "); p != std::string::npos; p = lines[k].find("Value: ", p + 1))
                ++values;
            EXPECT_EQ(values, 18u) << lines[k];
        }
        std::string ring;
        for (int k = 0; k < 18; ++k)
            ring += "Value: W:99, ";
        EXPECT_EQ(lines[2], "Mod Row#:1, " + ring);
        EXPECT_EQ(lines[19], "Mod Row#:18, " + ring);
    }
}

}  // namespace
