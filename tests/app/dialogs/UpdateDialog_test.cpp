/*
 * Drives UpdateDialog end to end against a fake machine root. Each test writes a kernel command
 * line, packs and signs a real package onto the fake USB drive, presses a dialog button and
 * answers every modal message that follows. The fixture's press helper collects the titled prompts
 * the operator answered, and keeps the button-less messages shown while unpacking in progress.
 * Expectations are then read from CommandRunner's recorded commands and working directories, from
 * the programs the machine ran, and from what is left on the drive and in the test's folders. The
 * last test starts the main window instead, to see that the update dialog comes before it.
 */
#include "app/dialogs/UpdateDialog.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/MessageDialog.h"

#include "tests/app/dialogs/DialogFixtures.h"
#include "tests/app/dialogs/DriveMessages.h"
#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/app/dialogs/UpdatePackages.h"
#include "tests/support/LeftOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

const QString kPowerOff = QStringLiteral("/sbin/poweroff");
// The power-off step: ten runs of the program.
const QStringList kTenPowerOffs = [] {
    QStringList runs;
    for (int i = 0; i < 10; ++i)
        runs << kPowerOff;
    return runs;
}();

// What the operator saw in one modal run of the update's message: its title
// and message.
struct Seen {
    QString title;
    QString message;
};

// Returns the text of the named label under the dialog, or an empty string when there is no such
// label, so a missing label shows up as a failed comparison rather than a crash.
QString labelText(QWidget *dialog, const char *name)
{
    auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QString();
}

// A device started from its update partition, its update key that of the
// test's maker, and a package of a script and a payload that the maker packs
// and signs onto the USB drive.
class UpdateDialogTest : public SettingsDialogTest
{
protected:
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        // The fake root and work folder come from the parent fixture; source holds the files to
        // pack, outside is a folder no package member may reach, and drive is the mount point
        // inside the fake root where the package is placed.
        base = QString::fromStdString(work.path());
        source = base + QStringLiteral("/source");
        outside = base + QStringLiteral("/outside");
        drive = root + QStringLiteral("/root/mnt");
        package = drive + QStringLiteral("/qmzelto_update.dat");
        QDir().mkpath(outside);
        QDir().mkpath(drive);
        // sizeof counts the literal's implicit terminator, so subtracting one keeps the explicit
        // NUL: the written command line ends in one NUL byte and names root=/dev/mmcblk0p6, the
        // root these tests use to let the update go on.
        static const char kUpdateLine[] = "console=ttyS2 root=/dev/mmcblk0p6 rw\0";
        put(QStringLiteral("/proc/cmdline"), QByteArray(kUpdateLine, sizeof kUpdateLine - 1));
        // The device holds the maker's own public key, so every package packAndSign makes
        // verifies; cases that need a refusal spoil the signature or the key afterwards.
        maker = std::make_unique<qmtest::UpdateKey>(base + QStringLiteral("/keys"), QStringLiteral("maker"));
        config().UpdatePublicKey = maker->devicePublicKey();
        config().softwareVersion = QStringLiteral("4.2.1");
        // Script runs report exit code 0 unless a test sets another; TearDown sets it back because
        // the setting is static and would otherwise carry into later tests.
        CommandRunner::setRecordedExitCode(QStringLiteral("update_script.sh"), 0);
        writeSource();
    }

    void TearDown() override
    {
        // The configuration outlives the test, so the key and version set in SetUp are cleared
        // here.
        config().UpdatePublicKey.clear();
        config().softwareVersion.clear();
        CommandRunner::setRecordedExitCode(QStringLiteral("update_script.sh"), 0);
        SettingsDialogTest::TearDown();
    }

    void writeSource()
    {
        // Removing the folder first drops anything a case left behind, such as the symbolic link
        // one case puts in place of the script.
        QDir(source).removeRecursively();
        qmtest::writeBytes(source + QStringLiteral("/update_script.sh"), "#!/bin/sh\necho updated > marker\n");
        qmtest::writeBytes(source + QStringLiteral("/payload.bin"), "new program");
    }

    // Extra arguments reach tar before the member list, which lets cases rename members with
    // --transform and keep absolute names with -P; the signature is written after packing, so it
    // always matches the archive as built.
    void packAndSign(const QStringList &extra = {},
                     const QStringList &members = {QStringLiteral("./update_script.sh"), QStringLiteral("./payload.bin")})
    {
        QFile::remove(package);
        qmtest::packFolder(source, package, members, extra);
        maker->sign(package, package + QStringLiteral(".sig"));
    }

    // Presses a button of a shown update dialog; each modal run of the
    // message is listed and answered with OK, or with Cancel while cancelFirst
    // holds for the first; with pressAgain the button is pressed again before
    // the first is answered. A dialog left open fails the test.
    std::vector<Seen> press(const char *button, bool cancelFirst = false, bool pressAgain = false)
    {
        UpdateDialog dialog;
        dialog.show();
        // progress is a fixture member, so it is emptied on each press; a test that presses twice
        // sees only the second run's messages.
        progress.clear();
        std::vector<Seen> seen;
        qmtest::DialogAnswers answers;
        answers.start(
            [&] {
                // Each call looks at whichever MessageDialog is visible at that moment; none
                // visible means there is nothing to answer yet.
                auto *message = qmtest::visibleWidget<MessageDialog>();
                if (!message)
                    return;
                auto *ok = message->findChild<QPushButton *>(QStringLiteral("okButton"));
                // A message without a visible OK button is one shown while work goes on; it is
                // noted only when it differs from the last one noted, since the same message can
                // be seen on several calls.
                if (!ok || !ok->isVisible()) {
                    const QString text = labelText(message, "messageLabel");
                    if (progress.isEmpty() || progress.last() != text)
                        progress << text;
                    return;
                }
                seen.push_back({labelText(message, "titleLabel"), labelText(message, "messageLabel")});
                // Clicking the dialog's own button while the first prompt is still modal re-enters
                // its handler, as a second key press would.
                if (pressAgain && seen.size() == 1)
                    child<QPushButton>(dialog, button)->click();
                // Only the first prompt is cancelled; every later prompt, and every prompt when
                // cancelFirst is false, gets OK.
                if (cancelFirst && seen.size() == 1)
                    message->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
                else
                    ok->click();
            },
            5);
        // The prompts raised by this click are answered by the callback above, and seen is read as
        // soon as the click returns.
        child<QPushButton>(dialog, button)->click();
        return seen;
    }

    static QStringList titles(const std::vector<Seen> &seen)
    {
        QStringList list;
        for (const Seen &s : seen)
            list << s.title;
        return list;
    }

    // The recorded runs of the package's script.
    static QList<QStringList> scriptRuns()
    {
        QList<QStringList> runs;
        // A run of the script is any recorded command whose program ends in /update_script.sh,
        // whatever folder it was unpacked into.
        for (const QStringList &command : CommandRunner::recordedCommands())
            if (command.first().endsWith(QLatin1String("/update_script.sh")))
                runs << command;
        return runs;
    }

    // Hidden entries are listed too, so a left-over dot file on the drive would show up in the
    // comparisons.
    QStringList driveFiles() const { return QDir(drive).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QString base, source, outside, drive, package;
    std::unique_ptr<qmtest::UpdateKey> maker;
    // The messages shown while the update works, without buttons.
    QStringList progress;
};

TEST_F(UpdateDialogTest, TheFormShowsTheUpdatersVersion)
{
    UpdateDialog dialog;
    EXPECT_EQ(child<QLabel>(dialog, "pageTitleLabel")->text(), QStringLiteral("Software Update System"));
    EXPECT_EQ(child<QLabel>(dialog, "installedVersionLabel")->text(), QStringLiteral("Updater SW Version: 4.2.1"));
    EXPECT_EQ(child<QPushButton>(dialog, "updateNowButton")->text(), QStringLiteral("Update Now"));
    EXPECT_GE(child<QPushButton>(dialog, "cancelButton")->minimumHeight(), 60);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(UpdateDialogTest, ASignedPackageRunsItsScriptInAPrivateFolderAndIsThenRemoved)
{
    packAndSign();
    const std::vector<Seen> seen = press("updateNowButton");
    ASSERT_EQ(titles(seen), QStringList({QStringLiteral("Software Update"), QStringLiteral("Update Finished")}));
    EXPECT_EQ(seen[1].message,
              QStringLiteral("Press OK and Zelto will power down.  You will need to restart it to use the new version"));
    // The unpacking shows its activity from its first message on, the glyph
    // turning a half each time: the right half first (the counter starts at
    // 1 and is advanced before each message), then the left.
    const QString right = QStringLiteral("<h1> Updating Software \u25D1</h1>");
    const QString left = QStringLiteral("<h1> Updating Software \u25D0</h1>");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), right);
    // Each later message alternates: even indexes show the right half, odd indexes the left.
    for (int i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], i % 2 == 0 ? right : left) << i;

    const QList<QStringList> runs = scriptRuns();
    ASSERT_EQ(runs.size(), 1);
    const QString script = runs.first().first();
    const QString folder = QFileInfo(script).absolutePath();
    // The script is run by its full path, with no arguments.
    EXPECT_EQ(runs.first(), QStringList{script});
    // The script was unpacked outside both the fake root and the test's work folder, so it was not
    // run from the drive.
    EXPECT_FALSE(folder.startsWith(root)) << script.toStdString();
    EXPECT_FALSE(folder.startsWith(base)) << script.toStdString();
    const QStringList folders = CommandRunner::recordedWorkingDirectories();
    // The working directory recorded for that same command is the script's own folder.
    EXPECT_EQ(folders.at(CommandRunner::recordedCommands().indexOf(runs.first())), folder);
    // The private folder and the package are gone, with the package's
    // signature; nothing else was written to the drive.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(driveFiles(), QStringList());
    // No member of the package escaped into the outside folder.
    EXPECT_TRUE(QDir(outside).isEmpty());

    // The drive offered, withdrawn, mounted for the package, unmounted after
    // the script; then the power goes off.
    EXPECT_EQ(machinePrograms(),
              QStringList({QStringLiteral("/sbin/modprobe"), QStringLiteral("/sbin/rmmod"), QStringLiteral("/bin/mount"),
                           script, QStringLiteral("/bin/umount")})
                  + kTenPowerOffs);
}

// Update Now, reached again while its prompt is up (by a key, say), starts
// no second update inside the first: one prompt, one run of the script.
TEST_F(UpdateDialogTest, UpdateNowReachedAgainStartsNoSecondUpdate)
{
    packAndSign();
    // The third argument presses Update Now again while the first prompt is still up.
    const std::vector<Seen> seen = press("updateNowButton", false, true);
    EXPECT_EQ(titles(seen), QStringList({QStringLiteral("Software Update"), QStringLiteral("Update Finished")}));
    EXPECT_EQ(scriptRuns().size(), 1);
}

TEST_F(UpdateDialogTest, APackageNotProvenOrNotSafeIsRefusedAndNothingRuns)
{
    struct Case {
        const char *what;
        std::function<void()> make;
        const char *reason;  // a part of the message shown
    };
    // A second key pair, so a signature can be well formed yet made by a key the device does not
    // hold.
    qmtest::UpdateKey other(base + QStringLiteral("/other"), QStringLiteral("other"));
    const Case cases[] = {
        {"no signature",
         [&] {
             packAndSign();
             QFile::remove(package + QStringLiteral(".sig"));
         },
         "has no signature"},
        {"signed with another key",
         [&] {
             packAndSign();
             other.sign(package, package + QStringLiteral(".sig"));
         },
         "does not match"},
        {"one byte changed after signing",
         [&] {
             packAndSign();
             qmtest::changeOneByte(package);
         },
         "does not match"},
        {"no key on the device",
         [&] {
             packAndSign();
             config().UpdatePublicKey.clear();
         },
         "No update key is set on this device"},
        {"the script as a link",
         [&] {
             QFile::remove(source + QStringLiteral("/update_script.sh"));
             ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), source + QStringLiteral("/update_script.sh")));
             packAndSign();
         },
         "not one regular file"},
        {"a ../x member",
         [&] {
             // -P keeps the name as given, and the transform renames payload.bin to ../x inside
             // the archive; the signature is made afterwards, so only the member check can refuse
             // it.
             packAndSign({QStringLiteral("-P"), QStringLiteral("--transform=s,^./payload.bin$,../x,")});
         },
         "outside its own folder"},
        {"an absolute member naming the test's folder",
         [&] {
             // The member is renamed to an absolute path inside the test's outside folder, which
             // the loop then checks is still empty.
             packAndSign({QStringLiteral("-P"),
                          QStringLiteral("--transform=s,^./payload.bin$,") + outside + QStringLiteral("/x,")});
         },
         "outside its own folder"},
        {"no script", [&] { packAndSign({}, {QStringLiteral("./payload.bin")}); }, "holds no ./update_script.sh"},
    };
    // The good key is saved because the no-key case clears it; each pass of the loop restores it
    // first.
    const QString key = config().UpdatePublicKey;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        config().UpdatePublicKey = key;
        CommandRunner::clearRecordedCommands();
        // The source is rewritten because the link case replaces the script with a link.
        writeSource();
        c.make();
        // The drive's listing before the press; a refused package must leave it unchanged, package
        // and signature included.
        const QStringList before = driveFiles();
        const std::vector<Seen> seen = press("updateNowButton");
        ASSERT_EQ(titles(seen), QStringList({QStringLiteral("Software Update"), QStringLiteral("Update Failed")}));
        EXPECT_TRUE(seen[1].message.contains(QLatin1String(c.reason))) << seen[1].message.toStdString();
        EXPECT_EQ(scriptRuns(), QList<QStringList>());
        EXPECT_EQ(driveFiles(), before);
        EXPECT_TRUE(QDir(outside).isEmpty());
        // From the source folder ../x is base/x; from the drive's mount point inside the fake root
        // it is root/root/x; neither may exist.
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/x")));
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/root/x")));
        // The drive is still mounted and unmounted, but no script runs between the two, and the
        // power goes off ten times, as after a success.
        EXPECT_EQ(machinePrograms(), QStringList({QStringLiteral("/sbin/modprobe"), QStringLiteral("/sbin/rmmod"),
                                                  QStringLiteral("/bin/mount"), QStringLiteral("/bin/umount")})
                                         + kTenPowerOffs);
    }
}

TEST_F(UpdateDialogTest, AFailingScriptShowsUpdateFailedAndKeepsThePackage)
{
    packAndSign();
    CommandRunner::setRecordedExitCode(QStringLiteral("update_script.sh"), 3);
    const std::vector<Seen> seen = press("updateNowButton");
    ASSERT_EQ(titles(seen), QStringList({QStringLiteral("Software Update"), QStringLiteral("Update Failed")}));
    EXPECT_TRUE(seen[1].message.contains(QLatin1String("exited with code 3"))) << seen[1].message.toStdString();
    EXPECT_EQ(scriptRuns().size(), 1);
    // A failed script leaves the package and its signature on the drive.
    EXPECT_EQ(driveFiles(), QStringList({QStringLiteral("qmzelto_update.dat"), QStringLiteral("qmzelto_update.dat.sig")}));
    // The last eleven programs are the unmount and then the ten power-offs, so the drive is
    // released before the power goes off.
    EXPECT_EQ(machinePrograms().mid(machinePrograms().size() - 11),
              QStringList({QStringLiteral("/bin/umount")}) + kTenPowerOffs);
}

TEST_F(UpdateDialogTest, OutsideUpdateModeTheUpdateAbortsAndPowersOffOnce)
{
    packAndSign();
    // The first NUL ends the line, and the update root comes only after it; the test expects the
    // dialog not to read past that NUL.
    static const char kLateUpdateRoot[] = "root=/dev/mmcblk0p5\0/dev/mmcblk0p6";
    const QByteArray lines[] = {
        QByteArray("console=ttyS2 root=/dev/mmcblk0p5 rw"),
        QByteArray("console=ttyS2 root=/dev/mmcblk0p2 rw"),
        // The update root only after the line's end.
        QByteArray(kLateUpdateRoot, sizeof kLateUpdateRoot - 1),
        QByteArray(),
    };
    for (const QByteArray &line : lines) {
        SCOPED_TRACE(line.toStdString());
        CommandRunner::clearRecordedCommands();
        put(QStringLiteral("/proc/cmdline"), line);
        const std::vector<Seen> seen = press("updateNowButton");
        // Each of these lines, the empty one included, gets only the abort message, with no copy
        // prompt before it.
        ASSERT_EQ(titles(seen), QStringList{QStringLiteral("Update Aborted, not in Update Mode")});
        EXPECT_EQ(seen[0].message, QStringLiteral("Please shut down Zelto and reboot in Update Mode."));
        // Here the power-off program runs once, not ten times, right after modprobe and rmmod, and
        // no mount follows.
        EXPECT_EQ(machinePrograms(),
                  QStringList({QStringLiteral("/sbin/modprobe"), QStringLiteral("/sbin/rmmod"), kPowerOff}));
        // The package was not looked at: tar never ran.
        for (const QStringList &command : CommandRunner::recordedCommands())
            EXPECT_NE(command.first(), QStringLiteral("tar"));
    }
}

TEST_F(UpdateDialogTest, EveryOtherWayOutPowersOffWithoutTouchingTheDrive)
{
    packAndSign();
    const QStringList files = driveFiles();
    {
        SCOPED_TRACE("the dialog's own Cancel");
        // The dialog's own Cancel raises no prompt and runs only the ten power-offs, without even
        // the modprobe.
        EXPECT_TRUE(press("cancelButton").empty());
        EXPECT_EQ(machinePrograms(), kTenPowerOffs);
    }
    {
        SCOPED_TRACE("Cancel in the copy prompt");
        CommandRunner::clearRecordedCommands();
        const std::vector<Seen> seen = press("updateNowButton", true);
        ASSERT_EQ(titles(seen), QStringList{QStringLiteral("Software Update")});
        // The copy prompt names the signature file in emphasis.
        EXPECT_TRUE(seen[0].message.contains(QLatin1String("<em>qmzelto_update.dat.sig</em>")));
        // Cancelling the prompt after modprobe stops before rmmod and mount.
        EXPECT_EQ(machinePrograms(), QStringList{QStringLiteral("/sbin/modprobe")} + kTenPowerOffs);
    }
    // Neither way out changed the drive.
    EXPECT_EQ(driveFiles(), files);
    {
        SCOPED_TRACE("no package on the drive");
        CommandRunner::clearRecordedCommands();
        // After the rename the drive holds update.dat and the .sig, so nothing carries the
        // expected package name.
        QFile::rename(package, drive + QStringLiteral("/update.dat"));
        const std::vector<Seen> seen = press("updateNowButton");
        // The copy prompt comes first, then the not-found message.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].message,
                  QStringLiteral("qmzelto_update not found.  The update file must be named qmzelto_update.dat.  "
                                 "Please do not rename this file.After closing this dialog the Zelto will power off."));
        EXPECT_EQ(scriptRuns(), QList<QStringList>());
        EXPECT_EQ(machinePrograms(), QStringList({QStringLiteral("/sbin/modprobe"), QStringLiteral("/sbin/rmmod"),
                                                  QStringLiteral("/bin/mount"), QStringLiteral("/bin/umount")})
                                         + kTenPowerOffs);
    }
}

// The main window in update mode shows the update dialog before anything
// else, and leaves it only through the power-off.
class UpdateModeWindowTest : public DialogWindowTest
{
};

TEST_F(UpdateModeWindowTest, StartedFromTheUpdatePartitionTheWindowRunsTheUpdateDialogFirst)
{
    struct Case {
        QByteArray commandLine;
        bool update;
    };
    const Case cases[] = {
        {QByteArray("console=ttyS2 root=/dev/mmcblk0p6 rw"), true},
        {QByteArray("console=ttyS2 root=/dev/mmcblk0p2 rw"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        // The command line is written straight into this fixture's fake root, replacing any
        // earlier content.
        QFile cmdline(root + QStringLiteral("/proc/cmdline"));
        ASSERT_TRUE(cmdline.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cmdline.write(c.commandLine);
        cmdline.close();
        CommandRunner::clearRecordedCommands();
        qmtest::DialogAnswers patience;
        patience.start();
        bool shown = false;
        bool windowBefore = false;
        // The timer fires once, when startWindow's event loop first runs; if the update dialog is
        // up then, the test notes whether the main window is already visible and presses Cancel to
        // leave through the power-off.
        QTimer::singleShot(0, [&] {
            auto *update = qmtest::visibleWidget<UpdateDialog>();
            if (!update)
                return;
            shown = true;
            windowBefore = qmtest::visibleWidget<MainWindow>() != nullptr;
            update->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        });
        startWindow();
        EXPECT_EQ(shown, c.update);
        EXPECT_FALSE(windowBefore);
        // Ten power-offs come only from the update dialog's Cancel; a normal start runs none.
        EXPECT_EQ(machinePrograms().count(kPowerOff), c.update ? 10 : 0);
        // The window is dropped so the next case starts a fresh one.
        window.reset();
    }
}

}  // namespace
