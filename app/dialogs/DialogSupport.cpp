/*
 * Shared helpers for the maintenance dialogs. runOrTell ties the others together: it runs the
 * command, turns a failure into words with commandFailure, logs them, and shows them through tell.
 */
#include "app/dialogs/DialogSupport.h"

#include "app/shell/FramelessDialog.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/Utilities.h"

#include <QMessageBox>

namespace DialogSupport {

QPushButton *panelButton(QWidget *parent, const QString &text, const char *name)
{
    auto *button = named(new QPushButton(text, parent), name);
    button->setMinimumHeight(50);
    return button;
}

void tell(QWidget *parent, const QString &title, const QString &message)
{
    MessageDialog box(parent, false);
    box.setTitle(title);
    box.setMessage(message);
    // exec blocks until the operator closes the message.
    box.exec();
}

void notice(QWidget *parent, const QString &text, const QString &styleSheet)
{
    Screen::message(parent, QMessageBox::NoIcon, QString(), text, styleSheet);
}

QString commandFailure(const QString &program, const CommandRunner::Result &result)
{
    // A finished program reports its exit code; one that did not finish reports the runner's error
    // text, e.g. "tar exited with code 2".
    QString why = result.finished ? program + QStringLiteral(" exited with code ") + QString::number(result.exitCode)
                                  : program + QStringLiteral(": ") + result.errorText;
    // Error output is trimmed and appended only when something is left.
    const QString error = QString::fromLocal8Bit(result.standardError).trimmed();
    if (!error.isEmpty())
        why += QStringLiteral(": ") + error;
    return why;
}

bool runOrTell(QWidget *parent, const QString &title, const QString &heading, const char *context,
               const QString &program, const QStringList &arguments)
{
    const CommandRunner::Result result = CommandRunner::run(program, arguments);
    if (result.succeeded())
        return true;
    const QString why = commandFailure(program, result);
    Utilities::Log(QLatin1String(context) + QStringLiteral(": ") + why);
    // Only the failure text is escaped; heading is passed through as HTML.
    tell(parent, title, heading + why.toHtmlEscaped());
    return false;
}

}  // namespace DialogSupport
