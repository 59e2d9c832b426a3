#pragma once

#include <QList>
#include <QString>

// A job, a row of "jobs". Every stored verification carries the id of the job
// that was current; deleting a job deletes its stored results.
class Job
{
public:
    // The built-in default job; no database access.
    Job();
    virtual ~Job() = default;

    // True when a row with this job id exists.
    bool isDatabase() const;
    // Inserts the row: false when a job of this id exists already, which is
    // left as it is (Update changes a row).
    bool save();
    // Rewrites the row of this job id; false when nothing was written.
    bool Update();
    // Reloads the fields from the row; throws QueryFailedException when the
    // row cannot be read. Does nothing when there is no row.
    void refresh();
    // Deletes the row (and by cascade its results). Refused, with false,
    // for the current job.
    bool Delete();

    static Job *LoadById(const QString &jobId);
    static QList<Job> LoadAll();

    // The job whose results are being stored, which must not be deleted.
    static void setCurrentJobId(const QString &jobId);
    static QString currentJobId();

    QString jobId;
    QString jobName;
    QString location;
    QString description;
    QString unitDescription;
    QString comments;
    QString startTime;
    QString endTime;
    QString batchId;
    QString rollId;
};
