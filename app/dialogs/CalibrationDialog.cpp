/*
 * Runs the camera reflectance calibration. calibrate aims the camera and then drives a chain of
 * background steps: startStep runs calibrateCamera on a pool thread, and the watcher's finished
 * signal reaches handleCalibrateStatus on the GUI thread. That handler stores the new shutter and
 * starts the next step for as long as the returned exposure is positive and tries remain.
 * Meanwhile the GUI thread pumps events and refreshes the message; once the chain stops it
 * searches a DPM exposure and records the outcome. A final exposure of 0 means success, a negative
 * one an error, and a positive one that the tries ran out.
 */
#include "app/dialogs/CalibrationDialog.h"

#include "app/dialogs/CameraAiming.h"
#include "app/dialogs/DeviceClock.h"
#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/EventPump.h"
#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/shell/Camera.h"
#include "app/shell/CameraImage.h"
#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ProgressDialog.h"
#include "app/shell/QuilmarkVerifier.h"
#include "app/shell/Utilities.h"
#include "QuilmarkCore/QuilmarkCore.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// The progress message is rebuilt at this interval while the steps run.
constexpr int kMessageIntervalMs = 400;

// The named placeholders are bound one by one in saveToDatabase.
const char insertCalibration[] =
    "INSERT into calibrations ( user_id, created_on, time_zone, card_serial_number, card_reflectance_light, "
    "measured_reflectance_light, card_reflectance_dark, measured_reflectance_dark, milFactor, passed ) VALUES ( "
    ":user_id, :created_on, :time_zone, :card_serial_number, :card_reflectance_light, "
    ":measured_reflectance_light, :card_reflectance_dark, :measured_reflectance_dark, :milFactor, :passed )";

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text)
{
    return DialogSupport::named(new QLabel(text, parent), name);
}

QSpinBox *namedSpinBox(QWidget *parent, const char *name, int value)
{
    auto *box = DialogSupport::named(new QSpinBox(parent), name);
    // The range 0 to 99 serves both the reflectance percentages and the reminder days.
    box->setRange(0, 99);
    box->setValue(value);
    return box;
}

}  // namespace

CalibrationDialog::CalibrationDialog(QWidget *parent)
    : QDialog(parent), mainWindow(MainWindow::getInstance()), config(&Configuration::getInstance())
{
    if (mainWindow)
        mainWindow->sleepModePause();
    Screen::coverScreen(this);
    buildForm();
    rmaxSpinBox->setValue(config->WhiteRef);
    rminSpinBox->setValue(config->BlackRef);
    dmxRadioButton->setChecked(true);
    remindSpinBox->setValue(config->CalibrationRemindMeDays);
    if (!config->LastCalibrationDate.isEmpty())
        remindLabel->setText(tr("Last Calibrated on: ") + config->LastCalibrationDate);
    // Connected once; each startStep hands the watcher a new future.
    connect(&watcher, &QFutureWatcher<double>::finished, this, &CalibrationDialog::handleCalibrateStatus);
}

CalibrationDialog::~CalibrationDialog()
{
    // Waits for any step still running on the pool thread, since that step uses this object.
    future.waitForFinished();
    if (mainWindow)
        mainWindow->sleepModeUnPause();
}

void CalibrationDialog::buildForm()
{
    setObjectName(QStringLiteral("CalibrationDialog"));
    setWindowTitle(tr("Dialog"));
    auto *column = new QVBoxLayout(this);

    topInstructionsLabel = namedLabel(
        this, "topInstructionsLabel",
        tr("Select the calibration card type and place the calibration card under the imager."));
    topInstructionsLabel->setWordWrap(true);
    topInstructionsLabel->setStyleSheet(QStringLiteral("background:lightgray; color:red"));
    column->addWidget(topInstructionsLabel);

    auto *cards = new QGridLayout();
    upcaRadioButton = DialogSupport::named(new QRadioButton(tr("UPC-A"), this), "upcaRadioButton");
    upcaLabel = namedLabel(this, "upcaLabel", QString());
    upcaLabel->setPixmap(QPixmap(QStringLiteral(":/icons/upc-a.png")));
    dmxRadioButton = DialogSupport::named(new QRadioButton(tr("DataMatrix"), this), "dmxRadioButton");
    dmxLabel = namedLabel(this, "dmxLabel", QString());
    dmxLabel->setPixmap(QPixmap(QStringLiteral(":/icons/dmx.png")));
    cards->addWidget(upcaRadioButton, 0, 0);
    cards->addWidget(upcaLabel, 0, 1);
    cards->addWidget(dmxRadioButton, 1, 0);
    cards->addWidget(dmxLabel, 1, 1);
    column->addLayout(cards);

    middleInstructionsLabel = namedLabel(
        this, "middleInstructionsLabel",
        tr("Enter the Rmin and Rmax values for the Master Grade Symbol (UPC-A or DataMatrix)"));
    middleInstructionsLabel->setWordWrap(true);
    column->addWidget(middleInstructionsLabel);

    auto *values = new QGridLayout();
    rminLabel = namedLabel(this, "rminLabel", tr("RMin"));
    rminSpinBox = namedSpinBox(this, "rminSpinBox", 5);
    rmaxLabel = namedLabel(this, "rmaxLabel", tr("RMax"));
    rmaxSpinBox = namedSpinBox(this, "rmaxSpinBox", 85);
    label = namedLabel(this, "label", tr("Remind in"));
    remindSpinBox = namedSpinBox(this, "remindSpinBox", 0);
    remindSpinBox->setSuffix(tr(" days"));
    label_2 = namedLabel(this, "label_2", tr("days since last cal.\n(Recommended: 30 days)"));
    values->addWidget(rminLabel, 0, 0);
    values->addWidget(rminSpinBox, 0, 1);
    values->addWidget(rmaxLabel, 1, 0);
    values->addWidget(rmaxSpinBox, 1, 1);
    values->addWidget(label, 2, 0);
    values->addWidget(remindSpinBox, 2, 1);
    label_2->setWordWrap(true);
    values->addWidget(label_2, 3, 0, 1, 2);
    column->addLayout(values);

    remindLabel = namedLabel(this, "remindLabel", QString());
    column->addWidget(remindLabel);
    calibrationDisplayLabel = namedLabel(this, "calibrationDisplayLabel", QStringLiteral("<span style='color:red'>"));
    column->addWidget(calibrationDisplayLabel);
    column->addStretch();

    auto *buttons = new QHBoxLayout();
    calibrateButton = DialogSupport::named(new QPushButton(tr("Calibrate"), this), "calibrateButton");
    closeButton = DialogSupport::named(new QPushButton(tr("Close"), this), "closeButton");
    buttons->addWidget(calibrateButton);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    connect(calibrateButton, &QPushButton::clicked, this, &CalibrationDialog::calibrate);
    connect(closeButton, &QPushButton::clicked, this, &CalibrationDialog::closeDialog);
}

void CalibrationDialog::closeDialog()
{
    // Close saves only the reminder days; Rmin and Rmax are taken into the configuration only by a
    // calibration.
    config->CalibrationRemindMeDays = remindSpinBox->value();
    config->Save();
    accept();
}

void CalibrationDialog::calibrate()
{
    if (!mainWindow)
        return;
    const HandlerRun run(this, "calibrate");
    if (!run.entered())
        return;
    const bool dotPeen = config->DotPeenEnabled;
    // Switched off for the run and put back on every path, including the cancelled aim.
    config->DotPeenEnabled = false;
    // Taken before the live view starts the camera, which sets the shutter.
    kept = {config->BlackRef,
            config->WhiteRef,
            config->CalibrationRemindMeDays,
            config->ShutterSpeed,
            config->CalibratedShutterSpeed,
            config->DPMCalibratedShutterSpeed,
            config->DPMCalibratedLightMean};

    CameraAiming aiming(this, tr("Camera Calibration"),
                        tr("<center><h1>Center cross over calibration target and press OK</h1></center>"));
    if (!aiming.aim()) {
        config->DotPeenEnabled = dotPeen;
        return;
    }
    ProgressDialog &progress = aiming.box();
    Utilities::Log("CalibrationDialog::calibrate: Running.");

    config->BlackRef = rminSpinBox->value();
    config->WhiteRef = rmaxSpinBox->value();
    config->CalibrationRemindMeDays = remindSpinBox->value();
    // tries_ is read on both threads and is atomic, as its load() call shows.
    tries_ = 0;
    // The steps start from the current shutter and refine it.
    exposure_ = config->ShutterSpeed;
    dmxCard = dmxRadioButton->isChecked();
    Utilities::ToggleCameraLights(1);

    // The steps see frames without the direct-part-marking adjustment.
    const int keptMaskBit = config->AimDpmReportOptsMask & 1;
    // Bit 0 is forced on for the steps; its old value, held in keptMaskBit, is put back after the
    // DPM search.
    config->AimDpmReportOptsMask |= 1;
    startStep();
    // The finished signal is queued to this GUI thread, so handleCalibrateStatus, which clears
    // this flag, cannot run before the loop below pumps events.
    calibrating = true;

    while (exposure_ > 0 && calibrating) {
        progress.setMessage(QStringLiteral("<h1>") + tr("Calibrating Camera Please Wait ") +
                            QString::asprintf("(%02d)", tries_.load()) + QStringLiteral("  ") +
                            ProgressDialog::busyIndicator() + QStringLiteral("</h1>"));
        // Pumps events for up to 400 ms and returns early once the chain stops, so the message and
        // the watcher's signal are both handled.
        EventPump::forMs(kMessageIntervalMs, [this] { return !(exposure_ > 0 && calibrating); });
    }
    // Waits for a step still running, for example when the starting shutter was not positive and
    // the loop above never ran.
    EventPump::until([this] { return future.isFinished(); });

    // Direct-part-marking exposure: the tries the steps left.
    config->AimDpmReportOptsMask &= ~1;
    QuilmarkVerifier *verifier = mainWindow->verifier;
    // Continues the count the steps left; if they used up every try, this loop does not run, and
    // the values below come from the verifier's last frame.
    while (tries_ <= kMaxTries) {
        mainWindow->updateImage(true);
        const unsigned level = verifier->GetAdjustImgMaxVal();
        ++tries_;
        // Stops at the first frame whose peak level lies between 181 and 219.
        if (level > 180 && level <= 219)
            break;
    }
    // Stored whether or not the level reached that range.
    config->DPMCalibratedLightMean = static_cast<int>(verifier->GetAdjustImgMaxVal());
    config->AimDpmReportOptsMask = (config->AimDpmReportOptsMask & ~1) | keptMaskBit;
    config->DPMCalibratedShutterSpeed = verifier->GetDpmCalibratedShutter();

    Utilities::ToggleCameraLights(0);
    aiming.giveBack();
    // Put back before the outcome is saved: the configuration stored with
    // the calibration holds the operator's setting, not the run's.
    config->DotPeenEnabled = dotPeen;
    processCalibrationResult();
    progress.accept();
    done(1);
}

void CalibrationDialog::startStep()
{
    // The lambda captures this; the destructor's waitForFinished keeps the object alive until the
    // step ends.
    future = QtConcurrent::run([this] { return calibrateCamera(); });
    watcher.setFuture(future);
}

double CalibrationDialog::calibrateCamera()
{
    // The pool thread leaves the configuration alone: the GUI thread stores
    // each step's result when the step has finished.
    double next = exposure_;
    // Past kMaxTries the step returns the exposure unchanged and positive; handleCalibrateStatus
    // then stops, and this becomes the tries-exceeded outcome.
    if (++tries_ > kMaxTries)
        return next;
    Utilities::ToggleCameraLights(1);
    bool captured = false;
    // The capture runs on the GUI thread through a blocking queued call that waits for
    // updateImage's return, so the GUI thread must be pumping events, as the loop in calibrate
    // does.
    QMetaObject::invokeMethod(mainWindow, "updateImage", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, captured));
    CameraImage *frame = mainWindow->frameBuffer;
    // A step without a frame of its own has nothing to measure.
    if (!captured || frame == nullptr || frame->pixels() == nullptr)
        return -1.0;
    QuilmarkVerifier *verifier = mainWindow->verifier;
    verifier->imageColumns = frame->columns();
    verifier->imageRows = frame->rows();
    verifier->Init();
    verifier->SetQuilmarkSettings(2);
    // The returned shutter's sign drives the rest: 0 ends with success, a negative value with an
    // error, and a positive value asks for another step.
    next = verifier->CalibrateCameraShutter(frame->pixels(), next, dmxCard);
    return next;
}

void CalibrationDialog::handleCalibrateStatus()
{
    // A cancelled watcher keeps the last exposure.
    if (!watcher.isCanceled())
        exposure_ = future.result();
    const double next = exposure_;
    if (next > 0) {
        config->ShutterSpeed = next;
        if (Camera *camera = mainWindow->currentCamera())
            camera->SetShutterSpeed(next);
    }
    // Copied after every step, even when no new shutter was set, so it always mirrors
    // ShutterSpeed.
    config->CalibratedShutterSpeed = config->ShutterSpeed;
    if (next > 0 && tries_ <= kMaxTries)
        startStep();
    else
        calibrating = false;
}

void CalibrationDialog::restore(const KeptSettings &settings)
{
    config->BlackRef = settings.blackRef;
    config->WhiteRef = settings.whiteRef;
    config->CalibrationRemindMeDays = settings.remindDays;
    config->ShutterSpeed = settings.shutter;
    config->CalibratedShutterSpeed = settings.calibratedShutter;
    config->DPMCalibratedShutterSpeed = settings.dpmShutter;
    config->DPMCalibratedLightMean = settings.dpmLightMean;
}

void CalibrationDialog::processCalibrationResult()
{
    const double result = exposure_;
    QString text;
    const char *logLine;
    char passed = 0;
    // Only an exact 0.0 counts as success.
    if (result == 0.0) {
        mainWindow->verifier->importCoreSettings();
        // The date in this format is what the constructor shows in remindLabel.
        config->LastCalibrationDate = DeviceClock::now().toString(QStringLiteral("MM/dd/yyyy"));
        config->Save();
        text = tr("<h1>Calibration Successful</h1>");
        logLine = "CalibrationDialog::calibrate:  Calibration succeeded";
        passed = 1;
    } else if (result < 0) {
        text = tr("<h1>Calibration Error Encountered</h1>");
        logLine = "CalibrationDialog::calibrate: Calibration error";
    } else {
        text = tr("<h1>Calibration Failed, Max calibration tries Exceeded!</h1>");
        logLine = "CalibrationDialog::calibrate:  Max calibration tries exceeded";
    }
    QString error;
    // Recorded before restore, so the row holds this run's reference values whether the run passed
    // or not.
    const bool recorded = saveToDatabase(passed, &error);
    // A failed calibration leaves the settings in force as they were.
    if (!passed)
        restore(kept);
    Utilities::Log(logLine);
    if (!recorded) {
        Utilities::Log(QStringLiteral("CalibrationDialog::saveToDatabase: ") + error);
        // Escaped because the message is shown as rich text.
        text += QStringLiteral("<p>") + tr("The calibration could not be recorded: ") + error.toHtmlEscaped() +
                QStringLiteral("</p>");
    }
    DialogSupport::tell(this, tr("Camera Calibration"), text);
}

bool CalibrationDialog::saveToDatabase(char passed, QString *error)
{
    try {
        std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QLatin1String(insertCalibration));
        // The update partition runs without its database.
        if (!query)
            return true;
        // The measured values are bound as 0 when the engine has no current settings.
        const bool engine = QuilmarkCore::GetCurrentSettings() != nullptr;
        query->bindValue(QStringLiteral(":user_id"), mainWindow ? mainWindow->application.currentUser.userId : QString());
        // Date and time, so that a second calibration of the day is kept.
        query->bindValue(QStringLiteral(":created_on"),
                         DeviceClock::now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")));
        query->bindValue(QStringLiteral(":time_zone"), 0);
        query->bindValue(QStringLiteral(":card_serial_number"), 0);
        query->bindValue(QStringLiteral(":card_reflectance_light"), config->WhiteRef);
        query->bindValue(QStringLiteral(":measured_reflectance_light"),
                         engine ? int(QuilmarkCore::GetSettingWhiteRefMeasured()) : 0);
        query->bindValue(QStringLiteral(":card_reflectance_dark"), config->BlackRef);
        query->bindValue(QStringLiteral(":measured_reflectance_dark"),
                         engine ? int(QuilmarkCore::GetSettingBlackRefMeasured()) : 0);
        query->bindValue(QStringLiteral(":milFactor"), engine ? uint(QuilmarkCore::GetSettingMilFactor()) : 0u);
        query->bindValue(QStringLiteral(":passed"), int(passed));
        if (!query->exec()) {
            *error = query->lastError().text();
            return false;
        }
        return true;
    } catch (const QueryFailedException &failure) {
        *error = QString::fromUtf8(failure.what());
        return false;
    }
}
