// The printed GS1 data format section of a linear symbol's data, and its
// rows in the serial record.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/report/AppStdReport.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/report/ReportFixture.h"

namespace {

class Gs1ReportTest : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        // The AI table is copied before each test from the source tree that QM_SOURCE_DIR names,
        // so that variable must be set.
        qmtest::writeFile("aitable.dat",
                          qmtest::readFile(std::string(std::getenv("QM_SOURCE_DIR")) + "/resources/aitable.dat"));
        op_settings1.SetAutoSend(0);
        // Cleared so that any grade seen after a call was written by that call.
        guiResults.mil130FormatGrade[0] = '\0';
    }
    void TearDown() override
    {
        // Both are globals that outlive a test: SerialRows sets send_flag, and the GS1 report sets
        // gs1FuncFlag, as Gs1128Passes checks.
        send_flag = 0;
        gs1FuncFlag = 0;
        ReportSinkTest::TearDown();
    }
    // The section printed for data of symbology under GS1 check mode.
    std::string printed(int symbology, std::string data, int mode, int *result)
    {
        LinearAccumulator a(symbology, data.c_str(), {});
        op_settings1.SetCheckUCC(static_cast<int8_t>(mode));
        // print_gs1_report writes between openFiles and closeFiles, and the printed text is read
        // back only after closeFiles.
        openFiles();
        *result = print_gs1_report(&data[0], nullptr, symbology);
        closeFiles();
        return printTxt();
    }
};

TEST_F(Gs1ReportTest, Gs1128Passes)
{
    int result = -1;
    // The leading byte is reported as the <F1> header row. After AI 01 come the thirteen digits
    // 0950110153000 and the check digit 3, each in its own row.
    const std::string text = printed(6, "\x81" "01095011015300031725022810ABC123", 2, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ((gs1FuncFlag & 1), 1);
    size_t at = 0;
    // Each line must be found at or after the previous one, so the rows are checked in order while
    // other rows may lie between them.
    for (const char *line : {"GS1 Data Format: PASS", "DATA            FIELD NAME        CHECK",
                             "<F1>            GS1 Header        PASS", "01              AI:GTIN           PASS",
                             "0950110153000   GTIN              PASS", "3               Chk Digit         PASS",
                             "17              AI:Expiry         PASS", "28              DD                PASS",
                             "ABC123          BatchLot          PASS"}) {
        const size_t next = text.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << "\n" << text;
        at = next;
    }
    EXPECT_STREQ(guiResults.mil130FormatGrade, "PASS");
}

TEST_F(Gs1ReportTest, WrongCheckDigitNamesTheRightOne)
{
    int result = -1;
    // The same GTIN with check digit 4 in place of 3: the row fails and the text names the
    // expected digit.
    const std::string text = printed(6, "\x81" "0109501101530004", 2, &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(text.find("GS1 Data Format: FAIL"), std::string::npos) << text;
    EXPECT_NE(text.find("4               Chk Digit         FAIL"), std::string::npos) << text;
    EXPECT_NE(text.find("Check Digit value should be 3"), std::string::npos) << text;
    EXPECT_STREQ(guiResults.mil130FormatGrade, "FAIL");
}

TEST_F(Gs1ReportTest, ModesThatReportNothing)
{
    int result = -1;
    EXPECT_EQ(printed(6, "\x81" "0109501101530003", 0, &result), "");
    EXPECT_EQ(result, 0);
    // Mode 3 checks only data marked as GS1: Code 39 carries no FNC1.
    gs1FuncFlag = 0;
    EXPECT_EQ(printed(5, "*0109501101530003*", 3, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(guiResults.mil130FormatGrade, "N/A");
}

TEST_F(Gs1ReportTest, Code128WithoutFnc1FailsItsHeader)
{
    int result = -1;
    // With no leading FNC1 byte, the first character A fails the header row and no AI rows follow.
    const std::string text = printed(6, "ABC0109501101530003", 2, &result);
    EXPECT_NE(text.find("GS1 Data Format: FAIL"), std::string::npos) << text;
    EXPECT_NE(text.find("A               GS1 Header        FAIL"), std::string::npos) << text;
    EXPECT_NE(text.find("<F1> Required at beginning of data"), std::string::npos) << text;
    EXPECT_EQ(text.find("AI:"), std::string::npos) << text;
}

TEST_F(Gs1ReportTest, NativeSymbolHasNoHeaderRow)
{
    int result = -1;
    // Symbology 4 gets no header row: the thirteen digits are checked as a GTIN, with its first
    // twelve in one row.
    const std::string text = printed(4, "9501101530003", 2, &result);
    EXPECT_EQ(result, 1);
    EXPECT_NE(text.find("GS1 Data Format: PASS"), std::string::npos) << text;
    EXPECT_EQ(text.find("GS1 Header"), std::string::npos) << text;
    EXPECT_NE(text.find("950110153000    GTIN              PASS"), std::string::npos) << text;
}

TEST_F(Gs1ReportTest, CouponOfferIsInterpreted)
{
    int result = -1;
    const std::string text = printed(6, "\x81" "8110" "0123456" "123456" "3150" "12" "0" "001", 2, &result);
    EXPECT_EQ(result, 1);
    const size_t heading = text.find("Coupon Interpretation:");
    ASSERT_NE(heading, std::string::npos) << text;
    EXPECT_NE(text.find("Save 1.50", heading), std::string::npos) << text;
}

TEST_F(Gs1ReportTest, SerialRows)
{
    op_settings1.SetAutoSend(1);
    send_flag = 1;
    int result = -1;
    // With AutoSend and send_flag set, nothing is printed and the rows go to serial.txt. Each row
    // ends in data-name followed by a semicolon, and no pass marks are sent.
    const std::string text = printed(6, "\x81" "10ABC123", 2, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, "");
    const std::string serial = qmtest::readFile(dir.file("serial.txt"));
    const std::string last = "ABC123-BatchLot;";
    ASSERT_GE(serial.size(), last.size()) << serial;
    EXPECT_EQ(serial.substr(serial.size() - last.size()), last) << serial;
    EXPECT_EQ(serial.find("PASS"), std::string::npos) << serial;
}

}  // namespace
