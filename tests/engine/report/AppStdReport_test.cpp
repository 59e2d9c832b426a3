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
        checker = std::make_unique<Gs1Checker>();
        applicationStdMain = checker->checker;
    }
    void TearDown() override
    {
        applicationStdMain = nullptr;
        checker.reset();
        ReportSinkTest::TearDown();
    }
    // The printed section of one message; the checker reads the settings
    // the fixture made current.
    std::string section(const std::string &data, int checkUCC)
    {
        checker->setup = op_settings1;
        Gs1Message m{DMX, data, flags_at(data.size(), {0})};
        m.checkUCC = checkUCC;
        checker->check(m);
        openFiles();
        CreateApplicationStandardReport();
        closeFiles();
        return printTxt();
    }
    std::unique_ptr<Gs1Checker> checker;
};

TEST_F(AppStdReportTest, PassingSection)
{
    const std::string text = section("\xE8" "01095011015300031725022810ABC123", 2);
    for (const char *line : {"GS1 Application Data Format: PASS", "GS1 Header      <F1>              PASS",
                             "AI:GTIN         01                PASS", "GTIN            0950110153000     PASS",
                             "Chk Digit       3                 PASS", "DD              28                PASS",
                             "BatchLot        ABC123            PASS"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("Error"), std::string::npos);
    EXPECT_STREQ(batchNumber, "ABC123");
}

TEST_F(AppStdReportTest, FailingSection)
{
    const std::string text = section("\xE8" "01095011015300041725022810ABC123", 2);
    for (const char *line : {"GS1 Application Data Format: FAIL", "Chk Digit       4                 FAIL",
                             "Error: Check Digit error. Value should be 3."})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("AI:Expiry"), std::string::npos);
}

TEST_F(AppStdReportTest, NotCheckedPrintsNothing)
{
    EXPECT_EQ(section("QUILMARK", 3), "");
}

// Data never becomes a format, and a long field is cut to the line, never
// written past it.
TEST_F(AppStdReportTest, HostileAndLongData)
{
    std::string text = section("\xE8" "10%s%n%s", 2);
    EXPECT_NE(text.find("BatchLot        %s%n%s"), std::string::npos) << text;
    text = section("\xE8" "8110" + std::string(600, '\0'), 2);
    EXPECT_NE(text.find("<NU><NU>"), std::string::npos);
    EXPECT_NE(text.find("GS1 Application Data Format: FAIL"), std::string::npos);
}

}  // namespace
