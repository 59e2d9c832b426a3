/*
 * Tests the database dialog's compact button against a SQLite file filled with verification
 * results and 40 KB images. The fixture puts the factory database in place, then starts a watcher
 * that reads each visible message box. A box with a visible OK is a final message: its text is
 * recorded and the box closed. A box without one is the compacting notice: it is counted and shot
 * once. Tests fill rows over a named connection of their own, press the button, and check page
 * counts, row counts and the texts the watcher saw.
 */
#include "app/dialogs/DatabaseDialog.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/shell/MessageDialog.h"

#include "tests/app/records/DatabaseFixture.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <memory>

// The dialog on a factory database with results and their images in it; the
// messages of a compaction read as they come up, a dialog left open failing
// the test.
class DatabaseDialogTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The factory database put in place, then left to the test's own
        // connections.
        QuilmarkDatabase::getInstance()->ensureDbConnection();
        // The application's connection is closed once the file exists, so it does not hold the
        // file while the tests write through their own connections.
        QuilmarkDatabase::getInstance()->CloseDb();
        watcher.start(
            [this] {
                // Counts the notices without OK in this one pass; mostWaiting keeps the highest
                // count, so a nested press that opened a second notice would show up as 2.
                int waiting = 0;
                for (QWidget *widget : QApplication::allWidgets()) {
                    auto *box = qobject_cast<MessageDialog *>(widget);
                    if (!box || !box->isVisible())
                        continue;
                    const QString text = box->findChild<QLabel *>(QStringLiteral("messageLabel"))->text();
                    if (box->findChild<QPushButton *>(QStringLiteral("okButton"))->isVisible()) {
                        shown.append(text);
                        box->done(1);
                    } else {
                        ++waiting;
                        // The same notice is seen on many passes, so its text is recorded only
                        // once.
                        if (!shown.contains(text))
                            shown.append(text);
                        if (!shotTaken) {
                            shotTaken = true;
                            qmtest::saveScreenshot(box, QStringLiteral("database-compacting"));
                        }
                    }
                }
                mostWaiting = std::max(mostWaiting, waiting);
            },
            5);
    }

    void TearDown() override
    {
        watcher.stop();
        DatabaseTest::TearDown();
    }

    // Results with a 40 KB image each, on a connection of the test's own.
    void addResults(int count)
    {
        const QString name = QStringLiteral("test-fill");
        {
            // The handle lives in this inner scope so it is destroyed before removeDatabase; Qt
            // warns about removing a connection that is still in use.
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(databasePath());
            ASSERT_TRUE(database.open());
            // One transaction covers all 2 × count inserts.
            database.transaction();
            QSqlQuery result(database);
            result.prepare(QStringLiteral("INSERT INTO verification_results (verification_id, qm_software_version, "
                                          "zelto_software_version, grade, last_calibrate) VALUES (?, '1.0', '1.0', 'A', '03/01/2026')"));
            QSqlQuery data(database);
            data.prepare(QStringLiteral("INSERT INTO verification_data (verification_id, image) VALUES (?, ?)"));
            for (int n = 0; n < count; ++n) {
                // Zero-padded ids make string order match number order: 'R0020' to 'R0199' are the
                // 180 rows the first test deletes, leaving R0000 to R0019.
                const QString id = QStringLiteral("R%1").arg(n, 4, 10, QLatin1Char('0'));
                result.addBindValue(id);
                ASSERT_TRUE(result.exec()) << result.lastError().text().toStdString();
                data.addBindValue(id);
                data.addBindValue(QByteArray(40000, char('a' + n % 26)));
                ASSERT_TRUE(data.exec());
            }
            ASSERT_TRUE(database.commit());
        }
        QSqlDatabase::removeDatabase(name);
    }

    int pages() const { return rows(QStringLiteral("PRAGMA page_count")).value(0).toInt(); }

    void press(DatabaseDialog &dialog) const
    {
        dialog.findChild<QPushButton *>(QStringLiteral("compactDbButton"))->click();
    }

    qmtest::DialogAnswers watcher;
    QStringList shown;
    int mostWaiting = 0;
    bool shotTaken = false;
};

TEST_F(DatabaseDialogTest, CompactionKeepsTheRowsAndGivesBackTheSpace)
{
    addResults(200);
    rows(QStringLiteral("DELETE FROM verification_data WHERE verification_id >= 'R0020';"
                        "DELETE FROM verification_results WHERE verification_id >= 'R0020'"));
    const int before = pages();
    // 200 images of 40 KB: the file holds about 8 MB in 4 KB pages.
    ASSERT_GT(before, 1900);
    DatabaseDialog dialog;
    dialog.show();
    qmtest::saveScreenshot(&dialog, QStringLiteral("database-dialog"));
    press(dialog);
    EXPECT_FALSE(dialog.isCompacting());
    EXPECT_TRUE(dialog.isVisible());
    // 20 images stay: about a tenth of the pages.
    EXPECT_LT(pages(), before / 5);
    EXPECT_EQ(count(QStringLiteral("verification_results")), 20);
    EXPECT_EQ(count(QStringLiteral("verification_data")), 20);
    EXPECT_EQ(shown, QStringList{QStringLiteral("<h1> Compacting Database \u25D0</h1>")});
}

TEST_F(DatabaseDialogTest, ALockedDatabaseFailsTheCompactionAndTheDialogStaysUsable)
{
    addResults(10);
    const QString name = QStringLiteral("test-lock");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(databasePath());
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // The exclusive transaction on this second connection keeps the compaction from getting
        // its lock until the ROLLBACK below.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        DatabaseDialog dialog;
        dialog.show();
        // A second press while the first compaction waits for the lock: the
        // first look of the event loop the compaction runs.
        bool pressedAgain = false;
        // A zero timer fires only when an event loop runs. Here that is inside the first press,
        // while its compaction waits. pressedAgain records that the dialog was still compacting,
        // and mostWaiting shows that the nested press opened no second notice.
        QTimer::singleShot(0, [&] {
            pressedAgain = dialog.isCompacting();
            press(dialog);
        });
        press(dialog);
        EXPECT_TRUE(pressedAgain);
        EXPECT_EQ(mostWaiting, 1);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().startsWith(QStringLiteral("<h2>The database could not be compacted.</h2>")))
            << shown.last().toStdString();
        EXPECT_TRUE(shown.last().contains(QStringLiteral("locked"))) << shown.last().toStdString();
        EXPECT_FALSE(dialog.isCompacting());

        // Releasing the lock lets the third press compact the database, and the count below shows
        // that the 10 rows survive it.
        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
        shown.clear();
        press(dialog);
        // A small database compacts within a glance: no failure is shown.
        for (const QString &text : shown)
            EXPECT_FALSE(text.contains(QStringLiteral("could not"))) << text.toStdString();
        EXPECT_EQ(count(QStringLiteral("verification_results")), 10);
    }
    // Removed only after the inner scope has destroyed the connection and its query.
    QSqlDatabase::removeDatabase(name);
}
