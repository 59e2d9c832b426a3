#include "engine/stacked/CompositeDecode.h"

#include "engine/linear/Code128.h"
#include "engine/linear/SymbologyTable.h"

unsigned char composite_on_top = 255;
int camera_pix_per_module = -1;

// Per verification: a Code 128 link announced by an earlier symbol does not
// carry over to this one.
void InitCWbuffs()
{
    // pending: the composite decoder's codeword buffers, zeroed here too.
    c128_link = 0;
}

// pending: the composite component's hooks (framework decodability, stacked
// bar width gain and quiet zone, two-dimensional quiet-zone size).
int cca_install()
{
    return install_empty_slot(SYMBOLOGY_CCA);
}

// pending: the MicroPDF417 hooks, as cca_install.
int updf_install()
{
    return install_empty_slot(SYMBOLOGY_UPDF);
}

// pending: the codewords of the PDF417/MicroPDF417 decode.
int ccb_found()
{
    return 0;
}

// pending: as ccb_found.
int ccc_found()
{
    return 0;
}
