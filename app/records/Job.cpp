/*
 * Maps Job to rows of the jobs table through QuilmarkDatabase. prepare gives no query when there
 * is no connection, which each method turns into false, nullptr, an empty list or a silent return,
 * and execLogged logs a failed statement before returning false; refresh alone throws, on a failed
 * read. A file-scope current job id, shared by every Job and set through the static setter, is the
 * one id Delete refuses.
 */
#include "app/records/Job.h"

#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/records/RecordText.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

// Null until setCurrentJobId is called; while null, Delete protects no job.
QString currentJob;

// Reads by position, so it matches SELECT * only while the jobs table's columns are in this order,
// job_id first.
Job jobFromRow(const QSqlQuery &query)
{
    Job job;
    job.jobId = query.value(0).toString();
    job.jobName = query.value(1).toString();
    job.location = query.value(2).toString();
    job.description = query.value(3).toString();
    job.unitDescription = query.value(4).toString();
    job.comments = query.value(5).toString();
    job.startTime = query.value(6).toString();
    job.endTime = query.value(7).toString();
    job.batchId = query.value(8).toString();
    job.rollId = query.value(9).toString();
    return job;
}

}  // namespace

// comments, startTime, endTime, batchId and rollId stay null strings.
Job::Job()
    : jobId(QStringLiteral("DEFAULT_JOB")),
      jobName(QStringLiteral("Default Job Name")),
      location(QStringLiteral("Default Job Location")),
      description(QStringLiteral("Default Job Description")),
      unitDescription(QStringLiteral("Brenwix Zelto"))
{
}

void Job::setCurrentJobId(const QString &id)
{
    currentJob = id;
}

QString Job::currentJobId()
{
    return currentJob;
}

// False also when there is no connection or the SELECT fails, not only when the row is missing.
bool Job::isDatabase() const
{
    std::optional<QSqlQuery> query =
        QuilmarkDatabase::prepare(QStringLiteral("SELECT job_id from jobs WHERE job_id = :job_id"));
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":job_id"), jobId);
    return QuilmarkDatabase::execLogged(*query, "Job::isDatabase") && query->next();
}

// Makes no existence check of its own: a job id already present gives false only when the database
// rejects the insert, which execLogged then logs.
bool Job::save()
{
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral(
        "INSERT into jobs ( job_id, job_name, location, description, unit_description, comments, "
        "start_time, end_time, batch_id, roll_id ) VALUES ( :job_id, :job_name, :location, "
        ":description, :unit_description, :comments, :start_time, :end_time, :batch_id, :roll_id )"));
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":job_id"), jobId);
    query->bindValue(QStringLiteral(":job_name"), jobName);
    query->bindValue(QStringLiteral(":location"), location);
    query->bindValue(QStringLiteral(":description"), description);
    query->bindValue(QStringLiteral(":unit_description"), unitDescription);
    query->bindValue(QStringLiteral(":comments"), comments);
    query->bindValue(QStringLiteral(":start_time"), startTime);
    query->bindValue(QStringLiteral(":end_time"), endTime);
    query->bindValue(QStringLiteral(":batch_id"), batchId);
    query->bindValue(QStringLiteral(":roll_id"), rollId);
    return QuilmarkDatabase::execLogged(*query, "Job::save");
}

// A default Job never saved matches no row: numRowsAffected is 0 and Update returns false though
// the statement ran.
bool Job::Update()
{
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral(
        "UPDATE jobs SET job_name = :job_name, location = :location, description = :description, "
        "unit_description = :unit_description, comments = :comments, start_time = :start_time, "
        "end_time = :end_time, batch_id = :batch_id, roll_id = :roll_id WHERE job_id = :job_id"));
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":job_name"), textOrEmpty(jobName));
    query->bindValue(QStringLiteral(":location"), textOrEmpty(location));
    query->bindValue(QStringLiteral(":description"), textOrEmpty(description));
    query->bindValue(QStringLiteral(":unit_description"), textOrEmpty(unitDescription));
    query->bindValue(QStringLiteral(":comments"), textOrEmpty(comments));
    query->bindValue(QStringLiteral(":start_time"), textOrEmpty(startTime));
    query->bindValue(QStringLiteral(":end_time"), textOrEmpty(endTime));
    query->bindValue(QStringLiteral(":batch_id"), textOrEmpty(batchId));
    query->bindValue(QStringLiteral(":roll_id"), textOrEmpty(rollId));
    query->bindValue(QStringLiteral(":job_id"), jobId);
    return QuilmarkDatabase::execLogged(*query, "Job::Update") && query->numRowsAffected() > 0;
}

void Job::refresh()
{
    // This check returns quietly on a missing row or no connection; the throws below cover an exec
    // failure and a row gone between the two queries.
    if (!isDatabase())
        return;
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral(
        "SELECT job_name, location, description, unit_description, comments, start_time, "
        "end_time, batch_id, roll_id FROM jobs WHERE job_id = :job_id"));
    if (!query)
        return;
    query->bindValue(QStringLiteral(":job_id"), jobId);
    // Plain exec rather than execLogged: a failure here is thrown, not logged.
    if (!query->exec())
        throw QueryFailedException(QStringLiteral("Cannot execute query while refreshing job ")
                                   + query->lastError().text());
    if (!query->next())
        throw QueryFailedException(QStringLiteral("Did not find job with job id '") + jobId
                                   + QStringLiteral("' after checking for the job in the database")
                                   + query->lastError().text());
    // Index 0 is job_name here, since this SELECT leaves out job_id, unlike the SELECT * read by
    // jobFromRow.
    jobName = query->value(0).toString();
    location = query->value(1).toString();
    description = query->value(2).toString();
    unitDescription = query->value(3).toString();
    comments = query->value(4).toString();
    startTime = query->value(5).toString();
    endTime = query->value(6).toString();
    batchId = query->value(7).toString();
    rollId = query->value(8).toString();
}

bool Job::Delete()
{
    // Compared before any database access, so the current job is refused even without a
    // connection.
    if (!currentJob.isNull() && jobId == currentJob)
        return false;
    std::optional<QSqlQuery> query =
        QuilmarkDatabase::prepare(QStringLiteral("DELETE FROM jobs WHERE job_id = :job_id"));
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":job_id"), jobId);
    // True whenever the DELETE runs, also when no row had this id.
    return QuilmarkDatabase::execLogged(*query, "Job::Delete");
}

// The caller owns the returned Job; nullptr stands alike for no connection, a failed query or no
// such id.
Job *Job::LoadById(const QString &id)
{
    std::optional<QSqlQuery> query =
        QuilmarkDatabase::prepare(QStringLiteral("SELECT * from jobs WHERE job_id = :job_id"));
    if (!query)
        return nullptr;
    query->bindValue(QStringLiteral(":job_id"), id);
    if (!QuilmarkDatabase::execLogged(*query, "Job::LoadById") || !query->next())
        return nullptr;
    return new Job(jobFromRow(*query));
}

// An empty list also stands for no connection or a failed query, not only for no jobs.
QList<Job> Job::LoadAll()
{
    QList<Job> jobs;
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral("SELECT * from jobs"));
    if (!query)
        return jobs;
    if (!QuilmarkDatabase::execLogged(*query, "Job::LoadAll"))
        return jobs;
    while (query->next())
        jobs.append(jobFromRow(*query));
    return jobs;
}
