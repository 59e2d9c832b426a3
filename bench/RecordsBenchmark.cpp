// Storing and reading back verifications in the results database: 1,000 of
// them, each with a JPEG of a rendered 1280 x 960 Code 39 frame (quality 50,
// as the main window stores it), its XML report, receipt text and settings.
// Saving builds the report model from the report text and saves it in one
// transaction; loading rebuilds the model from the stored row and report and
// reads the image. Compaction rewrites the database of the 1,000.

#include <benchmark/benchmark.h>

#include "app/records/FactoryDatabase.h"
#include "app/records/Job.h"
#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/records/Symbol.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "tests/app/results/Reports.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>

namespace {

const int kVerifications = 1000;

QByteArray frameJpeg()
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE39";
    spec.quietZones = true;
    spec.height = 30;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 4;
    // Sensor noise as a camera frame has it: it is what makes the JPEG large.
    frame.noiseSigma = 6;
    const std::vector<unsigned char> pixels = qmtest::renderFrame(qmtest::encodeSymbol(spec), frame).pixels;
    const QImage image(pixels.data(), 1280, 960, 1280, QImage::Format_Grayscale8);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 50);
    return jpeg;
}

struct Fixture {
    QTemporaryDir root;
    QByteArray image = frameJpeg();
    QString report = reports::linear();
    QString receipt = QString(900, QLatin1Char('r'));
    QString settings = QString(9000, QLatin1Char('s'));
    QString factory;
    Job job;

    Fixture()
    {
        DeviceRoot::setRoot(root.path());
        QDir().mkpath(root.path() + QStringLiteral("/root/dataPartition/Database"));
        factory = root.path() + QStringLiteral("/root/quilmark-sqlite.db");
        QString why;
        if (!buildFactoryDatabase(QStringLiteral(QM_SOURCE_DIR "/resources/sql/quilmark-sqlite.sql"), factory, &why)) {
            std::cerr << "factory database: " << why.toStdString() << std::endl;
            std::exit(1);
        }
        Configuration &config = Configuration::getInstance();
        config.DbDir = QStringLiteral("/root/dataPartition/Database");
        config.DbFile = QStringLiteral("quilmark-sqlite.db");
        config.LastCalibrationDate = QStringLiteral("03/01/2026");
    }

    // A new database holding the default job only.
    void freshDatabase()
    {
        QuilmarkDatabase::getInstance()->CloseDb();
        const QString path = QuilmarkDatabase::databasePath();
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        job.save();
    }

    static QString id(int n) { return QStringLiteral("00B09D0100A1B2C3-%1").arg(n, 6, 10, QLatin1Char('0')); }

    bool save(int n)
    {
        VerificationDetails details(id(n), &job, report, 1);
        VerificationData *data = details.result->getVerificationData();
        data->image = image;
        data->reportText = receipt;
        data->settings = settings;
        // Symbols added within one second share their time-based ids.
        for (Symbol *symbol : details.result->getSymbols())
            symbol->symbolId += QLatin1Char('-') + QString::number(n);
        return details.Save();
    }
};

// Wall time per verification, in seconds: saves wait for the disk.
benchmark::Counter perVerification(const benchmark::State &state)
{
    return benchmark::Counter(double(state.iterations() * kVerifications),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

Fixture &fixture()
{
    static Fixture *made = new Fixture;
    return *made;
}

void BM_SaveVerifications(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.freshDatabase();
        state.ResumeTiming();
        for (int n = 0; n < kVerifications; ++n) {
            if (!f.save(n)) {
                state.SkipWithError("save failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kVerifications);
    state.counters["per_verification"] = perVerification(state);
}

void BM_LoadVerifications(benchmark::State &state)
{
    Fixture &f = fixture();
    f.freshDatabase();
    for (int n = 0; n < kVerifications; ++n)
        f.save(n);
    for (auto _ : state) {
        for (int n = 0; n < kVerifications; ++n) {
            VerificationDetails details(Fixture::id(n));
            if (!details.initialised || details.result->getVerificationData()->image.size() != f.image.size()) {
                state.SkipWithError("load failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kVerifications);
    state.counters["per_verification"] = perVerification(state);
    state.counters["jpeg_bytes"] = double(f.image.size());
}

// The maintenance dialog's compaction (VACUUM after reconnecting) of a
// database holding the 1,000 verifications with their images.
void BM_CompactDatabase(benchmark::State &state)
{
    Fixture &f = fixture();
    f.freshDatabase();
    for (int n = 0; n < kVerifications; ++n)
        f.save(n);
    for (auto _ : state) {
        try {
            QuilmarkDatabase::getInstance()->CompactDb();
        } catch (const QueryFailedException &failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
    state.counters["file_bytes"] = double(QFileInfo(QuilmarkDatabase::databasePath()).size());
}

BENCHMARK(BM_SaveVerifications)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LoadVerifications)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CompactDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
