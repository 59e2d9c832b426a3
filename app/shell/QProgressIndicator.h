#pragma once

#include <QColor>
#include <QWidget>

// A spinning busy indicator: a ring of twelve capsules, the brightest at the
// current angle and fading behind it, advancing 30 degrees every delay.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ animationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit QProgressIndicator(QWidget *parent = nullptr);

    int animationDelay() const { return delay_; }
    bool isAnimated() const;
    bool isDisplayedWhenStopped() const;
    const QColor &color() const { return color_; }

    QSize sizeHint() const override;
    int heightForWidth(int w) const override;

public slots:
    // Back to angle 0; one timer runs however often it is called.
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(const QColor &color);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int angle_ = 0;
    int timerId_ = -1;
    int delay_ = 40;
    bool displayedWhenStopped_ = false;
    QColor color_ = Qt::black;
};
