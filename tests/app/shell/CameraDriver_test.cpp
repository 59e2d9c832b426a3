/*
 * Drives Camera through two drivers: FolderCamera, which serves PGM files from a frames folder
 * under a simulated device root, and Dc1394Driver with no camera attached. The fixture writes
 * device files that start with the camera supply off and the lights on. It also draws two frames,
 * a flat one and one whose level follows the row. A test must call SetDriver, power the supply,
 * check the connection, then Init and Start before CaptureImage can return a frame. NextSymbol
 * steps through the folder's files, and the flip, shutter, lights and setting codes are checked
 * against what reaches the CameraImage buffer.
 */
#include "app/shell/Camera.h"
#include "app/shell/CameraImage.h"
#include "app/shell/Configuration.h"
#include "app/shell/Dc1394Driver.h"
#include "app/shell/FolderCamera.h"
#include "app/shell/Utilities.h"

#include "tests/app/shell/DeviceRootFixture.h"

#include <QImage>

namespace {

// The driver name is matched by case: "dc1394" is rejected in a later test.
const Camera::CameraSpec kSpec{"PointGrey", "Chameleon2", "Dc1394"};

// Writes an 8-bit grey PGM whose pixel (x, y) is level(x, y). A failed save aborts the calling
// test.
void writeFrame(const QString &path, int columns, int rows, int (*level)(int x, int y))
{
    QImage image(columns, rows, QImage::Format_Grayscale8);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            image.scanLine(y)[x] = static_cast<uchar>(level(x, y));
    ASSERT_TRUE(image.save(path, "PGM"));
}

int flat100(int, int)
{
    return 100;
}

// The level is the row number mod 251, so rows differ and can be checked individually: row 959
// holds 959 % 251 = 206.
int rowLevel(int, int y)
{
    return y % 251;
}

class FolderCameraTest : public DeviceRootTest
{
protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        // Frames come from the folder, not from a debug bundle.
        gDebugMode = 0;
        // The supply starts off, so the camera is absent until a test powers it. The lights start
        // on.
        put(QStringLiteral("/sys/class/gpio/gpio97/value"), "0\n");
        put(QStringLiteral("/sys/class/leds/camera_leds/brightness"), "1\n");
        QDir().mkpath(root + "/frames");
        writeFrame(root + "/frames/a.pgm", 1280, 960, flat100);
        writeFrame(root + "/frames/b.pgm", 1280, 960, rowLevel);
    }

    // The main window's order: supply on, driver, wait for it, Init, Start.
    void startCamera()
    {
        Utilities::ToggleCameraPower(1);
        ASSERT_TRUE(camera.SetDriver(kSpec));
        ASSERT_TRUE(camera.IsCameraConnected());
        ASSERT_TRUE(camera.Init());
        camera.SetFrameRate(CameraDriver::FRAMERATE_7_5);
        camera.SetFlipY(false);
        ASSERT_TRUE(camera.Start()) << camera.getLastError();
    }

    Camera camera;
    CameraImage frame;
};

TEST_F(FolderCameraTest, TheSimulatedDeviceGetsTheFolderCamera)
{
    ASSERT_TRUE(camera.SetDriver(kSpec));
    ASSERT_NE(dynamic_cast<FolderCamera *>(camera.driver()), nullptr);
    EXPECT_EQ(static_cast<FolderCamera *>(camera.driver())->folder(), root + "/frames");
}

TEST_F(FolderCameraTest, TheCameraIsThereOnlyWhileItsSupplyIsOn)
{
    ASSERT_TRUE(camera.SetDriver(kSpec));
    EXPECT_FALSE(camera.IsCameraConnected());
    EXPECT_FALSE(camera.Init());
    EXPECT_EQ(camera.getLastError(), "No cameras found.");
    EXPECT_EQ(camera.getGUID(), "");

    Utilities::ToggleCameraPower(1);
    EXPECT_TRUE(camera.IsCameraConnected());
    EXPECT_TRUE(camera.Init());
    EXPECT_EQ(camera.getGUID(), FolderCamera::kGuid);
    EXPECT_EQ(camera.getGUID(), "1311768467463790320");
}

TEST_F(FolderCameraTest, CapturesServeTheSymbolInViewUntilTheOperatorMovesOn)
{
    startCamera();
    // get returns each file's raw bytes, header included. A capture is compared with the whole
    // file, and the header is 16 bytes long.
    const QByteArray a = get(QStringLiteral("/frames/a.pgm"));
    const QByteArray b = get(QStringLiteral("/frames/b.pgm"));
    auto captured = [this] {
        EXPECT_TRUE(camera.CaptureImage(&frame)) << camera.getLastError();
        return QByteArray(reinterpret_cast<const char *>(frame.data()), frame.dataLength());
    };
    EXPECT_EQ(captured(), a);
    EXPECT_EQ(captured(), a);
    camera.NextSymbol();
    EXPECT_EQ(captured(), b);
    EXPECT_EQ(captured(), b);
    EXPECT_EQ(frame.headerLength(), 16);

    // Switching the camera off and on makes a new driver: the symbol in
    // front of it stays.
    ASSERT_TRUE(camera.Stop());
    startCamera();
    EXPECT_EQ(captured(), b);
    camera.NextSymbol();
    EXPECT_EQ(captured(), a);
}

// The folder stands for what is in front of a camera mounted as the flip
// setting says: the engine gets the file as drawn either way.
TEST_F(FolderCameraTest, FramesReachTheBufferAsDrawnWithTheFlipOnOrOff)
{
    startCamera();
    camera.NextSymbol();  // the row-level frame
    // The pixel values are the same with the flip on or off, so the first row stays 0 and row 959
    // stays 206.
    for (const bool flip : {false, true}) {
        camera.SetFlipY(flip);
        ASSERT_TRUE(camera.CaptureImage(&frame));
        EXPECT_EQ(frame.pixels()[0], 0) << flip;
        EXPECT_EQ(frame.pixels()[959 * 1280], 959 % 251) << flip;
    }
}

TEST_F(FolderCameraTest, NoFrameWithoutStartPowerOrSupply)
{
    // A capture needs Start, camera power and the supply all at once. Start fails while the supply
    // is off, and after Stop no capture succeeds. Failed captures leave the last good frame's 960
    // rows in place.
    Utilities::ToggleCameraPower(1);
    ASSERT_TRUE(camera.SetDriver(kSpec));
    ASSERT_TRUE(camera.Init());
    EXPECT_FALSE(camera.CaptureImage(&frame));
    ASSERT_TRUE(camera.Start());
    camera.SetPower(false);
    EXPECT_FALSE(camera.CaptureImage(&frame));
    camera.SetPower(true);
    EXPECT_TRUE(camera.CaptureImage(&frame));
    Utilities::ToggleCameraPower(0);
    EXPECT_FALSE(camera.CaptureImage(&frame));
    EXPECT_FALSE(camera.Start());
    Utilities::ToggleCameraPower(1);
    ASSERT_TRUE(camera.Start());
    ASSERT_TRUE(camera.Stop());
    EXPECT_FALSE(camera.CaptureImage(&frame));
    EXPECT_EQ(frame.rows(), 960);
}

TEST_F(FolderCameraTest, TheShutterIsClampedAndBrightensTheFrame)
{
    startCamera();
    // The shutter is clamped to 500 at the top and to kShutterMin * 1000 at the bottom. The level
    // scales with the shutter against 15: at 30 the flat 100 becomes 200, row 10 becomes 20, and
    // row 200 would be 400, so it saturates at 255.
    EXPECT_DOUBLE_EQ(camera.SetShutterSpeed(1000.0), 500.0);
    EXPECT_NEAR(camera.SetShutterSpeed(0.0), FolderCamera::kShutterMin * 1000.0, 1e-6);
    EXPECT_NEAR(camera.SetShutterSpeed(15.0), 15.0, 1e-4);
    ASSERT_TRUE(camera.CaptureImage(&frame));
    EXPECT_EQ(frame.pixels()[0], 100);

    EXPECT_NEAR(camera.SetShutterSpeed(30.0), 30.0, 1e-4);
    ASSERT_TRUE(camera.CaptureImage(&frame));
    EXPECT_EQ(frame.pixels()[0], 200);
    camera.NextSymbol();
    ASSERT_TRUE(camera.CaptureImage(&frame));  // rows 0..250 repeated
    EXPECT_EQ(frame.pixels()[10 * 1280], 20);
    EXPECT_EQ(frame.pixels()[200 * 1280], 255);  // saturated
}

TEST_F(FolderCameraTest, TheLightsOffLeaveOnlyAmbientLight)
{
    startCamera();
    // Lights off scales the frame by a quarter: 100 becomes 25.
    Utilities::ToggleCameraLights(0);
    ASSERT_TRUE(camera.CaptureImage(&frame));
    EXPECT_EQ(frame.pixels()[0], 25);
    Utilities::ToggleCameraLights(1);
    ASSERT_TRUE(camera.CaptureImage(&frame));
    EXPECT_EQ(frame.pixels()[0], 100);
}

TEST_F(FolderCameraTest, AFrameOfAnotherSizeOrDepthIsRefused)
{
    startCamera();
    // The first capture fixes the buffer at 1280 x 960. After that b (larger), c (colour) and d
    // (640 x 480) are each refused, and one more step wraps back to a, which is accepted.
    ASSERT_TRUE(camera.CaptureImage(&frame));  // a.pgm sets 1280 x 960
    QFile::remove(root + "/frames/b.pgm");
    writeFrame(root + "/frames/b.pgm", 2048, 1536, flat100);
    QImage colour(1280, 960, QImage::Format_RGB32);
    colour.fill(Qt::white);
    ASSERT_TRUE(colour.save(root + "/frames/c.pgm", "PPM"));
    writeFrame(root + "/frames/d.pgm", 640, 480, flat100);

    for (const char *refused : {"b: larger than the buffer", "c: colour", "d: not a camera size"}) {
        camera.NextSymbol();
        EXPECT_FALSE(camera.CaptureImage(&frame)) << refused;
    }
    camera.NextSymbol();
    EXPECT_TRUE(camera.CaptureImage(&frame));  // a again
    EXPECT_EQ(frame.columns(), 1280);
    EXPECT_EQ(frame.pixels()[0], 100);
}

TEST_F(FolderCameraTest, SettingsSelectCodesAsTheIidcCameraDoes)
{
    startCamera();
    auto *folder = static_cast<FolderCamera *>(camera.driver());
    // Codes that are out of range fall back as the static select functions do: 36 becomes
    // FRAMERATE_3_75, 7 becomes ISO_SPEED_400, and 100 becomes the 1280x960 mono mode.
    camera.SetFrameRate(static_cast<CameraDriver::FRAMERATE>(36));
    EXPECT_EQ(folder->frameRate(), CameraDriver::FRAMERATE_3_75);
    camera.SetFrameRate(CameraDriver::FRAMERATE_15);
    EXPECT_EQ(folder->frameRate(), CameraDriver::FRAMERATE_15);
    camera.SetIsoSpeed(static_cast<CameraDriver::ISOSPEED>(7));
    EXPECT_EQ(folder->isoSpeed(), CameraDriver::ISO_SPEED_400);
    camera.SetVideoMode(static_cast<CameraDriver::VIDEOMODE>(100));
    EXPECT_EQ(folder->videoMode(), CameraDriver::VIDEO_MODE_1280x960_MONO8);
}

TEST(CameraDriverCodes, OnlyKnownCodesAreKept)
{
    // Each pair is an input and the expected output. Frame rates 32 to 35 are kept and anything
    // else gives 33; ISO speeds 0 to 5 are kept and anything else gives 2; video modes 64 to 95
    // are kept and anything else gives 81.
    const int rates[][2] = {{32, 32}, {33, 33}, {34, 34}, {35, 35}, {36, 33}, {31, 33}, {0, 33}};
    for (const auto &r : rates)
        EXPECT_EQ(CameraDriver::selectFrameRate(r[0]), r[1]) << r[0];
    const int speeds[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 2}, {-1, 2}};
    for (const auto &s : speeds)
        EXPECT_EQ(CameraDriver::selectIsoSpeed(s[0]), s[1]) << s[0];
    const int modes[][2] = {{64, 64}, {88, 88}, {95, 95}, {63, 81}, {96, 81}};
    for (const auto &m : modes)
        EXPECT_EQ(CameraDriver::selectVideoMode(m[0]), m[1]) << m[0];
}

TEST_F(FolderCameraTest, DebugModeServesTheBundlesFrame)
{
    // In debug mode the frame comes from debug/debug.pgm under the working directory. A missing
    // file or a different size fails, and the last good frame stays in the buffer.
    startCamera();
    gDebugMode = 1;
    const bool withoutFile = camera.CaptureImage(&frame);
    QDir().mkpath(QStringLiteral("debug"));
    writeFrame(QStringLiteral("debug/debug.pgm"), 1280, 960, rowLevel);
    const bool withFile = camera.CaptureImage(&frame);
    QFile::remove(QStringLiteral("debug/debug.pgm"));
    writeFrame(QStringLiteral("debug/debug.pgm"), 2048, 1536, flat100);
    const bool otherSize = camera.CaptureImage(&frame);
    gDebugMode = 0;

    EXPECT_FALSE(withoutFile);
    EXPECT_TRUE(withFile);
    EXPECT_FALSE(otherSize);
    EXPECT_EQ(frame.rows(), 960);
    EXPECT_EQ(frame.pixels()[5 * 1280], 5);
}

TEST(Camera, AnUnsupportedDriverLeavesACameraThatAnswersNo)
{
    // An unknown driver name logs a warning to stderr and leaves no driver. Every call then
    // returns false, 0.0, or "N/A" for the GUID.
    Camera camera;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(camera.SetDriver({"PointGrey", "Chameleon2", "dc1394"}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: Unsupported Camera driver: dc1394\n");
    EXPECT_EQ(camera.driver(), nullptr);
    CameraImage frame;
    EXPECT_FALSE(camera.Init());
    EXPECT_FALSE(camera.Start());
    EXPECT_FALSE(camera.Stop());
    EXPECT_FALSE(camera.SetPower(true));
    EXPECT_FALSE(camera.SetFrameRate(CameraDriver::FRAMERATE_7_5));
    EXPECT_FALSE(camera.SetFlipY(true));
    EXPECT_FALSE(camera.CaptureImage(&frame));
    EXPECT_FALSE(camera.IsCameraConnected());
    EXPECT_EQ(camera.SetShutterSpeed(10.0), 0.0);
    EXPECT_EQ(camera.getGUID(), "N/A");
}

TEST(Camera, TheInstanceIsClearedWithItsCamera)
{
    // Deleting the camera also resets the static instance to null.
    Camera::instance = new Camera;
    delete Camera::instance;
    EXPECT_EQ(Camera::instance, nullptr);
}

TEST(Dc1394Driver, WithoutACameraTheDriverSaysSoCleanly)
{
    // With the frames variable unset and the real root, SetDriver picks Dc1394Driver. With no
    // camera, SetPower and Stop still return true, while Start and CaptureImage fail and the
    // buffer stays null.
    qunsetenv("QM_CAMERA_FRAMES");
    DeviceRoot::setRoot(QStringLiteral("/"));
    Camera camera;
    ASSERT_TRUE(camera.SetDriver(kSpec));
    ASSERT_NE(dynamic_cast<Dc1394Driver *>(camera.driver()), nullptr);
    EXPECT_FALSE(camera.IsCameraConnected());
    EXPECT_FALSE(camera.Init());
    EXPECT_EQ(camera.getLastError(), "No cameras found.");
    EXPECT_EQ(camera.getGUID(), "");

    CameraImage frame;
    EXPECT_FALSE(camera.Start());
    EXPECT_FALSE(camera.CaptureImage(&frame));
    EXPECT_EQ(frame.data(), nullptr);
    EXPECT_EQ(camera.SetShutterSpeed(15.0), 0.0);
    EXPECT_TRUE(camera.SetPower(false));
    EXPECT_TRUE(camera.Stop());
}

TEST(Dc1394Driver, SettingsWaitForTheNextStart)
{
    // The settings are stored without a camera. An invalid code is replaced by its fallback rather
    // than rejected, and the real shutter limits read (0, 0).
    Dc1394Driver driver;
    EXPECT_EQ(driver.frameRate(), CameraDriver::FRAMERATE_3_75);
    EXPECT_EQ(driver.videoMode(), CameraDriver::VIDEO_MODE_FORMAT7_0);
    EXPECT_EQ(driver.isoSpeed(), CameraDriver::ISO_SPEED_400);
    EXPECT_TRUE(driver.SetFrameRate(static_cast<CameraDriver::FRAMERATE>(31)));
    EXPECT_EQ(driver.frameRate(), CameraDriver::FRAMERATE_3_75);
    EXPECT_TRUE(driver.SetFrameRate(CameraDriver::FRAMERATE_1_875));
    EXPECT_EQ(driver.frameRate(), CameraDriver::FRAMERATE_1_875);
    EXPECT_TRUE(driver.SetIsoSpeed(static_cast<CameraDriver::ISOSPEED>(2)));
    EXPECT_EQ(driver.isoSpeed(), CameraDriver::ISO_SPEED_400);
    EXPECT_TRUE(driver.SetVideoMode(static_cast<CameraDriver::VIDEOMODE>(30)));
    EXPECT_EQ(driver.videoMode(), CameraDriver::VIDEO_MODE_1280x960_MONO8);
    EXPECT_EQ(driver.getRealShutterLimits(), std::make_pair(0.0, 0.0));
}

}  // namespace
