/*
 * Builds the numeric keypad from its designer form and turns each key slot into one emitted code
 * through press. The window icon comes from the device root's icon folder and is set only when
 * that file loads.
 */
#include "app/shell/zltKeyboard.h"

#include "app/shell/DeviceRoot.h"

#include "ui_zltKeyboard.h"

#include <QIcon>
#include <QPixmap>

zltKeyboard::zltKeyboard(QWidget *parent)
    : QWidget(parent), ui(new Ui::zltKeyboard)
{
    ui->setupUi(this);
    const QPixmap icon(DeviceRoot::path(QStringLiteral("/icons/styles/icon1.png")));
    if (!icon.isNull())
        setWindowIcon(QIcon(icon));
    // setWindowFlags replaces every flag the widget had, leaving the window frameless only.
    setWindowFlags(Qt::FramelessWindowHint);
}

zltKeyboard::~zltKeyboard()
{
    delete ui;
}

void zltKeyboard::press(const QString &value)
{
    // lastValue holds just the latest code, not an accumulated entry.
    lastValue = value;
    emit returnValueChanged(lastValue);
}

void zltKeyboard::btn0() { press(QStringLiteral("0")); }
void zltKeyboard::btn1() { press(QStringLiteral("1")); }
void zltKeyboard::btn2() { press(QStringLiteral("2")); }
void zltKeyboard::btn3() { press(QStringLiteral("3")); }
void zltKeyboard::btn4() { press(QStringLiteral("4")); }
void zltKeyboard::btn5() { press(QStringLiteral("5")); }
void zltKeyboard::btn6() { press(QStringLiteral("6")); }
void zltKeyboard::btn7() { press(QStringLiteral("7")); }
void zltKeyboard::btn8() { press(QStringLiteral("8")); }
void zltKeyboard::btn9() { press(QStringLiteral("9")); }
// "?" and "!" are control codes rather than characters; the receiver decides how to apply them.
void zltKeyboard::btnBksp() { press(QStringLiteral("?")); }
void zltKeyboard::btnClearAll() { press(QStringLiteral("!")); }
