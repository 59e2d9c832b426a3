/*
 * Small device operations, done by reading and writing device files under DeviceRoot or by running
 * programs through CommandRunner. The file helpers read one trimmed line, parse it as an integer
 * (0 when unreadable) or write a value, and ignore open failures. The log appends one timestamped
 * line per call under a mutex, so lines from different threads do not interleave. The trigger and
 * LED reads keep their last good level in a static atomic and return it when the file cannot be
 * opened.
 */
#include "app/shell/Utilities.h"

#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTextStream>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

const char cpuFreqDir[] = "/sys/devices/system/cpu/cpu0/cpufreq";
const char backlightFile[] = "/sys/class/gpio/gpio58/value";
const char cameraPowerFile[] = "/sys/class/gpio/gpio97/value";
const char triggerFile[] = "/sys/class/gpio/gpio99/value";
const char cameraLedsFile[] = "/sys/class/leds/camera_leds/brightness";
const char versionFile[] = "/root/version.txt";
const char exportPartition[] = "/dev/mmcblk0p7";
const char loopDevice[] = "/dev/loop0";
const char exportMountPoint[] = "/root/mnt";

QMutex logMutex;

QString cpuFile(const char *name)
{
    return DeviceRoot::path(QLatin1String(cpuFreqDir) + QLatin1Char('/') + QLatin1String(name));
}

QString batteryFile(const char *name)
{
    // The battery directory comes from the configuration, so the configuration instance must
    // already exist.
    return DeviceRoot::path(Configuration::getInstance().batteryDir + QLatin1Char('/') + QLatin1String(name));
}

bool readLine(const QString &path, QByteArray &line, QString *error = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Only the first line is read, with surrounding whitespace removed.
    line = file.readLine().trimmed();
    return true;
}

// A missing file or a text that is no number gives 0.
int readNumber(const QString &path, bool *opened = nullptr, QString *error = nullptr)
{
    QByteArray line;
    const bool ok = readLine(path, line, error);
    if (opened)
        *opened = ok;
    // opened is true even when the text parses to 0; that is how callers tell an unreadable file
    // from a zero reading.
    return ok ? line.toInt() : 0;
}

void writeValue(const QString &path, const QByteArray &value)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(value);
}

QByteArray onOff(int on)
{
    return on ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

}  // namespace

void Utilities::Log(const char *message)
{
    LogTo(DeviceRoot::path(Configuration::getInstance().getLogFilePath()), message);
}

void Utilities::LogTo(const QString &logFilePath, const char *message)
{
    // The line is built before the lock is taken, so only the file append is serialised.
    QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8();
    line += ": ";
    if (message)
        line += message;
    line += '\n';
    QMutexLocker lock(&logMutex);
    QFile file(logFilePath);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write(line);
}

void Utilities::Log(const QString &message)
{
    Log(message.toUtf8().constData());
}

void Utilities::ClearLog()
{
    const QString path = DeviceRoot::path(Configuration::getInstance().getLogFilePath());
    QMutexLocker lock(&logMutex);
    // Holds the same mutex as the appends, so a clear never lands in the middle of a line; the
    // file is left holding a single line feed.
    writeValue(path, QByteArrayLiteral("\n"));
}

void Utilities::SetCpuGov(const QString &governor)
{
    QFile file(cpuFile("scaling_governor"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QByteArray current = file.readLine().trimmed();
    file.close();
    const QByteArray wanted = governor.toUtf8();
    // The write is skipped when the governor already matches; an unreadable governor file means
    // nothing is written.
    if (current != wanted)
        writeValue(file.fileName(), wanted);
}

void Utilities::SetCpuGov(const char *governor)
{
    SetCpuGov(QString::fromUtf8(governor));
}

int Utilities::GetCpuFreq()
{
    // As a side effect, the governor is switched to userspace before the clock is read.
    SetCpuGov("userspace");
    return readNumber(cpuFile("scaling_cur_freq"));
}

void Utilities::SetCpuFreq(int kHz)
{
    SetCpuGov("userspace");
    bool opened = false;
    const int current = readNumber(cpuFile("scaling_cur_freq"), &opened);
    // An unreadable current clock writes nothing.
    if (opened && current != kHz)
        writeValue(cpuFile("scaling_setspeed"), QByteArray::number(kHz));
}

void Utilities::ToggleBacklight(int on)
{
    writeValue(DeviceRoot::path(QLatin1String(backlightFile)), onOff(on));
}

void Utilities::ToggleCameraLights(int on)
{
    writeValue(DeviceRoot::path(QLatin1String(cameraLedsFile)), onOff(on));
}

void Utilities::ToggleCameraPower(int on)
{
    writeValue(DeviceRoot::path(QLatin1String(cameraPowerFile)), onOff(on));
}

bool Utilities::triggerButtonPressed()
{
    // The static keeps the last level read, shared by all callers, so a failed open repeats it; it
    // starts as released.
    static std::atomic<bool> is_pressed{false};
    bool opened = false;
    QString error;
    const int level = readNumber(DeviceRoot::path(QLatin1String(triggerFile)), &opened, &error);
    if (!opened) {
        Log(QStringLiteral("Failed to open /sys/class/gpio/gpio99/value: ") + error);
        return is_pressed;
    }
    // Any non-zero level counts as pressed.
    is_pressed = level != 0;
    return is_pressed;
}

bool Utilities::getLedStatus()
{
    static std::atomic<bool> LedStatus{false};
    bool opened = false;
    QString error;
    const int level = readNumber(DeviceRoot::path(QLatin1String(cameraLedsFile)), &opened, &error);
    if (!opened) {
        Log(QStringLiteral("LED_BRIGHTNESS)FILE: ") + error);
        // As with the trigger, the last known state is returned when the file cannot be read.
        return LedStatus;
    }
    LedStatus = level != 0;
    return LedStatus;
}

bool Utilities::ToggleMassStorage(bool on)
{
    // Off forces the gadget module out with rmmod -f.
    if (!on)
        return RunCommand(QStringLiteral("/sbin/rmmod"), {QStringLiteral("-f"), QStringLiteral("g_mass_storage")});
    // On loads the gadget exporting the data partition; stall and nofua are passed through as
    // module options.
    const bool ok = RunCommand(QStringLiteral("/sbin/modprobe"),
                               {QStringLiteral("g_mass_storage"),
                                QStringLiteral("file=") + QLatin1String(exportPartition),
                                QStringLiteral("stall=0"), QStringLiteral("nofua=1")});
    if (!ok)
        std::fputs("modprobe g_mass_storage failure\n", stderr);
    return ok;
}

bool Utilities::MountGadgetFs(bool mount)
{
    // Runs sync first, so pending writes reach the partition before it is attached or detached.
    RunCommand(QStringLiteral("/bin/sync"), {});
    if (mount) {
        // The losetup result is not checked; the mount's result is returned.
        RunCommand(QStringLiteral("/sbin/losetup"), {QLatin1String(loopDevice), QLatin1String(exportPartition)});
        return RunCommand(QStringLiteral("/bin/mount"), {QLatin1String(loopDevice), QLatin1String(exportMountPoint)});
    }
    const bool unmounted = RunCommand(QStringLiteral("/bin/umount"), {QLatin1String(exportMountPoint)});
    // The loop device is detached after the unmount; only the unmount's result is returned.
    RunCommand(QStringLiteral("losetup"), {QStringLiteral("-d"), QLatin1String(loopDevice)});
    return unmounted;
}

bool Utilities::RunCommand(const QString &program, const QStringList &arguments)
{
    const CommandRunner::Result result = CommandRunner::run(program, arguments);
    if (!result.succeeded()) {
        // A program that finished reports its exit code; one that did not finish reports the
        // runner's error text.
        const QString reason = result.finished ? QStringLiteral("exit code %1").arg(result.exitCode)
                                               : result.errorText;
        Log(QStringLiteral("Command failed (%1): %2 %3").arg(reason, program, arguments.join(QLatin1Char(' '))));
    }
    return result.succeeded();
}

void Utilities::WriteVersionFile()
{
    QFile file(DeviceRoot::path(QLatin1String(versionFile)));
    // Opening WriteOnly truncates, so the file holds only the current version.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << Configuration::getInstance().softwareVersion;
}

int Utilities::BatteryCapacity()
{
    const int gauge = readNumber(batteryFile("capacity"));
    // The gauge reads 10 % when the cell is as empty as the device may run it.
    const double scaled = std::ceil(1.111 * gauge - 11.11);
    // For example, a reading of 55 gives ceil(61.105 - 11.11) = 50, a reading of 100 gives 100,
    // and 0 gives -11.11, which is clamped to 0.
    if (scaled < 0.0)
        return 0;
    if (scaled > 100.0)
        return 100;
    return static_cast<int>(scaled);
}

int Utilities::CurrentBatteryVoltage()
{
    return readNumber(batteryFile("voltage_now"));
}

QString Utilities::GetBatteryState()
{
    QFile file(batteryFile("status"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("N/A");
    QTextStream in(&file);
    QString word;
    in >> word;
    // Only the first whitespace-separated word is returned; an empty file gives an empty string.
    return word;
}

QByteArray Utilities::MakeHash(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
}

QString Utilities::BatteryStyleSheet(int percent)
{
    const char *text = "black";
    const char *chunk = "red";
    const char *border = "black";
    // Above 50 is green, 21 to 50 is yellow, and 20 or below is red with black text and border; 50
    // itself gives yellow.
    if (percent > 50) {
        text = "white";
        chunk = "green";
        border = "darkblue";
    } else if (percent > 20) {
        text = "brown";
        chunk = "yellow";
        border = "darkblue";
    }
    return QStringLiteral("QProgressBar { color: %1; text-align: center; font: bold; } "
                          "QProgressBar::chunk{ background: %2;  border: 2px solid %3; border-radius: 15px; }")
        .arg(QLatin1String(text), QLatin1String(chunk), QLatin1String(border));
}

QString Utilities::WrapLine(const QString &text, const QString &separator, int width)
{
    if (width < 1)
        return text;
    QString rest = text;
    QString result;
    // For example, "abcdefg", "-", 3 gives "abc-def-g", while "abcdef" gives "abc-def" with no
    // separator after the last full chunk.
    while (rest.size() > width) {
        result += rest.left(width) + separator;
        rest.remove(0, width);
    }
    return result + rest;
}
