#pragma once

#include "app/records/FactoryDatabase.h"
#include "app/records/Job.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/records/User.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qmtest {

// The source tree, named by the test environment.
inline QString sourceDir()
{
    const QString source = qEnvironmentVariable("QM_SOURCE_DIR");
    if (source.isEmpty())
        ADD_FAILURE() << "QM_SOURCE_DIR is not set";
    return source;
}

// The factory database built once per process from the schema script.
inline QString factoryDatabase()
{
    static QTemporaryDir folder;
    static QString path;
    if (path.isEmpty()) {
        const QString built = folder.filePath(QStringLiteral("quilmark-sqlite.db"));
        QString why;
        if (!buildFactoryDatabase(sourceDir() + QStringLiteral("/resources/sql/quilmark-sqlite.sql"), built, &why))
            ADD_FAILURE() << "factory database not built: " << why.toStdString();
        path = built;
    }
    return path;
}

// Rows of the last of the statements (separated by ";") run on a connection
// of its own, each row its columns joined by "|" (NULL shown as "<null>");
// one entry "error: ..." for the first statement that fails.
inline QStringList rows(const QString &databasePath, const QString &sql)
{
    QStringList result;
    const QString name = QStringLiteral("test-check");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(databasePath);
        if (!database.open()) {
            result.append(QStringLiteral("error: ") + database.lastError().text());
        } else {
            QSqlQuery query(database);
            for (const QString &statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                if (!query.exec(statement)) {
                    result.append(QStringLiteral("error: ") + query.lastError().text());
                    break;
                }
            }
            while (query.isActive() && query.next()) {
                QStringList columns;
                for (int i = 0; i < query.record().count(); ++i)
                    columns.append(query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
                result.append(columns.join(QLatin1Char('|')));
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

}  // namespace qmtest

// A temporary device root with the factory database installed, the database
// folder made and the configuration pointing at it; the connection is closed
// after each test so the next one connects to its own file.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = QString::fromStdString(work.path()) + QStringLiteral("/device");
        DeviceRoot::setRoot(root);
        QDir().mkpath(root + QStringLiteral("/root/dataPartition/Database"));
        ASSERT_TRUE(QFile::copy(qmtest::factoryDatabase(), root + QStringLiteral("/root/quilmark-sqlite.db")));
        Configuration &config = Configuration::getInstance();
        saved = {config.DbDir, config.DbFile, config.LastCalibrationDate};
        config.DbDir = QStringLiteral("/root/dataPartition/Database");
        config.DbFile = QStringLiteral("quilmark-sqlite.db");
        config.LastCalibrationDate = QStringLiteral("03/01/2026");
        Job::setCurrentJobId(QString());
        User::setCurrentUserId(QString());
    }

    void TearDown() override
    {
        QuilmarkDatabase::getInstance()->CloseDb();
        Configuration &config = Configuration::getInstance();
        config.DbDir = saved[0];
        config.DbFile = saved[1];
        config.LastCalibrationDate = saved[2];
        DeviceRoot::setRoot(QStringLiteral("/"));
    }

    QString databasePath() const { return root + QStringLiteral("/root/dataPartition/Database/quilmark-sqlite.db"); }
    QString databaseFolder() const { return root + QStringLiteral("/root/dataPartition/Database"); }
    QStringList rows(const QString &sql) const { return qmtest::rows(databasePath(), sql); }
    int count(const QString &table) const
    {
        const QStringList result = rows(QStringLiteral("SELECT count(*) FROM ") + table);
        return result.size() == 1 ? result[0].toInt() : -1;
    }

    qmtest::TempDir work;
    QString root;
    QStringList saved;
};
