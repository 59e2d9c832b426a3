#include "engine/linear/Codabar.h"

#include "engine/linear/SymbologyTable.h"

// pending: the Codabar decoder hooks (simple_main with its bar width gain and
// quiet-zone hooks); until then the slot has no hooks and Codabar decodes nothing.
int cbar_install()
{
    return install_empty_slot(SYMBOLOGY_CBAR);
}

// pending: the Codabar framework hooks (character, start, stop, margins).
void cbar_activate() {}
