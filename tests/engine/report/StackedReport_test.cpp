// The printed report of a PDF417 and a MicroPDF417 symbol from hand-set
// stacked-symbol state: the error-correction figures, the data and grade
// lines, an undecoded symbol, and the MicroPDF417 names.

#include "engine/report/StackedReport.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/linear/Gs1BitFields.h"
#include "engine/report/GuiResults.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/Pdf417Decoder.h"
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

}  // namespace
