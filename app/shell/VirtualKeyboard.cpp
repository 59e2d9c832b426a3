/*
 * Builds the on-screen keyboard from its designer form, sends every push button's click through
 * one signal mapper to buttonClicked, and tracks the widget outside the keyboard that last took
 * the focus. buttonClicked reads the clicked key's current caption: a control caption switches
 * case or layer, deletes or hides, and any other caption emits its first character. Shift and the
 * number layer relabel the letter keys in place, so the caption read on a click is the label the
 * key shows at that moment.
 */
#include "app/shell/VirtualKeyboard.h"

#include "ui_VirtualKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The letter keys in row order: row 1, row 2, then the seven of row 3.
const char letters[] = "qwertyuiopasdfghjklzxcvbnm";

// The number layer on the letter keys, in the same order. "&&" shows a single
// '&' on a button; the first character is the one the key types.
const char *const numberLayer[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "+", "-", "*", "/", "\"", "'", "&&", "@", "!",
    "?", "%", "(", ")", "#", ",", "."};

}  // namespace

VirtualKeyboard::VirtualKeyboard(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), ui(new Ui::VirtualKeyboard)
{
    ui->setupUi(this);
    // Looks each letter key up by the name key_ plus its letter, in the order of letters, so
    // letterKeys[i] matches letters[i] and numberLayer[i]; shiftCase and showNumberKeys rely on
    // that index match.
    for (const char *letter = letters; *letter; ++letter)
        letterKeys.append(findChild<QPushButton *>(QStringLiteral("key_") + QLatin1Char(*letter)));

    // Control keys are mapped here as well, each button to itself, so one slot receives whichever
    // button was clicked.
    const QList<QPushButton *> keys = findChildren<QPushButton *>();
    for (QPushButton *key : keys) {
        signalMapper.setMapping(key, key);
        connect(key, &QPushButton::clicked, &signalMapper, qOverload<>(&QSignalMapper::map));
    }
    // mappedObject delivers a QObject, which is cast back to the widget that buttonClicked
    // expects.
    connect(&signalMapper, &QSignalMapper::mappedObject, this,
            [this](QObject *key) { buttonClicked(static_cast<QWidget *>(key)); });
    // Focus changes anywhere in the application feed saveFocusWidget, which keeps the keyboard's
    // target up to date.
    connect(qApp, &QApplication::focusChanged, this, &VirtualKeyboard::saveFocusWidget);
}

VirtualKeyboard::~VirtualKeyboard()
{
    delete ui;
}

QWidget *VirtualKeyboard::lastFocusedWidget() const
{
    return lastFocused;
}

void VirtualKeyboard::setLastFocusedWidget(QWidget *widget)
{
    lastFocused = widget;
}

bool VirtualKeyboard::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        if (lastFocused)
            lastFocused->activateWindow();
        // Returning true stops QWidget from handling the activation itself.
        return true;
    }
    return QWidget::event(e);
}

void VirtualKeyboard::saveFocusWidget(QWidget *, QWidget *now)
{
    // Skips widgets with no object name, the keyboard and its own keys, so a click on a key never
    // makes the keyboard its own target; raise keeps the keyboard above the new target.
    if (now && !now->objectName().isEmpty() && now != this && !isAncestorOf(now)) {
        lastFocused = now;
        raise();
    }
}

void VirtualKeyboard::buttonClicked(QWidget *button)
{
    const QString text = static_cast<QPushButton *>(button)->text();
    // On the number layer a caption can be "&&", and text.at(0) then emits a single '&'; Space and
    // Enter are compared through tr so that translated captions still match.
    if (text == QLatin1String("Hide"))
        emit closeMe();
    else if (text == QLatin1String("Up"))
        shiftCase();
    else if (text == QLatin1String("12#"))
        showNumberKeys();
    else if (text == QLatin1String("Del"))
        backSpace();
    else if (text == tr("Space"))
        emit characterGenerated(QLatin1Char(' '));
    else if (text == tr("Enter"))
        emit characterGenerated(QLatin1Char('\n'));
    else if (!text.isEmpty())
        emit characterGenerated(text.at(0));
}

void VirtualKeyboard::shiftCase()
{
    // Flips the case first and then relabels every letter key from letters, so a false upperCase
    // turns a 'q' caption into 'Q'.
    upperCase = !upperCase;
    for (int i = 0; i < letterKeys.size(); ++i) {
        const QChar letter = QLatin1Char(letters[i]);
        letterKeys[i]->setText(upperCase ? letter.toUpper() : letter);
    }
}

void VirtualKeyboard::showNumberKeys()
{
    if (numberKeys) {
        // shiftCase turns the case over, so the letters come back as they were.
        upperCase = !upperCase;
        shiftCase();
        numberKeys = false;
        return;
    }
    // upperCase is left unchanged here, so the way back can restore the case the letters had
    // before.
    for (int i = 0; i < letterKeys.size(); ++i)
        letterKeys[i]->setText(QString::fromLatin1(numberLayer[i]));
    numberKeys = true;
}

void VirtualKeyboard::backSpace()
{
    // Only a QLineEdit or a QTextEdit target is edited; with any other target, or none, Del does
    // nothing. The whole text is set again without its last character, so "abc" becomes "ab"
    // wherever the cursor stands.
    if (auto *lineEdit = qobject_cast<QLineEdit *>(lastFocused.data())) {
        QString text = lineEdit->text();
        text.chop(1);
        lineEdit->setText(text);
    } else if (auto *textEdit = qobject_cast<QTextEdit *>(lastFocused.data())) {
        QString text = textEdit->toPlainText();
        text.chop(1);
        textEdit->setPlainText(text);
    }
}
