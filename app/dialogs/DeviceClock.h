#pragma once

#include <QDateTime>

// The device's wall clock as the calibration record, the last calibration
// date and the start-up clock check read it. Tests fix it to a moment of
// their choosing; otherwise it is the system clock.
class DeviceClock
{
public:
    // Local date and time now, or the fixed moment.
    static QDateTime now();
    // From now on now() answers this moment; an invalid one goes back to the
    // system clock.
    static void setNow(const QDateTime &moment);
};
