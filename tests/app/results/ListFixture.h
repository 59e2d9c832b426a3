#pragma once

// The results list over stored results: a page of results a second apart
// and what the list shows and has selected.

#include "app/records/QuilmarkDatabase.h"
#include "app/results/ExportThread.h"
#include "app/results/ResultsListView.h"
#include "app/shell/Configuration.h"
#include "tests/app/results/Reports.h"
#include "tests/app/results/ResultsFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTableView>

#include <memory>
#include <utility>

namespace qmtest {

// The id of the nth result of ResultsListViewTest::seedMany, from 0.
inline QString many(int n)
{
    return QStringLiteral("R%1").arg(n, 4, 10, QLatin1Char('0'));
}

}  // namespace qmtest

class ResultsListViewTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        Configuration &config = Configuration::getInstance();
        const QString working = QString::fromStdString(work.path());
        set(config.ConfigDir, working);
        set(config.WorkingDir, working);
    }

    // Results R0 (oldest) to R<n-1> (newest), a second apart, with the
    // statuses given in turn.
    void seed(int n, const QList<int> &statuses = {0})
    {
        for (int i = 0; i < n; ++i) {
            const QString id = QStringLiteral("R%1").arg(i);
            store(id, reports::linear(), 1);
            const QStringList done = rows(
                QStringLiteral("UPDATE verification_results SET verification_time = '2026-03-14 10:00:%1', status = %2 "
                               "WHERE verification_id = '%3'")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(statuses[i % statuses.size()])
                    .arg(id));
            ASSERT_TRUE(done.isEmpty()) << done.join(' ').toStdString();
        }
    }

    // More results than the table fetches of a statement at first (256):
    // R0000 (oldest) to R<n-1>, a second apart, copies of one stored result
    // made in one transaction, with the statuses given in turn.
    void seedMany(int n, const QList<int> &statuses)
    {
        store(QStringLiteral("SOURCE"), reports::linear(), 1);
        ASSERT_EQ(qmtest::storeCopies(databasePath(), QStringLiteral("SOURCE"), QStringLiteral("R"), n,
                                      QStringLiteral("2026-03-14 10:00:00")),
                  QStringList());
        ASSERT_EQ(rows(QStringLiteral("PRAGMA foreign_keys = ON; DELETE FROM verification_results WHERE "
                                      "verification_id = 'SOURCE'")),
                  QStringList());
        markInTurn(statuses);
    }

    // Every result of seedMany given the statuses in turn again.
    void markInTurn(const QList<int> &statuses)
    {
        QString status = QStringLiteral("CASE CAST(substr(verification_id, 2) AS INTEGER) % %1").arg(statuses.size());
        for (int i = 0; i < statuses.size(); ++i)
            status += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(statuses[i]);
        ASSERT_EQ(rows(QStringLiteral("UPDATE verification_results SET status = ") + status + QStringLiteral(" END")),
                  QStringList());
    }

    QTableView *table(ResultsListView &list) const { return list.findChild<QTableView *>(QStringLiteral("tableView")); }

    // The ids the table shows, in order.
    QStringList shown(ResultsListView &list) const
    {
        QStringList ids;
        const QAbstractItemModel *model = table(list)->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            ids.append(model->index(row, 3).data().toString());
        return ids;
    }

    QStringList selected(ResultsListView &list) const
    {
        QStringList ids;
        for (const QModelIndex &index : table(list)->selectionModel()->selectedRows(3))
            ids.append(index.data().toString());
        ids.sort();
        return ids;
    }

    // Beside the stored database, one whose log cannot be opened: a
    // connection made to it fails its schema check, as one to a database
    // answering "disk I/O error" does.
    void makeBrokenDatabase()
    {
        const QString folder = databaseFolder();
        ASSERT_TRUE(QFile::copy(qmtest::factoryDatabase(), folder + QStringLiteral("/broken.db")));
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("broken.db-wal")));
    }

    // The calling thread's next connection fails its schema check: its
    // connection is closed and the configuration names the broken database.
    // Connections open on other threads go on.
    void breakTheConnection()
    {
        set(Configuration::getInstance().DbFile, QStringLiteral("broken.db"));
        QuilmarkDatabase::getInstance()->CloseDb();
    }

    // The next print or export worker's connection fails its schema check
    // from the result of that index on: its connection is broken as it takes
    // that result up. The list's own connection, open already, goes on; so
    // does every later worker once the test has named the stored database
    // again.
    void failTheNextWorkerFrom(ResultsListView &list, int index)
    {
        makeBrokenDatabase();
        auto armed = std::make_shared<bool>(true);
        QObject::connect(&list, &ResultsListView::workerStarting, &list, [this, index, armed](ExportThread *worker) {
            if (!std::exchange(*armed, false))
                return;
            QObject::connect(
                worker, &ExportThread::resultStarted, worker,
                [this, index](int taken) {
                    if (taken != index)
                        return;
                    // The configuration is the GUI thread's to change.
                    QMetaObject::invokeMethod(
                        qApp, [this] { set(Configuration::getInstance().DbFile, QStringLiteral("broken.db")); },
                        Qt::BlockingQueuedConnection);
                    QuilmarkDatabase::getInstance()->CloseDb();
                },
                Qt::DirectConnection);
        });
    }

    static QStringList ids(std::initializer_list<int> numbers)
    {
        QStringList list;
        for (int n : numbers)
            list.append(QStringLiteral("R%1").arg(n));
        return list;
    }
};
