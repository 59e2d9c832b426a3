#include "app/shell/FramelessDialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace Screen {

void makeFrameless(QWidget *window)
{
    const Qt::WindowType type = window->windowType() == Qt::Widget ? Qt::Dialog : window->windowType();
    window->setWindowFlags(type | Qt::FramelessWindowHint);
    // A window made over the main window was put into its scene as soon as
    // it had that parent, with the flags it had then: the scene would draw
    // a title bar around it.
    if (QGraphicsProxyWidget *proxy = window->graphicsProxyWidget())
        proxy->setWindowFlags(window->windowFlags());
}

void coverScreen(QWidget *window)
{
    makeFrameless(window);
    window->setFixedSize(kWidth, kHeight);
    window->move(0, 0);
}

namespace {

// Qt sizes a message box for the window system's screen: on the device's,
// 480 pixels wide, half as wide as that, and as tall as its text then needs,
// which a long text makes taller than the screen. This one is as wide as
// the device's screen whatever the window system's, and no taller.
class ScreenMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        // The layout is done by now; Qt would size the box anew for the
        // window system's screen.
        if (event->type() == QEvent::LayoutRequest) {
            fitScreen();
            return true;
        }
        return QMessageBox::event(event);
    }

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        fitScreen();
        // Qt placed the box for the size it had before it was fitted. In the
        // main window's scene the scene's placement keeps it in the middle
        // as it is fitted, and a move would take it from there.
        if (!graphicsProxyWidget())
            adjustPosition(parentWidget());
    }

private:
    void fitScreen()
    {
        auto *text = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!text || !layout())
            return;
        if (!text->wordWrap())
            text->setWordWrap(true);
        layout()->activate();
        int height = layout()->totalHeightForWidth(kWidth);
        // A word wider than the screen (a file's name) scrolls as well.
        if (!scrolled && (height > kHeight || layout()->totalMinimumSize().width() > kWidth)) {
            scrollable(text);
            scrolled = true;
        }
        if (scrolled)
            height = kHeight;
        if (size() != QSize(kWidth, height))
            setFixedSize(kWidth, height);
    }

    bool scrolled = false;
};

// The window of the scene in front among those the test takes: the visible
// one that stacks highest (shown or touched last).
QGraphicsProxyWidget *inFront(const QGraphicsScene &scene, bool (*takes)(QWidget *))
{
    QGraphicsProxyWidget *front = nullptr;
    for (QGraphicsItem *item : scene.items()) {
        auto *proxy = qgraphicsitem_cast<QGraphicsProxyWidget *>(item);
        if (!proxy || item->parentItem() || !proxy->isVisible() || !takes(proxy->widget()))
            continue;
        if (!front || item->zValue() > front->zValue())
            front = proxy;
    }
    return front;
}

// The modal dialog whose run is the innermost: shown last, so the highest of
// the modal windows in the scene.
QWidget *modalInFront(const QGraphicsScene &scene)
{
    QGraphicsProxyWidget *front = inFront(scene, [](QWidget *window) {
        auto *dialog = qobject_cast<QDialog *>(window);
        return dialog && dialog->isModal();
    });
    return front ? front->widget() : nullptr;
}

}  // namespace

void message(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
             const QString &styleSheet)
{
    ScreenMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    makeFrameless(&box);
    box.setStyleSheet(styleSheet);
    box.exec();
}

void closeUnderFinger(QWidget *window)
{
    if (QGraphicsProxyWidget *proxy = window->graphicsProxyWidget())
        if (proxy->isVisible())
            if (auto *modality = proxy->scene()->findChild<SceneModality *>())
                modality->uncovered(proxy->sceneBoundingRect());
    window->close();
}

void scrollable(QLabel *label)
{
    QWidget *window = label->parentWidget();
    auto *area = new QScrollArea(window);
    // The label keeps its own frame; the program's style sheet would draw one
    // around the area as well.
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea { border: none; padding: 0px; }"));
    area->setWidgetResizable(true);
    area->setSizePolicy(label->sizePolicy());
    delete window->layout()->replaceWidget(label, area);
    area->setWidget(label);
}

bool DialogPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseDoubleClick:
    case QEvent::GraphicsSceneMouseMove:
    case QEvent::GraphicsSceneMouseRelease:
        if (qobject_cast<QGraphicsScene *>(watched))
            touchDown = static_cast<QGraphicsSceneMouseEvent *>(event)->buttons() != Qt::NoButton;
        return false;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // The keys go to the window in front: to a dialog as it shows (not
        // to the window beneath, where a key would press the opener again),
        // and back to the window beneath as it goes. Its item shows and
        // hides with the dialog, after this filter has seen the dialog's
        // show or hide.
        if (qobject_cast<QDialog *>(watched))
            if (QGraphicsProxyWidget *proxy = static_cast<QWidget *>(watched)->graphicsProxyWidget())
                if (QGraphicsProxyWidget *front = inFront(*proxy->scene(), [](QWidget *) { return true; })) {
                    // The main window's item is no window of the scene: it
                    // takes the keys by its focus alone.
                    proxy->scene()->setActivePanel(front);
                    front->setFocus(Qt::ActiveWindowFocusReason);
                }
        return false;
    default:
        break;
    }
    if ((type != QEvent::Show && type != QEvent::Resize) || !qobject_cast<QDialog *>(watched))
        return false;
    auto *dialog = static_cast<QWidget *>(watched);
    QGraphicsProxyWidget *proxy = dialog->graphicsProxyWidget();
    if (!proxy)
        return false;
    // The scene's item keeps the size limits it took from the dialog's
    // first layout: a message box that Qt narrows as it shows, wrapping its
    // text, would stay as wide as its unwrapped line in the scene. The
    // item keeps its own call that drops them protected; the layout item's
    // public one reaches it.
    if (proxy->size() != QSizeF(dialog->size())) {
        static_cast<QGraphicsLayoutItem *>(proxy)->updateGeometry();
        proxy->resize(dialog->size());
    }
    // Qt centres a dialog that the program did not move about its parent's
    // top-left corner as the physical screen has it, which the turned view
    // puts at the far corner, and only once its first show has given it its
    // size: such a dialog is kept in the middle, whatever its size becomes.
    static const char kCentred[] = "screenCentred";
    if (type == QEvent::Show) {
        proxy->setParentItem(nullptr);
        // Out of its parent's item the dialog stacks by its z value alone,
        // and the scene raises the window the operator last touched: the
        // dialog shown goes above them all.
        QGraphicsScene *scene = proxy->scene();
        qreal top = 0;
        for (QGraphicsItem *item : scene->items())
            if (item != proxy && !item->parentItem())
                top = std::max(top, item->zValue());
        proxy->setZValue(top + 1);
        // And it takes the next touch. A dialog opened by a button's handler
        // runs its loop from within the release of the touch on that button,
        // and until that release has been handled the scene leaves the
        // mouse grabbed by the button's window: the next press would go
        // there, past the dialog, wherever it lands, unless a move comes
        // before it to end the grab (a touch screen's finger, lifted and put
        // down again at the same place, makes none). A grab whose touch is
        // lifted is that of the release in hand, the opener's; a finger
        // still down (a slider or a list dragged as a message comes up)
        // keeps its grab, and its release reaches what it pressed.
        QGraphicsItem *grabber = scene->mouseGrabberItem();
        if (grabber && grabber != proxy && !touchDown)
            grabber->ungrabMouse();
        if (!dialog->testAttribute(Qt::WA_Moved))
            dialog->setProperty(kCentred, true);
    }
    if (dialog->property(kCentred).toBool())
        proxy->setPos((kWidth - dialog->width()) / 2, (kHeight - dialog->height()) / 2);
    else if (type == QEvent::Show)
        proxy->setPos(dialog->pos());
    return false;
}

void SceneModality::uncovered(const QRectF &place)
{
    lastUncovered = place;
    sinceUncovered.start();
}

bool SceneModality::eventFilter(QObject *watched, QEvent *event)
{
    // A press that is not let through grabs nothing, so the release and the
    // moves that follow it reach nothing either.
    const QEvent::Type type = event->type();
    if (type != QEvent::GraphicsSceneMousePress && type != QEvent::GraphicsSceneMouseDoubleClick)
        return false;
    const QPointF at = static_cast<QGraphicsSceneMouseEvent *>(event)->scenePos();
    // A touch this soon after a window went by itself was aimed at it: the
    // operator has not yet seen what lies beneath (a timed message's OK lies
    // over the main window's Print).
    if (sinceUncovered.isValid() && !sinceUncovered.hasExpired(kSeeingGoneMs) && lastUncovered.contains(at))
        return true;
    auto *scene = static_cast<QGraphicsScene *>(watched);
    QWidget *modal = modalInFront(*scene);
    if (!modal)
        return false;
    QGraphicsItem *item = scene->itemAt(at, QTransform());
    auto *proxy = item ? qgraphicsitem_cast<QGraphicsProxyWidget *>(item->topLevelItem()) : nullptr;
    // The windows a dialog opens are its children; QWidget::isAncestorOf
    // stops at a window's edge.
    for (QWidget *touched = proxy ? proxy->widget() : nullptr; touched; touched = touched->parentWidget())
        if (touched == modal)
            return false;
    return true;
}

}  // namespace Screen

FramelessDialog::FramelessDialog(QWidget *parent)
    : QDialog(parent)
{
}

void FramelessDialog::useForm(QLabel *title, QLabel *message, QPushButton *ok, QPushButton *cancel)
{
    titleLabel = title;
    messageLabel = message;
    okButton = ok;
    cancelButton = cancel;
    titleSize = title->font().pointSize();
    Screen::scrollable(messageLabel);
    Screen::coverScreen(this);
}

void FramelessDialog::setTitle(const QString &title)
{
    titleLabel->setText(title);
    fitTitle();
}

void FramelessDialog::showEvent(QShowEvent *event)
{
    // The style sheet's font (a bolder one) is the label's by now.
    fitTitle();
    QDialog::showEvent(event);
}

void FramelessDialog::fitTitle()
{
    // One line at the form's size where it fits; a longer title is drawn
    // smaller rather than cut at the screen's edges.
    titleLabel->ensurePolished();
    layout()->activate();
    const int room = titleLabel->contentsRect().width() - 2 * titleLabel->margin();
    QFont font = titleLabel->font();
    font.setPointSize(titleSize);
    while (font.pointSize() > kSmallestTitleSize && QFontMetrics(font).horizontalAdvance(titleLabel->text()) > room)
        font.setPointSize(font.pointSize() - 1);
    if (font != titleLabel->font())
        titleLabel->setFont(font);
}

void FramelessDialog::setMessage(const QString &message)
{
    messageLabel->setText(message);
}

void FramelessDialog::setRejectable(bool rejectable)
{
    if (!rejectable)
        cancelButton->hide();
}

void FramelessDialog::hideButtons()
{
    okButton->hide();
    cancelButton->hide();
}

void FramelessDialog::showButtons()
{
    okButton->show();
    cancelButton->show();
}
