#pragma once

#include <ctime>

// Wall clock and the legacy board interval timer. The board counter does not
// exist on this device and always reads 0, so every delay and time-out
// measured with it passes at once.

extern struct tm rtc_tm;
// Last three counter readings, newest first.
extern int old1;
extern int old2;
extern int old3;

// The current local time, normalised; points at rtc_tm.
struct tm *rtc_time();

void rtimer_setup();
int rtimer_get_time();
int rtimer_elapsed_time(int start);
// Returns at once.
int timer_delay(int counts);
