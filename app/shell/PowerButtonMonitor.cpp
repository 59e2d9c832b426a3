#include "app/shell/PowerButtonMonitor.h"

#include "app/shell/DeviceRoot.h"

#include <QFile>
#include <QThread>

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

// One whole event, or false after at most about waitMs without one.
bool readEvent(int fd, input_event &event)
{
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, waitMs) <= 0)
        return false;
    const ssize_t n = ::read(fd, &event, sizeof event);
    if (n == ssize_t(sizeof event))
        return true;
    // End of a file or a pipe without writer: poll does not wait on those.
    if (n <= 0)
        QThread::msleep(waitMs);
    return false;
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
    bool wasPressed = false;
    time_t pressStart = 0;
    QThread *thread = QThread::currentThread();
    while (!thread->isInterruptionRequested()) {
        if (wasPressed && std::difftime(std::time(nullptr), pressStart) > 2.0) {
            emit buttonPressed();
            wasPressed = false;
            continue;
        }
        input_event event{};
        if (!readEvent(fd, event))
            continue;
        if (event.type == EV_KEY && event.code == KEY_POWER) {
            if (event.value != 0 && !wasPressed)
                pressStart = std::time(nullptr);
            wasPressed = event.value != 0;
        }
    }
    ::close(fd);
}
