#include "app/records/QuilmarkDatabase.h"

#include "app/records/QueryFailedException.h"
#include "app/shell/ConfinedFile.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/Utilities.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>

const char QuilmarkDatabase::database_name[] = "quilmark-sqlite";
const char QuilmarkDatabase::factory_database[] = "/root/quilmark-sqlite.db";

namespace {

const char kSchemaProbe[] = "SELECT * FROM quilmark_schema_version LIMIT 1;";
const char kKernelCommandLine[] = "/proc/cmdline";
const char kUpdatePartition[] = "/dev/mmcblk0p6";

// The tables clearTable may empty: the schema's own.
const char *const kTables[] = {
    "quilmark_schema_version", "jobs", "verification_results", "verification_data", "symbols",
    "symbol_grades", "users", "calibrations", "roles", "sessions", "operations", "objects",
    "permissions", "user_role_assn", "role_permission_assn", "session_role_assn", "job_user_assn"};

// Names of the connections of threads other than the GUI thread, which are
// dropped when their thread ends.
QMutex threadConnectionsMutex;
QSet<QString> threadConnections;

// SQLite's locks on the file belong to the process, and closing any other
// descriptor of the file drops them all: another program (a tool reading the
// results) then takes this one's connections for gone, checkpoints and
// deletes the write-ahead log under them, and the next connection made here
// reads a log that is not the one its shared index counts ("disk I/O
// error"), while rows written meanwhile go to the deleted one. So the file
// is read outside SQLite only while this process has no connection open on
// it; a connection opened meanwhile waits.
QMutex openConnectionsMutex;
int openConnections = 0;

bool openCounted(QSqlDatabase &database)
{
    QMutexLocker lock(&openConnectionsMutex);
    if (!database.open())
        return false;
    ++openConnections;
    return true;
}

void closeCounted(QSqlDatabase &database)
{
    QMutexLocker lock(&openConnectionsMutex);
    if (!database.isOpen())
        return;
    database.close();
    --openConnections;
}

bool isGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString connectionName()
{
    if (isGuiThread())
        return QLatin1String(QuilmarkDatabase::database_name);
    return QStringLiteral("%1@%2")
        .arg(QLatin1String(QuilmarkDatabase::database_name))
        .arg(reinterpret_cast<quintptr>(QThread::currentThread()), 0, 16);
}

void removeConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase database = QSqlDatabase::database(name, false);
        closeCounted(database);
    }
    QSqlDatabase::removeDatabase(name);
}

void dropConnectionWithThread(const QString &name)
{
    if (isGuiThread())
        return;
    QMutexLocker lock(&threadConnectionsMutex);
    if (threadConnections.contains(name))
        return;
    threadConnections.insert(name);
    QThread *thread = QThread::currentThread();
    QObject::connect(thread, &QThread::finished, thread, [name]() {
        removeConnection(name);
        QMutexLocker lock(&threadConnectionsMutex);
        threadConnections.remove(name);
    }, Qt::DirectConnection);
}

void switchForeignKeysOn(const QSqlDatabase &database)
{
    QSqlQuery query(database);
    query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

// What SQLite keeps beside a database of pages that belong to it: its
// write-ahead log and its rollback journal. The log's shared-memory index
// is rebuilt from the log.
const char *const kJournals[] = {"-wal", "-journal"};
const char kSharedMemory[] = "-shm";

// A missing file counts as empty: SQLite has just made it so by opening it.
// Pages of a database in WAL mode may live in its "-wal" file alone.
bool isEmptyDatabase(const QString &path)
{
    return QFileInfo(path).size() == 0 && QFileInfo(path + QLatin1String("-wal")).size() == 0;
}

// A file cut short: its header counts more pages than the file holds. The
// header's count is trusted only as SQLite trusts it (change counter equal to
// the valid-for number) and only without a write-ahead log, whose pages may
// belong beyond the end of the file, nor a rollback journal: a writer killed
// as it committed leaves the new header written and the file not yet grown,
// and SQLite puts the old pages back from the journal when the file is next
// read. Read only while this process has no connection open on the file.
bool isTruncated(const QString &path)
{
    if (QFileInfo(path + QLatin1String("-wal")).size() > 0 || QFileInfo(path + QLatin1String("-journal")).size() > 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const quint32 sizeField = qFromBigEndian<quint16>(bytes + 16);
    const qint64 pageSize = sizeField == 1 ? 65536 : sizeField;
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    const bool countValid = qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    return countValid && pages > 0 && file.size() < pageSize * pages;
}

void installFactoryDatabase(const QString &path)
{
    const QString factoryPath = DeviceRoot::path(QLatin1String(QuilmarkDatabase::factory_database));
    QFile factory(factoryPath);
    if (!factory.open(QIODevice::ReadOnly))
        throw QueryFailedException(QStringLiteral("Cannot read the factory database %1: %2")
                                       .arg(factoryPath, factory.errorString()));
    const QByteArray content = factory.readAll();
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(content) != content.size())
        throw QueryFailedException(QStringLiteral("Cannot write the factory database to %1: %2")
                                       .arg(path, target.errorString()));
    // A log, a rollback journal or a shared-memory file left beside the old
    // file would be applied to the new one.
    for (const char *journal : kJournals)
        QFile::remove(path + QLatin1String(journal));
    QFile::remove(path + QLatin1String(kSharedMemory));
    if (!target.commit())
        throw QueryFailedException(QStringLiteral("Cannot write the factory database to %1: %2")
                                       .arg(path, target.errorString()));
}

// SQLite's answers to the schema probe that say the file itself is wrong: an
// error in the statement (no version table), a damaged file, no database.
bool isDamage(const QString &nativeErrorCode)
{
    const int primary = nativeErrorCode.toInt() & 0xff;
    return primary == 1 || primary == 11 || primary == 26;
}

QString backupName()
{
    return QStringLiteral("database_backup.")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".db");
}

// Renames the name itself, also a link that is not followed.
bool moveName(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Moved, not copied: the backup needs no room on the partition, and the file
// is gone from its place only once it is kept. Its log and its rollback
// journal go with it, so the backup opens with every committed result and
// without the half of a transaction a writer left; a stale shared-memory
// file is dropped. Returns the backup's name.
QString moveAside(const QString &path)
{
    const QString name = backupName();
    const QString backupPath = QFileInfo(path).absolutePath() + QLatin1Char('/') + name;
    QStringList kept{QString()};
    for (const char *journal : kJournals)
        kept.append(QLatin1String(journal));
    for (const QString &part : kept) {
        const QFileInfo taken(backupPath + part);
        if (taken.exists() || taken.isSymLink())
            throw QueryFailedException(
                QStringLiteral("Cannot keep the quilmark database: %1 exists already").arg(name + part));
    }
    QStringList moved;
    for (const QString &part : kept) {
        const QFileInfo file(path + part);
        if (!part.isEmpty() && !file.exists() && !file.isSymLink())
            continue;
        if (!moveName(path + part, backupPath + part)) {
            // Put back as it was: a journal parted from its file would undo
            // nothing, or the wrong file.
            for (const QString &back : moved)
                moveName(backupPath + back, path + back);
            throw QueryFailedException(QStringLiteral("Cannot move the quilmark database to %1").arg(name + part));
        }
        moved.append(part);
    }
    QFile::remove(path + QLatin1String(kSharedMemory));
    return name;
}

QMutex repairMutex;
QString repairBackup;

QueryFailedException schemaCheckFailed(const QString &reason)
{
    return QueryFailedException(QStringLiteral("The quilmark database failed its schema check: ") + reason);
}

}  // namespace

QuilmarkDatabase *QuilmarkDatabase::getInstance()
{
    static QuilmarkDatabase instance;
    return &instance;
}

QSqlDatabase QuilmarkDatabase::db() const
{
    const QString name = connectionName();
    return QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase();
}

bool QuilmarkDatabase::isDbConnected() const
{
    const QSqlDatabase database = db();
    return database.isValid() && database.isOpen();
}

QString QuilmarkDatabase::databasePath()
{
    const Configuration &config = Configuration::getInstance();
    return DeviceRoot::path(config.DbDir + QLatin1Char('/') + config.DbFile);
}

QSqlDatabase QuilmarkDatabase::openConnection(const QString &path)
{
    const QString name = connectionName();
    removeConnection(name);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (!database.isValid()) {
        database = QSqlDatabase();
        removeConnection(name);
        throw QueryFailedException(QStringLiteral("QSQLITE driver for quilmark database is not valid."));
    }
    database.setDatabaseName(path);
    if (!openCounted(database)) {
        const QString error = database.lastError().text();
        database = QSqlDatabase();
        removeConnection(name);
        throw QueryFailedException(QStringLiteral("Cannot open quilmark database") + error);
    }
    switchForeignKeysOn(database);
    dropConnectionWithThread(name);
    return database;
}

void QuilmarkDatabase::ensureDbConnection()
{
    if (isDbConnected())
        return;
    const QString path = databasePath();
    // Results are written where the configuration says, never through a
    // link to another folder, nor into a FIFO or a device.
    const ConfinedFile file = ConfinedFile::examine(path, QFileInfo(path).absolutePath(),
                                                    QStringLiteral("database folder"));
    if (file.kind == ConfinedFile::Refused)
        throw QueryFailedException(
            QStringLiteral("The quilmark database %1 is %2; not opened.").arg(path, file.reason));
    {
        // Another thread's connection made meanwhile would lose its locks.
        QMutexLocker lock(&openConnectionsMutex);
        if (openConnections == 0 && isTruncated(path))
            replaceDamagedFile(path, QStringLiteral("the file is shorter than its header says"));
    }
    // One replacement is enough: a factory copy that fails the check too is
    // reported.
    for (int attempt = 0;; ++attempt) {
        QString error;
        QString code;
        {
            QSqlDatabase database = openConnection(path);
            QSqlQuery probe(database);
            if (probe.prepare(QLatin1String(kSchemaProbe)) && probe.exec())
                return;
            error = probe.lastError().text();
            code = probe.lastError().nativeErrorCode();
        }
        removeConnection(connectionName());
        if (attempt > 0)
            throw schemaCheckFailed(error);
        if (isEmptyDatabase(path))
            installFactoryDatabase(path);
        else if (isDamage(code))
            replaceDamagedFile(path, error);
        else
            throw schemaCheckFailed(error);
    }
}

void QuilmarkDatabase::replaceDamagedFile(const QString &path, const QString &reason)
{
    const QString name = moveAside(path);
    {
        QMutexLocker lock(&repairMutex);
        repairBackup = name;
    }
    Utilities::Log(QStringLiteral("QuilmarkDatabase: the database failed its schema check (%1); "
                                  "it is kept as %2 and a new database replaces it.")
                       .arg(reason, name));
    installFactoryDatabase(path);
}

QString QuilmarkDatabase::lastRepairBackup() const
{
    QMutexLocker lock(&repairMutex);
    return repairBackup;
}

bool QuilmarkDatabase::isUpdateMode()
{
    QFile file(DeviceRoot::path(QLatin1String(kKernelCommandLine)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = file.read(65536);
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return text.contains(kUpdatePartition);
}

bool QuilmarkDatabase::checkConnection()
{
    try {
        ensureDbConnection();
        return true;
    } catch (const QueryFailedException &) {
        if (!isUpdateMode())
            throw;
        std::cout << "oops" << std::flush;
        return false;
    }
}

QSqlQuery QuilmarkDatabase::getQuery()
{
    checkConnection();
    return QSqlQuery(db());
}

std::optional<QSqlQuery> QuilmarkDatabase::prepare(const QString &sql)
{
    QuilmarkDatabase *database = getInstance();
    if (!database->checkConnection())
        return std::nullopt;
    QSqlQuery query(database->db());
    query.prepare(sql);
    return query;
}

bool QuilmarkDatabase::execLogged(QSqlQuery &query, const char *operation)
{
    if (query.exec())
        return true;
    Utilities::Log(QStringLiteral("%1: %2").arg(QLatin1String(operation), query.lastError().text()));
    return false;
}

void QuilmarkDatabase::clearTable(const QString &table)
{
    if (std::find(std::begin(kTables), std::end(kTables), table) == std::end(kTables))
        throw QueryFailedException(QStringLiteral("No table of the quilmark database is named ") + table);
    runMaintenance(QStringLiteral("DELETE FROM ") + table);
}

QString QuilmarkDatabase::recover()
{
    removeConnection(connectionName());
    const QString path = databasePath();
    const QFileInfo file(path);
    const QString name = file.exists() || file.isSymLink() ? moveAside(path) : backupName();
    ensureDbConnection();
    return name;
}

void QuilmarkDatabase::CloseDb()
{
    QSqlDatabase database = db();
    closeCounted(database);
}

bool QuilmarkDatabase::OpenDb()
{
    QSqlDatabase database = db();
    if (!database.isValid())
        return false;
    if (database.isOpen())
        return true;
    if (!openCounted(database))
        return false;
    // Foreign keys are a setting of the open connection, lost when it closed.
    switchForeignKeysOn(database);
    return true;
}

void QuilmarkDatabase::CompactDb()
{
    CloseDb();
    OpenDb();
    runMaintenance(QStringLiteral("VACUUM"));
}

void QuilmarkDatabase::runMaintenance(const QString &statement)
{
    if (!checkConnection())
        return;
    QString error;
    {
        QSqlQuery query(db());
        if (!query.exec(statement))
            error = query.lastError().text();
    }
    // Maintenance runs on a worker: its connection is not kept open until
    // the thread ends, so that the partition can be unmounted for sleep.
    if (!isGuiThread())
        removeConnection(connectionName());
    if (!error.isNull())
        throw QueryFailedException(error);
}
