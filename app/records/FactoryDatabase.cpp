/*
 * Builds an empty schema database with Qt's SQLite driver. scriptStatements strips comment lines
 * and splits the script at ";", runScript runs the statements in order on a private connection and
 * stops at the first failure, and buildFactoryDatabase refuses an existing target and removes
 * whatever a failed run left.
 */
#include "app/records/FactoryDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace {

// Statements of the script: comment lines dropped, split at ";" (the
// schema's texts hold none).
QStringList scriptStatements(const QString &script)
{
    QString code;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        // Only whole lines that begin with "--" are dropped; a "--" after code on the same line
        // stays.
        if (!line.trimmed().startsWith(QLatin1String("--")))
            code += line + QLatin1Char('\n');
    }
    QStringList statements;
    for (const QString &statement : code.split(QLatin1Char(';'))) {
        if (!statement.trimmed().isEmpty())
            statements.append(statement.trimmed());
    }
    return statements;
}

bool runScript(const QString &script, const QString &path, QString *why)
{
    // A fresh UUID name keeps this connection apart from every other, the default one included.
    const QString name = QStringLiteral("factory-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool built = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (!database.open()) {
            *why = database.lastError().text();
        } else {
            built = true;
            QSqlQuery query(database);
            for (const QString &statement : scriptStatements(script)) {
                if (!query.exec(statement)) {
                    *why = statement.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(": ")
                        + query.lastError().text();
                    built = false;
                    break;
                }
            }
            query.finish();
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return built;
}

}  // namespace

bool buildFactoryDatabase(const QString &scriptPath, const QString &path, QString *why)
{
    QString reason;
    if (!why)
        why = &reason;
    QFile scriptFile(scriptPath);
    if (!scriptFile.open(QIODevice::ReadOnly)) {
        *why = scriptPath + QStringLiteral(": ") + scriptFile.errorString();
        return false;
    }
    if (QFileInfo::exists(path)) {
        *why = path + QStringLiteral(" exists already");
        return false;
    }
    if (runScript(QString::fromUtf8(scriptFile.readAll()), path, why))
        return true;
    // The file and any -wal and -shm files SQLite made beside it are removed, so a retry does not
    // meet "exists already".
    QFile::remove(path);
    QFile::remove(path + QLatin1String("-wal"));
    QFile::remove(path + QLatin1String("-shm"));
    return false;
}
