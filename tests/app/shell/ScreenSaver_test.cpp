#include "app/shell/ScreenSaver.h"

#include "tests/app/shell/DeviceRootFixture.h"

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
        ASSERT_TRUE(QTest::qWaitFor([&] { return saver.isBlanked(); }, 5000));
        EXPECT_EQ(get(blank), QByteArray("1"));
        EXPECT_EQ(saver.levels, QList<int>{0});
        EXPECT_EQ(get(lights), QByteArray(""));

        keyPress();
        EXPECT_FALSE(saver.isBlanked());
        EXPECT_EQ(get(blank), QByteArray("0"));
        EXPECT_EQ(get(lights), QByteArray(c.brightness));

        // Input starts the idle time again: it blanks once more.
        ASSERT_TRUE(QTest::qWaitFor([&] { return saver.isBlanked(); }, 5000));
        EXPECT_EQ(get(blank), QByteArray("1"));
        EXPECT_EQ(saver.levels, (QList<int>{0, 0}));
    }
}

TEST_F(ScreenSaverTest, InputWithinTheIdleTimeKeepsTheDisplayLit)
{
    ScreenSaver saver;
    saver.setIdleTime(600);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        keyPress();
        QTest::qWait(20);
        ASSERT_FALSE(saver.isBlanked()) << clock.elapsed();
    }
    EXPECT_EQ(get(blank), QByteArray(""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.isBlanked(); }, 5000));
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
