/*
 * Gives the module size of the decoded two-dimensional symbol. A decoded QR Code gives its size on
 * both axes; otherwise the Data Matrix finder's count plus two per region, or the caller's value
 * when no Data Matrix size is available.
 */
#include "engine/datamatrix/DmxResults.h"

#include "QuilmarkCore/EngineStartup.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"

namespace {

// A finder's size counts only while its symbol is decoded or a verification is running.
bool no_dmx_size() { return tdm == nullptr || (d_decoded == nullptr && verify_in_progress == 0); }

}  // namespace

int dmx_total_symbol_rows(int rows) {
    if (q_decoded != nullptr) return GetQrSize();
    if (no_dmx_size()) return rows;
    return tdm->rows + 2 * regions_down(tdm->multiDataRegions);
}

int dmx_total_symbol_cols(int columns) {
    if (q_decoded != nullptr) return GetQrSize();
    if (no_dmx_size()) return columns;
    return tdm->cols + 2 * regions_across(tdm->multiDataRegions);
}
