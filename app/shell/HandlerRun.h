#pragma once

#include <QByteArray>

class QObject;

// A handler that waits in an event loop of its own (a dialog's run, work it
// waits for) serves meanwhile whatever reaches its window: a key on its
// button, a timer, a touch that got through. Reached that way again, it
// would start its work a second time inside the first run, on the state
// that run holds. Made first thing in the handler, a HandlerRun says
// whether the owner's handler of that name was free, and marks it running
// until the end of its scope:
//
//     const HandlerRun run(this, "calibrate");
//     if (!run.entered())
//         return;
class HandlerRun
{
public:
    HandlerRun(const QObject *owner, const char *handler);
    ~HandlerRun();
    HandlerRun(const HandlerRun &) = delete;
    HandlerRun &operator=(const HandlerRun &) = delete;

    bool entered() const { return first; }

    // Whether the owner's handler of that name is running now.
    static bool isRunning(const QObject *owner, const char *handler);

private:
    const QObject *owner;
    QByteArray handler;
    bool first;
};
