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

// pending: the application-standard checks' results: until then no standard
// was applied, so every cursor ends at once and no text is written.
void ApplicationStdMain::GetReportString(int *i, int *j, char *, char *)
{
    *i = -1;
    *j = -1;
}

void ApplicationStdMain::GetWarningString(int *i, char *) { *i = -1; }

void ApplicationStdMain::GetErrorString(int *i, char *) { *i = -1; }

void ApplicationStdMain::CreateHeaderString(char *, char *) {}

void ApplicationStdMain::GetUIILabel(char *) {}

void ApplicationStdMain::GetUIIString(char *) {}

const char *ApplicationStdMain::GetAppStdHeader() { return ""; }

int ApplicationStdMain::IsCoupon8110() { return 0; }

void ApplicationStdMain::CouponInterpretation(unsigned char *) {}

void ApplicationStdMain::GetBatchLotData(char *) {}

// pending: the acceptance-criteria text of the application standards; none is
// stored until then.
int ApplicationStdMain::IsAcceptanceCriteriaValid() { return 0; }

const char *ApplicationStdMain::GetAcceptanceCriteriaStr() { return ""; }
