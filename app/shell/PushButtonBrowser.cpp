/*
 * Gives the base browser a pressed push-button look. A press saves the style sheet and shows the
 * gradient before the base signal and this class's clicked are emitted. A release restores the
 * saved sheet.
 */
#include "app/shell/PushButtonBrowser.h"

PushButtonBrowser::PushButtonBrowser(const QString &text, QWidget *parent)
    : QClickTextBrowser(text, parent)
{
}

PushButtonBrowser::PushButtonBrowser(QWidget *parent)
    : QClickTextBrowser(parent)
{
}

QString PushButtonBrowser::makeGradient(QColor c) const
{
    // The :: qualifier calls the free function from PushButtonLook instead of recursing into this
    // member.
    return ::makeGradient(c);
}

void PushButtonBrowser::mousePressEvent(QMouseEvent *event)
{
    showPressedLook(this, savedStyleSheet, pressedColor);
    QClickTextBrowser::mousePressEvent(event);
    emit clicked(event);
}

void PushButtonBrowser::mouseMoveEvent(QMouseEvent *event)
{
    QClickTextBrowser::mouseMoveEvent(event);
    emit mouseMoved(event);
}

void PushButtonBrowser::mouseReleaseEvent(QMouseEvent *event)
{
    showReleasedLook(this, savedStyleSheet);
    QClickTextBrowser::mouseReleaseEvent(event);
    emit mouseReleased(event);
}
