// The XML entry of a PDF417 from hand-set stacked-symbol state: the
// acceptance of an application standard without a numeric pass grade, the
// matrix rows of a symbol whose errors use more than its budget, and a
// symbol detected but not decoded.

#include "engine/xmlreport/PdfXmlReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "engine/xmlreport/XmlWriter.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/xmlreport/PhraseTable.h"
#include "tests/engine/xmlreport/StackedXmlSetUp.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/TempDir.h"

using namespace BWXmlReport;

namespace {

const ScanSpec kScan = {true, "AAAAAAAAA", 80, 8, 72, 50, 80, 5, 70, 10, 4};

class PdfXmlReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmtest::plain_stacked_xml_settings();
        p_detected = 1;
        p_decoded = 1;
        u_detected = u_decoded = 0;
        u_chars = 0;
        p_chars = 5;
        numrows = 4;
        numcols = 3;
        num_codewords = 12;
        seclevel = 1;
        total_ecc = 4;
        num_errors = num_erasures = 0;
        uec_percent = 100;
        codewords = nullptr;
        errindexes = nullptr;
    }

    void TearDown() override
    {
        HIBC_active = HIBC_passes = GS1_active = GS1_passes = 0;
        p_detected = p_decoded = 0;
        p_chars = 0;
        numrows = numcols = num_codewords = seclevel = total_ecc = 0;
        num_errors = num_erasures = uec_percent = 0;
    }

    std::string write(ElementBase *element)
    {
        {
            XmlWriter writer(dir.file("e.xml").c_str());
            element->AddElementToReport(&writer);
            delete element;
        }
        return qmtest::readFile(dir.file("e.xml"));
    }

    // The Check of the acceptance block (the second GradeInfo) of the entry.
    std::string acceptance()
    {
        const std::vector<std::string> checks = qmtest::texts(qmtest::section(write(CreatePdfReport(&qm, false)), 1),
                                                              "Check");
        return checks.empty() ? "(none)" : checks.at(0);
    }

    qmtest::TempDir dir;
    PhraseTable phrases;
};

// Without a numeric pass grade the least passing grade is C: an F symbol
// (no unused error correction) fails GS1 and HIBC acceptance on quality, a B
// symbol (scan grade 3.0) passes.
TEST_F(PdfXmlReportTest, AcceptanceWithoutANumericPassGrade)
{
    LinearAccumulator symbol(15, "HELLO", {kScan});
    symbol.setAverages(80, 8, 72, 50, 80, 5, 70, 4, 3, 30);
    op_settings1.SetNumericPassGrade(0.0f);
    op_settings1.SetPassGrade(0);
    struct Case {
        int uec;  // 100: grade B(3.0) from the scans; 0: F(0.0)
        bool hibc;
        const char *check;
    };
    for (const Case &c : {Case{0, false, "FAIL (Grade less than C)"}, Case{100, false, "PASS"},
                          Case{0, true, "FAIL (Quality)"}, Case{100, true, "PASS"}}) {
        SCOPED_TRACE(std::to_string(c.uec) + (c.hibc ? " HIBC" : " GS1"));
        uec_percent = c.uec;
        HIBC_active = HIBC_passes = GS1_active = GS1_passes = 0;
        if (c.hibc)
            HIBC_active = HIBC_passes = 1;
        else
            GS1_active = GS1_passes = 1;
        EXPECT_EQ(acceptance(), c.check);
    }
}

// Level 1 (4 check codewords, budget 2) with 3 errors: used min(2, 6) = 2
// and not used 2 - 6, shown as 0.
TEST_F(PdfXmlReportTest, ErrorCorrectionNotUsedIsNeverNegative)
{
    LinearAccumulator symbol(15, "HELLO", {kScan});
    num_errors = 3;
    const std::string matrix = qmtest::section(write(CreatePdfReport(&qm, false)), 11);
    const std::vector<std::string> data = qmtest::texts(matrix, "Data");
    const std::vector<std::string> expected = {"12 CWs", "4 by 3", "1", "4", "2", "3", "0", "2", "0", "A", "F"};
    EXPECT_EQ(data, expected) << matrix;
}

// Detected but not decoded: phrase 194 as the data, no codeword grade
// tables, no grade titles in the codeword section.
TEST_F(PdfXmlReportTest, DetectedButNotDecoded)
{
    LinearAccumulator symbol(15, "PDF not Completely Decoded", {kScan});
    p_decoded = 0;
    uec_percent = 0;
    op_settings1.SetGradeInMatrix(1);
    const std::string xml = write(CreatePdfReport(&qm, false));
    // The data in base64: "PDF417 was detected, but did not decode".
    EXPECT_NE(xml.find("UERGNDE3IHdhcyBkZXRlY3RlZCwgYnV0IGRpZCBub3QgZGVjb2Rl"), std::string::npos) << xml;
    EXPECT_EQ(qmtest::section(xml, 12), "");
    EXPECT_EQ(xml.find("PDFDec"), std::string::npos);
}

}  // namespace
