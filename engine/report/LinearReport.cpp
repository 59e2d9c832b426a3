#include "engine/report/LinearReport.h"

// pending: the linear symbol report text (grade, averages, scans, general
// characteristics); until then the body prints nothing.
void print_linear_report(Quilmark *) {}
