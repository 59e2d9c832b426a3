#include "app/dialogs/DebugDialog.h"
#include "app/shell/Configuration.h"
#include "app/shell/MessageDialog.h"

#include "tests/app/dialogs/DriveMessages.h"
#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/WidgetLookup.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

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
        ASSERT_TRUE(process.waitForFinished(10000));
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
