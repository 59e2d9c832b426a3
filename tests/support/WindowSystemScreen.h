#pragma once

#include "tests/support/OwnProcess.h"

#include <QApplication>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace qmtest {

// Runs the steps in a process of its own whose window system has the screen
// that the file under tests/support describes (the offscreen platform's
// screen configuration), with the windows styled by the program's style
// sheet: Qt sizes some windows, message boxes among them, for that screen.
// The child's failures fail the test.
inline void onWindowSystemScreen(const char *configFile, const std::function<void()> &steps)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QString screen =
        qEnvironmentVariable("QM_SOURCE_DIR") + QStringLiteral("/tests/support/") + QLatin1String(configFile);
    ASSERT_TRUE(QFile::exists(screen)) << screen.toStdString() << " (is QM_SOURCE_DIR set?)";
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).toLocal8Bit());
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The child starts afresh, with the screen above, rather than as a fork
    // of this process and its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QFile sheet(QStringLiteral(":/styles/stylesheet.qss"));
            EXPECT_TRUE(sheet.open(QIODevice::ReadOnly));
            qApp->setStyleSheet(QString::fromLatin1(sheet.readAll()));
            steps();
            reportChildFailures();
            std::fflush(nullptr);
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    qputenv("QT_QPA_PLATFORM", platform);
}

// The device's own screen, 480 x 640, as its window system has it.
inline void onDeviceScreen(const std::function<void()> &steps)
{
    onWindowSystemScreen("device-screen.json", steps);
}

}  // namespace qmtest
