/*
 * Tests the XML report frame and the text helpers used when building report lines. headerReport
 * calls InitializeXmlReport and then FinalizeXmlReport, which write a report.xml holding only the
 * header. SetUp clears the user record and the global user name, so UserInfo appears only when a
 * test sets a text. Several helpers read or change shared globals such as symbolID, userName,
 * gs1FuncFlag and qm.current_accum, and the tests that touch them put them back.
 */
#include "engine/xmlreport/XmlReportFrame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/report/ReportText.h"
#include "tests/engine/xmlreport/PhraseTable.h"
#include "tests/support/TempDir.h"

namespace {

class XmlReportFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        std::memset(&info, 0, sizeof info);
        userName[0] = '\0';
    }

    // One report with only the header: initialised and written.
    std::string headerReport()
    {
        // Per kHeaderStart, these arguments come out as ReportDate, ReportTime, SoftwareVersion,
        // UnitSerialNumber and LastCalibrated. UnitDescription reads USB without being passed.
        InitializeXmlReport(info, "01/01/2024", "12:00:00", "1.0", "SN1", "2024-01-01 10:00");
        FinalizeXmlReport();
        return qmtest::readFile(dir.file("report.xml"));
    }

    qmtest::TempDir dir;
    PhraseTable phrases;
    UserInformation info;
};

// These header lines are the same in every case; each test appends its UserInfo, if any, and the
// closing tags.
const char kHeaderStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!--Quilmark report XML file (www.brenwix.example)-->\n"
    " <VerificationReport>\n"
    "    <ReportHeader>\n"
    "        <UnitDescription>USB</UnitDescription>\n"
    "        <UnitSerialNumber>SN1</UnitSerialNumber>\n"
    "        <ReportDate>01/01/2024</ReportDate>\n"
    "        <ReportTime>12:00:00</ReportTime>\n"
    "        <SoftwareVersion>1.0</SoftwareVersion>\n"
    "        <LastCalibrated>2024-01-01 10:00</LastCalibrated>\n";

}  // namespace

TEST_F(XmlReportFrameTest, WithoutUserTextsThereIsNoUserInfo)
{
    EXPECT_EQ(headerReport(), std::string(kHeaderStart) +
                                  "    </ReportHeader>\n"
                                  " </VerificationReport>\n");
    // No temporary file is left beside the report once it has been written.
    EXPECT_FALSE(qmtest::fileExists(dir.file("report.xml.tmp")));
}

TEST_F(XmlReportFrameTest, UserInfoHoldsTheTextsThatAreSetInsideTheHeader)
{
    // Only the texts that are set appear, so with companyName alone UserInfo holds just
    // CompanyName.
    std::strcpy(info.companyName, "ACME");
    EXPECT_EQ(headerReport(), std::string(kHeaderStart) +
                                  "        <UserInfo>\n"
                                  "            <CompanyName>ACME</CompanyName>\n"
                                  "        </UserInfo>\n"
                                  "    </ReportHeader>\n"
                                  " </VerificationReport>\n");
}

TEST_F(XmlReportFrameTest, TheCurrentUserNameWinsOverTheRecord)
{
    std::strcpy(info.userName, "record");
    std::strcpy(info.jobNumber, "J7");
    std::strcpy(info.batchNumber, "B1");
    std::strcpy(info.productName, "P");
    std::strcpy(info.companyLogoUrl, "logo.png");
    // When the global userName is set, it is written instead of the record's userName. It is
    // cleared again at the end because the next test would otherwise see it.
    std::strcpy(userName, "operator");
    // The UserInfo elements come out in a fixed order: UserName, JobNumber, BatchNumber,
    // ProductName, CompanyLogo.
    EXPECT_EQ(headerReport(), std::string(kHeaderStart) +
                                  "        <UserInfo>\n"
                                  "            <UserName>operator</UserName>\n"
                                  "            <JobNumber>J7</JobNumber>\n"
                                  "            <BatchNumber>B1</BatchNumber>\n"
                                  "            <ProductName>P</ProductName>\n"
                                  "            <CompanyLogo>logo.png</CompanyLogo>\n"
                                  "        </UserInfo>\n"
                                  "    </ReportHeader>\n"
                                  " </VerificationReport>\n");
    userName[0] = '\0';
}

// A report that cannot be written leaves the last good one in place.
TEST_F(XmlReportFrameTest, AFailedWriteKeepsThePreviousReport)
{
    qmtest::writeFile(dir.file("report.xml"), "previous");
    // A directory at report.xml.tmp blocks the write. The old report survives, stderr names the
    // report, and xmlReportBase and xmlWriter are both left null.
    ASSERT_EQ(mkdir(dir.file("report.xml.tmp").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    headerReport();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(qmtest::readFile(dir.file("report.xml")), "previous");
    EXPECT_NE(err.find("report.xml"), std::string::npos) << err;
    EXPECT_EQ(xmlReportBase, nullptr);
    EXPECT_EQ(xmlWriter, nullptr);
}

TEST_F(XmlReportFrameTest, SymbolIdIsClampedTo0To999)
{
    // Ids are clamped, not wrapped: 1500 gives 999 and -3 gives 0. The id is reset afterwards
    // because symbolID is global.
    const std::pair<int, const char *> cases[] = {{0, "0"}, {7, "7"}, {999, "999"}, {1500, "999"}, {-3, "0"}};
    for (const auto &c : cases) {
        SetSymbolID(c.first);
        EXPECT_STREQ(symbolID, c.second) << c.first;
    }
    SetSymbolID(0);
}

TEST_F(XmlReportFrameTest, FullParameterNamesAreExactAndCaseSensitive)
{
    const std::pair<const char *, const char *> cases[] = {
        {"UEC", "Unused Error Correction (UEC)"},
        {"SC", "Symbol Contrast (SC)"},
        {"RM", "Reflectance Margin (RM)"},
        {"LLQRCT", "Lower Left Quadrant Right Clock Track (LLQRCT)"},
        {"DECODE", "DECODE"},
        {"SEG B", "Segment B (SEG B)"},
        {"Rl/Rd", "Reflectance Light / Reflectance Dark (Rl/Rd)"},
        {"MinQZ", "Minimum Quiet Zone (MinQZ)"},
        {"LLS", "Left 'L' Side (LLS)"},
        {"URQTTR", "Upper Right Quadrant Top Transition Ratio (URQTTR)"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(GetFullParamName(c.first), c.second) << c.first;
    // An unknown or wrong-case name comes back as the very pointer passed in, which is why
    // EXPECT_EQ compares addresses here.
    const char *unknown = "XYZ";
    const char *lower = "sc";
    EXPECT_EQ(GetFullParamName(unknown), unknown);
    EXPECT_EQ(GetFullParamName(lower), lower);
    // For the names it knows, GetGenParamName returns the installed phrase-table entry.
    EXPECT_STREQ(GetGenParamName("BWG"), phrases[279]);
    EXPECT_STREQ(GetGenParamName("MRD"), phrases[281]);
    EXPECT_EQ(GetGenParamName(lower), lower);
}

TEST_F(XmlReportFrameTest, OverallGradeAgainstThePassGrade)
{
    // Pass grade 0 lets grade 2 pass and grade 1 fail, while pass grade 3 makes 2 fail and 3 pass.
    op_settings1.SetPassGrade(0);
    EXPECT_EQ(CheckOverallQualityLetterGrade(2), 1);
    EXPECT_EQ(CheckOverallQualityLetterGrade(1), 0);
    op_settings1.SetPassGrade(3);
    EXPECT_EQ(CheckOverallQualityLetterGrade(2), 0);
    EXPECT_EQ(CheckOverallQualityLetterGrade(3), 1);
}

TEST_F(XmlReportFrameTest, EndOfANumber)
{
    // Worked cases: no digit at all gives -1, and so does an empty text. Leading blanks and a
    // minus sign are passed over, so "  -3 x" gives 4, the blank after 3. "12#" gives 2 at the
    // '#', and "ab 9T" gives 4 at the 'T'.
    const std::pair<const char *, int> cases[] = {{"12.5 mil", 4}, {"12.5mil", 7}, {"12#", 2},   {"abc", -1},
                                                  {"  -3 x", 4},   {"x7P", 2},     {"1*2", 1},   {"", -1},
                                                  {"ab 9T", 4}};
    for (const auto &c : cases)
        EXPECT_EQ(getStringEndPos(c.first, 0), c.second) << c.first;
    // From start index 2, the number 22 ends at the blank at index 4.
    EXPECT_EQ(getStringEndPos("1 22 333", 2), 4);
}

TEST_F(XmlReportFrameTest, TrimSpacesTrimsOnlyBlanks)
{
    // trimSpaces ends the buffer after its last non-blank and returns a pointer past the leading
    // blanks, so the buffer keeps its leading blanks. A tab is not trimmed, and for an empty or
    // all-blank text nothing before it is touched.
    char text[] = "  ab  ";
    EXPECT_STREQ(trimSpaces(text), "ab");
    EXPECT_STREQ(text, "  ab");
    char tab[] = "\tab ";
    EXPECT_STREQ(trimSpaces(tab), "\tab");
    char guard[] = "X";
    char *empty = guard + 1;
    EXPECT_STREQ(trimSpaces(empty), "");
    EXPECT_STREQ(guard, "X");
    char blanks[] = "   ";
    EXPECT_STREQ(trimSpaces(blanks), "");
}

TEST_F(XmlReportFrameTest, ParseStringArraySplitsAtFFAndStaysInsideItsBuffer)
{
    // Fields are split at 0xFF bytes, and a run of them counts as one separator, so index 1 is b.
    // An index past the last field gives null.
    EXPECT_STREQ(ParseStringArray(0, "a\xff\xff" "b\xff" "c"), "a");
    EXPECT_STREQ(ParseStringArray(1, "a\xff\xff" "b\xff" "c"), "b");
    EXPECT_STREQ(ParseStringArray(2, "a\xff\xff" "b\xff" "c"), "c");
    EXPECT_EQ(ParseStringArray(3, "a\xff\xff" "b\xff" "c"), nullptr);
    // The two-number form reads from the first index up to, but not including, the second. When
    // the second is not after the first, it gives an empty text.
    EXPECT_STREQ(ParseStringArray(1, 4, "abcdef"), "bcd");
    EXPECT_STREQ(ParseStringArray(4, 4, "abcdef"), "");
    EXPECT_STREQ(ParseStringArray(3, 1, "abcdef"), "");
    // Report lines of 3,000 bytes are cut at the scratch buffer's size.
    const std::string line(3000, 'x');
    // Both forms stop at 255 characters.
    EXPECT_EQ(std::strlen(ParseStringArray(0, line.c_str())), 255u);
    EXPECT_EQ(std::strlen(ParseStringArray(0, 3000, line.c_str())), 255u);
    // FindChar gives the character's index, or the text's length when the character is absent,
    // which is 0 for an empty text.
    EXPECT_EQ(FindChar("ab=cd", '='), 2);
    EXPECT_EQ(FindChar("abcd", '='), 4);
    EXPECT_EQ(FindChar("", '='), 0);
}

TEST_F(XmlReportFrameTest, DecodedDataOfTheCurrentAccumulator)
{
    // The test puts its own accumulator into the shared qm.current_accum and restores the old
    // pointer at the end.
    auto accum = std::make_unique<ANSI_Accum>();
    ANSI_Accum *kept = qm.current_accum;
    qm.current_accum = accum.get();
    struct Case {
        int symbology;
        const char *data;
        const char *out;
        int gs1;
    };
    // Symbology 5 strips the surrounding '*' characters, and a lone '*' gives an empty text. For
    // symbology 6 the text is unchanged, while gs1FuncFlag, preset to 9 so a stale value would
    // show, becomes 1 when 0x81 leads, 2 when it comes later and 0 when it is absent. Symbology 7
    // is passed through as it is.
    const Case cases[] = {
        {5, "*CODE39*", "CODE39", 0},
        {5, "*", "", 0},
        {6, "\x81" "01", "\x81" "01", 1},
        {6, "A\x81" "1", "A\x81" "1", 2},
        {6, "AB", "AB", 0},
        {7, "1234", "1234", 0},
    };
    for (const Case &c : cases) {
        accum->symbology = c.symbology;
        std::strcpy(accum->average_profile.decoded_data, c.data);
        gs1FuncFlag = 9;
        char *text = getDecodedData();
        EXPECT_STREQ(text, c.out) << c.data;
        if (c.symbology == 6) {
            EXPECT_EQ(gs1FuncFlag, c.gs1) << c.data;
        }
        // getDecodedData returns a new[] array, which the caller frees.
        delete[] text;
    }
    // At most 119 characters.
    std::memset(accum->average_profile.decoded_data, 'x', 200);
    accum->average_profile.decoded_data[200] = '\0';
    accum->symbology = 7;
    char *text = getDecodedData();
    EXPECT_EQ(std::strlen(text), 119u);
    delete[] text;
    qm.current_accum = kept;
    gs1FuncFlag = 0;
}
