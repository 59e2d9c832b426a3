// Results leaving the device as PDF reports: the report of one stored Data
// Matrix result converted by wkhtmltopdf under xvfb-run, and an export of
// ten such results merged by Ghostscript onto the drive folder (the worker's
// ten conversions, the merge, the copy and the manifest). The result is the
// tests' Data Matrix: qmverify's report of a rendered frame, stored with the
// frame's JPEG and its picture shown on Letter pages.

#include <benchmark/benchmark.h>

#include "app/records/FactoryDatabase.h"
#include "app/records/Job.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/ExportDrive.h"
#include "app/results/ExportThread.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/Utilities.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>

namespace {

// Each export expects exactly this many converted files back from the worker, and the set-up
// stores this many results.
const int kExported = 10;

// Set-up runs outside any benchmark state, so it cannot skip a benchmark; a failure there prints
// the reason and ends the whole process with status 1.
[[noreturn]] void stop(const std::string &why)
{
    std::cerr << why << std::endl;
    std::exit(1);
}

// Waits up to 120000 ms (two minutes). A timeout, or any exit code above 1, stops the process with
// the program's standard error; exit codes 0 and 1 both pass, and standard output comes back as
// UTF-8.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() > 1)
        stop(program.toStdString() + " failed: " + process.readAllStandardError().toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Holds one temporary device root with its factory database, a saved job and the stored results;
// results keeps the ids that both benchmarks read back.
struct Device {
    QTemporaryDir root;
    Job job;
    QList<ResultsIterator> results;

    // The root is set first, so the folders, the database file and the configuration's paths all
    // fall under it; the configuration is filled in before job.save() and the result saves that
    // follow.
    Device()
    {
        DeviceRoot::setRoot(root.path());
        QDir().mkpath(root.path() + QStringLiteral("/root/dataPartition/Database"));
        QDir().mkpath(root.path() + QStringLiteral("/root/mnt"));
        QString why;
        if (!buildFactoryDatabase(QStringLiteral(QM_SOURCE_DIR "/resources/sql/quilmark-sqlite.sql"),
                                  root.path() + QStringLiteral("/root/quilmark-sqlite.db"), &why))
            stop("factory database: " + why.toStdString());
        Configuration &config = Configuration::getInstance();
        config.DbDir = QStringLiteral("/root/dataPartition/Database");
        config.DbFile = QStringLiteral("quilmark-sqlite.db");
        config.WorkingDir = root.path();
        config.LastCalibrationDate = QStringLiteral("03/01/2026");
        config.ReportSize = 0;
        config.ShowImage = true;
        job.save();

        // The frame is rendered, then verified by qmverify into the folder out; its report.xml
        // becomes the report text of every stored result.
        const QString frame = root.filePath(QStringLiteral("dm.pgm"));
        run(QStringLiteral(QMRENDER_PATH), {"-b", "71", "-d", "QUILMARK DM", "--option2", "8", "--quiet", "--ppm",
                                            "6", "--dark", "110", "--light", "235", "-o", frame});
        const QString out = root.filePath(QStringLiteral("dm"));
        run(QStringLiteral(QMVERIFY_PATH), {"--set", "ImageAperture=2108", "--set", "DmxEnabled=1", frame, out});
        QFile report(out + QStringLiteral("/report.xml"));
        if (!report.open(QIODevice::ReadOnly))
            stop("no report");
        const QString xml = QString::fromUtf8(report.readAll());
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // The frame is encoded as a JPEG at quality 50 into jpeg through the buffer, and every
        // result carries these same bytes.
        QImage(frame).save(&buffer, "JPEG", 50);

        // One query object serves every update; it is prepared again on each pass of the loop.
        QSqlQuery time(QuilmarkDatabase::getInstance()->db());
        for (int n = 0; n < kExported; ++n) {
            ResultsIterator result;
            // The loop index, zero-padded to two digits, ends each id, so n = 3 appends "03" and
            // the ten ids stay distinct.
            result.verificationId = QStringLiteral("DM20260314T1015%1").arg(n, 2, 10, QLatin1Char('0'));
            VerificationDetails made(result.verificationId, &job, xml, 2);
            made.result->getVerificationData()->image = jpeg;
            if (!made.Save())
                stop("save failed");
            // A second apart, as the device stores them: ten file names.
            time.prepare(QStringLiteral("UPDATE verification_results SET verification_time = ? WHERE verification_id = ?"));
            // The seconds field takes the same padded index. The UPDATE comes after Save because
            // it needs the row to exist.
            time.addBindValue(QStringLiteral("2026-03-14 10:15:%1").arg(n, 2, 10, QLatin1Char('0')));
            time.addBindValue(result.verificationId);
            if (!time.exec())
                stop("time not set");
            results.append(result);
        }
    }
};

// Built on the first call, which comes before any timed loop, and then shared by both benchmarks.
Device &device()
{
    static Device *made = new Device;
    return *made;
}

// Each iteration reloads the first stored result by its id and converts it into the same folder.
void BM_GeneratePdf(benchmark::State &state)
{
    const QString id = device().results.first().verificationId;
    QTemporaryDir folder;
    for (auto _ : state) {
        VerificationDetails stored(id);
        if (!Utilities::GeneratePdf(&stored, folder.path())) {
            state.SkipWithError("not converted");
            return;
        }
    }
}

// Each iteration gets a fresh folder. wait() blocks until the worker's run ends, and posted events
// are then delivered before files is read.
void BM_ExportTenMerged(benchmark::State &state)
{
    Device &made = device();
    for (auto _ : state) {
        QTemporaryDir folder;
        ExportThread worker(made.results, folder.path());
        QStringList files;
        QObject::connect(&worker, &ExportThread::returnFiles, [&files](const QStringList &list) { files = list; });
        worker.start();
        worker.wait();
        QCoreApplication::sendPostedEvents();
        // The merged file's name comes from the current time. The drive object is rooted at the
        // device's mnt folder.
        const QString name = ExportDrive::mergedName(QDateTime::currentDateTime());
        const QString merged = QDir(folder.path()).filePath(name);
        ExportDrive onDrive(made.root.path() + QStringLiteral("/root/mnt"));
        onDrive.removeEarlierReports();
        // The count check comes first, so a short list never reaches the merge. The merge, the put
        // and the manifest must each succeed in turn, and any failure skips the benchmark.
        if (files.size() != kExported || !ExportDrive::merge(files, merged) || !onDrive.put(merged, name)
            || !onDrive.writeManifest()) {
            state.SkipWithError("not exported");
            return;
        }
    }
}

// One iteration per repetition, since a single conversion is slow; only the aggregates over the
// repetitions are reported.
BENCHMARK(BM_GeneratePdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportTenMerged)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
