/*
 * Exercises the advanced settings password dialog through its keypad signal and its Submit and
 * Cancel buttons. Keypad values append to the masked entry, "?" removes the last character and "!"
 * clears it. Submit with anything but the factory password 352 shows an error box, clears the
 * entry and keeps the dialog open. Submitting 352 finishes the dialog with result 1, and Cancel
 * finishes it with 0.
 */
#include "app/dialogs/PasswordDialog.h"
#include "app/shell/Configuration.h"
#include "app/shell/zltKeyboard.h"

#include "tests/support/MessageBoxAnswer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/support/WidgetLookup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// work is declared before dialog, so the temporary folder is created before the dialog and
// destroyed after it.
class PasswordDialogTest : public ::testing::Test
{
protected:
    // The factory configuration in a fresh working folder: the password is
    // the new device's "352".
    void SetUp() override { Configuration::getInstance().reload(); }

    // findChild returns the first matching child, or null when there is none.
    QLineEdit *entry() const { return dialog.findChild<QLineEdit *>(); }
    zltKeyboard *keypad() const { return dialog.findChild<zltKeyboard *>(); }

    // Submits the entry; an error box that comes up is read and closed.
    QString submit() { return qmtest::pressReadingMessageBox(qmtest::buttonNamed(&dialog, QStringLiteral("Submit"))); }

    qmtest::TempDir work;
    PasswordDialog dialog;
};

TEST_F(PasswordDialogTest, KeypadKeysBuildTheEntry)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Advanced Settings Password"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("PasswordDialogUi"));
    EXPECT_EQ(entry()->echoMode(), QLineEdit::Password);
    for (const char *key : {"3", "5", "2", "9"})
        emit keypad()->returnValueChanged(QLatin1String(key));
    EXPECT_EQ(entry()->text(), QStringLiteral("3529"));
    qmtest::saveScreenshot(&dialog, QStringLiteral("password-dialog"));
    // "?" drops the last character: 3529 becomes 352.
    emit keypad()->returnValueChanged(QStringLiteral("?"));
    EXPECT_EQ(entry()->text(), QStringLiteral("352"));
    emit keypad()->returnValueChanged(QStringLiteral("!"));
    EXPECT_EQ(entry()->text(), QString());
    // Backspace on an empty entry leaves it empty.
    emit keypad()->returnValueChanged(QStringLiteral("?"));
    EXPECT_EQ(entry()->text(), QString());
}

TEST_F(PasswordDialogTest, OnlyThePasswordFinishesTheDialogWithOne)
{
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    const QString error =
        QStringLiteral("Error: <font size = 8 color = black >Password is incorrect. Please try again.</font>");
    // The empty entry, the password with a digit added, a prefix of it and its digits reordered
    // are all refused.
    for (const char *wrong : {"", "3520", "35", "253"}) {
        entry()->setText(QLatin1String(wrong));
        EXPECT_EQ(submit(), error) << wrong;
        EXPECT_EQ(entry()->text(), QString());
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(finished.count(), 0);
    entry()->setText(QStringLiteral("352"));
    EXPECT_EQ(submit(), QString());
    ASSERT_EQ(finished.count(), 1);
    // The finished signal's only argument is the result code, here 1.
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PasswordDialogTest, CancelFinishesWithZero)
{
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    entry()->setText(QStringLiteral("352"));
    qmtest::buttonNamed(&dialog, QStringLiteral("Cancel"))->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_EQ(dialog.result(), 0);
}

}  // namespace
