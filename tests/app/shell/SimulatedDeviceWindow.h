#pragma once

#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/MainWindow.h"

#include "tests/app/records/DatabaseFixture.h"
#include "tests/app/shell/ProgramStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <functional>

// The device folder of a main window test: a new start's configuration, a
// simulated device without camera frames around the factory database,
// commands recorded.
class SimulatedDeviceWindowTest : public DatabaseTest
{
public:
    // A new window's start (the calibration loaded under its "Startup"
    // message, the verifier made) runs from the event loop, not from the
    // constructor: until it has run, the first modal run of whatever the
    // test opens runs it, with its message among that dialog's. The start
    // runs whole within one pass of the loop, so a verifier seen here means
    // it has ended. The window's state tells nothing: it is Idle from the
    // constructor on.
    static bool waitForStart(const MainWindow &window)
    {
        return waitFor([&window] { return window.verifier != nullptr; }, 60000);
    }

protected:
    void SetUp() override
    {
        // The test's folder holds no configuration file and no debug bundle is
        // read, whatever an earlier test of this process left; the keys the
        // database fixture sets come after.
        gDebugMode = 0;
        Configuration::getInstance().reload();
        DatabaseTest::SetUp();
        const CommandRunner::Result made = CommandRunner::run(
            QStringLiteral("sh"), {qmtest::sourceDir() + QStringLiteral("/tools/make-simulated-device.sh"), root,
                                   QStringLiteral("1280x960"), QStringLiteral("--no-frames")});
        ASSERT_TRUE(made.succeeded()) << made.standardError.constData();
        CommandRunner::setRecording(true);
    }

    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        CommandRunner::resetRecording();
        DatabaseTest::TearDown();
    }

    // Styles the windows as the program does, until the end of the test.
    static void styleAsTheProgram() { qmtest::styleAsTheProgram(); }

    // Processes events until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()> &condition, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
};
