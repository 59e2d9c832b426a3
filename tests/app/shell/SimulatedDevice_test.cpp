/*
 * Builds a simulated device folder with the tools script and points DeviceRoot at it; the tests
 * then check that the program's device readers answer from its files. These readers cover the
 * battery and system files, EEPROM identity, gauge bus, shipped data files, configuration, USB
 * list and camera. Each test first calls make, which skips the test when QM_SOURCE_DIR is unset;
 * TearDown sets the root back to "/". Frames are left out unless asked for, or are written by the
 * test itself from a rendered symbol.
 */
#include "app/shell/Camera.h"
#include "app/shell/CameraImage.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/Eeprom.h"
#include "app/shell/FolderCamera.h"
#include "app/shell/GaugeBus.h"
#include "app/shell/UnitIdentity.h"
#include "app/shell/Utilities.h"

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

class SimulatedDeviceTest : public ::testing::Test
{
protected:
    // The device folder made by the tools script, frames left out unless
    // asked for: they come from the renderer of this test.
    bool make(const char *size, bool frames = false)
    {
        // Without the source tree the script cannot be found; make returns false and the callers
        // skip.
        const QString source = qEnvironmentVariable("QM_SOURCE_DIR");
        if (source.isEmpty())
            return false;
        device = QString::fromStdString(work.file("zelto"));
        QStringList arguments{source + QStringLiteral("/tools/make-simulated-device.sh"), device, QLatin1String(size)};
        if (!frames)
            arguments << QStringLiteral("--no-frames");
        // The renderer built beside this test draws the frames.
        const QString renderer = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/qmrender");
        // QMRENDER is set only for the script run and unset right after, so nothing later sees it.
        qputenv("QMRENDER", renderer.toLocal8Bit());
        const CommandRunner::Result made = CommandRunner::run(QStringLiteral("sh"), arguments);
        qunsetenv("QMRENDER");
        EXPECT_TRUE(made.succeeded()) << made.standardError.constData();
        // The root is switched even if the script failed; callers decide on the returned result.
        DeviceRoot::setRoot(device);
        CommandRunner::setRecording(true);
        // Recording starts empty here, so only commands the test itself triggers are recorded.
        CommandRunner::clearRecordedCommands();
        return made.succeeded();
    }

    // Later tests read from the real root again.
    void TearDown() override { DeviceRoot::setRoot(QStringLiteral("/")); }

    QByteArray deviceFile(const char *path) const
    {
        QFile file(DeviceRoot::path(QLatin1String(path)));
        // A missing or unreadable file gives an empty array, so comparisons fail instead of
        // aborting.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    qmtest::TempDir work;
    QString device;
};

TEST_F(SimulatedDeviceTest, TheDeviceFilesAnswerAsTheDeviceDoes)
{
    if (!make("1280x960"))
        GTEST_SKIP() << "QM_SOURCE_DIR not set";
    // These values must come from the files the script writes, not from the machine running the
    // test.
    EXPECT_EQ(Utilities::BatteryCapacity(), 78);
    EXPECT_EQ(Utilities::CurrentBatteryVoltage(), 3900000);
    EXPECT_EQ(Utilities::GetBatteryState(), QStringLiteral("Discharging"));
    EXPECT_EQ(Utilities::GetCpuFreq(), 300000);
    EXPECT_FALSE(Utilities::triggerButtonPressed());
    EXPECT_FALSE(Utilities::getLedStatus());
    EXPECT_GT(deviceFile("/sys/class/rtc/rtc0/since_epoch").trimmed().toLongLong(), 0);
    EXPECT_TRUE(deviceFile("/proc/cmdline").contains("root=/dev/mmcblk0p2"));
    EXPECT_FALSE(deviceFile("/proc/cmdline").contains("/dev/mmcblk0p6"));

    QString serial, assembly;
    const auto eeprom = Eeprom::unitEeprom();
    // read fills serial and assembly through its reference arguments.
    ASSERT_TRUE(UnitIdentity::read(*eeprom, serial, assembly));
    EXPECT_EQ(serial, QStringLiteral("SIM-000001"));
    EXPECT_EQ(assembly, QStringLiteral("ASM-0001-01"));

    const auto bus = GaugeBus::create();
    ASSERT_TRUE(bus->open(QStringLiteral("/dev/i2c-3")));
    ASSERT_TRUE(bus->selectAddress(0x36));
    // One byte written and one byte read back on the simulated bus at the selected address.
    ASSERT_TRUE(bus->write(QByteArray(1, '\x7a')));
    EXPECT_EQ(bus->read(1), QByteArray(1, '\x0e'));

    for (const char *folder : {"/root/mnt", "/root/dataPartition/Database", "/dbmount", "/frames"})
        EXPECT_TRUE(QFileInfo(DeviceRoot::path(QLatin1String(folder))).isDir()) << folder;
    EXPECT_TRUE(QFileInfo::exists(DeviceRoot::path(QStringLiteral("/dev/usb/lp0"))));

    // The engine's data files beside the program, as shipped.
    for (const char *name : {"DTDIST.DAT", "RTDIST.DAT", "aitable.dat", "coupons.dat"}) {
        // Each shipped data file must match its copy under /root byte for byte.
        QFile shipped(qEnvironmentVariable("QM_SOURCE_DIR") + QStringLiteral("/resources/") + QLatin1String(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(deviceFile((std::string("/root/") + name).c_str()), shipped.readAll()) << name;
    }
}

// The program starts in the device's home folder: the configuration made
// there switches PDF417 on and has every section, so the first start's log
// holds no complaint.
TEST_F(SimulatedDeviceTest, ItsConfigurationIsCompleteAndSwitchesPdf417On)
{
    if (!make("1280x960", true))
        GTEST_SKIP() << "QM_SOURCE_DIR not set";
    const QString home = device + QStringLiteral("/root");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home));
    gDebugMode = 0;
    Configuration &config = Configuration::getInstance();
    ::testing::internal::CaptureStderr();
    config.reload();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const QByteArray log = deviceFile("/root/qmzelto.log");
    // Values are copied out before the second reload replaces them.
    const int pdfEnter = config.PdfEnter;
    const int batteryLoop = config.BatteryLoopInt;
    const double shutter = config.ShutterSpeed;
    QDir::setCurrent(previous);
    // Reloaded from the previous folder so later tests do not inherit the device configuration.
    config.reload();
    EXPECT_EQ(err, "");
    EXPECT_FALSE(log.contains("Configuration")) << log.constData();
    EXPECT_EQ(pdfEnter, 1);
    EXPECT_EQ(batteryLoop, 5000);
    EXPECT_EQ(shutter, 15.0);
}

TEST_F(SimulatedDeviceTest, TheUsbListNamesTheCameraOfTheFrameSize)
{
    if (!make("2048x1536"))
        GTEST_SKIP() << "QM_SOURCE_DIR not set";
    const QByteArray usb = deviceFile("/proc/bus/usb/devices");
    EXPECT_TRUE(usb.contains("Point Grey"));
    EXPECT_TRUE(usb.contains("Chameleon3"));
    EXPECT_FALSE(usb.contains("Digital Imaging Camera"));
    // Both runs build into the same folder, now with the other frame size.
    DeviceRoot::setRoot(QStringLiteral("/"));
    ASSERT_TRUE(make("1280x960"));
    EXPECT_TRUE(deviceFile("/proc/bus/usb/devices").contains("Digital Imaging Camera"));
}

TEST_F(SimulatedDeviceTest, TheCameraServesRenderedSymbols)
{
    if (!make("1280x960"))
        GTEST_SKIP() << "QM_SOURCE_DIR not set";
    // A Data Matrix symbol with quiet zones, drawn at 12 pixels per module and saved as PGM in the
    // frames folder for the camera to serve.
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_DATAMATRIX;
    spec.data = "SIMULATED DEVICE";
    spec.quietZones = true;
    qmtest::FrameSpec frameSpec;
    frameSpec.pixelsPerModule = 12;
    const qmtest::Frame rendered = qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec);
    qmtest::writePgm(rendered, DeviceRoot::path(QStringLiteral("/frames/01-datamatrix.pgm")).toStdString());

    Camera camera;
    Utilities::ToggleCameraPower(1);
    ASSERT_TRUE(camera.SetDriver({"PointGrey", "Chameleon2", "Dc1394"}));
    // With the simulated device, the driver chosen is the folder-backed camera.
    ASSERT_NE(dynamic_cast<FolderCamera *>(camera.driver()), nullptr);
    ASSERT_TRUE(camera.Init());
    // As the built-in configuration mounts the camera.
    camera.SetFlipY(true);
    ASSERT_TRUE(camera.Start());
    EXPECT_NEAR(camera.SetShutterSpeed(15.0), 15.0, 1e-4);
    Utilities::ToggleCameraLights(1);
    CameraImage frame;
    ASSERT_TRUE(camera.CaptureImage(&frame)) << camera.getLastError();
    ASSERT_EQ(frame.columns(), rendered.width);
    ASSERT_EQ(frame.rows(), rendered.height);
    // The captured pixels must equal the rendered frame byte for byte; the size checks above guard
    // the length the comparison reads.
    EXPECT_EQ(0, std::memcmp(frame.pixels(), rendered.pixels.data(), rendered.pixels.size()));
}

}  // namespace
