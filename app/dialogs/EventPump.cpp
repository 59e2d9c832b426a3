/*
 * Both loops test the condition before each turn, so a condition that already holds returns
 * without processing events. Each turn processes events for up to 10 ms and then sleeps 2 ms.
 */
#include "app/dialogs/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr int kSliceMs = 2;

void pumpOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(kSliceMs);
}

}  // namespace

namespace EventPump {

void until(const std::function<bool()> &done)
{
    while (!done())
        pumpOnce();
}

void forMs(int ms, const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // With ms of zero or less, this returns after one check of the condition.
    while (!done() && timer.elapsed() < ms)
        pumpOnce();
}

}  // namespace EventPump
