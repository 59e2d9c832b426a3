#include "app/shell/FramelessDialog.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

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

bool DialogPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Resize) || !qobject_cast<QDialog *>(watched))
        return false;
    auto *dialog = static_cast<QWidget *>(watched);
    QGraphicsProxyWidget *proxy = dialog->graphicsProxyWidget();
    if (!proxy)
        return false;
    // The scene's item keeps the size limits it took from the dialog's
    // first layout: a message box that Qt narrows as it shows, wrapping its
    // text, would stay as wide as its unwrapped line in the scene. The
    // item keeps its own call that drops them protected; the layout item's
    // public one reaches it.
    if (proxy->size() != QSizeF(dialog->size())) {
        static_cast<QGraphicsLayoutItem *>(proxy)->updateGeometry();
        proxy->resize(dialog->size());
    }
    // Qt centres a dialog that the program did not move about its parent's
    // top-left corner as the physical screen has it, which the turned view
    // puts at the far corner, and only once its first show has given it its
    // size: such a dialog is kept in the middle, whatever its size becomes.
    static const char kCentred[] = "screenCentred";
    if (type == QEvent::Show) {
        proxy->setParentItem(nullptr);
        // Out of its parent's item the dialog stacks by its z value alone,
        // and the scene raises the window the operator last touched: the
        // dialog shown goes above them all.
        qreal top = 0;
        for (QGraphicsItem *item : proxy->scene()->items())
            if (item != proxy && !item->parentItem())
                top = std::max(top, item->zValue());
        proxy->setZValue(top + 1);
        if (!dialog->testAttribute(Qt::WA_Moved))
            dialog->setProperty(kCentred, true);
    }
    if (dialog->property(kCentred).toBool())
        proxy->setPos((kWidth - dialog->width()) / 2, (kHeight - dialog->height()) / 2);
    else if (type == QEvent::Show)
        proxy->setPos(dialog->pos());
    return false;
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
