#include "app/dialogs/DialogSupport.h"

#include "app/shell/FramelessDialog.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/Utilities.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>

namespace DialogSupport {

namespace {

// Qt lays a message box out for the window system's screen, as wide as half
// of it, whenever it is shown or its layout changes; each time, a box wider
// than the device's screen is narrowed to it, its text wrapped.
class ScreenMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            keepToScreen();
        return handled;
    }

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (keepToScreen())
            adjustPosition(parentWidget());
    }

private:
    // True when the box had to be narrowed.
    bool keepToScreen()
    {
        if (width() <= Screen::kWidth)
            return false;
        if (auto *text = findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            text->setWordWrap(true);
        setFixedSize(Screen::kWidth, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(Screen::kWidth)
                                                                    : height());
        return true;
    }
};

}  // namespace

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
    box.exec();
}

void notice(QWidget *parent, const QString &text, const QString &styleSheet)
{
    ScreenMessageBox box(parent);
    Screen::makeFrameless(&box);
    box.setStyleSheet(styleSheet);
    box.setText(text);
    box.exec();
}

QString commandFailure(const QString &program, const CommandRunner::Result &result)
{
    QString why = result.finished ? program + QStringLiteral(" exited with code ") + QString::number(result.exitCode)
                                  : program + QStringLiteral(": ") + result.errorText;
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
    tell(parent, title, heading + why.toHtmlEscaped());
    return false;
}

}  // namespace DialogSupport
