/*
 * Checks the HTML pages built from a verification report by reducing each page to its table cells
 * as plain text and reading values by the label cell before them. Reports come either from the
 * fixture's tool run, stored and reopened through stored(), or from XML composed with the reports
 * helpers and passed straight to VerificationDetails. Configuration settings are set before the
 * details are built, because the expected pages depend on them. Each test then compares
 * label-value runs, cell counts and the order of markup fragments against figures derived from the
 * report.
 */
#include "app/records/Symbol.h"
#include "tests/app/results/Reports.h"
#include "tests/app/results/ResultsFixture.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace {

// QTextDocument parses the HTML, so tags drop out and entities such as &lt; and &amp; turn back
// into their characters.
QString plain(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// The text of every cell of a page, in order, blanks simplified.
QStringList cells(const QString &html)
{
    QStringList list;
    // The match is non-greedy and lets the dot match line breaks, so each match ends at the first
    // closing td or th after its opening tag, even across lines.
    static const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (auto it = cell.globalMatch(html); it.hasNext();)
        list.append(plain(it.next().captured(1)).simplified());
    return list;
}

// The cells that follow a cell of that text, up to the next heading.
QStringList cellsAfter(const QStringList &all, const QString &first, int count)
{
    // indexOf takes the first whole-cell match, so a label that appears twice resolves to its
    // first occurrence.
    const int at = all.indexOf(first);
    // A missing label gives an empty list, so the EXPECT that uses it fails visibly. mid() returns
    // count cells, or fewer when the list ends first.
    return at < 0 ? QStringList() : all.mid(at + 1, count);
}

class ReportPagesTest : public ResultsTest
{
protected:
    std::unique_ptr<VerificationDetails> stored(const qmtest::ToolReport &report, int kind)
    {
        // The pre-increment numbers the first call 1, the second 2 and so on, so each report
        // stored in one test gets its own identifier.
        const QString id = QStringLiteral("TOOL20260314T10150%1").arg(++stores);
        store(id, report.xml, kind);
        return reopen(id);
    }

    // Starts at zero in every test, since Google Test builds a new fixture object for each test.
    int stores = 0;
};

TEST_F(ReportPagesTest, DataMatrixResultPages)
{
    const qmtest::ToolReport report = qmtest::dataMatrixReport();
    // The tool's decode line is pinned first, so a change in the tool's output fails here with its
    // own message. The line writes the data's space as a backslash escape, while the pages show a
    // plain space.
    ASSERT_EQ(report.line, "decoded=1 code=20 grade=C value=2.0 data=QUILMARK\\x20DM");
    set(Configuration::getInstance().Iso15415ReportOptsMask, 0x4);
    auto details = stored(report, 2);
    // If initialised is false, the report yielded no pages; the assertion stops the test before
    // every page check fails on empty text.
    ASSERT_TRUE(details->initialised);

    // The grades of section "2" by their markers, SC 49 % graded C.
    EXPECT_EQ(rows("SELECT symbol_contrast, modulation, reflectance_margin, axial_nonuniformity, grid_nonuniformity, "
                   "unused_error_correction, finder_pattern_damage, ifnull(decodability, ''), ifnull(defect, '') "
                   "FROM symbols"),
              QStringList{"C|A|A|A|A|A|A||"});

    // The narrow summary labels its rows with a trailing colon, while the wide report page uses
    // bare labels such as Data.
    const QStringList narrow = cells(details->summaryPage);
    EXPECT_EQ(cellsAfter(narrow, "Symbology:", 1), QStringList{"DataMatrix"});
    // Six label rows, lighting among them.
    EXPECT_EQ(details->summaryPage.count(QStringLiteral("<strong>")), 6);
    // The eleven cells are the standard's value followed by five label-value pairs. The formal
    // grade joins value grade, aperture, wavelength and lighting, keeping the 05 that the Aperture
    // row shows as 5.
    EXPECT_EQ(cellsAfter(narrow, "Standard:", 11),
              (QStringList{"ISO15415", "Grade:", "C (2.0)", "Aperture:", "5", "Wavelength:", "660", "Lighting:", "45",
                           "Formal Grade:", "2.0/05/660/45"}));
    EXPECT_FALSE(details->summaryPage.contains(QStringLiteral("QUILMARK")));
    const QStringList wide = cells(details->summaryReportPage);
    EXPECT_EQ(cellsAfter(wide, "Data", 1), QStringList{"QUILMARK DM"});
    // On the wide page the figures sit in one row under headings, so the six cells after the last
    // heading are the values in heading order.
    EXPECT_EQ(cellsAfter(wide, "Formal Grade", 6),
              (QStringList{"ISO15415", "C (2.0)", "5", "660", "45", "2.0/05/660/45"}));

    const QStringList general = cells(details->generalPage);
    // A 24x24 Data Matrix has a one-module finder and clock border on each side, so its data
    // region is 24 - 2 = 22 modules square.
    EXPECT_EQ(cellsAfter(general, "Matrix Size", 1), QStringList{"24x24 (Data: 22x22)"});
    // The 60 codewords are 36 of data plus 24 of error correction; the next test reads that 24
    // back as the budget.
    EXPECT_EQ(cellsAfter(general, "Total Codewords", 1), QStringList{"60"});
    EXPECT_EQ(cellsAfter(general, "Data Codewords", 1), QStringList{"36"});
    EXPECT_FALSE(general.contains("Error Correction Budget"));

    const QStringList quality = cells(details->qualityPage);
    // SC 49% is the 92 - 43 spread of the light and dark reflectances shown beside it.
    EXPECT_EQ(cellsAfter(quality, "Symbol Contrast (SC)", 4), (QStringList{"49%", "Rl/Rd (92/43)", "C", "PASS"}));

    const QStringList data = cells(details->dataDetailsPage);
    EXPECT_EQ(cellsAfter(data, "Data", 1), QStringList{"QUILMARK DM"});
    // There is one zero-padded decimal value per character: eleven values for the eleven
    // characters, with 032 for the space.
    EXPECT_EQ(cellsAfter(data, "ASCII Values", 1), QStringList{"081 085 073 076 077 065 082 075 032 068 077"});
    EXPECT_FALSE(data.contains("Data Matrix Codewords"));
    // Without the Codewords setting, neither the data page nor the separate codewords page lists
    // codewords.
    EXPECT_TRUE(details->codewordsPage.isEmpty());
    // The report page shows ASCII values only when asked.
    EXPECT_FALSE(details->dataDetailsReportPage.contains(QStringLiteral("ASCII Values")));
}

TEST_F(ReportPagesTest, DataMatrixCodewordsAndErrorCorrectionWhenAsked)
{
    Configuration &config = Configuration::getInstance();
    set(config.Codewords, true);
    set(config.EccDetails, true);
    set(config.GeneralReportOptsMask, 0x100);
    auto details = stored(qmtest::dataMatrixReport(), 2);

    // The codeword list is a single cell holding every codeword, separated by single spaces.
    const QStringList codewords = cellsAfter(cells(details->dataDetailsPage), "Data Matrix Codewords", 1);
    ASSERT_EQ(codewords.size(), 1);
    const QStringList values = codewords[0].split(QLatin1Char(' '));
    // 60 matches the Total Codewords count that the first test reads for the same symbol.
    EXPECT_EQ(values.size(), 60);
    for (const QString &value : values)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{2}$")).match(value).hasMatch()) << value.toStdString();
    // The separate codewords page must repeat exactly the list shown on the data page.
    EXPECT_EQ(cellsAfter(cells(details->codewordsPage), "Data Matrix Codewords", 1), codewords);
    EXPECT_TRUE(details->dataDetailsReportPage.contains(QStringLiteral("ASCII Values")));

    const QStringList general = cells(details->generalPage);
    for (const char *name : {"Error Correction Budget", "Errors Corrected", "Error Capacity Used",
                             "Error Correction Type"})
        EXPECT_TRUE(general.contains(QLatin1String(name))) << name;
    // 24 is the 60 total codewords minus 36 data codewords.
    EXPECT_EQ(cellsAfter(general, "Error Correction Budget", 1), QStringList{"24"});
}

// Code 128 "1234A": start C, 12, 34, code B, "A", check, stop; the check is
// (105 + 1x12 + 2x34 + 3x100 + 4x33) mod 103 = 617 mod 103 = 102.
TEST_F(ReportPagesTest, Code128EncodationElementsAndScans)
{
    const qmtest::ToolReport report = qmtest::code128Report();
    // Only the decode flag and the symbology code are pinned; the grades are left free.
    ASSERT_TRUE(report.line.startsWith(QStringLiteral("decoded=1 code=6 "))) << report.line.toStdString();
    Configuration &config = Configuration::getInstance();
    set(config.ElementWidths, true);
    set(config.PrintReportGrid, 3);
    auto details = stored(report, 1);

    const QStringList data = cells(details->dataDetailsPage);
    // The encodation table has three cells per row: position, value and meaning. 21 cells cover
    // its seven characters, from start through stop.
    const QStringList encodation = cellsAfter(data, "Meaning", 21);
    QStringList values;
    // Stepping by three from index 1 picks the value column: indices 1, 4, ..., 19 for rows 0 to
    // 6.
    for (int i = 1; i < encodation.size(); i += 3)
        values.append(encodation[i]);
    EXPECT_EQ(values, (QStringList{"105", "12", "34", "100", "33", "102", "106"}));
    EXPECT_EQ(encodation.mid(0, 3), (QStringList{"0", "105", "*C"}));

    // Two tables of seven groups; the labels start with the type of the
    // start character's first element, a bar.
    const QString &widths = details->elementWidthsPage;
    // Each group is one bordered table row, so 2 tables x 7 groups = 14 rows.
    EXPECT_EQ(widths.count(QStringLiteral("<tr style=\"border:1px solid black !important;\">")), 14);
    EXPECT_LT(widths.indexOf(QStringLiteral("<div>B</div><div>A</div><div>R</div>")),
              widths.indexOf(QStringLiteral("<div>S</div><div>P</div>")));
    // The data page embeds the element-widths HTML unchanged, so the whole string must be a
    // substring of it.
    EXPECT_TRUE(details->dataDetailsPage.contains(widths));

    // Per-scan grades and values: ten scans each; the value table has no
    // QZ column (13 and 12 cells a row).
    const QString &quality = details->qualityPage;
    // The colspan marks where each per-scan table's title starts: 12 columns for values and 13 for
    // grades, the extra column being QZ.
    const int valuesAt = quality.indexOf(QStringLiteral("<th colspan=\"12\">"));
    const int gradesAt = quality.indexOf(QStringLiteral("<th colspan=\"13\">"));
    ASSERT_GE(gradesAt, 0);
    // The grade table must come first, so the slice from its title to the value table's title
    // holds the grade table alone.
    ASSERT_GT(valuesAt, gradesAt);
    const QStringList grades = cells(quality.mid(gradesAt, valuesAt - gradesAt));
    const QStringList scanValues = cells(quality.mid(valuesAt));
    // One title cell, then a header row and ten scan rows of 13 cells each: 1 + 13 x 11 = 144.
    EXPECT_EQ(grades.size(), 1 + 13 * 11);
    EXPECT_EQ(scanValues.size(), 1 + 12 * 11);
    EXPECT_TRUE(grades.contains("QZ"));
    EXPECT_FALSE(scanValues.contains("QZ"));
    // The value table keeps the side quiet-zone columns and drops only the combined QZ column.
    EXPECT_TRUE(scanValues.contains("LEFT QZ"));
    EXPECT_EQ(grades.mid(1, 2), (QStringList{"Scan#", "Edge"}));
    // Row k starts at 1 + 12k, so index 121 is the first cell of row 10, which is its scan number.
    EXPECT_EQ(scanValues.mid(1 + 12 * 10, 1), QStringList{"10"});
}

// The widest group of a UPC-A table is the centre guard, which starts
// with a space; the other rows keep their cells in order.
TEST_F(ReportPagesTest, UpcaElementLabelsStartWithSpace)
{
    const qmtest::ToolReport report = qmtest::upcaReport();
    ASSERT_TRUE(report.line.startsWith(QStringLiteral("decoded=1 code=1 "))) << report.line.toStdString();
    auto details = stored(report, 1);
    const QString &data = details->dataDetailsPage;
    // For UPC-A the space label comes first, the reverse of the Code 128 order.
    EXPECT_LT(data.indexOf(QStringLiteral("<div>S</div><div>P</div>")),
              data.indexOf(QStringLiteral("<div>B</div><div>A</div><div>R</div>")));
    // Without the setting the element widths stay off the report pages.
    EXPECT_TRUE(details->elementWidthsPage.isEmpty());
    // The width tables still appear on the data page: two tables of 15 groups give 30 bordered
    // rows.
    EXPECT_EQ(data.count(QStringLiteral("<tr style=\"border:1px solid black !important;\">")), 2 * 15);
}

TEST_F(ReportPagesTest, BlankFrameIsNoDecode)
{
    const qmtest::ToolReport report = qmtest::blankReport();
    ASSERT_TRUE(report.line.startsWith(QStringLiteral("decoded=0 "))) << report.line.toStdString();
    auto details = stored(report, 0);
    const QStringList narrow = cells(details->summaryPage);
    // A report with no decode still yields pages, with NO DECODE as the symbology and F (0.0) as
    // the grade.
    EXPECT_EQ(cellsAfter(narrow, "Symbology:", 1), QStringList{"NO DECODE"});
    EXPECT_EQ(cellsAfter(narrow, "Grade:", 1), QStringList{"F (0.0)"});
    // The Data cell is present but empty.
    EXPECT_EQ(cellsAfter(cells(details->dataDetailsPage), "Data", 1), QStringList{""});
}

// What the verifier cannot write yet: a composite with a data format check
// and the sections of codeword yield, clock tracks and encodation analysis.
QString handWrittenComposite(const QString &outerData)
{
    // The primary symbol's general section holds an escaped less-than, which the pages must show
    // as a<b.
    const QString primary = reports::symbol(
        "GS1-128", "UFJJTUFSWQA=",
        reports::gradingSection(reports::gradeInfo("ANSI/ISO", "B", "3.0"))
            + QStringLiteral("        <ReportSection sectionTitle=\"General Characteristics\" sectionID=\"6\">\n"
                             "            <ParameterTable><Parameter><Name>Bars</Name><Data>a&lt;b</Data>"
                             "</Parameter></ParameterTable>\n"
                             "        </ReportSection>\n"));
    const QString secondary = reports::symbol(
        "CC-A", "U0VDT05EQVJZAA==", reports::gradingSection(reports::gradeInfo("ISO15415", "D", "1.0")));
    // The codeword groups hold three codewords and one codeword, so the widest row needs 1 + 3 = 4
    // columns: the group name plus three codewords.
    const QString sections = QStringLiteral(
        "        <ReportSection sectionTitle=\"Data Format Check\" sectionID=\"9\">\n"
        "            <ParameterTable>\n"
        "                <GradeInfo isOverall=\"true\"><Standard>GS1</Standard><Check>FAIL</Check></GradeInfo>\n"
        "                <Parameter><Name>AI (01)</Name><Data>&lt;x&gt; &amp; y</Data><Check>PASS</Check></Parameter>\n"
        "            </ParameterTable>\n"
        "            <Notation><Note>First</Note></Notation>\n"
        "            <Notation><Note>Note1 &amp;</Note><Note>Note2</Note></Notation>\n"
        "        </ReportSection>\n"
        "        <ReportSection sectionTitle=\"Codeword Yield\" sectionID=\"12\">\n"
        "            <ParameterTable><Parameter><Name>Yield</Name><Data>92%</Data></Parameter></ParameterTable>\n"
        "        </ReportSection>\n"
        "        <ReportSection sectionTitle=\"Codewords\" sectionID=\"13\">\n"
        "            <DataSet><Data>\n"
        "                <Group name=\"1\"><Datum><Codeword>11</Codeword></Datum><Datum><Codeword>12</Codeword>"
        "</Datum><Datum><Codeword>13</Codeword></Datum></Group>\n"
        "                <Group name=\"2\"><Datum><Codeword>21</Codeword></Datum></Group>\n"
        "            </Data></DataSet>\n"
        "        </ReportSection>\n"
        "        <ReportSection sectionTitle=\"Clock Tracks\" sectionID=\"18\">\n"
        "            <SubReportSection sectionTitle=\"Top\"><DataRow><Name>Widths</Name><Value>1</Value>"
        "<Value>2</Value></DataRow></SubReportSection>\n"
        "            <SubReportSection sectionTitle=\"Right\"><DataRow><Name>Widths</Name><Value>3</Value>"
        "</DataRow></SubReportSection>\n"
        "        </ReportSection>\n"
        "        <ReportSection sectionTitle=\"Encodation Analysis\" sectionID=\"25\">\n"
        "            <ParameterTable><Parameter><Name>230</Name><Value>ASCII</Value><Data>&lt;b&gt;</Data>"
        "</Parameter></ParameterTable>\n"
        "        </ReportSection>\n");
    // The outer symbol holds its overall grade section 10 with an aperture, then the extra
    // sections, then the primary and secondary symbols nested inside it.
    const QString outer = reports::symbol(
        "GS1-128 Composite", outerData,
        QStringLiteral("        <ReportSection sectionType=\"GradingInfo\" sectionTitle=\"Overall Symbol Grade\" "
                       "sectionID=\"10\">\n")
            + reports::gradeInfo("ISO15415/15416", "C", "2.0", "                <Aperture>10</Aperture>\n")
            + QStringLiteral("        </ReportSection>\n") + sections + primary + secondary);
    return reports::head() + outer + reports::tail();
}

TEST_F(ReportPagesTest, CompositeAndHandWrittenSections)
{
    Configuration &config = Configuration::getInstance();
    set(config.Codewords, true);
    set(config.CodeWordYield, true);
    set(config.EncodationAnalysis, true);
    set(config.As9132ReportOptsMask, 0x200);
    // "(01)09501101530003"
    VerificationDetails details(QStringLiteral("HAND20260314T101500"), &job,
                                handWrittenComposite(QStringLiteral("KDAxKTA5NTAxMTAxNTMwMDAzAA==")), 2);
    ASSERT_TRUE(details.initialised);

    const QStringList narrow = cells(details.summaryPage);
    // The overall grade comes from the outer symbol's section 10: C (2.0).
    EXPECT_EQ(cellsAfter(narrow, "Report Summary:", 2), (QStringList{"Overall Grade", "C (2.0)"}));
    EXPECT_TRUE(narrow.contains("Overall Symbol Grade:"));
    // On the narrow summary the primary's grade shows only the letter B, while the wide page shows
    // the secondary with letter and value.
    EXPECT_EQ(cellsAfter(narrow, "Primary Component:", 8),
              (QStringList{"Standard", "ANSI/ISO", "Symbology", "GS1-128", "Data", "PRIMARY", "Grade", "B"}));
    EXPECT_EQ(cellsAfter(cells(details.summaryReportPage), "Secondary Component:", 8),
              (QStringList{"Standard", "ISO15415", "Symbology", "CC-A", "Data", "SECONDARY", "Grade", "D (1.0)"}));
    EXPECT_EQ(cellsAfter(cells(details.generalPage), "Primary Component", 2), (QStringList{"Bars", "a<b"}));

    const QStringList data = cells(details.dataDetailsPage);
    EXPECT_EQ(cellsAfter(data, "Primary Data", 3), (QStringList{"PRIMARY", "Secondary Data", "SECONDARY"}));
    // Codewords in groups: title over 4 columns, a row per group.
    EXPECT_TRUE(details.codewordsPage.contains(QStringLiteral("colspan='4'")));
    // The cells read row by row: group 1 and its three codewords, then group 2 and its one
    // codeword.
    EXPECT_EQ(cellsAfter(cells(details.codewordsPage), "Codewords", 6),
              (QStringList{"1", "11", "12", "13", "2", "21"}));
    EXPECT_EQ(cellsAfter(data, "Codeword Yield", 2), (QStringList{"Yield", "92%"}));
    // With CodeWordYield on, the yield table appears both on the data page and on a page of its
    // own.
    EXPECT_EQ(cellsAfter(cells(details.codeWordYieldPage), "Codeword Yield", 2), (QStringList{"Yield", "92%"}));
    EXPECT_EQ(cellsAfter(cells(details.encodationAnalysisPage), "Result", 3), (QStringList{"230", "ASCII", "<b>"}));

    // The format check with the last notation's notes run together; every
    // text shows as it came.
    const QStringList check = cells(details.dataFormatCheckPage);
    // The title cell comes first, then the overall standard and check joined as GS1: FAIL.
    EXPECT_EQ(check.mid(0, 2), (QStringList{"Data Format Check", "GS1: FAIL"}));
    EXPECT_EQ(cellsAfter(check, "Check", 4), (QStringList{"AI (01)", "<x> & y", "PASS", "Note1 &Note2"}));

    const QStringList clock = cells(details.advancedPage);
    // Each clock track gives its title, the row name, and its values joined by a space.
    EXPECT_EQ(cellsAfter(clock, "Clock Tracks", 6), (QStringList{"Top", "Widths", "1 2", "Right", "Widths", "3"}));
}

// Decoded data is text on every page: markup in it is shown, never run.
TEST_F(ReportPagesTest, DataIsShownAsText)
{
    const QString data = QStringLiteral("<script>alert(1)</script> & \u00b1 <b>bold</b>");
    // The data is encoded as the Base64 of its Latin-1 bytes plus a trailing NUL. rawData must
    // equal the string without that NUL.
    const QString base64 = QString::fromLatin1((data.toLatin1() + '\0').toBase64());
    VerificationDetails details(QStringLiteral("HAND20260314T101501"), &job, handWrittenComposite(base64), 2);
    ASSERT_TRUE(details.initialised);
    EXPECT_EQ(details.result->rawData, data);
    for (const QString *page : {&details.summaryReportPage, &details.dataDetailsPage, &details.dataDetailsReportPage}) {
        EXPECT_FALSE(page->contains(QStringLiteral("<script>")));
        EXPECT_FALSE(page->contains(QStringLiteral("<b>")));
        // plain() turns escaped markup back into characters, so finding the exact data shows it
        // was escaped rather than dropped.
        EXPECT_TRUE(plain(*page).contains(data)) << plain(*page).toStdString();
    }
}

// Quality parameters: the reflectance ratio moves into the next SC row,
// missing cells read N/A, and each marker fills its symbol field (the
// first of the list when a name holds two).
TEST_F(ReportPagesTest, QualityParametersFillTheSymbol)
{
    // The Rl/Rd row has no grade and comes right before the SC row; the last row has no Name.
    const QString section = QStringLiteral(
        "        <ReportSection sectionTitle=\"Quality\" sectionID=\"2\">\n"
        "            <ParameterTable>\n"
        "                <Parameter><Name>Rl/Rd</Name><Value>80/10</Value></Parameter>\n"
        "                <Parameter><Name>Contrast (SC) (MOD)</Name><Value>70%</Value><Grade>B</Grade></Parameter>\n"
        "                <Parameter><Name>modulation (mod)</Name><Grade>C</Grade><Check>PASS</Check></Parameter>\n"
        "                <Parameter><Name>Unused (UEC)</Name><Grade>D</Grade></Parameter>\n"
        "                <Parameter><Value>no name</Value></Parameter>\n"
        "            </ParameterTable>\n"
        "        </ReportSection>\n");
    const QString report = reports::head()
        + reports::symbol("DataMatrix", "QQA=", reports::gradingSection(reports::gradeInfo("ISO15415", "B", "3.0"))
                                                     + section)
        + reports::tail();
    VerificationDetails details(QStringLiteral("HAND20260314T101502"), &job, report, 2);
    // value(0) gives nullptr when no symbol was parsed, which the assertion catches.
    const Symbol *symbol = details.result->getSymbols().value(0);
    ASSERT_NE(symbol, nullptr);
    // The name holds both SC and (MOD); only SC takes this row's grade B, since modulation gets C
    // below.
    EXPECT_EQ(symbol->symbolContrast, "B");
    // Modulation C comes from the row named with the lowercase marker.
    EXPECT_EQ(symbol->modulation, "C");
    EXPECT_EQ(symbol->unusedErrorCorrection, "D");
    const QStringList quality = cells(details.qualityPage);
    EXPECT_FALSE(quality.contains("Rl/Rd"));
    // The SC row reads value, the moved-in Rl/Rd pair, grade B, and N/A for the missing check.
    EXPECT_EQ(cellsAfter(quality, "Contrast (SC) (MOD)", 4), (QStringList{"70%", "Rl/Rd (80/10)", "B", "N/A"}));
    // The modulation row has no value, so it reads N/A, while its missing data gives an empty
    // cell.
    EXPECT_EQ(cellsAfter(quality, "modulation (mod)", 4), (QStringList{"N/A", "", "C", "PASS"}));
    // A parameter without a name gives no row.
    EXPECT_FALSE(quality.contains("no name"));
}

}  // namespace

namespace {

// Per-scan cells keep their text: a name beyond ASCII is not read byte by
// byte, and markup in a cell is shown.
TEST_F(ReportPagesTest, PerScanCellsKeepTheirText)
{
    const QString scans = QStringLiteral(
        "        <ReportSection sectionTitle=\"Individual Scan Results\" sectionID=\"5\">\n"
        "            <ParameterTable scanNum=\"1\">\n"
        "                <GradeInfo isOverall=\"true\"><Grade>B</Grade></GradeInfo>\n"
        "                <Parameter><Name>R\u00b1</Name><Grade>A</Grade><Data>&lt;5&gt;</Data></Parameter>\n"
        "            </ParameterTable>\n"
        "        </ReportSection>\n");
    set(Configuration::getInstance().PrintReportGrid, 3);
    const QString report = reports::head()
        + reports::symbol("Code 128", "QQA=", reports::gradingSection(reports::gradeInfo("ANSI/ISO", "B", "3.0"))
                                                  + scans)
        + reports::tail();
    VerificationDetails details(QStringLiteral("HAND20260314T101504"), &job, report, 1);
    const QStringList quality = cells(details.qualityPage);
    // The grade table reads title, header (Scan#, R±, Scan Grade), then scan 1 with grade A and
    // scan grade B. The seventh cell is the value table's title.
    EXPECT_EQ(cellsAfter(quality, "Individual Scan Results", 7),
              (QStringList{"Scan#", "R\u00b1", "Scan Grade", "1", "A", "B", "Individual Scan Results"}));
    // Dropping the first cell, the grade table's title, makes indexOf find the value table's
    // title; its row shows the data <5> in place of the grade.
    EXPECT_EQ(cellsAfter(quality.mid(1), "Individual Scan Results", 6),
              (QStringList{"Scan#", "R\u00b1", "Scan Grade", "1", "<5>", "B"}));
}

}  // namespace
