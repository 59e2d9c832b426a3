#pragma once

#include "app/shell/FramelessDialog.h"

class MainWindow;
class QLabel;
namespace Ui {
class ProgressDialog;
}

// The program's progress box: a framed title, an image label that can take
// over the live camera view, a rich-text message and OK and Cancel, filling
// the screen without a window frame.
//
// Run by exec() it is modal and OK and Cancel end it with accept or reject.
// Run by open() OK and Cancel only emit OkPressed and cancelPressed and the
// owner decides when to close it. Either button gives the live view back to
// the main window; Cancel also stops the camera. A run closed before it was
// answered (the trigger closes the dialogs in front) ends as Cancel ends it
// where Cancel is offered, so an owner waiting for an answer goes on; where
// it is not, the close only closes. A box that offers no button at all shows
// work that nothing stops: it stays up until its owner ends it (done,
// accept), whatever closes or rejects it meanwhile.
class ProgressDialog : public FramelessDialog
{
    Q_OBJECT

public:
    // Not used by the program: the image label shows the live view at once.
    explicit ProgressDialog(QWidget *parent);
    // With showImage the image label is shown and receives the live view;
    // otherwise it is hidden.
    ProgressDialog(QWidget *parent, bool rejectable, bool showImage);
    ~ProgressDialog() override;

    void disableButtons();
    void enableButtons();
    QLabel *GetImageLabel() const;

    // A spinner to append to the message on every step: alternately "◐" and
    // "◑", starting with "◐", one step per call across the whole program.
    static QString busyIndicator();

public slots:
    void open() override;
    int exec() override;
    void reject() override;

signals:
    void OkPressed();
    void cancelPressed();

private slots:
    void okBtnClick();
    void cancelBtnClick();
    // Every rejection: a close before the answer answers Cancel.
    void closedUnanswered();

private:
    void answerCancel();

    Ui::ProgressDialog *ui;
    MainWindow *mainWindow;
    bool modal = false;
    // OK or Cancel has answered this run.
    bool answered = false;
};
