/*
 * Starts the application: reads the --screenshot option, applies the bundled style sheet, logs the
 * software version, sets the CPU governor and frequency, then shows the main window, with the
 * login dialog when login is enabled, and runs the event loop.
 */
#include "app/shell/Configuration.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Utilities.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <memory>

int main(int argc, char *argv[])
{
    Configuration &config = Configuration::getInstance();
    QApplication app(argc, argv);

    // --screenshot FILE: the window is saved after each live start and each
    // result, for a device or a machine without a screen.
    QString screenshot;
    const QStringList arguments = QApplication::arguments();
    const int option = arguments.indexOf(QStringLiteral("--screenshot"));
    // A --screenshot with no value after it is ignored and no file is saved.
    if (option >= 0 && option + 1 < arguments.size())
        screenshot = arguments.at(option + 1);

    QFile style(QStringLiteral(":/styles/stylesheet.qss"));
    if (style.open(QIODevice::ReadOnly)) {
        const QByteArray text = style.readAll();
        // The sheet's text is cut at its first NUL byte, if it has one.
        app.setStyleSheet(QString::fromLatin1(text.left(text.indexOf('\0') >= 0 ? text.indexOf('\0') : text.size())));
    }
    QApplication::setDoubleClickInterval(600);
    Utilities::Log(QStringLiteral("Quilmark Zelto : Software Version ") + config.softwareVersion);
    Utilities::SetCpuGov("userspace");
    Utilities::SetCpuFreq(1000000);

    // Declared after app, so the window is destroyed before the QApplication.
    auto window = std::make_unique<MainWindow>();
    window->setScreenshotFile(screenshot);
    window->show();
    if (config.LoginEnabled)
        window->showLoginDialog();
    return app.exec();
}
