// The main window as the program's event filter: touches restart the idle
// counts, and the hidden service keys (Shift+Ctrl+Alt with a letter on an
// attached keyboard) run service functions once the advanced-settings
// password is given.
#include "app/shell/MainWindow.h"

#include "app/dialogs/DebugDialog.h"
#include "app/dialogs/PasswordDialog.h"
#include "app/dialogs/setVersionDialog.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/GaugeBus.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/Utilities.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

const char gaugeBus[] = "/dev/i2c-3";
const int kGaugeAddress = 0x36;
// The gauge's identification register and what a programmed gauge holds there.
const char kGaugeIdRegister = 0x7A;
const char kGaugeId = 14;
const char gaugeDriver[] = "ds2782_battery";
// Period of the timer that the L service key starts and stops.
const int kAutoVerifyIntervalMs = 2000;

// These six letters are the only service keys. Any other key held with the same modifiers goes on
// to its target as usual.
bool isServiceKey(int key)
{
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_B:
    case Qt::Key_D:
    case Qt::Key_L:
    case Qt::Key_P:
    case Qt::Key_V:
        return true;
    default:
        return false;
    }
}

void showGaugeStatus(QWidget *parent, const QString &title, bool success)
{
    Screen::message(parent, QMessageBox::Information, title,
                    success ? QStringLiteral("Success") : QStringLiteral("Failure"));
}

}  // namespace

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // Any touch or pointer movement restarts both idle counts, and the event still continues
        // to its target.
        autoSleepCount = 0;
        autoLogoutCount = 0;
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const Qt::KeyboardModifiers service = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        // The mask checks only that all three modifiers are held, so extra ones are allowed.
        // Auto-repeat is skipped so a held key prompts once. Returning true consumes the key
        // before the focused widget sees it.
        if ((key->modifiers() & service) == service && !key->isAutoRepeat() && isServiceKey(key->key())) {
            runServiceKey(key->key());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::askServicePassword()
{
    PasswordDialog dialog(this);
    // Only an exec result of 1, QDialog::Accepted, grants access; cancelling or closing refuses
    // it.
    return dialog.exec() == 1;
}

void MainWindow::runServiceKey(int key)
{
    // A service key pressed while another one runs (at its password prompt,
    // say) is dropped rather than stacked on it.
    const HandlerRun run(this, "runServiceKey");
    if (!run.entered())
        return;
    if (!askServicePassword())
        return;
    switch (key) {
    case Qt::Key_A: {
        setVersionDialog dialog(this);
        dialog.exec();
        break;
    }
    case Qt::Key_B:
        programBatteryGauge();
        break;
    case Qt::Key_D: {
        DebugDialog dialog(this);
        dialog.exec();
        break;
    }
    case Qt::Key_L:
        // The same key toggles the timer: the first use starts it at 2000 ms, the next stops it.
        if (autoVerifyTimer->isActive())
            autoVerifyTimer->stop();
        else
            autoVerifyTimer->start(kAutoVerifyIntervalMs);
        break;
    case Qt::Key_P:
        takeScreenshot();
        break;
    case Qt::Key_V:
        verifyBatteryGauge();
        break;
    default:
        break;
    }
}

void MainWindow::programBatteryGauge()
{
    showGaugeStatus(this, QStringLiteral("Program DS2786 Status"),
                    Utilities::RunCommand(QStringLiteral("/root/InitializeDS2786")));
}

void MainWindow::verifyBatteryGauge()
{
    // The driver is unloaded for the test, and modprobe at the end loads it again whatever the
    // result.
    Utilities::RunCommand(QStringLiteral("rmmod"), {QLatin1String(gaugeDriver)});
    bool identified = false;
    const std::unique_ptr<GaugeBus> bus = GaugeBus::create();
    if (!bus->open(QLatin1String(gaugeBus))) {
        std::printf("Failed to open file\nError was: %s\n", qPrintable(bus->errorString()));
    } else if (!bus->selectAddress(kGaugeAddress)) {
        std::printf("ioctl I2C_SLAVE fail\nError was: %s\n\n", qPrintable(bus->errorString()));
    } else if (bus->write(QByteArray(1, kGaugeIdRegister))) {
        const QByteArray id = bus->read(1);
        identified = id.size() == 1 && id.at(0) == kGaugeId;
    }
    // Printed errors are flushed before the modal status box blocks.
    std::fflush(stdout);
    showGaugeStatus(this, QStringLiteral("Verify DS2786 Status"), identified);
    // The battery driver comes back whatever the test found.
    Utilities::RunCommand(QStringLiteral("modprobe"), {QLatin1String(gaugeDriver)});
}

void MainWindow::takeScreenshot()
{
    // mkpath creates the folder and any missing parents, and succeeds if it already exists. File
    // names carry the local time to the second, so two grabs within one second write the same
    // name.
    const QString folder = DeviceRoot::path(QStringLiteral("/screenshots"));
    QDir().mkpath(folder);
    // The password prompt is gone from the screen before the grab.
    QCoreApplication::processEvents();
    Utilities::RunCommand(QStringLiteral("fbgrab"),
                          {folder + QLatin1Char('/') +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) +
                           QStringLiteral(".png")});
}
