#include "engine/stacked/SymbolVersions.h"

// pending: the version table, its search counters and the vote tables that
// this clears.
void initSymTbls() {}
