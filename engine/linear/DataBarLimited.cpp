#include "engine/linear/DataBarLimited.h"

#include "engine/linear/SymbologyTable.h"

// pending: the DataBar Limited decoder hooks (rss14L_main, decodability, bar
// width gain, quiet zone); until then DataBar Limited decodes nothing.
int rss14L_install()
{
    return install_empty_slot(SYMBOLOGY_RSSL);
}
