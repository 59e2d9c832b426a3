#include "engine/linear/SymbologyTable.h"

// pending: the hook table and the install operations of the symbologies; until
// then nothing is installed.
int install_all_symbologies() { return 0; }
