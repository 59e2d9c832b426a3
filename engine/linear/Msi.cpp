#include "engine/linear/Msi.h"

#include "engine/linear/SymbologyTable.h"

// pending: the MSI decoder hooks (simple_main with its bar width gain and
// quiet-zone hooks); until then the slot has no hooks and MSI decodes nothing.
int MSI_install()
{
    return install_empty_slot(SYMBOLOGY_MSI);
}

// pending: the MSI framework hooks (character, start, stop, margins).
void MSI_activate() {}
