/*
 * Sets up the generated form and passes its title label, message label, OK button and Cancel
 * button to useForm. The box owns the form object and deletes it with itself.
 */
#include "app/shell/MessageDialog.h"

#include "ui_MessageDialog.h"

#include <QPixmap>

MessageDialog::MessageDialog(QWidget *parent)
    : FramelessDialog(parent), ui(new Ui::MessageDialog)
{
    ui->setupUi(this);
    useForm(ui->titleLabel, ui->messageLabel, ui->okButton, ui->cancelButton);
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

void MessageDialog::setPixmap(const QPixmap &pixmap)
{
    ui->messageLabel->setPixmap(pixmap);
}

void MessageDialog::closeWindow()
{
    Screen::closeUnderFinger(this);
}
