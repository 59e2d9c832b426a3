#include "app/shell/MessageDialog.h"

#include "ui_MessageDialog.h"

#include <QPixmap>

MessageDialog::MessageDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::MessageDialog)
{
    ui->setupUi(this);
    // Frameless alone: the dialog covers the whole 480 x 640 screen.
    setWindowFlags(Qt::FramelessWindowHint);
}

MessageDialog::MessageDialog(QWidget *parent, bool rejectable)
    : MessageDialog(parent)
{
    setRejectable(rejectable);
}

MessageDialog::~MessageDialog()
{
    delete ui;
}

void MessageDialog::setTitle(const QString &title)
{
    ui->titleLabel->setText(title);
}

void MessageDialog::setMessage(const QString &message)
{
    ui->messageLabel->setText(message);
}

void MessageDialog::setPixmap(const QPixmap &pixmap)
{
    ui->messageLabel->setPixmap(pixmap);
}

void MessageDialog::setRejectable(bool rejectable)
{
    if (!rejectable)
        ui->cancelButton->hide();
}

void MessageDialog::hideButtons()
{
    ui->okButton->hide();
    ui->cancelButton->hide();
}

void MessageDialog::showButtons()
{
    ui->okButton->show();
    ui->cancelButton->show();
}

void MessageDialog::closeWindow()
{
    close();
}
