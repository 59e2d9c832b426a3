#include "app/records/QueryFailedException.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "tests/app/records/DatabaseFixture.h"
#include "tests/support/Patience.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QtEndian>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <functional>
#include <memory>

#include <sys/resource.h>

namespace {

class QuilmarkDatabaseTest : public DatabaseTest
{
protected:
    QuilmarkDatabase *database() const { return QuilmarkDatabase::getInstance(); }

    QByteArray fileBytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString &path, const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A database of the schema holding one job with one stored result,
    // checkpointed into its file alone.
    void storeOneResult() const
    {
        ASSERT_TRUE(QFile::copy(qmtest::factoryDatabase(), databasePath()));
        const QStringList done = rows(
            "INSERT INTO jobs (job_id) VALUES ('J1');"
            "INSERT INTO verification_results (verification_id, job_id, qm_software_version, "
            "zelto_software_version, grade, last_calibrate) VALUES ('V1', 'J1', 'e', 'a', 'B', '');");
        ASSERT_TRUE(done.isEmpty()) << done.join(' ').toStdString();
        ASSERT_TRUE(rows("PRAGMA wal_checkpoint(TRUNCATE)").value(0).startsWith("0|"));
    }

    // A writer in rollback-journal mode running the statements, then its
    // commit, ended by the system (SIGXFSZ) as the commit first writes past
    // the end of the file: the new header is written, the file not grown
    // yet, and the rollback journal is hot.
    void endedAsItCommits(const QString &file, const QString &statements) const
    {
        const rlim_t size = rlim_t(QFileInfo(file).size());
        QProcess writer;
        writer.setChildProcessModifier([size] {
            const rlimit fileSize{size, size};
            setrlimit(RLIMIT_FSIZE, &fileSize);
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
        });
        writer.start("sqlite3", {file, statements + " COMMIT;"});
        ASSERT_TRUE(writer.waitForFinished(qmtest::kPatienceMs));
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().constData();
        ASSERT_GT(QFileInfo(file + "-journal").size(), 0);
        const QByteArray header = fileBytes(file).left(100);
        ASSERT_EQ(header.size(), 100);
        const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
        const qint64 pages = qFromBigEndian<quint32>(bytes + 28);
        EXPECT_GT(pages * qFromBigEndian<quint16>(bytes + 16), QFileInfo(file).size());
    }

    QStringList backups() const
    {
        return QDir(databaseFolder()).entryList({"database_backup.*"}, QDir::Files, QDir::Name);
    }
};

TEST_F(QuilmarkDatabaseTest, MissingFileBecomesTheFactoryDatabase)
{
    ASSERT_FALSE(QFileInfo::exists(databasePath()));
    Job job;
    EXPECT_TRUE(job.save());
    EXPECT_TRUE(database()->isDbConnected());
    EXPECT_EQ(rows("SELECT version FROM quilmark_schema_version"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT job_id FROM jobs"), QStringList{"DEFAULT_JOB"});
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(QuilmarkDatabaseTest, EmptyFileBecomesTheFactoryDatabase)
{
    writeFile(databasePath(), QByteArray());
    database()->ensureDbConnection();
    EXPECT_EQ(rows("PRAGMA page_size"), QStringList{"1024"});
    EXPECT_EQ(rows("SELECT table_name FROM quilmark_schema_version"), QStringList{"quilmark_schema_version"});
}

TEST_F(QuilmarkDatabaseTest, EmptyVersionTablePassesTheCheck)
{
    storeOneResult();
    ASSERT_TRUE(rows("DELETE FROM quilmark_schema_version").isEmpty());
    database()->ensureDbConnection();
    EXPECT_EQ(rows("SELECT verification_id FROM verification_results"), QStringList{"V1"});
}

// Files that are damaged or no database of the schema are kept byte for byte
// under the backup name before the factory database takes their place; the
// operator's recover() does the same on demand.
struct DamagedFile {
    const char *name;
    std::function<QByteArray(const QByteArray &storedDatabase)> make;
    bool keepsResults;  // the backup still answers for the stored result
    const char *reason;
};

TEST_F(QuilmarkDatabaseTest, DamagedFilesAreKeptAsABackupAndReplaced)
{
    const DamagedFile cases[] = {
        {"foreign text file", [](const QByteArray &) { return QByteArray("name,grade\nV1,B\n"); }, false,
         "file is not a database"},
        {"truncated in the middle", [](const QByteArray &db) { return db.left(db.size() / 2); }, false,
         "shorter than its header says"},
        {"version table dropped", nullptr, true, "no such table"},
    };
    for (const DamagedFile &damaged : cases) {
        SCOPED_TRACE(damaged.name);
        for (const QString &name : backups())
            QFile::remove(databaseFolder() + "/" + name);
        storeOneResult();
        if (damaged.make) {
            writeFile(databasePath(), damaged.make(fileBytes(databasePath())));
        } else {
            ASSERT_TRUE(rows("DROP TABLE quilmark_schema_version; PRAGMA wal_checkpoint(TRUNCATE)").size() == 1);
        }
        const QByteArray before = fileBytes(databasePath());

        EXPECT_EQ(VerificationResult::LoadById("V1"), nullptr);  // a new database: no results
        ASSERT_EQ(backups().size(), 1);
        const QString backup = backups()[0];
        EXPECT_TRUE(QRegularExpression("^database_backup\\.\\d{14}\\.db$").match(backup).hasMatch())
            << backup.toStdString();
        EXPECT_EQ(database()->lastRepairBackup(), backup);
        EXPECT_EQ(fileBytes(databaseFolder() + "/" + backup), before);
        if (damaged.keepsResults) {
            EXPECT_EQ(qmtest::rows(databaseFolder() + "/" + backup, "SELECT verification_id FROM verification_results"),
                      QStringList{"V1"});
        }
        const QString logText = QString::fromUtf8(fileBytes(Configuration::getInstance().getLogFilePath()));
        EXPECT_TRUE(logText.contains("it is kept as " + backup)) << logText.toStdString();
        EXPECT_TRUE(logText.contains(damaged.reason)) << logText.toStdString();
        EXPECT_TRUE(database()->isDbConnected());
        EXPECT_EQ(rows("SELECT version FROM quilmark_schema_version"), QStringList{"2"});
        database()->CloseDb();
        QFile::remove(databasePath());
        // Two backups within one second would share a name.
        QFile::rename(databaseFolder() + "/" + backup, databaseFolder() + "/kept-" + damaged.name);
    }
}

// A file that is only busy is no damaged file: nothing is moved or replaced.
TEST_F(QuilmarkDatabaseTest, ALockedDatabaseIsLeftAlone)
{
    storeOneResult();
    const QByteArray before = fileBytes(databasePath());
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
        holder.setDatabaseName(databasePath());
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec("PRAGMA locking_mode = EXCLUSIVE"));
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        try {
            database()->ensureDbConnection();
            ADD_FAILURE() << "connected to a locked file";
        } catch (const QueryFailedException &failure) {
            EXPECT_TRUE(QString::fromUtf8(failure.what()).contains("locked")) << failure.what();
        }
        lock.exec("ROLLBACK");
        holder.close();
    }
    QSqlDatabase::removeDatabase("holder");
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(fileBytes(databasePath()), before);
    std::unique_ptr<VerificationResult> loaded(VerificationResult::LoadById("V1"));
    EXPECT_NE(loaded, nullptr);
}

TEST_F(QuilmarkDatabaseTest, RecoverKeepsTheFileAsABackup)
{
    storeOneResult();
    const QByteArray before = fileBytes(databasePath());
    database()->ensureDbConnection();
    const QString backup = database()->recover();
    EXPECT_TRUE(QRegularExpression("^database_backup\\.\\d{14}\\.db$").match(backup).hasMatch())
        << backup.toStdString();
    EXPECT_EQ(backups(), QStringList{backup});
    EXPECT_EQ(qmtest::rows(databaseFolder() + "/" + backup, "SELECT verification_id FROM verification_results"),
              QStringList{"V1"});
    EXPECT_TRUE(database()->isDbConnected());
    EXPECT_EQ(count("verification_results"), 0);
    EXPECT_EQ(rows("SELECT version FROM quilmark_schema_version"), QStringList{"2"});
}

TEST_F(QuilmarkDatabaseTest, RecoverWithoutAFileWritesNoBackup)
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
    const QString backup = database()->recover();
    EXPECT_TRUE(backup.startsWith("database_backup.")) << backup.toStdString();
    EXPECT_TRUE(backup.endsWith(".db"));
    EXPECT_GE(backup.mid(16, 14), stamp);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_TRUE(database()->isDbConnected());
    EXPECT_EQ(rows("SELECT version FROM quilmark_schema_version"), QStringList{"2"});
}

TEST_F(QuilmarkDatabaseTest, RecoverKeepsTheWriteAheadLogWithItsBackup)
{
    Job job;
    ASSERT_TRUE(job.save());  // the row lives in the connection's -wal file
    ASSERT_GT(QFileInfo(databasePath() + "-wal").size(), 0);
    const QString backup = database()->recover();
    EXPECT_EQ(count("jobs"), 0);
    EXPECT_EQ(qmtest::rows(databaseFolder() + "/" + backup, "SELECT job_id FROM jobs"), QStringList{"DEFAULT_JOB"});
}

// A database replaced by a recovery while its rollback journal is hot (a
// writer ended as it committed) takes the journal into its backup: the
// backup opens with every row committed and none of the unfinished
// transaction, whole. The new database starts without a journal beside it,
// which would be rolled back into it.
TEST_F(QuilmarkDatabaseTest, RecoverKeepsTheRollbackJournalWithItsBackup)
{
    storeOneResult();
    ASSERT_EQ(rows("PRAGMA journal_mode = delete"), QStringList{"delete"});
    endedAsItCommits(databasePath(), "BEGIN; INSERT INTO jobs (job_id) VALUES ('J2'); CREATE TABLE filler (x); "
                                     "INSERT INTO filler VALUES (zeroblob(100000));");
    if (HasFatalFailure())
        return;
    const QString backup = database()->recover();
    const QString kept = databaseFolder() + "/" + backup;
    EXPECT_GT(QFileInfo(kept + "-journal").size(), 0);
    EXPECT_FALSE(QFileInfo::exists(databasePath() + "-journal"));
    EXPECT_TRUE(database()->isDbConnected());
    EXPECT_EQ(count("jobs"), 0);
    EXPECT_EQ(rows("SELECT version FROM quilmark_schema_version"), QStringList{"2"});
    database()->CloseDb();
    EXPECT_EQ(rows("PRAGMA integrity_check"), QStringList{"ok"});
    EXPECT_EQ(qmtest::rows(kept, "SELECT job_id FROM jobs ORDER BY job_id"), QStringList{"J1"});
    EXPECT_EQ(qmtest::rows(kept, "SELECT verification_id FROM verification_results"), QStringList{"V1"});
    EXPECT_EQ(qmtest::rows(kept, "SELECT count(*) FROM sqlite_master WHERE name = 'filler'"), QStringList{"0"});
    EXPECT_EQ(qmtest::rows(kept, "PRAGMA integrity_check"), QStringList{"ok"});
    EXPECT_FALSE(QFileInfo::exists(kept + "-journal"));
}

// Results are stored in the database folder only: a database file that is a
// link out of it (to a database or to nothing) is not followed, and a
// recovery moves the link itself aside.
TEST_F(QuilmarkDatabaseTest, ALinkOutOfTheDatabaseFolderIsNotFollowed)
{
    const QString outside = QString::fromStdString(work.file("elsewhere.db"));
    const QString absent = QString::fromStdString(work.file("absent.db"));
    ASSERT_TRUE(QFile::copy(qmtest::factoryDatabase(), outside));
    const QByteArray before = fileBytes(outside);
    int round = 0;
    for (const QString &target : {outside, absent}) {
        SCOPED_TRACE(target.toStdString());
        ASSERT_TRUE(QFile::link(target, databasePath()));
        try {
            database()->ensureDbConnection();
            ADD_FAILURE() << "connected through the link";
        } catch (const QueryFailedException &failure) {
            EXPECT_TRUE(QString::fromUtf8(failure.what()).contains("is a symbolic link")) << failure.what();
        }
        EXPECT_FALSE(database()->isDbConnected());

        const QString backup = database()->recover();
        EXPECT_TRUE(QFileInfo(databaseFolder() + "/" + backup).isSymLink());
        EXPECT_FALSE(QFileInfo(databasePath()).isSymLink());
        Job job;
        EXPECT_TRUE(job.save());
        EXPECT_EQ(count("jobs"), 1);

        database()->CloseDb();
        ASSERT_TRUE(QFile::remove(databasePath()));
        // Two backups within one second would share a name.
        ASSERT_TRUE(
            QFile::rename(databaseFolder() + "/" + backup, databaseFolder() + "/kept-" + QString::number(++round)));
    }
    EXPECT_EQ(fileBytes(outside), before);
    EXPECT_FALSE(QFileInfo::exists(absent));
    EXPECT_EQ(QDir(QString::fromStdString(work.path())).entryList({"elsewhere.db*", "absent.db*"}, QDir::AllEntries),
              QStringList{"elsewhere.db"});

    // A link to a database inside the folder is the database.
    storeOneResult();
    ASSERT_TRUE(QFile::rename(databasePath(), databaseFolder() + "/site.db"));
    ASSERT_TRUE(QFile::link("site.db", databasePath()));
    std::unique_ptr<VerificationResult> loaded(VerificationResult::LoadById("V1"));
    EXPECT_NE(loaded, nullptr);
}

TEST_F(QuilmarkDatabaseTest, UnopenableFileThrowsOnANormalBoot)
{
    Configuration::getInstance().DbDir = "/root/unmounted/Database";
    try {
        Job().isDatabase();
        ADD_FAILURE() << "no exception";
    } catch (const QueryFailedException &failure) {
        EXPECT_TRUE(QString::fromUtf8(failure.what()).startsWith("Cannot open quilmark database")) << failure.what();
    }
}

TEST_F(QuilmarkDatabaseTest, UpdateModeFailsQuietly)
{
    Configuration::getInstance().DbDir = "/root/unmounted/Database";
    QDir().mkpath(root + "/proc");
    writeFile(root + "/proc/cmdline", QByteArray("console=ttyS2 root=/dev/mmcblk0p6 rw\0junk", 40));
    testing::internal::CaptureStdout();
    Job job;
    EXPECT_FALSE(job.isDatabase());
    EXPECT_FALSE(job.save());
    EXPECT_FALSE(job.Update());
    EXPECT_FALSE(job.Delete());
    EXPECT_EQ(Job::LoadById("DEFAULT_JOB"), nullptr);
    EXPECT_TRUE(Job::LoadAll().isEmpty());
    EXPECT_EQ(VerificationResult::LoadById("V1"), nullptr);
    VerificationResult result("V1");
    EXPECT_FALSE(result.Save());
    // One "oops" per failed connection: eight operations that run SQL.
    std::string expected;
    for (int i = 0; i < 8; ++i)
        expected += "oops";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST_F(QuilmarkDatabaseTest, UpdateMarkerAfterTheCommandLineEndDoesNotCount)
{
    Configuration::getInstance().DbDir = "/root/unmounted/Database";
    QDir().mkpath(root + "/proc");
    writeFile(root + "/proc/cmdline", QByteArray("root=/dev/mmcblk0p2\0/dev/mmcblk0p6", 35));
    EXPECT_THROW(Job().isDatabase(), QueryFailedException);
}

TEST_F(QuilmarkDatabaseTest, ClearTableTakesTheCascadesAlong)
{
    storeOneResult();
    ASSERT_TRUE(rows("INSERT INTO verification_data (verification_id) VALUES ('V1');"
                     "INSERT INTO symbols (symbol_id, verification_id, symbology_type, grade) VALUES ('S1', 'V1', 'Code 39', 'B');"
                     "INSERT INTO symbol_grades (symbol_id, grade) VALUES ('S1', 'B');"
                     "INSERT INTO users (user_id, user_name, pass_word, first_name, last_name, active) "
                     "VALUES ('U1', 'u', 'p', 'f', 'l', '1');"
                     "INSERT INTO calibrations (user_id, time_zone, card_serial_number, card_reflectance_light, "
                     "measured_reflectance_light, card_reflectance_dark, measured_reflectance_dark, milFactor, passed) "
                     "VALUES ('U1', 0, 0, 1, 1, 1, 1, 1, '1');").isEmpty());
    database()->clearTable("verification_results");
    for (const char *table : {"verification_results", "verification_data", "symbols", "symbol_grades"})
        EXPECT_EQ(count(table), 0) << table;
    for (const char *table : {"jobs", "users", "calibrations", "quilmark_schema_version"})
        EXPECT_EQ(count(table), 1) << table;
}

TEST_F(QuilmarkDatabaseTest, ClearTableTakesOnlyTheSchemasTableNames)
{
    storeOneResult();
    for (const char *name : {"jobs WHERE 1=0; DELETE FROM verification_results", "sqlite_master", "nonexistent"})
        EXPECT_THROW(database()->clearTable(name), QueryFailedException) << name;
    EXPECT_EQ(count("verification_results"), 1);
    EXPECT_EQ(count("jobs"), 1);
}

TEST_F(QuilmarkDatabaseTest, CloseAndOpenKeepForeignKeysOn)
{
    storeOneResult();
    database()->ensureDbConnection();
    database()->CloseDb();
    database()->CloseDb();
    EXPECT_FALSE(database()->isDbConnected());
    EXPECT_TRUE(database()->OpenDb());
    EXPECT_TRUE(database()->OpenDb());
    EXPECT_TRUE(database()->isDbConnected());
    Job job;
    job.jobId = "J1";
    ASSERT_TRUE(job.Delete());
    EXPECT_EQ(count("verification_results"), 0);
}

TEST_F(QuilmarkDatabaseTest, CompactKeepsTheRows)
{
    storeOneResult();
    database()->ensureDbConnection();
    database()->CompactDb();
    EXPECT_TRUE(database()->isDbConnected());
    std::unique_ptr<VerificationResult> loaded(VerificationResult::LoadById("V1"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->grade, "B");
}

// Each thread works on a connection of its own, dropped when the thread ends.
TEST_F(QuilmarkDatabaseTest, AWorkerThreadHasItsOwnConnection)
{
    storeOneResult();
    database()->ensureDbConnection();
    QString seen;
    QString connection;
    std::unique_ptr<QThread> worker(QThread::create([&]() {
        std::unique_ptr<VerificationResult> loaded(VerificationResult::LoadById("V1"));
        seen = loaded ? loaded->grade : "none";
        connection = database()->db().connectionName();
        // The maintenance dialog compacts on a thread of its own.
        database()->CompactDb();
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(qmtest::kPatienceMs));
    EXPECT_EQ(seen, "B");
    EXPECT_NE(connection, QString(QuilmarkDatabase::database_name));
    EXPECT_FALSE(QSqlDatabase::contains(connection));
    EXPECT_EQ(database()->db().connectionName(), QString(QuilmarkDatabase::database_name));
    EXPECT_TRUE(database()->isDbConnected());
}

// Another program reading the results while this one runs (sqlite3 on the
// device or on a PC) sees this program's connections all along, also after a
// worker thread has made its own: it leaves the write-ahead log in place, and
// each connection made afterwards, on any thread, reads every row written on
// the others.
TEST_F(QuilmarkDatabaseTest, AnotherProgramReadingMeanwhileLeavesEveryRowReadable)
{
    storeOneResult();
    ASSERT_TRUE(rows("UPDATE verification_results SET status = 0").isEmpty());
    database()->ensureDbConnection();
    // On a thread of its own, as the print's or the export's worker: the
    // result read and marked.
    const auto onWorker = [&](const QString &id, int flag) {
        QString seen;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                std::unique_ptr<VerificationResult> loaded(VerificationResult::LoadById(id));
                seen = loaded ? loaded->grade : QStringLiteral("none");
                VerificationResult::addStatusFlags(id, flag, "test");
            } catch (const QueryFailedException &failure) {
                seen = QString::fromUtf8(failure.what());
            }
        }));
        worker->start();
        EXPECT_TRUE(worker->wait(qmtest::kPatienceMs));
        return seen;
    };
    EXPECT_EQ(onWorker("V1", 1), "B");
    QProcess reader;
    reader.start("sqlite3", {databasePath(), "SELECT count(*) FROM verification_results;"});
    ASSERT_TRUE(reader.waitForFinished(qmtest::kPatienceMs));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    EXPECT_EQ(reader.readAllStandardOutput(), QByteArray("1\n"));
    EXPECT_TRUE(QFileInfo::exists(databasePath() + "-wal"));
    EXPECT_EQ(onWorker("V1", 2), "B");
    // The GUI thread stores a second result, with its 20 kB report.
    QSqlQuery insert = database()->getQuery();
    ASSERT_TRUE(insert.exec("INSERT INTO verification_results (verification_id, job_id, qm_software_version, "
                            "zelto_software_version, grade, last_calibrate, status) "
                            "VALUES ('V2', 'J1', 'e', 'a', 'C', '', 0)"))
        << insert.lastError().text().toStdString();
    ASSERT_TRUE(
        insert.exec("INSERT INTO verification_data (verification_id, xml) VALUES ('V2', hex(randomblob(10000)))"))
        << insert.lastError().text().toStdString();
    EXPECT_EQ(onWorker("V2", 1), "C");
    insert = QSqlQuery();
    database()->CloseDb();
    EXPECT_EQ(rows("SELECT verification_id, status FROM verification_results ORDER BY verification_id"),
              (QStringList{"V1|3", "V2|1"}));
}

// A writer of the database ended in the middle of its work keeps every row it
// committed, and nothing of the transaction it had not: the file is not taken
// for damaged, nothing is moved aside or replaced.
TEST_F(QuilmarkDatabaseTest, AWriterEndedMidTransactionLosesNoCommittedRow)
{
    // Between them, a job J3 committed and, in the transaction the writer
    // had not finished, a job J2 and a table filled with 100 kB.
    const QString unfinished = "BEGIN; INSERT INTO jobs (job_id) VALUES ('J2'); CREATE TABLE filler (x); "
                               "INSERT INTO filler VALUES (zeroblob(100000));";
    struct Kill {
        const char *name;
        const char *journalMode;
        std::function<void(const QString &)> run;
    };
    const Kill kills[] = {
        // Killed (SIGKILL) while its transaction waits for more input.
        {"write-ahead log, killed in its transaction", "wal",
         [&](const QString &file) {
             const QString marker = databaseFolder() + "/in-transaction";
             QProcess writer;
             writer.start("sqlite3", {file});
             ASSERT_TRUE(writer.waitForStarted(qmtest::kPatienceMs));
             writer.write(("INSERT INTO jobs (job_id) VALUES ('J3');\n" + unfinished + "\n.shell touch '" + marker +
                           "'\n")
                              .toUtf8());
             ASSERT_TRUE(writer.waitForBytesWritten(qmtest::kPatienceMs));
             QElapsedTimer waited;
             waited.start();
             while (!QFileInfo::exists(marker) && !waited.hasExpired(qmtest::kPatienceMs)
                    && writer.state() == QProcess::Running)
                 QThread::msleep(10);
             ASSERT_TRUE(QFileInfo::exists(marker)) << writer.readAllStandardError().constData();
             writer.kill();
             ASSERT_TRUE(writer.waitForFinished(qmtest::kPatienceMs));
             EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
         }},
        // Ended by the system (SIGXFSZ) as its commit first writes past
        // the end of the file: the new header is written, the file not
        // grown yet, and the rollback journal is hot.
        {"rollback journal, killed as it commits", "delete",
         [&](const QString &file) {
             const QStringList committed = rows("INSERT INTO jobs (job_id) VALUES ('J3')");
             ASSERT_TRUE(committed.isEmpty()) << committed.join(' ').toStdString();
             endedAsItCommits(file, unfinished);
         }},
    };
    for (const Kill &kill : kills) {
        SCOPED_TRACE(kill.name);
        storeOneResult();
        ASSERT_EQ(rows(QString("PRAGMA journal_mode = ") + kill.journalMode), QStringList{kill.journalMode});
        kill.run(databasePath());
        if (::testing::Test::HasFatalFailure())
            return;
        std::unique_ptr<VerificationResult> loaded(VerificationResult::LoadById("V1"));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->grade, "B");
        EXPECT_TRUE(backups().isEmpty()) << backups().join(' ').toStdString();
        database()->CloseDb();
        EXPECT_EQ(rows("SELECT job_id FROM jobs ORDER BY job_id"), (QStringList{"J1", "J3"}));
        EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE name = 'filler'"), QStringList{"0"});
        EXPECT_EQ(rows("PRAGMA integrity_check"), QStringList{"ok"});
        for (const char *left : {"", "-wal", "-shm", "-journal"})
            QFile::remove(databasePath() + left);
        QFile::remove(databaseFolder() + "/in-transaction");
    }
}

// The maintenance dialog empties the results table on a pool thread, which
// lives on: its connection is not kept.
TEST_F(QuilmarkDatabaseTest, MaintenanceOnAPoolThreadKeepsNoConnection)
{
    storeOneResult();
    QString connection;
    QFuture<void> clearing = QtConcurrent::run([&]() {
        database()->clearTable("verification_results");
        connection = QStringLiteral("%1@%2").arg(QuilmarkDatabase::database_name)
                         .arg(reinterpret_cast<quintptr>(QThread::currentThread()), 0, 16);
    });
    clearing.waitForFinished();
    EXPECT_EQ(count("verification_results"), 0);
    EXPECT_FALSE(QSqlDatabase::connectionNames().contains(connection));
    for (const QString &name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith(QString(QuilmarkDatabase::database_name) + "@")) << name.toStdString();
}

}  // namespace

namespace {

TEST(SimulatedDeviceDatabase, StartsFromTheInstalledFactoryDatabase)
{
    qmtest::TempDir work;
    const QString device = QString::fromStdString(work.file("zelto"));
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QMFACTORYDB", qmtest::factoryDatabase());
    script.setProcessEnvironment(environment);
    script.start("sh", {qmtest::sourceDir() + "/tools/make-simulated-device.sh", device, "--no-frames"});
    ASSERT_TRUE(script.waitForFinished(qmtest::kPatienceMs));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().constData();

    DeviceRoot::setRoot(device);
    Configuration &config = Configuration::getInstance();
    const QString dbDir = config.DbDir;
    const QString dbFile = config.DbFile;
    config.DbDir = "/root/dataPartition/Database";
    config.DbFile = "quilmark-sqlite.db";
    Job job;
    EXPECT_TRUE(job.save());
    QuilmarkDatabase::getInstance()->CloseDb();
    EXPECT_EQ(qmtest::rows(device + "/root/dataPartition/Database/quilmark-sqlite.db", "SELECT job_id FROM jobs"),
              QStringList{"DEFAULT_JOB"});
    config.DbDir = dbDir;
    config.DbFile = dbFile;
    DeviceRoot::setRoot("/");
}

}  // namespace
