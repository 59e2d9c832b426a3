#include "engine/xmlreport/PdfXmlReport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/PrintableData.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/LinearSectionsXml.h"
#include "engine/xmlreport/LinearXmlReport.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/UndecodedAndPictureSections.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

constexpr int kFormattedDataSize = 8192;
constexpr int kSymbologyMicroPdf = 16;

// The decoded data as the report shows it: the component's or MicroPDF417's
// text, the PDF417's data by its length (the decoder's whole buffer, not the
// accumulator's shortened copy), or the detection phrase.
std::string data_text(const ANSI_Accum &accum)
{
    static char out[kFormattedDataSize];
    if (c_detected != 0 || u_decoded != 0 || cca_updf_decoded != 0) {
        xmlFormatOutputData(accum.average_profile.decoded_data, -1, out, kFormattedDataSize);
        u_chars = static_cast<uint16_t>(std::strlen(accum.average_profile.decoded_data));
        return out;
    }
    if (p_decoded != 0) {
        if (p_chars == -1)
            p_chars = num_chars;
        const char *data = reinterpret_cast<const char *>(GetPDFDataBuffer());
        if (data == nullptr)
            return std::string();
        xmlFormatOutputData(data, p_chars > 0 ? p_chars : -1, out, kFormattedDataSize);
        return out;
    }
    return p_detected != 0 ? report_phrase(194) : "";
}

}  // namespace

BWXmlReport::ElementSymbolData *CreatePdfReport(Quilmark *check, bool)
{
    ANSI_Accum *accum = check != nullptr ? check->current_accum : nullptr;
    if (accum == nullptr)
        return nullptr;
    set_this_ANSI(accum);
    select_trad_profile(accum);
    set_printer_special_chars();
    const Settings &s = *currentSystemSetup;

    const std::string data = data_text(*accum);
    const int length = static_cast<int>(data.size());
    auto *entry = new ElementSymbolData(symbolID, show_symbology_name(accum->symbology, 0),
                                        reinterpret_cast<const unsigned char *>(data.c_str()), length,
                                        data.c_str(), length);
    if (accum->symbology == kSymbologyMicroPdf || (stand_alone_composite == 0 && supplementFlag == 0)) {
        entry->AddChildElement(ScanReflectanceProfile());
        entry->AddChildElement(Image());
    }

    auto *grading = new ElementReportSection(report_phrase(101), report_section_type(SECTION_GRADING_INFO),
                                             report_section_id(SECTION_GRADING_INFO));
    entry->AddChildElement(grading);
    auto *info = new ElementGradeInfo("ANSI/ISO", "false");
    int32_t whole = 0;
    int32_t tenth = 0;
    pdf_overall_grade_value(check, &whole, &tenth);
    const std::string grade = print_text_ansi_grade_from_num(whole, tenth);
    const size_t letterEnd = grade.find_first_of(" ()");
    info->SetGrade(grade.substr(0, letterEnd).c_str());
    const size_t valueStart = grade.find_first_not_of(" ()", letterEnd);
    const std::string valueGrade =
        valueStart == std::string::npos ? std::string()
                                        : grade.substr(valueStart, grade.find_first_of(" ()", valueStart) - valueStart);
    info->SetValueGrade(valueGrade.c_str());
    // Aperture, wavelength and formal grade when both the wavelength and the
    // aperture are set.
    const int spot = s.SpotSize() & 0x7F;
    if (s.Wavelength() != 0 && spot != 0)
        set_formal_grade(info, valueGrade.c_str(), s.Camera() != 0 ? check->aperture / 10 : spot, s.Wavelength());
    add_laser_note(info, s.LaserSimulationMode());
    if (s.MirrorMode() == 1)
        info->AddNote(report_phrase(290));
    if (focusOverrideUsed)
        info->AddNote(report_phrase(304));
    grading->AddChildElement(info);
    // pending: the application-standard section and the acceptance blocks
    // (HIBC, GS1, ISO/IEC 15434, pass grade), the averaged parameters of the
    // row scans and the symbol matrix information.

    entry->AddChildElement(GeneralInfo(accum, 0));
    // pending: the overall codeword grade sections.
    entry->AddChildElement(AnsiGridXmlReport(accum));
    // pending: the raw codeword matrix with its grades and the encodation
    // analysis.
    return entry;
}
