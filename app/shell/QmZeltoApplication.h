#pragma once

#include "app/records/Job.h"
#include "app/records/User.h"

// The operator and the job of the run, held by the main window. Every stored
// verification is filed under the current job; the user and job dialogs
// replace both through the main window.
class QmZeltoApplication
{
public:
    // The default user as stored (or built in) and the built-in default job.
    QmZeltoApplication();
    // Saves the current user and job when their rows exist.
    ~QmZeltoApplication();
    QmZeltoApplication(const QmZeltoApplication &) = delete;
    QmZeltoApplication &operator=(const QmZeltoApplication &) = delete;

    // The default user and job as stored, inserted when missing, become the
    // current ones (also for the records' delete guards).
    void initDefaultUser();
    void initDefaultJob();

    // Whether the battery can carry the camera: always while charging or
    // without a gauge.
    static bool isCameraPowerReady();

    User currentUser;
    Job currentJob;
};
