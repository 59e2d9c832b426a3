#pragma once

// The results list over stored results: a page of results a second apart
// and what the list shows and has selected.

#include "app/results/ResultsListView.h"
#include "app/shell/Configuration.h"
#include "tests/app/results/Reports.h"
#include "tests/app/results/ResultsFixture.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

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

    static QStringList ids(std::initializer_list<int> numbers)
    {
        QStringList list;
        for (int n : numbers)
            list.append(QStringLiteral("R%1").arg(n));
        return list;
    }
};
