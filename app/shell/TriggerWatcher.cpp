#include "app/shell/TriggerWatcher.h"

#include "app/shell/Utilities.h"

#include <QThread>

QEvent::Type triggerWatcherClass::pressEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void triggerWatcherClass::process()
{
    bool lastState = false;
    QThread *thread = QThread::currentThread();
    while (!thread->isInterruptionRequested()) {
        const bool pressed = Utilities::triggerButtonPressed();
        if (pressed && !lastState)
            emit triggerPressed();
        lastState = pressed;
        QThread::usleep(kPollMicroseconds);
    }
}
