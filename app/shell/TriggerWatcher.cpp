#include "app/shell/TriggerWatcher.h"

#include "app/shell/Utilities.h"

#include <QThread>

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
