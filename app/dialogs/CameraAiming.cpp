#include "app/dialogs/CameraAiming.h"

#include "app/dialogs/EventPump.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/ProgressDialog.h"

#include <QCoreApplication>
#include <QtConcurrent>

CameraAiming::CameraAiming(QWidget *owner, const QString &title, const QString &aimingMessage)
    : owner(owner), title(title), aimingMessage(aimingMessage), mainWindow(MainWindow::getInstance()),
      shown(mainWindow->display())
{
}

CameraAiming::~CameraAiming()
{
    stopLiveView();
    // The box's image label goes with it.
    mainWindow->setDefaultActiveImageLabel();
}

bool CameraAiming::aim()
{
    MessageDialog preparing(owner);
    preparing.setTitle(title);
    preparing.setMessage(QStringLiteral("Preparing the camera"));
    preparing.hideButtons();
    // It offers nothing to press: what closes it cancels.
    connect(&preparing, &QDialog::rejected, this, &CameraAiming::cancel);
    preparing.show();
    QCoreApplication::processEvents();

    mainWindow->stopCamera();
    progress = std::make_unique<ProgressDialog>(owner, true, true);
    connect(progress.get(), &ProgressDialog::OkPressed, this, &CameraAiming::takeOk);
    connect(progress.get(), &ProgressDialog::cancelPressed, this, &CameraAiming::cancel);
    progress->setTitle(title);
    QCoreApplication::processEvents();

    if (!cancelled) {
        live = true;
        frameShown = false;
        liveFuture = QtConcurrent::run([this] { liveView(); });
        EventPump::until([this] { return frameShown || cancelled; });
        // A press that came while the first frame was taken is served while
        // the preparation still shows, not at the aiming step it preceded.
        QCoreApplication::processEvents();
    }
    disconnect(&preparing, nullptr, this, nullptr);
    preparing.close();

    if (!cancelled) {
        progress->setMessage(aimingMessage);
        okPressed = false;
        progress->open();
        EventPump::until([this] { return cancelled || okPressed; });
    }
    if (cancelled) {
        // A frame may have been on its way when the camera stopped: it lands
        // in the window given back, before what the window showed is put
        // back.
        stopLiveView();
        giveBack();
        progress.reset();
        return false;
    }
    // OK gave the main window back its image label: the live view's last
    // frame and the run's frames show in the box, not over the window's
    // result.
    mainWindow->setActiveImageLabel(progress->GetImageLabel());
    stopLiveView();
    return true;
}

void CameraAiming::takeOk()
{
    okPressed = true;
    // From here on the run goes to its result: the box offers nothing to
    // press, from this very touch on, while the live view's last frame is
    // still awaited too.
    progress->hideButtons();
    progress->setRejectable(false);
}

void CameraAiming::cancel()
{
    cancelled = true;
    // The Cancel stopped the camera: the live view ends with it.
    live = false;
    // And its box goes at once, not once the frame on its way has come.
    if (progress)
        progress->hide();
}

void CameraAiming::liveView()
{
    while (live) {
        // A frame request that waited on the GUI thread while the live view
        // ended takes no frame: it would start the camera that the Cancel
        // stopped again, which takes seconds.
        QMetaObject::invokeMethod(
            mainWindow,
            [this] {
                if (live)
                    mainWindow->updateImage();
            },
            Qt::BlockingQueuedConnection);
        frameShown = true;
    }
}

void CameraAiming::stopLiveView()
{
    // The loop's last frame request is served by this thread's events: wait
    // for it here, so that no capture of the live view overlaps the run's.
    live = false;
    EventPump::until([this] { return liveFuture.isFinished(); });
}

void CameraAiming::giveBack()
{
    mainWindow->setDefaultActiveImageLabel();
    mainWindow->restoreDisplay(shown);
}
