#include "app/shell/FramelessDialog.h"

#include <QLabel>
#include <QPushButton>

FramelessDialog::FramelessDialog(QWidget *parent)
    : QDialog(parent)
{
}

void FramelessDialog::useForm(QLabel *title, QLabel *message, QPushButton *ok, QPushButton *cancel)
{
    titleLabel = title;
    messageLabel = message;
    okButton = ok;
    cancelButton = cancel;
    setWindowFlags(Qt::FramelessWindowHint);
}

void FramelessDialog::setTitle(const QString &title)
{
    titleLabel->setText(title);
}

void FramelessDialog::setMessage(const QString &message)
{
    messageLabel->setText(message);
}

void FramelessDialog::setRejectable(bool rejectable)
{
    if (!rejectable)
        cancelButton->hide();
}

void FramelessDialog::hideButtons()
{
    okButton->hide();
    cancelButton->hide();
}

void FramelessDialog::showButtons()
{
    okButton->show();
    cancelButton->show();
}

void FramelessDialog::setVisible(bool visible)
{
    // Over the main window, which lives in a graphics view, the dialog would
    // otherwise be embedded at its smallest size, its message cut off.
    if (visible)
        setGeometry(QRect(QPoint(0, 0), maximumSize()));
    QDialog::setVisible(visible);
}
