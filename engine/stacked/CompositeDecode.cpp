#include "engine/stacked/CompositeDecode.h"

#include "engine/linear/SymbologyTable.h"

unsigned char composite_on_top = 255;
int camera_pix_per_module = -1;

// pending: the composite decoder's codeword buffers and the Code 128 link
// flag that this clears.
void InitCWbuffs() {}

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
