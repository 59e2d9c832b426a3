/*
 * Tests VerificationDetails, which turns a verifier's XML report into a VerificationResult with
 * Symbol and SymbolGrade records, builds an advanced-information HTML page, saves everything to
 * the database and rebuilds it from a stored verification id. The fixture saves the report option
 * masks and the GS1 format check from the Configuration singleton, zeroes them so no advanced page
 * or format check applies unless a test asks for one, and restores them afterwards. Report text
 * comes from the reports:: builders. The qmtest helpers flatten grade lists and DOM text so
 * results can be compared as strings.
 */
#include "app/results/VerificationDetails.h"

#include "app/records/Symbol.h"
#include "app/records/SymbolGrade.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "tests/app/records/DatabaseFixture.h"
#include "tests/app/results/DetailsCheck.h"
#include "tests/app/results/Reports.h"

namespace {

class VerificationDetailsTest : public DatabaseTest
{
protected:
    // The base SetUp runs before Configuration is touched. The six masks are stored in a fixed
    // order that TearDown reads back by index, so a new option must be added at the same position
    // in both.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Configuration &config = Configuration::getInstance();
        masks = {config.Iso15415ReportOptsMask, config.Iso15416ReportOptsMask, config.AimDpmReportOptsMask,
                 config.AimIssReportOptsMask, config.As9132ReportOptsMask, config.PrintReportGrid};
        gs1Check = config.Gs1FormatCheckEnabled;
        config.Iso15415ReportOptsMask = config.Iso15416ReportOptsMask = config.AimDpmReportOptsMask = 0;
        config.AimIssReportOptsMask = config.As9132ReportOptsMask = config.PrintReportGrid = 0;
        config.Gs1FormatCheckEnabled = false;
        // The job is stored before any details are built. fresh() passes its address, and the
        // first test expects the result to carry the job's id.
        ASSERT_TRUE(job.save());
    }

    // Configuration is restored before the base TearDown runs, mirroring SetUp in reverse.
    void TearDown() override
    {
        Configuration &config = Configuration::getInstance();
        config.Iso15415ReportOptsMask = masks[0];
        config.Iso15416ReportOptsMask = masks[1];
        config.AimDpmReportOptsMask = masks[2];
        config.AimIssReportOptsMask = masks[3];
        config.As9132ReportOptsMask = masks[4];
        config.PrintReportGrid = masks[5];
        config.Gs1FormatCheckEnabled = gs1Check;
        DatabaseTest::TearDown();
    }

    // Kind defaults to 1 and the id is fixed. Tests that save more than one result in a run pass
    // their own ids so the stored rows do not collide.
    std::unique_ptr<VerificationDetails> fresh(const QString &report, int kind = 1,
                                               const QString &id = QStringLiteral("GUID0120260314T101500"))
    {
        return std::make_unique<VerificationDetails>(id, &job, report, kind);
    }

    // Reads the whole log file, or returns an empty string if it cannot be opened. The log keeps
    // growing across tests, so callers compare counts taken before and after a build.
    static QString log()
    {
        QFile file(Configuration::getInstance().getLogFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    Job job;
    // Values saved in SetUp, in the order Iso15415, Iso15416, AimDpm, AimIss, As9132,
    // PrintReportGrid.
    QList<qint32> masks;
    bool gs1Check = false;
};

TEST_F(VerificationDetailsTest, LinearReportFillsTheResultAndItsSymbol)
{
    // The linear report checks the full field mapping. The formal grade joins the value grade, the
    // aperture padded to two digits and the wavelength: 3.2, 6 and 660 give "3.2/06/660". The note
    // joins the report's notes with <br/>.
    auto details = fresh(reports::linear());
    ASSERT_NE(details->result, nullptr);
    EXPECT_TRUE(details->initialised);
    EXPECT_EQ(details->job, &job);
    EXPECT_EQ(details->symbolCount, 1);
    EXPECT_EQ(details->symbolKind, 1);
    const VerificationResult &result = *details->result;
    EXPECT_EQ(result.verificationId, "GUID0120260314T101500");
    EXPECT_EQ(result.jobId, "DEFAULT_JOB");
    EXPECT_EQ(result.qmSoftwareVersion, "5.2.1.1042");
    EXPECT_EQ(result.zeltoSoftwareVersion, Configuration::getInstance().softwareVersion);
    EXPECT_EQ(result.rawData, "*CODE39*");
    EXPECT_EQ(result.symbologyType, "Code 39");
    EXPECT_EQ(result.aperture, 6);
    EXPECT_EQ(result.wavelength, "660");
    EXPECT_EQ(result.lighting, "");
    EXPECT_EQ(result.valueGrade, "3.2");
    EXPECT_EQ(result.formalGrade, "3.2/06/660");
    EXPECT_EQ(result.acceptanceCriteria, "Pass Grade");
    EXPECT_EQ(result.note, "* NEGATIVE PRINT MODE<br/>Focus check was overridden");
    // The acceptance block is the overall verdict.
    EXPECT_EQ(result.grade, "PASS (Passing Grade: 1.5(D))");
    EXPECT_EQ(result.standard, "Acceptance Criteria");
    EXPECT_EQ(result.bestGrade, "B");
    EXPECT_EQ(details->bestGrade, "B");

    ASSERT_EQ(result.getSymbols().size(), 1);
    const Symbol *symbol = result.getSymbols()[0];
    // A lone symbol's id ends in "-0". In the composite test the nested symbols end in "-1" and
    // "-2".
    EXPECT_TRUE(symbol->symbolId.endsWith("-0"));
    EXPECT_EQ(symbol->verificationId, result.verificationId);
    EXPECT_EQ(symbol->symbologyType, "Code 39");
    EXPECT_EQ(symbol->rawData, "*CODE39*");
    EXPECT_EQ(symbol->grade, "B");
    EXPECT_EQ(symbol->valueGrade, "3.2");
    EXPECT_EQ(symbol->standard, "ANSI/ISO");
    EXPECT_FALSE(symbol->isSecondary);
    EXPECT_EQ(qmtest::gradeList(symbol), QStringList{"ANSI/ISO|B|3.2"});
    EXPECT_EQ(symbol->grades[0]->symbol, symbol);

    // The stored XML must hold the same document that was parsed. Comparing through domText
    // ignores attribute order.
    EXPECT_EQ(qmtest::domText(details->result->getVerificationData()->xml), qmtest::domText(details->doc));
}

// Two documents that differ only in the order of an element's attributes
// compare equal; a value, a name, a text or the order of elements apart
// they do not.
TEST(DomTextTest, AttributeOrderDoesNotCountAnythingElseDoes)
{
    // Each entry in the list below changes one thing from this base: an attribute value, an
    // attribute name's case, a text, the order of elements, a missing element, or closing tags
    // that are missing altogether.
    const QString base = QStringLiteral(
        "<Report><ReportSection sectionTitle=\"Scan\" sectionType=\"1\" sectionID=\"7\"><Line>A</Line>"
        "<Line>B</Line></ReportSection></Report>");
    EXPECT_EQ(qmtest::domText(base),
              qmtest::domText(QStringLiteral("<Report><ReportSection sectionID=\"7\" sectionType=\"1\" "
                                             "sectionTitle=\"Scan\"><Line>A</Line><Line>B</Line>"
                                             "</ReportSection></Report>")));
    const QString differing[] = {
        QStringLiteral("<Report><ReportSection sectionTitle=\"Scan\" sectionType=\"1\" sectionID=\"8\"><Line>A"
                       "</Line><Line>B</Line></ReportSection></Report>"),
        QStringLiteral("<Report><ReportSection sectionTitle=\"Scan\" sectionType=\"1\" sectionId=\"7\"><Line>A"
                       "</Line><Line>B</Line></ReportSection></Report>"),
        QStringLiteral("<Report><ReportSection sectionTitle=\"Scan\" sectionType=\"1\" sectionID=\"7\"><Line>A"
                       "</Line><Line>C</Line></ReportSection></Report>"),
        QStringLiteral("<Report><ReportSection sectionTitle=\"Scan\" sectionType=\"1\" sectionID=\"7\"><Line>B"
                       "</Line><Line>A</Line></ReportSection></Report>"),
        QStringLiteral("<Report><ReportSection sectionTitle=\"Scan\" sectionType=\"1\" sectionID=\"7\"><Line>A"
                       "</Line></ReportSection></Report>"),
        QStringLiteral("<Report><ReportSection sectionTitle=\"Scan\" sectionType=\"1\" sectionID=\"7\"><Line>A"
                       "</Line><Line>B</Line>"),
    };
    for (const QString &other : differing)
        EXPECT_NE(qmtest::domText(base), qmtest::domText(other)) << other.toStdString();
}

TEST_F(VerificationDetailsTest, SavedAndRebuiltFromTheStoredReportEqual)
{
    auto details = fresh(reports::linear());
    VerificationData *data = details->result->getVerificationData();
    // Binary image bytes with high values plus 5000 filler bytes, and report text with control
    // characters, check that all three stored blobs survive the round trip byte for byte.
    data->image = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(5000, '\x42');
    data->reportText = QStringLiteral("\x1b\x1d receipt");
    data->settings = QStringLiteral("<Configuration/>");
    ASSERT_TRUE(details->Save());
    EXPECT_EQ(rows("SELECT symbology_type, grade, value_grade, standard, raw_data FROM symbols"),
              QStringList{"Code 39|B|3.2|ANSI/ISO|*CODE39*"});

    // Building from an id alone reads the database. The job is not restored, and lastCalibrate is
    // taken from the stored report.
    VerificationDetails stored(details->result->verificationId);
    qmtest::expectRebuiltEqual(stored, *details);
    ASSERT_NE(stored.result, nullptr);
    EXPECT_EQ(stored.job, nullptr);
    EXPECT_EQ(stored.result->lastCalibrate, "03/01/2026");
    ASSERT_EQ(stored.result->getSymbols().size(), 1);
    EXPECT_EQ(stored.result->getSymbols()[0]->symbologyType, "Code 39");
    EXPECT_EQ(stored.result->getSymbols()[0]->rawData, "*CODE39*");

    VerificationData *storedData = stored.result->getVerificationData();
    EXPECT_EQ(storedData->image, data->image);
    EXPECT_EQ(storedData->reportText, data->reportText);
    EXPECT_EQ(storedData->settings, data->settings);
}

TEST_F(VerificationDetailsTest, UndecodedTwoDimensionalReport)
{
    // Kind 0 is passed, yet symbolKind is 1: symbolKind follows the symbology name, and "Symbol
    // Not Decoded" is not a 2-D name. With lighting 45 the formal grade gains a fourth part:
    // "0.0/05/660/45".
    auto details = fresh(reports::noDecode(), 0);
    const VerificationResult &result = *details->result;
    EXPECT_TRUE(details->initialised);
    EXPECT_EQ(result.symbologyType, "Symbol Not Decoded");
    EXPECT_EQ(result.rawData, "");  // the block is only the terminating zero byte
    EXPECT_EQ(details->symbolKind, 1);
    EXPECT_EQ(result.aperture, 5);
    EXPECT_EQ(result.lighting, "45");
    EXPECT_EQ(result.formalGrade, "0.0/05/660/45");
    EXPECT_EQ(result.acceptanceCriteria, "Overall Grade");
    EXPECT_EQ(result.grade, "FAIL");
    EXPECT_EQ(result.standard, "Overall Grade");
    EXPECT_TRUE(result.note.isEmpty());
    ASSERT_EQ(result.getSymbols().size(), 1);
    EXPECT_EQ(qmtest::gradeList(result.getSymbols()[0]), QStringList{"ISO15415|F|0.0"});
    EXPECT_EQ(result.getSymbols()[0]->grade, "F");
    EXPECT_TRUE(details->Save());
}

TEST_F(VerificationDetailsTest, CompositeGivesASymbolPerComponent)
{
    // The outer composite element holds an overall section "10", its own grading section and two
    // nested symbol elements. symbolCount counts all three elements, but only the nested two
    // become Symbol records.
    const QString primary = reports::symbol(
        "GS1-128", "UFJJTUFSWQA=", reports::gradingSection(reports::gradeInfo("ANSI/ISO", "B", "3.0")));
    const QString secondary = reports::symbol(
        "CC-A", "U0VDT05EQVJZAA==", reports::gradingSection(reports::gradeInfo("ISO15415", "D", "1.0")));
    const QString outer = reports::symbol(
        "GS1-128 Composite", "KDAxKTA5NTAxMTAxNTMwMDAzAA==",
        "        <ReportSection sectionType=\"GradingInfo\" sectionTitle=\"Overall Symbol Grade\" sectionID=\"10\">\n"
            + reports::gradeInfo("ISO15415/15416", "C", "2.0", "                <Aperture>10</Aperture>\n")
            + "        </ReportSection>\n"
            + reports::gradingSection(reports::gradeInfo("ANSI/ISO", "A", "4.0")) + primary + secondary);
    auto details = fresh(reports::head() + outer + reports::tail());
    const VerificationResult &result = *details->result;
    EXPECT_EQ(details->symbolCount, 3);
    EXPECT_EQ(result.symbologyType, "GS1-128 Composite");
    EXPECT_EQ(result.rawData, "(01)09501101530003");
    // The aperture is taken from the overall section because it comes first. The result's grade
    // and best grade follow the overall C, not the outer element's A.
    EXPECT_EQ(result.aperture, 10);  // section "10" comes first
    EXPECT_EQ(result.valueGrade, "2.0");
    EXPECT_EQ(details->bestGrade, "C");
    EXPECT_EQ(result.bestGrade, "C");
    ASSERT_EQ(result.getSymbols().size(), 2);
    const Symbol *first = result.getSymbols()[0];
    const Symbol *second = result.getSymbols()[1];
    EXPECT_TRUE(first->symbolId.endsWith("-1"));
    EXPECT_TRUE(second->symbolId.endsWith("-2"));
    EXPECT_EQ(first->symbologyType, "GS1-128");
    EXPECT_EQ(first->rawData, "PRIMARY");
    EXPECT_EQ(qmtest::gradeList(first), QStringList{"ANSI/ISO|B|3.0"});
    EXPECT_EQ(second->symbologyType, "CC-A");
    EXPECT_EQ(second->rawData, "SECONDARY");
    EXPECT_EQ(qmtest::gradeList(second), QStringList{"ISO15415|D|1.0"});
}

// Type, data and grades of a symbol all come from one element.
TEST_F(VerificationDetailsTest, TwoSymbolElementsTakeEverythingFromTheSecond)
{
    // With two sibling symbol elements, the single Symbol record is built wholly from the second,
    // while the result's own type and raw data stay with the first.
    const QString report = reports::head()
        + reports::symbol("Code 128", "RklSU1QA", reports::gradingSection(reports::gradeInfo("ANSI/ISO", "A", "4.0")))
        + reports::symbol("DataMatrix", "U0VDT05EAA==", reports::gradingSection(reports::gradeInfo("ISO15415", "C", "2.0")))
        + reports::tail();
    auto details = fresh(report, 2);
    EXPECT_EQ(details->symbolCount, 2);
    ASSERT_EQ(details->result->getSymbols().size(), 1);
    const Symbol *symbol = details->result->getSymbols()[0];
    EXPECT_TRUE(symbol->symbolId.endsWith("-1"));
    EXPECT_EQ(symbol->symbologyType, "DataMatrix");
    EXPECT_EQ(symbol->rawData, "SECOND");
    EXPECT_EQ(qmtest::gradeList(symbol), QStringList{"ISO15415|C|2.0"});
    EXPECT_EQ(details->bestGrade, "C");
    // The result's own fields describe the first element.
    EXPECT_EQ(details->result->symbologyType, "Code 128");
    EXPECT_EQ(details->result->rawData, "FIRST");
}

TEST_F(VerificationDetailsTest, SymbolCarriesItsLowestGradeTheEarlierOfEqualOnes)
{
    struct Case {
        const char *name;
        QString gradeInfos;
        const char *standard;
    };
    // The Symbol takes the grade with the lowest value, and the earlier one when values tie. A
    // GradeInfo with an empty value is not chosen as the lowest (S1 loses to S2 at 3.0), and a
    // GradeInfo with no grade element is skipped.
    const Case cases[] = {
        {"3.0, 2.5, 2.5",
         reports::gradeInfo("S1", "B", "3.0") + reports::gradeInfo("S2", "C", "2.5") + reports::gradeInfo("S3", "C", "2.5"),
         "S2"},
        {"empty first value",
         reports::gradeInfo("S1", "A", "") + reports::gradeInfo("S2", "B", "3.0") + reports::gradeInfo("S3", "A", "3.5"),
         "S2"},
        {"no grade element is skipped",
         "            <GradeInfo isOverall=\"false\">\n                <Standard>S0</Standard>\n            </GradeInfo>\n"
             + reports::gradeInfo("S1", "D", "1.0"),
         "S1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto details = fresh(reports::head() + reports::symbol("DataMatrix", "RklSU1QA", reports::gradingSection(c.gradeInfos))
                             + reports::tail(), 2);
        ASSERT_EQ(details->result->getSymbols().size(), 1);
        EXPECT_EQ(details->result->getSymbols()[0]->standard, c.standard);
    }
}

TEST_F(VerificationDetailsTest, SymbolKindFollowsTheSymbologyName)
{
    // Name matching is case-sensitive, so "qr code" stays kind 1. MaxiCode and PDF417 are also
    // kind 1.
    const std::pair<const char *, int> cases[] = {
        {"DataMatrix ECC200", 2}, {"Aztec Compact", 2}, {"QR Code", 2}, {"uQR M3", 2}, {"GS1 DataMatrix", 2},
        {"MaxiCode", 1}, {"PDF417", 1}, {"Code 128", 1}, {"qr code", 1}, {"Symbol Not Decoded", 1}};
    for (const auto &[type, kind] : cases) {
        auto details = fresh(reports::head() + reports::symbol(type, "AA==", QString()) + reports::tail());
        EXPECT_EQ(details->symbolKind, kind) << type;
    }
}

TEST_F(VerificationDetailsTest, AcceptanceCriteriaAndNotes)
{
    // A standard that reads "acceptance criteria", ignoring case and surrounding spaces, maps to
    // "Pass Grade". Any other standard is copied as written. With no second GradeInfo the criteria
    // are empty. The notes are the same in every case.
    const std::pair<QString, QString> cases[] = {
        {reports::gradeInfo("  ACCEPTANCE criteria ", "", ""), "Pass Grade"},
        {reports::gradeInfo("GS1 Acceptance Criteria", "", ""), "GS1 Acceptance Criteria"},
        {QString(), ""},
    };
    for (const auto &[second, expected] : cases) {
        const QString notes = "                <Notation>\n                    <Note>one</Note>\n"
                              "                    <Note>two</Note>\n                    <Note>three</Note>\n"
                              "                </Notation>\n";
        auto details = fresh(reports::head()
                             + reports::symbol("Code 39", "AA==",
                                               reports::gradingSection(reports::gradeInfo("ANSI/ISO", "C", "2.0", notes) + second))
                             + reports::tail());
        EXPECT_EQ(details->result->acceptanceCriteria, expected);
        EXPECT_EQ(details->result->note, "one<br/>two<br/>three");
    }
    // A Notation element with no Note children leaves the note empty rather than adding
    // separators.
    auto empty = fresh(reports::head()
                       + reports::symbol("Code 39", "AA==",
                                         reports::gradingSection(reports::gradeInfo(
                                             "ANSI/ISO", "C", "2.0", "                <Notation>\n                </Notation>\n")))
                       + reports::tail());
    EXPECT_TRUE(empty->result->note.isEmpty());
}

TEST_F(VerificationDetailsTest, DataFormatCheckDecidesTheGradeWhenEnabled)
{
    // The format-check section carries a failing Check text. It decides the grade only once
    // Gs1FormatCheckEnabled is set; TearDown resets that flag.
    const QString formatCheck =
        "        <ReportSection sectionType=\"Table\" sectionTitle=\"Data Format Check\" sectionID=\"9\">\n"
        + reports::gradeInfo("GS1 Acceptance Criteria", "F", "0.0", "                <Check>FAIL (Data Format)</Check>\n", "true")
        + "        </ReportSection>\n";
    const QString report = reports::head()
        + reports::symbol("GS1 DataMatrix", "AA==",
                          reports::gradingSection(reports::gradeInfo("ISO15415", "A", "4.0")) + formatCheck)
        + reports::tail();
    EXPECT_EQ(fresh(report, 2)->result->grade, "A");
    Configuration::getInstance().Gs1FormatCheckEnabled = true;
    EXPECT_EQ(fresh(report, 2)->result->grade, "FAIL (Data Format)");
}

TEST_F(VerificationDetailsTest, UnknownSectionsAndElementsAreIgnored)
{
    // Neither an unknown section type with its own GradeInfo nor an unknown sibling element may
    // change the grade, the value grade, the note or the symbol's grades.
    const QString unknown =
        "        <ReportSection sectionType=\"Future\" sectionTitle=\"Later\" sectionID=\"99\">\n"
        "            <Widget><Part>x</Part></Widget>\n"
        + reports::gradeInfo("Other", "F", "0.0") + "        </ReportSection>\n"
        "        <Gadget sectionID=\"1\"/>\n";
    auto plain = fresh(reports::linear());
    auto extended = fresh(reports::head() + reports::linearSymbol(unknown) + reports::tail());
    EXPECT_TRUE(extended->initialised);
    EXPECT_EQ(extended->result->grade, plain->result->grade);
    EXPECT_EQ(extended->result->valueGrade, plain->result->valueGrade);
    EXPECT_EQ(extended->result->note, plain->result->note);
    ASSERT_EQ(extended->result->getSymbols().size(), 1);
    EXPECT_EQ(qmtest::gradeList(extended->result->getSymbols()[0]), qmtest::gradeList(plain->result->getSymbols()[0]));
}

TEST_F(VerificationDetailsTest, ReportsThatBuildNoModelAreLoggedAndStoredAsTheyCame)
{
    const QString linear = reports::linear();
    QString tooDeep = linear;
    // Twenty nested elements go past the depth limit that the log reports.
    tooDeep.replace("<Data>10.0 mil</Data>", QString("<Deeper>").repeated(20) + QString("</Deeper>").repeated(20));
    QString tooLarge = linear;
    // A comment of kMaxReportBytes characters, inserted before the report root, pushes the text
    // past the size limit while leaving it well-formed.
    tooLarge.insert(tooLarge.indexOf(" <VerificationReport>"),
                    "<!--" + QString(int(VerificationDetails::kMaxReportBytes), 'x') + "-->\n");
    const std::pair<const char *, QString> cases[] = {
        {"truncated", linear.left(linear.size() / 2)},
        {"not XML", "Symbol Not Decoded"},
        {"two roots", "<a/><b/>"},
        {"empty", ""},
        {"nested too deep", tooDeep},
        {"too large", tooLarge},
    };
    int index = 0;
    // Each bad report must log exactly one "was not read" line naming its id, leave the details
    // uninitialised with no symbols, and keep the text verbatim. It must still save, and
    // rebuilding it gives an empty grade and "N/A" as the version.
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        const QString id = QString("bad%1").arg(index++);
        // The count is taken before the build because the log already holds lines from earlier
        // cases and tests.
        const int logged = log().count("was not read");
        auto details = fresh(text, 1, id);
        EXPECT_EQ(log().count("was not read"), logged + 1);
        EXPECT_TRUE(log().contains("the report of " + id + " was not read"));
        EXPECT_FALSE(details->initialised);
        EXPECT_TRUE(details->result->getSymbols().isEmpty());
        EXPECT_EQ(details->result->getVerificationData()->xml, text);
        ASSERT_TRUE(details->Save());

        VerificationDetails stored(id);
        ASSERT_NE(stored.result, nullptr);
        EXPECT_FALSE(stored.initialised);
        EXPECT_EQ(stored.result->getVerificationData()->xml, text);
        EXPECT_EQ(stored.result->grade, "");
        EXPECT_EQ(stored.result->qmSoftwareVersion, "N/A");
    }
    EXPECT_TRUE(log().contains("nested deeper than 16"));
    EXPECT_TRUE(log().contains("8388608"));
}

TEST_F(VerificationDetailsTest, ReportWithoutSymbolBuildsNoPages)
{
    // Without a symbol element the header is still read (the version is set), but the details stay
    // uninitialised and no advanced page is built.
    auto details = fresh(reports::head() + reports::tail());
    EXPECT_FALSE(details->initialised);
    EXPECT_EQ(details->symbolCount, 0);
    EXPECT_EQ(details->result->qmSoftwareVersion, "5.2.1.1042");
    EXPECT_TRUE(details->advancedPage.isEmpty());
}

TEST_F(VerificationDetailsTest, UnknownStoredIdBuildsNothing)
{
    // An unknown id leaves result null, and Save then refuses.
    VerificationDetails details("no such id");
    EXPECT_EQ(details.result, nullptr);
    EXPECT_FALSE(details.initialised);
    EXPECT_FALSE(details.Save());
}

TEST_F(VerificationDetailsTest, AdvancedInformationHeading)
{
    // A fresh build and a stored build produce different heading HTML; the stored one adds a font
    // size and different spacing.
    const QString freshHeading = "<table class=\"zeltoAdvanced\" valign=\"top\" width=\"100%\" style=\"margin:0px;\">"
                                 "\n\t<tr>\n\t\t<th>Advanced Information:\n\t\t</th>\n\t</tr>\n</table>";
    const QString storedHeading = "<table class=\"zeltoAdvanced\"  valign=\"top\" width=\"100%\" "
                                  "style=\"margin:0px;font-size:12px;\">\n\t<tr>\n<th >Advanced Information:</th>\n\t</tr></table>";
    Configuration &config = Configuration::getInstance();
    EXPECT_TRUE(fresh(reports::linear())->advancedPage.isEmpty());

    // With this Iso15416 mask, only a kind-1 build gets the heading; a kind-2 build and the mask
    // 0x401 give none.
    config.Iso15416ReportOptsMask = 0x400;
    auto linear = fresh(reports::linear(), 1, "linear");
    EXPECT_EQ(linear->advancedPage, freshHeading);
    // Symbols added within one second share their ids.
    linear->result->getSymbols()[0]->symbolId += "-linear";
    EXPECT_TRUE(fresh(reports::linear(), 2)->advancedPage.isEmpty());  // the kind decides
    config.Iso15416ReportOptsMask = 0x401;
    EXPECT_TRUE(fresh(reports::linear())->advancedPage.isEmpty());

    config.Iso15416ReportOptsMask = 0;
    config.As9132ReportOptsMask = 0x200;
    // The As9132 mask yields the heading for a kind-2 fresh build of the undecoded report.
    EXPECT_EQ(fresh(reports::noDecode(), 2)->advancedPage, freshHeading);
    ASSERT_TRUE(fresh(reports::noDecode(), 2, "stored")->Save());
    // A stored build takes the kind from the symbology: "Symbol Not Decoded" is not 2-D.
    EXPECT_TRUE(VerificationDetails("stored").advancedPage.isEmpty());

    config.As9132ReportOptsMask = 0;
    config.Iso15416ReportOptsMask = 0x400;
    // Saving and rebuilding happen after the masks change, and the stored heading appears because
    // the rebuild reads the configuration in force at that moment.
    ASSERT_TRUE(linear->Save());
    EXPECT_EQ(VerificationDetails("linear").advancedPage, storedHeading);
}

TEST_F(VerificationDetailsTest, SectionLookUp)
{
    // findSection matches on element name and sectionID. The overload taking a node searches
    // beneath that node only.
    auto details = fresh(reports::linear());
    EXPECT_EQ(details->findSection("ReportSection", "2").toElement().attribute("sectionTitle"),
              "ANSI/ISO Parameter Avg Values");
    EXPECT_TRUE(details->findSection("ReportSection", "3").isNull());
    EXPECT_EQ(details->findSection("ReportSection", "19", 0).toElement().attribute("sectionTitle"),
              "Traditional Parameter Values");
    EXPECT_TRUE(details->findSection("ReportSection", "1", 1).isNull());
    QDomNode symbolData = details->doc.elementsByTagName("SymbolData").at(0);
    EXPECT_EQ(details->findSection(symbolData, "ReportSection", "6").toElement().attribute("sectionTitle"),
              "General Characteristics");
    // Elements of another name are never sections.
    EXPECT_TRUE(details->findSection("SubReportSection", "5").isNull());
}

}  // namespace
