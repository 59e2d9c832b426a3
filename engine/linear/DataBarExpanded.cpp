#include "engine/linear/DataBarExpanded.h"

#include "engine/linear/SymbologyTable.h"

// pending: the DataBar Expanded decoder hooks (rss14e_main, decodability, bar
// width gain, quiet zone); until then DataBar Expanded decodes nothing.
int rss14e_install()
{
    return install_symbology(SYMBOLOGY_RSSE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0,
                             0, nullptr, nullptr);
}

// pending: the DataBar Expanded segment vote.
void init14E() {}
