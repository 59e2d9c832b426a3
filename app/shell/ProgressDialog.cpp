#include "app/shell/ProgressDialog.h"

#include "app/shell/MainWindow.h"

#include "ui_ProgressDialog.h"

#include <atomic>

ProgressDialog::ProgressDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::ProgressDialog), mainWindow(MainWindow::getInstance())
{
    setUpForm();
    if (mainWindow) {
        mainWindow->setActiveImageLabel(ui->imageLabel);
        mainWindow->startCameraCaprture();
    }
}

ProgressDialog::ProgressDialog(QWidget *parent, bool rejectable, bool showImage)
    : QDialog(parent), ui(new Ui::ProgressDialog), mainWindow(MainWindow::getInstance())
{
    setUpForm();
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

void ProgressDialog::setUpForm()
{
    ui->setupUi(this);
    // Frameless alone: the dialog covers the whole 480 x 640 screen.
    setWindowFlags(Qt::FramelessWindowHint);
}

void ProgressDialog::setTitle(const QString &title)
{
    ui->titleLabel->setText(title);
}

void ProgressDialog::setMessage(const QString &message)
{
    ui->progressLabel->setText(message);
}

void ProgressDialog::setRejectable(bool rejectable)
{
    if (!rejectable)
        ui->cancelButton->hide();
}

void ProgressDialog::hideButtons()
{
    ui->okButton->hide();
    ui->cancelButton->hide();
}

void ProgressDialog::showButtons()
{
    ui->okButton->show();
    ui->cancelButton->show();
}

void ProgressDialog::disableButtons()
{
    ui->okButton->setEnabled(false);
    ui->cancelButton->setEnabled(false);
}

void ProgressDialog::enableButtons()
{
    ui->okButton->setEnabled(true);
    ui->cancelButton->setEnabled(true);
}

QLabel *ProgressDialog::GetImageLabel() const
{
    return ui->imageLabel;
}

QString ProgressDialog::busyIndicator()
{
    static std::atomic<unsigned> counter{0};
    return (counter++ % 2 == 0) ? QStringLiteral("\u25D0") : QStringLiteral("\u25D1");
}

void ProgressDialog::open()
{
    modal = false;
    QDialog::open();
}

int ProgressDialog::exec()
{
    modal = true;
    return QDialog::exec();
}

void ProgressDialog::okBtnClick()
{
    if (mainWindow)
        mainWindow->setDefaultActiveImageLabel();
    if (modal)
        accept();
    else
        emit OkPressed();
}

void ProgressDialog::cancelBtnClick()
{
    if (mainWindow) {
        mainWindow->setDefaultActiveImageLabel();
        mainWindow->stopCamera();
    }
    if (modal)
        reject();
    else
        emit cancelPressed();
}
