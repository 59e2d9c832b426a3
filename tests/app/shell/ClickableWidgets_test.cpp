/*
 * Checks the clickable label and text browser, and their push-button variants, by sending
 * synthetic mouse events straight to the widget that receives them: the label itself or a scroll
 * area's viewport. Each press, move and release must raise clicked, mouseMoved and mouseReleased
 * exactly once, with the event's position. The drag must not select text, while a plain QLabel or
 * QTextBrowser given the same drag does. The push-button variants also append a sunken gradient to
 * their style sheet while pressed and restore their own sheet on release.
 */
#include "app/shell/PushButtonBrowser.h"
#include "app/shell/PushButtonLabel.h"
#include "app/shell/QClickTextBrowser.h"
#include "app/shell/QClickableLabel.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

void send(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // A move changes no button, so its button is NoButton while buttons still reports the left one
    // held; press and release name the left button as the one that changed.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once without the event queue, so every signal has fired by the time
    // send returns.
    QCoreApplication::sendEvent(target, &event);
}

// A drag from one point to another with the left button.
void drag(QWidget *target, QPoint from, QPoint to)
{
    // The release carries no held buttons because the left one has just been let go.
    send(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(target, QEvent::MouseMove, to, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Where the mouse events of a widget arrive: a scroll area's go to its view.
QWidget *eventTarget(QLabel &label)
{
    // Overloads chosen at compile time by the widget's type, so the templates below reach the
    // right receiver without knowing which kind they hold.
    return &label;
}

QWidget *eventTarget(QAbstractScrollArea &area)
{
    return area.viewport();
}

// The positions of the events a signal carried, taken while they are alive.
struct Positions {
    template <class Sender, class Signal>
    Positions(Sender *sender, Signal signal)
    {
        // The event pointer is valid only during the emission, so the lambda copies the position
        // at once; the widget is the context object, so the connection ends with it.
        QObject::connect(sender, signal, sender, [this](QMouseEvent *event) { points << event->position().toPoint(); });
    }
    QList<QPoint> points;
};

template <class Widget>
void expectEverySignalOncePerEvent(Widget &widget)
{
    QWidget *target = eventTarget(widget);
    Positions clicked(&widget, &Widget::clicked);
    Positions moved(&widget, &Widget::mouseMoved);
    Positions released(&widget, &Widget::mouseReleased);
    // Press at (3,4), then move and release at (30,8): each list must hold exactly its one event's
    // position, so a signal raised twice or not at all fails.
    drag(target, QPoint(3, 4), QPoint(30, 8));
    EXPECT_EQ(clicked.points, QList<QPoint>{QPoint(3, 4)});
    EXPECT_EQ(moved.points, QList<QPoint>{QPoint(30, 8)});
    EXPECT_EQ(released.points, QList<QPoint>{QPoint(30, 8)});
}

TEST(ClickableWidgetsTest, ClickableLabelSignalsEveryMouseEventAndSelectsNothing)
{
    QClickableLabel label(QStringLiteral("Grade A selectable text"));
    label.setTextInteractionFlags(Qt::TextSelectableByMouse);
    label.resize(300, 40);
    expectEverySignalOncePerEvent(label);
    // The plain QLabel below does select under a drag, so an empty selection here comes from
    // QClickableLabel taking the events.
    EXPECT_FALSE(label.hasSelectedText());

    // The same drag selects text in a plain label.
    QLabel plain(QStringLiteral("Grade A selectable text"));
    plain.setTextInteractionFlags(Qt::TextSelectableByMouse);
    plain.resize(300, 40);
    drag(&plain, QPoint(3, 20), QPoint(200, 20));
    EXPECT_TRUE(plain.hasSelectedText());

    QClickableLabel empty;
    // A label built with no text starts empty.
    EXPECT_TRUE(empty.text().isEmpty());
}

TEST(ClickableWidgetsTest, ClickTextBrowserSignalsEveryMouseEventOfItsViewAndSelectsNothing)
{
    QClickTextBrowser browser(QStringLiteral("Decoded data of the symbol"));
    browser.resize(300, 100);
    // The constructor's text becomes the document's plain text.
    EXPECT_EQ(browser.toPlainText(), QStringLiteral("Decoded data of the symbol"));
    expectEverySignalOncePerEvent(browser);
    EXPECT_FALSE(browser.textCursor().hasSelection());

    QTextBrowser plain;
    plain.setText(QStringLiteral("Decoded data of the symbol"));
    plain.resize(300, 100);
    plain.show();
    drag(plain.viewport(), QPoint(6, 10), QPoint(200, 10));
    // The same drag on a plain browser's viewport selects, so the drag alone is enough to select.
    EXPECT_TRUE(plain.textCursor().hasSelection());
}

TEST(ClickableWidgetsTest, GradientRunsFromTheColourToItLighterBy175Percent)
{
    // #102030 is hue 210, value 48: lighter by 175 % is value 84 at the same
    // hue and saturation, #1c3854. White cannot get lighter.
    EXPECT_EQ(makeGradient(QColor(0x10, 0x20, 0x30)),
              QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #102030, stop:1 #1c3854);"));
    // White has value 255 and no saturation, so lighter cannot raise it and both stops stay
    // #ffffff.
    EXPECT_EQ(makeGradient(QColor(Qt::white)),
              QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #ffffff);"));
    PushButtonBrowser browser;
    // The browser's member makeGradient must give the same text as the free function.
    EXPECT_EQ(browser.makeGradient(QColor(0x10, 0x20, 0x30)), makeGradient(QColor(0x10, 0x20, 0x30)));
}

template <class Widget, class Base>
void expectPressedLookAndOneSignalPerEvent()
{
    Widget widget(QStringLiteral("Results"));
    widget.resize(200, 60);
    const QString own = QStringLiteral("color: red; font: bold;");
    // The widget's own sheet, to which the pressed look is appended and which must come back
    // whole.
    widget.setStyleSheet(own);

    Positions clicked(&widget, &Widget::clicked);
    // Connections through the derived and the base member pointers, and the string-signature one
    // below, must each see the one press exactly once, whichever way a caller connects.
    Positions baseClicked(&widget, &Base::clicked);
    Positions moved(&widget, &Widget::mouseMoved);
    Positions released(&widget, &Widget::mouseReleased);
    Positions baseReleased(&widget, &Base::mouseReleased);
    int bySignature = 0;
    // The string form resolves clicked(QMouseEvent*) at run time rather than through a member
    // pointer.
    QObject::connect(&widget, SIGNAL(clicked(QMouseEvent*)), &widget, SLOT(update()));
    QObject::connect(&widget, &Widget::clicked, &widget, [&bySignature] { ++bySignature; });

    QWidget *receiver = eventTarget(widget);
    // Read before the press, since the expected gradient is built from the window colour the
    // widget has before its sheet changes.
    const QColor window = widget.palette().color(QPalette::Window);
    send(receiver, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    // While pressed, the sheet is the own sheet, then the gradient, then " border-style:sunken;";
    // a move keeps it, and the release restores exactly the own sheet.
    EXPECT_EQ(widget.styleSheet(), own + makeGradient(window) + QStringLiteral(" border-style:sunken;"));
    send(receiver, QEvent::MouseMove, QPoint(9, 5), Qt::LeftButton);
    EXPECT_EQ(widget.styleSheet(), own + makeGradient(window) + QStringLiteral(" border-style:sunken;"));
    send(receiver, QEvent::MouseButtonRelease, QPoint(9, 5), Qt::NoButton);
    EXPECT_EQ(widget.styleSheet(), own);

    EXPECT_EQ(clicked.points, QList<QPoint>{QPoint(5, 5)});
    EXPECT_EQ(baseClicked.points, QList<QPoint>{QPoint(5, 5)});
    EXPECT_EQ(bySignature, 1);
    EXPECT_EQ(moved.points, QList<QPoint>{QPoint(9, 5)});
    EXPECT_EQ(released.points, QList<QPoint>{QPoint(9, 5)});
    EXPECT_EQ(baseReleased.points, QList<QPoint>{QPoint(9, 5)});

    // A widget without a sheet of its own gets an empty one back.
    Widget plain;
    QWidget *plainReceiver = eventTarget(plain);
    send(plainReceiver, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    // With no sheet of its own, the pressed sheet is only the appended look, and the release
    // leaves an empty sheet.
    EXPECT_TRUE(plain.styleSheet().endsWith(QStringLiteral(" border-style:sunken;")));
    send(plainReceiver, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    EXPECT_TRUE(plain.styleSheet().isEmpty());
}

TEST(ClickableWidgetsTest, PushButtonLabelLooksPressedUntilReleasedAndKeepsItsOwnSheet)
{
    expectPressedLookAndOneSignalPerEvent<PushButtonLabel, QClickableLabel>();
}

TEST(ClickableWidgetsTest, PushButtonBrowserLooksPressedUntilReleasedAndKeepsItsOwnSheet)
{
    expectPressedLookAndOneSignalPerEvent<PushButtonBrowser, QClickTextBrowser>();
}

}  // namespace
