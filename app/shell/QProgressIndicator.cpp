/*
 * Paints the spinner, with its rotation driven by a single Qt timer. startAnimation starts the
 * timer, each tick turns the angle by 30 degrees and repaints, and stopAnimation kills the timer.
 * A timerId_ of -1 marks the stopped state, which paintEvent and setAnimationDelay test.
 */
#include "app/shell/QProgressIndicator.h"

#include <QPainter>

QProgressIndicator::QProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

bool QProgressIndicator::isAnimated() const
{
    return timerId_ != -1;
}

bool QProgressIndicator::isDisplayedWhenStopped() const
{
    return displayedWhenStopped_;
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int QProgressIndicator::heightForWidth(int w) const
{
    return w;
}

void QProgressIndicator::startAnimation()
{
    angle_ = 0;
    if (timerId_ == -1)
        timerId_ = startTimer(delay_);
}

void QProgressIndicator::stopAnimation()
{
    if (timerId_ != -1)
        killTimer(timerId_);
    timerId_ = -1;
    update();
}

void QProgressIndicator::setAnimationDelay(int delay)
{
    if (timerId_ != -1)
        killTimer(timerId_);
    delay_ = delay;
    // The timer is restarted only if it was running, so changing the delay of a stopped indicator
    // does not start it.
    if (timerId_ != -1)
        timerId_ = startTimer(delay_);
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    displayedWhenStopped_ = state;
    update();
}

void QProgressIndicator::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void QProgressIndicator::timerEvent(QTimerEvent *)
{
    // Twelve steps of 30 degrees bring the angle back to 0.
    angle_ = (angle_ + 30) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent *)
{
    if (!displayedWhenStopped_ && !isAnimated())
        return;

    // At the 20x20 size hint: half is 9.5, the outer radius is 9, the inner radius is int(3.61) =
    // 3, and each capsule is 6 high and int(2.1) = 2 wide with a corner radius of 1.
    const int size = qMin(width(), height());
    const qreal half = (size - 1) / 2.0;
    const int outerRadius = int(half);
    const int innerRadius = int(half * 0.38);
    const int capsuleHeight = outerRadius - innerRadius;
    const int capsuleWidth = size > 32 ? int(capsuleHeight * 0.23) : int(capsuleHeight * 0.35);
    const int capsuleRadius = capsuleWidth / 2;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        QColor color = color_;
        // Capsule i is drawn i*30 degrees behind the current angle. Its alpha falls from 1.0 at i
        // = 0 to 1/12 at i = 11.
        color.setAlphaF(1.0f - (i / 12.0f));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.save();
        p.translate((width() - 1) / 2, (height() - 1) / 2);
        p.rotate(angle_ - i * 30.0);
        p.drawRoundedRect(-capsuleWidth / 2, -outerRadius, capsuleWidth, capsuleHeight, capsuleRadius, capsuleRadius);
        p.restore();
    }
}
