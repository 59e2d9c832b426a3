/*
 * Polls the trigger on its own thread and signals each rising edge with the last moment the
 * trigger was seen released; for a trigger already held at start, the start time counts as that
 * moment.
 */
#include "app/shell/TriggerWatcher.h"

#include "app/shell/Utilities.h"

#include <QThread>

TriggerPress::TriggerPress(Clock::time_point releasedAt)
    : QEvent(triggerWatcherClass::pressEvent()), released(releasedAt)
{
}

QEvent::Type triggerWatcherClass::pressEvent()
{
    // Registered once, so every TriggerPress shares one type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void triggerWatcherClass::process()
{
    bool lastState = false;
    auto released = TriggerPress::Clock::now();
    QThread *thread = QThread::currentThread();
    while (!thread->isInterruptionRequested()) {
        const bool pressed = Utilities::triggerButtonPressed();
        if (pressed && !lastState)
            emit triggerPressed(released);
        else if (!pressed)
            released = TriggerPress::Clock::now();
        lastState = pressed;
        QThread::usleep(kPollMicroseconds);
    }
}
