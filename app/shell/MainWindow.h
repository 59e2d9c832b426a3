#pragma once

#include "app/shell/QmZeltoApplication.h"
#include "app/shell/TriggerWatcher.h"

#include <QDateTime>
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <QThread>
#include <QWidget>

class CameraImage;
class Camera;
class CustomRubberBand;
class QClickableLabel;
class QEvent;
class QGraphicsScene;
class QGraphicsView;
class QGridLayout;
class QLabel;
class QMouseEvent;
class QTimer;
class QuilmarkVerifier;
class PushButtonBrowser;
class PushButtonLabel;
class Ui_MainWindow;
class VerificationDetails;

// The one application window: the camera button and trigger with their state
// machine (Go Live, Verify, Abort), the live view, the verification on the
// thread pool and the result it shows, stores and prints.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    enum MainState { Idle = 0, Live = 1, Verifying = 3, ResultShown = 4, CameraStopped = 5, CameraReady = 7 };
    enum ImageToDisplay { Original = 0, Blur = 1, BlackAndWhite = 2 };

    // Made by main; one at a time.
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The one main window; null while there is none.
    static MainWindow *getInstance();

    void checkDatabase();
    // Detects the camera model from the USB device list; true when a camera
    // vendor entry was seen within 5 s.
    bool getCameraType();
    int cameraType() const { return cameraType_; }
    int state() const { return state_; }

    // What the window shows while a dialog borrows its camera for a view of
    // its own: the state, the summary and the image.
    struct Display {
        int state = Idle;
        bool gridShown = false;
        QString summary;
        bool summaryEnabled = false;
        QPixmap image;
        QString imageText;
    };
    Display display() const;
    // The camera stopped, the window shows again what it showed. A state
    // that needs the camera (live, ready, verifying) is not taken back: the
    // window shows the camera off instead.
    void restoreDisplay(const Display &shown);

    // Camera frames and decoded images are drawn into this label from now on.
    void setActiveImageLabel(QLabel *label);
    // Back to the main window's own image label.
    void setDefaultActiveImageLabel();
    void startCameraCaprture();
    void stopCamera();
    void saveLastImageToFile(const QString &fileName);
    // Captures one frame (the camera started when it is not) with the lights
    // as asked and shows it in the active image label; false when no frame
    // came. The lights settle for captureSettleMs first.
    Q_INVOKABLE bool updateImage(bool lightsOn);
    Q_INVOKABLE bool updateImage();
    int captureSettleMs = 1000;
    // The camera the window drives; null until it was first initialised.
    Camera *currentCamera() const { return camera; }

    // Runs one verification on the calling thread; the argument is ignored.
    bool verifyImage(bool);
    void cancelVerificationProcess();
    void handleVerificationDetails(const QString &xml, int decodedKind);
    void saveVerificationDetails();
    void updateDetailsLabel();
    void removeSummaryGradeLabel();
    void DisplayDecodedImg(ImageToDisplay kind, bool realGrid, bool idealGrid, bool moduleCircles);
    void zoomToArea(QPixmap pixmap, int x1, int y1, int x2, int y2);
    QPixmap getActivePixmap() const { return zoomPixmap; }

    // After every live frame taken by the button and every result the window
    // is saved to this file (empty: never), for a device without a screen.
    void setScreenshotFile(const QString &fileName) { screenshotFile = fileName; }

    // Auto-sleep and auto-logout do not count while paused: a verification,
    // a print or an export must not be interrupted by a sleep. Each pause
    // lasts until its own end: an export from the list can outlast the
    // verification that was running when it began, and the other way round.
    void sleepModePause();
    void sleepModeUnPause();
    bool sleepPaused() const { return sleepPauses > 0; }

    // Every event of the program passes here first: a touch restarts the idle
    // counts, and Shift+Ctrl+Alt with a service key runs a service function.
    bool eventFilter(QObject *watched, QEvent *event) override;

    VerificationDetails *currentResult() const { return currentResult_; }
    QString verificationId() const { return verificationId_; }
    const QString &gradeStyle(int index) const { return gradeStyles[index]; }

private:
    // The database backup reported before this window's start-up: the
    // default user's lookup below may already replace a damaged file, which
    // the database check then reports.
    const QString repairBeforeStart;

public:
    // The door to the engine, made in the second start-up stage; the debug
    // replay and stored-result printing use the same one.
    QuilmarkVerifier *verifier = nullptr;
    CameraImage *frameBuffer = nullptr;
    bool rotated = false;
    QmZeltoApplication application;

signals:
    void batteryChanged(int level);
    void triggerButtonClicked();
    void powerButtonClicked();

public slots:
    void showLoginDialog();
    void enableScreen(bool lock);
    // The exit dialog's choice carried out (an ExitDialog::Choice value).
    void getSystemCommand(int newValue);
    // Suspends the device until a key or the wake alarm; returns after the
    // wake-up unless the alarm's wake-up powered the device off.
    void sleep();

private slots:
    void finishInitialization();
    void onCameraButtonClicked();
    void handleVerificationResult();
    void printArea();
    void on_pbPrintArea_clicked();
    void on_fullListButton_clicked();
    // False when the database could not take the status.
    bool setStatus(QString id, int newStatus);
    void runCaptureLoop();
    void delayedCameraOff();
    void showDetailsView();
    void showDataDetails();
    void showQualityDetails();
    void showSettingsView();
    void showResultsListView();
    void rotateScreen();
    void onUseSelectedAreaChecked(bool on);
    void handleMouseSelectionEvent(QMouseEvent *e);
    void updateBatteryStatus();
    void sleepTimerLoop();
    void updateStatusLabel();
    void autoLogout();
    void shutDown();
    void shutdownSelected(int newValue);

protected:
    // A press of the trigger, which its watcher posts as an event.
    void customEvent(QEvent *event) override;

private:
    friend class MainWindowTest;
    friend class MainWindowPowerTest;

    // Safe from any thread: the press reaches the window as an input event.
    void postPress(TriggerPress::Clock::time_point releasedAt);

    void runVerificationProcess();
    bool initCamera();
    bool startCamera();
    void turnOffCamera();
    void stopCameraLater();
    void stopGoLive();
    Q_INVOKABLE bool captureImage();
    bool AdjustDPMLiveImage();
    bool dpmExposureSettled();
    static constexpr int kMaxExposureSteps = 10;
    void showCameraError(const QString &message);
    void showMessage(const QString &title, const QString &message);
    void setSummary(const QString &text, bool enabled);
    // The data text at the largest size, up to the summary's, that shows
    // all of it in the data text view.
    void fitDataText();
    // A live view or a running verification ends instead of opening the
    // details view; true when the view may open.
    bool leaveForDetails(bool stopReadyCamera);
    void startSelectedArea(const QPoint &p);
    void expandSelectedArea(const QPoint &origin, const QPoint &p);
    void setSelectedArea();
    void saveScreenshot();
    // The engine image of a symbol with a module grid, its overlays drawn and
    // zoomed onto it; false (nothing shown) for any other result.
    bool showModuleGrid(ImageToDisplay kind, bool realGrid, bool idealGrid, bool moduleCircles);
    void setState(int newState) { state_ = newState; }
    QString cameraStateText();
    // Runs the power-off command the given number of times, or until the
    // machine goes down when times is 0; then stops the timers and leaves the
    // event loop.
    void powerOff(int times);
    // Runs a command that stops the machine (halt, poweroff) the given number
    // of times, or until the machine goes down when times is 0; a recorded
    // command (simulated device) runs once. True when the machine is going
    // down: a run succeeded or was recorded.
    bool stopMachine(const QString &program, int times);
    bool askServicePassword();
    void runServiceKey(int key);
    void programBatteryGauge();
    void verifyBatteryGauge();
    void takeScreenshot();

    int cameraType_ = 0;
    QThread triggerThread;
    triggerWatcherClass *triggerWatcher = nullptr;
    Ui_MainWindow *ui = nullptr;
    QTimer *captureTimer = nullptr;
    QTimer *batteryTimer = nullptr;
    QTimer *oneSecondTimer = nullptr;
    QTimer *cameraOffTimer = nullptr;
    QTimer *autoVerifyTimer = nullptr;
    QTimer *timeLimitTimer = nullptr;
    QFuture<bool> verificationFuture;
    QFutureWatcher<bool> verificationWatcher;
    Camera *camera = nullptr;
    QImage displayImage;
    QPixmap shownPixmap;
    QPixmap cleanPixmap;
    bool cameraInitialized = false;
    bool cameraStarted = false;
    int state_ = Idle;
    VerificationDetails *currentResult_ = nullptr;
    // The report and decoded kind the verification left for the result slot,
    // and whether the engine found it aborted: a cancel that came after its
    // passes ended changed nothing they found.
    QString verifiedReport;
    int decodedKind = 0;
    bool verificationAborted = false;
    // Why the last verification failed, for the screen and the log; empty
    // when there is nothing to name.
    QString verificationFailure;
    QDateTime verificationTime;
    QString verificationId_;
    QGraphicsScene *scene = nullptr;
    QGraphicsView *view = nullptr;
    CustomRubberBand *rubberBand = nullptr;
    bool selectionLock = false;
    // Frame height over image label height; 0 until the frame size is known.
    double imageScale = 0.0;
    QClickableLabel *summaryLabel = nullptr;
    PushButtonLabel *gradeTextLabel = nullptr;
    PushButtonBrowser *dataTextView = nullptr;
    PushButtonLabel *gradeLetterLabel = nullptr;
    QGridLayout *summaryGrid = nullptr;
    bool gridShown = false;
    QLabel *activeImageLabel = nullptr;
    QString gradeStyles[5];
    QPixmap zoomPixmap;
    QMutex captureMutex;
    // The title and text of the message up, and of those asked for while it
    // is up, in turn.
    QPair<QString, QString> messageUp;
    QList<QPair<QString, QString>> waitingMessages;
    // The run of the press handler (onCameraButtonClicked).
    static constexpr const char *kPressRun = "onCameraButtonClicked";
    double exposureMemory = -1.0;
    QString screenshotFile;
    // Selection gesture state of the image label.
    QPoint selectionOrigin;
    bool selectionPressed = false;
    // Seconds without a touch, counted by the one-second timer.
    quint32 autoSleepCount = 0;
    quint32 autoLogoutCount = 0;
    // The pauses of the idle counts now running.
    int sleepPauses = 0;
};
