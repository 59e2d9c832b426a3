/*
 * Keeps a normalised copy of local time and reads the legacy board counter, shifting the earlier
 * readings along on each read.
 */
#include "engine/device/Clock.h"

#include "engine/device/Board.h"

struct tm rtc_tm;
int old1 = 0;
int old2 = 0;
int old3 = 0;

namespace {

enum TimerPort { TIMER_COUNTER2 = 2, TIMER_CONTROL = 3 };

}  // namespace

struct tm *rtc_time()
{
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    rtc_tm = local;
    mktime(&rtc_tm);
    return &rtc_tm;
}

void rtimer_setup()
{
    // Counter 2 as a free-running counter.
    io_out(TIMER_CONTROL, 182);
    io_out(TIMER_COUNTER2, 0);
    io_out(TIMER_COUNTER2, 0);
}

int rtimer_get_time()
{
    old3 = old2;
    old2 = old1;
    io_out(TIMER_CONTROL, 128);
    const int low = io_in(TIMER_COUNTER2);
    const int high = io_in(TIMER_COUNTER2);
    // The count is read low byte first, then high byte: low 0x34 and high 0x12 give 0x1234.
    old1 = low + 256 * high;
    return old1;
}

int rtimer_elapsed_time(int start)
{
    return start - rtimer_get_time();
}

int timer_delay(int)
{
    // The newest reading is cleared as well.
    old1 = 0;
    return 0;
}
