#include "app/shell/QProgressIndicator.h"

#include "tests/support/Patience.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QTimerEvent>

#include <gtest/gtest.h>

namespace {

QImage paint(QProgressIndicator &indicator)
{
    QImage image(indicator.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    indicator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// One step of the animation, without waiting for the timer.
void tick(QProgressIndicator &indicator)
{
    QTimerEvent event(0);
    QCoreApplication::sendEvent(&indicator, &event);
}

// The timers the event loop runs for the indicator.
int timersOf(QProgressIndicator &indicator)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(&indicator).size();
}

bool blank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

TEST(QProgressIndicatorTest, StartsStoppedWithTheDefaults)
{
    QProgressIndicator indicator(nullptr);
    EXPECT_FALSE(indicator.isAnimated());
    EXPECT_FALSE(indicator.isDisplayedWhenStopped());
    EXPECT_EQ(indicator.animationDelay(), 40);
    EXPECT_EQ(indicator.color(), QColor(Qt::black));
    EXPECT_EQ(indicator.property("delay").toInt(), 40);
    EXPECT_EQ(indicator.sizeHint(), QSize(20, 20));
    EXPECT_EQ(indicator.heightForWidth(33), 33);
    EXPECT_EQ(indicator.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(indicator.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(indicator.focusPolicy(), Qt::NoFocus);
    indicator.resize(20, 20);
    EXPECT_TRUE(blank(paint(indicator)));
}

// At 20 x 20 the ring has an outer radius of 9 and an inner one of 3: the
// capsules are 6 high and 2 wide around the centre (9, 9). The brightest
// stands upright at angle 0, covering columns 8 and 9 from row 0 to row 5;
// the one at 180 degrees, six steps behind, has half the opacity.
TEST(QProgressIndicatorTest, DrawsTwelveFadingCapsulesFromTheCurrentAngle)
{
    QProgressIndicator indicator(nullptr);
    indicator.resize(20, 20);
    indicator.startAnimation();
    ASSERT_TRUE(indicator.isAnimated());

    QImage ring = paint(indicator);
    EXPECT_EQ(ring.pixelColor(9, 2), QColor(Qt::black));
    EXPECT_EQ(ring.pixelColor(8, 4), QColor(Qt::black));
    EXPECT_EQ(qAlpha(ring.pixel(10, 1)), 0);
    EXPECT_EQ(qAlpha(ring.pixel(9, 8)), 0);
    EXPECT_EQ(qAlpha(ring.pixel(9, 7)), 0);
    EXPECT_NEAR(qAlpha(ring.pixel(9, 16)), 128, 2);
    EXPECT_NEAR(qAlpha(ring.pixel(8, 14)), 128, 2);

    // One step on, the brightest turns 30 degrees clockwise: upright stands
    // the next one, at 11/12 opacity, and at 180 degrees the eighth, at 5/12.
    tick(indicator);
    ring = paint(indicator);
    EXPECT_NEAR(qAlpha(ring.pixel(9, 2)), 234, 2);
    EXPECT_NEAR(qAlpha(ring.pixel(9, 16)), 106, 2);

    indicator.setColor(Qt::red);
    ring = paint(indicator);
    EXPECT_EQ(ring.pixelColor(9, 2).rgb(), QColor(Qt::red).rgb());
    EXPECT_NEAR(qAlpha(ring.pixel(9, 2)), 234, 2);
    indicator.stopAnimation();
}

TEST(QProgressIndicatorTest, StartingAgainKeepsOneTimerAndGoesBackToTheFirstAngle)
{
    QProgressIndicator indicator(nullptr);
    indicator.resize(40, 40);
    indicator.setAnimationDelay(5);
    indicator.startAnimation();
    const QImage first = paint(indicator);
    tick(indicator);
    tick(indicator);
    EXPECT_NE(paint(indicator), first);

    indicator.startAnimation();
    EXPECT_EQ(paint(indicator), first);
    EXPECT_EQ(timersOf(indicator), 1);
    indicator.stopAnimation();
    EXPECT_FALSE(indicator.isAnimated());
    // A second timer would still turn the ring after stopAnimation.
    EXPECT_EQ(timersOf(indicator), 0);
    EXPECT_TRUE(blank(paint(indicator)));
}

TEST(QProgressIndicatorTest, StoppedRingIsDrawnAtItsLastAngleOnlyWhenDisplayedWhenStopped)
{
    QProgressIndicator indicator(nullptr);
    indicator.resize(20, 20);
    indicator.startAnimation();
    tick(indicator);
    const QImage turned = paint(indicator);
    indicator.stopAnimation();
    EXPECT_TRUE(blank(paint(indicator)));
    indicator.setDisplayedWhenStopped(true);
    EXPECT_EQ(paint(indicator), turned);
    EXPECT_TRUE(indicator.property("displayedWhenStopped").toBool());
}

TEST(QProgressIndicatorTest, ChangingTheDelayOfARunningAnimationKeepsItRunning)
{
    QProgressIndicator indicator(nullptr);
    indicator.resize(20, 20);
    indicator.startAnimation();
    const QImage start = paint(indicator);
    indicator.setAnimationDelay(1);
    EXPECT_TRUE(indicator.isAnimated());
    EXPECT_EQ(indicator.animationDelay(), 1);
    EXPECT_EQ(timersOf(indicator), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paint(indicator) != start; }, qmtest::kPatienceMs));
    indicator.stopAnimation();
}

}  // namespace
