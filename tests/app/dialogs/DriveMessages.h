#pragma once

#include "app/shell/CommandRunner.h"
#include "app/shell/MessageDialog.h"

#include "tests/support/LeftOpen.h"
#include "tests/support/ScreenFit.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowSystemScreen.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

#include <functional>

// Presses a button whose operation hands the USB drive over with message
// boxes; each box is answered as it comes up and listed: "ask: TEXT" for a
// question box (onAsk runs first), "failure" for a failure message, whose
// text goes to failureTexts when given. onIdle runs on each look that finds
// no box. A dialog left unanswered fails the test once the patience ends.
inline QStringList pressAnswering(QAbstractButton *button, const std::function<void()> &onAsk = {},
                                  const std::function<void()> &onIdle = {}, QStringList *failureTexts = nullptr)
{
    QStringList seen;
    qmtest::DialogAnswers answers;
    answers.start(
        [&] {
            if (auto *box = qmtest::visibleWidget<QMessageBox>()) {
                if (onAsk)
                    onAsk();
                seen << QStringLiteral("ask: ") + box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (auto *message = qmtest::visibleWidget<MessageDialog>()) {
                seen << QStringLiteral("failure");
                if (failureTexts)
                    failureTexts->append(message->findChild<QLabel *>(QStringLiteral("messageLabel"))->text());
                message->done(1);
            } else if (onIdle) {
                onIdle();
            }
        },
        0);
    button->click();
    return seen;
}

// The recorded programs that act on the machine, in order, without the
// syncs and loop-device steps around each mount.
inline QStringList machinePrograms()
{
    QStringList programs;
    for (const QStringList &command : CommandRunner::recordedCommands())
        if (CommandRunner::changesMachine(command.first()) && !command.first().endsWith(QLatin1String("losetup")))
            programs << command.first();
    return programs;
}

// Runs the steps in a process of its own whose window system's screen is
// 1280 x 1024 (tests/support/wide-screen.json), as a simulated device's is
// under Xvfb: wider than the device's, and Qt sizes a message box for it.
inline void onWideScreen(const std::function<void()> &steps)
{
    qmtest::onWindowSystemScreen("wide-screen.json", [&] {
        EXPECT_GT(QGuiApplication::primaryScreen()->geometry().width(), qmtest::ScreenFit::kWidth);
        steps();
    });
}

// What keeps the message box on the screen from fitting it; none when it
// fits.
inline QStringList messageBoxFaults()
{
    QMessageBox *box = qmtest::visibleWidget<QMessageBox>();
    if (!box)
        return {QStringLiteral("no message box")};
    return qmtest::ScreenFit(box, nullptr).faults();
}
