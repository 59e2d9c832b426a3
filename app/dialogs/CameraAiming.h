#pragma once

#include "app/shell/MainWindow.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class ProgressDialog;

// The aiming step of the camera's calibrations (the exposure and levels on
// the card, the white balance on the white target): "Preparing the camera"
// while the camera starts, then the live view in a progress box over the
// owner, with the cross to centre over the target, until OK or Cancel. The
// live view runs on the thread pool; each frame is captured and shown by the
// main window on the GUI thread.
//
// Until OK is taken, whatever closes the boxes (the trigger closes the
// dialogs in front) ends the calibration as Cancel ends it. Whichever way the
// calibration ends, the main window is given back what it showed before,
// with the camera off: a cancelled one at once, a run by its giveBack().
class CameraAiming : public QObject
{
public:
    // The boxes' title and the aiming step's message, in the owner's words.
    CameraAiming(QWidget *owner, const QString &title, const QString &aimingMessage);
    ~CameraAiming() override;

    // Prepares the camera and waits for the operator's answer. True once OK
    // is taken: the live view has ended, and the box, which offers no button
    // from then on, stays up for the calibration's run and shows its frames
    // until giveBack(). False when the calibration was cancelled: its boxes
    // are gone and the main window given back.
    bool aim();

    // The box, for the run's messages; made by aim().
    ProgressDialog &box() { return *progress; }

    // The main window's own image label again, the camera stopped, and the
    // window showing what it showed before the calibration.
    void giveBack();

private:
    void takeOk();
    void cancel();
    // The frames of the aiming view, requested one after the other from the
    // pool thread.
    void liveView();
    void stopLiveView();

    QWidget *owner;
    QString title;
    QString aimingMessage;
    MainWindow *mainWindow;
    const MainWindow::Display shown;
    std::unique_ptr<ProgressDialog> progress;
    QFuture<void> liveFuture;
    std::atomic<bool> live{false};
    std::atomic<bool> frameShown{false};
    bool okPressed = false;
    bool cancelled = false;
};
