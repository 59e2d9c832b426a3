#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRectF>

class QLabel;
class QPushButton;

// The device's touch screen, which the main window's graphics view fills.
namespace Screen {

constexpr int kWidth = 480;
constexpr int kHeight = 640;

// Makes the widget a window of its own without a frame, as the device draws
// every dialog. Over the main window such a window lives in the main
// window's graphics scene and turns with it; with the frameless hint alone it
// would be no window at all but a child widget, clipped to its parent.
void makeFrameless(QWidget *window);

// The same, covering the whole screen from its top-left corner.
void coverScreen(QWidget *window);

// The standard message box with OK alone, frameless like every window of the
// device, laid out for the device's screen whatever the window system's: its
// text wraps at the screen's width and, when longer than the screen holds
// above the button, scrolls. The style sheet, when given, is the box's own.
// Returns once it is closed.
void message(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
             const QString &styleSheet = QString());

// Closes the window as a timer closes it, not the operator: a finger may be
// on its way to its button as it goes. In the main window's scene, a press
// on the place it covered, come before the operator can have seen it go, is
// taken as meant for it and reaches nothing beneath.
void closeUnderFinger(QWidget *window);

// Puts the label, where it stands in its window's layout, into a scroll area
// that keeps it the area's width: a text taller than the room the window
// leaves it, or with a word wider than that, scrolls, and nothing beside it
// is squeezed.
void scrollable(QLabel *label);

// Puts every dialog of the main window's scene on the screen as the operator
// sees it, turned or upright: where the program moved it, otherwise in the
// middle. Qt places a dialog made over a widget of the scene as a part of
// its parent's item, at the point its screen position maps to through the
// view; with the view turned that point lies off the scene, and the dialog
// stays there for as long as it lives. Installed on the application by the
// main window, it gives each dialog an item of its own in the scene when it
// is shown, placed in the scene's coordinates, which turn with the view; the
// dialog in front takes the keys and the next touch.
class DialogPlacement : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the last touch the scene took is still on the screen.
    bool touchDown = false;
};

// Keeps the program's modal dialogs modal on the screen. The window system
// sees the view alone, not the windows of its scene, so Qt's own modality
// holds nothing back there: a touch beside a message would reach the window
// behind it. Installed on the scene, whose child it is, it drops every
// press outside the modal dialog in front and the windows it opened itself,
// and a press just after a window closed under the finger where it stood,
// turned or upright (it works in the scene's coordinates).
class SceneModality : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // A window left that place of the scene without a touch, just now.
    void uncovered(const QRectF &place);

private:
    // Longer than an operator takes to see a window go and touch what it
    // uncovered.
    static constexpr qint64 kSeeingGoneMs = 500;

    QRectF lastUncovered;
    QElapsedTimer sinceUncovered;
};

}  // namespace Screen

// What the program's message box and progress box share: a dialog without a
// window frame over the whole screen, laid out by its form with a title, a
// rich-text message and an OK and a Cancel button.
class FramelessDialog : public QDialog
{
    Q_OBJECT

public:
    // One line: a title too long for it at the form's size is drawn smaller.
    void setTitle(const QString &title);
    // Rich text, such as a heading.
    void setMessage(const QString &message);
    // False hides Cancel; true leaves the buttons as they are.
    void setRejectable(bool rejectable);
    void hideButtons();
    void showButtons();

protected:
    explicit FramelessDialog(QWidget *parent);
    // Called once the form is set up, with the form's widgets.
    void useForm(QLabel *title, QLabel *message, QPushButton *ok, QPushButton *cancel);
    void showEvent(QShowEvent *event) override;

    QLabel *titleLabel = nullptr;
    QLabel *messageLabel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

private:
    void fitTitle();

    // The smallest title still read at arm's length on the device.
    static constexpr int kSmallestTitleSize = 12;
    int titleSize = 0;  // the form's
};
