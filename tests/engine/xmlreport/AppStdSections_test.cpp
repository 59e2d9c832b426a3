// The two application-standard section builders of the XML report that no
// report path reaches: the GS1 data format check of a symbol's data and the
// application-check lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/linear/Code128.h"
#include "engine/xmlreport/AppStdXmlReport.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "engine/xmlreport/XmlWriter.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/report/ReportFixture.h"
#include "tests/engine/xmlreport/PhraseTable.h"
#include "tests/engine/xmlreport/XmlText.h"

namespace {

class AppStdSectionsTest : public ReportSinkTest {
protected:
    // Every test needs aitable.dat in the working directory, copied from the resources folder of
    // the tree that QM_SOURCE_DIR names, so that variable must be set.
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        qmtest::writeFile("aitable.dat",
                          qmtest::readFile(std::string(std::getenv("QM_SOURCE_DIR")) + "/resources/aitable.dat"));
        // The section builders raise these global counters, so each test starts them at zero and
        // can assert exact counts afterwards.
        GS1_active = GS1_passes = HIBC_active = HIBC_passes = 0;
        // A Start-C symbol is the default so that only the test that sets Start-B gets the
        // start-character warning note.
        c128_start_char_was = C128_START_C;
    }
    void TearDown() override
    {
        // gs1FuncFlag is a global that a build can leave set, so it is cleared for the tests that
        // follow.
        gs1FuncFlag = 0;
        ReportSinkTest::TearDown();
    }

    // The section as XML text; empty without a section.
    static std::string xml(BWXmlReport::ElementReportSection *section)
    {
        // A null section, which the builders return when no check applies, gives the empty string
        // the tests compare against.
        if (section == nullptr)
            return "";
        auto entry = std::make_unique<BWXmlReport::ElementSymbolData>("Code 128", "x", "x");
        // The section is written as a child of a throwaway symbol entry, which gives the XML shape
        // that qmtest::section then searches by section ID.
        entry->AddChildElement(section);
        {
            // The writer lives in its own block so it is destroyed before the file is read back.
            BWXmlReport::XmlWriter writer("entry.xml");
            entry->AddElementToReport(&writer);
        }
        return qmtest::readFile("entry.xml");
    }

    std::string gs1(int symbology, const std::string &data, int mode)
    {
        // The accumulator for the given symbology and data stays alive for the whole build below.
        LinearAccumulator a(symbology, data.c_str(), {});
        op_settings1.SetCheckUCC(static_cast<int8_t>(mode));
        // Cleared before every build, as TearDown also does, so each call starts from the same
        // flag.
        gs1FuncFlag = 0;
        return xml(GS1ReportSection(data.c_str(), nullptr, symbology));
    }

    PhraseTable phrases;
};

TEST_F(AppStdSectionsTest, Gs1SectionListsEveryField)
{
    // Worked data: AI 01 carries 0950110153000 with check digit 3, AI 17 carries 250228 split into
    // YY, MM and DD, and AI 10 carries ABC123; the header row's data is the leading byte, written
    // as <F1>.
    const std::string text = gs1(6, "\x81" "01095011015300031725022810ABC123", 2);
    ASSERT_NE(text.find("sectionTitle=\"Data Format Check\" sectionID=\"9\""), std::string::npos) << text;
    const std::string section = qmtest::section(text, 9);
    EXPECT_EQ(qmtest::texts(section, "Standard"), std::vector<std::string>{"GS1 Data Format"});
    const std::vector<std::string> names = {"GS1 Header", "AI:GTIN", "GTIN",        "Chk Digit", "AI:Expiry",
                                            "YY",         "MM",      "DD",          "AI:BatchLot", "BatchLot"};
    EXPECT_EQ(qmtest::texts(section, "Name"), names);
    const std::vector<std::string> data = {"&lt;F1&gt;", "01", "0950110153000", "3", "17",
                                           "25",         "02", "28",            "10", "ABC123"};
    EXPECT_EQ(qmtest::texts(section, "Data"), data);
    const std::vector<std::string> checks = qmtest::texts(section, "Check");
    // There are eleven Check elements against ten named rows, and each one must read PASS.
    ASSERT_EQ(checks.size(), 11u);
    for (const std::string &check : checks)
        EXPECT_EQ(check, "PASS");
    EXPECT_TRUE(qmtest::texts(section, "Note").empty()) << section;
    EXPECT_EQ(GS1_active, 1);
    EXPECT_EQ(GS1_passes, 1);
}

// A field name the phrase table holds is written as the table's phrase.
TEST_F(AppStdSectionsTest, Gs1FieldNamesComeFromThePhraseTable)
{
    // Phrase 12 becomes Item; the assertion that the call returns 1 guards the setup, and only the
    // GTIN row's name changes.
    ASSERT_EQ(SetInputReportStrings(inputReportStrings, 12, "Item"), 1);
    const std::string section = qmtest::section(gs1(6, "\x81" "0109501101530003", 2), 9);
    EXPECT_EQ(qmtest::texts(section, "Name"), (std::vector<std::string>{"GS1 Header", "AI:GTIN", "Item", "Chk Digit"}));
}

TEST_F(AppStdSectionsTest, Gs1SectionNotesErrorsAndAStartOtherThanC)
{
    // Start-B instead of the default Start-C adds the second note, the warning.
    c128_start_char_was = C128_START_B;
    // The GS1 mod-10 check of 0950110153000 weights its digits 3, 1, 3 and so on from the right,
    // summing to 47, so the check digit is 3 and the final 4 fails.
    const std::string section = qmtest::section(gs1(6, "\x81" "0109501101530004", 2), 9);
    EXPECT_EQ(qmtest::texts(section, "Check").front(), "FAIL");
    EXPECT_EQ(qmtest::texts(section, "Data").back(), "4");
    const std::vector<std::string> notes = qmtest::texts(section, "Note");
    ASSERT_EQ(notes.size(), 2u) << section;
    EXPECT_NE(notes[0].find("Check Digit value should be 3"), std::string::npos) << notes[0];
    EXPECT_EQ(notes[1], "Warning: Symbol Start Character should be &apos;Start-C&apos;.");
    EXPECT_EQ(GS1_passes, 0);
}

TEST_F(AppStdSectionsTest, Gs1SectionWithoutFnc1FailsItsHeaderOnly)
{
    // Without the leading byte, the header row takes the first character, A, and no AI rows
    // follow; both checks FAIL, but GS1_active still counts the attempt.
    const std::string section = qmtest::section(gs1(6, "ABC0109501101530003", 2), 9);
    EXPECT_EQ(qmtest::texts(section, "Name"), std::vector<std::string>{"GS1 Header"});
    EXPECT_EQ(qmtest::texts(section, "Data"), std::vector<std::string>{"A"});
    EXPECT_EQ(qmtest::texts(section, "Check"), (std::vector<std::string>{"FAIL", "FAIL"}));
    EXPECT_EQ(GS1_active, 1);
    EXPECT_EQ(GS1_passes, 0);
}

TEST_F(AppStdSectionsTest, NoGs1SectionOutsideTheGs1Modes)
{
    // Mode 0 turns the GS1 check off, so even a flagged message gives no section.
    EXPECT_EQ(gs1(6, "\x81" "0109501101530003", 0), "");
    // Mode 3 takes only data marked as GS1 or GS1 by nature.
    EXPECT_EQ(gs1(5, "*0109501101530003*", 3), "");
    // Neither call counts as an active GS1 check.
    EXPECT_EQ(GS1_active, 0);
}

// The application-check lines cut into columns: data 0-15, name 16-26,
// value 27-37, check from 38; the title and the format's name above them.
TEST_F(AppStdSectionsTest, ApplicationSpecificationSectionOfAHibcSymbol)
{
    // The GS1 modes suppress this section, so UCC checking is turned off and HIBC checking on.
    op_settings1.SetCheckUCC(0);
    op_settings1.SetCheckHIBC(1);
    LinearAccumulator a(SYMBOLOGY_C39, "*+A123BJC5D6E71G*", {});
    const std::string text = xml(ApplicationSpecificationReport());
    ASSERT_NE(text.find("sectionTitle=\"HIBC Application Format PASSES\" sectionID=\"3\""), std::string::npos)
        << text;
    const std::string section = qmtest::section(text, 3);
    EXPECT_EQ(qmtest::texts(section, "Note"), std::vector<std::string>{"Code: HIBC LIC PRIMARY"});
    const std::vector<std::string> data = qmtest::texts(section, "Data");
    const std::vector<std::string> names = qmtest::texts(section, "Name");
    const std::vector<std::string> values = qmtest::texts(section, "Value");
    const std::vector<std::string> checks = qmtest::texts(section, "Check");
    // There are seven rows: the DATA/FIELD NAME/TYPE/CHECK heading row, then one row per field
    // from the + flag to the G check character.
    ASSERT_EQ(data.size(), 7u) << section;
    ASSERT_EQ(names.size(), 7u);
    ASSERT_EQ(values.size(), 7u);
    ASSERT_EQ(checks.size(), 7u);
    EXPECT_EQ(data[0] + "|" + names[0] + "|" + values[0] + "|" + checks[0], "DATA|FIELD NAME|TYPE|CHECK");
    EXPECT_EQ(data[1] + "|" + names[1] + "|" + values[1] + "|" + checks[1], "+|Flag|CHAR=+|PASS");
    EXPECT_EQ(data[6] + "|" + names[6] + "|" + values[6] + "|" + checks[6], "G|L/C|MOD43|PASS");
    EXPECT_EQ(HIBC_active, 1);
    EXPECT_EQ(HIBC_passes, 1);
}

TEST_F(AppStdSectionsTest, NoApplicationSpecificationSectionUnderTheGs1ModesOrWithoutChecks)
{
    op_settings1.SetCheckHIBC(1);
    // XML reporting is switched on so that each null result comes from the check settings alone;
    // it is reset at the end because it is a global.
    xmlReport = 1;
    op_settings1.SetCheckUCC(2);
    {
        // Each accumulator sits in its own block so it is gone before the next one is built.
        LinearAccumulator a(SYMBOLOGY_C39, "*+A123BJC5D6E71G*", {});
        // CheckUCC 2 gives no section even with HIBC checking on.
        EXPECT_EQ(ApplicationSpecificationReport(), nullptr);
    }
    op_settings1.SetCheckUCC(0);
    op_settings1.SetCheckHIBC(0);
    {
        LinearAccumulator a(SYMBOLOGY_C39, "*+A123BJC5D6E71G*", {});
        // With both checks off there is nothing to report.
        EXPECT_EQ(ApplicationSpecificationReport(), nullptr);
    }
    xmlReport = 0;
    EXPECT_EQ(HIBC_active, 0);
}

}  // namespace
