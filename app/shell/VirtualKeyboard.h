#pragma once

#include <QChar>
#include <QList>
#include <QPointer>
#include <QSignalMapper>
#include <QWidget>

class QPushButton;
namespace Ui {
class VirtualKeyboard;
}

// On-screen keyboard window for text entry: four rows of letter keys with
// shift ("Up"), delete ("Del"), space, enter, a number and symbol layer
// ("12#") and "Hide". Keys emit the character they stand for; "Del" removes
// the last character of the last focused line or text edit itself.
class VirtualKeyboard : public QWidget
{
    Q_OBJECT

public:
    explicit VirtualKeyboard(QWidget *parent = nullptr);
    ~VirtualKeyboard() override;

    // The widget the keyboard works for: the last widget with an object name
    // outside the keyboard that took the focus; null when there is none.
    QWidget *lastFocusedWidget() const;
    void setLastFocusedWidget(QWidget *widget);

signals:
    void characterGenerated(QChar character);
    void closeMe();

protected:
    // Activating the keyboard's window activates the target's window instead,
    // so that the target keeps the keyboard focus.
    bool event(QEvent *e) override;

private slots:
    void saveFocusWidget(QWidget *old, QWidget *now);
    void buttonClicked(QWidget *button);

private:
    void backSpace();
    void shiftCase();
    void showNumberKeys();

    Ui::VirtualKeyboard *ui;
    QSignalMapper signalMapper;
    // The 26 letter keys in row order.
    QList<QPushButton *> letterKeys;
    QPointer<QWidget> lastFocused;
    bool upperCase = false;
    bool numberKeys = false;
};
