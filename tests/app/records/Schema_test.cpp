// The factory database against the schema as the device's files have it:
// file settings, tables, columns, keys, indices and the version row.

#include "tests/app/records/DatabaseFixture.h"

#include <QMap>

namespace {

// Runs one statement on the factory database file. In the expected values below, a result row is
// its columns joined by '|', with SQL NULL shown as <null>.
QStringList factoryRows(const QString &sql)
{
    return qmtest::rows(qmtest::factoryDatabase(), sql);
}

// Column rows as PRAGMA table_info gives them without the position:
// name|declared type|not null|default|position in the primary key. SQLite
// reports the type "text" in capitals, as it does every plain type name.
const QMap<QString, QStringList> &expectedColumns()
{
    // The keys are every table the factory file must hold, so this map also drives the table list,
    // the emptiness check and the foreign key loop, and a new table needs an entry here. Rows are
    // in column order, since ColumnsTableByTable compares them without sorting. A default of
    // <null> means the column declares none, while NULL is the text of an explicit DEFAULT NULL.
    // The last field is 0 outside the primary key and otherwise the column's place in it. For
    // example, calibrations has user_id 2 and created_on 1, a two-column key led by created_on,
    // while symbol_grades and job_user_assn have no primary key at all.
    static const QMap<QString, QStringList> columns = {
        {"quilmark_schema_version", {"table_name|VARCHAR(128)|1|<null>|1", "version|INTEGER|1|<null>|0"}},
        {"jobs",
         {"job_id|VARCHAR(64)|1|<null>|1", "job_name|VARCHAR(128)|0|'Job Name'|0",
          "location|VARCHAR(128)|0|<null>|0", "description|VARCHAR(256)|0|<null>|0",
          "unit_description|VARCHAR(128)|0|<null>|0", "comments|TEXT|0|<null>|0",
          "start_time|TIMESTAMP|0|<null>|0", "end_time|TIMESTAMP|0|<null>|0",
          "batch_id|VARCHAR(128)|0|<null>|0", "roll_id|VARCHAR(128)|0|<null>|0"}},
        {"verification_results",
         {"verification_id|nvarchar(128)|1|<null>|1", "job_id|nvarchar(64)|0|<null>|0",
          "verification_time|timestamp|0|<null>|0", "qm_software_version|nvarchar(16)|1|<null>|0",
          "zelto_software_version|nvarchar(16)|1|<null>|0", "grade|nvarchar(64)|1|<null>|0",
          "value_grade|nvarchar(8)|0|<null>|0", "raw_data|nvarchar(128)|0|<null>|0",
          "symbology_type|nvarchar(128)|0|<null>|0", "standard|nvarchar(128)|0|<null>|0",
          "aperture|INT|0|<null>|0", "wavelength|nvarchar(64)|0|<null>|0",
          "lighting|nvarchar(64)|0|<null>|0", "has_gs1_format_check|char|0|<null>|0",
          "is_composite|char|0|<null>|0", "status|INT|0|<null>|0", "last_calibrate|DATETIME|1|<null>|0"}},
        {"verification_data",
         {"verification_id|VARCHAR(128)|1|<null>|1", "settings|BLOB|0|NULL|0", "image|BLOB|0|NULL|0",
          "xml|BLOB|0|NULL|0", "report_text|TEXT|0|<null>|0"}},
        {"symbols",
         {"symbol_id|VARCHAR(128)|1|<null>|1", "verification_id|VARCHAR(128)|1|<null>|0",
          "is_secondary|bool|0|false|0", "symbology_type|VARCHAR(128)|1|<null>|0",
          "grade|VARCHAR(64)|1|<null>|0", "value_grade|VARCHAR(8)|0|<null>|0",
          "standard|VARCHAR(128)|0|<null>|0", "raw_data|VARCHAR(128)|0|<null>|0",
          "symbol_contrast|VARCHAR(16)|0|NULL|0", "modulation|VARCHAR(16)|0|NULL|0",
          "decodability|VARCHAR(16)|0|NULL|0", "defect|VARCHAR(16)|0|NULL|0",
          "unused_error_correction|VARCHAR(16)|0|NULL|0", "reflectance_margin|VARCHAR(16)|0|NULL|0",
          "grid_nonuniformity|VARCHAR(16)|0|NULL|0", "axial_nonuniformity|VARCHAR(16)|0|NULL|0",
          "finder_pattern_damage|VARCHAR(16)|0|NULL|0"}},
        {"symbol_grades",
         {"symbol_id|VARCHAR(128)|1|<null>|0", "grade|VARCHAR(64)|1|<null>|0",
          "value_grade|VARCHAR(8)|0|<null>|0", "standard|VARCHAR(128)|0|<null>|0"}},
        {"users",
         {"user_id|VARCHAR(64)|1|<null>|1", "user_name|VARCHAR(64)|1|<null>|0",
          "pass_word|VARCHAR(64)|1|<null>|0", "created_on|TIMESTAMP|0|CURRENT_TIMESTAMP|0",
          "first_name|VARCHAR(64)|1|<null>|0", "last_name|VARCHAR(128)|1|<null>|0",
          "active|CHAR(1)|1|<null>|0"}},
        {"calibrations",
         {"user_id|VARCHAR(64)|1|<null>|2", "created_on|TIMESTAMP|0|CURRENT_TIMESTAMP|1",
          "time_zone|INTEGER|1|<null>|0", "card_serial_number|INTEGER|1|<null>|0",
          "card_reflectance_light|INTEGER|1|<null>|0", "measured_reflectance_light|INTEGER|1|<null>|0",
          "card_reflectance_dark|INTEGER|1|<null>|0", "measured_reflectance_dark|INTEGER|1|<null>|0",
          "milFactor|INTEGER|1|<null>|0", "passed|CHAR|1|<null>|0"}},
        {"roles", {"role_id|INTEGER|0|<null>|1", "name|VARCHAR(100)|1|<null>|0"}},
        {"sessions",
         {"user_id|VARCHAR(64)|1|<null>|1", "start_time|TIMESTAMP|0|CURRENT_TIMESTAMP|2",
          "end_time|TIMESTAMP|0|<null>|0", "time_zone|INTEGER|1|<null>|0", "name|VARCHAR(64)|1|<null>|0"}},
        {"operations",
         {"operation_id|INTEGER|0|<null>|1", "name|VARCHAR(64)|1|<null>|0", "op_create|CHAR(1)|0|NULL|0",
          "op_read|CHAR(1)|0|NULL|0", "op_update|CHAR(1)|0|NULL|0", "op_delete|CHAR(1)|0|NULL|0",
          "op_execute|CHAR(1)|0|NULL|0", "locked|CHAR(1)|1|0|0"}},
        {"objects", {"object_id|INTEGER|0|<null>|1", "name|VARCHAR(100)|1|<null>|0", "locked|INTEGER|1|0|0"}},
        {"permissions",
         {"permission_id|INTEGER|0|<null>|1", "object_id|INTEGER|1|<null>|2", "operation_id|INTEGER|1|<null>|3",
          "name|VARCHAR(100)|1|<null>|0"}},
        {"user_role_assn", {"user_id|VARCHAR(64)|1|<null>|1", "role_id|INTEGER|1|<null>|2"}},
        {"role_permission_assn", {"role_id|INTEGER|1|<null>|1", "permission_id|INTEGER|1|<null>|2"}},
        {"session_role_assn",
         {"role_id|INTEGER|1|<null>|1", "session_user_id|VARCHAR(64)|1|<null>|2",
          "session_start_id|TIMESTAMP|1|<null>|3"}},
        {"job_user_assn", {"job_id|VARCHAR(64)|1|<null>|0", "user_id|VARCHAR(64)|1|<null>|0"}},
    };
    return columns;
}

// Foreign keys: from column -> table(column) and the delete action.
const QMap<QString, QStringList> &expectedForeignKeys()
{
    // Tables left out here, such as jobs or users, must have no foreign keys, because QMap::value
    // gives an empty list for them. Each list must already be sorted, because the test sorts only
    // the rows it reads: in permissions, "object_id>..." comes before "operation_id>...".
    static const QMap<QString, QStringList> keys = {
        {"verification_results", {"job_id>jobs(job_id) CASCADE"}},
        {"verification_data", {"verification_id>verification_results(verification_id) CASCADE"}},
        {"symbols", {"verification_id>verification_results(verification_id) CASCADE"}},
        {"symbol_grades", {"symbol_id>symbols(symbol_id) CASCADE"}},
        {"calibrations", {"user_id>users(user_id) CASCADE"}},
        {"sessions", {"user_id>users(user_id) CASCADE"}},
        {"permissions", {"object_id>objects(object_id) CASCADE", "operation_id>operations(operation_id) CASCADE"}},
        {"user_role_assn", {"role_id>roles(role_id) CASCADE", "user_id>users(user_id) CASCADE"}},
        {"role_permission_assn",
         {"permission_id>permissions(permission_id) CASCADE", "role_id>roles(role_id) CASCADE"}},
        {"session_role_assn",
         {"role_id>roles(role_id) CASCADE", "session_start_id>sessions(start_time) CASCADE",
          "session_user_id>sessions(user_id) CASCADE"}},
        {"job_user_assn", {"job_id>jobs(job_id) CASCADE", "user_id>users(user_id) CASCADE"}},
    };
    return keys;
}

TEST(FactoryDatabase, FileSettings)
{
    EXPECT_EQ(factoryRows("PRAGMA page_size"), QStringList{"1024"});
    EXPECT_EQ(factoryRows("PRAGMA journal_mode"), QStringList{"wal"});
    EXPECT_EQ(factoryRows("PRAGMA encoding"), QStringList{"UTF-8"});
    EXPECT_EQ(factoryRows("PRAGMA auto_vacuum"), QStringList{"0"});
    EXPECT_EQ(factoryRows("PRAGMA user_version"), QStringList{"0"});
}

// The version table has exactly one row, naming itself with version 2, and every other table
// listed in expectedColumns has none.
TEST(FactoryDatabase, HoldsOnlyTheVersionRow)
{
    EXPECT_EQ(factoryRows("SELECT table_name, version FROM quilmark_schema_version"),
              QStringList{"quilmark_schema_version|2"});
    for (const QString &table : expectedColumns().keys()) {
        if (table != QLatin1String("quilmark_schema_version")) {
            // The streamed name tells which table held rows when the check fails.
            EXPECT_EQ(factoryRows("SELECT count(*) FROM " + table), QStringList{"0"}) << table.toStdString();
        }
    }
}

TEST(FactoryDatabase, TablesAndIndicesOfSqliteMaster)
{
    // Both lists are sorted, so the order in which sqlite_master returns names does not matter.
    // Any extra table still fails the check: an AUTOINCREMENT column would make SQLite add
    // sqlite_sequence, and ANALYZE would add sqlite_stat1.
    QStringList tables = factoryRows("SELECT name FROM sqlite_master WHERE type = 'table'");
    tables.sort();
    QStringList expected = expectedColumns().keys();
    expected.sort();
    EXPECT_EQ(tables, expected);

    // sql IS NOT NULL drops the sqlite_autoindex_ entries that SQLite makes for PRIMARY KEY and
    // UNIQUE constraints, leaving only indices made by CREATE INDEX.
    QStringList indices = factoryRows(
        "SELECT name || '|' || tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    indices.sort();
    EXPECT_EQ(indices, (QStringList{"IDX_permission_1|permissions", "IDX_permission_2|permissions",
                                    "IDX_role_permission_assn_1|role_permission_assn",
                                    "IDX_role_permission_assn_2|role_permission_assn",
                                    "IDX_roles_1|roles", "IDX_session_role_assn_1|session_role_assn",
                                    "IDX_session_role_assn_2|session_role_assn",
                                    "IDX_session_role_assn_3|session_role_assn",
                                    "IDX_user_role_assn_1|user_role_assn",
                                    "IDX_user_role_assn_2|user_role_assn", "IDX_users_1|users"}));
    const QMap<QString, QString> indexColumns = {
        {"IDX_users_1", "user_name"}, {"IDX_roles_1", "name"}, {"IDX_user_role_assn_1", "user_id"},
        {"IDX_user_role_assn_2", "role_id"}, {"IDX_permission_1", "object_id"},
        {"IDX_permission_2", "operation_id"}, {"IDX_role_permission_assn_1", "role_id"},
        {"IDX_role_permission_assn_2", "permission_id"}, {"IDX_session_role_assn_1", "role_id"},
        {"IDX_session_role_assn_2", "session_user_id"}, {"IDX_session_role_assn_3", "session_start_id"}};
    for (auto it = indexColumns.begin(); it != indexColumns.end(); ++it)
        EXPECT_EQ(factoryRows("SELECT name FROM pragma_index_info('" + it.key() + "')"), QStringList{it.value()})
            << it.key().toStdString();
}

TEST(FactoryDatabase, ColumnsTableByTable)
{
    for (auto it = expectedColumns().begin(); it != expectedColumns().end(); ++it) {
        // notnull is quoted because NOTNULL is an SQLite keyword. The rows are compared as they
        // come, so reordering columns in the schema or changing a declared type or default fails
        // this test.
        const QStringList columns = factoryRows(
            "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" + it.key() + "')");
        EXPECT_EQ(columns, it.value()) << it.key().toStdString();
    }
}

TEST(FactoryDatabase, ForeignKeysTableByTable)
{
    for (const QString &table : expectedColumns().keys()) {
        // from, table and to are quoted because each is an SQL keyword. A row reads like
        // "job_id>jobs(job_id) CASCADE". A table without keys gives no rows, which equals the
        // empty list that value() returns.
        QStringList keys = factoryRows("SELECT \"from\" || '>' || \"table\" || '(' || \"to\" || ') ' || on_delete "
                                       "FROM pragma_foreign_key_list('" + table + "')");
        keys.sort();
        EXPECT_EQ(keys, expectedForeignKeys().value(table)) << table.toStdString();
    }
    // Only the update action of verification_results is checked. NO ACTION is what SQLite reports
    // when a key declares no ON UPDATE clause.
    EXPECT_EQ(factoryRows("SELECT on_update FROM pragma_foreign_key_list('verification_results')"),
              QStringList{"NO ACTION"});
}

// A file already at the target path makes buildFactoryDatabase fail and report a reason mentioning
// "exists". The file must keep the bytes written here. QTemporaryDir removes the folder and its
// file when the test ends.
TEST(FactoryDatabase, AnExistingFileIsNeverOverwritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("kept.db");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("results");
    file.close();
    QString why;
    EXPECT_FALSE(buildFactoryDatabase(qmtest::sourceDir() + "/resources/sql/quilmark-sqlite.sql", path, &why));
    EXPECT_TRUE(why.contains("exists")) << why.toStdString();
    // The file is reopened after close to read back what is now on disk.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("results"));
}

}  // namespace
