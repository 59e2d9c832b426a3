// The results views on stored results: one page of the results list over
// 10,000 stored verifications, and the stored build of a Data Matrix
// result's report pages (its report written by qmverify from a rendered
// frame, saved once, rebuilt from the database each time).

#include <benchmark/benchmark.h>

#include "app/records/FactoryDatabase.h"
#include "app/records/Job.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/records/Symbol.h"
#include "app/records/VerificationResult.h"
#include "app/results/ResultsListView.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>

namespace {

// Rows written into verification_results; with 15 rows a page, the second page that BM_ListPage
// loads is always full.
const int kResults = 10000;

// Ends the whole process with status 1 after printing the reason. It is used while the shared
// fixture is built, where no benchmark state exists to report an error through.
[[noreturn]] void fail(const std::string &why)
{
    std::cerr << why << std::endl;
    std::exit(1);
}

// Shared by both benchmarks and built once through fixture(): a temporary device root, the factory
// database built in it, the configuration, one saved job and the stored result rows.
struct Fixture {
    QTemporaryDir root;
    Job job;

    Fixture()
    {
        // The root is set before any folder or database is made, so everything below is placed
        // under the temporary folder.
        DeviceRoot::setRoot(root.path());
        QDir().mkpath(root.path() + QStringLiteral("/root/dataPartition/Database"));
        QString why;
        if (!buildFactoryDatabase(QStringLiteral(QM_SOURCE_DIR "/resources/sql/quilmark-sqlite.sql"),
                                  root.path() + QStringLiteral("/root/quilmark-sqlite.db"), &why))
            fail("factory database: " + why.toStdString());
        Configuration &config = Configuration::getInstance();
        config.DbDir = QStringLiteral("/root/dataPartition/Database");
        config.DbFile = QStringLiteral("quilmark-sqlite.db");
        config.LastCalibrationDate = QStringLiteral("03/01/2026");
        // This page size is the row count BM_ListPage checks for after each page move.
        config.ResultsListNumRows = 15;
        config.Iso15415ReportOptsMask = 0x4;
        // BM_StoredDataMatrixPages treats an empty codewordsPage as a failed build.
        config.Codewords = true;
        // The job is saved before the rows are written, because each row's job_id column takes
        // job.jobId.
        job.save();
        // The list reads the result rows alone: they are written directly,
        // in one transaction.
        QuilmarkDatabase::getInstance()->ensureDbConnection();
        QSqlDatabase db = QuilmarkDatabase::getInstance()->db();
        // If any insert fails, the process ends before this transaction is committed.
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO verification_results (verification_id, job_id, verification_time, qm_software_version, "
            "zelto_software_version, grade, value_grade, raw_data, symbology_type, status, last_calibrate) VALUES "
            "(:id, :job, :time, '5.2', '5.2', 'B', '3.0', :data, 'Code 128', :status, '03/01/2026')"));
        for (int n = 0; n < kResults; ++n) {
            // Ids are zero-padded to six digits, so n = 42 gives "B000042" and every id is
            // distinct.
            insert.bindValue(QStringLiteral(":id"), QStringLiteral("B%1").arg(n, 6, 10, QLatin1Char('0')));
            insert.bindValue(QStringLiteral(":job"), job.jobId);
            // Hours, minutes and seconds come from n, so n = 3725 gives 01:02:05. The largest n,
            // 9999, gives 02:46:39, so all times fall within one day, are distinct and follow the
            // order of the ids.
            insert.bindValue(QStringLiteral(":time"),
                             QStringLiteral("2026-03-14 %1:%2:%3")
                                 .arg(n / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(n % 60, 2, 10, QLatin1Char('0')));
            insert.bindValue(QStringLiteral(":data"), QStringLiteral("DATA %1 OF THE STORED RESULTS").arg(n));
            // The status cycles through 0, 1, 2 and 3.
            insert.bindValue(QStringLiteral(":status"), n % 4);
            if (!insert.exec())
                fail("insert failed");
        }
        db.commit();
    }

    // The Data Matrix result of the tests, saved once; its id.
    QString dataMatrix()
    {
        // Only the first call renders, verifies and saves. Later calls return the cached id, so
        // the benchmark loop times only the rebuild from the database.
        if (!dataMatrixId.isEmpty())
            return dataMatrixId;
        const QString frame = root.filePath(QStringLiteral("dm.pgm"));
        QProcess render;
        render.start(QStringLiteral(QMRENDER_PATH),
                     {"-b", "71", "-d", "QUILMARK DM", "--option2", "8", "--quiet", "--ppm", "6", "--dark", "110",
                      "--light", "235", "-o", frame});
        // A run longer than 60 seconds or a non-zero exit ends the process.
        if (!render.waitForFinished(60000) || render.exitCode() != 0)
            fail("qmrender failed");
        const QString out = root.filePath(QStringLiteral("dm"));
        QProcess verify;
        verify.start(QStringLiteral(QMVERIFY_PATH),
                     {"--set", "ImageAperture=2108", "--set", "DmxEnabled=1", frame, out});
        if (!verify.waitForFinished(120000) || verify.exitCode() != 0)
            fail("qmverify failed");
        // qmverify was given the folder out, and the report is read from report.xml inside it.
        QFile report(out + QStringLiteral("/report.xml"));
        if (!report.open(QIODevice::ReadOnly))
            fail("no report");
        // The id is fixed, and the cache above means it is saved only once per process.
        const QString id = QStringLiteral("DM20260314T101500");
        VerificationDetails made(id, &job, QString::fromUtf8(report.readAll()), 2);
        if (!made.Save())
            fail("save failed");
        dataMatrixId = id;
        return id;
    }

    QString dataMatrixId;
};

Fixture &fixture()
{
    // The fixture is allocated on the first call and never deleted, so its folder, database and
    // cached id stay for every later benchmark in the run.
    static Fixture *made = new Fixture;
    return *made;
}

// A page reloaded and laid out, as the paging buttons do.
void BM_ListPage(benchmark::State &state)
{
    // The fixture is built before the view is made, so the view is created over a database that
    // already holds the rows.
    fixture();
    ResultsListView list;
    auto *table = list.findChild<QTableView *>(QStringLiteral("tableView"));
    for (auto _ : state) {
        // This is the timed step: a reload of the second page.
        list.pageForward();
        if (table->model()->rowCount() != 15) {
            state.SkipWithError("page not full");
            return;
        }
        // The return to the first page is not timed, so each iteration measures the same move from
        // page one to page two.
        state.PauseTiming();
        list.pageBeginning();
        state.ResumeTiming();
    }
}

// The stored result rebuilt: the report parsed and every page built.
void BM_StoredDataMatrixPages(benchmark::State &state)
{
    // Rendering, verification and saving all happen here, outside the timed loop.
    const QString id = fixture().dataMatrix();
    for (auto _ : state) {
        // Built from the id alone, each iteration reads the stored report back and builds every
        // page again.
        VerificationDetails stored(id);
        if (!stored.initialised || stored.codewordsPage.isEmpty()) {
            state.SkipWithError("not built");
            return;
        }
        // Using the page size keeps the built page from being treated as unused.
        benchmark::DoNotOptimize(stored.dataDetailsPage.size());
    }
}

BENCHMARK(BM_ListPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StoredDataMatrixPages)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
