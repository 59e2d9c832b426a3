#include "app/shell/FramelessDialog.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/ProgressDialog.h"

#include "tests/app/shell/FormChildren.h"
#include "tests/app/shell/VerifierInspector.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/ScreenFit.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowSystemScreen.h"

#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The look both dialogs' forms give their title, message and buttons.
void expectTheSharedLook(QDialog &dialog, const char *messageName)
{
    SCOPED_TRACE(dialog.metaObject()->className());
    EXPECT_EQ(dialog.font().pointSize(), 18);
    EXPECT_TRUE(dialog.isModal());

    QLabel *title = label(dialog, "titleLabel");
    EXPECT_EQ(title->maximumHeight(), 50);
    EXPECT_EQ(title->font().pointSize(), 22);
    EXPECT_FALSE(title->font().bold());
    EXPECT_EQ(title->frameShape(), QFrame::Box);
    EXPECT_EQ(title->frameShadow(), QFrame::Plain);
    EXPECT_EQ(title->lineWidth(), 3);
    EXPECT_EQ(title->alignment(), Qt::AlignCenter);

    QLabel *message = label(dialog, messageName);
    EXPECT_EQ(message->font().pointSize(), 16);
    EXPECT_EQ(message->styleSheet(), QStringLiteral("background-color:white; color:black"));
    EXPECT_TRUE(message->hasScaledContents());
    EXPECT_EQ(message->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(message->wordWrap());
    EXPECT_EQ(message->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(message->textFormat(), Qt::RichText);

    for (const char *name : {"okButton", "cancelButton"}) {
        QPushButton *b = button(dialog, name);
        EXPECT_EQ(b->minimumHeight(), 50) << name;
        EXPECT_EQ(b->maximumHeight(), 100) << name;
        EXPECT_EQ(b->font().pointSize(), 20) << name;
        EXPECT_TRUE(b->font().bold()) << name;
    }
}

TEST(FramelessDialogTest, MessageAndProgressDialogsShareTheLookOfTheirForms)
{
    MessageDialog message(nullptr);
    expectTheSharedLook(message, "messageLabel");
    ProgressDialog progress(nullptr, true, true);
    expectTheSharedLook(progress, "progressLabel");
    EXPECT_TRUE(label(progress, "imageLabel")->text().isEmpty());
}

// Messages as long as a failure that names a file, a command's error output
// or a bundle's member can make them: many lines, and one word longer than
// the screen is wide.
const QString kManyLines = QStringLiteral("The bundle holds a file that is not a debug bundle's. ").repeated(40);
const QString kLongWord = QStringLiteral("./debug/") + QStringLiteral("x").repeated(300);

// The layouts done and the scroll bars shown or hidden as the text needs,
// which a scroll area does a moment after the layout.
void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// The dialog's buttons are whole: full size, label shown, on the screen.
void expectWholeButtons(QWidget &dialog)
{
    for (const char *name : {"okButton", "cancelButton"}) {
        QPushButton *b = button(dialog, name);
        EXPECT_GE(b->height(), 50) << name;
        EXPECT_TRUE(dialog.rect().contains(QRect(b->mapTo(&dialog, QPoint(0, 0)), b->size()))) << name;
    }
}

TEST(FramelessDialogTest, AMessageOfAnyLengthScrollsAboveWholeButtons)
{
    for (const QString &text : {kManyLines, kLongWord, kManyLines + kLongWord}) {
        MessageDialog message(nullptr, true);
        ProgressDialog progress(nullptr, true, true);
        for (FramelessDialog *dialog :
             {static_cast<FramelessDialog *>(&message), static_cast<FramelessDialog *>(&progress)}) {
            SCOPED_TRACE(dialog->metaObject()->className());
            dialog->setMessage(text);
            dialog->show();
            settle();
            const QStringList faults = qmtest::ScreenFit(dialog, nullptr).faults();
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            expectWholeButtons(*dialog);
            // The text is whole in its scroll area, which shows the part that
            // fits.
            QLabel *shown = label(*dialog, dialog == &message ? "messageLabel" : "progressLabel");
            auto *area = qobject_cast<QScrollArea *>(shown->parentWidget()->parentWidget());
            ASSERT_NE(area, nullptr);
            EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
            EXPECT_TRUE(shown->height() > area->viewport()->height() || shown->width() > area->viewport()->width());
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
                const int hidden = bar->orientation() == Qt::Vertical ? shown->height() - area->viewport()->height()
                                                                      : shown->width() - area->viewport()->width();
                if (hidden > 0) {
                    EXPECT_TRUE(bar->isVisible()) << bar->orientation();
                    EXPECT_EQ(bar->maximum(), hidden);
                }
            }
            dialog->hide();
        }
    }
}

TEST(FramelessDialogTest, AShortMessageFillsItsPlaceWithoutScrolling)
{
    MessageDialog message(nullptr, true);
    message.setMessage(QStringLiteral("<h1>Calibration Successful</h1>"));
    message.show();
    settle();
    QLabel *shown = label(message, "messageLabel");
    auto *area = qobject_cast<QScrollArea *>(shown->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(shown->size(), area->viewport()->size());
    expectWholeButtons(message);
}

// Qt sizes a message box for the window system's screen, which on the device
// is its own: 480 x 640. Whatever the text, the box lies on that screen with
// its OK button whole.
TEST(FramelessDialogTest, AMessageBoxOfAnyLengthFitsTheDevicesScreen)
{
    qmtest::onDeviceScreen([] {
        for (const QString &text : {QStringLiteral("Ready to proceed"), kManyLines, kLongWord}) {
            QWidget screen;
            Screen::coverScreen(&screen);
            screen.show();
            QStringList faults;
            bool okShown = false;
            qmtest::DialogAnswers patience;
            patience.start();
            QTimer::singleShot(0, [&] {
                auto *box = qmtest::visibleWidget<QMessageBox>();
                ASSERT_NE(box, nullptr);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                faults = qmtest::ScreenFit(box, nullptr).faults();
                QAbstractButton *ok = box->button(QMessageBox::Ok);
                okShown = ok->isVisible() && !ok->text().isEmpty();
                ok->click();
            });
            Screen::message(&screen, QMessageBox::Information, QStringLiteral("Title"), text);
            SCOPED_TRACE(text.left(40).toStdString());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(okShown);
        }
        // The binary's engine starts in this process too.
        QuilmarkVerifierInspector::endEngine();
    });
}

}  // namespace
