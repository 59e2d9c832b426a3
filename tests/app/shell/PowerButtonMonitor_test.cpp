#include "app/shell/PowerButtonMonitor.h"

#include "tests/app/shell/DeviceRootFixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <linux/input.h>
#include <memory>

namespace {

// The monitor runs on a thread of its own over a device root whose input
// device is a file that the test appends events to.
class PowerButtonMonitorTest : public DeviceRootTest
{
protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        put(device, QByteArray());
        QObject::connect(&monitor, &PowerButtonMonitor::buttonPressed, [this] {
            signalledAtMs = clock.elapsed();
            ++reports;
        });
    }

    void TearDown() override
    {
        stop();
        DeviceRootTest::TearDown();
    }

    void start()
    {
        thread.reset(QThread::create([this] { monitor.monitor(); }));
        thread->start();
        clock.start();
        // Let the loop reach its first wait before events arrive.
        QTest::qWait(20);
    }

    void stop()
    {
        if (!thread)
            return;
        thread->requestInterruption();
        EXPECT_TRUE(thread->wait(2000));
        thread.reset();
    }

    void write(unsigned short type, unsigned short code, int value)
    {
        input_event event{};
        event.type = type;
        event.code = code;
        event.value = value;
        QFile file(root + device);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(reinterpret_cast<const char *>(&event), sizeof event);
    }

    const QString device = QStringLiteral("/dev/input/event1");
    PowerButtonMonitor monitor;
    std::unique_ptr<QThread> thread;
    QElapsedTimer clock;
    std::atomic<int> reports{0};
    std::atomic<qint64> signalledAtMs{-1};
};

// A press held past the second count's advance by 3 is reported once, 2 to
// 3 seconds after it began; other keys and other event types leave it pending.
TEST_F(PowerButtonMonitorTest, APressHeldDownIsReportedOnceTwoToThreeSecondsLater)
{
    start();
    const qint64 pressedAt = clock.elapsed();
    write(EV_KEY, KEY_POWER, 1);
    write(EV_SYN, SYN_REPORT, 0);
    write(EV_KEY, KEY_A, 1);
    write(EV_KEY, KEY_A, 0);
    write(EV_MSC, MSC_SCAN, 116);
    ASSERT_TRUE(QTest::qWaitFor([this] { return reports.load() > 0; }, 5000));
    const qint64 afterMs = signalledAtMs - pressedAt;
    EXPECT_GE(afterMs, 1950);
    EXPECT_LE(afterMs, 3600);
    QTest::qWait(200);
    EXPECT_EQ(reports.load(), 1);
    stop();
}

TEST_F(PowerButtonMonitorTest, APressReleasedEarlyIsNotReported)
{
    start();
    write(EV_KEY, KEY_POWER, 1);
    QTest::qWait(300);
    write(EV_KEY, KEY_POWER, 0);
    QTest::qWait(3300);
    EXPECT_EQ(reports.load(), 0);
    stop();
}

// Key repeats after the report start a new press, which is reported again.
TEST_F(PowerButtonMonitorTest, KeyRepeatsAfterTheReportStartANewPress)
{
    start();
    write(EV_KEY, KEY_POWER, 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return reports.load() == 1; }, 5000));
    const qint64 firstAt = signalledAtMs;
    write(EV_KEY, KEY_POWER, 2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return reports.load() == 2; }, 5000));
    EXPECT_GE(signalledAtMs - firstAt, 1950);
    stop();
}

TEST_F(PowerButtonMonitorTest, StopsWhenItsThreadIsAskedToAndReturnsAtOnceWithoutDevice)
{
    start();
    QElapsedTimer stopping;
    stopping.start();
    stop();
    EXPECT_LT(stopping.elapsed(), 1000);

    QFile::remove(root + device);
    QElapsedTimer missing;
    missing.start();
    monitor.monitor();
    EXPECT_LT(missing.elapsed(), 1000);
    EXPECT_EQ(reports.load(), 0);
}

}  // namespace
