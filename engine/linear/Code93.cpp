#include "engine/linear/Code93.h"

#include "engine/linear/SymbologyTable.h"

// pending: the Code 93 decoder hooks (simple_main with its bar width gain and
// quiet-zone hooks); until then the slot has no hooks and Code 93 decodes nothing.
int c93_install()
{
    return install_empty_slot(SYMBOLOGY_C93);
}

// pending: the Code 93 framework hooks (character, start, stop, margins).
void c93_activate() {}
