#include "engine/report/LinearReport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/report/BitImage.h"
#include "engine/report/ElementWidthReport.h"
#include "engine/report/GeneralCharacteristicsReport.h"
#include "engine/report/GuiResults.h"
#include "engine/report/ScanGridReport.h"
#include "engine/linear/UpcEan.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/report/ReportFixture.h"

namespace {

class LinearReportTest : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        plain_linear_report_settings(op_settings1);
        openFiles();
    }

    // print.txt of the linear report alone.
    std::string report()
    {
        print_linear_report(&qm);
        closeFiles();
        return printTxt();
    }

    // The average line of one type, as the report prints it.
    std::string averageLine(int type)
    {
        const char *line = ansi_results_text_lines(type);
        if (line == nullptr)
            return "(null)";
        const int markColumn = op_settings1.UseContinuousGrading() != 0 ? 20 : 18;
        char copy[DISPLAY_STRING_SIZE];
        std::strcpy(copy, line);
        put_verdict(copy, markColumn, type);
        return copy;
    }
};

// A Code 39 symbol whose quiet zones are too narrow on every scan: the
// minimum quiet zone fails and so does every scan.
const ScanSpec kNarrowQuietZone = {true, "AAAACAAAF", 82, 9, 73, 40, 55, 10, 70, 3, 0};

const char kNarrowQuietZoneReport[] =
    "Symbology: C39\r\n"
    "Decoded Data:\r\n"
    "*ABC*\r\n"
    "Overall ANSI/ISO Grade: F(0.0)\r\n"
    " \r\n"
    "ANSI/ISO Parameter Avg Values:\r\n"
    "1.EDGE:    29  A        Pass\r\n"
    "2.Rl/Rd: 82/9  A        Pass\r\n"
    "3.SC:      73% A        Pass\r\n"
    "4.MinEC:   40% A        Pass\r\n"
    "5.MOD:     55% C        Pass\r\n"
    "6.Def:     10% A        Pass\r\n"
    "7.DCD:    3/3  A        Pass\r\n"
    "8.DEC:     70% A        Pass\r\n"
    "9.MinQZ:    3  F        Fail\r\n"
    " \r\n"
    "Individual Scan Results:\r\n"
    "      M                   \r\n"
    "      i         D         \r\n"
    "      n   M     e         G\r\n"
    " S  E R   i     c         r\r\n"
    " C  D e   n M D o D       a\r\n"
    " A  G f S E O E d E Q     d\r\n"
    " N  E l C C D F e C Z     e\r\n"
    "==  = = = = = = = = =     =\r\n"
    " 1. A A A A C A A A F  -> F \r\n"
    " 2. A A A A C A A A F  -> F \r\n"
    " 3. A A A A C A A A F  -> F \r\n"
    " \r\n"
    "Scan#   SC   MOD  DEF  DEC\r\n"
    "=====  ====  ===  ===  ===\r\n"
    " 1.     73    55   10   70\r\n"
    " 2.     73    55   10   70\r\n"
    " 3.     73    55   10   70\r\n"
    "\r\n"
    " \r\n"
    "General Characteristics:\r\n"
    "BWG= 0%  \r\n"
    "BWG= +0.0 MIL\r\n"
    "Nominal X Dim = 0.0 mil\r\n"
    "Ratio = 0.0\r\n"
    "Inspection Zone Height: 0 MILS\r\n"
    " \r\n";

TEST_F(LinearReportTest, Code39WithAFailingQuietZone)
{
    LinearAccumulator symbol(5, "*ABC*", {kNarrowQuietZone, kNarrowQuietZone, kNarrowQuietZone});
    symbol.setAverages(82, 9, 73, 40, 55, 10, 70, 0, 0, 0);
    EXPECT_EQ(report(), kNarrowQuietZoneReport);
    EXPECT_STREQ(guiResults.primary.sc, "A (73%)");
    EXPECT_STREQ(guiResults.primary.mod, "C (55%)");
    EXPECT_STREQ(guiResults.primary.def, "A (10%)");
    EXPECT_STREQ(guiResults.primary.dec, "A (70%)");
    EXPECT_STREQ(guiResults.primary.uec, "N/A");
    EXPECT_STREQ(guiResults.primary.data, "*ABC*");
    EXPECT_STREQ(guiResults.iso15415Grade, "F(0.0)");
    EXPECT_EQ(guiResults.hasSecondary, 0);
}

// Three decoded scans and one that did not decode: the decode count, the
// undecoded scan's grid row and its "---" in the per-scan table; its narrow
// quiet zone does not count against the decoded scans' minimum.
TEST_F(LinearReportTest, AnUndecodedScanAmongDecodedOnes)
{
    const ScanSpec good = {true, "AAAABAAAA", 80, 10, 70, 45, 64, 12, 66, 12, 4};
    const ScanSpec undecoded = {false, "AAAABAFFF", 80, 10, 70, 45, 64, 12, 0, 2, 0};
    LinearAccumulator symbol(5, "*AB*", {good, good, undecoded, good});
    symbol.setAverages(80, 10, 70, 45, 64, 12, 66, 4, 3, 30);
    const std::string text = report();
    const char expected[] =
        "Overall ANSI/ISO Grade: B(3.0)\r\n"
        " \r\n"
        "ANSI/ISO Parameter Avg Values:\r\n"
        "1.EDGE:    29  A        Pass\r\n"
        "2.Rl/Rd: 80/10 A        Pass\r\n"
        "3.SC:      70% A        Pass\r\n"
        "4.MinEC:   45% A        Pass\r\n"
        "5.MOD:     64% B        Pass\r\n"
        "6.Def:     12% A        Pass\r\n"
        "7.DCD:    3/4  B        Pass\r\n"
        "8.DEC:     66% A        Pass\r\n"
        "9.MinQZ:   12  A        Pass\r\n"
        " \r\n"
        "Individual Scan Results:\r\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    const char rows[] =
        "==  = = = = = = = = =     =\r\n"
        " 1. A A A A B A A A A  -> B \r\n"
        " 2. A A A A B A A A A  -> B \r\n"
        " 3. A A A A B A F F F  -> F \r\n"
        " 4. A A A A B A A A A  -> B \r\n"
        " \r\n"
        "Scan#   SC   MOD  DEF  DEC\r\n"
        "=====  ====  ===  ===  ===\r\n"
        " 1.     70    64   12   66\r\n"
        " 2.     70    64   12   66\r\n"
        " 3.     70   ---  ---  ---\r\n"
        " 4.     70    64   12   66\r\n"
        "\r\n";
    EXPECT_NE(text.find(rows), std::string::npos) << text;
}

// The minimum quiet zone's grade is its scans' mean: seven of eight Code 39
// scans pass with zones of 12 and 14 modules and one fails with 8, a mean of
// 3.5 that rounds to A; the line shows the smallest zone of the scans that
// passed, not the failing scan's 8, less than the 10 modules Code 39 asks
// for. With five of eight failing (a mean of 1.5, C) and with every scan
// failing (F) it shows the smallest zone of all.
TEST_F(LinearReportTest, MinimumQuietZoneShowsTheWidthItsGradeSays)
{
    const ScanSpec wide = {true, "AAAAAAAAA", 80, 8, 73, 40, 70, 10, 70, 14, 4};
    const ScanSpec passing = {true, "AAAAAAAAA", 80, 8, 73, 40, 70, 10, 70, 12, 4};
    const ScanSpec failing = {true, "AAAAAAAAF", 80, 8, 73, 40, 70, 10, 70, 8, 0};
    struct Case {
        std::initializer_list<ScanSpec> scans;
        int qzGrade;
        const char *line;
    } cases[] = {
        {{wide, passing, wide, failing, wide, wide, wide, wide}, 4, "9.MinQZ:   12  A        Pass"},
        {{failing, passing, failing, failing, wide, failing, wide, failing}, 2, "9.MinQZ:    8  C        Pass"},
        {{failing, failing}, 0, "9.MinQZ:    8  F        Fail"},
    };
    for (const Case &c : cases) {
        LinearAccumulator symbol(5, "*A*", c.scans);
        symbol.setAverages(80, 8, 73, 40, 70, 10, 70, c.qzGrade, c.qzGrade, 10 * c.qzGrade);
        EXPECT_EQ(averageLine(8), c.line) << c.qzGrade;
    }
}

TEST_F(LinearReportTest, AverageLineShapes)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 0, 73, 14, 45, 10, 70, 20, 4};
    LinearAccumulator symbol(5, "*A*", {scan});
    struct Case {
        int rl, rd, mod, ecmin, qz;
        int type;
        const char *line;
    } cases[] = {
        {80, 0, 45, 14, 20, 1, "2.Rl/Rd: 80/0  A        Pass"},
        {80, 100, 45, 14, 20, 1, "2.Rl/Rd:80/100  F       Fail"},
        {80, 0, 45, 14, 20, 4, "5.MOD:     45% D        Fail"},
        {80, 0, 65, 14, 20, 4, "5.MOD:     65% B        Pass"},
        {80, 0, 45, 14, 20, 3, "4.MinEC:   14% F        Fail"},
        {80, 0, 45, 14, 20, 8, "9.MinQZ:  >15  A        Pass"},
    };
    for (const Case &c : cases) {
        symbol.setAverages(c.rl, c.rd, 73, c.ecmin, c.mod, 10, 70, 4, 4, 40);
        symbol.accum->profiles[0]->qz_size = c.qz;
        EXPECT_EQ(averageLine(c.type), c.line) << c.type;
    }
    EXPECT_STREQ(ansi_results_text_lines(9), nullptr);
    EXPECT_STREQ(ansi_results_text_lines(-1), nullptr);
}

TEST_F(LinearReportTest, DecodeLineRoundsTheDecodedShare)
{
    struct Case {
        int decoded, scans;
        const char *line;
    } cases[] = {
        {9, 10, "7.DCD:    9/10 A        Pass"},
        {5, 10, "7.DCD:    5/10 C        Pass"},
        {1, 10, "7.DCD:    1/10 F        Fail"},
    };
    for (const Case &c : cases) {
        const ScanSpec yes = {true, "AAAAAAAAA", 80, 8, 73, 40, 70, 10, 70, 12, 4};
        const ScanSpec no = {false, "AAAAAAFFF", 80, 8, 73, 40, 70, 10, 0, 12, 4};
        LinearAccumulator symbol(5, "*A*", {});
        for (int s = 0; s < c.scans; ++s) {
            ANSI_Profile &p = *symbol.accum->profiles[s];
            p.valid = 1;
            p.decode_grade = s < c.decoded ? 4 : 0;
            std::memcpy(p.grade_string, s < c.decoded ? yes.letters : no.letters, 10);
        }
        symbol.accum->committed_scans = c.scans;
        EXPECT_EQ(averageLine(6), c.line) << c.decoded;
    }
}

TEST_F(LinearReportTest, ContinuousGradingPrintsTenthsAndPassesAgainstTheNumericGrade)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 8, 73, 40, 45, 10, 70, 12, 4};
    LinearAccumulator symbol(5, "*A*", {scan});
    symbol.setAverages(80, 8, 73, 40, 45, 10, 70, 4, 4, 40);
    op_settings1.SetUseContinuousGrading(1);
    symbol.accum->average_profile.mod_cgrade = 12;
    EXPECT_EQ(averageLine(4), "5.MOD:     45% 1.2        Fail");
    symbol.accum->average_profile.mod_cgrade = 15;
    EXPECT_EQ(averageLine(4), "5.MOD:     45% 1.5        Pass");
    op_settings1.SetPassGrade(3);
    op_settings1.SetNumericPassGrade(2.5f);
    EXPECT_EQ(averageLine(4), "5.MOD:     45% 1.5        Fail");
}

TEST_F(LinearReportTest, TransparencyModeStarsTheAffectedParameters)
{
    const ScanSpec scan = {true, "AAAACAAAA", 80, 8, 73, 40, 55, 10, 70, 12, 4};
    LinearAccumulator symbol(5, "*A*", {scan});
    symbol.setAverages(80, 8, 73, 40, 55, 10, 70, 4, 4, 40);
    symbol.accum->negative_mode = 1;
    EXPECT_EQ(averageLine(2), "3.SC:      73% *        Pass");
    EXPECT_EQ(averageLine(4), "5.MOD:     55% *        Pass");
    EXPECT_EQ(averageLine(7), "8.DEC:     70% *        Pass");
    EXPECT_STREQ(guiResults.primary.mod, "* (55%)");
    ASSERT_NE(grade_detail_lines(0), nullptr);
    print_ansi_grid(symbol.accum);
    closeFiles();
    const std::string text = printTxt();
    EXPECT_NE(text.find(" S  E R * i *   c *       r\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 1. A A * A C A A * A  -> C \r\n"), std::string::npos) << text;
}

TEST_F(LinearReportTest, GradeSuffixAndMagnificationWarnings)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 8, 73, 40, 70, 10, 70, 12, 4};
    LinearAccumulator symbol(5, "*A*", {scan});
    symbol.setAverages(80, 8, 73, 40, 70, 10, 70, 4, 3, 30);
    op_settings1.SetWavelength(660);
    op_settings1.SetSpotSize(6);
    op_settings1.SetCamera(0);
    op_settings1.SetLaserSimulationMode(4);
    op_settings1.SetPrintAve(0);
    print_ansi_report(&qm);
    closeFiles();
    const std::string text = printTxt();
    EXPECT_NE(text.find("Overall ANSI/ISO Grade: B(3.0)\r\n3.0/06/660\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nEmulating Laser on Foil 3\r\n"), std::string::npos) << text;
    EXPECT_NE(std::string(guiResults.printQualityParam).find("B(3.0)\r\n3.0/06/660\r\n\r\n"), std::string::npos);
}

TEST_F(LinearReportTest, SingleScanListOfAnUndecodedSymbol)
{
    const ScanSpec scan = {false, "AAAAAAFFF", 80, 8, 73, 40, 70, 10, 0, 3, 0};
    LinearAccumulator symbol(0, "", {scan, scan});
    print_scan_params(1);
    closeFiles();
    const char expected[] =
        "ANSI/ISO Results of Scan#: 1\r\n"
        "\r\n"
        "1.EDGE:    29  F        Fail\r\n"
        "2.Rl/Rd: 80/8  A        Pass\r\n"
        "3.SC:      73% A        Pass\r\n"
        "4.MinEC:   40% A        Pass\r\n"
        "5.MOD:     70% A        Pass\r\n"
        "6.Def:     10% A        Pass\r\n"
        "7.DCD:         F        Fail\r\n"
        "8.DEC:      0% F        Fail\r\n"
        "9.MinQZ:    3  F        Fail\r\n"
        " \r\n";
    EXPECT_EQ(printTxt(), expected);
    EXPECT_STREQ(grade_detail_lines(3), " 2.     73   ---  ---  ---");
    EXPECT_STREQ(grade_detail_lines(4), nullptr);
}

TEST_F(LinearReportTest, TraditionalParametersText)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 20, 73, 40, 70, 10, 70, 12, 4};
    LinearAccumulator symbol(5, "*A*", {scan});
    symbol.setAverages(80, 20, 73, 40, 70, 10, 70, 4, 4, 40);
    counts_are_mils(op_settings1);
    failing_traditional_profile(*symbol.accum->profiles[0]);
    EXPECT_STREQ(trad_text_lines(0), "Traditional Tol: 4.0 mil");
    EXPECT_STREQ(trad_text_lines(1), "#Els Out of Traditional Tols: 3");
    EXPECT_EQ(trad_text_lines(2), nullptr);
    print_traditional_report(symbol.accum);
    closeFiles();
    EXPECT_EQ(printTxt(),
              "Traditional Params: Fail\r\n"
              "Traditional Tol = 4.0 mil\r\n"
              "Avg Bar/Space Deviation = 20%\r\n"
              "Max Bar/Space Growth = 100%\r\n"
              "Max Bar/Space Reduction = -25%\r\n"
              "#Els Out of Traditional Tols: 3\r\n"
              "TOLERANCE ERROR!\r\n"
              "SYMBOL OUT OF SPEC\r\n"
              "\r\n"
              "\r\n");
}

// The width list breaks its lines once they pass 23 characters; LEFT and
// RIGHT are the two quiet zones.
TEST_F(LinearReportTest, WidthListOfAnUndecodedSymbol)
{
    const ScanSpec scan = {false, "AAAAAAFFF", 80, 8, 73, 40, 70, 10, 0, 3, 0};
    LinearAccumulator symbol(0, "", {scan});
    undecoded_elements(symbol, op_settings1, kUndecodedWidths);
    element_report(&qm);
    closeFiles();
    EXPECT_EQ(printTxt(),
              "Bar/Space Width\r\n"
              "LEFT: 100\r\n"
              "10 15 10 15 10 1000 10 15 \r\n"
              "10 15 10 15 \r\n"
              "RIGHT: 100\r\n"
              "\r\n"
              "\r\n");
}

TEST_F(LinearReportTest, ScanReflectanceProfileDrawing)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 8, 73, 40, 70, 10, 66, 12, 4};
    LinearAccumulator symbol(5, "*A*", {scan});
    ANSI_Profile &p = *symbol.accum->profiles[0];
    // Four elements of 40 samples after a quiet zone of 120, in sixteenths.
    const int ends[] = {120, 160, 200, 240, 280};
    for (int k = 0; k < 5; ++k)
        p.plot->edge_positions[k] = ends[k] * 16;
    for (int i = 0; i < 400; ++i)
        p.plot->samples[i] = static_cast<uint8_t>((i / 40) % 2 == 0 ? 200 : 20);
    p.plot->first_element = 0;
    p.plot->last_element = 4;
    p.plot->worst_defect_element = -1;
    p.plot->worst_ec_element = -1;
    p.scan_number = 4;
    print_srp(&p);
    op_settings1.SetPrintReportSrp(1);
    setPrinterType(0);
    print_srp(&p);
    closeFiles();
    // Only the second call prints; the picture itself follows the heading.
    EXPECT_EQ(printTxt().rfind("Scan Reflectance Profile\r\nScan 5\r\n\r\n", 0), 0u) << printTxt();
    // The window starts 100 samples before the first element's end (20) and
    // ends 100 after the end of the last but one (340): 320 samples drawn
    // downwards, in whole bands of 24 rows.
    EXPECT_EQ(frame_rows(), 336);
    int dots = 0;
    for (int i = 0; i < frame_rows() * frame_width() / 8; ++i)
        dots += __builtin_popcount(frame_buffer()[i]);
    EXPECT_GT(dots, 0);
}

// The motorised scanner's profile also shows the line's threshold as a dashed
// line (20 of every 50 pixels) and each element's level as a mark from 10
// pixels before to 8 after the element's end; a camera profile shows neither.
TEST_F(LinearReportTest, MotorisedScannerProfileMarksThresholdAndElementLevels)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 8, 73, 40, 70, 10, 66, 12, 4};
    LinearAccumulator symbol(5, "*A*", {scan});
    ANSI_Profile &p = *symbol.accum->profiles[0];
    // A light quiet zone to sample 50, then bar, space, bar, space of 20
    // samples each; each element's level is the threshold of its end.
    const int ends[] = {50, 70, 90, 110, 130};
    const int levels[] = {100, 90, 120, 80, 130};
    p.plot->edge_thresholds[0] = 110;
    for (int k = 0; k < 5; ++k) {
        p.plot->edge_positions[k] = ends[k] * 16;
        p.plot->edge_thresholds[k + 1] = levels[k];
    }
    for (int i = 0; i < 130; ++i)
        p.plot->samples[i] = static_cast<uint8_t>(i < 50 || (i - 50) / 20 % 2 == 1 ? 200 : 20);
    p.plot->first_element = 0;
    p.plot->last_element = 4;
    p.plot->worst_defect_element = -1;
    p.plot->worst_ec_element = -1;
    op_settings1.SetPrintReportSrp(1);
    setPrinterType(0);
    const auto dot = [](int row, int column) {
        return (frame_buffer()[row * frame_width() / 8 + column / 8] & (0x80 >> (column % 8))) != 0;
    };
    struct Mark {
        int row, column;
        bool motorised;  // drawn only for the motorised scanner
    };
    // Values are drawn at twice the grey level: the threshold at column 220,
    // the levels at 200, 180, 240, 160 and 260; the trace stays at 400 over
    // light and at 40 over dark samples between the element ends.
    const Mark marks[] = {{5, 220, true},   {15, 220, true},  {30, 220, false}, {45, 220, false},
                          {45, 200, true},  {58, 200, true},  {62, 200, false}, {65, 180, true},
                          {95, 240, true},  {85, 220, false}, {105, 160, true}, {125, 260, true},
                          {45, 400, false}, {65, 40, false}};
    for (int quimaster = 0; quimaster <= 1; ++quimaster) {
        op_settings1.SetQuiMaster(static_cast<int8_t>(quimaster));
        print_srp(&p);
        // The window runs from sample 0 to 850 (motorised) or 100 samples
        // past the last but one element's end: one row per sample.
        ASSERT_EQ(frame_rows(), quimaster != 0 ? 960 : 216) << quimaster;
        for (const Mark &m : marks)
            EXPECT_EQ(dot(m.row, m.column), (quimaster != 0 && m.motorised) || m.column == 400 || m.column == 40)
                << "row " << m.row << " column " << m.column << " motorised " << quimaster;
    }
}

// A stacked GS1 DataBar of two rows of ten scans: the separator between the
// rows, the top and bottom marks in the middle of each row, the row grades
// (35 and 22 tenths) by letter and value; the old names say the same. The
// same scans of a symbol that is not stacked have no marks.
TEST_F(LinearReportTest, StackedDataBarRowsAndTheirGrades)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 8, 72, 40, 70, 10, 66, 12, 4};
    LinearAccumulator symbol(12, "0109501101530003", {scan, scan, scan, scan, scan, scan, scan, scan, scan, scan,
                                                      scan, scan, scan, scan, scan, scan, scan, scan, scan, scan});
    symbol.setAverages(80, 8, 72, 40, 70, 10, 66, 4, 2, 22);
    op_settings1.SetPrintReportGrid(1);
    StackedRows rows(symbol, 10, {35, 22});
    const std::string text = report();
    const char grid[] = " 5. A A A A A A A A A  -> A \r\n"
                        " 6. A A A A A A A A A  -> A  TOP\r\n"
                        " 7. A A A A A A A A A  -> A  ROW\r\n"
                        " 8. A A A A A A A A A  -> A \r\n"
                        " 9. A A A A A A A A A  -> A \r\n"
                        "10. A A A A A A A A A  -> A \r\n"
                        "    +-+-+-+-+-+-+-+-+\r\n"
                        "11. A A A A A A A A A  -> A \r\n"
                        "12. A A A A A A A A A  -> A \r\n"
                        "13. A A A A A A A A A  -> A \r\n"
                        "14. A A A A A A A A A  -> A \r\n"
                        "15. A A A A A A A A A  -> A \r\n"
                        "16. A A A A A A A A A  -> A  BOT'M\r\n"
                        "17. A A A A A A A A A  -> A  ROW\r\n"
                        "18. A A A A A A A A A  -> A \r\n";
    EXPECT_NE(text.find(grid), std::string::npos) << text;
    EXPECT_NE(text.find("General Characteristics:\r\n"
                        "GS1 DataBar is STACKED\r\n"
                        "   Top Row Grade: A(3.5)\r\n"
                        "   Bottom Row Grade: C(2.2)\r\n"
                        "GS1 DataBar Link Flag is OFF\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("NOT STACKED"), std::string::npos) << text;

    openFiles();
    op_settings1.SetRssEnabled(3);
    print_general_info_report(symbol.accum, 0);
    closeFiles();
    EXPECT_NE(printTxt().find("RSS14 is STACKED\r\n"
                              "   Top Row Grade: A(3.5)\r\n"
                              "   Bottom Row Grade: C(2.2)\r\n"
                              "RSS Link Flag is OFF\r\n"),
              std::string::npos)
        << printTxt();

    stacked = 0;
    openFiles();
    op_settings1.SetRssEnabled(2);
    print_linear_report(&qm);
    closeFiles();
    EXPECT_NE(printTxt().find(" 6. A A A A A A A A A  -> A \r\n"), std::string::npos) << printTxt();
    EXPECT_EQ(printTxt().find("TOP"), std::string::npos) << printTxt();
    EXPECT_NE(printTxt().find("General Characteristics:\r\nGS1 DataBar is NOT STACKED\n\r\n"), std::string::npos)
        << printTxt();
    EXPECT_EQ(printTxt().find("Row Grade"), std::string::npos) << printTxt();
}

// From the 100th scan on the per-scan table keeps its columns.
TEST_F(LinearReportTest, HundredthScanKeepsTheColumns)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 8, 73, 40, 70, 10, 66, 12, 4};
    LinearAccumulator symbol(5, "*A*", {});
    for (int s = 0; s < 100; ++s) {
        ANSI_Profile &p = *symbol.accum->profiles[s];
        p.decode_grade = 4;
        p.sc_percent = scan.sc;
        p.mod_value = scan.mod;
        p.defects_value = scan.defects;
        p.decodability_percent = scan.decodability;
    }
    symbol.accum->committed_scans = 100;
    EXPECT_STREQ(grade_detail_lines(11), "10.     73    70   10   66");
    EXPECT_STREQ(grade_detail_lines(101), "100.    73    70   10   66");
}

// The traditional verdict is one rule for the printed and the XML report:
// growth or reduction by the whole tolerance fails, and so does a PCS of
// exactly 75.0 %.
TEST_F(LinearReportTest, TraditionalVerdictIsOneRule)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 10, 73, 40, 70, 10, 70, 12, 4};
    LinearAccumulator symbol(1, "012345678905", {scan});
    ANSI_Profile &p = *symbol.accum->profiles[0];
    trad_profile = &p;
    // UPC/EAN tolerances are kept in tenths of a mil: T = 40.
    p.tolerance_sum = 40;
    p.tolerance_count = 1;
    struct Case {
        int rd, growth, reduction;
        bool width, pcs;
    } cases[] = {
        {10, 39, -39, false, false},  // PCS 87.5 %
        {10, 40, 0, true, false},
        {10, 0, -40, true, false},
        {20, 0, 0, false, true},  // PCS exactly 75.0 %
        {19, 0, 0, false, false},  // PCS 76.3 %
    };
    for (const Case &c : cases) {
        symbol.setAverages(80, c.rd, 73, 40, 70, 10, 70, 4, 4, 40);
        p.max_positive_deviation = c.growth;
        p.max_negative_deviation = c.reduction;
        TradVerdict v{};
        ASSERT_TRUE(traditional_verdict(symbol.accum, 1, &v));
        EXPECT_EQ(v.tolerance, 40);
        EXPECT_EQ(v.widthFailure, c.width) << c.growth << " " << c.reduction;
        EXPECT_EQ(v.pcsFailure, c.pcs) << c.rd;
        EXPECT_EQ(v.pass, !c.width && !c.pcs);
    }
    // Without tolerance samples there is no verdict; a zero tolerance and
    // empty statistics read 0 rather than dividing.
    p.tolerance_count = 0;
    TradVerdict v{};
    EXPECT_FALSE(traditional_verdict(symbol.accum, 1, &v));
    p.tolerance_count = 1;
    p.tolerance_sum = 0;
    p.max_positive_deviation = 5;
    p.deviation_sum = 7;
    ASSERT_TRUE(traditional_verdict(symbol.accum, 1, &v));
    EXPECT_EQ(v.growth, 0.0);
    EXPECT_EQ(v.deviationPercent, 0);
}

// A Code 128 report prints the encodation block of the decode: the start
// set, the two label rows, a rule as long as the labels and the three digit
// rows of the symbol values (104, 33, 106).
TEST_F(LinearReportTest, Code128EncodationBlock)
{
    LinearAccumulator symbol(6, "A", {kNarrowQuietZone});
    code128_decode_state();
    const std::string text = report();
    const char block[] =
        "  C128(B) Encodation\r\n"
        "  S A S\r\n"
        "  B t P\r\n"
        "  -----\r\n"
        "  1   1\r\n"
        "  0 3 0\r\n"
        "  4 3 6\r\n";
    EXPECT_NE(text.find(block), std::string::npos) << text;
}

// The encodation block describes the scan the traditional measures come
// from (the middle of the decoded scans), not the last scan decoded: here
// the last decode left "A" (104 33 106) behind, the chosen scan read "Hi"
// as Start B, 40, 73, check (104 + 40 + 2 x 73) mod 103 = 84, stop.
TEST_F(LinearReportTest, Code128EncodationOfTheTraditionalScan)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 10, 70, 45, 64, 12, 66, 12, 4};
    LinearAccumulator symbol(6, "Hi", {scan, scan, scan, scan});
    symbol.accum->decoded_averaged_count = 4;
    symbol.accum->good_decode_count = 4;
    const uint8_t values[] = {104, 40, 73, 84, 106};
    for (int s = 0; s < 4; ++s)
        symbol.accum->profiles[s]->trad_valid = 1;
    ANSI_Profile &chosen = *symbol.accum->profiles[1];
    chosen.c128_char_count = 5;
    chosen.c128_start_char = 104;
    std::memcpy(chosen.c128_values, values, sizeof values);
    std::memcpy(chosen.c128_line_1, "*HiC*", 5);
    std::memcpy(chosen.c128_line_2, "B  K*", 5);
    code128_decode_state();
    const std::string text = report();
    const char block[] =
        "Overall ANSI/ISO Grade: F(0.0)\r\n"
        "  C128(B) Encodation\r\n"
        "  * H i C *\r\n"
        "  B     K *\r\n"
        "  ---------\r\n"
        "  1       1\r\n"
        "  0 4 7 8 0\r\n"
        "  4 0 3 4 6\r\n"
        " \r\n"
        "ANSI/ISO Parameter Avg Values:\r\n";
    EXPECT_NE(text.find(block), std::string::npos) << text;
    EXPECT_EQ(c128_num_chars, 5);
    EXPECT_EQ(c128_decode_data[2], 73);
}

// Code 128 "1234A": Start C (105), 12, 34, Code B (100), "A" (33), check
// (105 + 12 + 2 x 34 + 3 x 100 + 4 x 33) mod 103 = 617 mod 103 = 102, stop.
// The code-set change reads "B" on both label rows; every value reads
// downwards in its column. Two scans graded B on modulation (64 %), two C
// (55 %): the symbol grade is their mean, B(2.5). The reported scan (the
// middle of the four decoded) holds a module of 100 counts, read as 10.0
// mil; the BWG of 8 % of it is 0.8 mil. The last decode left "A" behind.
const char kCode128CodeSetReport[] =
    "Symbology: C128\r\n"
    "Decoded Data:\r\n"
    "1234A\r\n"
    "Overall ANSI/ISO Grade: B(2.5)\r\n"
    "  C128(C) Encodation\r\n"
    "  * 1 3 B A C *\r\n"
    "  C 2 4 B   K *\r\n"
    "  -------------\r\n"
    "  1     1   1 1\r\n"
    "  0 1 3 0 3 0 0\r\n"
    "  5 2 4 0 3 2 6\r\n"
    " \r\n"
    "ANSI/ISO Parameter Avg Values:\r\n"
    "1.EDGE:    29  A        Pass\r\n"
    "2.Rl/Rd: 80/10 A        Pass\r\n"
    "3.SC:      70% A        Pass\r\n"
    "4.MinEC:   45% A        Pass\r\n"
    "5.MOD:     59% C        Pass\r\n"
    "6.Def:     12% A        Pass\r\n"
    "7.DCD:    4/4  A        Pass\r\n"
    "8.DEC:     66% A        Pass\r\n"
    "9.MinQZ:   12  A        Pass\r\n"
    " \r\n"
    "Individual Scan Results:\r\n"
    "      M                   \r\n"
    "      i         D         \r\n"
    "      n   M     e         G\r\n"
    " S  E R   i     c         r\r\n"
    " C  D e   n M D o D       a\r\n"
    " A  G f S E O E d E Q     d\r\n"
    " N  E l C C D F e C Z     e\r\n"
    "==  = = = = = = = = =     =\r\n"
    " 1. A A A A B A A A A  -> B \r\n"
    " 2. A A A A B A A A A  -> B \r\n"
    " 3. A A A A C A A A A  -> C \r\n"
    " 4. A A A A C A A A A  -> C \r\n"
    " \r\n"
    "Scan#   SC   MOD  DEF  DEC\r\n"
    "=====  ====  ===  ===  ===\r\n"
    " 1.     70    64   12   66\r\n"
    " 2.     70    64   12   66\r\n"
    " 3.     70    55   12   66\r\n"
    " 4.     70    55   12   66\r\n"
    "\r\n"
    " \r\n"
    "General Characteristics:\r\n"
    "BWG= 8%  \r\n"
    "BWG= +0.8 MIL\r\n"
    "Nominal X Dim = 10.0 mil\r\n"
    "Inspection Zone Height: 4 MILS\r\n"
    " \r\n";

TEST_F(LinearReportTest, Code128WithItsCodeSetRow)
{
    const ScanSpec b = {true, "AAAABAAAA", 80, 10, 70, 45, 64, 12, 66, 12, 4};
    const ScanSpec c = {true, "AAAACAAAA", 80, 10, 70, 45, 55, 12, 66, 12, 4};
    LinearAccumulator symbol(6, "1234A", {b, b, c, c});
    symbol.setAverages(80, 10, 70, 45, 59, 12, 66, 4, 3, 25);
    symbol.accum->bwg_sum = 8;
    symbol.accum->decoded_averaged_count = 4;
    symbol.accum->good_decode_count = 4;
    for (int s = 0; s < 4; ++s)
        symbol.accum->profiles[s]->trad_valid = 1;
    ANSI_Profile &chosen = *symbol.accum->profiles[1];
    const uint8_t values[] = {105, 12, 34, 100, 33, 102, 106};
    chosen.c128_char_count = 7;
    chosen.c128_start_char = 105;
    std::memcpy(chosen.c128_values, values, sizeof values);
    std::memcpy(chosen.c128_line_1, "*13BAC*", 7);
    std::memcpy(chosen.c128_line_2, "C24B K*", 7);
    chosen.nominal_sum = 100;
    chosen.nominal_count = 1;
    counts_are_mils(op_settings1);
    first_scan = 0;
    last_scan = 4;
    code128_decode_state();
    EXPECT_EQ(report(), kCode128CodeSetReport);
    EXPECT_STREQ(guiResults.iso15415Grade, "B(2.5)");
    EXPECT_STREQ(guiResults.primary.mod, "C (59%)");
}

// The Code 128 element table starts with its heading in both passes and ends
// after the last symbol character.
TEST_F(LinearReportTest, Code128ElementLinesEndAfterTheLastCharacter)
{
    const ElementLineFunction lines = element_line_function(6);
    ASSERT_NE(lines, nullptr);
    c128_num_chars = 0;
    for (int pass : {0, 1}) {
        dev = pass;
        const char *heading = lines(0, 0, 0);
        ASSERT_NE(heading, nullptr);
        EXPECT_STREQ(heading, "CHAR   BAR  SPC  BAR  SPC  BAR  SPC");
        EXPECT_EQ(lines(1, 0, 0), nullptr);
    }
    dev = 0;
}

// Without a calibrated factor the UPC/EAN magnification follows from four
// elements of 52 thirteenths of a module: 13-mil elements are 100 % (T = 130,
// tolerance T - 90 = 40, nominal 1300 / 10); 26-mil ones 200 % (T = 260,
// tolerance 260 x 0.47 - 22 = 100, nominal 260).
TEST_F(LinearReportTest, UpcToleranceFollowsTheMagnification)
{
    struct Case {
        int width, tolerance, nominal;
    } cases[] = {{13, 40, 130}, {26, 100, 260}};
    for (const Case &c : cases) {
        const ScanSpec scan = {false, "AAAAAAFFF", 80, 8, 73, 40, 70, 10, 0, 3, 0};
        LinearAccumulator symbol(0, "", {scan});
        int widths[40];
        for (int &w : widths)
            w = c.width;
        undecoded_elements(symbol, op_settings1, widths);
        op_settings1.SetLmagFactor(0);
        op_settings1.SetRevLMagFactor(0);
        setup_element_info(&qm);
        symbol.accum->symbology = 1;
        ANSI_Profile profile{};
        trad_profile = &profile;
        CalculateUPCTols(0, 0);
        EXPECT_EQ(profile.tolerance_sum, c.tolerance) << c.width;
        EXPECT_EQ(profile.tolerance_count, 1);
        EXPECT_EQ(profile.nominal_sum, c.nominal) << c.width;
        EXPECT_EQ(profile.nominal_count, 1);
        trad_profile = nullptr;
    }
}

// A laser head with 100 counts to the mil: 13-mil modules are 1300 counts,
// and the half-count rounding of the deviation formula stays below the
// printed tenth.
void hundred_counts_a_mil(Settings &s)
{
    counts_are_mils(s);
    s.SetMilFactor(5200);
    s.SetRevMilFactor(5200);
    s.SetLmagFactor(0);
    s.SetRevLMagFactor(0);
    s.SetMagFactor(0);
    s.SetRevMagFactor(0);
}

// UPC-A 012345678905 at 13-mil modules, in modules per element: the left
// quiet zone, the left guard, the six number set A characters, the centre
// guard, the six number set C characters, the right guard, the right quiet
// zone. The bar of the 3 (element 17) is printed 3.9 mil wide.
constexpr int kUpcAModules[] = {9, 1, 1, 1, 3, 2, 1, 1, 2, 2, 2, 1, 2, 1, 2, 2, 1, 4, 1, 1, 1, 1, 3, 2, 1,
                                2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 1, 3, 1, 2, 1, 2, 1, 3, 3, 1, 1, 2, 3,
                                2, 1, 1, 1, 2, 3, 1, 1, 1, 1, 9};

void upca_elements(LinearAccumulator &symbol)
{
    int counts[61];
    for (int k = 0; k < 61; ++k)
        counts[k] = 1300 * kUpcAModules[k];
    counts[17] += 390;
    undecoded_elements(symbol, op_settings1, counts);
    hundred_counts_a_mil(op_settings1);
    trad_profile = symbol.accum->profiles[0];
    ean_parity = 63;
    direct = 0;
    show_upc_dec(-3);
}

// UPC-A 012345678905 with its two-digit add-on 12, an add-on required
// (UpcSupp 2): three decoded scans graded B on modulation (64 %). The
// magnification is the span from the end of the second guard element to
// the end of the first bar of the right guard, 91 modules of 1300 counts
// plus the 390 of the wide bar of the 3 (118690), against the calibrated
// span of 91 13-mil modules (118300): 100.3 %, printed 100; the nominal X
// follows (100 x 130 / 100 = 130 tenths of a mil). The bar width gains are
// the accumulator's; the inspection zone spans scans 2 to 12.
const ScanSpec kUpcScan = {true, "AAAABAAAA", 80, 10, 70, 45, 64, 12, 66, 12, 4};

const char kUpcAWithAddOnReport[] =
    "Symbology: UPCA\r\n"
    "Decoded Data:\r\n"
    "012345678905+12\r\n"
    "Overall ANSI/ISO Grade: B(3.0)\r\n"
    " \r\n"
    "ANSI/ISO Parameter Avg Values:\r\n"
    "1.EDGE:    29  A        Pass\r\n"
    "2.Rl/Rd: 80/10 A        Pass\r\n"
    "3.SC:      70% A        Pass\r\n"
    "4.MinEC:   45% A        Pass\r\n"
    "5.MOD:     64% B        Pass\r\n"
    "6.Def:     12% A        Pass\r\n"
    "7.DCD:    3/3  A        Pass\r\n"
    "8.DEC:     66% A        Pass\r\n"
    "9.MinQZ:   12  A        Pass\r\n"
    " \r\n"
    "Individual Scan Results:\r\n"
    "      M                   \r\n"
    "      i         D         \r\n"
    "      n   M     e         G\r\n"
    " S  E R   i     c         r\r\n"
    " C  D e   n M D o D       a\r\n"
    " A  G f S E O E d E Q     d\r\n"
    " N  E l C C D F e C Z     e\r\n"
    "==  = = = = = = = = =     =\r\n"
    " 1. A A A A B A A A A  -> B \r\n"
    " 2. A A A A B A A A A  -> B \r\n"
    " 3. A A A A B A A A A  -> B \r\n"
    " \r\n"
    "Scan#   SC   MOD  DEF  DEC\r\n"
    "=====  ====  ===  ===  ===\r\n"
    " 1.     70    64   12   66\r\n"
    " 2.     70    64   12   66\r\n"
    " 3.     70    64   12   66\r\n"
    "\r\n"
    " \r\n"
    "General Characteristics:\r\n"
    "BWG= 5%  \r\n"
    "BWG= +0.7 MIL\r\n"
    "Magnification = 100%\r\n"
    "Nominal X Dim = 13.0 mil\r\n"
    "Inspection Zone Height: 10 MILS\r\n"
    " \r\n";

class UpcAWithAddOn {
public:
    explicit UpcAWithAddOn(int addOnFound) : symbol(1, "012345678905+12", {kUpcScan, kUpcScan, kUpcScan})
    {
        symbol.setAverages(80, 10, 70, 45, 64, 12, 66, 4, 3, 30);
        symbol.accum->bwg_sum = 5;
        symbol.accum->bwg_second_sum = 7;
        upca_elements(symbol);
        op_settings1.SetLmagFactor(118300);
        op_settings1.SetRevLMagFactor(118300);
        op_settings1.SetMagFactor(118300 / 16);
        op_settings1.SetRevMagFactor(118300 / 16);
        op_settings1.SetUpcSupp(2);
        qm.addon_flag = static_cast<decltype(qm.addon_flag)>(addOnFound);
        first_scan = 2;
        last_scan = 12;
    }

    LinearAccumulator symbol;
};

TEST_F(LinearReportTest, UpcAWithItsAddOn)
{
    UpcAWithAddOn upc(1);
    EXPECT_EQ(report(), kUpcAWithAddOnReport);
    EXPECT_STREQ(guiResults.iso15415Grade, "B(3.0)");
    EXPECT_STREQ(guiResults.primary.data, "012345678905+12");
    EXPECT_EQ(upc.symbol.accum->magnification, 100);
}

// Without magnification factors the UPC-A magnification comes from the
// four middle elements of the centre guard, four 13-mil modules: 52 mils
// against the nominal 52, 100 %.
TEST_F(LinearReportTest, UpcAMagnificationWithoutFactorsFromTheCentreGuard)
{
    UpcAWithAddOn upc(1);
    op_settings1.SetLmagFactor(0);
    op_settings1.SetRevLMagFactor(0);
    op_settings1.SetMagFactor(0);
    op_settings1.SetRevMagFactor(0);
    report();
    EXPECT_EQ(upc.symbol.accum->magnification, 100);
}

// The same symbol when the required add-on was not found: no decode counts,
// the symbol fails and the report says why.
TEST_F(LinearReportTest, UpcAWithoutItsRequiredAddOn)
{
    UpcAWithAddOn upc(0);
    const std::string text = report();
    EXPECT_NE(text.find("Overall ANSI/ISO Grade: F(0.0)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("7.DCD:    0/3  F        Fail\r\n"
                        "8.DEC:     66% A        Pass\r\n"
                        "9.MinQZ:   12  A        Pass\r\n"
                        " \r\n"
                        "UPC Supplement Part NOT found\r\n"
                        " \r\n"
                        "Individual Scan Results:\r\n"),
              std::string::npos)
        << text;
    EXPECT_STREQ(guiResults.iso15415Grade, "F(0.0)");
}

// The UPC-A element tables worked out by hand: widths in whole mils; the
// deviations of 1, 2, 7 and 8 are the 1/13-module adjustment of their
// nominal widths (set A bars of 1 and 2 narrower, of 7 and 8 wider; set C
// has set A's widths in reading order); the 3 is measured at its own
// magnification of 9490 / 9100: its spaces read 0.6 mil narrow and its bar
// 1.7 mil wide.
TEST_F(LinearReportTest, UpcAElementTables)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 10, 70, 45, 64, 12, 66, 12, 4};
    LinearAccumulator symbol(1, "012345678905", {scan});
    upca_elements(symbol);
    print_report_elements(&qm, 1, 1, 0);
    closeFiles();
    const char expected[] =
        " \r\n"
        " \r\n"
        "Element Sizes:\r\n"
        "CHAR SPC  BAR  SPC  BAR  SPC\r\n"
        "LGB:       13   13   13\r\n"
        "0 :   39   26   13   13\r\n"
        "1 :   26   26   26   13\r\n"
        "2 :   26   13   26   26\r\n"
        "3 :   13   56   13   13\r\n"
        "4 :   13   13   39   26\r\n"
        "5 :   13   26   39   13\r\n"
        "CGB:  13   13   13   13   13\r\n"
        "6 :        13   13   13   52\r\n"
        "7 :        13   39   13   26\r\n"
        "8 :        13   26   13   39\r\n"
        "9 :        39   13   13   26\r\n"
        "0 :        39   26   13   13\r\n"
        "5 :        13   26   39   13\r\n"
        "RGB:       13   13   13\r\n"
        " \r\n"
        "Element Deviations\r\n"
        "CHAR SPC  BAR  SPC  BAR  SPC\r\n"
        "LGB:      0.0  0.0  0.0       \r\n"
        "0 :  0.0  0.0  0.0  0.0       \r\n"
        "1 : -1.0  1.0 -1.0  1.0       \r\n"
        "2 : -1.0  1.0 -1.0  1.0       \r\n"
        "3 : -0.6  1.7 -0.6 -0.6       \r\n"
        "4 :  0.0  0.0  0.0  0.0       \r\n"
        "5 :  0.0  0.0  0.0  0.0       \r\n"
        "CGB: 0.0  0.0  0.0  0.0  0.0  \r\n"
        "6 :       0.0  0.0  0.0  0.0  \r\n"
        "7 :       1.0 -1.0  1.0 -1.0  \r\n"
        "8 :       1.0 -1.0  1.0 -1.0  \r\n"
        "9 :       0.0  0.0  0.0  0.0  \r\n"
        "0 :       0.0  0.0  0.0  0.0  \r\n"
        "5 :       0.0  0.0  0.0  0.0  \r\n"
        "RGB:      0.0  0.0  0.0       \r\n";
    EXPECT_EQ(printTxt(), expected);
}

// With the decode values of a single scan the tables gain the "DEC" column:
// each deviation line shows the decodability of its own position, the left
// guard the first. The XML report's deviation stream leaves it out. The
// table ends after the right guard.
TEST_F(LinearReportTest, UpcDecodeColumnFollowsTheLinePosition)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 10, 70, 45, 64, 12, 66, 12, 4};
    LinearAccumulator symbol(1, "012345678905", {scan});
    upca_elements(symbol);
    num_chars = 12;
    for (int i = 0; i < 15; ++i)
        dec_values[i] = static_cast<uint32_t>(50 + i);
    show_upc_dec(-2);
    setup_element_info(&qm);
    dev = 0;
    EXPECT_STREQ(upc_element_text_lines(0, 1), "CHAR SPC  BAR  SPC  BAR  SPC  DEC");
    dev = 1;
    EXPECT_STREQ(upc_element_text_lines(1, 1), "LGB:      0.0  0.0  0.0       50");
    EXPECT_STREQ(upc_element_text_lines(2, 1), "0 :  0.0  0.0  0.0  0.0       51");
    EXPECT_STREQ(upc_element_text_lines(8, 1), "CGB: 0.0  0.0  0.0  0.0  0.0  57");
    EXPECT_STREQ(upc_element_text_lines(15, 1), "RGB:      0.0  0.0  0.0       64");
    EXPECT_EQ(upc_element_text_lines(16, 1), nullptr);
    xmlReport = 1;
    EXPECT_STREQ(upc_element_text_lines(2, 1), "0 :  0.0  0.0  0.0  0.0       ");
    xmlReport = 0;
    show_upc_dec(-3);
    dev = 0;
}

// EAN-13 5901234123457: the leading 5 gives the left half the number sets
// A B B A A B, so the 0 on line 3 is read against number set B (1 1 2 3
// modules) and the 1 on line 4 against set B's 1 (1 2 2 2, bars one
// thirteenth wider); EAN-8 and UPC-E tables end on their own lines.
TEST_F(LinearReportTest, EanTablesFollowTheParityAndTheirLength)
{
    const ScanSpec scan = {true, "AAAAAAAAA", 80, 10, 70, 45, 64, 12, 66, 12, 4};
    LinearAccumulator symbol(4, "5901234123457", {scan});
    constexpr int modules[] = {9, 1, 1, 1, 3, 1, 1, 2, 1, 1, 2, 3, 1, 2, 2, 2};
    int counts[16];
    for (int k = 0; k < 16; ++k)
        counts[k] = 1300 * modules[k];
    undecoded_elements(symbol, op_settings1, counts);
    hundred_counts_a_mil(op_settings1);
    trad_profile = symbol.accum->profiles[0];
    ean_parity = 0x26;
    show_upc_dec(-3);
    setup_element_info(&qm);
    dev = 0;
    EXPECT_STREQ(upc_element_text_lines(2, 1), "9 :   39   13   13   26");
    EXPECT_STREQ(upc_element_text_lines(3, 1), "0 :   13   13   26   39");
    dev = 1;
    EXPECT_STREQ(upc_element_text_lines(2, 1), "9 :  0.0  0.0  0.0  0.0       ");
    EXPECT_STREQ(upc_element_text_lines(3, 1), "0 :  0.0  0.0  0.0  0.0       ");
    EXPECT_STREQ(upc_element_text_lines(4, 1), "1 :  1.0 -1.0  1.0 -1.0       ");
    EXPECT_NE(upc_element_text_lines(15, 1), nullptr);
    EXPECT_EQ(upc_element_text_lines(16, 1), nullptr);
    symbol.accum->symbology = 3;
    EXPECT_NE(upc_element_text_lines(11, 1), nullptr);
    EXPECT_EQ(upc_element_text_lines(12, 1), nullptr);
    symbol.accum->symbology = 2;
    EXPECT_NE(upc_element_text_lines(8, 1), nullptr);
    EXPECT_EQ(upc_element_text_lines(9, 1), nullptr);
    dev = 0;
}

}  // namespace
