#pragma once

#include <QChar>
#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QWidget;
class VirtualKeyboard;

// Connects the on-screen keyboard to the application's edit widgets: it
// watches the focus of every widget whose class name contains "Edit", shows
// the keyboard at the bottom of the screen when a software input panel is
// requested, and types the keyboard's characters into the focused widget as
// key events.
//
// Qt 6 has no public input context, so this is an event filter on the
// application object; Qt turns input panel request events into calls on a
// platform input context before any filter sees them. The filter makes the
// request itself where Qt's widgets make theirs: a left-button release on the
// focused widget that takes text input, while the application shows input
// panels automatically.
class VirtualKeyboardContext : public QObject
{
    Q_OBJECT

public:
    explicit VirtualKeyboardContext(QObject *parent = nullptr);
    ~VirtualKeyboardContext() override;

    QString identifierName() const;
    QString language() const;
    void reset();
    bool isComposing() const;

    // The widget the keyboard's characters go to; null when there is none.
    QWidget *focusWidget() const;
    void setFocusWidget(QWidget *widget);
    VirtualKeyboard *keyboard() const;

    // Shows the keyboard for a RequestSoftwareInputPanel event and hides it
    // for a CloseSoftwareInputPanel event; true for those two, false for any
    // other event.
    bool filterEvent(const QEvent *event);

public slots:
    void closeKeyBoard();
    void sendCharacter(QChar character);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    VirtualKeyboard *keyboard_;
    QPointer<QWidget> focusWidget_;
};
