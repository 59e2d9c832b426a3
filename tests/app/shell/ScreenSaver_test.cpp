#include "app/shell/ScreenSaver.h"

#include "tests/app/shell/DeviceRootFixture.h"
#include "tests/support/Patience.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QList>
#include <QTest>
#include <QWidget>

namespace {

// Records the levels it is saved at.
class RecordingSaver : public ScreenSaver
{
public:
    void save(int level) override
    {
        levels << level;
        ScreenSaver::save(level);
    }
    QList<int> levels;
};

class ScreenSaverTest : public DeviceRootTest
{
protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        put(blank, "");
        put(lights, "");
    }

    void keyPress()
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&widget, &event);
    }

    const QString blank = QStringLiteral("/sys/class/graphics/fb0/blank");
    const QString lights = QStringLiteral("/sys/class/leds/camera_leds/brightness");
    QWidget widget;
};

TEST_F(ScreenSaverTest, BlanksAfterItsIdleTimeAndWakesOnInputWithTheCameraLightsItWasGiven)
{
    const struct {
        bool lightsOn;
        const char *brightness;
    } cases[] = {{true, "1"}, {false, "0"}};
    for (const auto &c : cases) {
        put(blank, "");
        put(lights, "");
        RecordingSaver saver;
        saver.setCameraLights(c.lightsOn);
        saver.setIdleTime(40);
        EXPECT_FALSE(saver.isBlanked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return saver.isBlanked(); }, qmtest::kPatienceMs));
        EXPECT_EQ(get(blank), QByteArray("1"));
        EXPECT_EQ(saver.levels, QList<int>{0});
        EXPECT_EQ(get(lights), QByteArray(""));

        keyPress();
        EXPECT_FALSE(saver.isBlanked());
        EXPECT_EQ(get(blank), QByteArray("0"));
        EXPECT_EQ(get(lights), QByteArray(c.brightness));

        // Input starts the idle time again: it blanks once more.
        ASSERT_TRUE(QTest::qWaitFor([&] { return saver.isBlanked(); }, qmtest::kPatienceMs));
        EXPECT_EQ(get(blank), QByteArray("1"));
        EXPECT_EQ(saver.levels, (QList<int>{0, 0}));
    }
}

// Key presses every 20 ms against an idle time of 600 ms: the display stays
// lit as long as the presses come within the idle time. Whether they do is
// the machine's affair; what the saver may never do is blank sooner than
// the idle time after the last input. Its timer is a coarse one, which may
// fire 5 % early, counted from its due time cut to the whole millisecond:
// up to 31 ms early here, seen as 569 ms.
TEST_F(ScreenSaverTest, InputWithinTheIdleTimeKeepsTheDisplayLit)
{
    const int idleMs = 600;
    const int earliestBlankMs = idleMs * 95 / 100 - 1;
    RecordingSaver saver;
    saver.setIdleTime(idleMs);
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceInput;
    while (clock.elapsed() < 1500) {
        sinceInput.start();
        keyPress();
        QTest::qWait(20);
        if (saver.isBlanked()) {
            ASSERT_GE(sinceInput.elapsed(), earliestBlankMs) << clock.elapsed();
        }
    }
    if (saver.levels.isEmpty()) {
        EXPECT_EQ(get(blank), QByteArray(""));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.isBlanked(); }, qmtest::kPatienceMs));
    EXPECT_GE(sinceInput.elapsed(), earliestBlankMs);
}

TEST_F(ScreenSaverTest, NoIdleTimeNeverBlanksAndInputWhileLitChangesNothing)
{
    ScreenSaver saver;
    saver.setIdleTime(30);
    saver.setIdleTime(0);
    QTest::qWait(120);
    keyPress();
    QTest::qWait(60);
    EXPECT_FALSE(saver.isBlanked());
    EXPECT_EQ(get(blank), QByteArray(""));
    EXPECT_EQ(get(lights), QByteArray(""));
}

TEST_F(ScreenSaverTest, RestoreUnblanksAndSetsTheLightsWithoutABlankFirst)
{
    ScreenSaver saver;
    saver.setCameraLights(true);
    saver.restore();
    EXPECT_EQ(get(blank), QByteArray("0"));
    EXPECT_EQ(get(lights), QByteArray("1"));
}

}  // namespace
