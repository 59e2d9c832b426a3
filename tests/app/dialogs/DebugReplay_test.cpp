// A debug bundle taken from one device and replayed on another: the export
// of the first device's verification, its Load on the second and the second
// device's Verify in its main window, then the second device's restart.

#include "app/dialogs/DebugBundle.h"
#include "app/dialogs/DebugDialog.h"
#include "app/dialogs/GeneralSettingsPanel.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PushButtonBrowser.h"

#include "tests/app/dialogs/DialogFixtures.h"
#include "tests/app/dialogs/DriveMessages.h"
#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/Patience.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>

#include <zint.h>

namespace {

const char kOwnKey[] = "ZGV2aWNlIEIncyBvd24ga2V5IG9mIDMyIGJ5dGVzISE=";
const char kBundleKey[] = "YnVuZGxlIGtleSB0aGF0IG5ldmVyIGNvdW50cyEhISE=";

// A camera frame of the symbol, with its quiet zones.
void writeSymbolFrame(int symbology, const char *data, double pixelsPerModule, const QString &path)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.quietZones = true;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = pixelsPerModule;
    qmtest::writePgm(qmtest::renderFrame(qmtest::encodeSymbol(spec), frame), path.toStdString());
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Device A (a plain device folder of its own) has verified a Data Matrix in
// debug mode with Data Matrix switched on; device B is the simulated device
// of the fixture, with Data Matrix off, its own shading file, its own update
// key and a Code 39 in front of its camera. Each device has its own working
// folder, which is the program's current directory while it runs.
class DebugReplayTest : public DialogWindowTest
{
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        base = QString::fromStdString(work.path());
        rootA = base + QStringLiteral("/deviceA");
        workA = base + QStringLiteral("/workA");
        workB = base + QStringLiteral("/workB");
        for (const QString &folder : {rootA + QStringLiteral("/root/mnt"), workA, workB,
                                      root + QStringLiteral("/root/mnt")})
            QDir().mkpath(folder);
        set(config().DmxEnabled, 0);
        set(config().UpdatePublicKey, QString());
        set(config().WorkingDir, workA);
        set(config().ConfigDir, workA);
    }

    void TearDown() override
    {
        window.reset();
        gDebugMode = 0;
        QDir::setCurrent(base);
        DialogWindowTest::TearDown();
    }

    static Configuration &config() { return Configuration::getInstance(); }

    // Device A exports its bundle; the bundle's path on A's drive.
    QString exportOnDeviceA()
    {
        DeviceRoot::setRoot(rootA);
        QDir::setCurrent(workA);
        config().WorkingDir = workA;
        config().ConfigDir = workA;
        config().DmxEnabled = 1;
        config().UpdatePublicKey = QLatin1String(kBundleKey);
        writeSymbolFrame(BARCODE_DATAMATRIX, "QUILMARK", 12, workA + QStringLiteral("/debug.pgm"));
        qmtest::writeFile((workA + QStringLiteral("/advcal.dat")).toStdString(), "shading of A");
        {
            GeneralSettingsPanel panel;
            panel.show();
            const QStringList seen = pressAnswering(child<QPushButton>(panel, "exportButton"));
            EXPECT_EQ(seen.size(), 1);
        }
        const QStringList bundles =
            QDir(rootA + QStringLiteral("/root/mnt")).entryList({QStringLiteral("bw_debug-*.tar.gz")}, QDir::Files);
        EXPECT_EQ(bundles.size(), 1);
        return bundles.isEmpty() ? QString() : rootA + QStringLiteral("/root/mnt/") + bundles.first();
    }

    // Device B as it starts: its own configuration file, shading file and
    // camera frame; the bundle on its drive as "wdf.tar.gz".
    void prepareDeviceB(const QString &bundle)
    {
        DeviceRoot::setRoot(root);
        QDir::setCurrent(workB);
        config().WorkingDir = workB;
        config().ConfigDir = workB;
        config().DmxEnabled = 0;
        config().UpdatePublicKey = QLatin1String(kOwnKey);
        ASSERT_TRUE(config().Save());
        config().reload();
        ownConf = fileContent(workB + QStringLiteral("/qmzelto.conf"));
        ASSERT_TRUE(ownConf.contains("<DmxEnabled>0</DmxEnabled>"));
        qmtest::writeFile((workB + QStringLiteral("/advcal.dat")).toStdString(), "shading of B");
        ASSERT_TRUE(QFile::copy(bundle, root + QStringLiteral("/root/mnt/wdf.tar.gz")));
        writeSymbolFrame(BARCODE_CODE39, "CODE39", 4, root + QStringLiteral("/frames/01-symbol.pgm"));
    }

    QStringList load()
    {
        DebugDialog dialog;
        dialog.show();
        return pressAnswering(child<QPushButton>(dialog, "loadButton"));
    }

    // Go Live, then Verify, in the main window; the data shown, or empty when
    // no result came.
    QString verifyInWindow()
    {
        auto *button = window->findChild<QPushButton *>(QStringLiteral("verifyButton"));
        if (!button) {
            ADD_FAILURE() << "no verify button";
            return QString();
        }
        button->click();
        if (!waitFor([&] { return window->state() == MainWindow::Live; }, qmtest::kPatienceMs)) {
            ADD_FAILURE() << "not live";
            return QString();
        }
        button->click();
        if (!waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs)) {
            ADD_FAILURE() << "no result";
            return QString();
        }
        const QList<PushButtonBrowser *> shown = window->findChildren<PushButtonBrowser *>();
        return shown.isEmpty() ? QString() : shown.first()->toPlainText();
    }

    QString storedData() const
    {
        const QStringList found = rows(QStringLiteral("SELECT raw_data FROM verification_results WHERE "
                                                      "verification_id = '%1'")
                                           .arg(window->verificationId()));
        return found.size() == 1 ? found.first() : QString();
    }

    QString base, rootA, workA, workB;
    QByteArray ownConf;
};

TEST_F(DebugReplayTest, ABundleFromOneDeviceRepeatsItsVerificationOnAnotherUntilItRestarts)
{
    const QString bundle = exportOnDeviceA();
    ASSERT_FALSE(bundle.isEmpty());
    prepareDeviceB(bundle);
    startWindow();

    const QString ask = QStringLiteral(
        "ask: Please put the wdf file in the usb mounted drive and make sure it is namedwdf.tar.gz.");
    ASSERT_EQ(load(), QStringList({ask, QStringLiteral("ask: Ready to proceed")}));
    ASSERT_EQ(gDebugMode, 1);
    // The bundle's settings are in force, but not its update key.
    EXPECT_EQ(config().DmxEnabled, 1);
    EXPECT_EQ(config().UpdatePublicKey, QLatin1String(kOwnKey));
    EXPECT_EQ(fileContent(workB + QStringLiteral("/advcal.dat")), QByteArray("shading of A"));
    EXPECT_EQ(fileContent(workB + QStringLiteral("/advcal.dat.keep")), QByteArray("shading of B"));

    // The bundle's image with the bundle's settings: B reads the Data Matrix
    // its own settings leave unread.
    EXPECT_EQ(verifyInWindow(), QStringLiteral("QUILMARK"));
    EXPECT_EQ(storedData(), QStringLiteral("QUILMARK"));
    EXPECT_EQ(fileContent(workB + QStringLiteral("/qmzelto.conf")), ownConf);

    // A second Load keeps B's own shading file aside, not A's.
    ASSERT_EQ(load(), QStringList({ask, QStringLiteral("ask: Ready to proceed")}));
    EXPECT_EQ(fileContent(workB + QStringLiteral("/advcal.dat.keep")), QByteArray("shading of B"));
    EXPECT_EQ(fileContent(workB + QStringLiteral("/qmzelto.conf")), ownConf);

    // The restart: a new program, debug mode off, B's own file read again.
    window.reset();
    gDebugMode = 0;
    config().reload();
    startWindow();
    EXPECT_EQ(fileContent(workB + QStringLiteral("/advcal.dat")), QByteArray("shading of B"));
    EXPECT_FALSE(QFileInfo::exists(workB + QStringLiteral("/advcal.dat.keep")));
    EXPECT_EQ(config().DmxEnabled, 0);
    EXPECT_EQ(config().UpdatePublicKey, QLatin1String(kOwnKey));
    // Captures come from B's camera again.
    EXPECT_EQ(verifyInWindow(), QStringLiteral("*CODE39*"));
    EXPECT_EQ(storedData(), QStringLiteral("*CODE39*"));
}

// A program ended while it loaded a bundle: its private folder is left in
// the working folder, with the device's own debug folder in it when the load
// had moved that aside. Beside it lie folders and a link whose names are
// near the load's own but not of its pattern.
class UnfinishedLoadTest : public DialogWindowTest
{
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        working = QString::fromStdString(work.path());
        outside = working + QStringLiteral("/outside");
        write(outside + QStringLiteral("/kept.txt"), "not the program's");
        for (const char *name : kOtherNames)
            write(QLatin1String(name) + QStringLiteral("/replaced/debug.pgm"), "another folder's");
        ASSERT_TRUE(QFile::link(outside, QStringLiteral("debug-load-LiNkEd")));
        write(QStringLiteral("debug-load-FiLeAb"), "a file of the load's name");
    }

    static void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        qmtest::writeFile(path.toStdString(), content.toStdString());
    }

    // A debug folder whose image holds the text.
    static void debugFolder(const QString &folder, const QByteArray &image)
    {
        write(folder + QStringLiteral("/debug.pgm"), image);
        write(folder + QStringLiteral("/info/qmzelto.conf"), image + " settings");
    }

    // Folders whose names a load never makes: too short, too long, a digit,
    // another word.
    static constexpr const char *kOtherNames[] = {"debug-load-abc", "debug-load-AbCdEfG", "debug-load-Ab1dEf",
                                                  "debug-loader-AbCdEf"};

    QString working, outside;
};

TEST_F(UnfinishedLoadTest, TheNextStartPutsTheDevicesDebugFolderBackAndRemovesOnlyTheLoadsFolder)
{
    const QString load = QStringLiteral("debug-load-QwErTy");
    struct Case {
        const char *what;
        std::function<void()> leave;
        const char *debugAfterStart;
    };
    const Case cases[] = {
        {"while it unpacked",
         [&] {
             debugFolder(QStringLiteral("debug"), "device frame");
             write(load + QStringLiteral("/debug/debug.pgm"), "part of the bundle's fr");
         },
         "device frame"},
        {"between its two renames",
         [&] {
             debugFolder(load + QStringLiteral("/replaced"), "device frame");
             debugFolder(load + QStringLiteral("/debug"), "bundle frame");
         },
         "device frame"},
        {"while it put the shading files in place",
         [&] {
             debugFolder(QStringLiteral("debug"), "bundle frame");
             debugFolder(load + QStringLiteral("/replaced"), "device frame");
         },
         "device frame"},
        {"while it removed its folder, once done",
         [&] {
             debugFolder(QStringLiteral("debug"), "bundle frame");
             write(load + QStringLiteral("/discarded/info/qmzelto.conf"), "part of the device's settings");
         },
         "bundle frame"},
        {"with no debug folder of the device's own",
         [&] { write(load + QStringLiteral("/debug/debug.pgm"), "part of the bundle's fr"); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QStringLiteral("debug")).removeRecursively();
        c.leave();
        startWindow();
        ASSERT_TRUE(waitForStart(*window));
        const QByteArray image = fileContent(QStringLiteral("debug/debug.pgm"));
        EXPECT_EQ(image, QByteArray(c.debugAfterStart));
        if (c.debugAfterStart) {
            EXPECT_EQ(fileContent(QStringLiteral("debug/info/qmzelto.conf")), image + " settings");
        }
        EXPECT_FALSE(QFileInfo::exists(load));
        for (const char *name : kOtherNames)
            EXPECT_EQ(fileContent(QLatin1String(name) + QStringLiteral("/replaced/debug.pgm")),
                      QByteArray("another folder's"))
                << name;
        EXPECT_EQ(QFileInfo(QStringLiteral("debug-load-LiNkEd")).symLinkTarget(), outside);
        EXPECT_EQ(fileContent(outside + QStringLiteral("/kept.txt")), QByteArray("not the program's"));
        EXPECT_EQ(fileContent(QStringLiteral("debug-load-FiLeAb")), QByteArray("a file of the load's name"));
        window.reset();
    }
}

// A program ended while it put a bundle's shading files in place: their
// copies ("advcal.dat.load") and an earlier bundle's file set aside
// ("advcal.dat.replaced") are left in the working folder beside the device's
// own kept file. Beside them lie a name the load never makes and a link to a
// file outside.
class UnfinishedShadingTest : public UnfinishedLoadTest
{
protected:
    void SetUp() override
    {
        UnfinishedLoadTest::SetUp();
        write(QStringLiteral("advcal2.dat.load"), "another file's");
        write(outside + QStringLiteral("/shading.dat"), "shading outside");
    }

    // A start of the program, which must end with the folder's other entries
    // as they were.
    void start()
    {
        startWindow();
        ASSERT_TRUE(waitForStart(*window));
        EXPECT_EQ(fileContent(QStringLiteral("advcal2.dat.load")), QByteArray("another file's"));
        EXPECT_EQ(fileContent(outside + QStringLiteral("/shading.dat")), QByteArray("shading outside"));
        window.reset();
    }

    // Packs a bundle with its image and shading file; its path.
    QString bundle()
    {
        const QString source = working + QStringLiteral("/bundle-source");
        write(source + QStringLiteral("/debug/debug.pgm"), "P5 1 1 255 x");
        write(source + QStringLiteral("/debug/advcal.dat"), "bundle shading");
        const QString archive = working + QStringLiteral("/bundle.tar.gz");
        QProcess tar;
        tar.setWorkingDirectory(source);
        tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("./debug")});
        EXPECT_TRUE(tar.waitForFinished(qmtest::kPatienceMs));
        EXPECT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().toStdString();
        return archive;
    }
};

TEST_F(UnfinishedShadingTest, TheNextStartPutsBackOrDropsWhatTheShadingFilesLeft)
{
    const QString link = outside + QStringLiteral("/shading.dat");
    struct Case {
        const char *what;
        std::function<void()> leave;
        const char *advcalAfterStart;  // nothing: no file in place
        QStringList gone;
    };
    const Case cases[] = {
        {"after the bundle's file was put in place",
         [] {
             write(QStringLiteral("advcal.dat"), "bundle shading");
             write(QStringLiteral("advcal.dat.replaced"), "an earlier bundle's shading");
             write(QStringLiteral("advcal.dat.load"), "bundle sh");
             write(QStringLiteral("advcal1.dat.load"), "bundle factors");
         },
         "bundle shading",
         {QStringLiteral("advcal.dat.replaced"), QStringLiteral("advcal.dat.load"),
          QStringLiteral("advcal1.dat.load")}},
        {"between setting the file in place aside and putting the bundle's there",
         [] {
             write(QStringLiteral("advcal.dat.replaced"), "an earlier bundle's shading");
             write(QStringLiteral("advcal.dat.load"), "bundle shading");
         },
         "an earlier bundle's shading", {QStringLiteral("advcal.dat.replaced"), QStringLiteral("advcal.dat.load")}},
        {"with links of the load's names",
         [&] {
             ASSERT_TRUE(QFile::link(link, QStringLiteral("advcal.dat.replaced")));
             ASSERT_TRUE(QFile::link(link, QStringLiteral("advcal.dat.load")));
             write(QStringLiteral("advcal1.dat.replaced"), "an earlier bundle's factors");
         },
         nullptr, {QStringLiteral("advcal1.dat.replaced")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"advcal.dat", "advcal.dat.replaced", "advcal.dat.load", "advcal1.dat",
                                 "advcal1.dat.replaced", "advcal1.dat.load"})
            QFile::remove(QLatin1String(name));
        c.leave();
        start();
        EXPECT_EQ(fileContent(QStringLiteral("advcal.dat")), QByteArray(c.advcalAfterStart));
        EXPECT_EQ(QFileInfo::exists(QStringLiteral("advcal.dat")), c.advcalAfterStart != nullptr);
        for (const QString &name : c.gone)
            EXPECT_FALSE(QFileInfo(name).exists() || QFileInfo(name).isSymLink()) << name.toStdString();
    }
    // The links of the last case are left as they were; the load's own
    // copy of the other file went back in place.
    EXPECT_EQ(QFileInfo(QStringLiteral("advcal.dat.replaced")).symLinkTarget(), link);
    EXPECT_EQ(QFileInfo(QStringLiteral("advcal.dat.load")).symLinkTarget(), link);
    EXPECT_EQ(fileContent(QStringLiteral("advcal1.dat")), QByteArray("an earlier bundle's factors"));
}

// The leftovers no longer refuse a load: the first load of a run keeps the
// device's own file aside, the second sets the first bundle's aside, which
// a leftover of that name used to forbid.
TEST_F(UnfinishedShadingTest, LoadsAfterTheStartPutTheirShadingInPlace)
{
    write(QStringLiteral("advcal.dat"), "device shading");
    write(QStringLiteral("advcal.dat.replaced"), "an earlier bundle's shading");
    write(QStringLiteral("advcal.dat.load"), "bundle sh");
    start();
    const QString archive = bundle();
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        QString error;
        EXPECT_TRUE(DebugBundle::load(archive, &error)) << error.toStdString();
        EXPECT_EQ(fileContent(QStringLiteral("advcal.dat")), QByteArray("bundle shading"));
        EXPECT_EQ(fileContent(QStringLiteral("advcal.dat.keep")), QByteArray("device shading"));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("advcal.dat.replaced")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("advcal.dat.load")));
    }
}

}  // namespace
