/*
 * Runs one message at a time through a GS1 checker that the engine uses as its
 * application-standard checker, prints the application report into the fixture's files and
 * searches the printed text for whole rows. Each row is a 16-column title, an 18-column data field
 * and then the verdict, as in "GS1 Header" padded to 16, "<F1>" padded to 18, then PASS. A test
 * changes op_settings1 before it calls section, because section copies the settings into the
 * checker just before the check.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/report/AppStdReport.h"
#include "tests/engine/appstd/Gs1Check.h"
#include "tests/engine/report/ReportFixture.h"

namespace {

constexpr int DMX = 20;

class AppStdReportTest : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        // The shared applicationStdMain pointer is set to the object owned by this fixture's
        // checker, so it is valid only while checker lives.
        checker = std::make_unique<Gs1Checker>();
        applicationStdMain = checker->checker;
    }
    void TearDown() override
    {
        // The shared pointer is cleared before the checker is destroyed, so it never refers to
        // freed memory between tests.
        applicationStdMain = nullptr;
        checker.reset();
        ReportSinkTest::TearDown();
    }
    // The printed section of one message; the checker reads the settings
    // the fixture made current.
    std::string section(const std::string &data, int checkUCC, bool fnc1 = true)
    {
        // The settings are copied into the checker here, so a change to op_settings1 after the
        // check would not reach it.
        op_settings1.SetCheckUCC(static_cast<int8_t>(checkUCC));
        checker->setup = op_settings1;
        // With fnc1 the message carries the flags flags_at builds for position 0; without it the
        // flag string is empty, as the MIL-STD-130 and HIBC tests need.
        Gs1Message m{DMX, data, fnc1 ? flags_at(data.size(), {0}) : std::string()};
        m.checkUCC = checkUCC;
        checker->check(m);
        // The files are open only around the report, so the printed text holds this section alone,
        // and they are closed before the text is read back.
        openFiles();
        CreateApplicationStandardReport();
        closeFiles();
        return printTxt();
    }
    std::unique_ptr<Gs1Checker> checker;
};

TEST_F(AppStdReportTest, PassingSection)
{
    // Check digit 3 follows the GS1 weighting: the digits 0950110153000, weighted 3,1,3,… from the
    // right, sum to 47, and 10 - 7 = 3.
    const std::string text = section("\xE8" "01095011015300031725022810ABC123", 2);
    for (const char *line : {"GS1 Application Data Format: PASS", "GS1 Header      <F1>              PASS",
                             "AI:GTIN         01                PASS", "GTIN            0950110153000     PASS",
                             "Chk Digit       3                 PASS", "DD              28                PASS",
                             "BatchLot        ABC123            PASS"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("Error"), std::string::npos);
    // The batch value is also left in the shared batchNumber buffer.
    EXPECT_STREQ(batchNumber, "ABC123");
}

TEST_F(AppStdReportTest, FailingSection)
{
    // Only the check digit differs, 4 instead of 3, so the section fails and the error names 3.
    const std::string text = section("\xE8" "01095011015300041725022810ABC123", 2);
    for (const char *line : {"GS1 Application Data Format: FAIL", "Chk Digit       4                 FAIL",
                             "Error: Check Digit error. Value should be 3."})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Once the check digit has failed, no AI:Expiry row appears in the text.
    EXPECT_EQ(text.find("AI:Expiry"), std::string::npos);
}

TEST_F(AppStdReportTest, NotCheckedPrintsNothing)
{
    // With checkUCC 3 the report writes nothing, not even a heading.
    EXPECT_EQ(section("QUILMARK", 3), "");
}

// Data never becomes a format, and a long field is cut to the line, never
// written past it.
TEST_F(AppStdReportTest, HostileAndLongData)
{
    // The printf conversions in the batch value are printed as they stand.
    std::string text = section("\xE8" "10%s%n%s", 2);
    EXPECT_NE(text.find("BatchLot        %s%n%s"), std::string::npos) << text;
    // The NUL bytes after AI 8110 are printed as <NU> names instead of ending the text, and the
    // format fails.
    text = section("\xE8" "8110" + std::string(600, '\0'), 2);
    EXPECT_NE(text.find("<NU><NU>"), std::string::npos);
    EXPECT_NE(text.find("GS1 Application Data Format: FAIL"), std::string::npos);
}

// With the MIL-STD-130 check the label of the identifier's construct and the
// identifier follow the rows, before the messages.
TEST_F(AppStdReportTest, UniqueItemIdentifierLines)
{
    op_settings1.SetEnableISO15434(0);
    op_settings1.SetCheckHIBC(0);
    op_settings1.SetPrintMil(1);
    op_settings1.SetGrMil130m(4);
    // With checkUCC 0 and no flags only the MIL-STD-130 check runs; the identifier ends with
    // ABC-123 and 98765, the lower-case 1P value upper-cased, which also raises the warning.
    const std::string text = section("[)>\x1E" "06\x1D" "17V1A2B3\x1D" "1PAbc-123\x1D" "S98765\x1E\x04", 0, false);
    const std::string expected = "DI: SERIAL#     S                 PASS\r\n"
                                 "SERIAL#         98765             PASS\r\n"
                                 "End Of Envelope <RS>              PASS\r\n"
                                 "Message Trailer <EO>              PASS\r\n"
                                 "Construct#2 - Serialization within the original PIN or LOT or BATCH number using DI.\r\n"
                                 "D1A2B3ABC-12398765\r\n"
                                 "Warning: Lower case letter used.\r\n";
    EXPECT_NE(text.find("MIL-STD-130M Application Data Format: PASS"), std::string::npos) << text;
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// A title of more than 15 characters leaves no blank before the data column:
// it stands on a line of its own above its row. Data longer than its
// column is followed by a blank before the verdict.
TEST_F(AppStdReportTest, HibcSection)
{
    op_settings1.SetEnableISO15434(0);
    op_settings1.SetPrintMil(0);
    op_settings1.SetCheckHIBC(1);
    // Mod 43 check: + 41, A 10, B 11, J 19, C 12, D 13, E 14 and the digits as themselves sum to
    // 145, and 145 mod 43 = 16, which is G; the data ends in H, so the row fails.
    std::string text = section("+A123BJC5D6E71H", 0, false);
    std::string expected = "HIBC Label Flag +                 PASS\r\n"
                           "Labeler Id. Code\r\n"
                           "                A123              PASS\r\n"
                           "Product/Catalog Num\r\n"
                           "                BJC5D6E7          PASS\r\n"
                           "Unit of Measure ID\r\n"
                           "                1                 PASS\r\n"
                           "Check Character H                 FAIL\r\n"
                           "Error: Check Character error. Value should be G.\r\n";
    EXPECT_NE(text.find("HIBC Application Data Format: FAIL"), std::string::npos) << text;
    EXPECT_NE(text.find(expected), std::string::npos) << text;

    // The 19-character product code overruns its 18-column field, so one blank separates it from
    // FAIL.
    text = section("+A123ABCDEFGHIJKLMNOPQRS1X", 0, false);
    expected = "Product/Catalog Num\r\n"
               "                ABCDEFGHIJKLMNOPQRS FAIL\r\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

}  // namespace
