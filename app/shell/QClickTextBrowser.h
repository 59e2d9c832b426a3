#pragma once

#include <QTextBrowser>

class QMouseEvent;

// A text browser that turns every mouse (touch) event into a signal. The
// browser itself does not react to the mouse: no text selection, no link
// activation.
class QClickTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    QClickTextBrowser(const QString &text, QWidget *parent = nullptr);
    explicit QClickTextBrowser(QWidget *parent = nullptr);

signals:
    void clicked(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);
    void mouseReleased(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
