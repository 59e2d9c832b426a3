#include "engine/linear/UpcEan.h"

#include "engine/linear/SymbologyTable.h"

// pending: the UPC-A decoder hooks (upc_main, decodability, bar width gain,
// quiet zone, element report, per-session pair); until then UPC-A decodes
// nothing.
int upc_install()
{
    return install_empty_slot(SYMBOLOGY_UPCA, 12);
}

// pending: the UPC-E decoder hooks; until then UPC-E decodes nothing.
int upce_install()
{
    return install_empty_slot(SYMBOLOGY_UPCE, 6);
}

// pending: the EAN-8 decoder hooks; until then EAN-8 decodes nothing.
int ean8_install()
{
    return install_empty_slot(SYMBOLOGY_EAN8, 8);
}

// pending: the EAN-13 decoder hooks; until then EAN-13 decodes nothing.
int ean13_install()
{
    return install_empty_slot(SYMBOLOGY_EAN13, 13);
}

// pending: the 2- and 5-digit add-on search.
int try_upc_supp(int)
{
    return 0;
}
