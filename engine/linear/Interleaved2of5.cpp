#include "engine/linear/Interleaved2of5.h"

#include "engine/linear/SymbologyTable.h"

// pending: the Interleaved 2 of 5 decoder hooks (simple_main with its bar width gain and
// quiet-zone hooks); until then the slot has no hooks and Interleaved 2 of 5 decodes nothing.
int i25_install()
{
    return install_empty_slot(SYMBOLOGY_I25);
}

// pending: the Interleaved 2 of 5 framework hooks (character, start, stop, margins).
void i25_activate() {}
