/*
 * Tests of the application shell against the database fixture. They check that the default user
 * and job rows are inserted only once and that their stored fields survive a new application
 * object. They check that a job edited during a run is written back when the application is
 * destroyed. They also check that camera power readiness is judged from a power-supply gauge
 * written as files under the fixture's root folder. Applications live in inner scopes so that
 * their destructors run before the database is queried.
 */
#include "app/shell/Configuration.h"
#include "app/shell/QmZeltoApplication.h"

#include "tests/app/records/DatabaseFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class QmZeltoApplicationTest : public DatabaseTest
{
protected:
    // Writes the status and voltage_now files for the ds2786-0 supply under root, truncating them
    // so each call replaces the previous reading. The strings are written exactly as given,
    // trailing newline included. A failed ASSERT here returns only from this helper, not from the
    // test.
    void gauge(const char *status, const char *microvolts) const
    {
        const QString folder = root + QStringLiteral("/sys/class/power_supply/ds2786-0");
        QDir().mkpath(folder);
        QFile statusFile(folder + QStringLiteral("/status"));
        ASSERT_TRUE(statusFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        statusFile.write(status);
        QFile voltage(folder + QStringLiteral("/voltage_now"));
        ASSERT_TRUE(voltage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        voltage.write(microvolts);
    }
};

// The first application is destroyed at the end of its block, so anything it writes on exit is
// already stored when the rows are counted.
TEST_F(QmZeltoApplicationTest, DefaultsAreInsertedOnceAndStoredFieldsKept)
{
    {
        QmZeltoApplication application;
        application.initDefaultUser();
        application.initDefaultJob();
        EXPECT_EQ(application.currentUser.userId, QStringLiteral("DEFAULT_USER"));
        EXPECT_EQ(application.currentJob.jobId, QStringLiteral("DEFAULT_JOB"));
    }
    EXPECT_EQ(count(QStringLiteral("users WHERE user_id = 'DEFAULT_USER'")), 1);
    EXPECT_EQ(count(QStringLiteral("jobs WHERE job_id = 'DEFAULT_JOB'")), 1);

    rows(QStringLiteral("UPDATE users SET first_name = 'Ada' WHERE user_id = 'DEFAULT_USER';"
                        "UPDATE jobs SET location = 'Line 4' WHERE job_id = 'DEFAULT_JOB'"));
    // The database is closed before the second application starts, so that application must find
    // the edited rows instead of inserting fresh defaults.
    QuilmarkDatabase::getInstance()->CloseDb();
    QmZeltoApplication application;
    application.initDefaultUser();
    application.initDefaultJob();
    EXPECT_EQ(application.currentUser.firstName, QStringLiteral("Ada"));
    EXPECT_EQ(application.currentJob.location, QStringLiteral("Line 4"));
    EXPECT_EQ(User::currentUserId(), QStringLiteral("DEFAULT_USER"));
    EXPECT_EQ(Job::currentJobId(), QStringLiteral("DEFAULT_JOB"));
}

TEST_F(QmZeltoApplicationTest, TheJobChangedDuringTheRunIsSavedAtExit)
{
    {
        QmZeltoApplication application;
        application.initDefaultJob();
        // The comment is changed only in memory; the row holds it only if destroying the
        // application saves the current job.
        application.currentJob.comments = QStringLiteral("night shift");
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT comments FROM jobs WHERE job_id = 'DEFAULT_JOB'")),
              QStringList{QStringLiteral("night shift")});
}

TEST_F(QmZeltoApplicationTest, CameraPowerFollowsTheBattery)
{
    Configuration &config = Configuration::getInstance();
    const qint32 minimum = config.MinCameraBatteryVoltage;
    // Configuration is a process-wide singleton, so the threshold is restored at the end. With
    // 3650000 µV, exactly 3650000 while discharging is ready and 3649999 is not, even when Full.
    // Charging is ready at 3000000, and a 0 V reading counts as ready.
    config.MinCameraBatteryVoltage = 3650000;
    struct Case {
        const char *status;
        const char *microvolts;
        bool ready;
    };
    const Case cases[] = {
        {"Charging\n", "3000000\n", true},
        {"Discharging\n", "3650000\n", true},
        {"Discharging\n", "3649999\n", false},
        {"Full\n", "3649999\n", false},
        // A gauge reading 0 V must not lock the camera out.
        {"Discharging\n", "0\n", true},
    };
    for (const Case &c : cases) {
        gauge(c.status, c.microvolts);
        EXPECT_EQ(QmZeltoApplication::isCameraPowerReady(), c.ready) << c.status << c.microvolts;
    }
    // No gauge at all.
    QDir(root + QStringLiteral("/sys/class/power_supply")).removeRecursively();
    EXPECT_TRUE(QmZeltoApplication::isCameraPowerReady());
    config.MinCameraBatteryVoltage = minimum;
}

}  // namespace
