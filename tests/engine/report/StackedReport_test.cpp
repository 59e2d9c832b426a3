// The printed report of a PDF417 and a MicroPDF417 symbol from hand-set
// stacked-symbol state: the error-correction figures, the data and grade
// lines, an undecoded symbol, and the MicroPDF417 names.

#include "engine/report/StackedReport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/linear/Gs1BitFields.h"
#include "engine/report/GuiResults.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "tests/engine/report/CompositeFixture.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/report/ReportFixture.h"

namespace {

const ScanSpec kCleanScan = {true, "AAAAAAAAA", 80, 8, 72, 50, 80, 5, 70, 10, 4};

class StackedReportTest : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        plain_linear_report_settings(op_settings1);
        op_settings1.SetPrintReportGrid(0);
        op_settings1.SetPrintAve(0);
        op_settings1.SetPrintSecurity(1);
        op_settings1.SetPrintCodewords(0);
        op_settings1.SetGradeInMatrix(0);
        op_settings1.SetSpotSize(0);
        op_settings1.SetQuiMaster(0);
        op_settings1.SetSpecialUecCuttoff(0);
        set_regular_uec_cuttoffs();
        openFiles();
        // A decoded PDF417 of 4 rows by 3 data columns at level 2.
        p_detected = 1;
        p_decoded = 1;
        u_detected = 0;
        u_decoded = 0;
        c_detected = 0;
        stand_alone_composite = 0;
        cca_updf_decoded = 0;
        u_chars = 0;
        p_chars = 5;
        numrows = 4;
        numcols = 3;
        num_codewords = 12;
        seclevel = 2;
        num_errors = 0;
        num_erasures = 0;
        uec_percent = 100;
        codewords = nullptr;
        errindexes = nullptr;
    }

    void TearDown() override
    {
        p_detected = 0;
        p_decoded = 0;
        u_detected = 0;
        u_decoded = 0;
        c_detected = 0;
        cca_updf_decoded = 0;
        supplementFlag = 0;
        c128_link = 0;
        u_chars = 0;
        p_chars = 0;
        numrows = numcols = num_codewords = 0;
        seclevel = num_errors = num_erasures = uec_percent = 0;
        codewords = nullptr;
        errindexes = nullptr;
        ReportSinkTest::TearDown();
    }

    std::string report()
    {
        print_pdf_report(&qm);
        closeFiles();
        return printTxt();
    }

    static bool has(const std::string &text, const std::string &line)
    {
        return text.find("\r\n" + line + "\r\n") != std::string::npos;
    }
};

// Budget 2^(L+1) - 2; used erasures + 2 x errors up to budget + 2; not used
// budget - 2 x errors - erasures, never below 0. The level seclevel holds is
// given back after the report.
TEST_F(StackedReportTest, ErrorCorrectionFigures)
{
    struct Case {
        int level, errors, erasures;
        const char *lines[8];
    };
    const Case cases[] = {
        {2, 1, 2,
         {"Security Level: 2", "Total Error Detection", " and Correction Code Words: 8", "Error Correction Budget: 6",
          "Codewords decoded incorrectly: 1", "Codewords not decodable: 2", "Error Correction used: 4",
          "Error Correction not used: 2"}},
        {1, 3, 0,
         {"Security Level: 1", "Total Error Detection", " and Correction Code Words: 4", "Error Correction Budget: 2",
          "Codewords decoded incorrectly: 3", "Codewords not decodable: 0", "Error Correction used: 4",
          "Error Correction not used: 0"}},
        {0, 0, 1,
         {"Security Level: 0", "Total Error Detection", " and Correction Code Words: 2", "Error Correction Budget: 0",
          "Codewords decoded incorrectly: 0", "Codewords not decodable: 1", "Error Correction used: 1",
          "Error Correction not used: 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        closeFiles();
        openFiles();
        LinearAccumulator symbol(15, "HELLO", {kCleanScan});
        seclevel = c.level;
        num_errors = c.errors;
        num_erasures = c.erasures;
        const std::string text = report();
        std::string expected;
        for (const char *line : c.lines)
            expected += std::string(line) + "\r\n";
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        EXPECT_EQ(seclevel, c.level);
    }
}

// Data, grade and matrix lines of a decoded PDF417; the grade is the lower of
// the unused error correction (A) and the scan grade (2.8).
TEST_F(StackedReportTest, DecodedSymbolDataGradeAndMatrixLines)
{
    LinearAccumulator symbol(15, "HELLO", {kCleanScan});
    symbol.setAverages(80, 8, 72, 50, 80, 5, 70, 4, 3, 28);
    const std::string text = report();
    EXPECT_TRUE(has(text, "Symbology:PDF417\r\nDecoded PDF Data:\r\nHELLO\r\n \r\n \r\nOverall ISO/ANSI Grade: B(2.8)"))
        << text;
    EXPECT_TRUE(has(text, "Symbol Matrix Info:\r\nPDF Decode:  12 CWs\r\n4 Rows by 3 Cols")) << text;
    EXPECT_TRUE(has(text, "Unused Error Correction Grade = A")) << text;
    EXPECT_STREQ(guiResults.iso15415Grade, "B(2.8)");
    EXPECT_STREQ(guiResults.overallNumericalGrade, "2.8");
    EXPECT_STREQ(guiResults.primary.grade, "B(2.8)");
    EXPECT_STREQ(guiResults.primary.data, "HELLO");
    EXPECT_EQ(guiResults.primary.dataLen, 5);
    EXPECT_EQ(guiResults.hasSecondary, 0);
}

// A PDF417 found but not decoded prints no data and, with the codeword
// grades asked for, no codeword grade lines; its unused error correction
// grades F.
TEST_F(StackedReportTest, UndecodedSymbolPrintsNoDataAndNoCodewordGrades)
{
    LinearAccumulator symbol(15, "PDF not Completely Decoded", {kCleanScan});
    symbol.setAverages(80, 8, 72, 50, 80, 5, 70, 4, 4, 40);
    p_decoded = 0;
    uec_percent = 0;
    op_settings1.SetGradeInMatrix(1);
    const std::string text = report();
    EXPECT_TRUE(has(text, "Decoded PDF Data:\r\n ")) << text;
    EXPECT_EQ(text.find("PDF not Completely Decoded"), std::string::npos) << text;
    EXPECT_EQ(text.find("Codeword Decodability Grade"), std::string::npos) << text;
    EXPECT_TRUE(has(text, "Overall ISO/ANSI Grade: F(0.0)")) << text;
    EXPECT_TRUE(has(text, "Unused Error Correction Grade = F")) << text;
}

// MicroPDF417: "Data:" instead of "Decoded ... Data:", no security level,
// the error-correction budget as seclevel holds it, RAP and the "u" names.
TEST_F(StackedReportTest, MicroPdf417Names)
{
    LinearAccumulator symbol(16, "MICRO", {kCleanScan});
    p_detected = 0;
    p_decoded = 0;
    u_detected = 1;
    u_decoded = 1;
    u_chars = 5;
    seclevel = 6;
    num_errors = 1;
    op_settings1.SetPrintCodewords(1);
    const std::string text = report();
    EXPECT_TRUE(has(text, "Symbology:uPDF\r\nData:\r\nMICRO")) << text;
    EXPECT_EQ(text.find("Security Level"), std::string::npos) << text;
    EXPECT_TRUE(has(text, "uPDF Decode:  12 CWs")) << text;
    EXPECT_TRUE(has(text, "Error Correction Budget: 6")) << text;
    EXPECT_TRUE(has(text, "Error Correction not used: 4")) << text;
    EXPECT_NE(text.find("\r\nRAP ANSI/ISO Param Grade = "), std::string::npos) << text;
    EXPECT_TRUE(has(text, "Raw uPDF Codewords:")) << text;
    EXPECT_TRUE(has(text, "  *=Fixed by Error Correction")) << text;
    EXPECT_TRUE(has(text, "  #=(Not Decoded)")) << text;
    EXPECT_EQ(seclevel, 6);
}

// A MicroPDF417 read from the row scans: u_detected stays clear, the
// symbology and the row-scan decode make it a decoded MicroPDF417.
TEST_F(StackedReportTest, MicroPdf417ReadFromTheRowScans)
{
    LinearAccumulator symbol(16, "ROW SCANS", {kCleanScan});
    p_detected = 0;
    p_decoded = 0;
    cca_updf_decoded = 1;
    u_chars = 9;
    seclevel = 7;
    op_settings1.SetPrintCodewords(1);
    const std::string text = report();
    EXPECT_TRUE(has(text, "Symbology:uPDF\r\nData:\r\nROW SCANS")) << text;
    EXPECT_TRUE(has(text, "uPDF Decode:  12 CWs")) << text;
    EXPECT_NE(text.find("\r\nRAP ANSI/ISO Param Grade = "), std::string::npos) << text;
    EXPECT_TRUE(has(text, "Raw uPDF Codewords:")) << text;
    EXPECT_STREQ(guiResults.primary.data, "ROW SCANS");
}

// A composite: an EAN-13 primary and a CC-A component decoded from the row
// scans, the unused error correction at 100%.
class CompositeReportTest : public StackedReportTest {
protected:
    void install(int linearTenths, int componentTenths) { parts.install(linearTenths, componentTenths); }

    std::string compositeReport()
    {
        print_composite_report(&qm);
        closeFiles();
        return printTxt();
    }

    CompositeAccumulators parts{kCleanScan};
    LinearAccumulator &primary = parts.primary;
    LinearAccumulator &component = parts.component;
};

// The overall grade is the component's unless the primary's symbol grade is
// lower; the joined data, then the two reports under their headings.
TEST_F(CompositeReportTest, OverallGradeIsTheLowerPartAndBothReportsFollow)
{
    struct Case {
        int linear, component;
        const char *grade, *numeric;
    };
    const Case cases[] = {
        {20, 30, "C(2.0)", "2.0"},
        {35, 28, "B(2.8)", "2.8"},
        {31, 31, "B(3.1)", "3.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grade);
        closeFiles();
        openFiles();
        install(c.linear, c.component);
        const std::string text = compositeReport();
        EXPECT_NE(text.find("UCC Composite Data:\r\n9501101530003\r\n10ABC123\r\n"), std::string::npos) << text;
        EXPECT_TRUE(has(text, std::string("Overall Symbol Grade: ") + c.grade)) << text;
        const size_t first = text.find("\r\nPrimary Component:\r\nSymbology: EAN13\r\n");
        const size_t second = text.find("\r\nSecondary Component:\r\n");
        ASSERT_NE(first, std::string::npos) << text;
        ASSERT_NE(second, std::string::npos) << text;
        EXPECT_LT(first, second);
        EXPECT_NE(text.find("Symbology:CCA\r\nDecoded Composite Data:\r\n10ABC123\r\n", second), std::string::npos)
            << text;
        EXPECT_STREQ(guiResults.iso15415Grade, c.grade);
        EXPECT_STREQ(guiResults.overallNumericalGrade, c.numeric);
        EXPECT_EQ(guiResults.hasSecondary, 1);
        EXPECT_STREQ(guiResults.primary.data, "9501101530003");
        EXPECT_STREQ(guiResults.secondary.data, "10ABC123");
        EXPECT_EQ(guiResults.secondary.dataLen, 8);
        // The component's report leaves it the current accumulator.
        EXPECT_EQ(qm.current_accum, component.accum);
    }
}

// The lines of a composite whose other part was not found: a linear symbol
// that announces a component it was read without (a DataBar by its link
// flag, a Code 128 by its link character, an EAN/UPC by its component's
// rows), or a component alone. What announces a component belongs to its
// own symbology: a link flag or component rows left by another symbol
// announce nothing for the one reported.
TEST_F(StackedReportTest, FailedCompositeLines)
{
    const char *const announced = " \r\nLink flag SET but Composite\r\nSymbol NOT FOUND\r\n \r\n";
    const char *const alone = " \r\nPrimary Component NOT FOUND\r\n \r\n";
    struct Case {
        int symbology, supplement, link, rows;
        const char *lines;
    };
    const Case cases[] = {
        {SYMBOLOGY_RSS14, 1, 0, 0, announced}, {SYMBOLOGY_RSSE, 1, 0, 0, announced},
        {SYMBOLOGY_C128, 0, 1, 0, announced},  {SYMBOLOGY_EAN13, 0, 0, 1, announced},
        {SYMBOLOGY_UPCE, 0, 0, 1, announced},  {SYMBOLOGY_C128, 1, 0, 1, alone},
        {SYMBOLOGY_EAN8, 1, 1, 0, alone},      {SYMBOLOGY_RSSL, 0, 1, 1, alone},
        {SYMBOLOGY_CCA, 1, 1, 1, alone},       {SYMBOLOGY_UPDF, 0, 0, 0, alone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.symbology) + ": " + c.lines);
        closeFiles();
        openFiles();
        supplementFlag = c.supplement;
        c128_link = static_cast<uint8_t>(c.link);
        ean_upc_component_unread = static_cast<uint8_t>(c.rows);
        guiResults.iso15415Grade[0] = '\0';
        print_failed_composite(c.symbology);
        closeFiles();
        const std::string text = printTxt();
        EXPECT_NE(text.find(std::string(" \r\nOverall Symbol Grade: F(0.0)\r\n") + c.lines), std::string::npos)
            << text;
        EXPECT_STREQ(guiResults.iso15415Grade, "F(0.0)");
    }
    supplementFlag = 0;
    c128_link = 0;
    ean_upc_component_unread = 0;
}

// The legacy display lines: the overall grade from the primary's letter
// grading (its continuous grade set apart to show it is not read), and the
// joined data (13 + 8 = 21 characters here) in 20-character slices.
TEST_F(CompositeReportTest, LegacyDisplayLines)
{
    install(20, 30);
    op_settings1.SetUseContinuousGrading(1);
    primary.accum->average_profile.scan_cgrade = 36;
    ASSERT_NE(cresults_text_lines(0), nullptr);
    EXPECT_STREQ(cresults_text_lines(0), "Overall Grade:C(2.0)");
    ASSERT_NE(cresults_text_lines(1), nullptr);
    EXPECT_STREQ(cresults_text_lines(1), "950110153000310ABC12");
    ASSERT_NE(cresults_text_lines(2), nullptr);
    EXPECT_STREQ(cresults_text_lines(2), "3");
    EXPECT_EQ(cresults_text_lines(3), nullptr);
}

// 45 joined characters: slice 3 is characters 40-44. 150 + 70 = 220 joined
// characters are kept whole: slice 10 is characters 180-199, slice 11
// characters 200-219, and slice 12 starts at the text's end, so it is empty;
// slice 13 is past the data.
TEST_F(CompositeReportTest, LegacyDisplaySlicesOfLongData)
{
    install(30, 30);
    const std::string first(25, 'p');
    const std::string second = std::string(15, 'c') + "01234";
    std::strcpy(primary.accum->average_profile.decoded_data, first.c_str());
    std::strcpy(component.accum->average_profile.decoded_data, second.c_str());
    ASSERT_NE(cresults_text_lines(3), nullptr);
    EXPECT_STREQ(cresults_text_lines(3), "01234");
    EXPECT_EQ(cresults_text_lines(4), nullptr);

    std::strcpy(primary.accum->average_profile.decoded_data, std::string(150, 'p').c_str());
    std::strcpy(component.accum->average_profile.decoded_data, (std::string(30, 'c') + std::string(40, 'z')).c_str());
    ASSERT_NE(cresults_text_lines(10), nullptr);
    EXPECT_STREQ(cresults_text_lines(10), std::string(20, 'z').c_str());
    ASSERT_NE(cresults_text_lines(11), nullptr);
    EXPECT_STREQ(cresults_text_lines(11), std::string(20, 'z').c_str());
    ASSERT_NE(cresults_text_lines(12), nullptr);
    EXPECT_STREQ(cresults_text_lines(12), "");
    EXPECT_EQ(cresults_text_lines(13), nullptr);
}

}  // namespace
