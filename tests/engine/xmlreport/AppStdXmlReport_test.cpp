/*
 * Drives the application-standard section of a DataMatrix symbol entry from end to end. A
 * Gs1Checker checks one message, and the report reads that checker through the global
 * applicationStdMain. CreateApplicationStandardReport then adds section 9 to the entry, which is
 * written out and read back as text. The checker's own Settings are swapped into
 * currentSystemSetup for the check and restored afterwards. The cases cover a GS1 pass and fail,
 * the MIL-STD-130M notes, the HIBC pass flags and a mode that adds no section.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/Settings.h"
#include "engine/xmlreport/AppStdXmlReport.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "engine/xmlreport/XmlWriter.h"
#include "tests/engine/appstd/Gs1Check.h"
#include "tests/engine/xmlreport/XmlText.h"

namespace {

// The symbology number every message here is checked under.
constexpr int DMX = 20;

// The symbol entry with the section of one checked message, as XML text.
std::string entry_xml(Gs1Checker &c, const std::string &data, int checkUCC, bool fnc1 = true)
{
    // With fnc1, flags_at marks position 0 in a flag string as long as the data; without it, the
    // flag string is empty.
    Gs1Message m{DMX, data, fnc1 ? flags_at(data.size(), {0}) : std::string()};
    m.checkUCC = checkUCC;
    // The check reads the checker's own settings through the global, and the caller's settings are
    // put back before returning.
    Settings *saved = currentSystemSetup;
    currentSystemSetup = &c.setup;
    c.check(m);
    // The report finds the check result through this global, not through an argument.
    applicationStdMain = c.checker;
    // The counters are zeroed after the check, so the values the tests assert come from building
    // the report alone.
    GS1_active = 0;
    GS1_passes = 0;
    HIBC_active = 0;
    HIBC_passes = 0;
    auto entry = std::make_unique<BWXmlReport::ElementSymbolData>("DataMatrix", "x", "x");
    CreateApplicationStandardReport(entry.get());
    {
        BWXmlReport::XmlWriter writer("entry.xml");
        entry->AddElementToReport(&writer);
    }
    // The checker is a local of the caller, so the global must not keep pointing at it.
    applicationStdMain = nullptr;
    currentSystemSetup = saved;
    return qmtest::readFile("entry.xml");
}

TEST(AppStdXmlReportTest, PassingSection)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    const std::string xml = entry_xml(c, "\xE8" "01095011015300031725022810ABC123", 2);
    const std::string section = qmtest::section(xml, 9);
    ASSERT_FALSE(section.empty()) << xml;
    EXPECT_NE(xml.find("sectionTitle=\"Data Format Check\" sectionID=\"9\""), std::string::npos);
    EXPECT_EQ(qmtest::texts(section, "Standard"), std::vector<std::string>{"GS1 Application Data Format"});
    EXPECT_EQ(qmtest::texts(section, "ColName"), (std::vector<std::string>{"Name", "Data", "Check"}));
    const std::vector<std::string> names = {"GS1 Header", "AI:GTIN", "GTIN",  "Chk Digit", "AI:Expiry", "YY",
                                            "MM",         "DD",      "AI:BatchLot", "BatchLot"};
    EXPECT_EQ(qmtest::texts(section, "Name"), names);
    const std::vector<std::string> data = {"&lt;F1&gt;", "01", "0950110153000", "3", "17", "25",
                                           "02",         "28", "10",            "ABC123"};
    EXPECT_EQ(qmtest::texts(section, "Data"), data);
    const std::vector<std::string> checks = qmtest::texts(section, "Check");
    ASSERT_EQ(checks.size(), 11u);
    for (const std::string &check : checks)
        EXPECT_EQ(check, "PASS");
    EXPECT_EQ(GS1_active, 1);
    EXPECT_EQ(GS1_passes, 1);
    // The AI 10 value also ends up in the global batchNumber.
    EXPECT_STREQ(batchNumber, "ABC123");
}

TEST(AppStdXmlReportTest, FailingSectionHasItsErrorAsANote)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // Only the GTIN's last digit differs: 4 instead of the computed 3.
    const std::string xml = entry_xml(c, "\xE8" "01095011015300041725022810ABC123", 2);
    const std::string section = qmtest::section(xml, 9);
    EXPECT_EQ(qmtest::texts(section, "Check").front(), "FAIL");
    EXPECT_NE(section.find("Error: Check Digit error. Value should be 3."), std::string::npos) << section;
    EXPECT_EQ(GS1_active, 1);
    EXPECT_EQ(GS1_passes, 0);
}

// The MIL-STD-130 notes: the construct's label and the identifier, before
// the messages.
TEST(AppStdXmlReportTest, UniqueItemIdentifierNotes)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // PrintMil 1 with GrMil130m 4 selects the MIL-STD-130M format, while UCC mode 0 and the
    // absence of FNC1 flags keep GS1 out.
    c.setup.SetPrintMil(1);
    c.setup.SetGrMil130m(4);
    const std::string xml =
        entry_xml(c, "[)>\x1E" "06\x1D" "17V1A2B3\x1D" "1PAbc-123\x1D" "S98765\x1E\x04", 0, false);
    const std::string section = qmtest::section(xml, 9);
    EXPECT_EQ(qmtest::texts(section, "Standard"), std::vector<std::string>{"MIL-STD-130M Application Data Format"});
    // The identifier is D followed by the 17V value 1A2B3, the 1P value upper-cased to ABC-123 and
    // the S value 98765; the lower-case letters of Abc-123 raise the warning.
    const std::vector<std::string> notes = {
        "Construct#2 - Serialization within the original PIN or LOT or BATCH number using DI.",
        "D1A2B3ABC-12398765", "Warning: Lower case letter used."};
    EXPECT_EQ(qmtest::texts(section, "Note"), notes);
    EXPECT_EQ(GS1_active, 0);
    EXPECT_EQ(HIBC_active, 0);
}

TEST(AppStdXmlReportTest, HibcFlags)
{
    const struct {
        const char *data;
        unsigned char passes;
    } cases[] = {{"+A123BJC5D6E71G", 1}, {"+A123BJC5D6E71H", 0}};
    for (const auto &k : cases) {
        // A fresh directory and checker for each case keep one case's files and settings from
        // reaching the next.
        qmtest::TempDir dir;
        Gs1Checker c;
        c.setup.SetCheckHIBC(1);
        const std::string xml = entry_xml(c, k.data, 0, false);
        EXPECT_NE(qmtest::section(xml, 9).find("<Standard>HIBC Application Data Format</Standard>"),
                  std::string::npos);
        EXPECT_EQ(HIBC_active, 1) << k.data;
        EXPECT_EQ(HIBC_passes, k.passes) << k.data;
        EXPECT_EQ(GS1_active, 0);
    }
}

TEST(AppStdXmlReportTest, NotCheckedAddsNoSection)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // Under mode 3 this plain text gives no section 9, and no GS1 check is counted.
    const std::string xml = entry_xml(c, "QUILMARK", 3);
    EXPECT_EQ(xml.find("sectionID=\"9\""), std::string::npos);
    EXPECT_EQ(GS1_active, 0);
}

}  // namespace
