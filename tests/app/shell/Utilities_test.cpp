/*
 * Tests Utilities against files under the test's device root and against commands recorded by
 * CommandRunner. Log lines get a local time stamp and stay whole when many threads write them. The
 * CPU governor and clock are written only when they differ from what is read. Switches write "1"
 * or "0". Reads of the trigger and LED files keep their last level when the file fails. The
 * battery gauge's capacity is rescaled. Mass-storage and mount steps are compared against
 * CommandRunner's record, and setRecordedExitCode makes a chosen program report failure. Text
 * helpers are checked for hashing, style sheets and wrapping.
 */
#include "app/shell/Utilities.h"

#include "app/shell/Configuration.h"
#include "tests/app/shell/DeviceRootFixture.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

#include <thread>
#include <vector>

namespace {

// cpu and battery are sysfs folders, given relative to the device root.
class UtilitiesTest : public DeviceRootTest
{
protected:
    // The factory configuration, whatever an earlier test of this process
    // left: the working folder holds no configuration file.
    void SetUp() override
    {
        // The base setup runs first, then reload drops any settings an earlier test in this
        // process left on the singleton.
        DeviceRootTest::SetUp();
        Configuration::getInstance().reload();
    }

    // The whole log file; an empty array when it cannot be opened, so a missing log reads as no
    // lines.
    QByteArray log() const
    {
        QFile file(Configuration::getInstance().getLogFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const QString cpu = QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq");
    const QString battery = QStringLiteral("/sys/class/power_supply/ds2786-0");
};

TEST_F(UtilitiesTest, LogLinesCarryTheLocalTimeAndTheMessage)
{
    Utilities::Log("Quilmark Zelto : Software Version 1.03.29.3654");
    Utilities::Log(QStringLiteral("Grüße"));
    // Two lines each end in '\n', so splitting gives 3 parts, the last of them empty.
    const QList<QByteArray> lines = log().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d: "));
    EXPECT_TRUE(stamp.match(QString::fromUtf8(lines[0])).hasMatch()) << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith(": Quilmark Zelto : Software Version 1.03.29.3654"));
    // The literal is split after \x9f so that 'e' is not read as one more hex digit of that
    // escape; ü and ß are logged as their UTF-8 bytes.
    EXPECT_TRUE(lines[1].endsWith(": Gr\xc3\xbc\xc3\x9f" "e"));
    EXPECT_EQ(Configuration::getInstance().getLogFilePath(), QStringLiteral(".//qmzelto.log"));

    // A cleared log holds a single newline.
    Utilities::ClearLog();
    EXPECT_EQ(log(), QByteArray("\n"));
}

TEST_F(UtilitiesTest, LogLinesFromManyThreadsStayWhole)
{
    const int threads = 8;
    const int perThread = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                Utilities::Log(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(200, QLatin1Char('x')));
        });
    for (std::thread &writer : writers)
        writer.join();
    // 8 threads × 50 lines give 400 lines plus the empty part after the last newline, 401 parts in
    // all. Each line must still end in its 200 'x', so no line was cut or interleaved.
    const QList<QByteArray> lines = log().split('\n');
    ASSERT_EQ(lines.size(), threads * perThread + 1);
    for (int i = 0; i < threads * perThread; ++i)
        EXPECT_TRUE(lines[i].endsWith(QByteArray(200, 'x'))) << i;
}

TEST_F(UtilitiesTest, TheGovernorIsRewrittenOnlyWhenItDiffers)
{
    put(cpu + "/scaling_governor", "ondemand\n");
    // Writes "userspace" with no line end.
    Utilities::SetCpuGov("userspace");
    EXPECT_EQ(get(cpu + "/scaling_governor"), QByteArray("userspace"));

    // The kernel's own line end stays: the file was not written again.
    put(cpu + "/scaling_governor", "userspace\n");
    // The file's "userspace\n" counts as equal, so nothing is written.
    Utilities::SetCpuGov(QStringLiteral("userspace"));
    EXPECT_EQ(get(cpu + "/scaling_governor"), QByteArray("userspace\n"));
}

TEST_F(UtilitiesTest, TheClockIsWrittenOnlyWhenItDiffers)
{
    put(cpu + "/scaling_governor", "ondemand\n");
    put(cpu + "/scaling_cur_freq", "300000\n");
    // Reading the clock also sets the governor to "userspace", as the next check shows.
    EXPECT_EQ(Utilities::GetCpuFreq(), 300000);
    EXPECT_EQ(get(cpu + "/scaling_governor"), QByteArray("userspace"));

    // The same clock as read, so no scaling_setspeed file is made; a different one is written
    // without a line end.
    Utilities::SetCpuFreq(300000);
    EXPECT_FALSE(exists(cpu + "/scaling_setspeed"));
    Utilities::SetCpuFreq(1000000);
    EXPECT_EQ(get(cpu + "/scaling_setspeed"), QByteArray("1000000"));

    put(cpu + "/scaling_cur_freq", "fast\n");
    // A value that is not a number reads as 0.
    EXPECT_EQ(Utilities::GetCpuFreq(), 0);
}

TEST_F(UtilitiesTest, WithoutTheCurrentClockNothingIsWritten)
{
    // With no scaling_cur_freq file the clock reads as 0, and SetCpuFreq then writes nothing,
    // although 1000000 differs from 0.
    EXPECT_EQ(Utilities::GetCpuFreq(), 0);
    Utilities::SetCpuFreq(1000000);
    EXPECT_FALSE(exists(cpu + "/scaling_setspeed"));
}

TEST_F(UtilitiesTest, SwitchesWriteOneOrZero)
{
    struct Switch {
        void (*toggle)(int);
        const char *file;
    };
    const Switch switches[] = {
        {Utilities::ToggleBacklight, "/sys/class/gpio/gpio58/value"},
        {Utilities::ToggleCameraLights, "/sys/class/leds/camera_leds/brightness"},
        {Utilities::ToggleCameraPower, "/sys/class/gpio/gpio97/value"},
    };
    for (const Switch &s : switches) {
        const QString file = QLatin1String(s.file);
        put(file, "0\n");
        // Any nonzero argument, here 5, writes "1"; zero writes "0", both without a line end.
        s.toggle(5);
        EXPECT_EQ(get(file), QByteArray("1")) << s.file;
        s.toggle(0);
        EXPECT_EQ(get(file), QByteArray("0")) << s.file;
    }
}

TEST_F(UtilitiesTest, TheTriggerKeepsItsLastLevelWhenTheInputFails)
{
    const QString trigger = QStringLiteral("/sys/class/gpio/gpio99/value");
    put(trigger, "1\n");
    EXPECT_TRUE(Utilities::triggerButtonPressed());
    // Once the file is removed, the call returns the last level read and logs the failure exactly
    // once, as the newline count shows.
    QFile::remove(root + trigger);
    EXPECT_TRUE(Utilities::triggerButtonPressed());
    EXPECT_TRUE(log().contains(": Failed to open /sys/class/gpio/gpio99/value: "));
    EXPECT_EQ(log().count('\n'), 1);
    put(trigger, "0\n");
    EXPECT_FALSE(Utilities::triggerButtonPressed());
}

TEST_F(UtilitiesTest, TheLedStatusKeepsItsLastLevelWhenTheFileFails)
{
    const QString leds = QStringLiteral("/sys/class/leds/camera_leds/brightness");
    put(leds, "255\n");
    EXPECT_TRUE(Utilities::getLedStatus());
    QFile::remove(root + leds);
    EXPECT_TRUE(Utilities::getLedStatus());
    // The logged text is matched exactly as the code writes it.
    EXPECT_TRUE(log().contains(": LED_BRIGHTNESS)FILE: "));
    put(leds, "0\n");
    EXPECT_FALSE(Utilities::getLedStatus());
}

TEST_F(UtilitiesTest, TheGaugeCapacityIsScaledToTheUsableCharge)
{
    // Pairs of gauge reading and expected percent. Readings up to 10 give 0 and those above 100
    // give 100. The values in between match scaling 10..100 onto 0..100 and rounding up, for
    // example 50 → 40/90 of 100 = 44.4 → 45, and 11 → 1.1 → 2.
    const int cases[][2] = {{10, 0}, {11, 2}, {55, 50}, {100, 100}, {0, 0}, {9, 0}, {101, 100}, {50, 45}};
    for (const auto &c : cases) {
        put(battery + "/capacity", QByteArray::number(c[0]) + "\n");
        EXPECT_EQ(Utilities::BatteryCapacity(), c[1]) << "gauge " << c[0];
    }
}

TEST_F(UtilitiesTest, TheGaugeReportsVoltageAndState)
{
    // Both values come back as read, without the line end.
    put(battery + "/voltage_now", "3712000\n");
    put(battery + "/status", "Discharging\n");
    EXPECT_EQ(Utilities::CurrentBatteryVoltage(), 3712000);
    EXPECT_EQ(Utilities::GetBatteryState(), QStringLiteral("Discharging"));
}

// With no gauge files, capacity and voltage read 0 and the state reads "N/A".
TEST_F(UtilitiesTest, AMissingGaugeReadsAsEmpty)
{
    EXPECT_EQ(Utilities::BatteryCapacity(), 0);
    EXPECT_EQ(Utilities::CurrentBatteryVoltage(), 0);
    EXPECT_EQ(Utilities::GetBatteryState(), QStringLiteral("N/A"));
}

TEST_F(UtilitiesTest, TheVersionFileHoldsTheSoftwareVersion)
{
    // The folder is made first; the version file is then expected at /root/version.txt under the
    // device root.
    QDir().mkpath(root + "/root");
    Utilities::WriteVersionFile();
    EXPECT_EQ(get(QStringLiteral("/root/version.txt")), QByteArray("1.03.29.3654"));
}

TEST_F(UtilitiesTest, MassStorageRunsTheGadgetModuleCommands)
{
    EXPECT_TRUE(Utilities::ToggleMassStorage(true));
    EXPECT_TRUE(Utilities::ToggleMassStorage(false));
    const QList<QStringList> expected{
        {"/sbin/modprobe", "g_mass_storage", "file=/dev/mmcblk0p7", "stall=0", "nofua=1"},
        {"/sbin/rmmod", "-f", "g_mass_storage"},
    };
    // The exact commands with their arguments, in call order: load the module for switching on,
    // force-remove it for switching off.
    EXPECT_EQ(CommandRunner::recordedCommands(), expected);
}

TEST_F(UtilitiesTest, AFailedGadgetModuleIsReported)
{
    CommandRunner::setRecordedExitCode(QStringLiteral("/sbin/modprobe"), 1);
    testing::internal::CaptureStderr();
    const bool on = Utilities::ToggleMassStorage(true);
    const std::string errors = testing::internal::GetCapturedStderr();
    // The exit code is reset before the checks so that later tests see modprobe succeed.
    CommandRunner::setRecordedExitCode(QStringLiteral("/sbin/modprobe"), 0);
    EXPECT_FALSE(on);
    EXPECT_NE(errors.find("modprobe g_mass_storage failure\n"), std::string::npos);
    EXPECT_TRUE(log().contains("/sbin/modprobe g_mass_storage"));
}

TEST_F(UtilitiesTest, TheExportPartitionIsLoopMountedAndReleased)
{
    EXPECT_TRUE(Utilities::MountGadgetFs(true));
    EXPECT_TRUE(Utilities::MountGadgetFs(false));
    // Mounting syncs, attaches the partition to loop0 and mounts it; releasing syncs, unmounts and
    // detaches loop0. The commands are listed exactly as the code gives them.
    const QList<QStringList> expected{
        {"/bin/sync"},
        {"/sbin/losetup", "/dev/loop0", "/dev/mmcblk0p7"},
        {"/bin/mount", "/dev/loop0", "/root/mnt"},
        {"/bin/sync"},
        {"/bin/umount", "/root/mnt"},
        {"losetup", "-d", "/dev/loop0"},
    };
    EXPECT_EQ(CommandRunner::recordedCommands(), expected);
}

TEST_F(UtilitiesTest, AFailedMountIsReported)
{
    CommandRunner::setRecordedExitCode(QStringLiteral("/bin/mount"), 32);
    const bool mounted = Utilities::MountGadgetFs(true);
    CommandRunner::setRecordedExitCode(QStringLiteral("/bin/mount"), 0);
    EXPECT_FALSE(mounted);
    // The log names the exit code and the full command line.
    EXPECT_TRUE(log().contains("Command failed (exit code 32): /bin/mount /dev/loop0 /root/mnt"));
}

TEST(UtilitiesText, MakeHashIsTheRawSha1OfTheUtf8Bytes)
{
    // The SHA-1 digests of "" and "abc" are the standard's well-known test values; the result is
    // the raw 20-byte digest, not hex.
    EXPECT_EQ(Utilities::MakeHash(QString()).toHex(), QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(Utilities::MakeHash(QStringLiteral("abc")).toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(Utilities::MakeHash(QStringLiteral("abc")).size(), 20);
    // Non-ASCII text is hashed as its UTF-8 bytes: é becomes C3 A9.
    EXPECT_EQ(Utilities::MakeHash(QStringLiteral("\u00e9")),
              QCryptographicHash::hash(QByteArray("\xc3\xa9"), QCryptographicHash::Sha1));
}

TEST(UtilitiesText, TheBatteryBarChangesColourAt50And20Percent)
{
    const QString form = QStringLiteral("QProgressBar { color: %1; text-align: center; font: bold; } "
                                        "QProgressBar::chunk{ background: %2;  border: 2px solid %3; border-radius: 15px; }");
    // Above 50 percent the bar is green, from 21 to 50 it is yellow, and at 20 or below it is red
    // with black text and border.
    EXPECT_EQ(Utilities::BatteryStyleSheet(51), form.arg("white", "green", "darkblue"));
    EXPECT_EQ(Utilities::BatteryStyleSheet(100), form.arg("white", "green", "darkblue"));
    EXPECT_EQ(Utilities::BatteryStyleSheet(50), form.arg("brown", "yellow", "darkblue"));
    EXPECT_EQ(Utilities::BatteryStyleSheet(21), form.arg("brown", "yellow", "darkblue"));
    EXPECT_EQ(Utilities::BatteryStyleSheet(20), form.arg("black", "red", "black"));
    EXPECT_EQ(Utilities::BatteryStyleSheet(0), form.arg("black", "red", "black"));
}

TEST(UtilitiesText, WrapLinePutsTheSeparatorBetweenChunks)
{
    // Chunks of the given width are joined by the separator, with none after the last chunk; text
    // no longer than one chunk, or a width of 0, comes back unchanged.
    EXPECT_EQ(Utilities::WrapLine(QStringLiteral("abcdefgh"), QStringLiteral("<br>"), 4), QStringLiteral("abcd<br>efgh"));
    EXPECT_EQ(Utilities::WrapLine(QStringLiteral("abcdefghi"), QStringLiteral("|"), 4), QStringLiteral("abcd|efgh|i"));
    EXPECT_EQ(Utilities::WrapLine(QStringLiteral("abcd"), QStringLiteral("|"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(Utilities::WrapLine(QString(), QStringLiteral("|"), 1), QString());
    EXPECT_EQ(Utilities::WrapLine(QStringLiteral("abc"), QStringLiteral("|"), 0), QStringLiteral("abc"));
}

}  // namespace
