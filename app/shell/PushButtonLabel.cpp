/*
 * Gives a QClickableLabel the same pressed look as PushButtonBrowser. Each handler runs the base
 * handler, which emits the base signal, and then emits this class's signal of the same name with
 * the same event.
 */
#include "app/shell/PushButtonLabel.h"

PushButtonLabel::PushButtonLabel(const QString &text, QWidget *parent)
    : QClickableLabel(text, parent)
{
}

PushButtonLabel::PushButtonLabel(QWidget *parent)
    : QClickableLabel(parent)
{
}

void PushButtonLabel::mousePressEvent(QMouseEvent *event)
{
    showPressedLook(this, savedStyleSheet, pressedColor);
    QClickableLabel::mousePressEvent(event);
    emit clicked(event);
}

void PushButtonLabel::mouseMoveEvent(QMouseEvent *event)
{
    QClickableLabel::mouseMoveEvent(event);
    emit mouseMoved(event);
}

void PushButtonLabel::mouseReleaseEvent(QMouseEvent *event)
{
    showReleasedLook(this, savedStyleSheet);
    QClickableLabel::mouseReleaseEvent(event);
    emit mouseReleased(event);
}
