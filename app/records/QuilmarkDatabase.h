#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

// The one door to the results database, a SQLite file on the database
// partition (DbDir + "/" + DbFile of the configuration, under the device root).
//
// Each thread that uses the database gets a connection of its own to the same
// file, made on its first operation and dropped when the thread ends; the GUI
// thread's connection is named database_name. Connections switch foreign keys
// on, so the schema's cascades apply.
//
// A file is used only when it carries the schema (its table
// "quilmark_schema_version" can be queried). A missing or empty file is
// replaced by the factory database. A file that is damaged or not a
// database of the schema (no version table, not SQLite, cut short) is first
// moved aside as a backup, "database_backup.<yyyyMMddhhmmss>.db" in the
// database folder, then replaced the same way: stored results are never
// overwritten. Any other failure (a busy or locked file, an I/O error) leaves
// the file alone and is thrown.
class QuilmarkDatabase
{
public:
    static const char database_name[];
    // Where the program is installed with the empty database of the schema.
    static const char factory_database[];

    static QuilmarkDatabase *getInstance();

    QuilmarkDatabase(const QuilmarkDatabase &) = delete;
    QuilmarkDatabase &operator=(const QuilmarkDatabase &) = delete;

    // The calling thread's connection; invalid until ensureDbConnection has
    // made it.
    QSqlDatabase db() const;
    bool isDbConnected() const;
    // Returns at once when connected; otherwise connects (see the class
    // comment) or throws QueryFailedException.
    void ensureDbConnection();
    // The backup made when a damaged file was last replaced in this run, or
    // an empty text: for telling the operator where the old results are.
    QString lastRepairBackup() const;
    // The check every database operation runs first. True when connected.
    // When the connection fails on a device started from its update
    // partition, prints "oops" and returns false: the operation then fails
    // quietly. Otherwise the QueryFailedException goes to the caller.
    bool checkConnection();
    // A query on the calling thread's connection, after the connection check.
    QSqlQuery getQuery();
    // The connection check, then the statement prepared on the calling
    // thread's connection (a statement that does not prepare fails when it
    // runs); none when the check says to fail quietly.
    static std::optional<QSqlQuery> prepare(const QString &sql);
    // Runs a prepared query; a failure goes to the log with the operation's
    // name and the SQL error text.
    static bool execLogged(QSqlQuery &query, const char *operation);
    // Deletes every row of one of the schema's tables (with what the cascades
    // take along); throws QueryFailedException for another name or a failed
    // statement.
    void clearTable(const QString &table);
    // Moves the database file aside as a backup and connects to a new factory
    // database. Returns the backup's file name (without folder), also when
    // there was no file to keep. Throws QueryFailedException when the file
    // cannot be moved aside (it then stays where it was) or no new database
    // can be made.
    QString recover();
    // Close and reopen the calling thread's connection around suspend.
    void CloseDb();
    bool OpenDb();
    // Reopens the connection and runs VACUUM; throws QueryFailedException.
    void CompactDb();

    // The database file as the configuration names it, under the device root.
    static QString databasePath();
    // True when the kernel command line names the update partition.
    static bool isUpdateMode();

private:
    QuilmarkDatabase() = default;
    ~QuilmarkDatabase() = default;

    // Opens a fresh connection of the calling thread to the file.
    QSqlDatabase openConnection(const QString &path);
    // Moves a damaged file aside and puts the factory database in its place.
    void replaceDamagedFile(const QString &path, const QString &reason);
    // Runs a statement of clearTable or CompactDb; throws
    // QueryFailedException with the SQL error text.
    void runMaintenance(const QString &statement);
};
