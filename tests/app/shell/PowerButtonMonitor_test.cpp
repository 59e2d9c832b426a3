#include "app/shell/PowerButtonMonitor.h"

#include "tests/app/shell/DeviceRootFixture.h"
#include "tests/support/Patience.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <linux/input.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The monitor runs on a thread of its own over a device root whose input
// device is a pipe the test writes events to. What is still in the pipe is
// what the monitor has not read yet, so the test knows what it has seen
// however late its thread runs; no expectation rests on how fast it does.
class PowerButtonMonitorTest : public DeviceRootTest
{
protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        QDir().mkpath(root + QStringLiteral("/dev/input"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(root + device).constData(), 0600), 0);
        // Reading and writing: the pipe stays open whether the monitor has
        // opened it yet or not.
        input = ::open(QFile::encodeName(root + device).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(input, 0);
        QObject::connect(&monitor, &PowerButtonMonitor::buttonPressed, [this] {
            signalledAtMs = clock.elapsed();
            ++reports;
        });
        clock.start();
    }

    void TearDown() override
    {
        stop();
        if (input >= 0)
            ::close(input);
        DeviceRootTest::TearDown();
    }

    void start()
    {
        thread.reset(QThread::create([this] { monitor.monitor(); }));
        thread->start();
    }

    void stop()
    {
        if (!thread)
            return;
        thread->requestInterruption();
        EXPECT_TRUE(thread->wait(qmtest::kPatienceMs));
        thread.reset();
    }

    // Writes the event; returns once the monitor has read it.
    void write(unsigned short type, unsigned short code, int value)
    {
        input_event event{};
        event.type = type;
        event.code = code;
        event.value = value;
        ASSERT_EQ(::write(input, &event, sizeof event), ssize_t(sizeof event));
        QElapsedTimer waited;
        waited.start();
        int unread = 0;
        while (::ioctl(input, FIONREAD, &unread) == 0 && unread > 0 && waited.elapsed() < qmtest::kPatienceMs)
            QThread::msleep(1);
        ASSERT_EQ(unread, 0) << "the monitor did not read the event";
    }

    // An event no press heeds, read by the monitor: it has run since. (When
    // it next judges its pending press is the monitor's own affair: a report
    // that is due is waited for, one that is not is looked for only after
    // the monitor has run past the time it would have come.)
    void letTheMonitorRun() { write(EV_MSC, MSC_SCAN, 0); }

    // Waits until the second count has advanced by the seconds from now.
    static void waitSeconds(int seconds)
    {
        const time_t until = std::time(nullptr) + seconds;
        while (std::time(nullptr) < until)
            QThread::msleep(20);
    }

    const QString device = QStringLiteral("/dev/input/event1");
    int input = -1;
    PowerButtonMonitor monitor;
    std::unique_ptr<QThread> thread;
    QElapsedTimer clock;
    std::atomic<int> reports{0};
    std::atomic<qint64> signalledAtMs{-1};
};

// A press held past the second count's advance by 3 is reported once, more
// than 2 seconds after it began; other keys and other event types leave it
// pending.
TEST_F(PowerButtonMonitorTest, APressHeldDownIsReportedOnceMoreThanTwoSecondsLater)
{
    start();
    const qint64 pressedAt = clock.elapsed();
    write(EV_KEY, KEY_POWER, 1);
    write(EV_SYN, SYN_REPORT, 0);
    write(EV_KEY, KEY_A, 1);
    write(EV_KEY, KEY_A, 0);
    write(EV_MSC, MSC_SCAN, 116);
    ASSERT_TRUE(QTest::qWaitFor([this] { return reports.load() > 0; }, qmtest::kPatienceMs));
    EXPECT_GE(signalledAtMs - pressedAt, 1950);
    // Held on without repeats, it is not reported again.
    waitSeconds(3);
    letTheMonitorRun();
    EXPECT_EQ(reports.load(), 1);
}

// A press released within two seconds is never reported, also by a monitor
// that comes to read the release late.
TEST_F(PowerButtonMonitorTest, APressReleasedEarlyIsNotReported)
{
    start();
    QElapsedTimer held;
    held.start();
    write(EV_KEY, KEY_POWER, 1);
    QThread::msleep(300);
    const qint64 releasedAfter = held.elapsed();
    write(EV_KEY, KEY_POWER, 0);
    if (releasedAfter >= 2000)
        GTEST_SKIP() << "the machine held the test past a long press (" << releasedAfter << " ms)";
    waitSeconds(4);
    letTheMonitorRun();
    EXPECT_EQ(reports.load(), 0);
}

// Key repeats after the report start a new press, which is reported again.
TEST_F(PowerButtonMonitorTest, KeyRepeatsAfterTheReportStartANewPress)
{
    start();
    write(EV_KEY, KEY_POWER, 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return reports.load() == 1; }, qmtest::kPatienceMs));
    const qint64 firstAt = signalledAtMs;
    write(EV_KEY, KEY_POWER, 2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return reports.load() == 2; }, qmtest::kPatienceMs));
    EXPECT_GE(signalledAtMs - firstAt, 1950);
}

TEST_F(PowerButtonMonitorTest, StopsWhenItsThreadIsAskedToAndReturnsWithoutDevice)
{
    start();
    letTheMonitorRun();
    stop();

    ASSERT_TRUE(QFile::remove(root + device));
    monitor.monitor();
    EXPECT_EQ(reports.load(), 0);
}

}  // namespace
