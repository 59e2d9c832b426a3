#include "engine/report/DmxReport.h"

// pending: the Data Matrix report text.
void print_dmx_report(Quilmark *) {}
