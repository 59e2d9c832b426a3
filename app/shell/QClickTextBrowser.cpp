/*
 * Each mouse override emits its signal without calling the QTextBrowser handler, so the event
 * never reaches the base class.
 */
#include "app/shell/QClickTextBrowser.h"

QClickTextBrowser::QClickTextBrowser(const QString &text, QWidget *parent)
    : QTextBrowser(parent)
{
    setText(text);
}

QClickTextBrowser::QClickTextBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
}

void QClickTextBrowser::mousePressEvent(QMouseEvent *event)
{
    emit clicked(event);
}

void QClickTextBrowser::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event);
}

void QClickTextBrowser::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleased(event);
}
