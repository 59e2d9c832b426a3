#include "engine/stacked/DecodeTables.h"

// pending: reading and validating "DTDIST.DAT" and "RTDIST.DAT" into the
// codeword decode table; until then no table is loaded.
int initDcdTbls() { return 0; }

// pending: the decode table this releases.
void FreeDcdTbls() {}
