/*
 * Tests for the settings panel and the general settings panel it opens. The settings panel's
 * buttons run their dialogs modally as direct children and delete them once closed. The general
 * panel shows its dialogs without a modal loop and keeps each one until its button is pressed
 * again. pressModal() queues a zero-delay timer before the click, so its callback runs inside the
 * modal loop that the click starts, finds the dialog with shownBelow() and closes it. The other
 * tests cover the password gate, configuration round trips, debug mode saving, and the version log
 * and debug bundle exports, checked against the recorded machine commands and the files under the
 * test root.
 */
#include "app/dialogs/GeneralSettingsPanel.h"
#include "app/dialogs/PasswordDialog.h"
#include "app/dialogs/SettingsPanel.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/zltKeyboard.h"

#include "tests/app/dialogs/DialogFixtures.h"
#include "tests/app/dialogs/DriveMessages.h"
#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/Patience.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A button of a panel and the dialog class it opens.
struct Opens {
    // Object name of the push button on the panel.
    const char *button;
    // Compared with the exact meta-object class name, so a subclass would not match.
    const char *dialogClass;
};

// The general settings panel is reached from here like the other dialogs and is itself run
// modally.
const Opens kSettingsPanelButtons[] = {
    {"symbologiesButton", "SymbologySettingsDialog"},
    {"decodeButton", "DecodeOptionsDialog"},
    {"applicationButton", "ApplicationStandardsDialog"},
    {"reportOptsButton", "ReportOptionsDialog"},
    {"generalButton", "GeneralSettingsPanel"},
    {"databaseButton", "DatabaseDialog"},
    {"calibrateButton", "CalibrationDialog"},
};

// These dialogs are shown without a modal loop, so they are pressed and closed directly rather
// than through pressModal().
const Opens kGeneralPanelButtons[] = {
    {"systemButton", "SystemSettingsDialog"},
    {"printerButton", "PrinterSetupDialog"},
    {"versionInfoButton", "VersionInfoDialog"},
    {"batteryButton", "BatterySettingsDialog"},
    {"viewLogButton", "ViewLogDialog"},
};

// Expected in the exact form pressAnswering() reports a message, including the leading "ask: ".
const QString kVersionLogHandOver = QStringLiteral(
    "ask: Please plug in the USB cable from the Zelto to a PC. When the Zelto appears (as a USB device) open it in "
    "the file manager and version log will appear there.<br/><br/>");
const QString kExportHandOver = QStringLiteral(
    "ask: Please plug in the USB cable from the Zelto to a PC. When the Zelto appears (as a USB device) open it in "
    "the file manager and the debugging files will appear.<br/><br/>After copying the debug file to your computer, "
    "click &quot;Ok&quot;.");

// The visible dialog of that class whose parent is the given panel.
QDialog *shownBelow(QWidget *panel, const char *dialogClass)
{
    // Only direct children are searched, so a dialog of the same class further down, such as one
    // inside the general panel, is not returned; hidden dialogs are skipped, so a closed one that
    // is still kept is not found.
    for (QDialog *dialog : panel->findChildren<QDialog *>(QString(), Qt::FindDirectChildrenOnly))
        if (qstrcmp(dialog->metaObject()->className(), dialogClass) == 0 && dialog->isVisible())
            return dialog;
    return nullptr;
}

class SettingsPanelsTest : public SettingsDialogTest
{
protected:
    // Presses a button of the panel whose dialog runs modally; whileOpen gets
    // that dialog and must close it (one left open fails the test). Returns
    // the dialog as a guarded pointer, null once the panel deleted it.
    QPointer<QDialog> pressModal(QWidget &panel, const Opens &opens,
                                 const std::function<void(QDialog *)> &whileOpen = {})
    {
        // Answers any dialog left open, so a dialog that is not finished fails the test rather
        // than hanging it.
        qmtest::DialogAnswers patience;
        patience.start();
        QPointer<QDialog> seen;
        bool opened = false;
        // The timer fires only once click() below has entered the dialog's event loop; with a
        // non-modal dialog the lambda would run after the click returns.
        QTimer::singleShot(0, [&] {
            seen = shownBelow(&panel, opens.dialogClass);
            if (!seen)
                return;
            opened = true;
            // seen is a guarded pointer, so whileOpen may delete or close the dialog itself and
            // the close below is then skipped.
            if (whileOpen)
                whileOpen(seen);
            if (seen)
                seen->close();
        });
        // Returns only after the modal loop ends, which is why opened can be checked at once.
        child<QPushButton>(panel, opens.button)->click();
        EXPECT_TRUE(opened) << opens.button << " opened no " << opens.dialogClass;
        // Null here means the panel deleted the dialog as soon as it was closed.
        return seen;
    }

    // Types the factory password "352" into the password dialog and submits it.
    static void enterPassword(PasswordDialog *password, const char *digits)
    {
        // Each digit is fed in through the keypad's signal instead of presses on its keys; any
        // button labelled Submit is then clicked.
        auto *keypad = password->findChild<zltKeyboard *>();
        for (const char *digit = digits; *digit; ++digit)
            emit keypad->returnValueChanged(QString(QLatin1Char(*digit)));
        for (QPushButton *button : password->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Submit"))
                button->click();
    }
};

// For every button the dialog must be the panel's child, modal, deleted after closing, and not
// left visible; at the end no QDialog may remain under the panel.
TEST_F(SettingsPanelsTest, EverySettingsPanelButtonRunsAFreshDialogAndDeletesIt)
{
    SettingsPanel panel;
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(panel.maximumSize(), QSize(480, 640));
    EXPECT_EQ(child<QLabel>(panel, "topLabel")->text(), QStringLiteral("Verification Scan Options"));
    EXPECT_EQ(child<QLabel>(panel, "systemSettingsLabel")->text(), QStringLiteral("System Settings"));
    const std::pair<const char *, const char *> texts[] = {
        {"symbologiesButton", "Symbologies"}, {"decodeButton", "Decode Opts"},
        {"applicationButton", "Application"}, {"reportOptsButton", "Report Opts"},
        {"generalButton", "Advanced"},         {"databaseButton", "Database"},
        {"calibrateButton", "Calibrate"},      {"closeButton", "Close"},
    };
    for (const auto &[name, text] : texts)
        EXPECT_EQ(child<QPushButton>(panel, name)->text(), QLatin1String(text)) << name;
    panel.show();
    qmtest::saveScreenshot(&panel, QStringLiteral("settings-panel"));

    for (const Opens &opens : kSettingsPanelButtons) {
        const QPointer<QDialog> first = pressModal(panel, opens, [&](QDialog *dialog) {
            EXPECT_EQ(dialog->parentWidget(), &panel) << opens.button;
            EXPECT_TRUE(dialog->isModal()) << opens.button;
        });
        EXPECT_TRUE(first.isNull()) << opens.button << ": the closed dialog was kept";
        EXPECT_EQ(shownBelow(&panel, opens.dialogClass), nullptr);
    }
    EXPECT_TRUE(panel.findChildren<QDialog *>().isEmpty());
}

// Closing does not delete these dialogs: the first one stays alive until the second press, which
// replaces it with a fresh one of the same class.
TEST_F(SettingsPanelsTest, EveryGeneralPanelButtonReplacesItsDialogWithAFreshOne)
{
    GeneralSettingsPanel panel;
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(child<QLabel>(panel, "topLabel")->text(), QStringLiteral("Advanced Settings"));
    const std::pair<const char *, const char *> texts[] = {
        {"systemButton", "System"},          {"advancedButton", "Advanced Config"},
        {"printerButton", "Printer"},        {"versionInfoButton", "Version Info"},
        {"batteryButton", "Battery"},        {"viewLogButton", "View Log"},
        {"exportButton", "Export Debug Info"}, {"versionPushButton", "View Version Log"},
        {"closeButton", "Close"},
    };
    for (const auto &[name, text] : texts)
        EXPECT_EQ(child<QPushButton>(panel, name)->text(), QLatin1String(text)) << name;
    EXPECT_EQ(child<QCheckBox>(panel, "debugCheckBox")->text(), QStringLiteral("Debug Mode"));
    panel.show();
    qmtest::saveScreenshot(&panel, QStringLiteral("general-settings-panel"));

    for (const Opens &opens : kGeneralPanelButtons) {
        child<QPushButton>(panel, opens.button)->click();
        const QPointer<QDialog> first = shownBelow(&panel, opens.dialogClass);
        ASSERT_NE(first, nullptr) << opens.button;
        first->close();
        // Closed, it stays held until the button replaces it.
        EXPECT_FALSE(first.isNull()) << opens.button;
        child<QPushButton>(panel, opens.button)->click();
        EXPECT_TRUE(first.isNull()) << opens.button << ": the earlier dialog was not replaced";
        QDialog *second = shownBelow(&panel, opens.dialogClass);
        ASSERT_NE(second, nullptr) << opens.button;
        second->close();
    }
}

// Without whileOpen, pressModal() just closes the password dialog, which counts as a cancel, so no
// advanced settings dialog appears.
TEST_F(SettingsPanelsTest, AdvancedConfigOpensOnlyAfterTheRightPassword)
{
    GeneralSettingsPanel panel;
    panel.show();
    const Opens advanced{"advancedButton", "PasswordDialog"};

    // Cancelled: nothing opens.
    pressModal(panel, advanced);
    EXPECT_EQ(panel.findChild<QDialog *>(QStringLiteral("AdvancedSettingsDialog")), nullptr);

    pressModal(panel, advanced, [](QDialog *password) {
        enterPassword(qobject_cast<PasswordDialog *>(password), "352");
    });
    QPointer<QDialog> first = shownBelow(&panel, "AdvancedSettingsDialog");
    ASSERT_NE(first, nullptr);
    first->close();

    // A second press drops the earlier advanced settings before the password
    // is asked again; cancelled, none is left.
    pressModal(panel, advanced, [&](QDialog *) { EXPECT_TRUE(first.isNull()); });
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(panel.findChild<QDialog *>(QStringLiteral("AdvancedSettingsDialog")), nullptr);
    // The password dialogs do not pile up under the panel.
    EXPECT_TRUE(panel.findChildren<PasswordDialog *>().isEmpty());
}

// A saved change must show at the next opening and an unsaved one must not, so each opening reads
// the file rather than reusing a dialog.
TEST_F(SettingsPanelsTest, EachOpeningReadsTheConfigurationSavedByTheOneBefore)
{
    store([](Configuration &c) { c.DotPeenEnabled = false; });
    SettingsPanel panel;
    panel.show();
    const Opens decode{"decodeButton", "DecodeOptionsDialog"};
    pressModal(panel, decode, [](QDialog *dialog) {
        auto *dotPeen = child<QCheckBox>(*dialog, "dotPeenCheckBox");
        EXPECT_FALSE(dotPeen->isChecked());
        dotPeen->setChecked(true);
        child<QPushButton>(*dialog, "saveButton")->click();
    });
    pressModal(panel, decode, [](QDialog *dialog) {
        EXPECT_TRUE(child<QCheckBox>(*dialog, "dotPeenCheckBox")->isChecked());
        // Changed but not saved: the next opening must not show it.
        child<QCheckBox>(*dialog, "dotPeenCheckBox")->setChecked(false);
    });
    pressModal(panel, decode, [](QDialog *dialog) {
        EXPECT_TRUE(child<QCheckBox>(*dialog, "dotPeenCheckBox")->isChecked());
    });
    EXPECT_TRUE(reloaded().DotPeenEnabled);
}

// The settings panel is closed from inside the nested modal loop; both the general panel and its
// system settings dialog must end hidden and then deleted.
TEST_F(SettingsPanelsTest, ClosingAPanelClosesTheDialogsBelowIt)
{
    SettingsPanel panel;
    panel.show();
    QPointer<QDialog> system;
    const Opens general{"generalButton", "GeneralSettingsPanel"};
    // The settings panel closes while the general panel runs in it with the
    // system settings open in turn.
    QPointer<QDialog> generalPanel = pressModal(panel, general, [&](QDialog *opened) {
        child<QPushButton>(*opened, "systemButton")->click();
        system = shownBelow(opened, "SystemSettingsDialog");
        ASSERT_NE(system, nullptr);
        child<QPushButton>(panel, "closeButton")->click();
        EXPECT_FALSE(opened->isVisible());
        EXPECT_FALSE(system->isVisible());
    });
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(generalPanel.isNull());
    EXPECT_TRUE(system.isNull());
}

// Only the panel's Close button stores the box state: stored false and ticked then closed by the
// button gives true, while panel.close() keeps the stored value.
TEST_F(SettingsPanelsTest, DebugModeIsStoredAndSavedByCloseAlone)
{
    struct Case {
        bool stored;
        bool ticked;
        bool byCloseButton;
        bool expected;
    };
    const Case cases[] = {
        {false, true, true, true},
        {true, false, true, false},
        // Closed from above, the panel leaves the stored value alone.
        {false, true, false, false},
        {true, false, false, true},
    };
    for (const Case &c : cases) {
        store([&](Configuration &conf) { conf.DebugMode = c.stored; });
        GeneralSettingsPanel panel;
        panel.show();
        auto *box = child<QCheckBox>(panel, "debugCheckBox");
        EXPECT_EQ(box->isChecked(), c.stored);
        box->setChecked(c.ticked);
        if (c.byCloseButton)
            child<QPushButton>(panel, "closeButton")->click();
        else
            panel.close();
        EXPECT_FALSE(panel.isVisible());
        // Checked both in memory and after a fresh read of the file.
        EXPECT_EQ(config().DebugMode, c.expected);
        // The file holds it too: a power-off now keeps the choice.
        EXPECT_EQ(reloaded().DebugMode, c.expected);
    }
}

// The version log resource must be a PDF; it is exported once with a working mount and once with a
// failing one, alongside the operator's own files on the drive.
TEST_F(SettingsPanelsTest, VersionLogGoesOnTheDriveBesideItsOtherFiles)
{
    QFile resource(QStringLiteral(":/versionHistory.pdf"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray document = resource.readAll();
    ASSERT_TRUE(document.startsWith("%PDF-"));

    for (const int mountExit : {0, 1}) {
        SCOPED_TRACE(mountExit);
        // The drive is filled again before each run, since the first run overwrites
        // versionHistory.pdf.
        put(QStringLiteral("/root/mnt/notes.txt"), "kept");
        put(QStringLiteral("/root/mnt/report.pdf"), "%PDF- of the operator");
        put(QStringLiteral("/root/mnt/versionHistory.pdf"), "an older copy");
        CommandRunner::clearRecordedCommands();
        CommandRunner::setRecordedExitCode(QStringLiteral("/bin/mount"), mountExit);
        GeneralSettingsPanel panel;
        panel.show();
        const QStringList seen = pressAnswering(child<QPushButton>(panel, "versionPushButton"));
        // Put back straight after the press so the failing exit code does not reach later steps.
        CommandRunner::setRecordedExitCode(QStringLiteral("/bin/mount"), 0);

        const QStringList programs = machinePrograms();
        EXPECT_EQ(get(QStringLiteral("/root/mnt/notes.txt")), QByteArray("kept"));
        EXPECT_EQ(get(QStringLiteral("/root/mnt/report.pdf")), QByteArray("%PDF- of the operator"));
        if (mountExit == 0) {
            EXPECT_EQ(seen, QStringList({kVersionLogHandOver}));
            // On success the drive is mounted, the copy is written and unmounted, and the USB
            // module is loaded and later removed, in that recorded order.
            EXPECT_EQ(programs, QStringList({QStringLiteral("/bin/mount"), QStringLiteral("/bin/umount"),
                                             QStringLiteral("/sbin/modprobe"), QStringLiteral("/sbin/rmmod")}));
            EXPECT_EQ(get(QStringLiteral("/root/mnt/versionHistory.pdf")), document);
            QProcess pdfinfo;
            // The copy on the drive must be a readable one-page PDF, byte for byte the resource.
            pdfinfo.start(QStringLiteral("pdfinfo"), {root + QStringLiteral("/root/mnt/versionHistory.pdf")});
            ASSERT_TRUE(pdfinfo.waitForFinished(qmtest::kPatienceMs));
            EXPECT_EQ(pdfinfo.exitCode(), 0) << pdfinfo.readAllStandardError().toStdString();
            EXPECT_TRUE(QString::fromUtf8(pdfinfo.readAllStandardOutput())
                            .contains(QRegularExpression(QStringLiteral("^Pages:\\s+1$"),
                                                         QRegularExpression::MultilineOption)));
        } else {
            // Not mounted: nothing written, nothing offered to the PC.
            EXPECT_EQ(seen, QStringList({QStringLiteral("failure")}));
            // With mount failing nothing else runs, the operator only sees "failure", and the
            // older copy is left as it was.
            EXPECT_EQ(programs, QStringList({QStringLiteral("/bin/mount")}));
            EXPECT_EQ(get(QStringLiteral("/root/mnt/versionHistory.pdf")), QByteArray("an older copy"));
        }
    }
}

// The device after a verification in debug mode: its frames, shading file,
// log, report, system log and a screenshot; a drive holding an operator's
// PDF, notes and an older bundle.
class DebugExportTest : public SettingsPanelsTest
{
protected:
    // A WiFi key and an advanced password are stored so the bundle can be checked for them later;
    // the device files are written into the working folder and under the test root.
    void SetUp() override
    {
        SettingsPanelsTest::SetUp();
        store([](Configuration &c) {
            c.DebugMode = true;
            c.WifiKey = QStringLiteral("wifi-secret-77");
            c.setAdvancedPassword(QStringLiteral("9182"));
        });
        for (const char *name : {"debug.pgm", "advcal.dat", "qmzelto.log", "report.xml"})
            qmtest::writeFile(work.file(name), std::string("content of ") + name);
        put(QStringLiteral("/var/log/syslog"), "system log");
        put(QStringLiteral("/screenshots/2026-01-02_03-04-05.png"), "shot");
        put(QStringLiteral("/root/mnt/notes.txt"), "kept");
        put(QStringLiteral("/root/mnt/report.pdf"), "%PDF- of the operator");
        put(QStringLiteral("/root/mnt/bw_debug-2020-01-01_00-00-00.tar.gz"), "older bundle");
        CommandRunner::clearRecordedCommands();
    }

    // Restores a working mount so that a failing exit code set in a test does not carry over.
    void TearDown() override
    {
        CommandRunner::setRecordedExitCode(QStringLiteral("/bin/mount"), 0);
        SettingsPanelsTest::TearDown();
    }

    // Presses Export; cancel presses Abort at the first progress shown. The
    // machine commands recorded when the hand-over text shows are noted.
    QStringList exportBundle(bool cancel = false)
    {
        GeneralSettingsPanel panel;
        panel.show();
        return pressAnswering(
            child<QPushButton>(panel, "exportButton"), [this] { commandsAtBox = machinePrograms(); },
            [cancel] {
                if (auto *progress = qmtest::visibleWidget<QProgressDialog>(); progress && cancel)
                    progress->cancel();
            });
    }

    // The bundles on the drive other than the older one.
    QStringList newBundles() const
    {
        // The older bundle is removed from the list, so only bundles made by this export remain.
        QStringList found = QDir(root + QStringLiteral("/root/mnt"))
                                .entryList({QStringLiteral("bw_debug-*.tar.gz")}, QDir::Files);
        found.removeAll(QStringLiteral("bw_debug-2020-01-01_00-00-00.tar.gz"));
        return found;
    }

    // EXPECT rather than ASSERT is used because the helper returns a value; a failed tar yields
    // whatever output it gave.
    static QString tar(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("tar"), arguments);
        EXPECT_TRUE(process.waitForFinished(qmtest::kPatienceMs));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    void expectDriveUntouched()
    {
        EXPECT_EQ(get(QStringLiteral("/root/mnt/notes.txt")), QByteArray("kept"));
        EXPECT_EQ(get(QStringLiteral("/root/mnt/report.pdf")), QByteArray("%PDF- of the operator"));
        EXPECT_EQ(get(QStringLiteral("/root/mnt/bw_debug-2020-01-01_00-00-00.tar.gz")), QByteArray("older bundle"));
    }

    QStringList commandsAtBox;
};

TEST_F(DebugExportTest, TheDriveGetsOneBundleOfThePresentMembersWithoutSecrets)
{
    EXPECT_EQ(exportBundle(), QStringList({kExportHandOver}));
    // When the hand-over is shown the drive has been mounted, written, unmounted and offered
    // through the USB module; the module is removed only after the answer.
    EXPECT_EQ(commandsAtBox, QStringList({QStringLiteral("/bin/mount"), QStringLiteral("/bin/umount"),
                                          QStringLiteral("/sbin/modprobe")}));
    EXPECT_EQ(machinePrograms(), commandsAtBox + QStringList(QStringLiteral("/sbin/rmmod")));

    const QStringList bundles = newBundles();
    ASSERT_EQ(bundles.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^bw_debug-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.tar\\.gz$"))
                    .match(bundles.first())
                    .hasMatch());
    const QString bundle = root + QStringLiteral("/root/mnt/") + bundles.first();
    // Listing the archive gives the members in tar order; sorting makes the comparison independent
    // of that order.
    QStringList members = tar({QStringLiteral("-tzf"), bundle}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    members.sort();
    // colordebug.jpg, advcal1.dat, black.pgm and white.pgm are missing from
    // the device, so from the bundle.
    EXPECT_EQ(members, QStringList({QStringLiteral("./debug/"), QStringLiteral("./debug/advcal.dat"),
                                    QStringLiteral("./debug/debug.pgm"), QStringLiteral("./debug/info/"),
                                    QStringLiteral("./debug/info/qmzelto.conf"),
                                    QStringLiteral("./debug/info/qmzelto.log"),
                                    QStringLiteral("./debug/info/report.xml"),
                                    QStringLiteral("./debug/info/syslog")}));
    EXPECT_EQ(tar({QStringLiteral("-xzOf"), bundle, QStringLiteral("./debug/info/syslog")}),
              QStringLiteral("system log"));
    const QString conf = tar({QStringLiteral("-xzOf"), bundle, QStringLiteral("./debug/info/qmzelto.conf")});
    // The configuration in the bundle is a real copy, as it holds DebugMode, yet neither the
    // stored WiFi key nor the plain password may appear in it.
    EXPECT_TRUE(conf.contains(QStringLiteral("<DebugMode>")));
    EXPECT_FALSE(conf.contains(QStringLiteral("wifi-secret-77")));
    EXPECT_FALSE(conf.contains(QStringLiteral("9182")));
    // The device's own password hash stays home as well.
    const QString own = QString::fromUtf8(fileBytes());
    const int at = own.indexOf(QStringLiteral("<advancedPassword>"));
    ASSERT_GE(at, 0);
    // 18 is the length of "<advancedPassword>", so the hash is the text from just after that tag
    // up to the next '<'.
    const QString hash = own.mid(at + 18, own.indexOf(QLatin1Char('<'), at + 18) - at - 18);
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_FALSE(conf.contains(hash));

    expectDriveUntouched();
    // The screenshot is moved, not copied: it is on the drive and gone from its folder, and the
    // bundle itself is not left in the working folder.
    EXPECT_EQ(get(QStringLiteral("/root/mnt/2026-01-02_03-04-05.png")), QByteArray("shot"));
    EXPECT_FALSE(exists(QStringLiteral("/screenshots/2026-01-02_03-04-05.png")));
    EXPECT_FALSE(QFileInfo::exists(work.file(bundles.first().toStdString()).c_str()));
}

// With Debug Mode off no frame is saved, and a bundle without one is refused
// by the replay: the hand-over says so before the bundle travels.
TEST_F(DebugExportTest, ABundleWithoutAFrameIsExportedWithANoteThatItHoldsNoneToReplay)
{
    // Debug Mode off and no debug.pgm is the state in which the note must appear.
    store([](Configuration &c) { c.DebugMode = false; });
    ASSERT_TRUE(QFile::remove(QString::fromStdString(work.file("debug.pgm"))));
    const QString note = QStringLiteral(
        "The bundle holds no frame to replay (no debug.pgm): turn Debug Mode on and verify once before the next "
        "export.<br/><br/>");
    QString expected = kExportHandOver;
    // The note is expected just before "After copying", so it sits between the plug-in
    // instructions and the final request.
    expected.insert(expected.indexOf(QStringLiteral("After copying")), note);
    EXPECT_EQ(exportBundle(), QStringList({expected}));

    const QStringList bundles = newBundles();
    ASSERT_EQ(bundles.size(), 1);
    const QStringList members = tar({QStringLiteral("-tzf"), root + QStringLiteral("/root/mnt/") + bundles.first()})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(members.contains(QStringLiteral("./debug/info/qmzelto.conf"))) << members.join(' ').toStdString();
    EXPECT_FALSE(members.contains(QStringLiteral("./debug/debug.pgm")));
}

// The hand-over with its note wraps inside the device's screen, also on a
// wider window system's screen.
TEST_F(DebugExportTest, TheHandOverWithItsNoteWrapsInsideTheScreen)
{
    // Runs with a wider screen; messageBoxFaults() is collected while the box is open, and any
    // fault it reports fails the test.
    onWideScreen([&] {
        ASSERT_TRUE(QFile::remove(QString::fromStdString(work.file("debug.pgm"))));
        QStringList faults;
        GeneralSettingsPanel panel;
        panel.show();
        const QStringList seen =
            pressAnswering(child<QPushButton>(panel, "exportButton"), [&] { faults << messageBoxFaults(); });
        ASSERT_EQ(seen.size(), 1);
        EXPECT_TRUE(seen.first().contains(QStringLiteral("holds no frame to replay")));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    });
}

// Neither a failing mount nor an abort may leave a bundle on the drive or in the working folder,
// and the screenshot must stay in its folder.
TEST_F(DebugExportTest, AFailedMountOrAbortLeavesNoBundle)
{
    struct Case {
        const char *what;
        int mountExit;
        bool cancel;
        QStringList seen;
        QStringList programs;
    };
    const Case cases[] = {
        {"mount fails", 1, false, {QStringLiteral("failure")}, {QStringLiteral("/bin/mount")}},
        {"abort", 0, true, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CommandRunner::clearRecordedCommands();
        CommandRunner::setRecordedExitCode(QStringLiteral("/bin/mount"), c.mountExit);
        EXPECT_EQ(exportBundle(c.cancel), c.seen);
        EXPECT_EQ(machinePrograms(), c.programs);
        EXPECT_TRUE(newBundles().isEmpty());
        EXPECT_TRUE(QDir(QString::fromStdString(work.path()))
                        .entryList({QStringLiteral("bw_debug-*")}, QDir::Files)
                        .isEmpty());
        expectDriveUntouched();
        EXPECT_TRUE(exists(QStringLiteral("/screenshots/2026-01-02_03-04-05.png")));
    }
}

// Fifty rounds of every button, ending with no dialog left under the panel and the panel deleted.
TEST_F(SettingsPanelsTest, FiftyOpeningsOfEveryButtonThenThePanelGoes)
{
    auto panel = std::make_unique<SettingsPanel>();
    panel->show();
    for (int round = 0; round < 50; ++round)
        for (const Opens &opens : kSettingsPanelButtons) {
            if (qstrcmp(opens.dialogClass, "GeneralSettingsPanel") != 0) {
                pressModal(*panel, opens);
                continue;
            }
            // Inside the general panel each non-modal dialog is opened, then the password entry is
            // queued before Advanced Config is pressed, because that press blocks in the password
            // dialog's loop.
            pressModal(*panel, opens, [](QDialog *general) {
                for (const Opens &sub : kGeneralPanelButtons)
                    child<QPushButton>(*general, sub.button)->click();
                QTimer::singleShot(0, [general] {
                    if (auto *password = general->findChild<PasswordDialog *>())
                        enterPassword(password, "352");
                });
                child<QPushButton>(*general, "advancedButton")->click();
            });
        }
    EXPECT_TRUE(panel->findChildren<QDialog *>().isEmpty());
    panel.reset();
}

}  // namespace

namespace {

// Uses the main window fixture; startWindow() builds the window the settings button is found in.
class SettingsViewTest : public DialogWindowTest
{
};

// The settings button is pressed twice; both times the same panel comes up as the window's child,
// is hidden after Close, and only one panel exists under the window.
TEST_F(SettingsViewTest, TheSettingsButtonRunsOnePanelKeptByTheWindow)
{
    startWindow();
    qmtest::DialogAnswers patience;
    patience.start();
    QPointer<SettingsPanel> seen[2];
    for (QPointer<SettingsPanel> &panel : seen) {
        QTimer::singleShot(0, [&] {
            panel = qmtest::visibleWidget<SettingsPanel>();
            if (panel)
                child<QPushButton>(*panel, "closeButton")->click();
        });
        window->findChild<QPushButton *>(QStringLiteral("settingsButton"))->click();
        ASSERT_NE(panel, nullptr) << "no settings panel came up";
        EXPECT_EQ(panel->parentWidget(), window.get());
        EXPECT_FALSE(panel->isVisible());
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(window->findChildren<SettingsPanel *>().size(), 1);
}

}  // namespace
