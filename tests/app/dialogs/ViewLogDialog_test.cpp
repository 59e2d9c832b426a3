/*
 * Tests that ViewLogDialog shows the entries written by Utilities::Log as literal plain text, one
 * per line. The log is read when the dialog is built, so entries logged afterwards appear only in
 * a later dialog. A missing log file gives an empty view.
 */
#include "app/dialogs/ViewLogDialog.h"
#include "app/shell/Utilities.h"

#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/Screenshot.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using ViewLogTest = SettingsDialogTest;

QString shown(ViewLogDialog &dialog)
{
    // Plain text is what is displayed, so markup rendered as HTML would lose its tags here.
    return child<QTextBrowser>(dialog, "textBrowser")->toPlainText();
}

TEST_F(ViewLogTest, ShowsTheLogAsPlainText)
{
    Utilities::Log("first entry");
    // Tags, an entity and an image must show literally and not be interpreted.
    Utilities::Log("<b>x</b> &amp; <img src=\"y\">");
    ViewLogDialog dialog;
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    const QStringList lines = shown(dialog).split(QLatin1Char('\n'));
    // Two entries plus the empty string after the final newline make three parts.
    ASSERT_EQ(lines.size(), 3);
    // Only the end is compared because each line carries a prefix before ": ".
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(": first entry"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(": <b>x</b> &amp; <img src=\"y\">"))) << lines.at(1).toStdString();
    EXPECT_EQ(lines.at(2), QString());
    dialog.show();
    qmtest::saveScreenshot(&dialog, QStringLiteral("log-viewer"));
    QSignalSpy finished(&dialog, &QDialog::finished);
    child<QPushButton>(dialog, "closeButton")->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
}

TEST_F(ViewLogTest, EntriesLoggedLaterAppearOnReopening)
{
    Utilities::Log("before");
    ViewLogDialog first;
    // The first dialog has already read the log, so this entry must not reach it.
    Utilities::Log("after");
    EXPECT_TRUE(shown(first).contains(QStringLiteral(": before")));
    EXPECT_FALSE(shown(first).contains(QStringLiteral("after")));
    ViewLogDialog second;
    EXPECT_TRUE(shown(second).contains(QStringLiteral(": before")));
    EXPECT_TRUE(shown(second).contains(QStringLiteral(": after")));
}

TEST_F(ViewLogTest, AMissingLogGivesAnEmptyView)
{
    // The fixture starts without a log file, so this checks the missing-file case.
    ASSERT_FALSE(QFile::exists(config().getLogFilePath()));
    ViewLogDialog dialog;
    EXPECT_EQ(shown(dialog), QString());
}

}  // namespace
