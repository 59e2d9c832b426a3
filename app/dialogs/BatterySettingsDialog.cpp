/*
 * Builds the battery and hardware service page at fixed positions. A timer refreshes the fuel
 * gauge text and the CPU clock from sysfs files once a second. The buttons switch hardware
 * directly through Utilities, and the named buttons reach their on_..._clicked slots through
 * connectSlotsByName, so each object name must match its slot name. Save stores only the logging
 * switch. The destructor turns the camera supply and lights off, sets the CPU slow and turns the
 * backlight on.
 */
#include "app/dialogs/BatterySettingsDialog.h"

#include "app/dialogs/DialogSupport.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/Utilities.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Both paths go through DeviceRoot::path before they are opened.
const char gaugeProperties[] = "/sys/class/power_supply/ds2786-0/uevent";
const char cpuClock[] = "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_cur_freq";

// The cpufreq files count in kilohertz, so 1000000 is 1 GHz and 300000 is 300 MHz.
constexpr int kFastCpuKHz = 1000000;
constexpr int kSlowCpuKHz = 300000;

// The form places its widgets at fixed positions on the 480 x 640 screen.
QPushButton *placedButton(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *button = DialogSupport::named(new QPushButton(text, parent), name);
    // Every placed button is 200 x 50, in two columns starting at x 20 and x 260.
    button->setGeometry(x, y, 200, 50);
    return button;
}

}  // namespace

BatterySettingsDialog::BatterySettingsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BatterySettingsDialog"));
    Screen::coverScreen(this);

    topLabel = DialogSupport::named(new QLabel(tr("Battery Settings"), this), "topLabel");
    topLabel->setStyleSheet(QStringLiteral("background:lightgray; color:black"));
    topLabel->setAlignment(Qt::AlignCenter);
    topLabel->setGeometry(0, 0, 480, 40);
    batteryStatusLabel = DialogSupport::named(new QLabel(tr("Battery Status"), this), "batteryStatusLabel");
    batteryStatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    batteryStatusLabel->setGeometry(20, 50, 440, 200);
    speedLabel = DialogSupport::named(new QLabel(tr("TextLabel"), this), "speedLabel");
    speedLabel->setGeometry(20, 255, 440, 25);
    enableLogCheckBox = DialogSupport::named(new QCheckBox(tr("Enable Logging"), this), "enableLogCheckBox");
    enableLogCheckBox->setGeometry(20, 285, 200, 30);
    clearLogButton = placedButton(this, "clearLogButton", tr("Clear Log"), 260, 280);
    placedButton(this, "startCamera", tr("Start Camera"), 20, 330);
    placedButton(this, "stopCamera", tr("Stop Camera"), 260, 330);
    placedButton(this, "startLed", tr("Start LEDs"), 20, 390);
    placedButton(this, "stopLed", tr("Stop LEDs"), 260, 390);
    placedButton(this, "startBacklight", tr("Start Backlight"), 20, 450);
    placedButton(this, "stopBacklight", tr("Stop Backlight"), 260, 450);
    placedButton(this, "fastCpu", tr("Fast CPU"), 20, 510);
    placedButton(this, "slowCpu", tr("Slow CPU"), 260, 510);
    saveButton = placedButton(this, "saveButton", tr("Save"), 140, 575);
    // The eight unstored buttons depend on this call alone; clearLogButton and saveButton are
    // connected explicitly below.
    QMetaObject::connectSlotsByName(this);
    connect(clearLogButton, &QPushButton::clicked, this, &BatterySettingsDialog::onClearLogClicked);
    connect(saveButton, &QPushButton::clicked, this, &BatterySettingsDialog::onSaveClicked);

    enableLogCheckBox->setChecked(Configuration::getInstance().VoltageLoggingEnabled);
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &BatterySettingsDialog::updateBatteryStatus);
    // The first refresh comes after one second, so the labels show their placeholder text until
    // then.
    timer->start(1000);
}

BatterySettingsDialog::~BatterySettingsDialog()
{
    delete timer;
    // The reset runs whatever the buttons left switched on, whether or not Save was pressed.
    Utilities::ToggleCameraPower(0);
    Utilities::SetCpuFreq(kSlowCpuKHz);
    Utilities::ToggleBacklight(1);
    Utilities::ToggleCameraLights(0);
}

void BatterySettingsDialog::updateBatteryStatus()
{
    QFile gauge(DeviceRoot::path(QLatin1String(gaugeProperties)));
    // A file that fails to open leaves the previous text in place.
    if (gauge.open(QIODevice::ReadOnly | QIODevice::Text))
        batteryStatusLabel->setText(QString::fromLocal8Bit(gauge.readAll()));
    QFile clock(DeviceRoot::path(QLatin1String(cpuClock)));
    if (clock.open(QIODevice::ReadOnly | QIODevice::Text))
        speedLabel->setText(QStringLiteral("clk speed=") + QString::fromLocal8Bit(clock.readLine()).trimmed());
}

void BatterySettingsDialog::onSaveClicked()
{
    Configuration &config = Configuration::getInstance();
    config.VoltageLoggingEnabled = enableLogCheckBox->isChecked();
    config.Save();
    close();
}

void BatterySettingsDialog::onClearLogClicked()
{
    Utilities::ClearLog();
}

void BatterySettingsDialog::on_startCamera_clicked()
{
    Utilities::ToggleCameraPower(1);
}

void BatterySettingsDialog::on_stopCamera_clicked()
{
    Utilities::ToggleCameraPower(0);
}

void BatterySettingsDialog::on_startLed_clicked()
{
    Utilities::ToggleCameraLights(1);
}

void BatterySettingsDialog::on_stopLed_clicked()
{
    Utilities::ToggleCameraLights(0);
}

void BatterySettingsDialog::on_startBacklight_clicked()
{
    Utilities::ToggleBacklight(1);
}

void BatterySettingsDialog::on_stopBacklight_clicked()
{
    Utilities::ToggleBacklight(0);
}

void BatterySettingsDialog::on_fastCpu_clicked()
{
    Utilities::SetCpuFreq(kFastCpuKHz);
}

void BatterySettingsDialog::on_slowCpu_clicked()
{
    Utilities::SetCpuFreq(kSlowCpuKHz);
}
