#include "app/shell/ProgressDialog.h"

#include "app/shell/MainWindow.h"

#include "ui_ProgressDialog.h"

#include <atomic>

ProgressDialog::ProgressDialog(QWidget *parent)
    : FramelessDialog(parent), ui(new Ui::ProgressDialog), mainWindow(MainWindow::getInstance())
{
    ui->setupUi(this);
    useForm(ui->titleLabel, ui->progressLabel, ui->okButton, ui->cancelButton);
    if (mainWindow) {
        mainWindow->setActiveImageLabel(ui->imageLabel);
        mainWindow->startCameraCaprture();
    }
}

ProgressDialog::ProgressDialog(QWidget *parent, bool rejectable, bool showImage)
    : FramelessDialog(parent), ui(new Ui::ProgressDialog), mainWindow(MainWindow::getInstance())
{
    ui->setupUi(this);
    useForm(ui->titleLabel, ui->progressLabel, ui->okButton, ui->cancelButton);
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
