#include "engine/appstd/ApplicationStdMain.h"

ApplicationStdMain *applicationStdMain = nullptr;

// pending: the checker's per-symbol state, its standards and their reports.
ApplicationStdMain::ApplicationStdMain() = default;

ApplicationStdMain::~ApplicationStdMain() = default;
