#pragma once

#include "app/shell/PushButtonLook.h"
#include "app/shell/QClickTextBrowser.h"

// A QClickTextBrowser with the look of a push button while it is pressed.
// Its own clicked, mouseMoved and mouseReleased follow those of the base
// class for every event, so a receiver connected by signature is called once.
class PushButtonBrowser : public QClickTextBrowser
{
    Q_OBJECT

public:
    PushButtonBrowser(const QString &text, QWidget *parent = nullptr);
    explicit PushButtonBrowser(QWidget *parent = nullptr);

    QString makeGradient(QColor c) const;

signals:
    void clicked(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);
    void mouseReleased(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString savedStyleSheet;
    QColor pressedColor;
};
