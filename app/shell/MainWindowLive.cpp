// The main window's camera: power, initialisation, start and stop, the live
// view and single frames captured on the thread pool.
#include "app/shell/MainWindow.h"

#include "app/shell/Camera.h"
#include "app/shell/CameraImage.h"
#include "app/shell/Configuration.h"
#include "app/shell/MainWindowForm.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/QClickableLabel.h"
#include "app/shell/QuilmarkVerifier.h"
#include "app/shell/Utilities.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTransform>
#include <QtConcurrent>

namespace {

// Upper bound on power-cycle attempts; the loop also ends as soon as Init succeeds.
constexpr int kCameraAttempts = 6;
// With the 250 ms poll this allows about 20 connection checks per attempt, so 6 attempts of
// roughly 5 s plus a 1 s power-off pause can take about 36 s.
constexpr int kConnectWaitMs = 4999;

}  // namespace

// Power-cycles the camera, binds the shared Camera to the driver spec and waits for a connection,
// repeating until Init succeeds or the attempts run out. Returns whether the camera is
// initialized. The button and summary are reset to Go Live at the end whatever the outcome.
bool MainWindow::initCamera()
{
    ui->verifyButton->setText(tr("Wait"));
    ui->verifyButton->setEnabled(false);
    setSummary(tr("<center><h2>Initializing Camera</h2></center>"), false);
    removeSummaryGradeLabel();
    // Lets the Wait text and summary paint before the blocking power cycles below.
    QCoreApplication::processEvents();

    Camera::CameraSpec spec;
    spec.vendor = "PointGrey";
    // cameraType_ 1 and 2 each pick a model name; any other value leaves the model empty.
    spec.model = cameraType_ == 1 ? "Chameleon2" : cameraType_ == 2 ? "Chameleon3" : "";
    spec.driver = "Dc1394";
    // If cameraInitialized is already true on entry, the body never runs, and the method only
    // resets the UI and returns true.
    for (int attempt = 0; attempt < kCameraAttempts && !cameraInitialized; ++attempt) {
        Utilities::ToggleCameraPower(0);
        QThread::sleep(1);
        Utilities::ToggleCameraPower(1);
        // The Camera singleton is created once and kept across attempts and later calls.
        if (!Camera::instance)
            Camera::instance = new Camera();
        camera = Camera::instance;
        camera->SetDriver(spec);
        cameraInitialized = false;
        QElapsedTimer waited;
        waited.start();
        // Events keep being processed during the wait, and Init is still tried if the wait times
        // out without a connection.
        while (!camera->IsCameraConnected() && waited.elapsed() <= kConnectWaitMs) {
            QCoreApplication::processEvents();
            QThread::msleep(250);
        }
        cameraInitialized = camera->Init();
    }

    setSummary(tr("<center><h2>Press Here to Stop Camera</h2></center>"), true);
    setState(CameraReady);
    ui->verifyButton->setText(tr("Go Live"));
    ui->verifyButton->setEnabled(true);
    return cameraInitialized;
}

// Initializes the camera if needed and starts streaming. On any failure it powers the camera down
// through turnOffCamera and returns false, so cameraStarted stays false.
bool MainWindow::startCamera()
{
    Configuration &config = Configuration::getInstance();
    // Raises the CPU frequency for streaming; stopCamera and turnOffCamera set it back to 300000.
    Utilities::SetCpuFreq(1000000);
    if (!cameraInitialized && !initCamera()) {
        turnOffCamera();
        return false;
    }
    // Only 32 to 35 pass through unchanged; any other value, such as 30 or 60, becomes 33 before
    // the cast to the driver's FRAMERATE.
    const int rate = config.FrameRate >= 32 && config.FrameRate <= 35 ? config.FrameRate : 33;
    camera->SetFrameRate(static_cast<CameraDriver::FRAMERATE>(rate));
    camera->SetFlipY(config.CameraFlippedVertical);
    if (!camera->Start()) {
        showCameraError(QString::fromStdString(camera->getLastError()));
        turnOffCamera();
        return false;
    }
    // Bit 0 of AimDpmReportOptsMask chooses between the two calibrated speeds; captureImage and
    // AdjustDPMLiveImage test the same bit.
    const double shutter =
        (config.AimDpmReportOptsMask & 1) != 0 ? config.CalibratedShutterSpeed : config.DPMCalibratedShutterSpeed;
    // Stores the speed the camera reports back, which captureImage applies again before each
    // frame.
    config.ShutterSpeed = camera->SetShutterSpeed(shutter);
    cameraStarted = true;
    return true;
}

// The teardown runs only when the camera was started, but the CPU frequency and the CameraStopped
// state are always set, so repeated calls are harmless.
void MainWindow::stopCamera()
{
    if (cameraStarted) {
        captureTimer->stop();
        camera->Stop();
        turnOffCamera();
        ui->verifyButton->setText(tr("Go Live"));
        ui->verifyButton->setEnabled(true);
        setSummary(tr("<center><h2>Camera Off</h2></center>"), false);
        cameraStarted = false;
    }
    Utilities::SetCpuFreq(300000);
    setState(CameraStopped);
}

// Snapshots the visible state so restoreDisplay can bring it back after another screen has used
// the image label.
MainWindow::Display MainWindow::display() const
{
    Display shown;
    shown.state = state_;
    shown.gridShown = gridShown;
    shown.summary = summaryLabel->text();
    shown.summaryEnabled = summaryLabel->isEnabled();
    shown.image = ui->imageDisplayLabel->pixmap();
    shown.imageText = ui->imageDisplayLabel->text();
    return shown;
}

void MainWindow::restoreDisplay(const Display &shown)
{
    // Stops the camera first, so the restored image stays a still.
    stopCamera();
    if (shown.image.isNull())
        ui->imageDisplayLabel->setText(shown.imageText);
    else
        ui->imageDisplayLabel->setPixmap(shown.image);
    // Camera-driven states are not restored because the camera was just stopped; the state stays
    // CameraStopped, as stopCamera left it.
    if (shown.state == Live || shown.state == CameraReady || shown.state == Verifying)
        return;
    setState(shown.state);
    // When the details grid was showing, it is rebuilt instead of restoring the saved summary
    // text.
    if (shown.gridShown) {
        updateDetailsLabel();
    } else {
        removeSummaryGradeLabel();
        setSummary(shown.summary, shown.summaryEnabled);
    }
}

// Leaves cameraStarted untouched; callers that were streaming clear it themselves, as stopCamera
// does.
void MainWindow::turnOffCamera()
{
    Utilities::ToggleCameraPower(0);
    cameraInitialized = false;
    Utilities::ToggleCameraLights(0);
    Utilities::SetCpuFreq(300000);
    Utilities::SetCpuGov("userspace");
}

void MainWindow::stopGoLive()
{
    cameraOffTimer->stop();
    // Stopping first means any pending timeout is replaced by a fresh 60 s.
    cameraOffTimer->start(60000);
}

// The lights go off at once. With the timeout disabled, the camera stops now, or is deferred while
// Verifying. Otherwise the off timer runs for CameraLoopTimeout seconds, so 30 gives 30000 ms.
void MainWindow::stopCameraLater()
{
    Configuration &config = Configuration::getInstance();
    Utilities::ToggleCameraLights(0);
    if (!config.CameraTimeoutEnabled) {
        if (state_ == Verifying)
            delayedCameraOff();
        else
            stopCamera();
        return;
    }
    cameraOffTimer->start(config.CameraLoopTimeout * 1000);
}

void MainWindow::delayedCameraOff()
{
    // The camera is never stopped under a running verification.
    if (state_ == Verifying)
        cameraOffTimer->start(Configuration::getInstance().CameraLoopTimeout * 1000);
    else
        stopCamera();
}

// Captures one frame first. Only if that succeeds does the periodic timer start at CameraLoopInt
// ms and the state become Live.
void MainWindow::startCameraCaprture()
{
    if (!updateImage(true))
        return;
    // The isActive check keeps an already running timer from restarting its interval.
    if (!captureTimer->isActive())
        captureTimer->start(Configuration::getInstance().CameraLoopInt);
    setState(Live);
}

// Timer tick that is ignored unless the state is Live. A failed frame stops the camera and shows
// the unavailable text instead.
void MainWindow::runCaptureLoop()
{
    if (state_ != Live)
        return;
    if (!updateImage(true)) {
        stopCamera();
        setState(Idle);
        activeImageLabel->setText(tr("Image unavailable"));
    }
}

bool MainWindow::updateImage()
{
    return updateImage(true);
}

// Starts the camera if needed and captures on a pool thread while this thread keeps handling
// events. It then draws a red crosshair on a copy of the frame for display. Returns false when the
// camera cannot start or the capture fails, leaving the label's previous contents in place.
bool MainWindow::updateImage(bool lightsOn)
{
    if (!cameraStarted && !startCamera())
        return false;
    QThread::msleep(static_cast<unsigned long>(captureSettleMs));
    Utilities::ToggleCameraLights(lightsOn ? 1 : 0);
    QFuture<bool> capture = QtConcurrent::run([this] { return captureImage(); });
    // Events are processed in 10 ms slices while waiting, so other slots, including timer ticks,
    // can run during this wait.
    while (!capture.isStarted() && !capture.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (!capture.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool captured = capture.result();
    if (!captured)
        return false;

    // An unknown camera model leaves the frame size to the first frame.
    if (imageScale <= 0 && frameBuffer && ui->imageDisplayLabel->height() > 0)
        imageScale = double(frameBuffer->rows()) / ui->imageDisplayLabel->height();
    // cleanPixmap keeps the frame without the crosshair; shownPixmap, drawn on below, is what the
    // label and saveLastImageToFile use.
    shownPixmap = QPixmap::fromImage(displayImage);
    cleanPixmap = shownPixmap;
    QPainter painter(&shownPixmap);
    painter.setPen(QPen(Qt::red, 2));
    // The crosshair arms reach 75 px each way from the centre; for a 453 x 340 pixmap the centre
    // is (226, 170).
    const int w = shownPixmap.width() / 2;
    const int h = shownPixmap.height() / 2;
    painter.drawLine(w, h - 75, w, h + 75);
    painter.drawLine(w - 75, h, w + 75, h);
    painter.end();
    activeImageLabel->setPixmap(shownPixmap);
    return true;
}

// Runs on a pool thread; captureMutex serializes concurrent captureImage calls, which reuse the
// one frameBuffer.
bool MainWindow::captureImage()
{
    QMutexLocker lock(&captureMutex);
    Configuration &config = Configuration::getInstance();
    // frameBuffer is allocated on the first capture and reused afterwards.
    if (!frameBuffer)
        frameBuffer = new CameraImage();
    camera->SetShutterSpeed(config.ShutterSpeed);
    if (!camera->CaptureImage(frameBuffer))
        return false;
    // The adjustment runs when bit 0 is clear or advanced calibration is on, matching the two
    // branches inside AdjustDPMLiveImage.
    if ((config.AimDpmReportOptsMask & 1) == 0 || config.AdvancedCalibrationEnabled)
        AdjustDPMLiveImage();
    QImage frame;
    // The buffer holds PGM-encoded data; a failed decode counts as a failed capture.
    if (!frame.loadFromData(frameBuffer->data(), frameBuffer->dataLength(), "PGM"))
        return false;
    // Scales the frame to the active label's height, such as 340 for the main image label, keeping
    // its aspect ratio.
    frame = frame.scaledToHeight(activeImageLabel->height(), Qt::FastTransformation);
    if (rotated)
        frame = frame.transformed(QTransform().rotate(180));
    displayImage = frame;
    return true;
}

// Sets the verifier to the frame's dimensions and applies white balance when advanced calibration
// is on. When bit 0 is clear, the verifier also picks a new exposure from the pixels, which is
// applied to the camera.
bool MainWindow::AdjustDPMLiveImage()
{
    if (!frameBuffer)
        return false;
    Configuration &config = Configuration::getInstance();
    // A negative exposureMemory means none is remembered yet, so it starts from the configured
    // shutter speed.
    if (exposureMemory < 0)
        exposureMemory = config.ShutterSpeed;
    const int columns = frameBuffer->columns();
    const int rows = frameBuffer->rows();
    verifier->imageRows = rows;
    verifier->imageColumns = columns;
    verifier->Init();
    if (config.AdvancedCalibrationEnabled)
        verifier->DoWhiteBalanceCorrection(frameBuffer->pixels(), columns, rows);
    if ((config.AimDpmReportOptsMask & 1) != 0)
        return true;
    exposureMemory = verifier->AdjustCameraDPM(frameBuffer->pixels(), exposureMemory, columns, rows, 1);
    // Only a positive result is applied; a negative one makes the next call start again from
    // ShutterSpeed.
    if (exposureMemory > 0)
        config.ShutterSpeed = camera->SetShutterSpeed(exposureMemory);
    return true;
}

void MainWindow::showCameraError(const QString &message)
{
    showMessage(tr("Camera Error"), message);
}

// A .pgm name writes the raw frame buffer. Any other name saves the displayed pixmap with its
// crosshair, in the format Qt infers from the extension.
void MainWindow::saveLastImageToFile(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".pgm"))) {
        if (frameBuffer && frameBuffer->data())
            frameBuffer->Save(fileName.toLocal8Bit().constData());
        return;
    }
    if (!shownPixmap.isNull())
        shownPixmap.save(fileName);
}

// Changes where frames are drawn and the height they are scaled to; setDefaultActiveImageLabel
// points it back at the main image label.
void MainWindow::setActiveImageLabel(QLabel *label)
{
    activeImageLabel = label;
}

void MainWindow::setDefaultActiveImageLabel()
{
    activeImageLabel = ui->imageDisplayLabel;
}
