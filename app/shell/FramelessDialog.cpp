#include "app/shell/FramelessDialog.h"

#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QPushButton>

namespace Screen {

void makeFrameless(QWidget *window)
{
    const Qt::WindowType type = window->windowType() == Qt::Widget ? Qt::Dialog : window->windowType();
    window->setWindowFlags(type | Qt::FramelessWindowHint);
    // A window made over the main window was put into its scene as soon as
    // it had that parent, with the flags it had then: the scene would draw
    // a title bar around it.
    if (QGraphicsProxyWidget *proxy = window->graphicsProxyWidget())
        proxy->setWindowFlags(window->windowFlags());
}

void coverScreen(QWidget *window)
{
    makeFrameless(window);
    window->setFixedSize(kWidth, kHeight);
    window->move(0, 0);
}

void message(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    makeFrameless(&box);
    box.exec();
}

}  // namespace Screen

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
    Screen::coverScreen(this);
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
