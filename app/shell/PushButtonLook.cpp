/*
 * Shared by the push-button widgets. showPressedLook stores the current style sheet and window
 * colour in the caller's fields, and showReleasedLook puts that stored sheet back, so each release
 * must follow its press.
 */
#include "app/shell/PushButtonLook.h"

#include <QPalette>
#include <QWidget>

QString makeGradient(QColor c)
{
    return QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);")
        .arg(c.name(), c.lighter(175).name());
}

void showPressedLook(QWidget *widget, QString &savedStyleSheet, QColor &pressedColor)
{
    savedStyleSheet = widget->styleSheet();
    pressedColor = widget->palette().color(QPalette::Window);
    widget->setStyleSheet(savedStyleSheet + makeGradient(pressedColor) + QStringLiteral(" border-style:sunken;"));
    widget->repaint();
}

void showReleasedLook(QWidget *widget, const QString &savedStyleSheet)
{
    widget->setStyleSheet(savedStyleSheet);
    widget->repaint();
}
