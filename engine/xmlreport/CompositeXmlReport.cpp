/*
 * Builds XML entries for composite symbols, each made of a primary part and a component part, and
 * for composites whose component was expected but not decoded. CreateCompositeSymbolData switches
 * the current accumulator between the two parts and formats each part's data. It then grades the
 * pair, picks one acceptance verdict, and appends the linear and PDF reports, each with its own
 * part made current. CreateFailedComposite gives a fixed F grade, and append_failed_acceptance
 * adds the acceptance. Both functions reuse static text buffers, so each call overwrites the text
 * written by the previous one.
 */
#include "engine/xmlreport/CompositeXmlReport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/PrintableData.h"
#include "engine/report/ReportText.h"
#include "engine/report/StackedReport.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/AppStdXmlReport.h"
#include "engine/xmlreport/LinearXmlReport.h"
#include "engine/xmlreport/PdfXmlReport.h"
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/Report2DXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

// Each part's data formatted for XML; the entry holds both.
constexpr int kPartDataSize = 4096;
// Buffer for the data of a failed composite, which holds one part only.
constexpr int kFailedDataSize = 8192;
constexpr int kSymbologyMicroPdf = 16;

void format_part(const ANSI_Accum *a, char *out)
{
    const char *data = a->average_profile.decoded_data;
    // The length is bounded by ANSI_DATA_LEN, so a profile with no terminator is not read past
    // that bound.
    xmlFormatOutputData(data, static_cast<int>(strnlen(data, ANSI_DATA_LEN)), out, kPartDataSize);
}

// HIBC acceptance of the overall grade against the numeric pass grade.
void append_hibc_acceptance(ElementReportSection *grading, bool pass)
{
    char check[192];
    // When HIBC_passes is zero the verdict fails whatever the grade, naming phrase 138 if the
    // grade passed and 139 if not. Otherwise the grade alone decides.
    if (HIBC_passes == 0)
        std::snprintf(check, sizeof check, "FAIL (%s)", report_phrase(pass ? 138 : 139));
    else
        std::snprintf(check, sizeof check, "%s", pass ? "PASS" : "FAIL (Quality)");
    auto *block = new ElementGradeInfo(report_phrase(163), "true");
    block->SetCheck(check);
    grading->AddChildElement(block);
    // The verdict is also passed to record_acceptance under the same heading.
    record_acceptance(report_phrase(163), check);
}

ElementReportSection *new_grading_section()
{
    return new ElementReportSection(report_phrase(267), report_section_type(SECTION_OVERALL_SYMBOL_GRADE),
                                    report_section_id(SECTION_OVERALL_SYMBOL_GRADE));
}

// An incomplete composite can only fail its acceptance (an F is below every
// acceptable letter); the verdict is not handed to the application standard.
void append_failed_acceptance(ElementReportSection *grading, const Quilmark *check, int symbology)
{
    // A missing part is passed to GS1Results as an empty string.
    char *result = GS1Results(check->primary_accum != nullptr ? check->primary_accum->average_profile.decoded_data : "",
                              check->component_accum != nullptr ? check->component_accum->average_profile.decoded_data
                                                                : "",
                              symbology);
    if (result != nullptr) {
        append_gs1_block(grading, result, 'F', symbology, false);
        delete[] result;
    } else if (currentSystemSetup->PassGrade() != 0) {
        append_pass_grade_block(grading, false, false, false);
    }
}

}  // namespace

ElementSymbolData *CreateCompositeSymbolData(Quilmark *check)
{
    // Both parts are needed; if either accumulator is missing, no entry is made.
    if (check == nullptr || check->primary_accum == nullptr || check->component_accum == nullptr)
        return nullptr;
    ANSI_Accum *const primary = check->primary_accum;
    ANSI_Accum *const component = check->component_accum;
    const Settings &s = *currentSystemSetup;

    static char primaryText[kPartDataSize];
    static char componentText[kPartDataSize];
    // The component is made current and formatted first, then the primary, so the primary stays
    // current for the grading below.
    make_accumulator_current(check, component);
    format_part(component, componentText);
    make_accumulator_current(check, primary);
    format_part(primary, primaryText);
    static char text[2 * kPartDataSize];
    // The entry's text is the primary data directly followed by the component data.
    std::snprintf(text, sizeof text, "%s%s", primaryText, componentText);
    char name[160];
    std::snprintf(name, sizeof name, "%s (%s+%s)", report_phrase(266), show_symbology_name(primary->symbology, 0),
                  show_symbology_name(component->symbology, 0));
    auto *entry = ElementSymbolData::OfText(symbolID, name, text);
    auto *grading = new_grading_section();
    entry->AddChildElement(grading);

    // The grade comes in tenths: 37 gives whole 3 and tenth 7, the text "3.7" and the value 3.7.
    const int overall = composite_grade_tenths(check, s.UseContinuousGrading() != 0);
    const int whole = overall / 10;
    const int tenth = overall % 10;
    const char letter = print_text_ansi_grade_from_num(whole, tenth)[0];
    char grade[2] = {letter, '\0'};
    char valueGrade[16];
    std::snprintf(valueGrade, sizeof valueGrade, "%d.%d", whole, tenth);
    const float value = static_cast<float>(whole) + static_cast<float>(tenth) / 10.0f;
    auto *info = new ElementGradeInfo("ANSI/ISO", "false");
    info->SetGrade(grade);
    info->SetValueGrade(valueGrade);
    // Only the low seven bits of SpotSize count as the spot. The formal grade is set only when a
    // wavelength is given and the spot or the aperture is nonzero; it uses aperture/10 for cameras
    // and the spot otherwise.
    const int spot = s.SpotSize() & 0x7F;
    if (s.Wavelength() != 0 && (spot != 0 || check->aperture != 0))
        set_formal_grade(info, s.Camera() != 0 ? check->aperture / 10 : spot, s.Wavelength(), valueGrade);
    add_laser_note(info, s.LaserSimulationMode());
    if (s.MirrorMode() == 1)
        info->AddNote(report_phrase(290));
    if (focusOverrideUsed)
        info->AddNote(report_phrase(304));
    grading->AddChildElement(info);
    CreateApplicationStandardReport(entry);

    const float passGrade = s.NumericPassGrade();
    // The 0.05 margin absorbs float error: with value 3.7 and pass grade 3.7 the test is 3.7 <=
    // 3.75, which passes.
    const bool pass = passGrade <= value + 0.05f;
    // The first rule that applies gives the acceptance: GS1, then HIBC, then the pass grade. When
    // none applies, no acceptance block is added.
    char *gs1 = GS1Results(primary->average_profile.decoded_data, component->average_profile.decoded_data,
                           check->current_accum->symbology);
    if (gs1 != nullptr) {
        append_gs1_block(grading, gs1, letter, check->current_accum->symbology);
        delete[] gs1;
    } else if (HIBC_active != 0) {
        append_hibc_acceptance(grading, pass);
    } else if (s.PassGrade() != 0) {
        append_pass_grade_block(grading, pass, false);
    }

    entry->AddChildElement(ScanReflectanceProfile());
    entry->AddChildElement(Image());
    // Each report reads the current accumulator, so the primary is made current for the linear
    // report and the component for the PDF report.
    make_accumulator_current(check, primary);
    entry->AddChildElement(CreateLinearReport(check, true));
    make_accumulator_current(check, component);
    entry->AddChildElement(CreatePdfReport(check, true));
    return entry;
}

ElementSymbolData *CreateFailedComposite(Quilmark *check)
{
    ANSI_Accum *const a = check != nullptr ? check->current_accum : nullptr;
    if (a == nullptr)
        return nullptr;
    // A MicroPDF part gives no entry when neither ccb_found nor ccc_found is set.
    if (a->symbology == kSymbologyMicroPdf && ccb_found() == 0 && ccc_found() == 0)
        return nullptr;
    const Settings &s = *currentSystemSetup;
    const bool standAlone = stand_alone_composite != 0;
    // Unless stand_alone_composite is set, an entry is made only for a non-MicroPDF part with
    // nothing flagged by p_detected or u_detected, and only when component_announced holds.
    if (!standAlone && (a->symbology == kSymbologyMicroPdf || p_detected != 0 || u_detected != 0 ||
                        !component_announced(a->symbology)))
        return nullptr;

    static char text[kFailedDataSize];
    if (standAlone) {
        // count starts as u_chars, or as -1, which means the data length. It switches to p_chars,
        // or to num_chars when p_chars is -1, when p_decoded is the only one of the four flags
        // set; a zero count becomes -1 again.
        int count = u_chars != 0 ? u_chars : -1;
        if (p_decoded != 0 && c_detected == 0 && u_decoded == 0 && cca_updf_decoded == 0) {
            count = p_chars != -1 ? p_chars : num_chars;
            if (count == 0)
                count = -1;
        }
        make_accumulator_current(check, a);
        set_printer_special_chars();
        // With c_detected, or with cca_updf_decoded and no p_decoded, the data is taken from the
        // accumulator instead of pbuf. A null pbuf formats as empty.
        if (c_detected != 0 || (cca_updf_decoded != 0 && p_decoded == 0))
            pbuf = a->average_profile.decoded_data;
        const char *source = pbuf != nullptr ? pbuf : "";
        const int length = static_cast<int>(strnlen(source, ANSI_DATA_LEN - 1));
        // Compared as unsigned: a count of -1 is never raised.
        if (static_cast<unsigned>(count) < static_cast<unsigned>(length))
            count = length;
        // Example: a count of 5 with 12 characters becomes 12. Any count is then capped at
        // ANSI_DATA_LEN - 1.
        if (count > ANSI_DATA_LEN - 1)
            count = ANSI_DATA_LEN - 1;
        // A count still at -1 formats the whole length.
        xmlFormatOutputData(source, count < 0 ? length : count, text, sizeof text);
    } else {
        const char *data = a->average_profile.decoded_data;
        xmlFormatOutputData(data, static_cast<int>(strnlen(data, ANSI_DATA_LEN)), text, sizeof text);
    }
    auto *entry = ElementSymbolData::OfText(symbolID, show_symbology_name(a->symbology, 0), text);
    auto *grading = new_grading_section();

    // The grade is fixed at F with value 0.0. The laser note is added only for stand-alone
    // composites, and the closing note is phrase 195 for them and phrase 170 otherwise.
    auto *info = new ElementGradeInfo("ANSI/ISO", "false");
    info->SetGrade("F");
    info->SetValueGrade("0.0");
    if (standAlone)
        add_laser_note(info, s.LaserSimulationMode());
    if (s.MirrorMode() == 1)
        info->AddNote(report_phrase(290));
    if (focusOverrideUsed)
        info->AddNote(report_phrase(304));
    add_aperture(info, check, "0.0");
    info->AddNote(report_phrase(standAlone ? 195 : 170));
    grading->AddChildElement(info);
    // The acceptance is added before the grading section is attached to the entry.
    append_failed_acceptance(grading, check, a->symbology);

    entry->AddChildElement(grading);
    entry->AddChildElement(ScanReflectanceProfile());
    entry->AddChildElement(Image());
    // A stand-alone composite ends with the PDF report; any other ends with the linear report.
    entry->AddChildElement(standAlone ? CreatePdfReport(check, true) : CreateLinearReport(check, true));
    return entry;
}
