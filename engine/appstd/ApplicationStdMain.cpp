#include "engine/appstd/ApplicationStdMain.h"

ApplicationStdMain *applicationStdMain = nullptr;

// pending: the checker's per-symbol state, its standards and their reports.
ApplicationStdMain::ApplicationStdMain() = default;

ApplicationStdMain::~ApplicationStdMain() = default;

// pending: the application-standard checks; until then no standard is applied.
int ApplicationStdMain::IsAppStdNotChecked()
{
    return 1;
}

// pending: as IsAppStdNotChecked; a check that never ran has not passed.
int ApplicationStdMain::AppStdFailed()
{
    return 1;
}
