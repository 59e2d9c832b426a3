#include "app/shell/PowerButtonMonitor.h"

#include "app/shell/DeviceRoot.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

namespace {

const char inputDevice[] = "/dev/input/event1";
// How long one pass waits for an event, so that the loop neither spins nor
// misses a stop request for long.
const int waitMs = 50;

// A press of the power key pending since its start, in whole seconds.
struct Press {
    bool pending = false;
    time_t start = 0;

    void take(const input_event &event)
    {
        if (event.type != EV_KEY || event.code != KEY_POWER)
            return;
        if (event.value != 0 && !pending)
            start = std::time(nullptr);
        pending = event.value != 0;
    }
};

// Takes every whole event queued now, in order; true when poll would not
// wait for the next: the input is at its end (a file, a pipe without
// writer) or fails.
bool takeQueued(int fd, Press &press)
{
    for (;;) {
        input_event event{};
        const ssize_t n = ::read(fd, &event, sizeof event);
        if (n == ssize_t(sizeof event))
            press.take(event);
        else
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
    }
}

}  // namespace

PowerButtonMonitor::PowerButtonMonitor(QObject *parent)
    : QObject(parent)
{
}

void PowerButtonMonitor::monitor()
{
    const QByteArray path = QFile::encodeName(DeviceRoot::path(QLatin1String(inputDevice)));
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;

    // A press left pending by an earlier run must not fire in this one.
    Press press;
    QThread *thread = QThread::currentThread();
    while (!thread->isInterruptionRequested()) {
        // The press is judged at a time taken before the events queued by
        // then are read: a release queued by then counts, however late this
        // thread comes to run, and a short press is never taken for a long
        // one.
        const time_t now = std::time(nullptr);
        const bool atEnd = takeQueued(fd, press);
        if (press.pending && std::difftime(now, press.start) > 2.0) {
            emit buttonPressed();
            press.pending = false;
        }
        if (atEnd) {
            QThread::msleep(waitMs);
        } else {
            pollfd ready{fd, POLLIN, 0};
            ::poll(&ready, 1, waitMs);
        }
    }
    ::close(fd);
}
