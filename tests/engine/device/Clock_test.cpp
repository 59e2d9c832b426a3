/*
 * Checks that the board timer calls return fixed values and that rtc_time fills the shared rtc_tm
 * with the current local time.
 */
#include "engine/device/Clock.h"

#include <ctime>

#include <gtest/gtest.h>

namespace {

TEST(Clock, BoardTimerAlwaysReadsZero)
{
    rtimer_setup();
    EXPECT_EQ(rtimer_get_time(), 0);
    EXPECT_EQ(rtimer_get_time(), 0);
    EXPECT_EQ(old1, 0);
    EXPECT_EQ(old2, 0);
    EXPECT_EQ(old3, 0);
    // With the timer reading 0, the elapsed time equals the start value, negative starts included.
    for (int start : {0, 1, 61440, -5})
        EXPECT_EQ(rtimer_elapsed_time(start), start);
    EXPECT_EQ(timer_delay(250000), 0);
}

TEST(Clock, RtcTimeIsTheCurrentLocalTime)
{
    const time_t before = time(nullptr);
    struct tm *t = rtc_time();
    const time_t after = time(nullptr);
    ASSERT_EQ(t, &rtc_tm);
    struct tm copy = *t;
    // mktime normalises its argument, so working on a copy leaves rtc_tm unchanged.
    const time_t stamped = mktime(&copy);
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
    EXPECT_GE(t->tm_mon, 0);
    EXPECT_LE(t->tm_mon, 11);
    EXPECT_GE(t->tm_year, 120);
}

}  // namespace
