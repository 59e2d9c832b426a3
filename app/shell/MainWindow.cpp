#include "app/shell/MainWindow.h"

#include "app/dialogs/DebugBundle.h"
#include "app/dialogs/UpdateDialog.h"
#include "app/dialogs/ZeltoDateTime.h"
#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/ExportFolder.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/Camera.h"
#include "app/shell/CameraImage.h"
#include "app/shell/Configuration.h"
#include "app/shell/CustomRubberBand.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MainWindowForm.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/PushButtonBrowser.h"
#include "app/shell/PushButtonLabel.h"
#include "app/shell/QClickableLabel.h"
#include "app/shell/QuilmarkVerifier.h"
#include "app/shell/TriggerWatcher.h"
#include "app/shell/Utilities.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkCore.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>

namespace {

MainWindow *theWindow = nullptr;

const char *const kGradeStyles[5] = {
    "background: #13D232; border-color: black;border-width: 2px;",
    "background: #89E232; border-color: black;border-width: 2px;",
    "background: #FFFF00; border-color: black;border-width: 2px;",
    "background: #FF4060; border-color: black;border-width: 2px;",
    "background: #FF3232; border-color: black;border-width: 2px;",
};

// A calibration file kept aside by an update goes back into place.
void restoreKeptFile(const QString &name)
{
    const QString kept = name + QStringLiteral(".keep");
    if (!QFile::exists(kept))
        return;
    QFile::remove(name);
    if (!QFile::rename(kept, name))
        Utilities::Log(QStringLiteral("Could not restore ") + kept);
}

// A plain message keeps its line breaks in the dialog's rich-text label, and
// its lines wrap between words.
QString messageText(const QString &message)
{
    return Qt::mightBeRichText(message) ? message : Qt::convertFromPlainText(message, Qt::WhiteSpaceNormal);
}

QString readText(const QString &path, bool *opened)
{
    QFile file(path);
    *opened = file.open(QIODevice::ReadOnly);
    // One character per byte: the receipt's picture bytes and printer codes
    // are no UTF-8 and must come back as they were.
    return *opened ? QString::fromLatin1(file.readAll()) : QString();
}

}  // namespace

MainWindow *MainWindow::getInstance()
{
    return theWindow;
}

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent), repairBeforeStart(QuilmarkDatabase::getInstance()->lastRepairBackup()), ui(new Ui_MainWindow), summaryLabel(new QClickableLabel(this)),
      gradeTextLabel(new PushButtonLabel(this)), dataTextView(new PushButtonBrowser(this)),
      gradeLetterLabel(new PushButtonLabel(this)), summaryGrid(new QGridLayout())
{
    theWindow = this;
    Configuration &config = Configuration::getInstance();

    QPixmap transparent(1, 1);
    transparent.fill(Qt::transparent);
    QApplication::setWindowIcon(QIcon(transparent));

    ui->setupUi(this);

    if (QuilmarkDatabase::isUpdateMode()) {
        // Update mode: the update dialog is the only window, and every way
        // out of it powers the device off.
        Utilities::Log("Started from the update partition");
        UpdateDialog update;
        update.exec();
    }
    if (DeviceRoot::isDevice())
        QApplication::setOverrideCursor(Qt::BlankCursor);

    for (int i = 0; i < 5; ++i)
        gradeStyles[i] = QLatin1String(kGradeStyles[i]);

    connect(ui->imageDisplayLabel, &QClickableLabel::clicked, this, &MainWindow::handleMouseSelectionEvent);
    connect(ui->imageDisplayLabel, &QClickableLabel::mouseMoved, this, &MainWindow::handleMouseSelectionEvent);
    connect(ui->imageDisplayLabel, &QClickableLabel::mouseReleased, this, &MainWindow::handleMouseSelectionEvent);
    activeImageLabel = ui->imageDisplayLabel;

    setWindowIcon(QIcon(DeviceRoot::path(QStringLiteral("/icons/styles/icon1.png"))));
    ui->pbPrintArea->setEnabled(false);

    connect(ui->shutdownButton, &QPushButton::clicked, this, &MainWindow::shutDown);
    connect(ui->settingsButton, &QPushButton::clicked, this, &MainWindow::showSettingsView);
    connect(ui->verifyButton, &QPushButton::clicked, this, &MainWindow::onCameraButtonClicked);
    connect(ui->fullListButton, &QPushButton::clicked, this, &MainWindow::showResultsListView);
    connect(ui->rotateButton, &QPushButton::clicked, this, &MainWindow::rotateScreen);
    connect(ui->useSelectedheckBox, &QCheckBox::clicked, this, &MainWindow::onUseSelectedAreaChecked);
    connect(ui->pbPrintArea, &QPushButton::clicked, this, &MainWindow::printArea);

    captureTimer = new QTimer(this);
    batteryTimer = new QTimer(this);
    oneSecondTimer = new QTimer(this);
    cameraOffTimer = new QTimer(this);
    autoVerifyTimer = new QTimer(this);
    timeLimitTimer = new QTimer(this);
    cameraOffTimer->setSingleShot(true);
    timeLimitTimer->setSingleShot(true);
    autoVerifyTimer->setInterval(2000);
    connect(captureTimer, &QTimer::timeout, this, &MainWindow::runCaptureLoop);
    connect(batteryTimer, &QTimer::timeout, this, &MainWindow::updateBatteryStatus);
    connect(oneSecondTimer, &QTimer::timeout, this, &MainWindow::sleepTimerLoop);
    connect(oneSecondTimer, &QTimer::timeout, this, &MainWindow::updateStatusLabel);
    connect(oneSecondTimer, &QTimer::timeout, this, &MainWindow::autoLogout);
    connect(cameraOffTimer, &QTimer::timeout, this, &MainWindow::delayedCameraOff);
    // The service loop presses as the trigger does, so a hold on input
    // (a worker finishing beside the screen) holds it too.
    connect(autoVerifyTimer, &QTimer::timeout, this, [this] { postPress(TriggerPress::Clock::now()); });
    connect(timeLimitTimer, &QTimer::timeout, this, &MainWindow::onCameraButtonClicked);
    connect(this, &MainWindow::powerButtonClicked, this, &MainWindow::shutDown);
    connect(&verificationWatcher, &QFutureWatcher<bool>::finished, this, &MainWindow::handleVerificationResult);

    batteryTimer->start(config.BatteryLoopInt > 0 ? config.BatteryLoopInt : 5000);

    triggerWatcher = new triggerWatcherClass();
    triggerWatcher->moveToThread(&triggerThread);
    // Posted from the watcher's thread; the thread has ended before the
    // window goes.
    connect(triggerWatcher, &triggerWatcherClass::triggerPressed, this, &MainWindow::postPress, Qt::DirectConnection);
    connect(&triggerThread, &QThread::started, triggerWatcher, &triggerWatcherClass::process);
    connect(&triggerThread, &QThread::finished, triggerWatcher, &QObject::deleteLater);
    triggerThread.start(QThread::InheritPriority);

    oneSecondTimer->start(1000);

    // The window lives in a graphics view so that the screen can be turned
    // upside down for left-handed use.
    // The scene is the screen, whatever its windows ask, and the view draws
    // no frame over the screen's edges.
    scene = new QGraphicsScene(0, 0, Screen::kWidth, Screen::kHeight);
    scene->installEventFilter(new Screen::SceneModality(scene));
    scene->addWidget(this);
    view = new QGraphicsView(scene);
    view->setWindowFlags(Qt::FramelessWindowHint);
    view->setStyleSheet(QStringLiteral("QGraphicsView { border: none; padding: 0px; }"));
    view->setFrameShape(QFrame::NoFrame);
    view->setGeometry(0, 0, Screen::kWidth, Screen::kHeight);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->show();
    QCoreApplication::instance()->installEventFilter(new Screen::DialogPlacement(this));

    summaryLabel->setFixedSize(472, 110);
    summaryLabel->setWordWrap(true);
    connect(summaryLabel, &QClickableLabel::clicked, this, &MainWindow::showDetailsView);
    summaryLabel->setText(tr("<center><h2>No Results</h2></center>"));
    summaryLabel->setEnabled(false);
    ui->resultsContainer->addWidget(summaryLabel);
    gradeTextLabel->setFixedSize(377, 55);
    connect(gradeTextLabel, &PushButtonLabel::mouseReleased, this, &MainWindow::showDetailsView);
    dataTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dataTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dataTextView->setFixedSize(377, 55);
    connect(dataTextView, &PushButtonBrowser::mouseReleased, this, &MainWindow::showDataDetails);
    gradeLetterLabel->setFixedWidth(90);
    gradeLetterLabel->setFixedHeight(110);
    connect(gradeLetterLabel, &PushButtonLabel::mouseReleased, this, &MainWindow::showQualityDetails);
    summaryGrid->setSpacing(0);
    summaryGrid->addWidget(gradeTextLabel, 0, 0);
    summaryGrid->addWidget(dataTextView, 1, 0);
    summaryGrid->addWidget(gradeLetterLabel, 0, 1, 2, 1);
    gradeTextLabel->hide();
    dataTextView->hide();
    gradeLetterLabel->hide();

    QCoreApplication::instance()->installEventFilter(this);

    checkDatabase();
    // A database that cannot be reached leaves the built-in defaults in
    // memory; every later database call reports its own failure.
    try {
        application.initDefaultUser();
        application.initDefaultJob();
    } catch (const QueryFailedException &e) {
        Utilities::Log(QStringLiteral("Default user and job not set up: ") + QString::fromUtf8(e.what()));
    }

    selectionLock = false;
    ui->useSelectedheckBox->setChecked(config.UseSelectedArea);
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    restoreKeptFile(QStringLiteral("advcal.dat"));
    restoreKeptFile(QStringLiteral("advcal1.dat"));
    DebugBundle::putBackUnfinishedLoads();
    ExportFolder::removeLeftovers();
    QTimer::singleShot(0, this, &MainWindow::finishInitialization);
    Utilities::Log("MainWindow::New Completed");
}

MainWindow::~MainWindow()
{
    QCoreApplication::instance()->removeEventFilter(this);
    triggerThread.requestInterruption();
    triggerThread.quit();
    triggerThread.wait();
    if (verificationWatcher.isRunning()) {
        abort_verification = 1;
        verificationWatcher.waitForFinished();
    }
    if (camera) {
        camera->Stop();
        Utilities::ToggleCameraPower(0);
        delete camera;
        Camera::instance = nullptr;
    }
    delete frameBuffer;
    delete currentResult_;
    delete verifier;
    delete rubberBand;
    if (!gridShown)
        delete summaryGrid;
    // The proxy owns the window it shows: take the window back before the
    // scene goes, or the scene would delete it a second time.
    if (QGraphicsProxyWidget *proxy = graphicsProxyWidget())
        proxy->setWidget(nullptr);
    delete view;
    delete scene;
    delete ui;
    theWindow = nullptr;
}

void MainWindow::showMessage(const QString &title, const QString &message)
{
    // A message asked for while one is up waits for it to be answered rather
    // than being stacked on it. The same message again (an error repeated
    // by a timer or a key) says nothing new: it is dropped, and the log says
    // so.
    const QPair<QString, QString> asked(title, message);
    const HandlerRun run(this, "showMessage");
    if (!run.entered()) {
        if (asked == messageUp || waitingMessages.contains(asked))
            Utilities::Log(QStringLiteral("Message dropped, the same is up or waiting: ") + title +
                           QStringLiteral(": ") + message.simplified());
        else
            waitingMessages.append(asked);
        return;
    }
    waitingMessages.append(asked);
    while (!waitingMessages.isEmpty()) {
        messageUp = waitingMessages.takeFirst();
        MessageDialog dialog(this, false);
        dialog.setTitle(messageUp.first);
        dialog.setMessage(messageText(messageUp.second));
        dialog.exec();
    }
    messageUp = {};
}

void MainWindow::checkDatabase()
{
    QuilmarkDatabase *database = QuilmarkDatabase::getInstance();
    try {
        database->ensureDbConnection();
    } catch (const QueryFailedException &) {
        MessageDialog ask(this, true);
        ask.setTitle(QStringLiteral("Database connection failed!"));
        ask.setMessage(messageText(QStringLiteral(
            "The database appears invalid, create a new database?\nIf an invalid database is used this program may "
            "crash. (A backup will be made of the existing database)")));
        if (ask.exec() != 1)
            return;
        QString backup;
        try {
            backup = database->recover();
        } catch (const QueryFailedException &failure) {
            // The program goes on without a database; each database call
            // then reports its own failure.
            showMessage(QStringLiteral("Database connection failed!"), QString::fromUtf8(failure.what()));
            return;
        }
        showMessage(QStringLiteral("Database Created"),
                    QStringLiteral("A new database was created, the current database was saved to: %1\nUse the Debug "
                                   "dialog (under settings) to access this backup.")
                        .arg(backup));
        return;
    }
    // A damaged file found while connecting was replaced at once; the
    // operator learns where the old results went.
    const QString repaired = database->lastRepairBackup();
    if (!repaired.isEmpty() && repaired != repairBeforeStart)
        showMessage(QStringLiteral("Database Created"),
                    QStringLiteral("A new database was created, the current database was saved to: %1\nUse the Debug "
                                   "dialog (under settings) to access this backup.")
                        .arg(repaired));
}

void MainWindow::finishInitialization()
{
    Configuration &config = Configuration::getInstance();
    MessageDialog loading(this);
    loading.setTitle(QStringLiteral("Startup"));
    loading.setMessage(QStringLiteral("<h1>Loading Calibration</h1>"));
    loading.hideButtons();
    loading.show();
    QCoreApplication::processEvents();

    verifier = new QuilmarkVerifier();
    getCameraType();
    if (cameraType_ == 1 || cameraType_ == 2) {
        verifier->imageColumns = cameraType_ == 1 ? 1280 : 2048;
        verifier->imageRows = cameraType_ == 1 ? 960 : 1536;
        verifier->Init();
        imageScale = double(verifier->imageRows) / ui->imageDisplayLabel->height();
        verifier->LoadAdvancedFiles();
    }

    rubberBand = new CustomRubberBand(QRubberBand::Rectangle, ui->imageDisplayLabel);
    if (imageScale > 0) {
        const auto &area = config.SelectedArea;
        const int left = static_cast<int>(area[Configuration::AreaLeft]);
        const int top = static_cast<int>(area[Configuration::AreaTop]);
        const int right = static_cast<int>(area[Configuration::AreaRight]);
        const int bottom = static_cast<int>(area[Configuration::AreaBottom]);
        rubberBand->setGeometry(int(left / imageScale), int(top / imageScale), int((right - left) / imageScale),
                                int((bottom - top) / imageScale));
    }
    rubberBand->setEnabled(config.UseSelectedArea);

    QDir(DeviceRoot::path(QStringLiteral("/screenshots"))).removeRecursively();
    Utilities::SetCpuFreq(300000);
    Utilities::SetCpuGov("userspace");
    Utilities::WriteVersionFile();
    loading.close();
    // A clock behind the last time set has lost its hardware clock's power.
    if (!ZeltoDateTime::checkTime()) {
        Screen::message(this, QMessageBox::Critical, tr("Date and Time"), tr("The date and time need to be set"));
        ZeltoDateTime dateTime(this);
        dateTime.exec();
    }
}

bool MainWindow::getCameraType()
{
    if (!QmZeltoApplication::isCameraPowerReady())
        return false;
    Utilities::ToggleCameraPower(1);
    QElapsedTimer stopwatch;
    stopwatch.start();
    bool found = false;
    const QString devices = DeviceRoot::path(QStringLiteral("/proc/bus/usb/devices"));
    while (!found && stopwatch.elapsed() <= 4999) {
        QFile file(devices);
        const QByteArray list = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (list.contains("Point Grey")) {
            found = true;
            if (list.contains("Digital Imaging Camera"))
                cameraType_ = 1;
            else if (list.contains("Chameleon3"))
                cameraType_ = 2;
        } else {
            QThread::msleep(50);
        }
    }
    Utilities::ToggleCameraPower(0);
    return found;
}

void MainWindow::showLoginDialog()
{
}

void MainWindow::setSummary(const QString &text, bool enabled)
{
    summaryLabel->setText(text);
    summaryLabel->setEnabled(enabled);
}

void MainWindow::postPress(TriggerPress::Clock::time_point releasedAt)
{
    QCoreApplication::postEvent(this, new TriggerPress(releasedAt));
}

void MainWindow::customEvent(QEvent *event)
{
    if (event->type() == triggerWatcherClass::pressEvent())
        onCameraButtonClicked();
}

void MainWindow::onCameraButtonClicked()
{
    // The camera button, the trigger and the timers all come here: a press
    // while one is handled is dropped.
    const HandlerRun run(this, kPressRun);
    if (!run.entered())
        return;
    // With a dialog in front the trigger closes it and does nothing else.
    const QList<QDialog *> dialogs = findChildren<QDialog *>();
    if (std::any_of(dialogs.begin(), dialogs.end(), [](QDialog *dialog) { return dialog->isVisible(); })) {
        for (QDialog *dialog : dialogs)
            dialog->close();
        return;
    }
    Configuration &config = Configuration::getInstance();
    ui->pbPrintArea->setEnabled(false);
    switch (state_) {
    case Idle:
    case ResultShown:
    case CameraStopped:
        stopGoLive();
        if (!QmZeltoApplication::isCameraPowerReady()) {
            showMessage(QStringLiteral("Battery Low!"),
                        QStringLiteral("The battery is too low to use the camera!\n\nPlease charge the device before "
                                       "attempting to use the camera."));
            break;
        }
        [[fallthrough]];
    case CameraReady: {
        Utilities::SetCpuFreq(1000000);
        captureTimer->stop();
        delete currentResult_;
        currentResult_ = nullptr;
        config.ShutterSpeed =
            (config.AimDpmReportOptsMask & 1) != 0 ? config.CalibratedShutterSpeed : config.DPMCalibratedShutterSpeed;
        if (updateImage(true)) {
            setSummary(tr("<center><h2>Press Here to Stop Camera</h2></center>"), true);
            removeSummaryGradeLabel();
            selectionLock = false;
            ui->verifyButton->setText(tr("Verify"));
            ui->verifyButton->setEnabled(true);
            if (!captureTimer->isActive())
                captureTimer->start(config.CameraLoopInt);
            setState(Live);
            saveScreenshot();
        } else {
            stopCameraLater();
            setState(Idle);
            activeImageLabel->setText(tr("Image unavailable"));
            setSummary(tr("<center><h2>Camera Off</h2></center>"), false);
            removeSummaryGradeLabel();
            selectionLock = false;
        }
        if (rubberBand)
            rubberBand->setVisible(config.UseSelectedArea);
        break;
    }
    case Live:
        if (rubberBand)
            rubberBand->hide();
        runVerificationProcess();
        selectionLock = true;
        break;
    case Verifying:
        cancelVerificationProcess();
        stopCameraLater();
        ui->verifyButton->setText(tr("Go Live"));
        ui->verifyButton->setEnabled(true);
        setSummary(tr("<center><h2>Verification Cancelled</h2></center>"), summaryLabel->isEnabled());
        removeSummaryGradeLabel();
        ui->shutdownButton->setEnabled(true);
        ui->fullListButton->setEnabled(true);
        ui->pbPrintArea->setEnabled(false);
        activeImageLabel->setText(tr("Image unavailable"));
        selectionLock = false;
        break;
    default:
        break;
    }
}

void MainWindow::runVerificationProcess()
{
    Configuration &config = Configuration::getInstance();
    setSummary(tr("<center><h2>Verifying Image, Please Wait</h2></center>"), false);
    removeSummaryGradeLabel();

    // Direct part marks: the exposure is stepped until the frame's adjusted
    // maximum lies within 181 to 219. A camera that never gets there ends the
    // loop after a bounded number of captures; one that gives no frame ends
    // the verification.
    bool captured = true;
    if ((config.AimDpmReportOptsMask & 1) == 0) {
        for (int step = 0; captured && step < kMaxExposureSteps && !dpmExposureSettled(); ++step)
            captured = updateImage(true);
    }
    captured = captured && updateImage(true);
    if (captured && config.DebugMode)
        saveLastImageToFile(config.WorkingDir + QStringLiteral("/debug.pgm"));

    setState(Verifying);
    ui->verifyButton->setText(tr("Abort"));
    ui->verifyButton->setEnabled(true);
    if (config.LimitVerify)
        timeLimitTimer->start(config.MaxVerificationTime * 1000);
    sleepModePause();
    config.Save();
    // A cancel left over from an earlier verification must not stop this
    // one, nor its failure's reason be shown for this one.
    abort_verification = 0;
    verificationAborted = false;
    verificationFailure.clear();
    if (captured) {
        verificationFuture = QtConcurrent::run([this] { return verifyImage(false); });
    } else {
        // Without a fresh frame there is nothing to verify: the result slot
        // reports the failure instead of grading an older frame.
        verificationFuture = QtConcurrent::run([] { return false; });
    }
    verificationWatcher.setFuture(verificationFuture);
    stopCameraLater();
    selectionLock = true;
}

bool MainWindow::dpmExposureSettled()
{
    const unsigned adjustedMax = verifier->GetAdjustImgMaxVal();
    return adjustedMax >= 181 && adjustedMax <= 219;
}

bool MainWindow::verifyImage(bool)
{
    // Results are keyed by the second of their verification: one asked for
    // within the second of the last waits for the next second rather than
    // have its result refused by the database.
    const qint64 previousSecond = verificationTime.isValid() ? verificationTime.toSecsSinceEpoch() : -1;
    verificationTime = QDateTime::currentDateTime();
    while (verificationTime.toSecsSinceEpoch() == previousSecond) {
        QThread::msleep(1000 - verificationTime.time().msec());
        verificationTime = QDateTime::currentDateTime();
    }
    const std::string guid = camera ? camera->getGUID() : std::string("N/A");
    verificationId_ = QString::fromStdString(guid) + verificationTime.toString(QStringLiteral("yyyyMMddThhmmss"));
    Utilities::SetCpuFreq(1000000);
    verifier->imageRows = frameBuffer->rows();
    verifier->imageColumns = frameBuffer->columns();
    verifier->Init();
    // The scan reflectance profile is printed for this verification alone
    // when the linear report options ask for it.
    const int printSrp = QuilmarkCore::GetSettingPrintReportSrp();
    if ((Configuration::getInstance().Iso15416ReportOptsMask & 0x800) != 0)
        QuilmarkCore::SetSettingPrintReportSrp(1);
    const bool verified = verifier->Verify(frameBuffer->pixels()) != 0;
    verifiedReport = verifier->xmlReportText;
    decodedKind = verifier->decodedType;
    verificationAborted = verifier->aborted;
    verificationFailure = verifier->engineFileFailure;
    QMetaObject::invokeMethod(timeLimitTimer, "stop", Qt::QueuedConnection);
    QuilmarkCore::SetSettingPrintReportSrp(printSrp);
    return verified;
}

void MainWindow::cancelVerificationProcess()
{
    if (!verificationWatcher.isRunning())
        return;
    abort_verification = 1;
    setSummary(tr("<center><h2>Cancelling Verification</h2></center>"), summaryLabel->isEnabled());
    removeSummaryGradeLabel();
    QCoreApplication::processEvents();
    verificationWatcher.waitForFinished();
    selectionLock = false;
    ui->pbPrintArea->setEnabled(false);
}

void MainWindow::handleVerificationResult()
{
    const bool verified = verificationFuture.result();
    // The symbol is done with: the operator points the device at the next.
    if (camera)
        camera->NextSymbol();
    if (verified) {
        handleVerificationDetails(verifiedReport, decodedKind);
        saveVerificationDetails();
        DisplayDecodedImg(Original, false, false, true);
    } else if (verificationAborted) {
        setSummary(tr("<center><h2>Verification Aborted</h2></center>"), summaryLabel->isEnabled());
        activeImageLabel->setText(tr("Image unavailable"));
    } else {
        // A failure with a reason shows it: the operator cannot mend what
        // the screen does not name.
        setSummary(tr("<center><h2>Verification Failed</h2>") + verificationFailure.toHtmlEscaped()
                       + QStringLiteral("</center>"),
                   summaryLabel->isEnabled());
        if (!verificationFailure.isEmpty())
            Utilities::Log(QStringLiteral("Verification Failed: ") + verificationFailure);
        activeImageLabel->setText(tr("Image unavailable"));
    }
    updateDetailsLabel();
    abort_verification = 0;
    Utilities::SetCpuFreq(300000);
    Utilities::SetCpuGov("userspace");
    sleepModeUnPause();
    setState(ResultShown);
    ui->verifyButton->setText(tr("Go Live"));
    ui->verifyButton->setEnabled(true);
    ui->shutdownButton->setEnabled(true);
    ui->fullListButton->setEnabled(true);
    ui->pbPrintArea->setEnabled(true);
    selectionLock = true;
    saveScreenshot();
    if (Configuration::getInstance().AutoPrint)
        printArea();
}

void MainWindow::handleVerificationDetails(const QString &xml, int kind)
{
    Configuration &config = Configuration::getInstance();
    delete currentResult_;
    currentResult_ = new VerificationDetails(verificationId_, &application.currentJob, xml, kind);
    if (!currentResult_->result)
        return;
    VerificationData *data = currentResult_->result->getVerificationData();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    displayImage.save(&buffer, "JPEG", 50);
    data->image = jpeg;

    bool opened = false;
    const QString receiptPath = config.WorkingDir + QStringLiteral("/tsp.dat");
    data->reportText = readText(receiptPath, &opened);
    if (!opened)
        qWarning("%s", qPrintable(QStringLiteral("Warning - MainWindow::processVerificationDetails: Unable to open "
                                                 "report file %1..").arg(receiptPath)));
    // The settings the verification was made with, without the Wi-Fi key
    // and the password: a stored result is exported and shown.
    data->settings = QString::fromUtf8(config.settingsCopyText());
}

void MainWindow::saveVerificationDetails()
{
    if (!currentResult_)
        return;
    bool saved = false;
    try {
        saved = currentResult_->Save();
    } catch (const QueryFailedException &) {
        saved = false;
    }
    if (!saved)
        showMessage(tr("MainWindow::saveDetails: Error"), tr("Failed to save details to database."));
}

// The form's own connections take the Print and All Results clicks to
// printArea and showResultsListView; the slots named after the buttons, which
// the form's name-based connection reaches as well, add nothing to them.
void MainWindow::on_pbPrintArea_clicked() {}

void MainWindow::on_fullListButton_clicked() {}

void MainWindow::printArea()
{
    const HandlerRun run(this, "printArea");
    if (!run.entered())
        return;
    if (!currentResult_ || !currentResult_->result)
        return;
    // The receipt stored with the shown result: the engine's receipt file is
    // emptied by every verification since, a calibration's as well.
    if (currentResult_->result->getVerificationData()->reportText.isEmpty()) {
        showMessage(tr("Report Printing"), tr("Report Printing Failed: the result has no receipt."));
        return;
    }
    if (!Utilities::PrintReceipt(currentResult_)) {
        showMessage(tr("Report Printing"), tr("Report Printing Failed: the printer cannot be reached."));
        return;
    }
    const bool marked = setStatus(currentResult_->result->verificationId, 1);
    MessageDialog done(this);
    done.setTitle(tr("Report Printing"));
    done.setMessage(Utilities::PrintedMessage(marked));
    // A result left unmarked ("Select Not Printed" takes it again) is told
    // until the operator has read it.
    if (marked)
        QTimer::singleShot(2000, &done, &MessageDialog::closeWindow);
    done.exec();
}

bool MainWindow::setStatus(QString id, int newStatus)
{
    // The status is a set of flags: printing an exported result must not
    // make "Select Not Exported" pick it again.
    return VerificationResult::addStatusFlags(id, newStatus, "setStatus");
}

void MainWindow::saveScreenshot()
{
    if (screenshotFile.isEmpty())
        return;
    if (!grab().save(screenshotFile))
        Utilities::Log(QStringLiteral("Screenshot not saved: ") + screenshotFile);
}

void MainWindow::enableScreen(bool lock)
{
    selectionLock = lock;
}
