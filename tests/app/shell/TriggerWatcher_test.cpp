#include "app/shell/DeviceRoot.h"
#include "app/shell/TriggerWatcher.h"

#include "tests/app/shell/TriggerInput.h"
#include "tests/support/TempDir.h"

#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(TriggerWatcherTest, EachPressSignalsOnceAndTheLoopEndsWhenAsked)
{
    qmtest::TempDir work;
    const QString root = QString::fromStdString(work.path());
    DeviceRoot::setRoot(root);
    TriggerInput trigger(root + QStringLiteral("/sys/class/gpio/gpio99/value"));

    QThread thread;
    triggerWatcherClass watcher;
    std::atomic<int> presses{0};
    QObject::connect(&watcher, &triggerWatcherClass::triggerPressed, [&] { ++presses; });
    watcher.moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, &watcher, &triggerWatcherClass::process);
    thread.start();

    // Each expectation follows the poll after the one it is about.
    ASSERT_TRUE(trigger.give("0\n"));
    ASSERT_TRUE(trigger.give("1\n"));
    ASSERT_TRUE(trigger.give("1\n"));
    EXPECT_EQ(presses.load(), 1);
    // Held through more polls, it counts once.
    ASSERT_TRUE(trigger.give("1\n"));
    ASSERT_TRUE(trigger.give("0\n"));
    EXPECT_EQ(presses.load(), 1);
    // Released and pressed again.
    ASSERT_TRUE(trigger.give("1\n"));
    ASSERT_TRUE(trigger.give("1\n"));
    EXPECT_EQ(presses.load(), 2);

    thread.requestInterruption();
    thread.quit();
    trigger.becomePlainFile("0\n");
    EXPECT_TRUE(thread.wait(qmtest::kPatienceMs));
    EXPECT_EQ(presses.load(), 2);
    DeviceRoot::setRoot(QStringLiteral("/"));
}

// Each press says when the trigger was last seen released before it: at the
// poll that read it released (after that level was given and before the
// press was read), not at a poll that read it held.
TEST(TriggerWatcherTest, EachPressSaysWhenTheTriggerWasLastSeenReleased)
{
    qmtest::TempDir work;
    const QString root = QString::fromStdString(work.path());
    DeviceRoot::setRoot(root);
    TriggerInput trigger(root + QStringLiteral("/sys/class/gpio/gpio99/value"));

    QThread thread;
    triggerWatcherClass watcher;
    QMutex guard;
    std::vector<TriggerPress::Clock::time_point> releases;
    QObject::connect(&watcher, &triggerWatcherClass::triggerPressed, [&](TriggerPress::Clock::time_point released) {
        const QMutexLocker locked(&guard);
        releases.push_back(released);
    });
    watcher.moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, &watcher, &triggerWatcherClass::process);
    thread.start();

    // Released, then pressed; the press is handed on before the next poll.
    const auto firstReleased = TriggerPress::Clock::now();
    ASSERT_TRUE(trigger.give("0\n"));
    ASSERT_TRUE(trigger.give("1\n"));
    const auto firstPressed = TriggerPress::Clock::now();
    // Held for a poll, released, then pressed again.
    ASSERT_TRUE(trigger.give("1\n"));
    const auto secondReleased = TriggerPress::Clock::now();
    ASSERT_TRUE(trigger.give("0\n"));
    ASSERT_TRUE(trigger.give("1\n"));
    const auto secondPressed = TriggerPress::Clock::now();
    ASSERT_TRUE(trigger.give("0\n"));

    thread.requestInterruption();
    thread.quit();
    trigger.becomePlainFile("0\n");
    EXPECT_TRUE(thread.wait(qmtest::kPatienceMs));
    const QMutexLocker locked(&guard);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_GE(releases[0], firstReleased);
    EXPECT_LE(releases[0], firstPressed);
    EXPECT_GE(releases[1], secondReleased);
    EXPECT_LE(releases[1], secondPressed);
    DeviceRoot::setRoot(QStringLiteral("/"));
}

}  // namespace
