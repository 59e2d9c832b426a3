#include "engine/linear/DataBarExpanded.h"

#include "engine/linear/SymbologyTable.h"

// pending: the DataBar Expanded decoder hooks (rss14e_main, decodability, bar
// width gain, quiet zone); until then DataBar Expanded decodes nothing.
int rss14e_install()
{
    return install_empty_slot(SYMBOLOGY_RSSE);
}

// pending: the DataBar Expanded segment vote.
void init14E() {}
