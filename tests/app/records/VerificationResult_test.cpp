/*
 * Tests that a verification result, with its data record and symbols, is written to the database
 * whole and read back the same. The checks use the fixture's rows() and count() helpers, which
 * query the tables directly. SetUp saves job J1 before each test, since every result refers to a
 * job. filledResult builds a result with every stored field set, a binary image and two symbols.
 * The tests cover round-trips, symbol ids, repeated saves, failures rolled back part-way,
 * cascading deletes, escaping of raw data, ids holding quotes, and the symbol debug dump caught
 * through a Qt message handler.
 */
#include "app/records/QueryFailedException.h"
#include "app/records/Symbol.h"
#include "app/records/SymbolGrade.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "tests/app/records/DatabaseFixture.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace {

class VerificationResultTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, so that the database exists before J1 is saved; every
        // result from filledResult points at this job.
        DatabaseTest::SetUp();
        job.jobId = "J1";
        ASSERT_TRUE(job.save());
    }

    // Returns a heap symbol whose raw data is "data of " plus its type, with fixed letters for
    // each parameter and one ISO15415 grade record matching its overall grade; the tests pass it
    // to AddSymbol or wrap it in a unique_ptr.
    static Symbol *symbol(const QString &type, const QString &grade, const QString &valueGrade)
    {
        auto *made = new Symbol;
        made->setSymbologyType(type);
        made->setRawData("data of " + type);
        made->grade = grade;
        made->valueGrade = valueGrade;
        made->standard = "ISO15415";
        made->setSymbolContrast("A");
        made->setModulation("B");
        made->setDecodability("C");
        made->setDefect("D");
        made->setReflectanceMargin("A");
        made->setGridNonuniformity("B");
        made->setAxialNonuniformity("C");
        made->setFinderPatternDamage("F");
        // This grade record lives only in memory: SymbolRowsAreWrittenWithTheResult finds no row
        // in symbol_grades after a save.
        auto *first = new SymbolGrade;
        first->standard = "ISO15415";
        first->grade = grade;
        first->valueGrade = valueGrade;
        made->AddSymbolGrade(first);
        return made;
    }

    // A result with every stored field set, its data and two symbols.
    std::unique_ptr<VerificationResult> filledResult(const QString &id)
    {
        auto result = std::make_unique<VerificationResult>(id);
        result->setJob(&job);
        result->setQmSoftwareVersion("5.2.1");
        result->zeltoSoftwareVersion = "1.03.29.3654";
        result->setGrade("B");
        result->setValueGrade("3.2");
        result->rawData = "*CODE39*";
        result->symbologyType = "Code 39";
        result->setStandard("ANSI/ISO");
        result->aperture = 6;
        result->setWavelength("660");
        result->setLighting("90");
        result->hasGs1FormatCheck = true;
        result->isComposite = false;
        result->status = 3;
        // The note is not a stored column, so a loaded result comes back with an empty one.
        result->setNote("not stored");
        VerificationData *data = result->getVerificationData();
        data->settings = "<Configuration/>";
        // The image holds every byte value from 0 to 255, then a header with embedded zero bytes,
        // so the round trip shows that binary content survives unchanged.
        for (int byte = 0; byte < 256; ++byte)
            data->image.append(char(byte));
        // The explicit length of 11 keeps the trailing zero bytes, which would otherwise end the
        // literal at the first zero.
        data->image.append(QByteArray("\xff\xd8\xff\xe0 JFIF\0\0\0", 11));
        // The non-ASCII character checks that the text encoding survives the round trip.
        data->xml = "<VerificationReport>é</VerificationReport>";
        // Control characters in the report text must come back byte for byte.
        data->reportText = QString::fromLatin1("\x1b\x1d\x61\x01 receipt \x1b\x64\x03");
        // Indices 0 and 1 give the symbol ids id-0 and id-1, as
        // SymbolIdsAreTheVerificationAndTheIndex shows.
        result->AddSymbol(symbol("DataMatrix", "B", "3.0"), 0);
        result->AddSymbol(symbol("QR Code", "C", "2.0"), 1);
        return result;
    }

    Job job;
};

TEST_F(VerificationResultTest, SavedResultLoadsBackColumnByColumn)
{
    // Times are compared as strings: the format yyyy-MM-dd hh:mm:ss sorts lexically in time order,
    // so before and after bound the time that Save stamps.
    const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    auto result = filledResult("GUID0120260314T101500");
    ASSERT_TRUE(result->Save());
    const QString after = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");

    std::unique_ptr<VerificationResult> loaded(VerificationResult::LoadById("GUID0120260314T101500"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->verificationId, "GUID0120260314T101500");
    EXPECT_EQ(loaded->jobId, "J1");
    EXPECT_GE(loaded->verificationTime, before);
    EXPECT_LE(loaded->verificationTime, after);
    EXPECT_EQ(loaded->qmSoftwareVersion, "5.2.1");
    EXPECT_EQ(loaded->zeltoSoftwareVersion, "1.03.29.3654");
    EXPECT_EQ(loaded->grade, "B");
    EXPECT_EQ(loaded->valueGrade, "3.2");
    EXPECT_EQ(loaded->rawData, "*CODE39*");
    EXPECT_EQ(loaded->symbologyType, "Code 39");
    EXPECT_EQ(loaded->standard, "ANSI/ISO");
    EXPECT_EQ(loaded->aperture, 6);
    EXPECT_EQ(loaded->wavelength, "660");
    EXPECT_EQ(loaded->lighting, "90");
    EXPECT_TRUE(loaded->hasGs1FormatCheck);
    EXPECT_FALSE(loaded->isComposite);
    EXPECT_EQ(loaded->status, 3);
    // filledResult never sets lastCalibrate; the stored value comes from the configuration's
    // LastCalibrationDate, as ANeverCalibratedDeviceStoresItsResults shows by clearing it.
    EXPECT_EQ(loaded->lastCalibrate, "03/01/2026");
    EXPECT_TRUE(loaded->note.isEmpty());
    // A load brings back the result row only: no symbols and no job pointer, just the job id.
    EXPECT_TRUE(loaded->getSymbols().isEmpty());
    EXPECT_EQ(loaded->job, nullptr);

    VerificationData *data = loaded->getVerificationData();
    // The loaded data record points back at the loaded result, not at the one that was saved.
    EXPECT_EQ(data->result, loaded.get());
    EXPECT_EQ(data->verificationId, "GUID0120260314T101500");
    EXPECT_EQ(data->settings, "<Configuration/>");
    EXPECT_EQ(data->image, result->getVerificationData()->image);
    EXPECT_EQ(data->xml, "<VerificationReport>é</VerificationReport>");
    EXPECT_EQ(data->reportText, result->getVerificationData()->reportText);
    // The image column holds the Base64 text of the bytes, nothing else.
    const QString stored = rows("SELECT CAST(image AS TEXT), typeof(image) FROM verification_data").value(0);
    // rows joins the columns with '|'. typeof must be blob while the cast text is pure Base64, so
    // the column holds the Base64 text stored as a blob.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/]+=*\\|blob$").match(stored).hasMatch()) << stored.toStdString();
    EXPECT_EQ(stored.section('|', 0, 0).toLatin1(), result->getVerificationData()->image.toBase64());
}

TEST_F(VerificationResultTest, SymbolRowsAreWrittenWithTheResult)
{
    auto result = filledResult("V1");
    ASSERT_TRUE(result->Save());
    const QStringList symbols = rows(
        "SELECT verification_id, is_secondary, symbology_type, grade, value_grade, standard, raw_data, "
        "symbol_contrast, modulation, decodability, defect, unused_error_correction, reflectance_margin, "
        "grid_nonuniformity, axial_nonuniformity, finder_pattern_damage FROM symbols ORDER BY symbol_id");
    // Both symbols are stored with is_secondary 0. unused_error_correction is never set, so it
    // stays NULL, which rows shows as <null>.
    EXPECT_EQ(symbols, (QStringList{"V1|0|DataMatrix|B|3.0|ISO15415|data of DataMatrix|A|B|C|D|<null>|A|B|C|F",
                                    "V1|0|QR Code|C|2.0|ISO15415|data of QR Code|A|B|C|D|<null>|A|B|C|F"}));
    // Grades stay in memory.
    EXPECT_EQ(count("symbol_grades"), 0);
}

TEST_F(VerificationResultTest, SymbolIdsAreTheVerificationAndTheIndex)
{
    VerificationResult result("V1");
    auto *first = new Symbol;
    auto *second = new Symbol;
    result.AddSymbol(first, 0);
    result.AddSymbol(second, 1);
    // A symbol id is the verification id, a dash and the index given to AddSymbol.
    EXPECT_EQ(first->symbolId, "V1-0");
    EXPECT_EQ(second->symbolId, "V1-1");
    EXPECT_EQ(first->verificationId, "V1");
    EXPECT_EQ(second->result, &result);
    EXPECT_EQ(result.getSymbols(), (QList<Symbol *>{first, second}));
}

// Two verifications a second apart or less: each keeps its symbols.
TEST_F(VerificationResultTest, ResultsSavedWithinOneSecondAreAllStored)
{
    // The ids differ only in their last digit; both results and all four symbols must be stored,
    // so symbol ids built from different verification ids never clash.
    auto first = filledResult("GUID0120260314T101500");
    auto second = filledResult("GUID0120260314T101501");
    ASSERT_TRUE(first->Save());
    ASSERT_TRUE(second->Save());
    EXPECT_EQ(count("verification_results"), 2);
    EXPECT_EQ(count("symbols"), 4);
}

TEST_F(VerificationResultTest, SavingTwiceWritesNothingMore)
{
    auto result = filledResult("V1");
    ASSERT_TRUE(result->Save());
    // A second Save of the same result returns false and adds no row to any of the three tables.
    EXPECT_FALSE(result->Save());
    EXPECT_EQ(count("verification_results"), 1);
    EXPECT_EQ(count("verification_data"), 1);
    EXPECT_EQ(count("symbols"), 2);
}

TEST_F(VerificationResultTest, ANeverCalibratedDeviceStoresItsResults)
{
    Configuration::getInstance().LastCalibrationDate = QString();
    auto result = filledResult("V1");
    ASSERT_TRUE(result->Save());
    // A missing calibration date is stored as an empty string, not NULL, which rows would show as
    // <null>.
    EXPECT_EQ(rows("SELECT last_calibrate FROM verification_results"), QStringList{""});
}

// A symbol read but not graded (a symbology whose grading the engine does not
// give) leaves its grade unset: it is stored with an empty one, not lost.
TEST_F(VerificationResultTest, AResultWithoutAGradeIsStored)
{
    auto result = filledResult("V1");
    result->grade = QString();
    // The first symbol loses its grade while the second keeps C, so the check shows each symbol
    // row takes its own grade.
    result->getSymbols().at(0)->grade = QString();
    ASSERT_TRUE(result->Save());
    EXPECT_EQ(rows("SELECT grade, raw_data FROM verification_results"), QStringList{"|*CODE39*"});
    EXPECT_EQ(rows("SELECT symbology_type, grade FROM symbols ORDER BY symbol_id"),
              (QStringList{"DataMatrix|", "QR Code|C"}));
}

// A verification is stored whole or not at all.
TEST_F(VerificationResultTest, FailureInsideTheSaveLeavesTheDatabaseAsItWas)
{
    // V0 is saved first so the test can show that the failing saves roll back only their own rows.
    auto kept = filledResult("V0");
    ASSERT_TRUE(kept->Save());
    const QStringList before = rows("SELECT count(*) FROM verification_results UNION ALL "
                                    "SELECT count(*) FROM verification_data UNION ALL SELECT count(*) FROM symbols");

    // Between the result row and the data row.
    QSqlQuery query(QuilmarkDatabase::getInstance()->db());
    // RAISE(ABORT) fails only the insert into verification_data; the result row already written
    // for V1 disappears only if Save undoes its own work.
    ASSERT_TRUE(query.exec("CREATE TRIGGER forced BEFORE INSERT ON verification_data "
                           "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    auto interrupted = filledResult("V1");
    EXPECT_FALSE(interrupted->Save());
    // The trigger is dropped so that the next two cases fail for their own reasons.
    ASSERT_TRUE(query.exec("DROP TRIGGER forced"));

    // At the second symbol: no symbology type.
    auto lastSymbolFails = filledResult("V2");
    lastSymbolFails->getSymbols().at(1)->symbologyType = QString();
    EXPECT_FALSE(lastSymbolFails->Save());

    // A job deleted after it was set.
    Job gone;
    gone.jobId = "GONE";
    ASSERT_TRUE(gone.save());
    auto noJob = filledResult("V3");
    noJob->setJob(&gone);
    // The job is deleted after setJob, so the result still holds the job but its row no longer
    // exists, and the save must fail.
    ASSERT_TRUE(gone.Delete());
    EXPECT_FALSE(noJob->Save());

    // The three counts must match the snapshot taken after V0, so none of the failed saves leaves
    // a row behind.
    EXPECT_EQ(rows("SELECT count(*) FROM verification_results UNION ALL "
                   "SELECT count(*) FROM verification_data UNION ALL SELECT count(*) FROM symbols"),
              before);
    EXPECT_EQ(rows("SELECT verification_id FROM verification_results"), QStringList{"V0"});

    // The connection is usable again afterwards.
    auto next = filledResult("V4");
    // A save after the failures succeeds, so none of them left the connection in an unusable
    // state.
    EXPECT_TRUE(next->Save());
}

TEST_F(VerificationResultTest, UnknownIdLoadsNothing)
{
    EXPECT_EQ(VerificationResult::LoadById("nothing"), nullptr);
    EXPECT_EQ(VerificationData::LoadById("nothing"), nullptr);
}

TEST_F(VerificationResultTest, MissingDataRowGivesAnEmptyOwnedRecord)
{
    // An INSERT gives rows no result lines. This one writes a result row with no verification_data
    // row.
    ASSERT_TRUE(rows("INSERT INTO verification_results (verification_id, job_id, qm_software_version, "
                     "zelto_software_version, grade, last_calibrate) VALUES ('V1', 'J1', 'e', 'a', 'B', '')").isEmpty());
    std::unique_ptr<VerificationResult> loaded(VerificationResult::LoadById("V1"));
    ASSERT_NE(loaded, nullptr);
    VerificationData *data = loaded->getVerificationData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->verificationId, "V1");
    EXPECT_TRUE(data->image.isEmpty());
    EXPECT_TRUE(data->xml.isEmpty());
    // The result made the empty data record itself, so it owns it, and a second call returns the
    // same record rather than a new one.
    EXPECT_TRUE(loaded->ownsData);
    EXPECT_EQ(loaded->getVerificationData(), data);
}

TEST_F(VerificationResultTest, CascadesDeleteWhatBelongsToTheRow)
{
    ASSERT_TRUE(filledResult("V1")->Save());
    ASSERT_TRUE(filledResult("V2")->Save());
    const QString symbolOfV1 = rows("SELECT symbol_id FROM symbols WHERE verification_id = 'V1'").value(0);
    ASSERT_TRUE(rows("INSERT INTO symbol_grades (symbol_id, grade) VALUES ('" + symbolOfV1 + "', 'B')").isEmpty());

    // Foreign keys are on in the program's connection: delete through it.
    QSqlQuery query(QuilmarkDatabase::getInstance()->db());
    // A grade is removed here; its symbol must stay, so deletes do not cascade upward.
    ASSERT_TRUE(query.exec("DELETE FROM symbol_grades WHERE rowid = (SELECT min(rowid) FROM symbol_grades)"));
    EXPECT_EQ(count("symbols WHERE verification_id = 'V1'"), 2);
    ASSERT_TRUE(rows("INSERT INTO symbol_grades (symbol_id, grade) VALUES ('" + symbolOfV1 + "', 'B')").isEmpty());
    // Deleting the symbol must take its grade row with it.
    ASSERT_TRUE(query.exec("DELETE FROM symbols WHERE symbol_id = '" + symbolOfV1 + "'"));
    EXPECT_EQ(count("symbol_grades"), 0);
    // Deleting the result must take its data row and both of its symbols with it.
    ASSERT_TRUE(query.exec("DELETE FROM verification_results WHERE verification_id = 'V1'"));
    EXPECT_EQ(count("verification_data WHERE verification_id = 'V1'"), 0);
    EXPECT_EQ(count("symbols WHERE verification_id = 'V1'"), 0);
}

TEST_F(VerificationResultTest, DeletingAJobDeletesItsResults)
{
    Job other;
    other.jobId = "J2";
    ASSERT_TRUE(other.save());
    ASSERT_TRUE(filledResult("V1")->Save());
    auto ofOther = filledResult("V2");
    ofOther->setJob(&other);
    ASSERT_TRUE(ofOther->Save());
    // Deleting J1 cascades to V1's result, symbols and data; V2 belongs to J2 and stays.
    ASSERT_TRUE(job.Delete());
    EXPECT_EQ(rows("SELECT verification_id FROM verification_results"), QStringList{"V2"});
    EXPECT_EQ(rows("SELECT DISTINCT verification_id FROM symbols"), QStringList{"V2"});
    EXPECT_EQ(rows("SELECT verification_id FROM verification_data"), QStringList{"V2"});
}

TEST_F(VerificationResultTest, RawDataIsEscapedForPages)
{
    VerificationResult result;
    result.rawData = "a<b&c>d";
    EXPECT_EQ(result.getRawDataEscaped(), "a&lt;b&amp;c&gt;d");
    result.rawData = "&lt;";
    // '&' is escaped as well, so text that is already escaped is escaped again.
    EXPECT_EQ(result.getRawDataEscaped(), "&amp;lt;");
    Symbol symbol;
    symbol.setRawData("x>y");
    EXPECT_EQ(symbol.getRawDataEscaped(), "x&gt;y");
}

// Ids are values, never statement text: quotes, percent signs and an
// injection attempt round-trip and touch no other row.
TEST_F(VerificationResultTest, HostileIdsRoundTripAndDeleteNothingElse)
{
    // The ids hold quotes, percent signs, "%1 %2" (which QString::arg would replace) and SQL
    // comment syntax; each must reach the row unchanged.
    const QStringList ids = {"it's", "100%", "%1 %2", "x' OR '1'='1", "a\"b\\c", "'; DROP TABLE jobs; --"};
    Job bystander;
    bystander.jobId = "bystander";
    ASSERT_TRUE(bystander.save());
    int stored = 0;
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        Job hostile;
        hostile.jobId = id;
        hostile.jobName = id;
        // isDatabase is false before the first save and true after it.
        ASSERT_FALSE(hostile.isDatabase());
        ASSERT_TRUE(hostile.save());
        EXPECT_TRUE(hostile.isDatabase());
        hostile.comments = id + " again";
        EXPECT_TRUE(hostile.Update());
        hostile.comments.clear();
        // The comments are cleared in memory, so only refresh reloading the row can bring them
        // back.
        hostile.refresh();
        EXPECT_EQ(hostile.comments, id + " again");
        std::unique_ptr<Job> loaded(Job::LoadById(id));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->jobId, id);
        EXPECT_EQ(loaded->jobName, id);

        auto result = filledResult(id);
        result->setJob(&hostile);
        result->rawData = id;
        ASSERT_TRUE(result->Save());
        ++stored;
        std::unique_ptr<VerificationResult> back(VerificationResult::LoadById(id));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->verificationId, id);
        EXPECT_EQ(back->jobId, id);
        EXPECT_EQ(back->rawData, id);
        EXPECT_EQ(back->getVerificationData()->verificationId, id);
    }
    // The two extra jobs are J1 and the bystander.
    EXPECT_EQ(count("jobs"), 2 + ids.size());
    for (const QString &id : ids) {
        Job hostile;
        hostile.jobId = id;
        EXPECT_TRUE(hostile.Delete());
        // Deleting each hostile job removes exactly one result, so no id matched a row other than
        // its own.
        EXPECT_EQ(count("verification_results"), --stored);
    }
    EXPECT_EQ(rows("SELECT job_id FROM jobs ORDER BY job_id"), (QStringList{"J1", "bystander"}));
}

// The debug dump names the symbol, its grade and data and each of its
// grades, and only where the records category's debug output is on.
QStringList dumpedLines;
// Keeps only messages of the zelto.records category and drops all others, so the dump's lines are
// caught without other output.
void keepDumpedLine(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArray(context.category) == "zelto.records")
        dumpedLines << text;
}

TEST_F(VerificationResultTest, SymbolDumpWritesTheSymbolAndItsGradesOnlyWhereAskedFor)
{
    std::unique_ptr<Symbol> made(symbol("QR Code", "B", "3.0"));
    made->symbolId = "S-1";
    dumpedLines.clear();
    // The previous handler is kept so that it can be put back after the dump.
    const QtMessageHandler before = qInstallMessageHandler(keepDumpedLine);
    made->dump();
    // Before the filter rule below turns the category's debug output on, dump writes nothing.
    EXPECT_TRUE(dumpedLines.isEmpty());
    QLoggingCategory::setFilterRules(QStringLiteral("zelto.records.debug=true"));
    made->dump();
    // Empty filter rules are set again so that debug output is not left on for later tests.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(before);
    ASSERT_EQ(dumpedLines.size(), 2);
    // The double space after "of" is the empty verification id of a symbol added to no result.
    EXPECT_EQ(dumpedLines[0], "Symbol S-1 of  (primary) QR Code grade B 3.0 ISO15415 data data of QR Code");
    EXPECT_EQ(dumpedLines[1], "  grade ISO15415 B 3.0");
}

}  // namespace
