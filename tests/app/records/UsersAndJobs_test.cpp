/*
 * Exercises the User and Job records against the DatabaseTest fixture's database, checking what
 * their methods leave in the tables through the '|'-joined rows of rows() and through count(). A
 * default-constructed User carries the built-in defaults until its row exists and afterwards reads
 * that row, so tests needing a particular starting row insert it with raw SQL first. The cases
 * cover save, Update, Delete, LoadAll, LoadById and refresh with missing rows, duplicate ids, null
 * fields and the current user and job.
 */
#include "app/records/QueryFailedException.h"
#include "app/shell/PasswordHash.h"
#include "tests/app/records/DatabaseFixture.h"

#include <QRegularExpression>

namespace {

using UsersAndJobsTest = DatabaseTest;

// With no rows yet, both objects hold the built-in values. The default password is held only as a
// hash that PasswordHash::matches accepts.
TEST_F(UsersAndJobsTest, FirstStartInsertsTheBuiltInDefaults)
{
    User user;
    EXPECT_EQ(user.userId, "DEFAULT_USER");
    EXPECT_EQ(user.userName, "DEFAULT_USER_NAME");
    EXPECT_EQ(user.firstName, "Default");
    EXPECT_EQ(user.lastName, "User");
    EXPECT_TRUE(user.active);
    EXPECT_TRUE(PasswordHash::matches("8061", user.password));
    ASSERT_TRUE(user.save());

    Job job;
    EXPECT_EQ(job.jobId, "DEFAULT_JOB");
    EXPECT_EQ(job.jobName, "Default Job Name");
    EXPECT_EQ(job.location, "Default Job Location");
    EXPECT_EQ(job.description, "Default Job Description");
    EXPECT_EQ(job.unitDescription, "Brenwix Zelto");
    EXPECT_TRUE(job.comments.isNull());
    ASSERT_TRUE(job.save());

    // created_on comes from the column's CURRENT_TIMESTAMP default, so only its shape is matched
    // at the end of the row. The stored password is a pbkdf2-sha256 hash with no trace of the
    // clear text, and a null comments field is written as SQL NULL.
    const QStringList users = rows("SELECT user_id, user_name, first_name, last_name, active, pass_word, created_on FROM users");
    ASSERT_EQ(users.size(), 1);
    EXPECT_TRUE(users[0].startsWith("DEFAULT_USER|DEFAULT_USER_NAME|Default|User|1|pbkdf2-sha256$"))
        << users[0].toStdString();
    EXPECT_FALSE(users[0].contains("8061"));
    EXPECT_TRUE(QRegularExpression("\\|\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(users[0]).hasMatch());
    EXPECT_EQ(rows("SELECT job_id, job_name, location, description, unit_description, comments FROM jobs"),
              QStringList{"DEFAULT_JOB|Default Job Name|Default Job Location|Default Job Description|Brenwix Zelto|<null>"});
}

TEST_F(UsersAndJobsTest, ARestartReadsTheEditedDefaults)
{
    {
        User user;
        ASSERT_TRUE(user.save());
        Job job;
        ASSERT_TRUE(job.save());
        job.jobName = "Line 4";
        ASSERT_TRUE(job.Update());
        user.lastName = "O'Brien";
        user.active = false;
        // A second save of a User whose row exists succeeds and updates that row, unlike
        // Job::save. The apostrophe checks how the written value is quoted.
        ASSERT_TRUE(user.save());
    }
    User user;
    EXPECT_EQ(user.lastName, "O'Brien");
    EXPECT_FALSE(user.active);
    EXPECT_EQ(rows("SELECT active FROM users"), QStringList{"0"});
    Job job;
    job.refresh();
    EXPECT_EQ(job.jobName, "Line 4");
}

TEST_F(UsersAndJobsTest, ADefaultPasswordInTheClearIsReplacedByItsHash)
{
    QuilmarkDatabase::getInstance()->ensureDbConnection();
    // The row holds the password in the clear. Loading still matches it, and the following save
    // stores the hash in its place.
    ASSERT_TRUE(rows("INSERT INTO users (user_id, user_name, pass_word, first_name, last_name, active) "
                     "VALUES ('DEFAULT_USER', 'older', '8061', 'F', 'L', '1')").isEmpty());
    User user;
    EXPECT_EQ(user.userName, "older");
    EXPECT_TRUE(PasswordHash::matches("8061", user.password));
    ASSERT_TRUE(user.save());
    EXPECT_TRUE(rows("SELECT pass_word FROM users").value(0).startsWith("pbkdf2-sha256$"));
}

TEST_F(UsersAndJobsTest, UpdateKeepsACreationTimeItNeverLoaded)
{
    QuilmarkDatabase::getInstance()->ensureDbConnection();
    ASSERT_TRUE(rows("INSERT INTO users (user_id, user_name, pass_word, created_on, first_name, last_name, active) "
                     "VALUES ('DEFAULT_USER', 'u', 'p', '2025-01-02 03:04:05', 'F', 'L', '1')").isEmpty());
    User user;  // refresh reads no creation time
    EXPECT_TRUE(user.createdOn.isNull());
    // save leaves the stored creation time unchanged even though the object holds a null one.
    // LoadById does read that time and operator== compares it, so the two objects differ.
    ASSERT_TRUE(user.save());
    EXPECT_EQ(rows("SELECT created_on FROM users"), QStringList{"2025-01-02 03:04:05"});
    std::unique_ptr<User> loaded(User::LoadById("DEFAULT_USER"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->createdOn, "2025-01-02 03:04:05");
    EXPECT_TRUE(*loaded == *loaded);
    EXPECT_FALSE(*loaded == user);  // the loaded one knows its creation time
}

TEST_F(UsersAndJobsTest, JobSaveNeverOverwritesAnotherJob)
{
    Job first;
    first.jobId = "J1";
    first.jobName = "first";
    ASSERT_TRUE(first.save());
    Job second;
    second.jobId = "J1";
    second.jobName = "second";
    // A save with an id already in the table fails and keeps the first row; only Update replaces
    // it.
    EXPECT_FALSE(second.save());
    EXPECT_EQ(rows("SELECT job_name FROM jobs"), QStringList{"first"});
    EXPECT_TRUE(second.Update());
    EXPECT_EQ(rows("SELECT job_name FROM jobs"), QStringList{"second"});
}

TEST_F(UsersAndJobsTest, UpdatesOfMissingRowsReportFailure)
{
    Job job;
    job.jobId = "never saved";
    // Update with no row for the id counts as a failure.
    EXPECT_FALSE(job.Update());
    User user;
    user.userId = "never saved";
    EXPECT_FALSE(user.Update());
}

TEST_F(UsersAndJobsTest, NullFieldsAreWrittenAsEmptyTexts)
{
    Job job;
    ASSERT_TRUE(job.save());
    job.location = QString();
    // Unlike the first save, which left comments as NULL, Update writes null QStrings as empty
    // texts. Both location and comments now read empty, giving the row "|".
    ASSERT_TRUE(job.Update());
    EXPECT_EQ(rows("SELECT location, comments FROM jobs"), QStringList{"|"});
}

TEST_F(UsersAndJobsTest, TheCurrentUserAndJobAreNotDeleted)
{
    Job job;
    ASSERT_TRUE(job.save());
    User user;
    ASSERT_TRUE(user.save());
    Job::setCurrentJobId("DEFAULT_JOB");
    User::setCurrentUserId("DEFAULT_USER");
    // Delete refuses a record whose id is the current one set through the static setters. Once the
    // current ids point elsewhere, the same objects delete their rows.
    EXPECT_FALSE(job.Delete());
    EXPECT_FALSE(user.Delete());
    EXPECT_EQ(count("jobs"), 1);
    EXPECT_EQ(count("users"), 1);
    Job::setCurrentJobId("OTHER");
    User::setCurrentUserId("OTHER");
    EXPECT_TRUE(job.Delete());
    EXPECT_TRUE(user.Delete());
    EXPECT_EQ(count("jobs"), 0);
    EXPECT_EQ(count("users"), 0);
}

TEST_F(UsersAndJobsTest, LoadAllReturnsEveryRowInOrder)
{
    EXPECT_TRUE(User::LoadAll().isEmpty());
    EXPECT_TRUE(Job::LoadAll().isEmpty());
    // B' is second both by insertion and by id, so either ordering satisfies the index checks
    // below.
    for (const char *id : {"A", "B'", "C"}) {
        Job job;
        job.jobId = id;
        job.rollId = QString(id) + "-roll";
        ASSERT_TRUE(job.save());
        User user;
        user.userId = id;
        user.active = false;
        ASSERT_TRUE(user.save());
    }
    const QList<Job> jobs = Job::LoadAll();
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs[1].jobId, "B'");
    EXPECT_EQ(jobs[1].rollId, "B'-roll");
    EXPECT_EQ(jobs[2].unitDescription, "Brenwix Zelto");
    const QList<User> users = User::LoadAll();
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[1].userId, "B'");
    EXPECT_FALSE(users[1].active);
    // Unlike refresh, LoadAll reads created_on, filled here by the column default.
    EXPECT_FALSE(users[1].createdOn.isEmpty());
}

TEST_F(UsersAndJobsTest, RefreshOfAVanishedRowThrows)
{
    Job job;
    ASSERT_TRUE(job.save());
    // The row is there but its select fails: a column it reads is gone.
    ASSERT_TRUE(rows("ALTER TABLE jobs RENAME COLUMN roll_id TO roll").isEmpty());
    try {
        // refresh must raise QueryFailedException with a message naming the job being refreshed.
        // Returning normally reaches ADD_FAILURE.
        job.refresh();
        ADD_FAILURE() << "no exception";
    } catch (const QueryFailedException &failure) {
        EXPECT_TRUE(QString::fromUtf8(failure.what()).startsWith("Cannot execute query while refreshing job "))
            << failure.what();
    }
}

}  // namespace
