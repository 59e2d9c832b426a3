#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class zltKeyboard;
}

// On-screen numeric keypad: ten digit keys, a clear key and a backspace key.
// It holds no entry of its own: every key emits one short text and the widget
// that embeds the keypad builds the entry from them.
class zltKeyboard : public QWidget
{
    Q_OBJECT

public:
    explicit zltKeyboard(QWidget *parent = nullptr);
    ~zltKeyboard() override;

signals:
    // "0" to "9" for a digit, "?" to delete the last character, "!" to clear
    // the entry.
    void returnValueChanged(QString newValue);

public slots:
    void btn0();
    void btn1();
    void btn2();
    void btn3();
    void btn4();
    void btn5();
    void btn6();
    void btn7();
    void btn8();
    void btn9();
    void btnBksp();
    void btnClearAll();

private:
    void press(const QString &value);

    Ui::zltKeyboard *ui;
    QString lastValue;
};
