/*
 * Checks ProgressDialog, whose constructor takes the parent, whether Cancel is offered, and
 * whether the 340 px image label is shown. Its buttons behave by run: after open() they emit
 * OkPressed or cancelPressed and leave the dialog up for its owner, while under exec() they end
 * the run with Accepted or Rejected and emit nothing. A close before the answer stands in for
 * Cancel once. A box with both buttons hidden refuses close and Escape until its owner ends it.
 * busyIndicator is static and alternates between two half circles on every call, across the whole
 * program.
 */
#include "app/shell/ProgressDialog.h"

#include "tests/app/shell/FormChildren.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/Patience.h"

#include <QAbstractEventDispatcher>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The click is synchronous, so it is used where no modal loop blocks the thread.
void click(QWidget &dialog, const char *name)
{
    QTest::mouseClick(button(dialog, name), Qt::LeftButton);
}

TEST(ProgressDialogTest, ShowsTheFormsTextsWithTheImageLabelOnlyWhenAsked)
{
    ProgressDialog withImage(nullptr, true, true);
    EXPECT_EQ(label(withImage, "titleLabel")->text(), QStringLiteral("Title"));
    EXPECT_EQ(label(withImage, "progressLabel")->text(), QStringLiteral("Message"));
    EXPECT_EQ(button(withImage, "okButton")->text(), QStringLiteral("OK"));
    EXPECT_EQ(button(withImage, "cancelButton")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(withImage.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(withImage.size(), QSize(480, 640));
    EXPECT_EQ(withImage.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(withImage.windowFlags() & Qt::FramelessWindowHint);
    // GetImageLabel hands out the form's own imageLabel child, not a copy.
    EXPECT_EQ(withImage.GetImageLabel(), label(withImage, "imageLabel"));
    EXPECT_FALSE(withImage.GetImageLabel()->isHidden());
    EXPECT_EQ(withImage.GetImageLabel()->minimumHeight(), 340);
    // Equal minimum and maximum fix the image area at 340 px high.
    EXPECT_EQ(withImage.GetImageLabel()->maximumHeight(), 340);

    // OK sits left of Cancel.
    auto *row = withImage.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
    ASSERT_NE(row, nullptr);
    // The order is the reverse of MessageDialog's, where Cancel sits left.
    EXPECT_LT(row->indexOf(button(withImage, "okButton")), row->indexOf(button(withImage, "cancelButton")));

    withImage.setTitle(QStringLiteral("Calibration"));
    withImage.setMessage(QStringLiteral("<h3>Place the card</h3>"));
    EXPECT_EQ(label(withImage, "titleLabel")->text(), QStringLiteral("Calibration"));
    EXPECT_EQ(label(withImage, "progressLabel")->text(), QStringLiteral("<h3>Place the card</h3>"));

    ProgressDialog withoutImage(nullptr, false, false);
    EXPECT_TRUE(withoutImage.GetImageLabel()->isHidden());
    // False as the second argument hides Cancel; OK stays.
    EXPECT_TRUE(button(withoutImage, "cancelButton")->isHidden());
    EXPECT_FALSE(button(withoutImage, "okButton")->isHidden());
}

TEST(ProgressDialogTest, ModelessButtonsEmitTheirSignalsAndLeaveTheDialogOpen)
{
    // Rejectable and without the image; the image flag plays no part in the button signals.
    ProgressDialog dialog(nullptr, true, false);
    QSignalSpy ok(&dialog, &ProgressDialog::OkPressed);
    QSignalSpy cancel(&dialog, &ProgressDialog::cancelPressed);
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());

    click(dialog, "okButton");
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(cancel.count(), 0);
    EXPECT_TRUE(dialog.isVisible());

    click(dialog, "cancelButton");
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_TRUE(dialog.isVisible());
    // Neither button called done(), so result() keeps its starting value, 0.
    EXPECT_EQ(dialog.result(), 0);
}

TEST(ProgressDialogTest, ExecEndsWithAcceptForOkAndRejectForCancelEvenAfterOpen)
{
    const struct {
        const char *button;
        int result;
    } cases[] = {{"okButton", QDialog::Accepted}, {"cancelButton", QDialog::Rejected}};
    qmtest::DialogAnswers patience;
    patience.start();
    for (const auto &c : cases) {
        // Each iteration builds a fresh dialog, so no answer carries over to the next case.
        ProgressDialog dialog(nullptr, true, true);
        QSignalSpy ok(&dialog, &ProgressDialog::OkPressed);
        QSignalSpy cancel(&dialog, &ProgressDialog::cancelPressed);
        // Shown modelessly first, then run modally: the modal run decides.
        dialog.open();
        // Capturing c by reference holds because exec() returns within this iteration.
        QTimer::singleShot(0, &dialog, [&dialog, &c] { click(dialog, c.button); });
        EXPECT_EQ(dialog.exec(), c.result) << c.button;
        EXPECT_FALSE(dialog.isVisible());
        // Under exec() the buttons end the run instead of emitting their signals.
        EXPECT_EQ(ok.count() + cancel.count(), 0) << c.button;
    }
}

// An owner's modeless run: every step advances the message with the spinner
// until the operator cancels, which stops the steps and closes the dialog.
TEST(ProgressDialogTest, AModelessRunAdvancesUntilCancelled)
{
    ProgressDialog dialog(nullptr, true, false);
    QTimer steps;
    int step = 0;
    // With the dialog as context, the slot stops firing once the dialog is destroyed; each step
    // writes "Step n " plus one half circle.
    QObject::connect(&steps, &QTimer::timeout, &dialog, [&] {
        ++step;
        dialog.setMessage(QStringLiteral("Step %1 ").arg(step) + ProgressDialog::busyIndicator());
    });
    QObject::connect(&dialog, &ProgressDialog::cancelPressed, &dialog, [&] {
        steps.stop();
        dialog.close();
    });
    dialog.open();
    steps.start(5);
    // At a 5 ms interval, three steps show the label being rewritten repeatedly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return step >= 3; }, qmtest::kPatienceMs));
    const QString message = label(dialog, "progressLabel")->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Step %1 ").arg(step))) << message.toStdString();
    // Both half circles are accepted, since busyIndicator's shared alternation may start on
    // either.
    EXPECT_TRUE(message.endsWith(QStringLiteral("\u25D0")) || message.endsWith(QStringLiteral("\u25D1")));

    click(dialog, "cancelButton");
    EXPECT_FALSE(steps.isActive());
    // No registered timers means stop() really unregistered it, not just cleared the active flag.
    EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(&steps).isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    const int stepsDone = step;
    QCoreApplication::processEvents();
    // Pending events handled after the cancel must add no step.
    EXPECT_EQ(step, stepsDone);
}

TEST(ProgressDialogTest, ButtonsHideShowDisableAndEnableTogether)
{
    ProgressDialog dialog(nullptr, false, false);
    QPushButton *ok = button(dialog, "okButton");
    QPushButton *cancel = button(dialog, "cancelButton");

    // As with MessageDialog, setRejectable alone leaves Cancel hidden until showButtons().
    dialog.setRejectable(true);
    EXPECT_TRUE(cancel->isHidden());
    dialog.showButtons();
    EXPECT_FALSE(ok->isHidden());
    EXPECT_FALSE(cancel->isHidden());
    dialog.hideButtons();
    EXPECT_TRUE(ok->isHidden());
    EXPECT_TRUE(cancel->isHidden());
    dialog.showButtons();

    dialog.disableButtons();
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    // The spy starts after the disable, so a disabled click must add nothing.
    QSignalSpy pressed(&dialog, &ProgressDialog::OkPressed);
    dialog.open();
    click(dialog, "okButton");
    EXPECT_EQ(pressed.count(), 0);

    dialog.enableButtons();
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    click(dialog, "okButton");
    // Re-enabled, one click gives exactly one OkPressed.
    EXPECT_EQ(pressed.count(), 1);
}

// A modeless run closed before its answer (the trigger closes the dialogs in
// front, a test's patience ends a dialog left open) ends as Cancel ends it,
// once: its owner goes on. A close after the answer, or of a run that offers
// no Cancel, only closes.
TEST(ProgressDialogTest, AModelessRunClosedBeforeItsAnswerEndsAsCancel)
{
    const struct {
        const char *name;
        bool rejectable;
        const char *answer;  // pressed before the close
        bool patience;       // the base class's done(Rejected) in place of a close
        int cancels;
    } cases[] = {
        {"closed", true, nullptr, false, 1},
        {"ended by the patience", true, nullptr, true, 1},
        {"closed after OK", true, "okButton", false, 0},
        {"closed after Cancel", true, "cancelButton", false, 1},
        {"closed without Cancel", false, nullptr, false, 0},
    };
    for (const auto &c : cases) {
        ProgressDialog dialog(nullptr, c.rejectable, false);
        QSignalSpy cancel(&dialog, &ProgressDialog::cancelPressed);
        dialog.open();
        if (c.answer)
            click(dialog, c.answer);
        if (c.patience)
            dialog.QDialog::done(QDialog::Rejected);
        else
            dialog.close();
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        // After Cancel the close adds nothing, so the count stays at the click's one signal.
        EXPECT_EQ(cancel.count(), c.cancels) << c.name;
    }
}

// A box that offers no button shows work that nothing stops: a close (the
// trigger closes the dialogs in front) or Escape leaves it up and answers
// nothing; its owner ends it. With a button shown again it closes again.
TEST(ProgressDialogTest, ABoxWithoutButtonsStaysUpUntilItsOwnerEndsIt)
{
    ProgressDialog dialog(nullptr, true, false);
    QSignalSpy cancel(&dialog, &ProgressDialog::cancelPressed);
    dialog.open();
    dialog.hideButtons();
    // close() returning false shows the buttonless box refused to close.
    EXPECT_FALSE(dialog.close());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(cancel.count(), 0);
    // accept() still ends it, since the owner ends such a box directly.
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());

    dialog.open();
    dialog.showButtons();
    // With Cancel shown again, a close succeeds and counts as one Cancel.
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(cancel.count(), 1);
}

TEST(ProgressDialogTest, BusyIndicatorAlternatesTheTwoHalfCircles)
{
    // Each call flips the shared state, so the first value depends on earlier calls, and the third
    // equals the first.
    const QString first = ProgressDialog::busyIndicator();
    const QString second = ProgressDialog::busyIndicator();
    const QString third = ProgressDialog::busyIndicator();
    const QString halves[] = {QStringLiteral("\u25D0"), QStringLiteral("\u25D1")};
    EXPECT_TRUE(first == halves[0] || first == halves[1]) << first.toStdString();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second == halves[0] || second == halves[1]) << second.toStdString();
    EXPECT_EQ(third, first);
}

}  // namespace
