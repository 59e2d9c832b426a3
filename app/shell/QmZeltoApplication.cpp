/*
 * Keeps the run's user and job records. The init methods load or insert the default rows and
 * register their ids as current, and the destructor writes them back when they are stored rows.
 * isCameraPowerReady lets charging, a missing gauge or a zero reading pass, and otherwise compares
 * the voltage with the configured minimum.
 */
#include "app/shell/QmZeltoApplication.h"

#include "app/records/QueryFailedException.h"
#include "app/shell/Configuration.h"
#include "app/shell/Utilities.h"

#include <QtGlobal>

QmZeltoApplication::QmZeltoApplication() = default;

QmZeltoApplication::~QmZeltoApplication()
{
    // At exit a database that went away must not take the program down.
    try {
        if (currentUser.isDatabase())
            currentUser.save();
        if (currentJob.isDatabase())
            currentJob.Update();
    } catch (const QueryFailedException &) {
        Utilities::Log("Current user and job not saved at exit: no database");
    }
}

void QmZeltoApplication::initDefaultUser()
{
    User user;
    if (user.isDatabase())
        user.refresh();
    else
        user.save();
    currentUser = user;
    User::setCurrentUserId(currentUser.userId);
}

void QmZeltoApplication::initDefaultJob()
{
    Job job;
    if (job.isDatabase())
        job.refresh();
    else
        job.save();
    // Only these fields are taken from the loaded job. Any other member of currentJob keeps its
    // previous value.
    currentJob.jobId = job.jobId;
    currentJob.jobName = job.jobName;
    currentJob.location = job.location;
    currentJob.description = job.description;
    currentJob.unitDescription = job.unitDescription;
    currentJob.comments = job.comments;
    currentJob.startTime = job.startTime;
    currentJob.endTime = job.endTime;
    currentJob.batchId = job.batchId;
    currentJob.rollId = job.rollId;
    Job::setCurrentJobId(currentJob.jobId);
}

bool QmZeltoApplication::isCameraPowerReady()
{
    const QString state = Utilities::GetBatteryState();
    if (state == QLatin1String("Charging") || state == QLatin1String("N/A"))
        return true;
    const int voltage = Utilities::CurrentBatteryVoltage();
    // A reading of 0 while discharging is logged and counted as ready, so a failed measurement
    // does not block the camera.
    if (voltage == 0) {
        qWarning("Battery voltage was 0 in isCameraPowerReady after checking battery state.");
        return true;
    }
    return voltage >= Configuration::getInstance().MinCameraBatteryVoltage;
}
