#pragma once

#include "app/shell/CommandRunner.h"
#include "app/shell/MessageDialog.h"

#include "tests/support/WidgetLookup.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Presses a button whose operation hands the USB drive over with message
// boxes; each box is answered as it comes up and listed: "ask: TEXT" for a
// question box (onAsk runs first), "failure" for a failure message. onIdle
// runs on each look that finds no box.
inline QStringList pressAnswering(QAbstractButton *button, const std::function<void()> &onAsk = {},
                                  const std::function<void()> &onIdle = {})
{
    QStringList seen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qmtest::visibleWidget<QMessageBox>()) {
            if (onAsk)
                onAsk();
            seen << QStringLiteral("ask: ") + box->text();
            box->button(QMessageBox::Ok)->click();
        } else if (auto *message = qmtest::visibleWidget<MessageDialog>()) {
            seen << QStringLiteral("failure");
            message->done(1);
        } else if (onIdle) {
            onIdle();
        }
    });
    answer.start(0);
    button->click();
    answer.stop();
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
