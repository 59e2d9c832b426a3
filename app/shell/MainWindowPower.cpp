// The main window's power state: battery gauge and halt, the status line,
// the idle counts with auto-sleep, the exit dialog, suspend to RAM with the
// clock's wake alarm, and power-off.
#include "app/shell/MainWindow.h"

#include "app/records/QuilmarkDatabase.h"
#include "app/shell/Camera.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/ExitDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MainWindowForm.h"
#include "app/shell/QClickableLabel.h"
#include "app/shell/Utilities.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

const char clockFile[] = "/sys/class/rtc/rtc0/since_epoch";
const char wakeAlarmFile[] = "/sys/class/rtc/rtc0/wakealarm";
const char suspendFile[] = "/sys/power/state";
const char databaseDevice[] = "/dev/mmcblk0p8";
const char databaseMountPoint[] = "/dbmount";
// The database partition takes a moment to be usable after its mount.
const int kMountSettleMs = 2000;

void reportOpenFailure(const char *devicePath)
{
    std::fprintf(stderr, "Couldn't open %s\n", devicePath);
}

// Seconds since the epoch from the real-time clock; none when the clock
// cannot be read or reads no such number.
std::optional<qint64> readClock()
{
    QFile file(DeviceRoot::path(QLatin1String(clockFile)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportOpenFailure(clockFile);
        return std::nullopt;
    }
    bool ok = false;
    const qint64 seconds = file.readLine().trimmed().toLongLong(&ok);
    if (!ok || seconds < 0) {
        std::fprintf(stderr, "Couldn't read %s\n", clockFile);
        return std::nullopt;
    }
    return seconds;
}

// One write to a kernel file that must already exist; false (reported)
// when it cannot be opened or takes the value.
bool writeKernelFile(const char *devicePath, const QByteArray &value)
{
    QFile file(DeviceRoot::path(QLatin1String(devicePath)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        reportOpenFailure(devicePath);
        return false;
    }
    if (file.write(value) != value.size()) {
        std::fprintf(stderr, "Couldn't write %s\n", devicePath);
        return false;
    }
    return true;
}

// The reminder is due once its number of days since the last calibration
// has passed; a date that reads as neither form reminds of nothing.
bool calibrationDue(const Configuration &config)
{
    if (config.CalibrationRemindMeDays == 0)
        return false;
    QDate last = QDate::fromString(config.LastCalibrationDate, QStringLiteral("MM/dd/yyyy"));
    if (!last.isValid())
        last = QDateTime::fromString(config.LastCalibrationDate, QStringLiteral("yyyy-MM-dd hh:mm")).date();
    return last.isValid() && last.addDays(config.CalibrationRemindMeDays) <= QDate::currentDate();
}

// The status text in the largest font from the form's down that shows all of
// it in the box's width ("Battery: Discharging" does not fit at 10 points).
void showFitted(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    // The style sheet's border and padding take their share of the width.
    label->ensurePolished();
    QFont font = label->font();
    for (int points = Ui_MainWindow::kStatusPointSize; points >= Ui_MainWindow::kStatusMinimumPointSize; --points) {
        font.setPointSize(points);
        label->setFont(font);
        if (label->sizeHint().width() <= label->width())
            break;
    }
}

// One second without a touch: true once the count has passed the timeout (a
// negative timeout never passes), otherwise the count goes on.
bool idleTimeUp(quint32 &count, qint32 timeoutSeconds)
{
    if (timeoutSeconds >= 0 && count > quint32(timeoutSeconds))
        return true;
    ++count;
    return false;
}

}  // namespace

void MainWindow::sleepModePause()
{
    ++sleepPauses;
}

void MainWindow::sleepModeUnPause()
{
    --sleepPauses;
}

void MainWindow::updateBatteryStatus()
{
    const int capacity = Utilities::BatteryCapacity();
    // Below 4 % the cell cannot carry the device any longer. 0 is also what
    // a gauge that cannot be read gives, so it never halts the device.
    if (capacity >= 1 && capacity <= 3 && Utilities::GetBatteryState() != QLatin1String("Charging")) {
        Utilities::Log("qmzelto halting: the battery is empty.");
        if (stopMachine(QStringLiteral("/sbin/halt"), 1)) {
            // The device is going down: no further tick asks again.
            batteryTimer->stop();
            oneSecondTimer->stop();
            QCoreApplication::quit();
        }
    }
    ui->batteryStatusBar->setValue(capacity);
    ui->batteryStatusBar->setStyleSheet(Utilities::BatteryStyleSheet(capacity));
    emit batteryChanged(capacity);
}

QString MainWindow::cameraStateText()
{
    switch (state_) {
    case Live:
        return tr("Live");
    case Verifying:
        return tr("Verifying");
    case CameraReady:
        return tr("Ready");
    default:
        return camera && camera->IsCameraConnected() ? tr("Ready") : tr("Off");
    }
}

void MainWindow::updateStatusLabel()
{
    const QString cameraText =
        calibrationDue(Configuration::getInstance())
            ? QStringLiteral("<span style=\"color:red;font-weight:bold;\">") + tr("Calibrate") + QStringLiteral("<span>")
            : cameraStateText();
    showFitted(
        ui->statusLabel,
        QStringLiteral("<table width='100%' style='background-color:lightgray; color:black;'><tr><td "
                       "width=\"30%\">Battery:</td><td>%1</td></tr><tr><td width=\"30%\">Camera:</td><td>\n\t\t\t%2\n"
                       "\t\t</td></tr></table>")
            .arg(Utilities::GetBatteryState(), cameraText));
}

void MainWindow::sleepTimerLoop()
{
    const Configuration &config = Configuration::getInstance();
    if (!sleepPaused() && config.AutoSuspendEnabled && idleTimeUp(autoSleepCount, config.SuspendTimeout))
        sleep();
}

void MainWindow::autoLogout()
{
    const Configuration &config = Configuration::getInstance();
    // Once due, the login step repeats every second: the count stays.
    if (!sleepPaused() && config.LoginEnabled && config.AutoLogoutEnabled &&
        idleTimeUp(autoLogoutCount, config.LoginTimeout))
        showLoginDialog();
}

void MainWindow::shutDown()
{
    const HandlerRun run(this, "shutDown");
    if (!run.entered())
        return;
    stopCamera();
    ExitDialog dialog(this);
    connect(&dialog, &ExitDialog::returnValueChanged, &dialog, &QDialog::close);
    connect(&dialog, &ExitDialog::returnValueChanged, this, &MainWindow::shutdownSelected);
    selectionLock = true;
    dialog.exec();
}

void MainWindow::shutdownSelected(int newValue)
{
    if (newValue == ExitDialog::Sleep)
        ui->imageDisplayLabel->setText(QStringLiteral("Going to Sleep..."));
    // Queued, so that the text is painted before the device goes down.
    QMetaObject::invokeMethod(this, "getSystemCommand", Qt::QueuedConnection, Q_ARG(int, newValue));
}

void MainWindow::getSystemCommand(int newValue)
{
    Utilities::RunCommand(QStringLiteral("/sbin/hwclock"), {QStringLiteral("-s")});
    std::printf("newValue = %d\n", newValue);
    std::fflush(stdout);
    selectionLock = false;
    if (newValue == ExitDialog::Sleep) {
        repaint();
        if (!sleepPaused()) {
            Utilities::Log("qmzelto sleeping. gnite.");
            sleep();
        }
    } else if (newValue == ExitDialog::PowerOff) {
        Utilities::Log("qmzelto shutting down .. bye bye.");
        powerOff(10);
    }
}

void MainWindow::powerOff(int times)
{
    stopMachine(QStringLiteral("/sbin/poweroff"), times);
    batteryTimer->stop();
    oneSecondTimer->stop();
    QCoreApplication::quit();
}

bool MainWindow::stopMachine(const QString &program, int times)
{
    bool goingDown = false;
    for (int run = 0; times == 0 || run < times; ++run) {
        const CommandRunner::Result result = CommandRunner::run(program);
        // A simulated device records the command and stands for a machine
        // that has stopped: once is enough, and the program ends as it would.
        if (result.recorded)
            return true;
        if (result.succeeded())
            goingDown = true;
        else
            Utilities::Log(QStringLiteral("Command failed (%1): %2")
                               .arg(result.finished ? QStringLiteral("exit code %1").arg(result.exitCode)
                                                    : result.errorText,
                                    program));
    }
    return goingDown;
}

void MainWindow::sleep()
{
    const Configuration &config = Configuration::getInstance();
    QuilmarkDatabase::getInstance()->CloseDb();
    Utilities::RunCommand(QStringLiteral("/sbin/hwclock"), {QStringLiteral("-s")});
    if (cameraStarted)
        stopCamera();
    // No tick may run against the unmounted database partition.
    oneSecondTimer->stop();
    batteryTimer->stop();

    // The alarm wakes the device only to turn it off, which needs the time
    // the sleep began: without it the alarm is not armed and no wake-up
    // powers the device off.
    std::optional<qint64> deadline;
    if (config.PoweroffEnabled) {
        const std::optional<qint64> now = readClock();
        if (now && writeKernelFile(wakeAlarmFile, '+' + QByteArray::number(config.PowerOffTimeout)))
            deadline = *now + config.PowerOffTimeout;
    }

    Utilities::RunCommand(QStringLiteral("umount"), {QLatin1String(databaseMountPoint)});
    // The device sleeps inside this write and goes on here after its wake-up.
    writeKernelFile(suspendFile, QByteArrayLiteral("mem"));
    Utilities::RunCommand(QStringLiteral("mount"), {QLatin1String(databaseDevice), QLatin1String(databaseMountPoint)});
    QThread::msleep(kMountSettleMs);

    const std::optional<qint64> woken = readClock();
    if (deadline && woken && *woken >= *deadline) {
        powerOff(0);
        return;
    }
    writeKernelFile(wakeAlarmFile, QByteArrayLiteral("0"));
    Utilities::RunCommand(QStringLiteral("/sbin/hwclock"), {QStringLiteral("-s")});
    if (!QuilmarkDatabase::getInstance()->OpenDb())
        Utilities::Log("The database could not be reopened after sleep");
    ui->imageDisplayLabel->setText(QStringLiteral("Image Unavailable"));
    autoSleepCount = 0;
    oneSecondTimer->start();
    batteryTimer->start();
}
