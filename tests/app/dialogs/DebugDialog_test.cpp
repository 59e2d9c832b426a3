#include "app/dialogs/DebugBundle.h"
#include "app/dialogs/DebugDialog.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/MessageDialog.h"

#include "tests/app/dialogs/DriveMessages.h"
#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/FailingRenames.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/Patience.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>

namespace {

// A device with its own shading file and configuration ("DmxEnabled" 0); the
// bundle is made with tar from a folder of the test's own.
class DebugDialogTest : public SettingsDialogTest
{
protected:
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        store([](Configuration &c) { c.DmxEnabled = 0; });
        deviceConf = read(QStringLiteral("qmzelto.conf"));
        ASSERT_FALSE(deviceConf.isEmpty());
        writeWork("advcal.dat", "device shading");
        source = QString::fromStdString(work.path()) + QStringLiteral("/bundle-source");
        outside = QString::fromStdString(work.path()) + QStringLiteral("/outside");
        QDir().mkpath(source + QStringLiteral("/debug/info"));
        QDir().mkpath(outside);
        QDir().mkpath(root + QStringLiteral("/root/mnt"));
    }

    void TearDown() override
    {
        gDebugMode = 0;
        config().reload();
        SettingsDialogTest::TearDown();
    }

    void writeWork(const char *name, const QByteArray &content)
    {
        QFile file(QString::fromStdString(work.file(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeSource(const QString &member, const QByteArray &content)
    {
        QFile file(source + QLatin1Char('/') + member);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // The other device's bundle: its image, shading file and configuration
    // with "DmxEnabled" 1.
    void writeGoodSource()
    {
        writeSource(QStringLiteral("debug/debug.pgm"), "P5 1 1 255 x");
        writeSource(QStringLiteral("debug/advcal.dat"), "bundle shading");
        QByteArray conf = deviceConf;
        conf.replace("<DmxEnabled>0</DmxEnabled>", "<DmxEnabled>1</DmxEnabled>");
        ASSERT_TRUE(conf.contains("<DmxEnabled>1</DmxEnabled>"));
        writeSource(QStringLiteral("debug/info/qmzelto.conf"), conf);
    }

    // Packs the source folder as "wdf.tar.gz" on the drive; extra arguments
    // go before the member list.
    void packToDrive(const QStringList &extra = {}, const QStringList &members = {QStringLiteral("./debug")})
    {
        run(QStringList({QStringLiteral("tar"), QStringLiteral("-czf"), root + QStringLiteral("/root/mnt/wdf.tar.gz")})
            + extra + members);
    }

    // Runs the command in the source folder; it must succeed.
    void run(const QStringList &command)
    {
        QProcess process;
        process.setWorkingDirectory(source);
        process.start(command.first(), command.mid(1));
        ASSERT_TRUE(process.waitForFinished(qmtest::kPatienceMs));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // Presses Load; "ask: TEXT" for each question box, "failure" for a
    // failure message.
    QStringList load()
    {
        DebugDialog dialog;
        dialog.show();
        return pressAnswering(child<QPushButton>(dialog, "loadButton"));
    }

    // The program's log as it stands.
    static QByteArray log() { return read(DeviceRoot::path(config().getLogFilePath())); }

    // The device's debug folder from an earlier load.
    void writeEarlierDebugFolder()
    {
        QDir(QStringLiteral("debug")).removeRecursively();
        QDir().mkpath(QStringLiteral("debug/info"));
        writeWork("debug/debug.pgm", "an earlier frame");
        writeWork("debug/info/qmzelto.conf", "an earlier configuration");
    }

    // The private folders of loads in the working folder.
    static QStringList privateFolders()
    {
        return QDir().entryList({QStringLiteral("debug-load-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
    }

    const QString kAsk = QStringLiteral(
        "ask: Please put the wdf file in the usb mounted drive and make sure it is namedwdf.tar.gz.");

    QByteArray deviceConf;
    QString source;
    QString outside;
};

TEST_F(DebugDialogTest, LoadTakesTheBundlesImageShadingAndSettingsAndKeepsTheDevicesOwn)
{
    writeGoodSource();
    packToDrive();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(load(), QStringList({kAsk, QStringLiteral("ask: Ready to proceed")}));
        EXPECT_EQ(gDebugMode, 1);
        EXPECT_EQ(read(QStringLiteral("debug/debug.pgm")), QByteArray("P5 1 1 255 x"));
        EXPECT_EQ(read(QStringLiteral("advcal.dat")), QByteArray("bundle shading"));
        // A second load keeps the device's own file, not the first bundle's.
        EXPECT_EQ(read(QStringLiteral("advcal.dat.keep")), QByteArray("device shading"));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("advcal1.dat.keep")));
        EXPECT_EQ(config().DmxEnabled, 1);
        EXPECT_EQ(read(QStringLiteral("qmzelto.conf")), deviceConf);
    }
}

TEST_F(DebugDialogTest, ABundleWithAForeignMemberIsRefusedWhole)
{
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"image as a link",
         [&] {
             QFile::remove(source + QStringLiteral("/debug/debug.pgm"));
             ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), source + QStringLiteral("/debug/debug.pgm")));
             packToDrive();
         }},
        {"a ../ member",
         [&] {
             writeSource(QStringLiteral("debug/x"), "escaped");
             packToDrive({QStringLiteral("-P"), QStringLiteral("--transform=s,^./debug/x$,../outside/x,")},
                         {QStringLiteral("./debug")});
         }},
        {"an absolute member",
         [&] {
             writeSource(QStringLiteral("debug/x"), "escaped");
             packToDrive({QStringLiteral("-P"), QStringLiteral("--transform=s,^./debug/x$,") + outside
                                                    + QStringLiteral("/x,")},
                         {QStringLiteral("./debug")});
         }},
        {"an unexpected name",
         [&] {
             writeSource(QStringLiteral("debug/update_script.sh"), "echo");
             packToDrive();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(source).removeRecursively();
        QDir().mkpath(source + QStringLiteral("/debug/info"));
        writeGoodSource();
        c.make();
        EXPECT_EQ(load(), QStringList({kAsk, QStringLiteral("failure")}));
        EXPECT_EQ(gDebugMode, 0);
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("debug/debug.pgm")));
        EXPECT_EQ(read(QStringLiteral("advcal.dat")), QByteArray("device shading"));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("advcal.dat.keep")));
        EXPECT_TRUE(QDir(outside).isEmpty());
        EXPECT_EQ(config().DmxEnabled, 0);
    }
}

// A bundle without the image a replay verifies (no member at all, only the
// folders, or every file but the image), or one holding the image twice (a
// second one appended to the archive), is refused before the debug folder of
// an earlier load is touched.
TEST_F(DebugDialogTest, ABundleWithoutItsImageOrWithAFileTwiceIsRefusedAndTheDebugFolderKept)
{
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"no member", [&] { packToDrive({QStringLiteral("-T"), QStringLiteral("/dev/null")}, {}); }},
        {"only the folders",
         [&] {
             packToDrive({QStringLiteral("--no-recursion")}, {QStringLiteral("./debug"), QStringLiteral("./debug/info")});
         }},
        {"no image",
         [&] {
             writeGoodSource();
             QFile::remove(source + QStringLiteral("/debug/debug.pgm"));
             packToDrive();
         }},
        {"the image twice",
         [&] {
             writeGoodSource();
             const QString plain = source + QStringLiteral("/wdf.tar");
             run({QStringLiteral("tar"), QStringLiteral("-cf"), plain, QStringLiteral("./debug")});
             writeSource(QStringLiteral("debug/debug.pgm"), "P5 1 1 255 y");
             run({QStringLiteral("tar"), QStringLiteral("-rf"), plain, QStringLiteral("./debug/debug.pgm")});
             run({QStringLiteral("gzip"), plain});
             const QString onDrive = root + QStringLiteral("/root/mnt/wdf.tar.gz");
             QFile::remove(onDrive);
             ASSERT_TRUE(QFile::rename(plain + QStringLiteral(".gz"), onDrive));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(source).removeRecursively();
        QDir().mkpath(source + QStringLiteral("/debug/info"));
        QDir().mkpath(QStringLiteral("debug/info"));
        writeWork("debug/debug.pgm", "an earlier frame");
        writeWork("debug/info/qmzelto.conf", "an earlier configuration");
        c.make();
        EXPECT_EQ(load(), QStringList({kAsk, QStringLiteral("failure")}));
        EXPECT_EQ(gDebugMode, 0);
        EXPECT_EQ(read(QStringLiteral("debug/debug.pgm")), QByteArray("an earlier frame"));
        EXPECT_EQ(read(QStringLiteral("debug/info/qmzelto.conf")), QByteArray("an earlier configuration"));
        EXPECT_EQ(read(QStringLiteral("advcal.dat")), QByteArray("device shading"));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("advcal.dat.keep")));
        EXPECT_EQ(config().DmxEnabled, 0);
    }
}

// Each entry of the working folder and below, but for the device's own
// folder, the test's bundle sources and the log: "path: content" for a file
// (its size and checksum when large), "path/" for a folder, "path -> target"
// for a link.
QStringList workingFolder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString path = QDir(folder).relativeFilePath(entry.filePath());
        const QString top = path.section(QLatin1Char('/'), 0, 0);
        if (top == QLatin1String("device") || top == QLatin1String("bundle-source") || top == QLatin1String("outside")
            || path == QLatin1String("qmzelto.log"))
            continue;
        if (entry.isSymLink()) {
            found << path + QStringLiteral(" -> ") + entry.symLinkTarget();
        } else if (entry.isDir()) {
            found << path + QLatin1Char('/');
        } else {
            QFile file(entry.filePath());
            const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
            found << path + QStringLiteral(": ")
                         + (content.size() <= 64 ? QString::fromLatin1(content)
                                                 : QStringLiteral("%1 bytes, md5 %2")
                                                       .arg(content.size())
                                                       .arg(QString::fromLatin1(
                                                           QCryptographicHash::hash(content, QCryptographicHash::Md5)
                                                               .toHex())));
        }
    }
    found.sort();
    return found;
}

// While it lives, no file this process or a program it starts writes may
// grow past the limit: a write past it fails (EFBIG), as one on a file
// system that fills up does (ENOSPC), rather than ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0) << std::strerror(errno);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
    }

private:
    rlimit previous{};
    void (*previousSignal)(int) = SIG_DFL;
};

// A load that fails part way, once its bundle is on the device: a write
// that the file system refuses at a chosen byte while the bundle is
// unpacked (its log is large, its archive small), a working
// folder whose shading file cannot be set aside, or a configuration the
// program cannot read. The device's debug folder from an earlier load, its
// shading file, its configuration file and its settings in force are as
// they were, nothing is left behind, and the message says why.
TEST_F(DebugDialogTest, ALoadThatFailsPartWayLeavesTheDeviceAsItWas)
{
    const rlim_t kFailingByte = 256 * 1024;
    struct Case {
        const char *what;
        std::function<void()> prepare;
        const char *why;
        bool limitWrites;
        const char *logged;  // tar's words, which the log keeps
    };
    const Case cases[] = {
        {"a write fails",
         [&] {
             writeSource(QStringLiteral("debug/info/qmzelto.log"),
                         QByteArray("2026-03-14T10:15:03 the other device's log line\n").repeated(80000));
         },
         "The device could not unpack it; its storage may be full.", true, "./debug/info/qmzelto.log"},
        {"the shading file in place is no file",
         [&] {
             writeWork("advcal.dat.keep", "device shading kept by an earlier load");
             QFile::remove(QString::fromStdString(work.file("advcal.dat")));
             QDir().mkpath(QString::fromStdString(work.file("advcal.dat")));
             writeWork("advcal.dat/inside", "not a shading file");
         },
         "advcal.dat is not a file", false, nullptr},
        {"an unreadable configuration",
         [&] { writeSource(QStringLiteral("debug/info/qmzelto.conf"), "<Configuration><General>"); },
         "Its configuration cannot be read", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QString::fromStdString(work.file("advcal.dat"))).removeRecursively();
        QFile::remove(QString::fromStdString(work.file("advcal.dat.keep")));
        writeWork("advcal.dat", "device shading");
        QDir(source).removeRecursively();
        QDir().mkpath(source + QStringLiteral("/debug/info"));
        writeGoodSource();
        c.prepare();
        packToDrive();
        QDir(QStringLiteral("debug")).removeRecursively();
        QDir().mkpath(QStringLiteral("debug/info"));
        writeWork("debug/debug.pgm", "an earlier frame");
        writeWork("debug/advcal.dat", "an earlier bundle's shading");
        writeWork("debug/info/qmzelto.conf", "an earlier configuration");
        writeWork("debug/info/qmzelto.log", "an earlier log");
        const QStringList before = workingFolder(QString::fromStdString(work.path()));

        QStringList failures;
        QStringList seen;
        {
            std::optional<FileSizeLimit> limit;
            if (c.limitWrites)
                limit.emplace(kFailingByte);
            DebugDialog dialog;
            dialog.show();
            seen = pressAnswering(child<QPushButton>(dialog, "loadButton"), {}, {}, &failures);
        }
        EXPECT_EQ(seen, QStringList({kAsk, QStringLiteral("failure")}));
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.first().contains(QLatin1String(c.why))) << failures.first().toStdString();
        EXPECT_TRUE(failures.first().endsWith(QLatin1String(" Nothing on the device was changed.")))
            << failures.first().toStdString();
        if (c.logged) {
            EXPECT_TRUE(log().contains(c.logged)) << log().toStdString();
        }
        EXPECT_EQ(workingFolder(QString::fromStdString(work.path())), before);
        EXPECT_EQ(gDebugMode, 0);
        EXPECT_EQ(config().DmxEnabled, 0);
        EXPECT_EQ(read(QStringLiteral("qmzelto.conf")), deviceConf);
    }
}

// A bundle cut short on its way to the drive: the operator reads that it is
// damaged and that nothing changed; tar's own words go to the log.
TEST_F(DebugDialogTest, ACutShortBundleIsCalledDamagedAndTarsWordsAreLogged)
{
    writeGoodSource();
    writeSource(QStringLiteral("debug/info/qmzelto.log"),
                QByteArray("2026-03-14T10:15:03 the other device's log line\n").repeated(2000));
    packToDrive();
    QFile archive(root + QStringLiteral("/root/mnt/wdf.tar.gz"));
    ASSERT_GT(archive.size(), 200);
    ASSERT_TRUE(archive.resize(archive.size() / 2));
    writeEarlierDebugFolder();
    const QStringList before = workingFolder(QString::fromStdString(work.path()));

    QStringList failures;
    {
        DebugDialog dialog;
        dialog.show();
        EXPECT_EQ(pressAnswering(child<QPushButton>(dialog, "loadButton"), {}, {}, &failures),
                  QStringList({kAsk, QStringLiteral("failure")}));
    }
    EXPECT_EQ(failures, QStringList({QStringLiteral(
                            "The bundle was not loaded. It is damaged or incomplete. Nothing on the device was changed.")}));
    EXPECT_TRUE(log().contains("tar exited with code 2")) << log().toStdString();
    EXPECT_TRUE(log().contains("unexpected end of file")) << log().toStdString();
    EXPECT_EQ(workingFolder(QString::fromStdString(work.path())), before);
    EXPECT_EQ(gDebugMode, 0);
    EXPECT_EQ(config().DmxEnabled, 0);
}

// A load that fails once the device's debug folder is moved aside, and whose
// rename back fails as well: the bundle's folder not taken in (its rename
// and the rename back fail), or a shading file not set aside (an earlier
// one's name is taken) and the bundle's folder not moved back out. The
// device's folder stays whole in the private folder, where the message says
// it is, and the next start puts it back.
TEST_F(DebugDialogTest, ALoadWhoseUndoFailsKeepsTheDevicesDebugFolderWhereItsMessageSays)
{
    const auto name = [](const std::string &path) { return path.substr(path.rfind('/') + 1); };
    const auto inPrivate = [](const std::string &path) { return path.find("/debug-load-") != std::string::npos; };
    struct Case {
        const char *what;
        std::function<void()> prepare;
        qmtest::FailingRenames::Rule rule;
        int failed;
        const char *debugUntilRestart;  // the image ./debug holds, or nothing
    };
    const Case cases[] = {
        {"the bundle's folder not taken in", [] {},
         [&](const std::string &from, const std::string &) {
             return inPrivate(from) && (name(from) == "debug" || name(from) == "replaced");
         },
         2, nullptr},
        {"a shading file not set aside",
         [&] {
             writeWork("advcal.dat.keep", "device shading kept by an earlier load");
             writeWork("advcal.dat", "an earlier bundle's shading");
             writeWork("advcal.dat.replaced", "left by a load that ended half-way");
         },
         [&](const std::string &, const std::string &to) { return inPrivate(to) && name(to) == "debug"; }, 1,
         "P5 1 1 255 x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *leftover : {"advcal.dat.keep", "advcal.dat.replaced"})
            QFile::remove(QString::fromStdString(work.file(leftover)));
        writeWork("advcal.dat", "device shading");
        QDir(source).removeRecursively();
        QDir().mkpath(source + QStringLiteral("/debug/info"));
        writeGoodSource();
        packToDrive();
        writeEarlierDebugFolder();
        c.prepare();

        QStringList failures;
        QStringList seen;
        {
            const qmtest::FailingRenames failing(c.rule);
            DebugDialog dialog;
            dialog.show();
            seen = pressAnswering(child<QPushButton>(dialog, "loadButton"), {}, {}, &failures);
            EXPECT_EQ(static_cast<int>(failing.failed().size()), c.failed);
        }
        EXPECT_EQ(seen, QStringList({kAsk, QStringLiteral("failure")}));
        ASSERT_EQ(failures.size(), 1);
        const QString message = failures.first();
        EXPECT_TRUE(message.startsWith(QLatin1String("The bundle was not loaded. "))) << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("Nothing on the device was changed"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String("it goes back in place when the program next starts.")))
            << message.toStdString();
        const QRegularExpressionMatch said =
            QRegularExpression(QStringLiteral("Until then the debug folder that was on the device is in (.+)\\.$"))
                .match(message);
        ASSERT_TRUE(said.hasMatch()) << message.toStdString();
        const QString kept = said.captured(1);
        EXPECT_TRUE(QFileInfo(kept).isAbsolute()) << kept.toStdString();
        EXPECT_EQ(read(kept + QStringLiteral("/debug.pgm")), QByteArray("an earlier frame"));
        EXPECT_EQ(read(kept + QStringLiteral("/info/qmzelto.conf")), QByteArray("an earlier configuration"));
        EXPECT_EQ(read(QStringLiteral("debug/debug.pgm")), QByteArray(c.debugUntilRestart));
        EXPECT_EQ(gDebugMode, 0);
        EXPECT_EQ(config().DmxEnabled, 0);

        DebugBundle::putBackUnfinishedLoads();
        EXPECT_EQ(read(QStringLiteral("debug/debug.pgm")), QByteArray("an earlier frame"));
        EXPECT_EQ(read(QStringLiteral("debug/info/qmzelto.conf")), QByteArray("an earlier configuration"));
        EXPECT_TRUE(privateFolders().isEmpty()) << privateFolders().join(QLatin1Char(' ')).toStdString();
    }
}

// The question is long: on a window system's screen wider than the device's
// it still wraps inside the device's.
TEST_F(DebugDialogTest, TheLoadQuestionWrapsInsideTheScreen)
{
    onWideScreen([&] {
        QStringList faults;
        DebugDialog dialog;
        dialog.show();
        const QStringList seen =
            pressAnswering(child<QPushButton>(dialog, "loadButton"), [&] { faults << messageBoxFaults(); });
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.first(), kAsk);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    });
}

TEST_F(DebugDialogTest, WithoutABundleOnTheDriveNothingChanges)
{
    EXPECT_EQ(load(), QStringList({kAsk, QStringLiteral("failure")}));
    EXPECT_EQ(gDebugMode, 0);
    EXPECT_EQ(read(QStringLiteral("advcal.dat")), QByteArray("device shading"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("advcal.dat.keep")));
}

}  // namespace
