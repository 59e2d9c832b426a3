/*
 * One mutex guards the fixed moment, so now and setNow may be called from any thread; an invalid
 * moment means the system clock.
 */
#include "app/dialogs/DeviceClock.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex clockMutex;
QDateTime fixedMoment;

}  // namespace

QDateTime DeviceClock::now()
{
    QMutexLocker lock(&clockMutex);
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

void DeviceClock::setNow(const QDateTime &moment)
{
    QMutexLocker lock(&clockMutex);
    fixedMoment = moment;
}
