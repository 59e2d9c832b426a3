/*
 * Checks the system settings dialog's timer controls and the date dialog that sets the device
 * clock. SetUp points the Configuration singleton at a temporary directory, so the configuration
 * file exists only after a save. It also fixes DeviceClock at 2026-03-14 09:00, switches
 * CommandRunner to recording, and sets TZ to UTC; TearDown undoes all of these. Clock commands are
 * recorded with a chosen exit code instead of being run. MessageAnswerer closes the messages a
 * step brings up and keeps their texts, so a test can assert the exact sequence of messages it
 * showed.
 */
#include "app/dialogs/DeviceClock.h"
#include "app/dialogs/SystemSettingsDialog.h"
#include "app/dialogs/ZeltoDateTime.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MessageDialog.h"

#include "tests/app/dialogs/DialogFixtures.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The configuration file's text; empty when there is none.
QByteArray configurationFile()
{
    // getConfigPath points into the temporary ConfigDir set in SetUp, so nothing is read until a
    // save has written the file.
    QFile file(Configuration::getInstance().getConfigPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the modal messages that come up (a message box with its OK button
// shown): their texts are kept and they are closed with OK. A dialog left
// open fails the test.
class MessageAnswerer
{
public:
    // The callback scans every visible widget. A MessageDialog is answered only while its OK
    // button shows. A QMessageBox is answered with its Ok button. A date dialog is cancelled and
    // logged as "date dialog", but only when answerDateDialog is set.
    MessageAnswerer()
    {
        answers.start(
            [this] {
                for (QWidget *widget : QApplication::allWidgets()) {
                    if (!widget->isVisible())
                        continue;
                    auto *box = qobject_cast<MessageDialog *>(widget);
                    if (box && box->findChild<QPushButton *>(QStringLiteral("okButton"))->isVisible()) {
                        texts.append(box->findChild<QLabel *>(QStringLiteral("messageLabel"))->text());
                        box->done(1);
                    } else if (auto *critical = qobject_cast<QMessageBox *>(widget)) {
                        texts.append(critical->text());
                        critical->button(QMessageBox::Ok)->click();
                    } else if (auto *dateTime = qobject_cast<ZeltoDateTime *>(widget); dateTime && answerDateDialog) {
                        texts.append(QStringLiteral("date dialog"));
                        dateTime->findChild<QPushButton *>(QStringLiteral("cancelPB"))->click();
                    }
                }
            },
            20);
    }

    QStringList texts;
    // False by default, so tests that open a ZeltoDateTime themselves can work it without the
    // answerer cancelling it.
    bool answerDateDialog = false;

private:
    qmtest::DialogAnswers answers;
};

}  // namespace

class SystemSettingsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stored values are chosen so that the controls must convert them. 150 s sits between
        // whole minutes, 30 s and 0 s fall below the spin boxes' minimum, and 180000 s is above
        // their maximum. LastTime 0 lets checkTime pass.
        Configuration &config = Configuration::getInstance();
        const QString working = QString::fromStdString(work.path());
        settings.set(config.WorkingDir, working);
        settings.set(config.ConfigDir, working);
        settings.set(config.CameraTimeoutEnabled, true);
        settings.set(config.CameraLoopTimeout, 150);
        settings.set(config.AutoSuspendEnabled, false);
        settings.set(config.SuspendTimeout, 30);
        settings.set(config.PoweroffEnabled, true);
        settings.set(config.PowerOffTimeout, 180000);
        settings.set(config.LimitVerify, false);
        settings.set(config.MaxVerificationTime, 0);
        settings.set(config.LastTime, 0u);
        CommandRunner::setRecording(true);
        CommandRunner::clearRecordedCommands();
        DeviceClock::setNow(QDateTime(QDate(2026, 3, 14), QTime(9, 0, 0)));
        // hadTz tells an unset TZ from an empty one, so TearDown can restore the right state.
        // tzset makes the C library pick up the new TZ.
        const char *tz = std::getenv("TZ");
        oldTz = tz ? QByteArray(tz) : QByteArray();
        hadTz = tz != nullptr;
        qputenv("TZ", "UTC");
        tzset();
    }

    void TearDown() override
    {
        if (hadTz)
            qputenv("TZ", oldTz);
        else
            qunsetenv("TZ");
        tzset();
        // A null QDateTime clears the fixed clock. Both exit codes go back to 0 because the
        // failing-command test sets them to 1.
        DeviceClock::setNow(QDateTime());
        CommandRunner::setRecordedExitCode(QStringLiteral("/bin/date"), 0);
        CommandRunner::setRecordedExitCode(QStringLiteral("/sbin/hwclock"), 0);
        CommandRunner::clearRecordedCommands();
        CommandRunner::resetRecording();
    }

    // The date dialog with its five fields set.
    static void enter(ZeltoDateTime &dialog, int year, int month, int day, int hour, int minute)
    {
        dialog.findChild<QSpinBox *>(QStringLiteral("sbYear"))->setValue(year);
        dialog.findChild<QSpinBox *>(QStringLiteral("sbMonth"))->setValue(month);
        dialog.findChild<QSpinBox *>(QStringLiteral("sbDay"))->setValue(day);
        dialog.findChild<QSpinBox *>(QStringLiteral("sbHour"))->setValue(hour);
        dialog.findChild<QSpinBox *>(QStringLiteral("sbMin"))->setValue(minute);
    }

    qmtest::TempDir work;
    SettingsGuard settings;
    QByteArray oldTz;
    bool hadTz = false;
};

// The date label must show the time from DeviceClock, not the host clock.
TEST_F(SystemSettingsDialogTest, TheControlsShowTheStoredTimersInMinutes)
{
    SystemSettingsDialog dialog;
    EXPECT_TRUE(dialog.findChild<QCheckBox *>(QStringLiteral("enableCameraTimeoutCheckBox"))->isChecked());
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(QStringLiteral("enableSuspendCheckBox"))->isChecked());
    // 150 s shows 2 min; 30 s and 0 s show the minimum 1; 180000 s the
    // maximum 99 min.
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("cameraTimeoutSpinBox"))->value(), 2);
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("suspendTimeoutSpinBox"))->value(), 1);
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("poweroffTimeoutSpinBox"))->value(), 99);
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("verificationTimeoutSB"))->value(), 1);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("systemDateTimeLabel"))->text(),
              QDateTime(QDate(2026, 3, 14), QTime(9, 0, 0)).toString(Qt::TextDate));
    dialog.show();
    qmtest::saveScreenshot(&dialog, QStringLiteral("system-settings-dialog"));
}

// Spin boxes are in minutes and are stored in seconds: 5 becomes 300, and 2 later becomes 120. The
// verification value 45 is stored as it is.
TEST_F(SystemSettingsDialogTest, SaveStoresOnlyTheChangedControls)
{
    Configuration &config = Configuration::getInstance();
    SystemSettingsDialog dialog;
    dialog.show();
    dialog.findChild<QSpinBox *>(QStringLiteral("cameraTimeoutSpinBox"))->setValue(5);
    dialog.findChild<QCheckBox *>(QStringLiteral("enableSuspendCheckBox"))->setChecked(true);
    dialog.findChild<QSpinBox *>(QStringLiteral("verificationTimeoutSB"))->setValue(45);
    dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(config.CameraLoopTimeout, 300);
    EXPECT_TRUE(config.AutoSuspendEnabled);
    EXPECT_EQ(config.MaxVerificationTime, 45);
    // Left alone: kept as stored, though the controls could not show them.
    EXPECT_EQ(config.SuspendTimeout, 30);
    EXPECT_EQ(config.PowerOffTimeout, 180000);
    EXPECT_TRUE(config.CameraTimeoutEnabled);
    EXPECT_TRUE(config.PoweroffEnabled);
    EXPECT_FALSE(config.LimitVerify);
    EXPECT_TRUE(configurationFile().contains("<CameraLoopTimeout>300</CameraLoopTimeout>"));

    // Changed back on the same dialog, the value is stored again.
    dialog.findChild<QSpinBox *>(QStringLiteral("cameraTimeoutSpinBox"))->setValue(2);
    dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(config.CameraLoopTimeout, 120);
}

// The changed spin box is discarded, and the configuration file is never created.
TEST_F(SystemSettingsDialogTest, CloseStoresNothing)
{
    Configuration &config = Configuration::getInstance();
    SystemSettingsDialog dialog;
    dialog.show();
    dialog.findChild<QSpinBox *>(QStringLiteral("cameraTimeoutSpinBox"))->setValue(9);
    dialog.findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(config.CameraLoopTimeout, 150);
    EXPECT_TRUE(configurationFile().isEmpty());
}

// SetUp's fixed clock is the source of the dialog's opening values, and the hour is shown
// zero-padded.
TEST_F(SystemSettingsDialogTest, TheDateDialogSetsBothClocksAndKeepsTheTime)
{
    MessageAnswerer answerer;
    ZeltoDateTime dialog;
    // It opens on the clock's date and time.
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("sbHour"))->text(), QStringLiteral("09"));
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("sbDay"))->value(), 14);
    dialog.show();
    qmtest::saveScreenshot(&dialog, QStringLiteral("date-time-dialog"));
    enter(dialog, 2026, 3, 14, 10, 15);
    dialog.findChild<QPushButton *>(QStringLiteral("savePB"))->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // date gets the entered values in MMDDhhmmYYYY.ss form, 03 14 10 15 2026 .00. hwclock then
    // copies the system time to the hardware clock. A successful set must show no message.
    EXPECT_EQ(CommandRunner::recordedCommands(),
              (QList<QStringList>{{QStringLiteral("/bin/date"), QStringLiteral("031410152026.00")},
                                  {QStringLiteral("/sbin/hwclock"), QStringLiteral("--systohc")}}));
    // 2026-03-14 10:15 UTC: 20526 days and 36900 s after 1970-01-01.
    EXPECT_EQ(Configuration::getInstance().LastTime, 1773483300u);
    EXPECT_TRUE(configurationFile().contains("<LastTime>1773483300</LastTime>"));
    EXPECT_TRUE(answerer.texts.isEmpty());
}

TEST_F(SystemSettingsDialogTest, ADateThatDoesNotExistIsRefused)
{
    MessageAnswerer answerer;
    // 31 April; 29 February of a common year.
    for (const auto &[month, day] : {std::pair{4, 31}, std::pair{2, 29}}) {
        ZeltoDateTime dialog;
        dialog.show();
        enter(dialog, 2026, month, day, 8, 0);
        answerer.texts.clear();
        dialog.findChild<QPushButton *>(QStringLiteral("savePB"))->click();
        EXPECT_TRUE(dialog.isVisible()) << month << "/" << day;
        EXPECT_EQ(answerer.texts, QStringList{QStringLiteral("<h2>This date does not exist.</h2>")});
    }
    EXPECT_TRUE(CommandRunner::recordedCommands().isEmpty());
    EXPECT_EQ(Configuration::getInstance().LastTime, 0u);
}

TEST_F(SystemSettingsDialogTest, AFailingClockCommandIsReportedAndTheTimeKept)
{
    struct Case {
        const char *program;
        int commands;  // recorded before the stop
        const char *message;
    };
    const Case cases[] = {
        {"/bin/date", 1, "<h2>The date and time could not be set.</h2>/bin/date exited with code 1"},
        {"/sbin/hwclock", 2, "<h2>The hardware clock could not be set.</h2>/sbin/hwclock exited with code 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        MessageAnswerer answerer;
        // A failing date stops after its own command, so 1 is recorded. A failing hwclock comes
        // after date, so 2 are recorded. The failing exit code is reset right after the click so
        // that the next case starts clean.
        CommandRunner::clearRecordedCommands();
        CommandRunner::setRecordedExitCode(QLatin1String(c.program), 1);
        ZeltoDateTime dialog;
        dialog.show();
        enter(dialog, 2026, 3, 14, 10, 15);
        dialog.findChild<QPushButton *>(QStringLiteral("savePB"))->click();
        CommandRunner::setRecordedExitCode(QLatin1String(c.program), 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(answerer.texts, QStringList{QLatin1String(c.message)});
        EXPECT_EQ(CommandRunner::recordedCommands().size(), c.commands);
        EXPECT_EQ(Configuration::getInstance().LastTime, 0u);
        EXPECT_TRUE(configurationFile().isEmpty());
    }
}

TEST_F(SystemSettingsDialogTest, CheckTimeComparesTheClockWithTheLastTimeSet)
{
    Configuration &config = Configuration::getInstance();
    // The test passes when LastTime is at or before the clock. 0, now - 1 and now pass, and now +
    // 1 fails.
    const quint32 now = 1773478800u;  // 2026-03-14 09:00 UTC
    struct Case {
        quint32 lastTime;
        bool passes;
    };
    for (const Case &c : {Case{0u, true}, Case{now - 1, true}, Case{now, true}, Case{now + 1, false}}) {
        config.LastTime = c.lastTime;
        EXPECT_EQ(ZeltoDateTime::checkTime(), c.passes) << c.lastTime;
    }
}

// The start-up of a main window whose clock runs behind the last time set.
class DateCheckAtStartTest : public SimulatedDeviceWindowTest
{
};

TEST_F(DateCheckAtStartTest, AClockBehindTheLastTimeAsksForTheDate)
{
    SettingsGuard settings;
    Configuration &config = Configuration::getInstance();
    settings.set(config.WorkingDir, QString::fromStdString(work.path()));
    settings.set(config.ConfigDir, QString::fromStdString(work.path()));
    settings.set(config.CameraTimeoutEnabled, false);
    settings.set(config.BatteryLoopInt, 5000);
    DeviceClock::setNow(QDateTime::fromSecsSinceEpoch(1773478800));
    // One pass sets LastTime 60 s ahead of the fixed clock and one sets it 60 s behind. Only the
    // first must bring up the message and then the date dialog, which the answerer cancels. Each
    // window is destroyed before its pass is checked.
    for (const quint32 lastTime : {1773478800u + 60u, 1773478800u - 60u}) {
        settings.set(config.LastTime, lastTime);
        MessageAnswerer answerer;
        answerer.answerDateDialog = true;
        {
            MainWindow window;
            window.show();
            ASSERT_TRUE(waitForStart(window));
        }
        if (lastTime > 1773478800u)
            EXPECT_EQ(answerer.texts,
                      (QStringList{QStringLiteral("The date and time need to be set"), QStringLiteral("date dialog")}));
        else
            EXPECT_EQ(answerer.texts, QStringList());
    }
    // This test fixes the clock itself rather than through SystemSettingsDialogTest, so it clears
    // the clock here.
    DeviceClock::setNow(QDateTime());
}
