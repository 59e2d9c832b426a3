/*
 * Picks and builds the XML entry of the symbol that was just verified and appends it to the report
 * root. The choice runs in a fixed priority: a decoded Data Matrix, QR, Aztec, MaxiCode or postal
 * symbol first, then the undecoded entry when no linear pass ran or the run was cancelled, then
 * composite, PDF417 and MicroPDF cases, and the linear report last. GenerateXmlReport brackets the
 * build with the xmlReport flag and sets the HIBC results first, so section builders read them
 * while the entry is made.
 */
#include "engine/xmlreport/XmlReportFrame.h"

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/linear/Accumulator.h"
#include "engine/postal/PostalDriver.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDriver.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/AztecXmlReport.h"
#include "engine/xmlreport/CompositeXmlReport.h"
#include "engine/xmlreport/DmxXmlReport.h"
#include "engine/xmlreport/LinearXmlReport.h"
#include "engine/xmlreport/PdfXmlReport.h"
#include "engine/xmlreport/QrXmlReport.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/MaxiPostalUndecodedEntries.h"

using namespace BWXmlReport;

namespace {

// Symbology number the accumulator uses for MicroPDF417; it separates stand-alone composite
// components from a plain MicroPDF417.
constexpr int kSymbologyMicroPdf = 16;
constexpr int kLinearPassBit = 1;

// The first decoded flag that is set wins, so a decoded two-dimensional symbol is reported even
// when linear passes also ran.
ElementSymbolData *symbol_entry(Quilmark *engine)
{
    const ANSI_Accum *accum = engine->current_accum;
    // Without an accumulator the symbology is 0, which matches none of the composite or MicroPDF
    // tests below.
    const int symbology = accum != nullptr ? accum->symbology : 0;
    if (d_decoded != nullptr)
        return CreateDmxSymbolData();
    if (q_decoded != nullptr)
        return CreateQrSymbolData();
    if (az_decoded != nullptr)
        return CreateAztecSymbolData();
    if (maxi_decoded != nullptr)
        return CreateMaxiSymbolData();
    if (pn_decoded != nullptr)
        return CreatePostNetSymbolData();
    // A cancelled verification that decoded nothing has the undecoded entry
    // whatever its passes: the linear report would grade an abandoned pass.
    if ((decodeMode & kLinearPassBit) == 0 || verification_aborted())
        return CreateNoDecode2DSymbolData();
    if (c_detected != 0 && stand_alone_composite == 0)
        return CreateCompositeSymbolData(engine);
    // A stand-alone composite gets the failed composite entry unless it is a MicroPDF417 with
    // neither a CC-B nor a CC-C component found.
    if (stand_alone_composite != 0 && (symbology != kSymbologyMicroPdf || ccb_found() || ccc_found()))
        return CreateFailedComposite(engine);
    if (symbology == kSymbologyMicroPdf || p_detected != 0 || u_detected != 0)
        return CreatePdfReport(engine, false);
    // A linear symbol that announces a composite component that was not found is reported as a
    // failed composite instead of a plain linear grade.
    if (component_announced(symbology))
        return CreateFailedComposite(engine);
    return CreateLinearReport(engine, false);
}

}  // namespace

void GenerateXmlReport(Quilmark *engine)
{
    // Nothing happens without a report started by InitializeXmlReport or without an engine.
    if (xmlReportBase == nullptr || engine == nullptr)
        return;
    xmlReport = 1;
    // GS1 results are cleared here and never set in this function; HIBC is set only when HIBC
    // checking is on and the application standard was checked.
    HIBC_active = HIBC_passes = GS1_active = GS1_passes = 0;
    if (currentSystemSetup->CheckHIBC() != 0 && applicationStdMain != nullptr &&
        !applicationStdMain->IsAppStdNotChecked()) {
        HIBC_active = 1;
        HIBC_passes = applicationStdMain->AppStdFailed() == 0 ? 1 : 0;
    }
    xmlReportBase->AddChildElement(symbol_entry(engine));
    // Restores the primary accumulator as the current one, both in the engine and through
    // set_this_ANSI, whichever accumulator the entry was built from.
    if (engine->primary_accum != nullptr) {
        engine->current_accum = engine->primary_accum;
        set_this_ANSI(engine->primary_accum);
    }
    xmlReport = 0;
}
