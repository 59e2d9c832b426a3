#include "app/shell/DeviceRoot.h"
#include "app/shell/TriggerWatcher.h"

#include "tests/app/shell/TriggerInput.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// A watcher of the trigger input of a device of the test's own, on a thread
// of its own once started, until stopped.
class TriggerWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = QString::fromStdString(work.path());
        DeviceRoot::setRoot(root);
        trigger = std::make_unique<TriggerInput>(root + QStringLiteral("/sys/class/gpio/gpio99/value"));
        watcher.moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, &watcher, &triggerWatcherClass::process);
    }

    void TearDown() override
    {
        if (thread.isRunning())
            stop();
        trigger.reset();
        DeviceRoot::setRoot(QStringLiteral("/"));
    }

    void start() { thread.start(); }

    // Asks the loop to end; true once it has.
    bool stop()
    {
        thread.requestInterruption();
        thread.quit();
        trigger->becomePlainFile("0\n");
        return thread.wait(qmtest::kPatienceMs);
    }

    qmtest::TempDir work;
    QString root;
    std::unique_ptr<TriggerInput> trigger;
    QThread thread;
    triggerWatcherClass watcher;
};

TEST_F(TriggerWatcherTest, EachPressSignalsOnceAndTheLoopEndsWhenAsked)
{
    std::atomic<int> presses{0};
    QObject::connect(&watcher, &triggerWatcherClass::triggerPressed, [&] { ++presses; });
    start();

    // Each expectation follows the poll after the one it is about.
    ASSERT_TRUE(trigger->give("0\n"));
    ASSERT_TRUE(trigger->give("1\n"));
    ASSERT_TRUE(trigger->give("1\n"));
    EXPECT_EQ(presses.load(), 1);
    // Held through more polls, it counts once.
    ASSERT_TRUE(trigger->give("1\n"));
    ASSERT_TRUE(trigger->give("0\n"));
    EXPECT_EQ(presses.load(), 1);
    // Released and pressed again.
    ASSERT_TRUE(trigger->give("1\n"));
    ASSERT_TRUE(trigger->give("1\n"));
    EXPECT_EQ(presses.load(), 2);

    EXPECT_TRUE(stop());
    EXPECT_EQ(presses.load(), 2);
}

// Each press says when the trigger was last seen released before it: at the
// poll that read it released (after that level was given and before the
// press was read), not at a poll that read it held.
TEST_F(TriggerWatcherTest, EachPressSaysWhenTheTriggerWasLastSeenReleased)
{
    QMutex guard;
    std::vector<TriggerPress::Clock::time_point> releases;
    QObject::connect(&watcher, &triggerWatcherClass::triggerPressed, [&](TriggerPress::Clock::time_point released) {
        const QMutexLocker locked(&guard);
        releases.push_back(released);
    });
    start();

    // Released, then pressed; the press is handed on before the next poll.
    const auto firstReleased = TriggerPress::Clock::now();
    ASSERT_TRUE(trigger->give("0\n"));
    ASSERT_TRUE(trigger->give("1\n"));
    const auto firstPressed = TriggerPress::Clock::now();
    // Held for a poll, released, then pressed again.
    ASSERT_TRUE(trigger->give("1\n"));
    const auto secondReleased = TriggerPress::Clock::now();
    ASSERT_TRUE(trigger->give("0\n"));
    ASSERT_TRUE(trigger->give("1\n"));
    const auto secondPressed = TriggerPress::Clock::now();
    ASSERT_TRUE(trigger->give("0\n"));

    EXPECT_TRUE(stop());
    const QMutexLocker locked(&guard);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_GE(releases[0], firstReleased);
    EXPECT_LE(releases[0], firstPressed);
    EXPECT_GE(releases[1], secondReleased);
    EXPECT_LE(releases[1], secondPressed);
}

// The test's trigger input itself: a writer that runs late (a loaded
// machine) can find the watcher back for its next poll before it saw the
// last one close the input. That poll reads the same level, and the level
// counts as given once it has closed the input. Here the reader opens the
// input for its second poll before it closes it after its first, as such a
// writer finds it.
TEST(TriggerInputTest, APollBackBeforeTheWriterSawTheLastOneGoReadsTheSameLevel)
{
    qmtest::TempDir work;
    const QString path = QString::fromStdString(work.path()) + QStringLiteral("/value");
    TriggerInput trigger(path);
    std::vector<std::string> levels;  // read by the poll's thread, looked at once it has ended
    std::thread polls([&] {
        const QByteArray name = QFile::encodeName(path);
        const auto levelOf = [&](int fd) {
            char level[16];
            const ssize_t n = ::read(fd, level, sizeof level);
            levels.emplace_back(level, static_cast<size_t>(std::max<ssize_t>(n, 0)));
        };
        const int first = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(first, 0);
        levelOf(first);
        const int second = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        ::close(first);
        ASSERT_GE(second, 0);
        levelOf(second);
        ::close(second);
    });
    EXPECT_TRUE(trigger.give("1\n"));
    polls.join();
    EXPECT_EQ(levels, (std::vector<std::string>{"1\n", "1\n"}));
}

// A poll may close the input between the writer's look at it and its next
// write: that write fails, and neither ends the process nor leaves a signal
// behind for it.
TEST(TriggerInputTest, AWriteToAClosedInputFailsAndTheProcessGoesOn)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    EXPECT_EQ(writeLevel(ends[1], "1\n"), EPIPE);
    ::close(ends[1]);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

}  // namespace
