#include "app/results/ResultsListView.h"

#include "app/results/ExportThread.h"

#include "app/results/ResultsListSelectionsDialog.h"
#include "app/results/ResultsListSettingsDialog.h"
#include "tests/app/results/ListFixture.h"
#include "tests/app/results/ModalWatcher.h"
#include "tests/app/results/Reports.h"
#include "tests/app/results/ResultsFixture.h"
#include "tests/app/shell/ProgramStyle.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetLookup.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextBrowser>
#include <QTest>

namespace {

TEST_F(ResultsListViewTest, PagesOfTheNewestFirst)
{
    seed(10);
    ResultsListView list;
    list.resize(480, 640);
    EXPECT_EQ(shown(list), ids({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    QTableView *view = table(list);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "Grade");
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Data");
    EXPECT_EQ(view->model()->headerData(4, Qt::Horizontal).toString(), "Date");
    for (int column : {2, 3, 5})
        EXPECT_TRUE(view->isColumnHidden(column)) << column;
    for (int column : {0, 1, 4})
        EXPECT_FALSE(view->isColumnHidden(column)) << column;
    qmtest::saveScreenshot(&list, QStringLiteral("results-list"));

    // Offset 10 - 15 = -5 shows all ten; the next page is empty.
    list.pageEnd();
    EXPECT_EQ(shown(list).size(), 10);
    list.pageForward();
    EXPECT_TRUE(shown(list).isEmpty());
    list.pageBeginning();
    EXPECT_EQ(shown(list).size(), 10);
    for (int column : {2, 3, 5})
        EXPECT_TRUE(view->isColumnHidden(column)) << column;
    list.pageBack();
    EXPECT_EQ(shown(list).size(), 10);

    // Seven a page: the last page starts at 3, one back goes to 0, not -4.
    set(Configuration::getInstance().ResultsListNumRows, 7);
    list.initTableView();
    EXPECT_EQ(shown(list), ids({9, 8, 7, 6, 5, 4, 3}));
    list.pageForward();
    EXPECT_EQ(shown(list), ids({2, 1, 0}));
    list.pageEnd();
    EXPECT_EQ(shown(list), ids({6, 5, 4, 3, 2, 1, 0}));
    list.pageBack();
    EXPECT_EQ(shown(list), ids({9, 8, 7, 6, 5, 4, 3}));

    set(Configuration::getInstance().ResultsListNumRows, 0);
    list.initTableView();
    EXPECT_TRUE(shown(list).isEmpty());
    list.pageForward();
    EXPECT_TRUE(shown(list).isEmpty());
}

// Statuses 0 to 3 in turn: not printed are 0 and 2, not exported 0 and 1.
TEST_F(ResultsListViewTest, Selections)
{
    seed(8, {0, 1, 2, 3});
    set(Configuration::getInstance().ResultsListNumRows, 3);
    ResultsListView list;
    const struct {
        int choice;
        QStringList rows;
    } cases[] = {
        {1, ids({0, 1, 2, 3, 4, 5, 6, 7})},
        {3, ids({0, 2, 4, 6})},
        {4, ids({0, 1, 4, 5})},
    };
    for (const auto &c : cases) {
        list.getNumber(c.choice);
        QStringList all = shown(list);
        all.sort();
        EXPECT_EQ(all, c.rows) << "choice " << c.choice;
        EXPECT_EQ(selected(list), c.rows) << "choice " << c.choice;
        EXPECT_TRUE(table(list)->isColumnHidden(3));
    }
    list.getNumber(2);
    EXPECT_EQ(shown(list), ids({7, 6, 5}));
    EXPECT_TRUE(selected(list).isEmpty());
    list.getNumber(9);
    EXPECT_EQ(shown(list), ids({7, 6, 5}));
}

TEST_F(ResultsListViewTest, DetailWithoutARowWarns)
{
    seed(2);
    ResultsListView list;
    QStringList seen;
    qmtest::ModalWatcher watcher([&seen](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            seen.append(box->windowTitle() + "|" + box->text());
        modal->close();
    });
    qmtest::buttonNamed(&list, QStringLiteral("Detail"))->click();
    EXPECT_EQ(seen, QStringList{"Error|<font size = 8 color = black >Please select a record</font>"});
}

// A blank frame's result opens as no decode without data, after a result
// that had data and a picture; an image that does not decode shows none.
TEST_F(ResultsListViewTest, OpensStoredResults)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    store(QStringLiteral("A-DM"), qmtest::dataMatrixReport().xml, 2, jpeg);
    store(QStringLiteral("B-BLANK"), qmtest::blankReport().xml, 0, QByteArray("not an image"));
    ASSERT_TRUE(rows(QStringLiteral("UPDATE verification_results SET verification_time = '2026-03-14 10:00:00' WHERE "
                                    "verification_id = 'A-DM'; UPDATE verification_results SET verification_time = "
                                    "'2026-03-14 10:00:01' WHERE verification_id = 'B-BLANK'"))
                    .isEmpty());

    ResultsListView list;
    const QAbstractItemModel *model = table(list)->model();
    ASSERT_EQ(shown(list), (QStringList{"B-BLANK", "A-DM"}));
    EXPECT_EQ(model->index(0, 0).data().toString(), "F");
    EXPECT_EQ(model->index(0, 1).data().toString(), "");
    EXPECT_EQ(model->index(0, 2).data().toString(), "NO DECODE");
    EXPECT_EQ(model->index(1, 1).data().toString(), "QUILMARK DM");

    struct Seen {
        QString summary;
        QString data;
        bool picture = false;
        int tabs = 0;
    };
    QList<Seen> seen;
    qmtest::ModalWatcher watcher([&seen](QWidget *modal) {
        Seen s;
        if (auto *summary = modal->findChild<QTextBrowser *>(QStringLiteral("summaryTextBrowser")))
            s.summary = summary->toPlainText();
        if (auto *data = modal->findChild<QTextBrowser *>(QStringLiteral("dataTextBrowser")))
            s.data = data->toPlainText();
        if (auto *label = modal->findChild<QLabel *>(QStringLiteral("barcodeImagelabel")))
            s.picture = !label->pixmap().isNull();
        if (auto *tabs = modal->findChild<QTabWidget *>(QStringLiteral("tabWidget")))
            s.tabs = tabs->count();
        seen.append(s);
        modal->close();
    });
    list.showDetails(model->index(1, 0));
    list.showDetails(model->index(0, 0));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].picture);
    EXPECT_TRUE(seen[0].data.contains(QStringLiteral("QUILMARK DM")));
    EXPECT_EQ(seen[0].tabs, 4);
    EXPECT_TRUE(seen[1].summary.contains(QStringLiteral("NO DECODE")));
    EXPECT_TRUE(seen[1].summary.contains(QStringLiteral("F (0.0)")));
    EXPECT_FALSE(seen[1].data.contains(QStringLiteral("QUILMARK")));
    EXPECT_FALSE(seen[1].picture);
    EXPECT_TRUE(selected(list).isEmpty());
}

// A result that cannot be read when it is opened (the database fails its
// schema check): the list says that it cannot be read, and why, opens no
// view, and the program goes on; with the database back it opens whole.
TEST_F(ResultsListViewTest, AResultThatCannotBeReadIsSaidSo)
{
    seed(1);
    makeBrokenDatabase();
    ResultsListView list;
    const QModelIndex first = table(list)->model()->index(0, 0);
    QStringList data;
    QStringList said;
    qmtest::ModalWatcher watcher([&data, &said](QWidget *modal) {
        if (auto *shown = modal->findChild<QTextBrowser *>(QStringLiteral("dataTextBrowser")))
            data.append(shown->toPlainText());
        if (auto *title = modal->findChild<QLabel *>(QStringLiteral("titleLabel")))
            said.append(title->text() + QLatin1Char('|')
                        + modal->findChild<QLabel *>(QStringLiteral("messageLabel"))->text());
        modal->close();
    });
    breakTheConnection();
    list.showDetails(first);
    EXPECT_TRUE(data.isEmpty());
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Database connection failed!|The stored results cannot be read.")))
        << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("schema check"))) << said[0].toStdString();
    Configuration::getInstance().DbFile = QStringLiteral("quilmark-sqlite.db");
    list.showDetails(first);
    ASSERT_EQ(data.size(), 1);
    EXPECT_TRUE(data[0].contains(QStringLiteral("CODE39"))) << data[0].toStdString();
    EXPECT_EQ(said.size(), 1);
}

// The arrow of the list's header names the column and the order its rows
// are in: opened, paged, after a selection choice, and after each visible
// header is touched. The grades are out of date order, so an arrow on the
// grade column says an order the rows do not have.
TEST_F(ResultsListViewTest, TheSortArrowShowsTheOrderTheRowsAreIn)
{
    seed(6);
    const char *grades[] = {"C", "A", "D", "B", "F", "A"};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(rows(QStringLiteral("UPDATE verification_results SET grade = '%1' WHERE verification_id = 'R%2'")
                             .arg(QLatin1String(grades[i]))
                             .arg(i))
                        .isEmpty());
    set(Configuration::getInstance().ResultsListNumRows, 4);
    const qmtest::ProgramStyle style;
    ResultsListView list;
    list.resize(480, 640);
    list.show();
    QTableView *view = table(list);
    QHeaderView *header = view->horizontalHeader();

    // The rows as they stand, in the order the arrow says: the newest first
    // by date.
    const auto check = [&](const char *after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), 4);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
        const int column = header->sortIndicatorSection();
        EXPECT_FALSE(view->isColumnHidden(column));
        const QAbstractItemModel *model = view->model();
        ASSERT_GT(model->rowCount(), 1);
        for (int row = 1; row < model->rowCount(); ++row) {
            const QString before = model->index(row - 1, column).data().toString();
            const QString here = model->index(row, column).data().toString();
            EXPECT_TRUE(header->sortIndicatorOrder() == Qt::DescendingOrder ? before >= here : before <= here)
                << "row " << row << ": " << before.toStdString() << " then " << here.toStdString();
        }
    };
    check("opened");
    EXPECT_EQ(shown(list), ids({5, 4, 3, 2}));
    list.pageForward();
    check("the next page");
    list.getNumber(1);
    check("select all");
    list.getNumber(2);
    check("back to the page");
    list.pageBeginning();
    for (const int column : {0, 1, 4}) {
        const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
        check(column == 0 ? "the grade touched" : column == 1 ? "the data touched" : "the date touched");
        EXPECT_EQ(shown(list), ids({5, 4, 3, 2}));
    }
}

// After a selection choice the table shows its first rows, and more as it
// is scrolled down: they come selected, as every result of the choice is;
// a row taken out by a touch stays out.
TEST_F(ResultsListViewTest, RowsFetchedAsTheListIsScrolledComeSelected)
{
    constexpr int kResults = 600;
    seedMany(kResults, {0});
    const qmtest::ProgramStyle style;
    ResultsListView list;
    list.resize(480, 640);
    list.show();
    list.getNumber(1);
    QTableView *view = table(list);
    const QAbstractItemModel *model = view->model();
    ASSERT_LT(model->rowCount(), kResults) << "the table fetched every row at once";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(model->index(0, 1)).center());
    for (int scroll = 0; scroll < kResults && model->rowCount() < kResults; ++scroll) {
        QCoreApplication::processEvents();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    }
    ASSERT_EQ(model->rowCount(), kResults);
    const QModelIndexList rows = view->selectionModel()->selectedRows(3);
    EXPECT_EQ(rows.size(), kResults - 1);
    EXPECT_FALSE(view->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_TRUE(view->selectionModel()->isRowSelected(kResults - 1, QModelIndex()));
    EXPECT_EQ(model->index(kResults - 1, 3).data().toString(), qmtest::many(0));
}

// With the database out of reach (a link out of its folder, a file that
// cannot be opened, no new database that can be made) the list opens
// without rows, and it and each of its actions that read the database say
// that the results cannot be read, and why; the program goes on. With the
// database back, the list shows its results again.
TEST_F(ResultsListViewTest, WithTheDatabaseOutOfReachTheListSaysSo)
{
    seed(3);
    Configuration &config = Configuration::getInstance();
    const QString elsewhere = root + QStringLiteral("/elsewhere.db");
    const QString factory = root + QStringLiteral("/root/quilmark-sqlite.db");
    const struct {
        const char *name;
        std::function<void()> cut;
        std::function<void()> mend;
        const char *reason;
    } cases[] = {
        {"a link out of its folder",
         [&] {
             ASSERT_TRUE(QFile::rename(databasePath(), elsewhere));
             ASSERT_TRUE(QFile::link(elsewhere, databasePath()));
         },
         [&] {
             ASSERT_TRUE(QFile::remove(databasePath()));
             ASSERT_TRUE(QFile::rename(elsewhere, databasePath()));
         },
         "a symbolic link out of the database folder"},
        {"a file that cannot be opened",
         [&] { config.DbDir = QStringLiteral("/root/dataPartition/Missing"); },
         [&] { config.DbDir = QStringLiteral("/root/dataPartition/Database"); }, "Cannot open quilmark database"},
        {"no new database can be made",
         [&] {
             config.DbFile = QStringLiteral("new.db");
             ASSERT_TRUE(QFile::rename(factory, factory + QStringLiteral(".aside")));
         },
         [&] {
             ASSERT_TRUE(QFile::rename(factory + QStringLiteral(".aside"), factory));
             config.DbFile = QStringLiteral("quilmark-sqlite.db");
         },
         "Cannot read the factory database"},
    };
    for (const auto &c : cases) {
        QuilmarkDatabase::getInstance()->CloseDb();
        c.cut();
        QStringList seen;
        qmtest::DialogShowings showings([&seen](QDialog *dialog, bool up) {
            if (!up)
                return;
            const auto *title = dialog->findChild<QLabel *>(QStringLiteral("titleLabel"));
            const auto *message = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"));
            if (title && message)
                seen.append(title->text() + QLatin1Char('|') + message->text());
            else if (const auto *box = qobject_cast<QMessageBox *>(dialog))
                seen.append(box->text());
        });
        qmtest::ModalWatcher watcher([](QWidget *modal) { modal->close(); });
        const auto said = [&](const char *action, int times) {
            EXPECT_EQ(seen.size(), times) << c.name << ", " << action << ": " << seen.join(' ').toStdString();
            for (const QString &text : seen) {
                EXPECT_TRUE(text.startsWith(QStringLiteral("Database connection failed!|The stored results cannot "
                                                           "be read.")))
                    << c.name << ", " << action << ": " << text.toStdString();
                EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << c.name << ", " << action << ": "
                                                                    << text.toStdString();
            }
            seen.clear();
        };
        ResultsListView list;
        said("opened", 1);
        EXPECT_TRUE(shown(list).isEmpty()) << c.name;
        list.initTableView();
        said("opened again", 1);
        for (const auto &[action, run] : std::vector<std::pair<const char *, std::function<void()>>>{
                 {"next page", [&] { list.pageForward(); }},
                 {"last page", [&] { list.pageEnd(); }},
                 {"first page", [&] { list.pageBeginning(); }},
                 {"Select All", [&] { list.getNumber(1); }},
                 {"Select Not Printed", [&] { list.getNumber(3); }},
                 {"Select Not Exported", [&] { list.getNumber(4); }},
                 {"Print All", [&] { list.PrintAll(); }}}) {
            run();
            said(action, 1);
        }
        // Nothing is selected in an empty list: Detail says so.
        qmtest::buttonNamed(&list, QStringLiteral("Detail"))->click();
        EXPECT_EQ(seen, QStringList{"<font size = 8 color = black >Please select a record</font>"}) << c.name;
        seen.clear();
        c.mend();
        list.initTableView();
        said("with the database back", 0);
        EXPECT_EQ(shown(list), ids({2, 1, 0})) << c.name;
        for (int column : {2, 3, 5})
            EXPECT_TRUE(table(list)->isColumnHidden(column)) << c.name << " " << column;
    }
}

TEST_F(ResultsListViewTest, Battery)
{
    ResultsListView list;
    auto *bar = list.findChild<QProgressBar *>(QStringLiteral("batteryStatusBar"));
    ASSERT_NE(bar, nullptr);
    list.updateBattery(60);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->value(), 60);
    EXPECT_TRUE(bar->styleSheet().contains(QStringLiteral("background: green")));
    list.updateBattery(0);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->value(), 0);
}

class ResultsListDialogsTest : public ResultsListViewTest
{
protected:
    QCheckBox *box(QWidget &dialog, const char *name) const
    {
        return dialog.findChild<QCheckBox *>(QLatin1String(name));
    }

    QList<bool> columnBoxes(QWidget &dialog) const
    {
        QList<bool> states;
        for (const char *name : {"showScanIdColCheckBox", "showJobIdColCheckBox", "showScanDateColCheckBox",
                                 "showRawDataColCheckBox", "showGradeColCheckBox", "showSymbologyColCheckBox"})
            states.append(box(dialog, name)->isChecked());
        return states;
    }
};

TEST_F(ResultsListDialogsTest, SettingsMask)
{
    Configuration &config = Configuration::getInstance();
    const QList<bool> all{true, true, true, true, true, true};
    {
        set(config.ResultsListColumnDisplayMask, 0x77);
        ResultsListSettingsDialog dialog;
        EXPECT_TRUE(box(dialog, "selectAllColsCheckBox")->isChecked());
        EXPECT_EQ(columnBoxes(dialog), all);
        EXPECT_TRUE(box(dialog, "showJobIdColCheckBox")->isHidden());
    }
    {
        // 49: scan id, raw data and grade; all on and off again keeps all.
        config.ResultsListColumnDisplayMask = 49;
        ResultsListSettingsDialog dialog;
        EXPECT_EQ(columnBoxes(dialog), (QList<bool>{true, false, false, true, true, false}));
        box(dialog, "selectAllColsCheckBox")->setChecked(true);
        box(dialog, "selectAllColsCheckBox")->setChecked(false);
        EXPECT_EQ(columnBoxes(dialog), all);
        dialog.save();
        EXPECT_EQ(config.ResultsListColumnDisplayMask, 0x77);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        config.ResultsListColumnDisplayMask = 49;
        ResultsListSettingsDialog dialog;
        for (const char *name : {"showScanIdColCheckBox", "showRawDataColCheckBox"})
            box(dialog, name)->setChecked(false);
        dialog.findChild<QSpinBox *>(QStringLiteral("rowLimitSpinBox"))->setValue(7);
        box(dialog, "hidePrintedCheckBox")->setChecked(true);
        dialog.save();
        EXPECT_EQ(config.ResultsListColumnDisplayMask, 32);
        EXPECT_EQ(config.ResultsListNumRows, 7);
        EXPECT_TRUE(config.ResultsListHidePrinted);
        EXPECT_FALSE(config.ResultsListHideExported);
    }
    {
        config.ResultsListColumnDisplayMask = 49;
        config.ResultsListNumRows = 15;
        ResultsListSettingsDialog dialog;
        box(dialog, "showGradeColCheckBox")->setChecked(false);
        dialog.findChild<QSpinBox *>(QStringLiteral("rowLimitSpinBox"))->setValue(3);
        qmtest::buttonNamed(&dialog, QStringLiteral("Cancel"))->click();
        EXPECT_EQ(config.ResultsListColumnDisplayMask, 49);
        EXPECT_EQ(config.ResultsListNumRows, 15);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

// Kept between its openings, the settings dialog opens as last saved: every
// change left by Cancel, by a close or by a hide is gone at the next
// opening, and a Save after it stores none of it.
TEST_F(ResultsListDialogsTest, SettingsLeftUnsavedOpenAsSaved)
{
    Configuration &config = Configuration::getInstance();
    set(config.ResultsListColumnDisplayMask, 49);
    set(config.ResultsListNumRows, 15);
    set(config.ResultsListHidePrinted, false);
    set(config.ResultsListHideExported, false);
    ResultsListSettingsDialog dialog;
    auto *rows = dialog.findChild<QSpinBox *>(QStringLiteral("rowLimitSpinBox"));
    const auto shows = [&] {
        QList<bool> boxes = columnBoxes(dialog);
        for (const char *name : {"selectAllColsCheckBox", "hidePrintedCheckBox", "hideExportedCheckBox"})
            boxes.append(box(dialog, name)->isChecked());
        return std::pair{boxes, rows->value()};
    };
    // Every box changed, the columns by "Show All Columns", and the rows.
    const auto changeAll = [&] {
        box(dialog, "selectAllColsCheckBox")->setChecked(true);
        box(dialog, "showGradeColCheckBox")->setChecked(false);
        box(dialog, "hidePrintedCheckBox")->setChecked(true);
        box(dialog, "hideExportedCheckBox")->setChecked(true);
        rows->setValue(3);
    };
    const struct {
        const char *name;
        std::function<void()> leave;
    } leavings[] = {{"cancel", [&] { qmtest::buttonNamed(&dialog, QStringLiteral("Cancel"))->click(); }},
                    {"close", [&] { dialog.close(); }},
                    {"hide", [&] { dialog.hide(); }}};
    const auto asSaved = std::pair{QList<bool>{true, false, false, true, true, false, false, false, false}, 15};
    dialog.show();
    ASSERT_EQ(shows(), asSaved);
    for (const auto &leaving : leavings) {
        changeAll();
        leaving.leave();
        ASSERT_FALSE(dialog.isVisible()) << leaving.name;
        dialog.show();
        EXPECT_EQ(shows(), asSaved) << leaving.name;
    }
    dialog.save();
    EXPECT_EQ(config.ResultsListColumnDisplayMask, 49);
    EXPECT_EQ(config.ResultsListNumRows, 15);
    EXPECT_FALSE(config.ResultsListHidePrinted);
    EXPECT_FALSE(config.ResultsListHideExported);

    // Saved, the change is what the next opening shows, and what it goes
    // back to after a change left again.
    dialog.show();
    box(dialog, "showScanIdColCheckBox")->setChecked(false);
    box(dialog, "hideExportedCheckBox")->setChecked(true);
    rows->setValue(7);
    dialog.save();
    EXPECT_EQ(config.ResultsListColumnDisplayMask, 48);
    const auto saved = std::pair{QList<bool>{false, false, false, true, true, false, false, false, true}, 7};
    dialog.show();
    EXPECT_EQ(shows(), saved);
    changeAll();
    dialog.close();
    dialog.show();
    EXPECT_EQ(shows(), saved);
}

// Saved from the list, the settings reload its page with the new count.
TEST_F(ResultsListDialogsTest, SettingsFromTheList)
{
    seed(5);
    ResultsListView list;
    EXPECT_EQ(shown(list).size(), 5);
    qmtest::ModalWatcher watcher([](QWidget *modal) {
        if (auto *spin = modal->findChild<QSpinBox *>(QStringLiteral("rowLimitSpinBox")))
            spin->setValue(2);
        if (QPushButton *save = qmtest::buttonNamed(modal, QStringLiteral("Save")))
            save->click();
    });
    list.showSettingsDialog();
    EXPECT_EQ(Configuration::getInstance().ResultsListNumRows, 2);
    EXPECT_EQ(shown(list), ids({4, 3}));
}

// The selection dialog picks through the list and, opened again, starts
// from the last choice.
TEST_F(ResultsListDialogsTest, SelectionDialogReopened)
{
    seed(4, {0, 1, 2, 3});
    ResultsListView list;
    QList<bool> startedAs;
    qmtest::ModalWatcher watcher([&startedAs](QWidget *modal) {
        auto *notPrinted = modal->findChild<QRadioButton *>(QStringLiteral("rbNoPrint"));
        auto *none = modal->findChild<QRadioButton *>(QStringLiteral("rbDeselct"));
        if (!notPrinted || !none) {
            modal->close();
            return;
        }
        startedAs = {notPrinted->isChecked(), none->isChecked()};
        notPrinted->click();
        qmtest::buttonNamed(modal, QStringLiteral("Close"))->click();
    });
    qmtest::buttonNamed(&list, QStringLiteral("Filter"))->click();
    EXPECT_EQ(startedAs, (QList<bool>{false, true}));
    EXPECT_EQ(selected(list), ids({0, 2}));
    qmtest::buttonNamed(&list, QStringLiteral("Filter"))->click();
    EXPECT_EQ(startedAs, (QList<bool>{true, false}));
}

TEST_F(ResultsListDialogsTest, SelectionDialogChoices)
{
    ResultsListSelectionsDialog dialog;
    QList<int> emitted;
    QObject::connect(&dialog, &ResultsListSelectionsDialog::returnValueChanged, [&emitted](int v) { emitted.append(v); });
    const struct {
        const char *button;
        int choice;
    } cases[] = {{"rbSelectAll", 1}, {"rbDeselct", 2}, {"rbNoPrint", 3}, {"rbNoExport", 4}};
    for (const auto &c : cases) {
        dialog.findChild<QRadioButton *>(QLatin1String(c.button))->setChecked(true);
        dialog.CloseWindow();
    }
    EXPECT_EQ(emitted, (QList<int>{1, 2, 3, 4}));
}

}  // namespace

namespace {

// Printing from the list: the printer is a file standing for the device, and
// each result's stored receipt is its id on a line.
class ListPrintingTest : public ResultsListViewTest
{
protected:
    void SetUp() override
    {
        ResultsListViewTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/dev/usb")));
    }

    void attachPrinter()
    {
        QFile printer(root + QStringLiteral("/dev/usb/lp0"));
        ASSERT_TRUE(printer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }

    QByteArray printed() const
    {
        QFile printer(root + QStringLiteral("/dev/usb/lp0"));
        return printer.open(QIODevice::ReadOnly) ? printer.readAll() : QByteArray();
    }

    QStringList statuses() const
    {
        return rows(QStringLiteral("SELECT status FROM verification_results ORDER BY verification_id"));
    }

    // Runs the operation and returns the title and text of every message it
    // showed; the progress dialog is left to close itself.
    QStringList messagesOf(ResultsListView &list, const std::function<void()> &operation)
    {
        QStringList seen;
        workers = 0;
        QObject::connect(&list, &ResultsListView::workerStarting, &list, [this] { ++workers; });
        // A message is counted as it shows: the watcher's looks, which close
        // it, can fall twice on it before it is gone when the machine is busy.
        qmtest::DialogShowings showings([&](QDialog *dialog, bool up) {
            auto *message = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"));
            if (!up || !message)
                return;
            seen.append(dialog->findChild<QLabel *>(QStringLiteral("titleLabel"))->text());
            seen.append(message->text());
        });
        qmtest::ModalWatcher watcher([](QWidget *modal) {
            if (modal->findChild<QLabel *>(QStringLiteral("messageLabel")))
                modal->close();
        });
        list.show();
        operation();
        return seen;
    }

    // Workers started by the last operation: each comes with its progress
    // dialog.
    int workers = 0;
};

TEST_F(ListPrintingTest, SelectedReceiptsPrintOldestFirstAndAreMarked)
{
    seed(3, {0, 2, 3});
    attachPrinter();
    ResultsListView list;
    list.getNumber(1);
    const QStringList seen = messagesOf(list, [&] { list.printSelected(); });
    EXPECT_EQ(seen, (QStringList{"Printing", "Selected reports have been sent to the printer."}));
    EXPECT_EQ(printed(), QByteArray("R0\nR1\nR2\n"));
    EXPECT_EQ(statuses(), (QStringList{"1", "3", "3"}));
}

TEST_F(ListPrintingTest, WithoutAPrinterNothingIsMarked)
{
    seed(3, {0, 2});
    ResultsListView list;
    list.getNumber(1);
    const QStringList seen = messagesOf(list, [&] { list.printSelected(); });
    EXPECT_EQ(seen, (QStringList{"Printing", "Error(s) printing reports.\n 0 records printed. \n 3 failed. "}));
    EXPECT_EQ(statuses(), (QStringList{"0", "2", "0"}));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/dev/usb/lp0")));
}

// A result stored without a receipt, or with an empty one, sends nothing to
// the printer: it is counted among the failures and stays as it was; the
// others are printed and marked.
TEST_F(ListPrintingTest, AResultWithoutAReceiptIsAFailureAndNotMarked)
{
    seed(4, {0, 2});
    ASSERT_EQ(rows(QStringLiteral("UPDATE verification_data SET report_text = CASE verification_id WHEN 'R1' THEN '' "
                                  "ELSE NULL END WHERE verification_id IN ('R1', 'R2')")),
              QStringList());
    attachPrinter();
    ResultsListView list;
    list.getNumber(1);
    const QStringList seen = messagesOf(list, [&] { list.printSelected(); });
    EXPECT_EQ(seen, (QStringList{"Printing", "Error(s) printing reports.\n 2 records printed. \n 2 failed. "}));
    EXPECT_EQ(printed(), QByteArray("R0\nR3\n"));
    EXPECT_EQ(statuses(), (QStringList{"1", "2", "0", "3"}));
}

TEST_F(ListPrintingTest, PrintAllTakesOnlyTheUnprinted)
{
    seed(4, {0, 1, 2, 3});
    attachPrinter();
    ResultsListView list;
    const QStringList seen = messagesOf(list, [&] { list.PrintAll(); });
    EXPECT_EQ(seen, (QStringList{"Printing", "Selected reports have been sent to the printer."}));
    EXPECT_EQ(workers, 1);
    EXPECT_EQ(printed(), QByteArray("R0\nR2\n"));
    EXPECT_EQ(statuses(), (QStringList{"1", "1", "3", "3"}));
}

TEST_F(ListPrintingTest, PrintAllWithNothingUnprintedShowsNothing)
{
    seed(4, {1, 3});
    attachPrinter();
    ResultsListView list;
    const QStringList seen = messagesOf(list, [&] { list.PrintAll(); });
    EXPECT_EQ(seen, QStringList());
    EXPECT_EQ(workers, 0);
    EXPECT_EQ(printed(), QByteArray());
    EXPECT_EQ(statuses(), (QStringList{"1", "3", "1", "3"}));
}

// A stop asked for as the third result is taken up: the third is finished,
// the fourth never started.
TEST_F(ListPrintingTest, StopEndsBeforeTheNextResult)
{
    seed(5, {0});
    attachPrinter();
    ResultsListView list;
    list.getNumber(1);
    QObject::connect(&list, &ResultsListView::workerStarting, [&list](ExportThread *worker) {
        QObject::connect(
            worker, &ExportThread::resultStarted, worker,
            [&list](int index) {
                if (index == 2)
                    list.stopPrint();
            },
            Qt::DirectConnection);
    });
    const QStringList seen = messagesOf(list, [&] { list.printSelected(); });
    EXPECT_EQ(seen, (QStringList{"Printing", "Printing stopped.\n 3 of 5 records printed. "}));
    EXPECT_EQ(printed(), QByteArray("R0\nR1\nR2\n"));
    EXPECT_EQ(statuses(), (QStringList{"1", "1", "1", "0", "0"}));
}

// A database that fails the worker's schema check as it takes up the second
// of three results: the print ends there with its failure message, the first
// receipt stays printed and marked, and the program goes on: the print of
// what was not printed then prints the other two.
TEST_F(ListPrintingTest, ADatabaseFailingTheWorkerEndsThePrintWithItsFailureMessage)
{
    seed(3, {0});
    attachPrinter();
    ResultsListView list;
    list.getNumber(1);
    failTheNextWorkerFrom(list, 1);
    EXPECT_EQ(messagesOf(list, [&] { list.printSelected(); }),
              (QStringList{"Printing", "Error(s) printing reports.\n 1 records printed. \n 2 failed. "}));
    EXPECT_EQ(printed(), QByteArray("R0\n"));
    EXPECT_EQ(statuses(), (QStringList{"1", "0", "0"}));

    Configuration::getInstance().DbFile = QStringLiteral("quilmark-sqlite.db");
    list.getNumber(3);
    EXPECT_EQ(selected(list), ids({1, 2}));
    EXPECT_EQ(messagesOf(list, [&] { list.printSelected(); }),
              (QStringList{"Printing", "Selected reports have been sent to the printer."}));
    EXPECT_EQ(printed(), QByteArray("R0\nR1\nR2\n"));
    EXPECT_EQ(statuses(), (QStringList{"1", "1", "1"}));
}

// More results than the table fetches of a statement at first (256), their
// statuses 0 to 3 in turn: half are not printed, half not exported.
constexpr int kMany = 600;

// The results of seedMany whose status, 0 to 3 in turn, is one of those
// given, oldest first.
QStringList manyWithStatus(std::initializer_list<int> statuses)
{
    QStringList ids;
    for (int i = 0; i < kMany; ++i)
        if (std::find(statuses.begin(), statuses.end(), i % 4) != statuses.end())
            ids.append(qmtest::many(i));
    return ids;
}

// Print All with more results not printed than the table has fetched
// prints and marks every one of them, oldest first, and says so.
TEST_F(ListPrintingTest, PrintAllPrintsEveryResultNotPrinted)
{
    seedMany(kMany, {0, 1, 2, 3});
    attachPrinter();
    ResultsListView list;
    EXPECT_EQ(messagesOf(list, [&] { list.PrintAll(); }),
              (QStringList{"Printing", "Selected reports have been sent to the printer."}));
    EXPECT_EQ(workers, 1);
    EXPECT_EQ(printed(), (manyWithStatus({0, 2}).join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
    EXPECT_EQ(rows(QStringLiteral("SELECT status, count(*) FROM verification_results GROUP BY status")),
              (QStringList{"1|300", "3|300"}));
}

// Each selection choice, and Print All, takes every result it names, those
// of the rows the table has not fetched as well, but rows taken out of it by
// a touch; stopped as the second result is taken up, the print says how
// many of all of them it printed: the two oldest.
TEST_F(ListPrintingTest, AStoppedPrintCountsEveryResultItsChoiceNames)
{
    seedMany(kMany, {0, 1, 2, 3});
    attachPrinter();
    ResultsListView list;
    list.resize(480, 640);
    QObject::connect(&list, &ResultsListView::workerStarting, [&list](ExportThread *worker) {
        QObject::connect(
            worker, &ExportThread::resultStarted, worker,
            [&list](int index) {
                if (index == 1)
                    list.stopPrint();
            },
            Qt::DirectConnection);
    });
    // A touch on the row shown at the top, the newest one.
    const auto touchTopRow = [&] {
        QTableView *view = table(list);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(0, 1)).center());
    };
    const QStringList all = manyWithStatus({0, 1, 2, 3});
    const QStringList notPrinted = manyWithStatus({0, 2});
    const QStringList notExported = manyWithStatus({0, 1});
    const struct {
        const char *name;
        std::function<void()> run;
        int named;
        QStringList printed;
    } cases[] = {
        {"Select All", [&] { list.getNumber(1); list.printSelected(); }, kMany, all.mid(0, 2)},
        {"Select Not Printed", [&] { list.getNumber(3); list.printSelected(); }, kMany / 2, notPrinted.mid(0, 2)},
        {"Select Not Exported", [&] { list.getNumber(4); list.printSelected(); }, kMany / 2, notExported.mid(0, 2)},
        {"Print All", [&] { list.PrintAll(); }, kMany / 2, notPrinted.mid(0, 2)},
        {"Select All, the newest taken out by a touch",
         [&] {
             list.getNumber(1);
             touchTopRow();
             EXPECT_FALSE(table(list)->selectionModel()->isRowSelected(0, QModelIndex()));
             list.printSelected();
         },
         kMany - 1, all.mid(0, 2)},
    };
    for (const auto &c : cases) {
        markInTurn({0, 1, 2, 3});
        attachPrinter();
        EXPECT_EQ(messagesOf(list, c.run),
                  (QStringList{"Printing", QStringLiteral("Printing stopped.\n 2 of %1 records printed. ").arg(c.named)}))
            << c.name;
        EXPECT_EQ(printed(), (c.printed.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1()) << c.name;
        // Marked printed: those printed that were not before.
        QStringList marked;
        for (const QString &id : c.printed)
            if (notPrinted.contains(id))
                marked.append(id);
        EXPECT_EQ(rows(QStringLiteral("SELECT verification_id FROM verification_results WHERE status != "
                                      "CAST(substr(verification_id, 2) AS INTEGER) % 4 ORDER BY verification_id")),
                  marked)
            << c.name;
    }
}

}  // namespace
