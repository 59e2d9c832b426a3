#include "app/shell/DeviceRoot.h"
#include "app/shell/TriggerWatcher.h"

#include "tests/app/shell/TriggerInput.h"
#include "tests/support/TempDir.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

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

}  // namespace
