#pragma once

#include "app/shell/CommandRunner.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

// What the maintenance dialogs share: their widgets named as the forms name
// them, messages over the dialog, and the outcome of an external command in
// words for the operator.
namespace DialogSupport {

template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A button of a settings panel's grid: named, at least 50 pixels high.
QPushButton *panelButton(QWidget *parent, const QString &text, const char *name);

// A modal message with OK alone.
void tell(QWidget *parent, const QString &title, const QString &message);

// The standard message box with OK alone and the text, styled by the style
// sheet (Screen::message); returns once it is closed.
void notice(QWidget *parent, const QString &text, const QString &styleSheet = QString());

// "PROGRAM exited with code N" or why it did not run, with what it wrote on
// its error output.
QString commandFailure(const QString &program, const CommandRunner::Result &result);

// Runs the command; on failure logs the context and commandFailure, tells
// the operator heading followed by commandFailure and returns false.
bool runOrTell(QWidget *parent, const QString &title, const QString &heading, const char *context,
               const QString &program, const QStringList &arguments);

}  // namespace DialogSupport
