/*
 * Checks that MessageDialog loads its form's texts and a frameless, application-modal 480x640
 * window, and that exec() returns Accepted for OK and Rejected for Cancel. It also checks that a
 * rejectable flag only reaches the Cancel button through showButtons(), that setPixmap puts the
 * picture in the message label, and that closeWindow ends both a shown dialog and an exec() run.
 * Modal runs block the test thread, so each answer is queued on a zero-delay timer that fires
 * inside the dialog's own event loop.
 */
#include "app/shell/MessageDialog.h"

#include "tests/app/shell/FormChildren.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/Patience.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Clicks the button once the dialog's own event loop runs.
void clickWhenShown(QWidget &dialog, const char *name)
{
    // A zero-delay single shot runs only once an event loop handles events, which here is the loop
    // inside exec(). With the dialog as receiver, the timer is dropped if the dialog dies first. A
    // failed ASSERT returns from the lambda alone and skips the click.
    QTimer::singleShot(0, &dialog, [&dialog, name] {
        ASSERT_TRUE(dialog.isVisible());
        QTest::mouseClick(button(dialog, name), Qt::LeftButton);
    });
}

TEST(MessageDialogTest, ShowsTheFormsTextsAndFillsTheScreenWithoutFrame)
{
    // Built with a parent only, it keeps Cancel visible, as the hidden checks below show.
    MessageDialog dialog(nullptr);
    EXPECT_EQ(label(dialog, "titleLabel")->text(), QStringLiteral("Title"));
    EXPECT_EQ(label(dialog, "messageLabel")->text(), QStringLiteral("Message"));
    EXPECT_EQ(button(dialog, "okButton")->text(), QStringLiteral("OK"));
    EXPECT_EQ(button(dialog, "cancelButton")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(dialog.size(), QSize(480, 640));
    // Maximum equal to the size means the layout cannot grow the dialog past 480x640.
    EXPECT_EQ(dialog.maximumSize(), QSize(480, 640));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(button(dialog, "okButton")->isHidden());
    EXPECT_FALSE(button(dialog, "cancelButton")->isHidden());

    // Cancel sits left of OK.
    auto *row = dialog.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
    ASSERT_NE(row, nullptr);
    EXPECT_LT(row->indexOf(button(dialog, "cancelButton")), row->indexOf(button(dialog, "okButton")));
    // Rich text makes the label render the markup set below, while text() still returns it
    // unchanged.
    EXPECT_EQ(label(dialog, "messageLabel")->textFormat(), Qt::RichText);

    // Setters write straight into the form's labels, so the texts change with no show or event
    // loop.
    dialog.setTitle(QStringLiteral("Database"));
    dialog.setMessage(QStringLiteral("<h2>Database check failed</h2>"));
    EXPECT_EQ(label(dialog, "titleLabel")->text(), QStringLiteral("Database"));
    EXPECT_EQ(label(dialog, "messageLabel")->text(), QStringLiteral("<h2>Database check failed</h2>"));
}

TEST(MessageDialogTest, ExecReturnsAcceptedForOkAndRejectedForCancel)
{
    const struct {
        const char *button;
        int result;
    } cases[] = {{"okButton", QDialog::Accepted}, {"cancelButton", QDialog::Rejected}};
    qmtest::DialogAnswers patience;
    patience.start();
    for (const auto &c : cases) {
        // With true as the second argument Cancel is shown, so its click can reach the dialog.
        MessageDialog dialog(nullptr, true);
        clickWhenShown(dialog, c.button);
        EXPECT_EQ(dialog.exec(), c.result) << c.button;
        // Returning from exec() leaves the dialog hidden whichever button ended it.
        EXPECT_FALSE(dialog.isVisible());
    }
}

// With the main window as parent the frameless dialog covers it from its top
// left corner and still returns the button's result.
TEST(MessageDialogTest, RunsOverItsParentWindow)
{
    QWidget window;
    window.resize(480, 640);
    window.show();
    // False keeps Cancel hidden, so only OK is clicked here.
    MessageDialog dialog(&window, false);
    EXPECT_EQ(dialog.size(), QSize(480, 640));
    qmtest::DialogAnswers patience;
    patience.start();
    clickWhenShown(dialog, "okButton");
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Checked after exec() returns, when the run has placed and shown the dialog.
    EXPECT_EQ(dialog.geometry().topLeft(), QPoint(0, 0));
}

TEST(MessageDialogTest, NotRejectableHidesCancelUntilTheButtonsAreShownAgain)
{
    MessageDialog dialog(nullptr, false);
    EXPECT_TRUE(button(dialog, "cancelButton")->isHidden());
    EXPECT_FALSE(button(dialog, "okButton")->isHidden());

    // setRejectable alone does not unhide Cancel; the next showButtons() applies it.
    dialog.setRejectable(true);
    EXPECT_TRUE(button(dialog, "cancelButton")->isHidden());

    dialog.showButtons();
    EXPECT_FALSE(button(dialog, "cancelButton")->isHidden());

    // hideButtons hides both buttons, and showButtons then brings back Cancel only because the
    // dialog is now rejectable.
    dialog.hideButtons();
    EXPECT_TRUE(button(dialog, "okButton")->isHidden());
    EXPECT_TRUE(button(dialog, "cancelButton")->isHidden());
    dialog.showButtons();
    EXPECT_FALSE(button(dialog, "okButton")->isHidden());
    EXPECT_FALSE(button(dialog, "cancelButton")->isHidden());
}

TEST(MessageDialogTest, ShowsAPictureInPlaceOfTheMessage)
{
    MessageDialog dialog(nullptr);
    QPixmap picture(40, 30);
    picture.fill(Qt::red);
    // The picture replaces the message in messageLabel, kept at its 40x30 size.
    dialog.setPixmap(picture);
    const QPixmap shown = label(dialog, "messageLabel")->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(40, 30));
    // Pixel (5, 5) lies inside the 40x30 picture, so it must carry the fill colour.
    EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST(MessageDialogTest, CloseWindowEndsAModelessAndAModalRun)
{
    MessageDialog shown(nullptr);
    shown.show();
    ASSERT_TRUE(shown.isVisible());
    QTimer::singleShot(10, &shown, &MessageDialog::closeWindow);
    // qWaitFor spins the event loop, so the 10 ms timer can fire while the modeless dialog is
    // shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isVisible(); }, qmtest::kPatienceMs));

    MessageDialog waiting(nullptr);
    // With no buttons, only closeWindow can end this modal run, and it ends it as Rejected.
    waiting.hideButtons();
    qmtest::DialogAnswers patience;
    patience.start();
    QTimer::singleShot(10, &waiting, &MessageDialog::closeWindow);
    EXPECT_EQ(waiting.exec(), QDialog::Rejected);
}

}  // namespace
