#pragma once

#include "app/shell/CommandRunner.h"

#include "tests/app/records/DatabaseFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// The device folder of a main window test: a simulated device without
// camera frames around the factory database, commands recorded.
class SimulatedDeviceWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const CommandRunner::Result made = CommandRunner::run(
            QStringLiteral("sh"), {qmtest::sourceDir() + QStringLiteral("/tools/make-simulated-device.sh"), root,
                                   QStringLiteral("1280x960"), QStringLiteral("--no-frames")});
        ASSERT_TRUE(made.succeeded()) << made.standardError.constData();
        CommandRunner::setRecording(true);
    }

    void TearDown() override
    {
        CommandRunner::resetRecording();
        DatabaseTest::TearDown();
    }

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
