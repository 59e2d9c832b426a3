#pragma once

// Stored results for the report pages and the views: reports written by the
// command-line verifier from rendered frames, saved into a real database
// file, and every report setting the page builders read set by the test.

#include "app/records/Job.h"
#include "app/records/Symbol.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/Configuration.h"
#include "tests/app/records/DatabaseFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace qmtest {

struct ToolReport {
    QString line;  // the verifier's result line
    QString xml;   // its report.xml
    QByteArray receipt;  // its "tsp.dat", the receipt printer's bytes
    QString frame;       // the frame it read
};

// The report the verifier writes for a frame: qmrender draws it from its
// arguments (a blank frame of one grey when they are a single number), then
// qmverify reads it with the given options. Each report is made once per
// process.
inline ToolReport toolReport(const QStringList &render, const QStringList &verify)
{
    static QMap<QString, ToolReport> made;
    static QTemporaryDir folder;
    const QString key = render.join(QLatin1Char(' ')) + QStringLiteral(" | ") + verify.join(QLatin1Char(' '));
    if (made.contains(key))
        return made[key];
    const QString tools = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/");
    const QString name = QString::number(made.size());
    const QString frame = folder.filePath(name + QStringLiteral(".pgm"));
    bool grey = false;
    const int level = render.size() == 1 ? render[0].toInt(&grey) : 0;
    if (grey) {
        QFile file(frame);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("P5\n1280 960\n255\n");
        file.write(QByteArray(1280 * 960, char(level)));
    } else {
        QProcess renderer;
        renderer.start(tools + QStringLiteral("qmrender"), render + QStringList{QStringLiteral("-o"), frame});
        EXPECT_TRUE(renderer.waitForFinished(60000));
        EXPECT_EQ(renderer.exitCode(), 0) << renderer.readAllStandardError().toStdString();
    }
    const QString out = folder.filePath(name);
    QProcess verifier;
    verifier.start(tools + QStringLiteral("qmverify"), verify + QStringList{frame, out});
    EXPECT_TRUE(verifier.waitForFinished(120000));
    // 0 decoded, 1 not decoded, 2 an error.
    EXPECT_LT(verifier.exitCode(), 2) << verifier.readAllStandardError().toStdString();
    ToolReport report;
    report.frame = frame;
    report.line = QString::fromUtf8(verifier.readAllStandardOutput()).trimmed();
    QFile xml(out + QStringLiteral("/report.xml"));
    EXPECT_TRUE(xml.open(QIODevice::ReadOnly)) << xml.fileName().toStdString();
    report.xml = QString::fromUtf8(xml.readAll());
    QFile receipt(out + QStringLiteral("/tsp.dat"));
    if (receipt.open(QIODevice::ReadOnly))
        report.receipt = receipt.readAll();
    made.insert(key, report);
    return report;
}

// The three symbols and the blank frame of the results tests.
inline ToolReport dataMatrixReport()
{
    return toolReport({"-b", "71", "-d", "QUILMARK DM", "--option2", "8", "--quiet", "--ppm", "6", "--dark", "110",
                       "--light", "235"},
                      {"--set", "ImageAperture=2108", "--set", "DmxEnabled=1"});
}

inline ToolReport code128Report()
{
    return toolReport({"-b", "20", "-d", "1234A", "--quiet", "--ppm", "4"}, {"--set", "ImageAperture=2108"});
}

inline ToolReport upcaReport()
{
    return toolReport({"-b", "34", "-d", "01234567890", "--quiet", "--ppm", "4"}, {"--set", "ImageAperture=2108"});
}

// A PDF417 with the PDF417 search on: its report has the per-scan table of
// twelve parameters.
inline ToolReport pdf417Report()
{
    return toolReport({"-b", "55", "-d", "PDF417 RESULT", "--quiet", "--ppm", "4"},
                      {"--set", "ImageAperture=2108", "--set", "PdfEnter=1"});
}

inline ToolReport blankReport()
{
    return toolReport({"200"}, {"--set", "ImageAperture=2108"});
}

// The report saved in the job as a fresh result of that id and decoded kind,
// with the image bytes given. A verification stores the engine's receipt
// with its result; this one's is its id on a line, so that what reached the
// printer names the results printed.
inline void storeResult(Job &job, const QString &id, const QString &xml, int kind,
                        const QByteArray &image = QByteArray())
{
    VerificationDetails made(id, &job, xml, kind);
    ASSERT_NE(made.result, nullptr) << id.toStdString();
    // Symbols are named by the second they were made in, so results saved
    // within one second would share their symbols' names.
    const QList<::Symbol *> symbols = made.result->getSymbols();
    for (int i = 0; i < symbols.size(); ++i)
        symbols[i]->symbolId = id + QStringLiteral("-") + QString::number(i);
    made.result->getVerificationData()->image = image;
    made.result->getVerificationData()->reportText = id + QLatin1Char('\n');
    ASSERT_TRUE(made.Save());
}

// Copies of a stored result (its row, data, symbols and their grades) made
// in one transaction of the database file: PREFIX0000 (at the time given),
// PREFIX0001 a second later, and so on, each with its id on a line for its
// receipt, as storeResult stores them. The errors of the statements, none
// when all ran.
inline QStringList storeCopies(const QString &databasePath, const QString &source, const QString &prefix, int n,
                               const QString &from)
{
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) ").arg(n);
    const QString id = QStringLiteral("'%1' || substr('0000' || i, -4)").arg(prefix);
    const QString symbolId = id + QStringLiteral(" || substr(symbol_id, length('%1') + 1)").arg(source);
    const QString symbolColumns = QStringLiteral(
        "is_secondary, symbology_type, grade, value_grade, standard, raw_data, symbol_contrast, modulation, "
        "decodability, defect, unused_error_correction, reflectance_margin, grid_nonuniformity, "
        "axial_nonuniformity, finder_pattern_damage");
    const QString sql =
        QStringLiteral("BEGIN;") + numbers +
        QStringLiteral("INSERT INTO verification_results (verification_id, job_id, verification_time, "
                       "qm_software_version, zelto_software_version, grade, value_grade, raw_data, symbology_type, "
                       "standard, aperture, wavelength, lighting, has_gs1_format_check, is_composite, status, "
                       "last_calibrate) SELECT %1, job_id, datetime('%2', '+' || i || ' seconds'), "
                       "qm_software_version, zelto_software_version, grade, value_grade, raw_data, symbology_type, "
                       "standard, aperture, wavelength, lighting, has_gs1_format_check, is_composite, status, "
                       "last_calibrate FROM verification_results, n WHERE verification_id = '%3';")
            .arg(id, from, source) +
        numbers +
        QStringLiteral("INSERT INTO verification_data (verification_id, settings, image, xml, report_text) SELECT "
                       "%1, settings, image, xml, %1 || char(10) FROM verification_data, n WHERE verification_id = '%2';")
            .arg(id, source) +
        numbers +
        QStringLiteral("INSERT INTO symbols (symbol_id, verification_id, %1) SELECT %2, %3, %1 FROM symbols, n "
                       "WHERE verification_id = '%4';")
            .arg(symbolColumns, symbolId, id, source) +
        numbers +
        QStringLiteral("INSERT INTO symbol_grades (symbol_id, grade, value_grade, standard) SELECT %1, grade, "
                       "value_grade, standard FROM symbol_grades, n WHERE symbol_id IN (SELECT symbol_id FROM symbols "
                       "WHERE verification_id = '%2');")
            .arg(symbolId, source) +
        QStringLiteral("COMMIT");
    return rows(databasePath, sql);
}

// Settings a test changes, put back in reverse order when it ends.
class SettingsGuard
{
public:
    SettingsGuard() = default;
    SettingsGuard(const SettingsGuard &) = delete;
    SettingsGuard &operator=(const SettingsGuard &) = delete;
    ~SettingsGuard() { restore(); }

    template <typename T, typename V>
    void set(T &field, const V &value)
    {
        const T old = field;
        undo.push_back([&field, old] { field = old; });
        field = value;
    }

    void restore()
    {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
            (*it)();
        undo.clear();
    }

private:
    std::vector<std::function<void()>> undo;
};

}  // namespace qmtest

// The database of DatabaseTest, with every setting that the page builders
// and the views read set to a known value; each test sets what it needs
// with set(), and TearDown puts every old value back.
class ResultsTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Configuration &config = Configuration::getInstance();
        set(config.Iso15415ReportOptsMask, 0);
        set(config.Iso15416ReportOptsMask, 0);
        set(config.AimDpmReportOptsMask, 0);
        set(config.AimIssReportOptsMask, 0);
        set(config.As9132ReportOptsMask, 0);
        set(config.GeneralReportOptsMask, 0);
        set(config.PrintReportGrid, 0);
        set(config.Gs1FormatCheckEnabled, false);
        set(config.EccDetails, false);
        set(config.Codewords, false);
        set(config.CodeWordYield, false);
        set(config.EncodationAnalysis, false);
        set(config.ElementWidths, false);
        set(config.ResultsListNumRows, 15);
        set(config.ResultsListColumnDisplayMask, 49);
        set(config.ResultsListHidePrinted, false);
        set(config.ResultsListHideExported, false);
        ASSERT_TRUE(job.save());
    }

    void TearDown() override
    {
        settings.restore();
        DatabaseTest::TearDown();
    }

    template <typename T, typename V>
    void set(T &field, const V &value)
    {
        settings.set(field, value);
    }

    // The report saved as a fresh result of that id and decoded kind, with
    // the image bytes given and its id for its receipt.
    void store(const QString &id, const QString &xml, int kind, const QByteArray &image = QByteArray())
    {
        qmtest::storeResult(job, id, xml, kind, image);
    }

    // The stored result rebuilt from the database, as the list opens it.
    std::unique_ptr<VerificationDetails> reopen(const QString &id)
    {
        return std::make_unique<VerificationDetails>(id);
    }

    Job job;
    qmtest::SettingsGuard settings;
};
