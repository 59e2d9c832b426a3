/*
 * Pins the exact XML text each report element type writes. Each test builds a small element tree
 * on the heap, hands its root to the fixture's write, and compares what comes back after the fixed
 * XML head. The fixture resets the global settings before every test because some elements read
 * them; the symbol-data element, for one, reads the Unicode-data setting. write deletes only the
 * root, so children added through AddChildElement go with it, and the last test relies on this for
 * a tree that is never written. Element names, child order, indentation and the cases that write
 * nothing are all part of what is compared.
 */
#include "engine/xmlreport/ReportElements.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QuilmarkCore/Settings.h"
#include "engine/xmlreport/XmlWriter.h"
#include "tests/support/TempDir.h"

using namespace BWXmlReport;

namespace {

// This is the length of the two head lines that come before any element. write cuts exactly this
// many characters, so any change to that head shifts every expected string in this file.
const size_t kHeadLength = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<!--Quilmark report XML file (www.brenwix.example)-->\n")
                               .size();

class ReportElementsTest : public ::testing::Test {
protected:
    // Every test starts from a fresh copy of the built-in settings, and currentSystemSetup points
    // at that copy. A setting changed in one test, such as SetUnicodeData, therefore does not
    // carry into the next.
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
    }

    // Writes element (and deletes it) at depth 0; returns the lines written.
    std::string write(ElementBase *element)
    {
        {
            // The inner block ends the writer's life before the file is read back, so whatever the
            // writer does when it is destroyed has already happened when readFile runs.
            XmlWriter writer(dir.file("e.xml").c_str());
            element->AddElementToReport(&writer);
            delete element;
        }
        // Indentation seen in the expected texts: depth 0 starts with one blank, and each deeper
        // level uses four blanks per level. For example, a Property at depth 4 in the DataSet test
        // has 16 blanks.
        return qmtest::readFile(dir.file("e.xml")).substr(kHeadLength);
    }

    qmtest::TempDir dir;
};

}  // namespace

// A parameter writes its texts in the order of their last setting, not in a fixed order. Traced:
// Data d1, Name n, Name null, Grade g, Data d2 gives Name, Grade, Data. The null name neither
// clears nor moves n, and the second Data both moves Data after Grade and replaces its text. Notes
// follow in a Notation block.
TEST_F(ReportElementsTest, ParameterWritesItsTextsInTheOrderOfTheirLastSetting)
{
    auto *p = new ElementParameter;
    p->SetData("d1");
    p->SetName("n");
    p->SetName(static_cast<const char *>(nullptr));
    p->SetGrade("g");
    p->SetData("d2");
    p->AddNote("note");
    EXPECT_EQ(write(p),
              " <Parameter>\n"
              "    <Name>n</Name>\n"
              "    <Grade>g</Grade>\n"
              "    <Data>d2</Data>\n"
              "    <Notation>\n"
              "        <Note>note</Note>\n"
              "    </Notation>\n"
              " </Parameter>\n");
}

// With each setter called once in this order, each field comes out under the element name matching
// its setter.
TEST_F(ReportElementsTest, ParameterEveryFieldHasItsElementName)
{
    auto *p = new ElementParameter;
    p->SetNumber("1");
    p->SetName("SC");
    p->SetValue("80%");
    p->SetValueGrade("4.0");
    p->SetCheck("PASS");
    p->SetGrade("A");
    EXPECT_EQ(write(p),
              " <Parameter>\n"
              "    <Number>1</Number>\n"
              "    <Name>SC</Name>\n"
              "    <Value>80%</Value>\n"
              "    <ValueGrade>4.0</ValueGrade>\n"
              "    <Check>PASS</Check>\n"
              "    <Grade>A</Grade>\n"
              " </Parameter>\n");
}

// An element with no text of its own writes nothing, not even an empty pair of tags. Examples are
// a parameter holding only a note and a null value, and a row holding only a name and a null
// value. The same holds for an empty Datum, an empty ParameterTitle first text, and statistics
// with only a title.
TEST_F(ReportElementsTest, ElementsWithNothingToSayWriteNothing)
{
    auto *parameter = new ElementParameter;
    parameter->AddNote("a note alone does not count");
    parameter->SetValue(nullptr);
    EXPECT_EQ(write(parameter), "");

    auto *row = new ElementDataRow;
    row->SetRowName("name only");
    row->AddValue(nullptr);
    EXPECT_EQ(write(row), "");

    // This is a header list with a count of 0 whose one slot is a null.
    const char *none[] = {nullptr};
    EXPECT_EQ(write(new ElementColumnHeaders(0, none)), "");
    EXPECT_EQ(write(new ElementUserInfo), "");
    EXPECT_EQ(write(new ElementNotation), "");
    EXPECT_EQ(write(new ElementDataSet), "");
    EXPECT_EQ(write(new ElementDataTitles), "");
    EXPECT_EQ(write(new ElementDataSetData), "");
    EXPECT_EQ(write(new ElementDataGroup("g")), "");
    EXPECT_EQ(write(new ElementDatum("", 2)), "");
    EXPECT_EQ(write(new ElementDatumType("")), "");
    EXPECT_EQ(write(new ElementDatumProperty("", "")), "");
    EXPECT_EQ(write(new ElementParameterTitle("", "t")), "");
    EXPECT_EQ(write(new ElementTypeStatistics("t")), "");
    auto *statistics = new ElementDataSetStatistics;
    statistics->SetTitle("t");
    EXPECT_EQ(write(statistics), "");
}

// No row name was set, so no name element appears, and the values follow in the order they were
// added.
TEST_F(ReportElementsTest, DataRowWithAnEmptyNameWritesOnlyItsValues)
{
    auto *row = new ElementDataRow;
    row->AddValue("1");
    row->AddValue("2");
    EXPECT_EQ(write(row),
              " <DataRow>\n"
              "    <Value>1</Value>\n"
              "    <Value>2</Value>\n"
              " </DataRow>\n");
}

// Unlike Parameter, GradeInfo writes Standard even when it is empty, and it uses a fixed order.
// Here Check was set before Grade yet comes after Grade and Lighting. Children follow, and the
// note added first of all comes last. The second constructor text becomes the isOverall attribute.
TEST_F(ReportElementsTest, GradeInfoAlwaysHasItsStandardAndItsNotesLast)
{
    auto *grade = new ElementGradeInfo("", "false");
    grade->AddNote("first");
    grade->SetCheck("FAIL");
    grade->SetGrade("F");
    grade->SetLighting("45");
    grade->AddChildElement(new ElementDatum("child", 2));
    EXPECT_EQ(write(grade),
              " <GradeInfo isOverall=\"false\">\n"
              "    <Standard></Standard>\n"
              "    <Grade>F</Grade>\n"
              "    <Lighting>45</Lighting>\n"
              "    <Check>FAIL</Check>\n"
              "    <Datum>\n"
              "        <Value>child</Value>\n"
              "    </Datum>\n"
              "    <Notation>\n"
              "        <Note>first</Note>\n"
              "    </Notation>\n"
              " </GradeInfo>\n");
}

// Type and title attributes are written even when empty, while sectionID appears only when an id
// text is given. The constructor with a boolean writes a SubReportSection and takes the title
// before the type, but the attributes still come out with type first.
TEST_F(ReportElementsTest, SectionsCarryTypeAndTitleAlwaysAndTheirIdWhenSet)
{
    EXPECT_EQ(write(new ElementReportSection("", "", "")),
              " <ReportSection sectionType=\"\" sectionTitle=\"\">\n"
              " </ReportSection>\n");
    auto *section = new ElementReportSection("Image", "Image", "21");
    section->AddNote("n");
    section->AddChildElement(new ElementReportSection("Top Row", "ScanLines", true));
    EXPECT_EQ(write(section),
              " <ReportSection sectionType=\"Image\" sectionTitle=\"Image\" sectionID=\"21\">\n"
              "    <SubReportSection sectionType=\"ScanLines\" sectionTitle=\"Top Row\">\n"
              "    </SubReportSection>\n"
              "    <Notation>\n"
              "        <Note>n</Note>\n"
              "    </Notation>\n"
              " </ReportSection>\n");
}

// Table type 1 writes ScanInfo with a scanNum attribute; 0 and 7 both come out as None. The Datum
// kind chooses the inner element: 0 gives Codeword, 1 gives RowIndicator and 2 gives Value.
TEST_F(ReportElementsTest, TableTypesAndDatumKinds)
{
    EXPECT_EQ(write(new ElementParameterTable(1, "3")),
              " <ParameterTable tableType=\"ScanInfo\" scanNum=\"3\">\n </ParameterTable>\n");
    EXPECT_EQ(write(new ElementParameterTable(0)), " <ParameterTable tableType=\"None\">\n </ParameterTable>\n");
    EXPECT_EQ(write(new ElementParameterTable(7)), " <ParameterTable tableType=\"None\">\n </ParameterTable>\n");
    EXPECT_EQ(write(new ElementDatum("12", 0)), " <Datum>\n    <Codeword>12</Codeword>\n </Datum>\n");
    EXPECT_EQ(write(new ElementDatum("12", 1)), " <Datum>\n    <RowIndicator>12</RowIndicator>\n </Datum>\n");
    EXPECT_EQ(write(new ElementDatum("12", 2)), " <Datum>\n    <Value>12</Value>\n </Datum>\n");
}

// This is the full DataSet shape: titles, data and statistics in the order added. A one-text
// ParameterTitle writes the name Value with the text as Title, and a Property writes its name and
// value as attributes with an empty body.
TEST_F(ReportElementsTest, DataSetParts)
{
    auto *set = new ElementDataSet;
    auto *titles = new ElementDataTitles;
    titles->AddChildElement(new ElementParameterTitle("Width"));
    set->AddChildElement(titles);
    auto *data = new ElementDataSetData;
    auto *group = new ElementDataGroup("Row 1");
    auto *type = new ElementDatumType("bar");
    type->AddChildElement(new ElementDatumProperty("w", "3"));
    group->AddChildElement(type);
    data->AddChildElement(group);
    set->AddChildElement(data);
    auto *statistics = new ElementDataSetStatistics;
    statistics->SetTitle("Widths");
    auto *minMax = new ElementTypeStatistics("bar");
    minMax->SetMin("1");
    minMax->SetMax("4");
    statistics->AddChildElement(minMax);
    set->AddChildElement(statistics);
    EXPECT_EQ(write(set),
              " <DataSet>\n"
              "    <Titles>\n"
              "        <Parameter>\n"
              "            <Name>Value</Name>\n"
              "            <Title>Width</Title>\n"
              "        </Parameter>\n"
              "    </Titles>\n"
              "    <Data>\n"
              "        <Group name=\"Row 1\">\n"
              "            <Type name=\"bar\">\n"
              "                <Property name=\"w\" value=\"3\">\n"
              "                </Property>\n"
              "            </Type>\n"
              "        </Group>\n"
              "    </Data>\n"
              "    <Statistics title=\"Widths\">\n"
              "        <Type name=\"bar\">\n"
              "            <Min>1</Min>\n"
              "            <Max>4</Max>\n"
              "        </Type>\n"
              "    </Statistics>\n"
              " </DataSet>\n");
}

TEST_F(ReportElementsTest, SymbolDataEncodesTheTerminatingZeroByte)
{
    // A text given without a length is written in base64 inside AsciiFrm, terminating zero
    // included, as the test name says. The Unicode block is missing because the setting is off.
    EXPECT_EQ(write(new ElementSymbolData("0", "Code 39", "AB", "AB")),
              " <SymbolData symbolID=\"0\">\n"
              "    <SymbologyType>Code 39</SymbologyType>\n"
              "    <RawData>\n"
              "        <AsciiFrm>\n"
              "            QUIA\n"
              "        </AsciiFrm>\n"
              "    </RawData>\n"
              " </SymbolData>\n");
    // Given lengths take the bytes as they are, zero bytes included; the
    // Unicode block is written only with the Unicode-data setting.
    op_settings1.SetUnicodeData(1);
    const unsigned char bytes[] = {0x00, 0xFF};
    // With an explicit length of 2, both bytes are encoded as they are, the zero byte included. An
    // empty id text gives no symbolID attribute, and with Unicode data on, a UnicodeFrm block
    // follows AsciiFrm.
    EXPECT_EQ(write(new ElementSymbolData("", bytes, 2, "A", 0)),
              " <SymbolData>\n"
              "    <SymbologyType></SymbologyType>\n"
              "    <RawData>\n"
              "        <AsciiFrm>\n"
              "            AP8=\n"
              "        </AsciiFrm>\n"
              "        <UnicodeFrm>\n"
              "            QQA=\n"
              "        </UnicodeFrm>\n"
              "    </RawData>\n"
              " </SymbolData>\n");
}

// A decoded text is written by its length: the string's terminating zero
// is no byte of the symbol's data. An empty text keeps it as its one byte.
TEST_F(ReportElementsTest, DecodedTextLeavesOutTheTerminatingZeroByte)
{
    op_settings1.SetUnicodeData(1);
    // OfText takes the text by its length, and with Unicode data on, both frames hold the same
    // encoding.
    EXPECT_EQ(write(ElementSymbolData::OfText("3", "Aztec Code", "AB")),
              " <SymbolData symbolID=\"3\">\n"
              "    <SymbologyType>Aztec Code</SymbologyType>\n"
              "    <RawData>\n"
              "        <AsciiFrm>\n"
              "            QUI=\n"
              "        </AsciiFrm>\n"
              "        <UnicodeFrm>\n"
              "            QUI=\n"
              "        </UnicodeFrm>\n"
              "    </RawData>\n"
              " </SymbolData>\n");
    // The setting is switched off so the second case writes no UnicodeFrm. The empty text still
    // gets an AsciiFrm, holding its one zero byte.
    op_settings1.SetUnicodeData(0);
    EXPECT_EQ(write(ElementSymbolData::OfText("0", "MaxiCode", "")),
              " <SymbolData symbolID=\"0\">\n"
              "    <SymbologyType>MaxiCode</SymbologyType>\n"
              "    <RawData>\n"
              "        <AsciiFrm>\n"
              "            AA==\n"
              "        </AsciiFrm>\n"
              "    </RawData>\n"
              " </SymbolData>\n");
}

TEST_F(ReportElementsTest, BinaryDataAndSymbolArea)
{
    // A zero-length block still writes an empty BinaryData element, unlike the empty containers
    // above. The test never frees these arrays itself.
    EXPECT_EQ(write(new ElementBinaryData(new unsigned char[0], 0)), " <BinaryData>\n </BinaryData>\n");
    auto *block = new unsigned char[3]{'f', 'o', 'o'};
    EXPECT_EQ(write(new ElementBinaryData(block, 3)), " <BinaryData>\n    Zm9v\n </BinaryData>\n");
    // SymbolArea writes only its four numbers, and the child added to it is not written.
    auto *area = new ElementSymbolArea(1, 2, 30, 40);
    area->AddChildElement(new ElementDatum("never written", 2));
    EXPECT_EQ(write(area),
              " <SymbolArea>\n"
              "    <X>1</X>\n"
              "    <Y>2</Y>\n"
              "    <Width>30</Width>\n"
              "    <Height>40</Height>\n"
              " </SymbolArea>\n");
}

TEST_F(ReportElementsTest, ChildrenInTheOrderAddedAndNullChildrenIgnored)
{
    // The header takes its texts in one order and writes unit and serial first. The empty second
    // text gives no element at all. The null child is skipped. UserInfo keeps its own order,
    // putting UserName before CompanyLogo although the logo was set first.
    auto *header = new ElementReportHeader("d", "", "v", "USB", "s", "c");
    auto *user = new ElementUserInfo;
    user->SetCompanyLogoURL("logo");
    user->SetUserName("u");
    header->AddChildElement(nullptr);
    header->AddChildElement(user);
    EXPECT_EQ(write(header),
              " <ReportHeader>\n"
              "    <UnitDescription>USB</UnitDescription>\n"
              "    <UnitSerialNumber>s</UnitSerialNumber>\n"
              "    <ReportDate>d</ReportDate>\n"
              "    <SoftwareVersion>v</SoftwareVersion>\n"
              "    <LastCalibrated>c</LastCalibrated>\n"
              "    <UserInfo>\n"
              "        <UserName>u</UserName>\n"
              "        <CompanyLogo>logo</CompanyLogo>\n"
              "    </UserInfo>\n"
              " </ReportHeader>\n");
}

// A tree that is never written is freed with its root.
TEST_F(ReportElementsTest, AnUnwrittenTreeIsFreedWithItsRoot)
{
    // Nothing is asserted here: the test relies on deleting the root also freeing the section and
    // the parameter below it, which only a memory checker run over the tests would catch.
    auto *root = new ElementVerificationReport;
    auto *section = new ElementReportSection("t", "Table", "2");
    section->AddChildElement(new ElementParameter);
    root->AddChildElement(section);
    delete root;
}
