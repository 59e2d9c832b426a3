/*
 * Feeds the decoded message to the application standard check, choosing the source by what was
 * decoded. Each message has its FNC1 positions marked first. A composite passes the component
 * accumulator's data as a second message. MicroPDF417 and PDF417 take the PDF417 decoder's buffer
 * instead, and every other symbol passes the primary data alone.
 */
#include "QuilmarkCore/Verify1D.h"

#include <algorithm>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdRun.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Fnc1Marks.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/ReportStrings.h"

void run_linear_application_standard(Quilmark *q)
{
    const ANSI_Accum *primary = q->primary_accum;
    const unsigned char *data = reinterpret_cast<const unsigned char *>(primary->average_profile.decoded_data);
    // The length is capped at ANSI_DATA_LEN because the flags arrays hold that many entries.
    const int length = std::min(primary->average_profile.char_count, ANSI_DATA_LEN);
    unsigned char flags[ANSI_DATA_LEN] = {};
    linear_fnc1_marks(primary->symbology, data, length, flags);
    // A MicroPDF417 is no composite, though the composite search may be
    // the one that read it: its message, NUL bytes included, is the one the
    // PDF417 decoder decoded for it.
    const bool microPdf = !c_detected && primary->symbology == SYMBOLOGY_UPDF;
    // This is a composite when a linear part joined the component, or when a component other than
    // a stand-alone MicroPDF417 was decoded.
    if (c_detected || (cca_updf_decoded && !microPdf)) {
        const ANSI_Accum *component = q->component_accum;
        const unsigned char *data2 =
            reinterpret_cast<const unsigned char *>(component->average_profile.decoded_data);
        const int length2 = std::min(component->average_profile.char_count, ANSI_DATA_LEN);
        unsigned char flags2[ANSI_DATA_LEN] = {};
        linear_fnc1_marks(component->symbology, data2, length2, flags2);
        RunApplicationStandard(currentSystemSetup, primary->symbology, component->symbology, length, length2, data,
                               data2, flags, flags2, inputReportStrings);
    } else if (microPdf || (p_decoded && primary->symbology == SYMBOLOGY_PDF417)) {
        // The decoder's buffer holds the whole message, NUL bytes included.
        const unsigned char *pdfData = GetPDFDataBuffer();
        // A null buffer gives length 0, so no data is marked or passed.
        const int pdfLength = pdfData != nullptr ? std::min(GetPDFDataBufferLength(), ANSI_DATA_LEN) : 0;
        unsigned char pdfFlags[ANSI_DATA_LEN] = {};
        linear_fnc1_marks(primary->symbology, pdfData, pdfLength, pdfFlags);
        RunApplicationStandard(currentSystemSetup, primary->symbology, 0, pdfLength, 0, pdfData, nullptr, pdfFlags,
                               nullptr, inputReportStrings);
    } else {
        RunApplicationStandard(currentSystemSetup, primary->symbology, 0, length, 0, data, nullptr, flags, nullptr,
                               inputReportStrings);
    }
}
