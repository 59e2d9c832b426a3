/*
 * Builds the advanced camera page, fills its controls from the Configuration singleton and writes
 * them back on Save. Calibrate aims the camera, then captures a dark frame and a lit frame with
 * the correction switched off. The verifier writes the correction files from those frames, and the
 * dialog then reloads them. The USB button runs three system commands in turn and shows each one's
 * outcome. The main window's sleep mode stays paused from the constructor to the destructor.
 */
#include "app/dialogs/AdvancedSettingsDialog.h"

#include "app/dialogs/CameraAiming.h"
#include "app/dialogs/DialogSupport.h"
#include "app/shell/CameraImage.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ProgressDialog.h"
#include "app/shell/QuilmarkVerifier.h"
#include "app/shell/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Frame-rate codes of the camera for 1.875, 3.75, 7.5 and 15 frames a second.
constexpr int kFirstFrameRate = 32;
// Combo index i maps to code kFirstFrameRate + i, so index 2 is code 34; the four combo items
// match the four codes from 32 to 35.
constexpr int kLastFrameRate = 35;

// Both names go as writable char arrays to both CalibrateWhiteBalance calls, the dark one and the
// bright one.
char factorsFile[] = "advcal1.dat";
char legacyFile[] = "advcal.dat";

// One command of the USB network switch run; its outcome as a line for the
// operator and the log.
QString runReported(const QString &program, const QStringList &arguments)
{
    // The returned line is the command and its arguments, then "done" or the failure text from
    // DialogSupport, as in "/sbin/modprobe g_ether: done".
    const CommandRunner::Result result = CommandRunner::run(program, arguments);
    const QString line = (QStringList(program) + arguments).join(QLatin1Char(' ')) + QStringLiteral(": ") +
                         (result.succeeded() ? QStringLiteral("done") : DialogSupport::commandFailure(program, result));
    Utilities::Log(QStringLiteral("AdvancedSettingsDialog: ") + line);
    return line;
}

}  // namespace

using DialogSupport::named;

// Passed to ifconfig as the address of usb0.
const char AdvancedSettingsDialog::kUsbNetworkAddress[] = "192.168.7.2";

AdvancedSettingsDialog::AdvancedSettingsDialog(QWidget *parent)
    : QDialog(parent), mainWindow(MainWindow::getInstance())
{
    // Both the pause and the matching unpause in the destructor are skipped when there is no main
    // window.
    if (mainWindow)
        mainWindow->sleepModePause();
    setObjectName(QStringLiteral("AdvancedSettingsDialog"));
    setWindowTitle(tr("Form"));
    Screen::coverScreen(this);
    auto *column = new QVBoxLayout(this);
    pageTitleLabel = named(new QLabel(tr("Advanced Config"), this), "pageTitleLabel");
    pageTitleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(pageTitleLabel);

    auto *grid = new QGridLayout();
    shutterSpeedSpinBox = named(new QDoubleSpinBox(this), "shutterSpeedSpinBox");
    shutterSpeedSpinBox->setRange(0.1, 100);
    shutterSpeedSpinBox->setSingleStep(0.01);
    shutterSpeedSpinBox->setSuffix(QStringLiteral("mS"));
    frameRateComboBox = named(new QComboBox(this), "frameRateComboBox");
    frameRateComboBox->addItems({tr("1.875/sec"), tr("3.75/sec"), tr("7.5/sec"), tr("15/sec")});
    voltageDoubleSpinBox = named(new QDoubleSpinBox(this), "voltageDoubleSpinBox");
    voltageDoubleSpinBox->setRange(3, 5);
    voltageDoubleSpinBox->setSingleStep(0.05);
    voltageDoubleSpinBox->setSuffix(QStringLiteral("V"));
    flipVerticalCheckBox = named(new QCheckBox(tr("Mirror Camera Vertical"), this), "flipVerticalCheckBox");
    advCalibrationCheckBox = named(new QCheckBox(tr("Enable Correction"), this), "advCalibrationCheckBox");
    advCalibrationButton = named(new QPushButton(tr("Calibrate"), this), "advCalibrationButton");
    grid->addWidget(named(new QLabel(tr("Shutter Speed:"), this), "shutterSpeedLabel"), 0, 0);
    grid->addWidget(shutterSpeedSpinBox, 0, 1);
    grid->addWidget(named(new QLabel(tr("Frame Rate:"), this), "frameRateLabel"), 1, 0);
    grid->addWidget(frameRateComboBox, 1, 1);
    grid->addWidget(named(new QLabel(tr("Min Camera Voltage:"), this), "label"), 2, 0);
    grid->addWidget(voltageDoubleSpinBox, 2, 1);
    grid->addWidget(flipVerticalCheckBox, 3, 0, 1, 2);
    grid->addWidget(named(new QLabel(tr("Advanced Calibration"), this), "advCalibrationlabel"), 4, 0);
    grid->addWidget(advCalibrationCheckBox, 5, 0);
    grid->addWidget(advCalibrationButton, 5, 1);
    // The form has always carried this button with nothing behind it; it
    // stays so that the page looks as it does on every other device.
    grid->addWidget(named(new QPushButton(tr("Load WDF"), this), "loadWdfBtn"), 6, 1);
    column->addLayout(grid);
    column->addStretch();

    USBpushButton = named(new QPushButton(tr("Enable VNC "), this), "USBpushButton");
    saveButton = named(new QPushButton(tr("Save"), this), "saveButton");
    closeButton = named(new QPushButton(tr("Close"), this), "closeButton");
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(USBpushButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    connect(advCalibrationButton, &QPushButton::clicked, this, &AdvancedSettingsDialog::calibrate);
    connect(saveButton, &QPushButton::clicked, this, &AdvancedSettingsDialog::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // This wires on_USBpushButton_clicked to its button by object name, so the name
    // "USBpushButton" given above must not change.
    QMetaObject::connectSlotsByName(this);

    const Configuration &config = Configuration::getInstance();
    shutterSpeedSpinBox->setValue(config.ShutterSpeed);
    const int rate = config.FrameRate;
    // Codes 32, 34 and 35 select items 0, 2 and 3; code 33 and any unknown code show item 1,
    // 3.75/sec.
    frameRateComboBox->setCurrentIndex(rate == 32 ? 0 : rate == 34 ? 2 : rate == 35 ? 3 : 1);
    // The voltage is stored in microvolts, so 4100000 shows as 4.10 V.
    voltageDoubleSpinBox->setValue(config.MinCameraBatteryVoltage / 1000000.0);
    flipVerticalCheckBox->setChecked(config.CameraFlippedVertical);
    advCalibrationCheckBox->setChecked(config.AdvancedCalibrationEnabled);
}

AdvancedSettingsDialog::~AdvancedSettingsDialog()
{
    if (mainWindow)
        mainWindow->sleepModeUnPause();
}

void AdvancedSettingsDialog::save()
{
    Configuration &config = Configuration::getInstance();
    config.ShutterSpeed = shutterSpeedSpinBox->value();
    // Rounded: 4.10 V times a million lies just below 4100000 in binary.
    config.MinCameraBatteryVoltage = static_cast<qint32>(std::lround(voltageDoubleSpinBox->value() * 1000000.0));
    config.AdvancedCalibrationEnabled = advCalibrationCheckBox->isChecked();
    config.CameraFlippedVertical = flipVerticalCheckBox->isChecked();
    const int index = frameRateComboBox->currentIndex();
    // An index of -1, which means no current item, fails this check and leaves the stored frame
    // rate unchanged.
    if (index >= 0 && index <= kLastFrameRate - kFirstFrameRate)
        config.FrameRate = kFirstFrameRate + index;
    config.Save();
    close();
}

void AdvancedSettingsDialog::calibrate()
{
    if (!mainWindow)
        return;
    // When the run is not entered, the click is dropped.
    const HandlerRun run(this, "calibrate");
    if (!run.entered())
        return;
    CameraAiming aiming(this, tr("White Balance Calibration"),
                        tr("<center><h1>Center cross over calibration target and press OK</h1></center>"));
    // A cancelled aim returns before any setting is touched.
    if (!aiming.aim())
        return;
    ProgressDialog &progress = aiming.box();
    progress.setMessage(tr("<center><h1>Calibrating White Balance</h1></center>"));
    progress.disableButtons();
    Utilities::Log("AdvancedSettingsDialog::calibrate: Running.");

    // The frames are captured without the correction they are to make.
    Configuration &config = Configuration::getInstance();
    const bool correction = config.AdvancedCalibrationEnabled;
    config.AdvancedCalibrationEnabled = false;
    config.Save();
    const int made = futureCalibrate();
    // The operator's setting is put back and saved whether the calibration succeeded or failed.
    config.AdvancedCalibrationEnabled = correction;
    config.Save();

    // Turns the lights off on every outcome, after futureCalibrate has already done so on its own
    // paths.
    Utilities::ToggleCameraLights(0);
    aiming.giveBack();
    // Reloads the correction files so that the new factors apply at once.
    mainWindow->verifier->LoadAdvancedFiles();

    // The outcome offers OK alone: there is nothing left to cancel.
    progress.enableButtons();
    progress.showButtons();
    progress.setRejectable(false);
    progress.setMessage(made ? tr("<center><h1>Calibration Complete</h1></center>")
                             : tr("<center><h1>Calibration Failed</h1></center>"));
    // Blocks until the operator presses OK.
    progress.exec();
    Utilities::Log("AdvancedSettingsDialog::calibrate: Calibration finished.");
}

int AdvancedSettingsDialog::futureCalibrate()
{
    // updateImage(false) gives the dark frame and updateImage(true) the bright one, as the log
    // lines name them.
    if (!mainWindow->updateImage(false)) {
        Utilities::Log("AdvancedSettingsDialog::calibrate: Black image capture failed.");
        return 0;
    }
    mainWindow->saveLastImageToFile(QStringLiteral("black.pgm"));
    CameraImage *frame = mainWindow->frameBuffer;
    QuilmarkVerifier *verifier = mainWindow->verifier;
    // The verifier is sized to the frame and initialised before the first calibration call.
    verifier->imageColumns = frame->columns();
    verifier->imageRows = frame->rows();
    verifier->Init();
    // The first call, with false, uses the dark frame; a result of 0 stops here, before the bright
    // frame is captured.
    if (verifier->CalibrateWhiteBalance(frame->pixels(), false, factorsFile, legacyFile) == 0)
        return 0;
    if (!mainWindow->updateImage(true)) {
        Utilities::Log("AdvancedSettingsDialog::calibrate: White image capture failed.");
        // The lights are switched off on this failure path as well.
        Utilities::ToggleCameraLights(0);
        return 0;
    }
    mainWindow->saveLastImageToFile(QStringLiteral("white.pgm"));
    // The second call, with true, uses the bright frame, and its result becomes the method's
    // result.
    const int made = verifier->CalibrateWhiteBalance(frame->pixels(), true, factorsFile, legacyFile);
    Utilities::ToggleCameraLights(0);
    if (made == 0)
        return 0;
    Utilities::Log("Advanced calibration was Successful!");
    return made;
}

void AdvancedSettingsDialog::on_USBpushButton_clicked()
{
    const HandlerRun run(this, "on_USBpushButton_clicked");
    if (!run.entered())
        return;
    // The three commands run in order, each one whatever the previous outcome was: unload the
    // mass-storage gadget, load the Ethernet gadget, then set the address on usb0.
    const QStringList lines = {
        runReported(QStringLiteral("modprobe"), {QStringLiteral("-r"), QStringLiteral("g_mass_storage")}),
        runReported(QStringLiteral("/sbin/modprobe"), {QStringLiteral("g_ether")}),
        runReported(QStringLiteral("/sbin/ifconfig"), {QStringLiteral("usb0"), QLatin1String(kUsbNetworkAddress)}),
    };
    QStringList escaped;
    // Escaped because the lines are shown as rich text joined by <br>, where a < or & in a failure
    // message would be read as markup.
    for (const QString &line : lines)
        escaped.append(line.toHtmlEscaped());
    DialogSupport::tell(this, tr("USB Network"), escaped.join(QStringLiteral("<br>")));
}
