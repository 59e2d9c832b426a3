#pragma once

#include <QLabel>

class QMouseEvent;

// A label that turns every mouse (touch) event into a signal. The label itself
// does not react to the mouse: no text selection, no link activation.
class QClickableLabel : public QLabel
{
    Q_OBJECT

public:
    QClickableLabel(const QString &text, QWidget *parent = nullptr);
    explicit QClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);
    void mouseReleased(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
