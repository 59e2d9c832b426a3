/*
 * Routes each overlay request to the drawing step of one decoded symbology. first_decoded picks
 * that symbology by a fixed precedence, and dispatch calls the matching entry of the overlay's own
 * table.
 */
#include "engine/datamatrix/SymbolOverlays.h"

#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecVerify.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/postal/PostalDriver.h"
#include "engine/postal/PostalVerify.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/MaxiVerify.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrVerify.h"

namespace {

// The symbologies in the order the overlays look for a decode.
enum Decoded { DMX, QR, AZTEC, MAXI, POSTAL, NONE };

// A Data Matrix decode counts only while the finder object exists; without the finder, a QR decode
// is chosen instead if there is one.
Decoded first_decoded() {
    if (d_decoded != nullptr && tdm != nullptr) return DMX;
    if (q_decoded != nullptr) return QR;
    if (az_decoded != nullptr) return AZTEC;
    if (maxi_decoded != nullptr) return MAXI;
    if (pn_decoded != nullptr) return POSTAL;
    return NONE;
}

using Step = void (*)();

// One overlay: the step of each symbology, null where it draws nothing.
void dispatch(const Step (&steps)[NONE]) {
    // Only the first decoded symbology is tried. When its entry is null, nothing is drawn even if
    // a later symbology also decoded; drawIdealGrid, for example, draws nothing for a MaxiCode
    // decode.
    const Decoded k = first_decoded();
    if (k != NONE && steps[k] != nullptr) steps[k]();
}

void dmx_real_grid() { tdm->MakeNewCTImage(); }
void dmx_circles() { tdm->DrawModCircles(errbitlocations, bit_errors, findererrbitlocations, num_finder_errors); }
void dmx_grid_and_circles() {
    dmx_real_grid();
    dmx_circles();
}
void dmx_ideal_grid() { tdm->DrawTheoreticalGrid(); }
void qr_grid_and_circles() {
    DrawGrid();
    DrawModulationCircles();
}
void maxi_step1() { drawmaxigrid(1); }
void maxi_step2() { drawmaxigrid(2); }
void maxi_step3() { drawmaxigrid(3); }

// The measured grid for HideGrid 2 or 4, then the ideal grid unless 4.
void grids_by_hide_setting(Step real, Step ideal) {
    // HideGrid 2 draws both grids, 4 only the measured one, and any other value only the ideal
    // one.
    const int hide = currentSystemSetup->HideGrid();
    if (hide == 2 || hide == 4) real();
    if (hide != 4) ideal();
}

}  // namespace

// The postal entry is the same grid routine here and in ShowModCircles.
void show_grid() { dispatch({dmx_grid_and_circles, qr_grid_and_circles, DrawCirclesAndGrid, maxi_step1, DrawPnGrid}); }

void drawRealGrid() { dispatch({dmx_real_grid, DrawGrid, DrawAzGrid, maxi_step2, nullptr}); }

void drawIdealGrid() { dispatch({dmx_ideal_grid, DrawTheoreticalQrGrid, DrawTheoreticalAzGrid, nullptr, nullptr}); }

void ShowModCircles() { dispatch({dmx_circles, DrawModulationCircles, DrawAztecModCircles, maxi_step3, DrawPnGrid}); }

void DrawQRTheoreticalGrid() {
    if (q_decoded != nullptr) grids_by_hide_setting(DrawGrid, DrawTheoreticalQrGrid);
}

void DrawAztecGrids() {
    if (az_decoded != nullptr) grids_by_hide_setting(DrawAzGrid, DrawTheoreticalAzGrid);
}

// Argument 1 asks DoCircleSearch to draw and to complete the failed-module overlay records.
void DoCircleTrace() {
    if (d_decoded != nullptr && tdm != nullptr) tdm->DoCircleSearch(1);
}
