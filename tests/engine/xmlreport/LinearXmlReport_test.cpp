/*
 * Builds linear report elements from fixture accumulators and compares the exact XML each one
 * writes: the grading and averages, per-scan tables, stacked GS1 DataBar rows, pass-grade
 * acceptance, the Code 128 encodation table, traditional parameters and bar/space widths. Before
 * every case, SetUp resets op_settings1 and the global flags the builders read; TraditionalXmlTest
 * adds mils counts and traditional printing on top of that. Each case fills a LinearAccumulator
 * from ScanSpec scans, optionally sets its averages, then passes one freshly built element to
 * write(). write() puts that element alone at depth 0 and returns the text after the file's
 * opening comment, so expected texts begin at the element's own indentation.
 */
#include "engine/xmlreport/LinearXmlReport.h"

#include <gtest/gtest.h>

#include <string>

#include "QuilmarkCore/Settings.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ElementWidthXml.h"
#include "engine/xmlreport/LinearSectionsXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "engine/xmlreport/XmlWriter.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/xmlreport/PhraseTable.h"
#include "tests/support/TempDir.h"

using namespace BWXmlReport;

namespace {

// Shared by every case: SetUp resets the global report settings, and the temporary directory holds
// each written file.
class LinearXmlReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // op_settings1 is rebuilt from the built-in settings and currentSystemSetup pointed at it,
        // so settings a previous case changed are gone.
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        plain_linear_report_settings(op_settings1);
        op_settings1.SetCamera(0);
        op_settings1.SetSpotSize(0);
        focusOverrideUsed = 0;
        HIBC_active = 0;
        HIBC_passes = 0;
        // All four output flags start at zero in every case.
        print_flag = display_flag = send_flag = xmlReport = 0;
        symbolID[0] = '0';
        symbolID[1] = '\0';
    }

    // Writes element (and deletes it) at depth 0; returns what was written.
    std::string write(ElementBase *element)
    {
        {
            // The writer lives only in this inner scope, so it is gone before the file is read
            // back.
            XmlWriter writer(dir.file("e.xml").c_str());
            element->AddElementToReport(&writer);
            // write takes ownership: callers pass a freshly built element and keep no pointer to
            // it.
            delete element;
        }
        // Past the declaration and the comment that open every report file.
        const std::string file = qmtest::readFile(dir.file("e.xml"));
        // Returns the text from four characters past the first "-->\n"; a file without that marker
        // is returned whole.
        const size_t body = file.find("-->\n");
        return body == std::string::npos ? file : file.substr(body + 4);
    }

    qmtest::TempDir dir;
    PhraseTable phrases;
};

// A decoded scan; its 80, 10, 70, 45 and 64 appear in the tables as Rl/Rd 80/10, SC 70, MinEC 45%
// and MOD 64.
const ScanSpec kGood = {true, "AAAABAAAA", 80, 10, 70, 45, 64, 12, 66, 12, 4};
// The same figures, not decoded; its nine letters are the scan table's grades from Edge to QZ,
// ending in F for DECODE, DEC and QZ.
const ScanSpec kUndecoded = {false, "AAAABAFFF", 80, 10, 70, 45, 64, 12, 0, 2, 0};

// Four scans, three of them decoded, with averages graded 3 at 30 tenths: the grading section
// shows B and "3.0", and the decode row "3/4".
TEST_F(LinearXmlReportTest, GradingAndAverageSections)
{
    LinearAccumulator symbol(5, "*AB*", {kGood, kGood, kUndecoded, kGood});
    symbol.setAverages(80, 10, 70, 45, 64, 12, 66, 4, 3, 30);
    const std::string xml = write(CreateLinearReport(&qm, false));
    const char grading[] =
        "    <ReportSection sectionType=\"GradingInfo\" sectionTitle=\"Verification Grades\" sectionID=\"1\">\n"
        "        <GradeInfo isOverall=\"false\">\n"
        "            <Standard>ANSI/ISO</Standard>\n"
        "            <Grade>B</Grade>\n"
        "            <ValueGrade>3.0</ValueGrade>\n"
        "        </GradeInfo>\n"
        "    </ReportSection>\n"
        "    <ReportSection sectionType=\"Table\" sectionTitle=\"ANSI/ISO Parameter Avg Values\" sectionID=\"2\">\n"
        "        <ParameterTable tableType=\"None\">\n"
        "            <Parameter>\n"
        "                <Number>1</Number>\n"
        "                <Name>EDGE</Name>\n"
        "                <Value>29</Value>\n"
        "                <Grade>A</Grade>\n"
        "                <Check>PASS</Check>\n"
        "            </Parameter>\n"
        "            <Parameter>\n"
        "                <Number>2</Number>\n"
        "                <Name>Reflectance Light / Reflectance Dark (Rl/Rd)</Name>\n"
        "                <Value>80/10</Value>\n"
        "                <Grade>A</Grade>\n"
        "                <Check>PASS</Check>\n"
        "            </Parameter>\n"
        "            <Parameter>\n"
        "                <Number>3</Number>\n"
        "                <Name>Symbol Contrast (SC)</Name>\n"
        "                <Value>70%</Value>\n"
        "                <Grade>A</Grade>\n"
        "                <Check>PASS</Check>\n"
        "            </Parameter>\n";
    // The grading section and the first three averages must follow each other directly.
    EXPECT_NE(xml.find(grading), std::string::npos) << xml;
    // The last three averages end the table, and section 6 follows directly after section 2.
    const char decodeAndQuietZone[] =
        "            <Parameter>\n"
        "                <Number>7</Number>\n"
        "                <Name>Decode (DCD)</Name>\n"
        "                <Value>3/4</Value>\n"
        "                <Grade>B</Grade>\n"
        "                <Check>PASS</Check>\n"
        "            </Parameter>\n"
        "            <Parameter>\n"
        "                <Number>8</Number>\n"
        "                <Name>Decodability (DEC)</Name>\n"
        "                <Value>66%</Value>\n"
        "                <Grade>A</Grade>\n"
        "                <Check>PASS</Check>\n"
        "            </Parameter>\n"
        "            <Parameter>\n"
        "                <Number>9</Number>\n"
        "                <Name>Minimum Quiet Zone (MinQZ)</Name>\n"
        "                <Value>12</Value>\n"
        "                <Grade>A</Grade>\n"
        "                <Check>PASS</Check>\n"
        "            </Parameter>\n"
        "        </ParameterTable>\n"
        "    </ReportSection>\n"
        "    <ReportSection sectionType=\"Table\" sectionTitle=\"General Characteristics\" sectionID=\"6\">\n";
    EXPECT_NE(xml.find(decodeAndQuietZone), std::string::npos) << xml;
}

// The undecoded scan's table: its letters, "---" from the per-scan table
// for the values only a decode gives, and its failing quiet zones.
TEST_F(LinearXmlReportTest, ScanTableOfAnUndecodedScan)
{
    // The same four scans; the third, kUndecoded, gives the table compared below.
    LinearAccumulator symbol(5, "*AB*", {kGood, kGood, kUndecoded, kGood});
    symbol.setAverages(80, 10, 70, 45, 64, 12, 66, 4, 3, 30);
    const std::string xml = write(AnsiGridXmlReport(symbol.accum));
    // Values that need a decode show "---", DECODE shows "0.0", and QZ carries a grade but no
    // Data.
    const char scan3[] =
        "    <ParameterTable tableType=\"ScanInfo\" scanNum=\"3\">\n"
        "        <GradeInfo isOverall=\"true\">\n"
        "            <Standard></Standard>\n"
        "            <Grade>F</Grade>\n"
        "            <ValueGrade>0.0</ValueGrade>\n"
        "        </GradeInfo>\n"
        "        <Parameter>\n"
        "            <Name>Edge</Name>\n"
        "            <Grade>A</Grade>\n"
        "            <Data>29</Data>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>MinRefl</Name>\n"
        "            <Grade>A</Grade>\n"
        "            <Data>80/10</Data>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>SC</Name>\n"
        "            <Grade>A</Grade>\n"
        "            <Data>70</Data>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>MinEC</Name>\n"
        "            <Grade>A</Grade>\n"
        "            <Data>45%</Data>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>MOD</Name>\n"
        "            <Grade>B</Grade>\n"
        "            <Data>---</Data>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>DEF</Name>\n"
        "            <Grade>A</Grade>\n"
        "            <Data>---</Data>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>DECODE</Name>\n"
        "            <Grade>F</Grade>\n"
        "            <Data>0.0</Data>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>DEC</Name>\n"
        "            <Grade>F</Grade>\n"
        "            <Data>---</Data>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>QZ</Name>\n"
        "            <Grade>F</Grade>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>LEFT QZ</Name>\n"
        "            <Grade>F</Grade>\n"
        "            <Data>2</Data>\n"
        "        </Parameter>\n"
        "        <Parameter>\n"
        "            <Name>RIGHT QZ</Name>\n"
        "            <Grade>F</Grade>\n"
        "            <Data>3</Data>\n"
        "        </Parameter>\n"
        "    </ParameterTable>\n";
    EXPECT_NE(xml.find(scan3), std::string::npos) << xml;
    // A decoded scan's MOD row shows its value, 64, where scan 3 shows "---".
    const char decodedScan[] =
        "        <Parameter>\n"
        "            <Name>MOD</Name>\n"
        "            <Grade>B</Grade>\n"
        "            <Data>64</Data>\n"
        "        </Parameter>\n";
    EXPECT_NE(xml.find(decodedScan), std::string::npos) << xml;
    EXPECT_NE(xml.find("        <Note>Total Scans: 4</Note>\n"), std::string::npos) << xml;
    // rfind from position 0 matches only at the start, so the section must open the written text
    // at a one-space indent.
    EXPECT_EQ(xml.rfind(" <ReportSection sectionType=\"ScanLines\" sectionTitle=\"Individual Scan Results\" "
                        "sectionID=\"5\">\n",
                        0),
              0u)
        << xml;
}

// A stacked GS1 DataBar of two rows of ten scans: "STACKED" with the row
// grades (35 and 22 tenths) in the general characteristics, and each row's
// scans in its own sub-section of the scan lines.
TEST_F(LinearXmlReportTest, StackedDataBarRows)
{
    // Twenty decoded scans, split below into two rows of ten.
    LinearAccumulator symbol(12, "0109501101530003", {kGood, kGood, kGood, kGood, kGood, kGood, kGood,
                                                      kGood, kGood, kGood, kGood, kGood, kGood, kGood,
                                                      kGood, kGood, kGood, kGood, kGood, kGood});
    symbol.setAverages(80, 10, 70, 45, 64, 12, 66, 4, 2, 22);
    // Row grades of 35 and 22 tenths print as "A(3.5)" and "C(2.2)"; SetRssEnabled(2) is set
    // before GeneralInfo runs.
    StackedRows rows(symbol, 10, {35, 22});
    op_settings1.SetRssEnabled(2);
    const std::string general = write(GeneralInfo(symbol.accum, 0));
    const char expected[] = "        <Parameter>\n"
                            "            <Name>GS1 DataBar is</Name>\n"
                            "            <Data>STACKED</Data>\n"
                            "        </Parameter>\n"
                            "        <Parameter>\n"
                            "            <Name>Top Row</Name>\n"
                            "            <Grade>A(3.5)</Grade>\n"
                            "        </Parameter>\n"
                            "        <Parameter>\n"
                            "            <Name>Bottom Row</Name>\n"
                            "            <Grade>C(2.2)</Grade>\n"
                            "        </Parameter>\n"
                            "        <Parameter>\n"
                            "            <Name>GS1 DataBar Link Flag</Name>\n"
                            "            <Data>OFF</Data>\n"
                            "        </Parameter>\n";
    EXPECT_NE(general.find(expected), std::string::npos) << general;

    const std::string scans = write(AnsiGridXmlReport(symbol.accum));
    // The top row's sub-section opens the scan lines with scan 1; the bottom row's follows the
    // top's end and opens with scan 11.
    const size_t top = scans.find("    <SubReportSection sectionType=\"ScanLines\" sectionTitle=\"Top Row\">\n"
                                  "        <ParameterTable tableType=\"ScanInfo\" scanNum=\"1\">");
    const size_t bottom =
        scans.find("    </SubReportSection>\n"
                   "    <SubReportSection sectionType=\"ScanLines\" sectionTitle=\"Bottom Row\">\n"
                   "        <ParameterTable tableType=\"ScanInfo\" scanNum=\"11\">");
    EXPECT_NE(top, std::string::npos) << scans;
    EXPECT_NE(bottom, std::string::npos) << scans;
    // Scan 10 comes before the bottom row and scan 20 after its start, and no third sub-section
    // follows.
    EXPECT_LT(scans.find("scanNum=\"10\""), bottom);
    EXPECT_GT(scans.find("scanNum=\"20\""), bottom);
    EXPECT_EQ(scans.find("<SubReportSection", bottom + 30), std::string::npos);

    // Clearing stacked on the same accumulator removes the rows: no sub-sections, scan 1 right
    // after the section-5 opening, and NOT STACKED with no row grades.
    stacked = 0;
    const std::string flat = write(AnsiGridXmlReport(symbol.accum));
    EXPECT_EQ(flat.find("SubReportSection"), std::string::npos);
    EXPECT_NE(flat.find(" sectionID=\"5\">\n    <ParameterTable tableType=\"ScanInfo\" scanNum=\"1\">"),
              std::string::npos)
        << flat;
    const std::string notStacked = write(GeneralInfo(symbol.accum, 0));
    EXPECT_NE(notStacked.find("<Data>NOT STACKED</Data>"), std::string::npos) << notStacked;
    EXPECT_EQ(notStacked.find("Row"), std::string::npos) << notStacked;
}

// Sweeps pass grades: 0 writes no acceptance block, 25 tenths pass against 2.5 and 24 fail, and 14
// fails against 1.5.
TEST_F(LinearXmlReportTest, PassGradeAcceptanceAndNotes)
{
    LinearAccumulator symbol(7, "0123456789", {kGood});
    struct Case {
        int grade, tenths, passGrade;
        float numeric;
        const char *check;
    } cases[] = {
        {2, 15, 0, 0.0f, nullptr},
        {2, 25, 3, 2.5f, "PASS (Passing Grade: 2.5(B))"},
        {2, 24, 3, 2.5f, "FAIL (Grade less than 2.5(B))"},
        {1, 14, 2, 1.5f, "FAIL (Grade less than 1.5(C))"},
    };
    // The same accumulator is reused; its averages and pass settings are set again on every pass.
    for (const Case &c : cases) {
        symbol.setAverages(80, 10, 70, 45, 64, 12, 66, 4, c.grade, c.tenths);
        op_settings1.SetPassGrade(static_cast<int8_t>(c.passGrade));
        op_settings1.SetNumericPassGrade(c.numeric);
        // The laser-simulation and I25 settings go with the two notes expected in every case that
        // writes a block.
        op_settings1.SetLaserSimulationMode(8);
        op_settings1.SetI25Alg(1);
        const std::string xml = write(AnsiXmlReport(&qm, false));
        if (c.check == nullptr) {
            EXPECT_EQ(xml.find("Acceptance Criteria"), std::string::npos) << xml;
            continue;
        }
        const std::string block = std::string("        <GradeInfo isOverall=\"true\">\n"
                                              "            <Standard>Acceptance Criteria</Standard>\n"
                                              "            <Check>") +
                                  c.check + "</Check>\n";
        EXPECT_NE(xml.find(block), std::string::npos) << xml;
        EXPECT_NE(xml.find("<Note>Emulating Laser on PTP 2</Note>"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<Note>Graded according to GS1-ITF Spec</Note>"), std::string::npos) << xml;
    }
}

TEST_F(LinearXmlReportTest, AnUndecodedSymbolWithoutElementsHasOnlyTheNote)
{
    // With no decoded scan and no elements, the width section holds only its note, and the whole
    // written text is compared.
    LinearAccumulator symbol(0, "", {kUndecoded});
    const std::string xml = write(element_report_xml(&qm));
    EXPECT_EQ(xml,
              " <ReportSection sectionType=\"TabularData\" sectionTitle=\"Bar/Space Width\" sectionID=\"7\">\n"
              "    <Notation>\n"
              "        <Note>Not Valid Bar/Space Widths detected</Note>\n"
              "    </Notation>\n"
              " </ReportSection>\n");
}

// A traditional profile with a 4.0 mil tolerance, an element grown by the
// whole tolerance and a PCS of exactly 75.0 %: both failures are noted.
// A Code 128 entry carries the encodation table of the decode between the
// grading and the averages: one row per symbol character, numbered from 0.
TEST_F(LinearXmlReportTest, Code128EncodationTable)
{
    // Symbology 6 with data "A"; code128_decode_state sets up the decode the table is built from.
    LinearAccumulator symbol(6, "A", {kGood});
    symbol.setAverages(80, 10, 70, 45, 64, 12, 66, 4, 3, 30);
    code128_decode_state();
    const std::string xml = write(AnsiXmlReport(&qm, false));
    // Start B 104, "A" 33 and Stop 106 are the Code 128 values, in rows numbered 0 to 2.
    const char table[] =
        "    <ReportSection sectionType=\"Table\" sectionTitle=\"C128(B) Encodation\" sectionID=\"4\">\n"
        "        <ParameterTable tableType=\"None\">\n"
        "            <ColumnHeaders>\n"
        "                <ColName>Position</ColName>\n"
        "                <ColName>Value</ColName>\n"
        "                <ColName>Meaning</ColName>\n"
        "            </ColumnHeaders>\n"
        "            <Parameter>\n"
        "                <Number>0</Number>\n"
        "                <Value>104</Value>\n"
        "                <Data>SB</Data>\n"
        "            </Parameter>\n"
        "            <Parameter>\n"
        "                <Number>1</Number>\n"
        "                <Value>33</Value>\n"
        "                <Data>At</Data>\n"
        "            </Parameter>\n"
        "            <Parameter>\n"
        "                <Number>2</Number>\n"
        "                <Value>106</Value>\n"
        "                <Data>SP</Data>\n"
        "            </Parameter>\n"
        "        </ParameterTable>\n"
        "    </ReportSection>\n"
        "    <ReportSection sectionType=\"Table\" sectionTitle=\"ANSI/ISO Parameter Avg Values\" sectionID=\"2\">\n";
    EXPECT_NE(xml.find(table), std::string::npos) << xml;
}

// Runs the base SetUp first, since it replaces op_settings1, then turns on mils counts and
// traditional printing.
class TraditionalXmlTest : public LinearXmlReportTest {
protected:
    void SetUp() override
    {
        LinearXmlReportTest::SetUp();
        counts_are_mils(op_settings1);
        op_settings1.SetPrintTrad(1);
    }
};

TEST_F(TraditionalXmlTest, GeneralCharacteristicsCarryTheVerdict)
{
    LinearAccumulator symbol(5, "*AB*", {kGood});
    // The averages use Rd 20 here, and failing_traditional_profile is then applied to scan 0's
    // profile.
    symbol.setAverages(80, 20, 70, 45, 64, 12, 66, 4, 4, 40);
    failing_traditional_profile(*symbol.accum->profiles[0]);
    const std::string xml = write(GeneralInfo(symbol.accum, 0));
    // Builds one Name/Data row at the table's indentation.
    auto row = [](const char *name, const char *data) {
        return std::string("        <Parameter>\n            <Name>") + name + "</Name>\n            <Data>" + data +
               "</Data>\n        </Parameter>\n";
    };
    // The title's ampersand is escaped as "&amp;", and both failure notes keep a leading line feed
    // inside the Note.
    const std::string expected =
        " <ReportSection sectionType=\"Table\" sectionTitle=\"General Characteristics &amp; Traditional "
        "Parameters\" sectionID=\"6\">\n"
        "    <ParameterTable tableType=\"None\">\n" +
        row("BWG", "0%") + row("BWG", "+0.0MIL") + row("Nominal X Dim", "13.0 mil") +
        row("Inspection Zone Height", "0 MILS") + row("PCS", "75.0%") + row("MRD", "0% (0-0)") + row("Ratio", "2.5") +
        row("Traditional Params", "Fail") + row("Traditional Tol", "4.0 mil") +
        row("Avg Bar/Space Deviation", "20% of Nominal X") + row("Max Bar/Space Growth", "100% of Traditional Tol") +
        row("Max Bar/Space Reduction", "-25% of Traditional Tol") + row("#Els Out of Traditional Tols", "3") +
        "    </ParameterTable>\n"
        "    <Notation>\n"
        "        <Note>SYMBOL OUT OF SPEC</Note>\n"
        "        <Note>\nPCS FAILURE</Note>\n"
        "        <Note>\nELEMENT WIDTH FAILURE</Note>\n"
        "    </Notation>\n"
        " </ReportSection>\n";
    // The whole section is compared, so any added, missing or reordered row fails.
    EXPECT_EQ(xml, expected);
}

TEST_F(TraditionalXmlTest, TraditionalParameterValuesKeepTheirBlanks)
{
    LinearAccumulator symbol(5, "*AB*", {kGood});
    failing_traditional_profile(*symbol.accum->profiles[0]);
    // Names and values keep the leading and trailing blanks the builder wrote.
    EXPECT_EQ(write(TradParams(&qm)),
              " <ReportSection sectionType=\"Table\" sectionTitle=\"Traditional Parameter Values\" sectionID=\"19\">\n"
              "    <ParameterTable tableType=\"None\">\n"
              "        <Parameter>\n"
              "            <Name>Ratio </Name>\n"
              "            <Data> 2.5</Data>\n"
              "        </Parameter>\n"
              "        <Parameter>\n"
              "            <Name>Traditional Tol </Name>\n"
              "            <Data> 4.0 mil</Data>\n"
              "        </Parameter>\n"
              "        <Parameter>\n"
              "            <Name>#Els Out of Traditional Tols </Name>\n"
              "            <Data> 3</Data>\n"
              "        </Parameter>\n"
              "        <Parameter>\n"
              "            <Name>Warning</Name>\n"
              "            <Data>TOLERANCE ERROR</Data>\n"
              "        </Parameter>\n"
              "    </ParameterTable>\n"
              " </ReportSection>\n");
    // With trad_profile null, TradParams builds nothing and returns nullptr.
    trad_profile = nullptr;
    EXPECT_EQ(TradParams(&qm), nullptr);
}

TEST_F(LinearXmlReportTest, WidthListOfAnUndecodedSymbol)
{
    LinearAccumulator symbol(0, "", {kUndecoded});
    // undecoded_elements loads kUndecodedWidths into the symbol; each DataRow holds one part:
    // first the left quiet zone, then the elements in order, then the right quiet zone.
    undecoded_elements(symbol, op_settings1, kUndecodedWidths);
    EXPECT_EQ(write(element_report_xml(&qm)),
              " <ReportSection sectionType=\"TabularData\" sectionTitle=\"Bar/Space Width\" sectionID=\"7\">\n"
              "    <DataRow>\n"
              "        <Value>LEFT: 100</Value>\n"
              "    </DataRow>\n"
              "    <DataRow>\n"
              "        <Value>10</Value>\n"
              "        <Value>15</Value>\n"
              "        <Value>10</Value>\n"
              "        <Value>15</Value>\n"
              "        <Value>10</Value>\n"
              "        <Value>1000</Value>\n"
              "        <Value>10</Value>\n"
              "        <Value>15</Value>\n"
              "        <Value>10</Value>\n"
              "        <Value>15</Value>\n"
              "        <Value>10</Value>\n"
              "        <Value>15</Value>\n"
              "    </DataRow>\n"
              "    <DataRow>\n"
              "        <Value>RIGHT: 100</Value>\n"
              "    </DataRow>\n"
              " </ReportSection>\n");
}

}  // namespace
