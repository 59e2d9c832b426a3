#include "app/shell/FolderCamera.h"

#include "app/shell/CameraImage.h"
#include "app/shell/DeviceRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <cmath>

const char FolderCamera::kGuid[] = "1311768467463790320";

namespace {

// A device file that is not there means the simulated device does not model
// that control: the supply is on, the lights are lit.
bool switchedOn(const char *devicePath)
{
    QFile file(DeviceRoot::path(QLatin1String(devicePath)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    return file.readLine().trimmed().toInt() != 0;
}

bool supplyOn()
{
    return switchedOn("/sys/class/gpio/gpio97/value");
}

bool lightsOn()
{
    return switchedOn("/sys/class/leds/camera_leds/brightness");
}

// The symbol in view belongs to the scene, not to the camera: it stays while
// the camera is switched off and on (the main window then makes a new
// driver) and changes only when the operator moves on. One scene per frames
// folder; another folder starts at its first frame.
struct Scene {
    QMutex mutex;
    QString folder;
    int symbol = 0;

    // Under the lock: the symbol in view of that folder's scene.
    int &symbolOf(const QString &frames)
    {
        if (folder != frames) {
            folder = frames;
            symbol = 0;
        }
        return symbol;
    }
};

Scene &scene()
{
    static Scene theScene;
    return theScene;
}

// The index of the symbol in view among count frames of the folder.
int symbolInView(const QString &folder, int count)
{
    Scene &s = scene();
    QMutexLocker lock(&s.mutex);
    int &symbol = s.symbolOf(folder);
    symbol %= count;
    return symbol;
}

bool supportedGeometry(const QImage &image)
{
    return (image.width() == 1280 && image.height() == 960) || (image.width() == 2048 && image.height() == 1536);
}

void applyGain(QImage &image, double gain)
{
    if (gain == 1.0)
        return;
    unsigned char table[256];
    for (int level = 0; level < 256; ++level)
        table[level] = static_cast<unsigned char>(std::min(255L, std::lround(level * gain)));
    for (int row = 0; row < image.height(); ++row) {
        unsigned char *line = image.scanLine(row);
        for (int column = 0; column < image.width(); ++column)
            line[column] = table[line[column]];
    }
}

}  // namespace

FolderCamera::FolderCamera(const QString &folder)
    : folder_(folder)
{
}

QString FolderCamera::framesFolder()
{
    const QString configured = qEnvironmentVariable("QM_CAMERA_FRAMES");
    if (!configured.isEmpty())
        return configured;
    if (DeviceRoot::isDevice())
        return QString();
    const QString folder = DeviceRoot::path(QStringLiteral("/frames"));
    return QFileInfo(folder).isDir() ? folder : QString();
}

bool FolderCamera::IsCameraConnected()
{
    return supplyOn();
}

bool FolderCamera::Init()
{
    if (!supplyOn()) {
        lastError_ = "No cameras found.";
        return false;
    }
    guid_ = kGuid;
    initialized_ = true;
    return true;
}

bool FolderCamera::Start()
{
    if (!initialized_ || !supplyOn()) {
        lastError_ = "CameraDriver: Could not turn on camera power - Dc1394: camera not connected";
        return false;
    }
    powered_ = true;
    started_ = true;
    return true;
}

bool FolderCamera::Stop()
{
    started_ = false;
    return true;
}

bool FolderCamera::SetPower(bool on)
{
    if (initialized_)
        powered_ = on && supplyOn();
    return true;
}

bool FolderCamera::SetVideoMode(VIDEOMODE mode)
{
    videoMode_ = selectVideoMode(mode);
    return true;
}

bool FolderCamera::SetFrameRate(FRAMERATE rate)
{
    frameRate_ = selectFrameRate(rate);
    return true;
}

bool FolderCamera::SetIsoSpeed(ISOSPEED speed)
{
    isoSpeed_ = selectIsoSpeed(speed);
    return true;
}

double FolderCamera::SetShutterSpeed(double ms)
{
    if (!initialized_ || !supplyOn()) {
        lastError_ = "CameraDriver: Could not set absolute shutter speed  - Dc1394: camera not connected";
        return 0.0;
    }
    // The camera holds the value as a float, as the IIDC register does.
    const float taken = static_cast<float>(std::min(std::max(ms / 1000.0, kShutterMin), kShutterMax));
    shutter_ = taken;
    return static_cast<double>(taken) * 1000.0;
}

bool FolderCamera::CaptureImage(CameraImage *frame)
{
    if (!frame || !started_ || !powered_ || !supplyOn()) {
        lastError_ = "Dc1394Driver::CaptureImage: Dropped a frame.";
        return false;
    }
    const QStringList names = QDir(folder_).entryList({QStringLiteral("*.pgm")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        lastError_ = "FolderCamera: no frames in " + folder_.toStdString();
        return false;
    }
    const QString name = names.at(symbolInView(folder_, int(names.size())));

    QImage image;
    if (!image.load(QDir(folder_).filePath(name), "PGM") || image.format() != QImage::Format_Grayscale8
        || !supportedGeometry(image)) {
        lastError_ = "FolderCamera: " + name.toStdString() + " is no 8-bit grey frame of the camera's size";
        return false;
    }
    if (!frame->setGeometry(image.height(), image.width())) {
        lastError_ = "FolderCamera: " + name.toStdString() + " differs in size from the frame buffer";
        return false;
    }
    applyGain(image, (shutter_ * 1000.0 / kReferenceShutterMs) * (lightsOn() ? 1.0 : kAmbientLight));
    // Mounted upside down when flipY_ says so, the camera sees the file upside
    // down, and the driver's flip turns it back: the lines go in file order.
    return frame->setScanLines(image.constBits(), static_cast<int>(image.bytesPerLine()), false);
}

void FolderCamera::NextSymbol()
{
    Scene &s = scene();
    QMutexLocker lock(&s.mutex);
    ++s.symbolOf(folder_);
}
