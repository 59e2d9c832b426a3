#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The style sheet fragment that shades a pressed widget from the colour at the
// top to the colour made lighter by 175 % at the bottom.
QString makeGradient(QColor c);

// The pressed look of a display widget that behaves as a push button: its own
// style sheet, saved first, with the gradient of its window colour and a
// sunken border appended; painted at once.
void showPressedLook(QWidget *widget, QString &savedStyleSheet, QColor &pressedColor);
// The saved style sheet given back; painted at once.
void showReleasedLook(QWidget *widget, const QString &savedStyleSheet);
