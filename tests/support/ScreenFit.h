/*
 * Collects, as text lines, each way a window fails to fit the 480 x 640 screen. faults() first
 * checks that the window is top-level, in the scene and topmost when a view is given, and inside
 * the screen; walk() then descends the visible child widgets, flagging children outside their
 * parent and overlapping siblings, and check() measures each widget's text with its font and style
 * against the room it gets. Every finding goes through fault() into the list faults() clears at
 * its start. Screen positions pass through the proxy and the view's viewport transform when the
 * window sits in the scene, else through the window's own geometry.
 */
#pragma once

// Whether a window is usable on the device's 480 x 640 touch screen: it is a
// window of its own on that screen (in the main window's graphics scene when
// it belongs to it), every button it shows can be touched, every text it
// shows is whole, and no widget lies over another.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRubberBand>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace qmtest {

// Holds the window, the optional view and the findings; whether view is set decides every
// coordinate path below.
class ScreenFit
{
public:
    // Device screen size in pixels; screen() and picture() build their rectangles and image from
    // these two values.
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 640;

    // The screen is the main window's graphics view when the window lives in
    // its scene; without a view the window is a window of the screen itself.
    ScreenFit(QWidget *window, QGraphicsView *view) : window(window), view(view) {}

    // One line for each thing of the window that does not fit the screen.
    QStringList faults()
    {
        // Cleared first, so each call returns only its own findings.
        found.clear();
        // A child widget has no place of its own on the screen, so every other check is skipped
        // and only this finding is returned.
        if (!window->isWindow()) {
            fault(window, QStringLiteral("is no window of its own but a child of ")
                              + describe(window->parentWidget()));
            return found;
        }
        // Embedding by a proxy is required only when a view is given; without one this check does
        // not apply.
        if (view && !window->graphicsProxyWidget())
            fault(window, QStringLiteral("is not in the main window's scene"));
        // Only the item at the proxy's centre is compared, so what covers other parts of the
        // window is not looked at here.
        if (QGraphicsProxyWidget *proxy = window->graphicsProxyWidget(); proxy && view) {
            if (!proxy->isVisible())
                fault(window, QStringLiteral("is not shown in the scene"));
            else if (QGraphicsItem *top = topmostAt(proxy->mapToScene(proxy->rect().center())); top != proxy)
                fault(window, QStringLiteral("lies under another window"));
        }
        // windowOnScreen() includes the frame, so a frame reaching past the edge counts as
        // outside; screen() shrinks to the viewport when the view has a frame.
        if (!screen().contains(windowOnScreen()))
            fault(window, QStringLiteral("lies at ") + text(windowOnScreen()) + QStringLiteral(", outside the screen"));
        // Children are walked even when the window itself already lies outside the screen.
        walk(window);
        return found;
    }

    // Whether a window frame is drawn around the window: in the scene it
    // shows as a frame rectangle larger than the window.
    bool framed() const
    {
        // windowFrameRect equals rect when the proxy draws no frame decoration, so a difference
        // means a frame is drawn.
        if (const QGraphicsProxyWidget *proxy = window->graphicsProxyWidget(); proxy && view)
            return proxy->windowFrameRect() != proxy->rect();
        // Outside a scene only the window's own frameless flag decides.
        return !window->windowFlags().testFlag(Qt::FramelessWindowHint);
    }

    // The screen as the operator sees it with the window open.
    QImage picture() const
    {
        // A grab of the view shows the scene as rendered, with every window in it.
        if (view)
            return view->grab().toImage();
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        // Black marks the parts of the screen that no window covers.
        image.fill(Qt::black);
        QPainter painter(&image);
        QList<QWidget *> windows;
        // Climbs from the window through each parent's top-level window, prepending, so the
        // outermost window is painted first and the checked window last, on top of the others.
        for (QWidget *shown = window; shown; shown = shown->parentWidget() ? shown->parentWidget()->window() : nullptr)
            windows.prepend(shown);
        for (QWidget *shown : windows)
            painter.drawPixmap(shown->geometry().topLeft(), shown->grab());
        return image;
    }

    // Where the rectangle of the widget lies on the screen.
    QRect onScreen(QWidget *widget, const QRect &rect) const
    {
        // Into the window's coordinates first; widget must lie inside window for mapTo.
        const QRect inWindow(widget->mapTo(window, rect.topLeft()), rect.size());
        // In the scene the rectangle goes through the proxy into scene coordinates, then through
        // the view into screen pixels.
        if (QGraphicsProxyWidget *proxy = window->graphicsProxyWidget(); proxy && view)
            return onScreen(proxy->mapToScene(QRectF(inWindow)));
        // Otherwise the window's geometry places it, with no frame added.
        return inWindow.translated(window->geometry().topLeft());
    }

    // Where the window lies on the screen, with the frame the scene draws
    // around a window that has one.
    QRect windowOnScreen() const
    {
        if (QGraphicsProxyWidget *proxy = window->graphicsProxyWidget(); proxy && view)
            return onScreen(proxy->mapToScene(proxy->windowFrameRect()));
        // frameGeometry includes any frame around the window, matching the frame rectangle used in
        // the scene branch.
        return window->frameGeometry();
    }

private:
    // The item the operator sees at that point of the scene.
    QGraphicsItem *topmostAt(const QPointF &point) const
    {
        // Descending order lists the topmost item first; an empty list gives nullptr, which never
        // equals a proxy.
        const QList<QGraphicsItem *> under = view->scene()->items(point, Qt::IntersectsItemShape, Qt::DescendingOrder);
        return under.isEmpty() ? nullptr : under.first();
    }

    QRect onScreen(const QPolygonF &scene) const
    {
        // The bounding box of the mapped polygon, so a rotated or sheared view yields a larger
        // upright rectangle.
        const QRectF inViewport = view->viewportTransform().map(scene).boundingRect();
        // view->geometry() is relative to the view's parent, so this sum is a screen position when
        // that parent starts at the screen's origin.
        const QPoint viewport = view->viewport()->mapTo(view, QPoint(0, 0)) + view->geometry().topLeft();
        return QRectF(inViewport.translated(viewport)).toRect();
    }

    // The part of the screen that shows the scene: all of it, unless the
    // view draws a frame over its edges.
    QRect screen() const
    {
        // Without a view the whole screen is usable.
        const QRect whole(0, 0, kWidth, kHeight);
        if (!view)
            return whole;
        const QPoint viewport = view->viewport()->mapTo(view, QPoint(0, 0)) + view->geometry().topLeft();
        // The intersection with the viewport leaves out the view's frame and scroll bars.
        return whole & QRect(viewport, view->viewport()->size());
    }

    static QString text(const QRect &r)
    {
        // A 100 x 30 rectangle at (10, 20) reads "100 x 30 at (10, 20)".
        return QStringLiteral("%1 x %2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    }

    static QString describe(const QWidget *widget)
    {
        if (!widget)
            return QStringLiteral("nothing");
        // Class name plus object name, so a finding tells apart widgets of the same class.
        QString name = QString::fromLatin1(widget->metaObject()->className());
        if (!widget->objectName().isEmpty())
            name += QLatin1Char(' ') + widget->objectName();
        return name;
    }

    void fault(const QWidget *widget, const QString &what)
    {
        // One line per finding, headed by the widget it concerns.
        found.append(describe(widget) + QLatin1Char(' ') + what);
    }

    // Widgets whose inside is drawn and laid out by Qt itself: their parts
    // are checked as a whole.
    static bool isCompound(const QWidget *widget)
    {
        // walk() does not enter these, so their internal child widgets are not flagged as
        // overlapping or outside.
        return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
               || qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QTabBar *>(widget)
               || qobject_cast<const QProgressBar *>(widget);
    }

    static QList<QWidget *> shownChildren(const QWidget *parent)
    {
        QList<QWidget *> children;
        // Direct children only, since walk() recurses for deeper ones; hidden widgets, separate
        // windows and rubber bands, which are drawn over others, are left out.
        for (QWidget *child : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && child->isVisible() && !qobject_cast<QRubberBand *>(child))
                children.append(child);
        return children;
    }

    void walk(QWidget *parent)
    {
        const QList<QWidget *> children = shownChildren(parent);
        // A scroll area's viewport may hold a child larger than itself, reached by scrolling, so
        // containment is not required there.
        const bool scrolled = qobject_cast<QScrollArea *>(parent->parentWidget())
                              && static_cast<QScrollArea *>(parent->parentWidget())->viewport() == parent;
        for (int i = 0; i < children.size(); ++i) {
            QWidget *child = children[i];
            // Child geometry is in the parent's coordinates, hence the comparison with
            // parent->rect().
            if (!scrolled && !parent->rect().contains(child->geometry()))
                fault(child, text(child->geometry()) + QStringLiteral(" reaches out of ") + describe(parent)
                                 + QStringLiteral(" (") + text(parent->rect()) + QLatin1Char(')'));
            // A tab widget's bar stands on its pages' frame by design.
            if (!qobject_cast<QTabWidget *>(parent))
                for (int j = i + 1; j < children.size(); ++j)
                    if (child->geometry().intersects(children[j]->geometry()))
                        fault(child, text(child->geometry()) + QStringLiteral(" overlaps ") + describe(children[j])
                                         + QLatin1Char(' ') + text(children[j]->geometry()));
            // Each child is checked before its own children are walked.
            check(child);
            // A scroll area's content hangs under its viewport, so the walk goes on there; a
            // scroll area without content is compound and not entered.
            if (auto *area = qobject_cast<QScrollArea *>(child); area && area->widget())
                walk(area->viewport());
            else if (!isCompound(child))
                walk(child);
        }
    }

    void check(QWidget *widget)
    {
        // Only push buttons must be 40 px each way, so check and radio boxes may be smaller: a 36
        // x 48 push button fails as 36 < 40.
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (!screen().contains(onScreen(button, button->rect())))
                fault(button, QStringLiteral("is at ") + text(onScreen(button, button->rect()))
                                  + QStringLiteral(" on the screen, out of reach"));
            else if (qobject_cast<QPushButton *>(button)
                     && (button->width() < kSmallestTouch || button->height() < kSmallestTouch))
                fault(button, QStringLiteral("is %1 x %2 px, too small to touch").arg(button->width()).arg(button->height()));
            // Text is checked even for a button out of reach, so both findings can appear.
            checkButtonText(button);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            checkLabel(label);
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
            checkSpinBox(spin);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            checkComboBox(combo);
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            checkLineEdit(edit, edit->text());
        } else if (auto *bar = qobject_cast<QTabBar *>(widget)) {
            checkTabs(bar);
        } else if (auto *table = qobject_cast<QTableView *>(widget)) {
            checkTable(table);
        } else if (auto *browser = qobject_cast<QTextEdit *>(widget)) {
            checkTextView(browser);
        } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            // Title width plus 40 px for the check indicator when checkable; the title's height is
            // not checked.
            const int need = box->fontMetrics().horizontalAdvance(box->title()) + (box->isCheckable() ? 40 : 0);
            if (need > box->width())
                fault(box, QStringLiteral("title \"%1\" needs %2 px of %3").arg(box->title()).arg(need).arg(box->width()));
        }
    }

    void checkFits(const QWidget *widget, const QString &shown, const QSize &need, const QRect &room)
    {
        // Either dimension over the room is a finding; the message cuts the text to 60 characters.
        if (need.width() > room.width() || need.height() > room.height())
            fault(widget, QStringLiteral("text \"%1\" needs %2 x %3 px, has %4 x %5")
                              .arg(shown.left(60))
                              .arg(need.width())
                              .arg(need.height())
                              .arg(room.width())
                              .arg(room.height()));
    }

    void checkButtonText(QAbstractButton *button)
    {
        QString shown = button->text();
        // Drops mnemonic ampersands but keeps a doubled one as a literal, by hiding it as \x01
        // first: "Save && &Quit" becomes "Save & Quit".
        shown.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
        if (shown.isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        // The style computes the contents area from an option built like the button's own, so the
        // room follows the style's frame and indicator sizes.
        const QRect room = button->style()->subElementRect(contents, &option, button);
        const QFontMetrics metrics = button->fontMetrics();
        QSize need = metrics.size(Qt::TextSingleLine, shown);
        // The icon and 4 px of spacing are added only for push buttons.
        if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
            need.rwidth() += button->iconSize().width() + 4;
        checkFits(button, shown, need, room);
    }

    void checkLabel(QLabel *label)
    {
        // Labels showing a pixmap are skipped, as are empty ones.
        if (label->text().isEmpty() || (!label->pixmap().isNull()))
            return;
        const int margin = label->margin();
        // contentsRect already excludes the frame; the label margin is removed on every side.
        QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        // AutoText is treated as rich whenever Qt::mightBeRichText says so, matching how the label
        // itself decides.
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich) {
            QTextDocument document;
            document.setDocumentMargin(0);
            document.setDefaultFont(label->font());
            document.setHtml(label->text());
            // Without wrapping the document lays out unbounded, so idealWidth is its longest line.
            if (label->wordWrap())
                document.setTextWidth(room.width());
            // Rounded up, so a fractional width over the room counts as a finding.
            const QSize need(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
            checkFits(label, label->text(), need, room);
            return;
        }
        const QFontMetrics metrics = label->fontMetrics();
        if (!label->wordWrap() && !label->text().contains(QLatin1Char('\n'))) {
            // One line is whole when its glyphs are: a large letter may
            // fill its box to the edges.
            const QSize need = metrics.tightBoundingRect(label->text()).size();
            checkFits(label, label->text(), need, room);
            return;
        }
        // Wrapped or multi-line text is laid out at the room's width in a box tall enough never to
        // limit it, so only its height can grow.
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        const QRect need = metrics.boundingRect(QRect(0, 0, room.width(), 100000), flags, label->text());
        checkFits(label, label->text(), need.size(), room);
    }

    // The line edit of a spin box holds the value between the box's buttons.
    void checkLineEdit(QWidget *owner, QLineEdit *edit, const QStringList &texts)
    {
        // textMargins are extra margins set on the edit and take room from the text.
        const QMargins margins = edit->textMargins();
        // The edit keeps two pixels each side of its text.
        const QRect room = edit->contentsRect().marginsRemoved(margins).adjusted(2, 0, -2, 0);
        // Each text is checked on its own, all charged to owner, so a spin box finding names the
        // spin box.
        for (const QString &shown : texts)
            checkFits(owner, shown, edit->fontMetrics().size(Qt::TextSingleLine, shown), room);
    }

    void checkLineEdit(QLineEdit *edit, const QString &shown)
    {
        // An empty edit has nothing to measure.
        if (!shown.isEmpty())
            checkLineEdit(edit, edit, {shown});
    }

    void checkSpinBox(QAbstractSpinBox *spin)
    {
        // The current text plus the forms of the minimum and maximum, so the widest extreme must
        // fit even when not shown; a range of -100 to 100 with suffix " mm" checks "-100 mm".
        QStringList texts{spin->text()};
        if (auto *box = qobject_cast<QSpinBox *>(spin)) {
            for (int value : {box->minimum(), box->maximum()})
                texts.append(box->prefix() + QString::number(value) + box->suffix());
        } else if (auto *box = qobject_cast<QDoubleSpinBox *>(spin)) {
            for (double value : {box->minimum(), box->maximum()})
                texts.append(box->prefix() + box->locale().toString(value, 'f', box->decimals()) + box->suffix());
        }
        // Only the spin box's internal line edit holds text; without one nothing is checked.
        if (auto *edit = spin->findChild<QLineEdit *>())
            checkLineEdit(spin, edit, texts);
    }

    void checkComboBox(QComboBox *combo)
    {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        // The style's edit-field rectangle leaves out the drop-down arrow.
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                                          combo);
        // Every item is checked, not just the one currently shown.
        for (int i = 0; i < combo->count(); ++i)
            checkFits(combo, combo->itemText(i), combo->fontMetrics().size(Qt::TextSingleLine, combo->itemText(i)),
                      room);
    }

    // The size a tab asks for its text, which the bar keeps to itself.
    struct TabSize : QTabBar {
        // tabSizeHint is protected; taking its address through a derived type makes it callable on
        // any bar.
        static QSize of(const QTabBar *bar, int tab) { return (bar->*(&TabSize::tabSizeHint))(tab); }
    };

    void checkTabs(QTabBar *bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            // A tab outside the bar is reported alone; only tabs inside are compared with their
            // size hint.
            if (!bar->rect().contains(tab))
                fault(bar, QStringLiteral("tab \"%1\" at %2 lies out of the bar (%3)")
                               .arg(bar->tabText(i), text(tab), text(bar->rect())));
            else if (tab.width() < TabSize::of(bar, i).width())
                fault(bar, QStringLiteral("tab \"%1\" is %2 px wide, its text needs %3")
                               .arg(bar->tabText(i))
                               .arg(tab.width())
                               .arg(TabSize::of(bar, i).width()));
        }
    }

    // Every column lies within the table's width, every header shows its
    // title, and every row is high enough for its cells (a table that wraps
    // its text wraps it at word boundaries or anywhere in a long word).
    void checkTable(QTableView *table)
    {
        QHeaderView *header = table->horizontalHeader();
        // length() is the sum of visible section sizes, compared with the width the viewport
        // shows.
        if (header->length() > table->viewport()->width())
            fault(table, QStringLiteral("columns need %1 px, the table shows %2")
                             .arg(header->length())
                             .arg(table->viewport()->width()));
        // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, so it is
        // called through the base pointer.
        QAbstractItemView *cells = table;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            // With wrapping the cells may wrap, so only the header's hint counts; otherwise the
            // widest cell or the header, whichever needs more.
            const int need = table->wordWrap() ? header->sectionSizeHint(column)
                                               : std::max(cells->sizeHintForColumn(column),
                                                          header->sectionSizeHint(column));
            if (need > header->sectionSize(column))
                fault(table, QStringLiteral("column %1 (\"%2\") is %3 px wide, its text needs %4")
                                 .arg(column)
                                 .arg(table->model()->headerData(column, Qt::Horizontal).toString())
                                 .arg(header->sectionSize(column))
                                 .arg(need));
        }
        const QFontMetrics metrics(table->font());
        // Wrapped text may break at whitespace or a zero-width space.
        static const QRegularExpression breaks(QStringLiteral("[\\s\\x{200B}]+"));
        for (int row = 0; row < table->model()->rowCount(); ++row)
            for (int column = 0; column < header->count(); ++column) {
                if (header->isSectionHidden(column))
                    continue;
                const QString shown = table->model()->index(row, column).data().toString();
                // The text gets the column width less 6 px of cell margins.
                const int width = header->sectionSize(column) - kCellMargins;
                // Wrapped, each word must fit alone; unwrapped, the whole text must fit on one
                // line.
                const QStringList words = table->wordWrap() ? shown.split(breaks, Qt::SkipEmptyParts)
                                                            : QStringList{shown};
                for (const QString &word : words)
                    if (metrics.horizontalAdvance(word) > width)
                        fault(table, QStringLiteral("cell %1, %2: \"%3\" needs %4 px, has %5")
                                         .arg(row)
                                         .arg(column)
                                         .arg(word)
                                         .arg(metrics.horizontalAdvance(word))
                                         .arg(width));
                const int flags = table->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
                // Height is measured at the usable width, so a wrapped cell shows how many lines
                // it takes.
                const int height = metrics.boundingRect(QRect(0, 0, width, 100000), flags, shown).height();
                if (height > table->rowHeight(row))
                    fault(table, QStringLiteral("cell %1, %2: \"%3\" needs %4 px of height, has %5")
                                     .arg(row)
                                     .arg(column)
                                     .arg(shown)
                                     .arg(height)
                                     .arg(table->rowHeight(row)));
            }
    }

    // What a table cell adds to its text's width: the margins each side.
    static constexpr int kCellMargins = 6;

    // Text that cannot be scrolled must fit; text that can must not be too
    // small to read on the device.
    void checkTextView(QTextEdit *view)
    {
        const QSize need = view->document()->size().toSize();
        const QSize room = view->viewport()->size();
        // Overflow counts only on an axis whose scroll bar is always off; otherwise the text can
        // be scrolled into view.
        const bool cut = (view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && need.height() > room.height())
                         || (view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && need.width() > room.width());
        if (cut)
            checkFits(view, view->toPlainText(), need, QRect(QPoint(0, 0), room));
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextFragment piece = fragment.fragment();
                if (piece.text().trimmed().isEmpty())
                    continue;
                // resolve fills the fragment's unset font properties from the document's default
                // font.
                const QFont font = piece.charFormat().font().resolve(view->document()->defaultFont());
                const int pixels = QFontInfo(font).pixelSize();
                if (pixels < kSmallestText) {
                    fault(view, QStringLiteral("shows \"%1\" in %2-px text").arg(piece.text().left(40)).arg(pixels));
                    // Stops at the first small fragment, so a view reports at most one such
                    // finding.
                    return;
                }
            }
    }

    // The smallest push button a finger hits.
    static constexpr int kSmallestTouch = 40;

    // The smallest text read at arm's length on the device's screen.
    static constexpr int kSmallestText = 14;

    // Not owned; both must outlive this object.
    QWidget *window;
    QGraphicsView *view;
    // Filled by fault() and cleared at each faults() call.
    QStringList found;
};

}  // namespace qmtest
