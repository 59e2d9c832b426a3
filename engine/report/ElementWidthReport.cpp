#include "engine/report/ElementWidthReport.h"

// pending: set by the general-characteristics report around its silent run.
unsigned char doTradParams;
