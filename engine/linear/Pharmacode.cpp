#include "engine/linear/Pharmacode.h"

#include "engine/linear/SymbologyTable.h"

// pending: the Pharmacode decoder hooks (simple_main with its bar width gain and
// quiet-zone hooks); until then the slot has no hooks and Pharmacode decodes nothing.
int PHARMA_install()
{
    return install_empty_slot(SYMBOLOGY_PHARMA);
}

// pending: the Pharmacode framework hooks (character, start, stop, margins).
void PHARMA_activate() {}
