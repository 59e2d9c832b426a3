#include "app/shell/VirtualKeyboardContext.h"

#include "app/shell/VirtualKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

bool isEditWidget(const QWidget *widget)
{
    return QByteArray(widget->metaObject()->className()).contains("Edit");
}

// Whether a left-button release on the object lands on the focused widget
// that takes text input (or on its viewport, for a text edit).
bool asksForInputPanel(QObject *object, const QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease
        || static_cast<const QMouseEvent *>(event)->button() != Qt::LeftButton
        || !qApp->autoSipEnabled())
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && (widget == focus || widget->parentWidget() == focus);
}

}  // namespace

VirtualKeyboardContext::VirtualKeyboardContext(QObject *parent)
    : QObject(parent), keyboard_(new VirtualKeyboard)
{
    qApp->installEventFilter(this);
    connect(keyboard_, &VirtualKeyboard::characterGenerated, this, &VirtualKeyboardContext::sendCharacter);
    connect(keyboard_, &VirtualKeyboard::closeMe, this, &VirtualKeyboardContext::closeKeyBoard);
}

VirtualKeyboardContext::~VirtualKeyboardContext()
{
    delete keyboard_;
}

QString VirtualKeyboardContext::identifierName() const
{
    return QStringLiteral("VirtualKeyboardContext");
}

QString VirtualKeyboardContext::language() const
{
    return QStringLiteral("en_US");
}

void VirtualKeyboardContext::reset()
{
}

bool VirtualKeyboardContext::isComposing() const
{
    return false;
}

QWidget *VirtualKeyboardContext::focusWidget() const
{
    return focusWidget_;
}

void VirtualKeyboardContext::setFocusWidget(QWidget *widget)
{
    focusWidget_ = widget;
}

VirtualKeyboard *VirtualKeyboardContext::keyboard() const
{
    return keyboard_;
}

bool VirtualKeyboardContext::eventFilter(QObject *object, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget && isEditWidget(widget)) {
            setFocusWidget(widget);
            keyboard_->setLastFocusedWidget(widget);
            // The edit keeps the focus when a key of the keyboard would take
            // it; a focus that moves to any other widget stays there.
            QWidget *now = QApplication::focusWidget();
            if (event->type() == QEvent::FocusOut && now && (now == keyboard_ || keyboard_->isAncestorOf(now)))
                widget->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    default:
        if (asksForInputPanel(object, event)) {
            const QEvent request(QEvent::RequestSoftwareInputPanel);
            filterEvent(&request);
        }
        return false;
    }
}

bool VirtualKeyboardContext::filterEvent(const QEvent *event)
{
    if (event->type() == QEvent::RequestSoftwareInputPanel) {
        keyboard_->move(0, 419);
        keyboard_->raise();
        keyboard_->show();
        return true;
    }
    if (event->type() == QEvent::CloseSoftwareInputPanel) {
        closeKeyBoard();
        return true;
    }
    return false;
}

void VirtualKeyboardContext::closeKeyBoard()
{
    keyboard_->hide();
}

void VirtualKeyboardContext::sendCharacter(QChar character)
{
    QPointer<QWidget> target = focusWidget_ ? focusWidget_ : QPointer<QWidget>(keyboard_->lastFocusedWidget());
    if (!target)
        return;
    // Enter is the Return key, so that a line edit reports it and a text edit
    // starts a new paragraph; every other key carries its character's code.
    const int key = character == QLatin1Char('\n') ? int(Qt::Key_Return) : int(character.unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::processEvents();
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(target, &release);
}
