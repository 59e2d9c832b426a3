// The ISO/IEC 15415 grade averaged over captures of one Data Matrix turned
// between triggers: a 22 x 22 symbol read from rendered frames through the
// facade, its grade set by the contrast drawn, kept per orientation while
// Settings byte 180 asks for the five orientations; the printed table, the
// results page and the XML section follow the grades kept.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DecodeAngles.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/report/DmxReport.h"
#include "engine/report/GuiResults.h"
#include "engine/xmlreport/DmxXmlReport.h"
#include "tests/engine/report/DmxGoldenMeasures.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

const char *const kData = "QUILMARK-22-SQUARE";

// 22 x 22 at 6 px per module, white at 230: the symbol contrast is
// (230 - dark) x 100 / 255 with the calibration levels 0 and 255 and every
// other parameter A, so the grade is the contrast's: dark 26 gives 80 %,
// A (4.0); dark 153 gives 30 %, D (1.0) (ISO/IEC 15415: A >= 70, D >= 20).
qmtest::Frame frame_of_contrast(int dark)
{
    qmtest::SymbolSpec s;
    s.symbology = BARCODE_DATAMATRIX;
    s.option2 = 7;
    s.data = kData;
    s.quietZones = true;
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    f.light = 230;
    f.dark = dark;
    return qmtest::renderFrame(qmtest::encodeSymbol(s), f);
}

struct Captures {
    qmtest::TempDir dir;
    qmtest::Frame gradeA = frame_of_contrast(26);
    qmtest::Frame gradeD = frame_of_contrast(153);
    std::unique_ptr<QuilmarkCore> core = std::make_unique<QuilmarkCore>();

    Captures() { core->InitQuilmark(static_cast<unsigned>(gradeA.height), static_cast<unsigned>(gradeA.width)); }

    // One trigger: the frame verified with byte 180 at angles and the given
    // grading, then the report settings of the golden report (ISO/IEC 15415
    // alone, a text printer) with the same two bytes; the symbol's grade is
    // checked to be the one drawn.
    void capture(const qmtest::Frame &frame, char letter, int angles, int newGrade = 0)
    {
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [angles, newGrade](QuilmarkContextSettings &c) {
            c.SetContextDmxEnabled(1);
            c.SetContextImageAperture(2108);
            c.SetContextUseDecodeAngles(static_cast<int8_t>(angles));
            c.SetContextNewGrade(static_cast<int8_t>(newGrade));
        }));
        ASSERT_NE(core->Decoded2D(), 0);
        ASSERT_EQ(std::string(reinterpret_cast<const char *>(dm_out()), static_cast<size_t>(dm_len())), kData);
        if (newGrade == 0) {
            ASSERT_EQ(dmx_iso_overall_letter(), letter);
        }
        core->CloseReportFiles();
        iso15415_settings(*currentSystemSetup);
        currentSystemSetup->SetUseDecodeAngles(static_cast<int8_t>(angles));
        currentSystemSetup->SetNewGrade(static_cast<int8_t>(newGrade));
    }

    // The printed report of the last capture, the results page filled anew.
    std::string printed()
    {
        ResetForNewCode();
        return qmtest::printedText(dir, "print.txt", [] { print_dmx_report(&qm); });
    }

    std::string xml() { return qmtest::writtenEntry(dir, [] { return CreateDmxSymbolData(); }); }
};

// The table as printed: from its title to the line before the overall grade
// (ISO/IEC 15415 or 29158).
std::string printed_table(const std::string &print)
{
    const size_t start = print.find("ISO15415 Average Results");
    const size_t end = print.find("Overall ISO");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return "";
    return print.substr(start, end - start);
}

const std::string kHeading = "ISO15415 Average Results\r\n     Angle    Grade\r\n";

// Rows "%d. %6d     %c(%.1f)": the orientation's number, its degrees
// (45 + 72 n) right-aligned in six, five blanks, letter and grade.
const std::string k45A = "1.     45     A(4.0)\r\n";
const std::string k45D = "1.     45     D(1.0)\r\n";
const std::string k117D = "2.    117     D(1.0)\r\n";
const std::string k189A = "3.    189     A(4.0)\r\n";
const std::string k261D = "4.    261     D(1.0)\r\n";
const std::string k333A = "5.    333     A(4.0)\r\n";

// A series from the first orientation: A, D, A average (4 + 1 + 4) / 3 =
// 3.0, B; the same start number keeps the series, so a D goes to 261
// degrees: (4 + 1 + 4 + 1) / 4 = 2.5, B (from 2.5); an A at 333 degrees:
// 14 / 5 = 2.8, B; the next capture wraps to the first orientation and
// replaces its A by a D: (1 + 1 + 4 + 1 + 4) / 5 = 2.2, C. A new start number
// clears the table and the next capture goes to that orientation alone.
TEST(DmxDecodeAngles, CapturesAverageByOrientationAndANewStartClearsThem)
{
    qmtest::inOwnProcess([] {
        Captures c;
        scan_angle_number = 0;
        c.core->SetStartDecodeAngle(1);
        for (int n = 0; n <= DECODE_ANGLE_AVERAGE; ++n)
            EXPECT_EQ(decode_angle_grade(n), DECODE_ANGLE_UNSET) << n;

        c.capture(c.gradeA, 'A', 5);
        EXPECT_EQ(c.core->GetStartDecodeAngle(), 2);
        c.capture(c.gradeD, 'D', 5);
        c.capture(c.gradeA, 'A', 5);
        EXPECT_EQ(c.core->GetStartDecodeAngle(), 4);

        const std::string table = kHeading + k45A + k117D + k189A + "Average Grade:B(3.0)\r\n \r\n";
        EXPECT_EQ(printed_table(c.printed()), table);
        // The results page: the table, an empty line, then the overall grade.
        const std::string page = guiResults.printQualityParam;
        EXPECT_EQ(page.substr(0, page.find("Overall ISO15415 Grade:")),
                  kHeading + k45A + k117D + k189A + "Average Grade:B(3.0)\r\n\r\n");

        const std::string section = qmtest::wholeSection(c.xml(), 14);
        ASSERT_NE(section, "");
        EXPECT_NE(section.find("sectionType=\"Table\" sectionTitle=\"ISO15415 Average Results\""), std::string::npos)
            << section;
        EXPECT_EQ(qmtest::texts(section, "Standard"), std::vector<std::string>({"Average Angle"}));
        EXPECT_NE(section.find("<GradeInfo isOverall=\"true\">"), std::string::npos) << section;
        EXPECT_EQ(qmtest::texts(section, "ColName"), std::vector<std::string>({"Angle", "Letter Grade", "Grade"}));
        EXPECT_EQ(qmtest::texts(section, "Name"), std::vector<std::string>({"45 degree", "117 degree", "189 degree"}));
        EXPECT_EQ(qmtest::texts(section, "Grade"), std::vector<std::string>({"B", "A", "D", "A"}));
        EXPECT_EQ(qmtest::texts(section, "ValueGrade"), std::vector<std::string>({"3.0", "4.0", "1.0", "4.0"}));

        c.core->SetStartDecodeAngle(4);
        c.capture(c.gradeD, 'D', 5);
        EXPECT_EQ(printed_table(c.printed()),
                  kHeading + k45A + k117D + k189A + k261D + "Average Grade:B(2.5)\r\n \r\n");
        c.capture(c.gradeA, 'A', 5);
        EXPECT_EQ(c.core->GetStartDecodeAngle(), 1);
        EXPECT_EQ(printed_table(c.printed()),
                  kHeading + k45A + k117D + k189A + k261D + k333A + "Average Grade:B(2.8)\r\n \r\n");
        c.capture(c.gradeD, 'D', 5);
        EXPECT_EQ(c.core->GetStartDecodeAngle(), 2);
        EXPECT_EQ(printed_table(c.printed()),
                  kHeading + k45D + k117D + k189A + k261D + k333A + "Average Grade:C(2.2)\r\n \r\n");
        const std::string all = qmtest::section(c.xml(), 14);
        EXPECT_EQ(qmtest::texts(all, "Name"), std::vector<std::string>({"45 degree", "117 degree", "189 degree",
                                                                         "261 degree", "333 degree"}));
        EXPECT_EQ(qmtest::texts(all, "Grade"), std::vector<std::string>({"C", "D", "D", "A", "D", "A"}));
        EXPECT_EQ(qmtest::texts(all, "ValueGrade"),
                  std::vector<std::string>({"2.2", "1.0", "1.0", "4.0", "1.0", "4.0"}));

        c.core->SetStartDecodeAngle(3);
        c.capture(c.gradeA, 'A', 5);
        EXPECT_EQ(printed_table(c.printed()), kHeading + k189A + "Average Grade:A(4.0)\r\n \r\n");
        const std::string one = qmtest::section(c.xml(), 14);
        EXPECT_EQ(qmtest::texts(one, "Name"), std::vector<std::string>({"189 degree"}));
        EXPECT_EQ(qmtest::texts(one, "ValueGrade"), std::vector<std::string>({"4.0", "4.0"}));
    });
}

// Byte 180 at 2: the orientations go 1, 2, 1: D replaces the first A, so the
// table holds D and D, average 1.0, D.
TEST(DmxDecodeAngles, FewerOrientationsWrapAfterTheirCount)
{
    qmtest::inOwnProcess([] {
        Captures c;
        c.core->InitAngles();
        c.capture(c.gradeA, 'A', 2);
        c.capture(c.gradeD, 'D', 2);
        EXPECT_EQ(c.core->GetStartDecodeAngle(), 1);
        c.capture(c.gradeD, 'D', 2);
        EXPECT_EQ(printed_table(c.printed()), kHeading + k45D + k117D + "Average Grade:D(1.0)\r\n \r\n");
    });
}

// Byte 180 at 0: the captures keep no grades and neither the printout, the
// results page nor the XML entry shows the table. Direct-part-mark grading
// prints the table, but its XML entry has no ISO/IEC 15415 average.
TEST(DmxDecodeAngles, NoTableWithoutTheByteAndNoXmlSectionUnderDirectPartMarkGrading)
{
    qmtest::inOwnProcess([] {
        Captures c;
        c.core->InitAngles();
        c.capture(c.gradeA, 'A', 0);
        EXPECT_EQ(c.core->GetStartDecodeAngle(), 0);
        for (int n = 0; n <= DECODE_ANGLE_AVERAGE; ++n)
            EXPECT_EQ(decode_angle_grade(n), DECODE_ANGLE_UNSET) << n;
        const std::string print = c.printed();
        EXPECT_EQ(print.find("ISO15415 Average Results"), std::string::npos) << print;
        EXPECT_EQ(print.find("Angle"), std::string::npos) << print;
        EXPECT_EQ(std::string(guiResults.printQualityParam).rfind("Overall ISO15415 Grade: A(4.0)\r\n", 0), 0u)
            << guiResults.printQualityParam;
        const std::string xml = c.xml();
        EXPECT_EQ(qmtest::section(xml, 14), "");

        c.capture(c.gradeA, 'A', 5, 1);
        EXPECT_NE(printed_table(c.printed()), "");
        EXPECT_EQ(qmtest::section(c.xml(), 14), "");
    });
}

}  // namespace
