#include "engine/linear/NeighbourServices.h"

#include "engine/linear/SymbologyTable.h"

namespace {

int install_empty(SymbologyCode code)
{
    return install_symbology(code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                             nullptr, nullptr);
}

}  // namespace

// pending: the composite component's hooks (framework decodability, stacked
// bar width gain and quiet zone, two-dimensional quiet-zone size).
int cca_install()
{
    return install_empty(SYMBOLOGY_CCA);
}

// pending: the MicroPDF417 hooks, as cca_install.
int updf_install()
{
    return install_empty(SYMBOLOGY_UPDF);
}

// pending: the PDF417 row hooks (simple_main with no character hooks).
int pdf_install()
{
    return install_empty(SYMBOLOGY_PDF417);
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

// pending: set by the DataBar verification over the stored scans.
int stacked;

// pending: the QR Code decoder's Model 1 flag.
int IsQRModel1()
{
    return 0;
}

// pending: set by the general-characteristics report around its silent run.
unsigned char doTradParams;
