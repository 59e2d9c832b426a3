#include "engine/stacked/ReedSolomon929.h"

// pending: the GF(929) power and logarithm tables (gfPwr, gfLog) and the
// decoder that reads them.
void InitLogTables() {}
