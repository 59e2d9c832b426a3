/*
 * Tests the battery settings dialog on a simulated device root, where files under root stand for
 * the GPIO, LED, CPU-clock and fuel-gauge files that the dialog reads and writes. Each test gets a
 * new dialog built after the working and config folders point at the work folder and voltage
 * logging is off. TearDown destroys the dialog before it restores those settings, because
 * destroying the dialog writes to the device files. Tests drive the dialog by button object name
 * and read or plant file contents through device and putDevice.
 */
#include "app/dialogs/BatterySettingsDialog.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"

#include "tests/app/shell/SimulatedDeviceWindow.h"
#include "tests/support/Patience.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

// These paths are given without root; device and putDevice add root in front.
const char cameraSupply[] = "/sys/class/gpio/gpio97/value";
const char lights[] = "/sys/class/leds/camera_leds/brightness";
const char backlight[] = "/sys/class/gpio/gpio58/value";
const char cpu[] = "/sys/devices/system/cpu/cpu0/cpufreq/";

}  // namespace

// The dialog on a simulated device: the gauge's uevent file, the CPU clock
// files, the GPIO and LED files.
class BatterySettingsDialogTest : public SimulatedDeviceWindowTest
{
protected:
    void SetUp() override
    {
        SimulatedDeviceWindowTest::SetUp();
        Configuration &config = Configuration::getInstance();
        // The working folder is saved at index 0 and the config folder at index 1, the order
        // TearDown restores them in.
        saved = {config.WorkingDir, config.ConfigDir};
        savedLogging = config.VoltageLoggingEnabled;
        config.WorkingDir = QString::fromStdString(work.path());
        config.ConfigDir = config.WorkingDir;
        config.VoltageLoggingEnabled = false;
        dialog = std::make_unique<BatterySettingsDialog>();
    }

    void TearDown() override
    {
        // The dialog goes first, because its destructor writes the idle device states and must do
        // so before the fixture's settings and root are put back.
        dialog.reset();
        Configuration &config = Configuration::getInstance();
        config.WorkingDir = saved[0];
        config.ConfigDir = saved[1];
        config.VoltageLoggingEnabled = savedLogging;
        SimulatedDeviceWindowTest::TearDown();
    }

    QByteArray device(const QString &path) const
    {
        QFile file(root + path);
        // A file that cannot be read gives "<missing>", so the comparison fails with a clear value
        // rather than matching empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void putDevice(const QString &path, const QByteArray &content) const
    {
        QFile file(root + path);
        // A failed ASSERT here returns only from this helper, so the test goes on running after
        // it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    void press(const char *name) const { dialog->findChild<QPushButton *>(QLatin1String(name))->click(); }

    std::unique_ptr<BatterySettingsDialog> dialog;
    QStringList saved;
    bool savedLogging = false;
};

TEST_F(BatterySettingsDialogTest, ATickShowsTheGaugeAndTheCpuClock)
{
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("batteryStatusLabel"));
    auto *speed = dialog->findChild<QLabel *>(QStringLiteral("speedLabel"));
    EXPECT_EQ(status->text(), QStringLiteral("Battery Status"));
    // Until the dialog is shown, the labels hold their designer text; the wait below ends on the
    // first update after show.
    EXPECT_EQ(speed->text(), QStringLiteral("TextLabel"));
    putDevice(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_cur_freq"), "600000\n");
    dialog->show();
    ASSERT_TRUE(waitFor([&] { return speed->text() != QStringLiteral("TextLabel"); }, qmtest::kPatienceMs));
    // The status label shows the gauge's uevent file word for word.
    EXPECT_EQ(status->text(), QString::fromLatin1(device(QStringLiteral("/sys/class/power_supply/ds2786-0/uevent"))));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("POWER_SUPPLY_NAME=ds2786-0\n")));
    EXPECT_EQ(speed->text(), QStringLiteral("clk speed=600000"));
    qmtest::saveScreenshot(dialog.get(), QStringLiteral("battery-dialog"));

    // Unreadable files leave the labels as they were.
    QFile::remove(root + QStringLiteral("/sys/class/power_supply/ds2786-0/uevent"));
    QFile::remove(root + QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_cur_freq"));
    const QString before = status->text();
    // Calling updateBatteryStatus directly runs one update with both files gone.
    dialog->updateBatteryStatus();
    EXPECT_EQ(status->text(), before);
    EXPECT_EQ(speed->text(), QStringLiteral("clk speed=600000"));
}

TEST_F(BatterySettingsDialogTest, EachButtonSwitchesItsDevice)
{
    struct Case {
        const char *button;
        QString file;
        QByteArray content;
    };
    const QString setspeed = QLatin1String(cpu) + QStringLiteral("scaling_setspeed");
    // The cases run in order on one dialog, so each stop follows its start and the backlight is
    // stopped before it is started again.
    const Case cases[] = {
        {"startCamera", QLatin1String(cameraSupply), "1"}, {"stopCamera", QLatin1String(cameraSupply), "0"},
        {"startLed", QLatin1String(lights), "1"},          {"stopLed", QLatin1String(lights), "0"},
        {"stopBacklight", QLatin1String(backlight), "0"},  {"startBacklight", QLatin1String(backlight), "1"},
        {"fastCpu", setspeed, "1000000"},
    };
    for (const Case &c : cases) {
        press(c.button);
        EXPECT_EQ(device(c.file), c.content) << c.button;
    }
    // The kernel has taken the fast clock; the slow one is asked for.
    putDevice(QLatin1String(cpu) + QStringLiteral("scaling_cur_freq"), "1000000\n");
    press("slowCpu");
    // With the current clock at 1000000, slowCpu asks for 300000.
    EXPECT_EQ(device(setspeed), QByteArray("300000"));
}

TEST_F(BatterySettingsDialogTest, DestructionPutsTheHardwareBackToIdle)
{
    press("startCamera");
    press("startLed");
    press("stopBacklight");
    press("fastCpu");
    // Reporting the fast clock as current makes the destructor's return to the slow clock visible
    // in scaling_setspeed.
    putDevice(QLatin1String(cpu) + QStringLiteral("scaling_cur_freq"), "1000000\n");
    ASSERT_EQ(device(QLatin1String(backlight)), QByteArray("0"));
    dialog.reset();
    EXPECT_EQ(device(QLatin1String(cameraSupply)), QByteArray("0"));
    EXPECT_EQ(device(QLatin1String(lights)), QByteArray("0"));
    EXPECT_EQ(device(QLatin1String(backlight)), QByteArray("1"));
    EXPECT_EQ(device(QLatin1String(cpu) + QStringLiteral("scaling_setspeed")), QByteArray("300000"));
}

TEST_F(BatterySettingsDialogTest, ClearLogLeavesOneNewline)
{
    // DeviceRoot::path maps the configured log path under the simulated root, and its folder is
    // created first.
    const QString log = DeviceRoot::path(Configuration::getInstance().getLogFilePath());
    QDir().mkpath(QFileInfo(log).absolutePath());
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2026-03-14T10:15:00: one\n2026-03-14T10:15:01: two\n");
    file.close();
    press("clearLogButton");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Clearing leaves a single newline rather than an empty file.
    EXPECT_EQ(file.readAll(), QByteArray("\n"));
}

TEST_F(BatterySettingsDialogTest, SaveStoresTheLoggingSwitchAndCloses)
{
    dialog->show();
    dialog->findChild<QCheckBox *>(QStringLiteral("enableLogCheckBox"))->setChecked(true);
    press("saveButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Configuration::getInstance().VoltageLoggingEnabled);
    QFile file(Configuration::getInstance().getConfigPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<VoltageLoggingEnabled>1</VoltageLoggingEnabled>"));
    // A new dialog reads the stored switch back, which shows that Save writes it to the file that
    // later dialogs load.
    BatterySettingsDialog reopened;
    EXPECT_TRUE(reopened.findChild<QCheckBox *>(QStringLiteral("enableLogCheckBox"))->isChecked());
}
