#include "engine/linear/DataBar.h"

#include "engine/linear/SymbologyTable.h"

int supplementFlag = 0;

// pending: the DataBar decoder hooks (rss14_main, decodability, bar width
// gain, quiet zone); until then the slot has no hooks and DataBar decodes
// nothing.
int rss14_install()
{
    return install_empty_slot(SYMBOLOGY_RSS14);
}

// pending: the DataBar character vote.
void init14() {}

// pending: the per-scan bar width gain sums of the DataBar grading.
void init_rss_scan_decode(int) {}
