/*
 * Each mouse override only emits its signal and never passes the event on to QLabel, so the
 * label's own mouse handling never runs.
 */
#include "app/shell/QClickableLabel.h"

QClickableLabel::QClickableLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setText(text);
}

QClickableLabel::QClickableLabel(QWidget *parent)
    : QLabel(parent)
{
}

void QClickableLabel::mousePressEvent(QMouseEvent *event)
{
    emit clicked(event);
}

void QClickableLabel::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event);
}

void QClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleased(event);
}
