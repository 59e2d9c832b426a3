// The application-check lines of a linear symbol's data: the checks run on
// the symbol's data (Code 39 without its start and stop characters) and the
// printed application section.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report/AppStdReport.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/report/ReportFixture.h"

namespace {

class ApplicationLinesTest : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        op_settings1.SetCheckUCC(0);
        op_settings1.SetCheckHIBC(1);
    }
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        application_report_lines(0);
        out.emplace_back(display_string);
        for (int n = 1; application_report_lines(n) != 0; ++n)
            out.emplace_back(display_string);
        return out;
    }
};

TEST_F(ApplicationLinesTest, Code39HibcPrimary)
{
    // Nine lines: the verdict, the domain, then one row per field, ending with the mod 43 check
    // character G.
    LinearAccumulator a(SYMBOLOGY_C39, "*+A123BJC5D6E71G*", {});
    const std::vector<std::string> full = lines();
    ASSERT_EQ(full.size(), 9u);
    EXPECT_EQ(full[0], "HIBC Application Format PASSES");
    EXPECT_EQ(full[1], "HIBC LIC PRIMARY");
    EXPECT_EQ(full[8], "G               L/C        MOD43      PASS");

    // The printed section repeats the lines collected above, the flag row among them.
    openFiles();
    print_application_specification_report();
    closeFiles();
    const std::string text = printTxt();
    EXPECT_NE(text.find("HIBC Application Format PASSES"), std::string::npos) << text;
    EXPECT_NE(text.find("+               Flag       CHAR=+     PASS"), std::string::npos) << text;
    EXPECT_NE(text.find("G               L/C        MOD43      PASS"), std::string::npos) << text;
}

TEST_F(ApplicationLinesTest, Code128HibcWithWrongCheckIsPartial)
{
    // Without start and stop characters; the wrong check character H turns the verdict into a
    // partial match and its row into FAIL.
    LinearAccumulator a(SYMBOLOGY_C128, "+A123BJC5D6E71H", {});
    const std::vector<std::string> partial = lines();
    EXPECT_EQ(partial.front(), "Partial Match: HIBC");
    EXPECT_EQ(partial.back(), "H               L/C        MOD43      FAIL");
}

TEST_F(ApplicationLinesTest, NothingPrintedWithoutADomain)
{
    // With HIBC off, and UCC off from SetUp, no application domain is checked and nothing is
    // printed.
    op_settings1.SetCheckHIBC(0);
    LinearAccumulator a(SYMBOLOGY_C39, "*+A123BJC5D6E71G*", {});
    openFiles();
    print_application_specification_report();
    closeFiles();
    EXPECT_EQ(printTxt(), "");
}

}  // namespace
