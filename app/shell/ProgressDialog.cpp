/*
 * Runs the progress box in two modes. open() and exec() reset the modal and answered flags for a
 * run, and the button slots answer that run by accepting, rejecting or emitting a signal. Every
 * rejection passes through closedUnanswered, so a close that comes before OK or Cancel ends like
 * Cancel. answerCancel is the one place a Cancel is recorded: it hands the live view back and
 * stops the camera.
 */
#include "app/shell/ProgressDialog.h"

#include "app/shell/MainWindow.h"

#include "ui_ProgressDialog.h"

#include <atomic>

ProgressDialog::ProgressDialog(QWidget *parent)
    : FramelessDialog(parent), ui(new Ui::ProgressDialog), mainWindow(MainWindow::getInstance())
{
    ui->setupUi(this);
    useForm(ui->titleLabel, ui->progressLabel, ui->okButton, ui->cancelButton);
    // Both constructors make this connection, so a rejection from Cancel, from reject() or from an
    // owner's close always reaches closedUnanswered.
    connect(this, &QDialog::rejected, this, &ProgressDialog::closedUnanswered);
    if (mainWindow) {
        mainWindow->setActiveImageLabel(ui->imageLabel);
        // Only this constructor starts the camera. The other one hands over the label and leaves
        // the camera as it is.
        mainWindow->startCameraCaprture();
    }
}

ProgressDialog::ProgressDialog(QWidget *parent, bool rejectable, bool showImage)
    : FramelessDialog(parent), ui(new Ui::ProgressDialog), mainWindow(MainWindow::getInstance())
{
    ui->setupUi(this);
    useForm(ui->titleLabel, ui->progressLabel, ui->okButton, ui->cancelButton);
    connect(this, &QDialog::rejected, this, &ProgressDialog::closedUnanswered);
    setRejectable(rejectable);
    if (showImage) {
        ui->imageLabel->show();
        if (mainWindow)
            mainWindow->setActiveImageLabel(ui->imageLabel);
    } else {
        ui->imageLabel->hide();
    }
}

ProgressDialog::~ProgressDialog()
{
    delete ui;
}

void ProgressDialog::disableButtons()
{
    okButton->setEnabled(false);
    cancelButton->setEnabled(false);
}

void ProgressDialog::enableButtons()
{
    okButton->setEnabled(true);
    cancelButton->setEnabled(true);
}

QLabel *ProgressDialog::GetImageLabel() const
{
    return ui->imageLabel;
}

QString ProgressDialog::busyIndicator()
{
    static std::atomic<unsigned> counter{0};
    // The counter is static and shared, so each call from any box advances the same sequence.
    // Being atomic, concurrent calls cannot lose a step.
    return (counter++ % 2 == 0) ? QStringLiteral("\u25D0") : QStringLiteral("\u25D1");
}

void ProgressDialog::open()
{
    modal = false;
    answered = false;
    QDialog::open();
}

int ProgressDialog::exec()
{
    modal = true;
    answered = false;
    return QDialog::exec();
}

void ProgressDialog::reject()
{
    // Closed, the box would uncover the window behind, which would then take
    // touches and the trigger beside the work.
    if (okButton->isHidden() && cancelButton->isHidden())
        return;
    FramelessDialog::reject();
}

void ProgressDialog::okBtnClick()
{
    if (mainWindow)
        mainWindow->setDefaultActiveImageLabel();
    // This is set before accept, so a later close by the owner is not turned into a Cancel by
    // closedUnanswered.
    answered = true;
    if (modal)
        accept();
    else
        emit OkPressed();
}

void ProgressDialog::cancelBtnClick()
{
    // A modal run's rejection answers it.
    if (modal)
        reject();
    else
        answerCancel();
}

void ProgressDialog::closedUnanswered()
{
    // An owner's close after the answer, or of a run without Cancel, is no
    // Cancel.
    if (answered || cancelButton->isHidden())
        return;
    answerCancel();
}

void ProgressDialog::answerCancel()
{
    answered = true;
    if (mainWindow) {
        mainWindow->setDefaultActiveImageLabel();
        mainWindow->stopCamera();
    }
    // A modal run's answer is the return value of exec, so only a non-modal run emits a signal.
    if (!modal)
        emit cancelPressed();
}
