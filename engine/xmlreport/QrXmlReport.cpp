/*
 * Builds the XML entry of a decoded QR Code or Micro QR symbol from the engine's QR report
 * services and the shared helpers of Report2DXml. CreateQrSymbolData appends the grading section
 * first. It then adds the image when present, the application-standard report, and the general,
 * quality, ASCII, codeword, encodation and modulation sections. Grading pairs the ISO grade block
 * with one acceptance block, and the X-dimension outcome found while building the first is passed
 * to the second.
 */
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/QrXmlReport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LinearReport.h"
#include "engine/report/QrReport.h"
#include "engine/xmlreport/AppStdXmlReport.h"
#include "engine/xmlreport/Report2DXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

// The symbology code of QR Code in the application-standard checks.
constexpr int kQrSymbology = 22;

// Dereferenced without a null test, so currentSystemSetup must be set before any report is built.
const Settings &setup()
{
    return *currentSystemSetup;
}

// Builds the ISO grade block with its notes and reports through xfail whether add_hibc_x_note
// added the X-dimension note. Reduced quiet zone modes 1 and 2 each add their own note, and other
// modes add none.
ElementGradeInfo *iso_grade(bool *xfail)
{
    const Settings &s = setup();
    auto *info = new ElementGradeInfo(s.NewGrade() != 0 ? "ISO29158 (AIM-DPM)" : "ISO15415", "false");
    set_iso_grade_texts(info, qr_iso_overall_letter());
    if (s.QrReducedQZMode() == 1)
        info->AddNote(report_phrase(199));
    else if (s.QrReducedQZMode() == 2)
        info->AddNote(report_phrase(196));
    if (s.MirrorMode() == 1)
        info->AddNote(report_phrase(290));
    if (focusOverrideUsed != 0)
        info->AddNote(report_phrase(304));
    if (IsModOutsideFOV() != 0)
        info->AddNote(report_phrase(298));
    if (GetInAutoMode() && !GetAutoModeDecoded())
        info->AddNote(report_phrase(217));
    *xfail = add_hibc_x_note(info, qr_x_tenths());
    return info;
}

// The acceptance verdict, the first that applies: GS1, ISO/IEC 15434, HIBC,
// the pass grade, else the overall grade.
ElementGradeInfo *acceptance(int g, bool xfail)
{
    // The letter is used only by the overall-grade fallback.
    const char letter = qr_iso_overall_letter();
    // gs1_acceptance returns null when GS1Results yields nothing, which lets the later standards
    // be tried.
    if (ElementGradeInfo *gs1 = gs1_acceptance(GetQRMessage(), kQrSymbology, g))
        return gs1;
    const bool quality = CheckOverallQualityLetterGrade(static_cast<char>(g)) != 0;
    if (setup().EnableISO15434() != 0 && applicationStdMain != nullptr &&
        applicationStdMain->IsFormatCheckAutoValid() != 0)
        return iso15434_acceptance(quality, false);
    if (HIBC_active != 0)
        return hibc_acceptance(quality, xfail);
    // Against a pass grade, a lower g fails: with a pass grade of 3, a grade of 2 fails and a
    // grade of 3 passes.
    const int pass = qr_pass_value();
    if (pass != 0) {
        char check[256];
        if (g < pass)
            std::snprintf(check, sizeof check, "FAIL (%s %c)", report_phrase(161),
                          NumToLetter(static_cast<float>(pass)));
        else
            std::snprintf(check, sizeof check, "PASS (%s: %c)", report_phrase(191),
                          NumToLetter(static_cast<float>(pass)));
        auto *info = new ElementGradeInfo(report_phrase(111), "true");
        info->SetCheck(check);
        record_acceptance(report_phrase(111), check);
        return info;
    }
    // With no standard and no pass grade, a grade of 2 or above passes.
    ElementGradeInfo *info = overall_grade_info(letter, g);
    info->SetCheck(g >= 2 ? "PASS" : "FAIL");
    return info;
}

ElementReportSection *grading_section()
{
    auto *section = new_report_section(report_phrase(101, "Verification Grades"), SECTION_GRADING_INFO);
    bool xfail = false;
    // iso_grade must run first because it sets xfail, which acceptance reads.
    section->AddChildElement(iso_grade(&xfail));
    section->AddChildElement(acceptance(letter_to_value(qr_iso_overall_letter()), xfail));
    return section;
}

ElementReportSection *general_section()
{
    auto *section = new_report_section(report_phrase(159, "General Characteristics"), SECTION_GENERAL_CHARACTERISTICS);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    for (int i = 0; const char *line = qr_general_info_line(i, 0); ++i)
        add_general_line(table, line);
    return section;
}

ElementReportSection *quality_section()
{
    return quality_parameters_section(qr_grade_lines, "Rl/Rd",
                                      [](int i, const char *) { return qr_line_not_applicable(i) != 0; });
}

ElementReportSection *qr_codeword_section()
{
    char title[64];
    std::snprintf(title, sizeof title, IsMicroQR() != 0 ? "uQR %s" : "QR %s", report_phrase(261, "Codewords"));
    // Prints the corrected codewords and marks each one that differs from the codeword read.
    return codeword_section(title, GetNumCWS(), GetCorrectedCodeWords(), GetCodeWords(), true);
}

}  // namespace

ElementSymbolData *CreateQrSymbolData()
{
    // A negative message length is treated as zero.
    const int length = GetQRMessageLength() > 0 ? GetQRMessageLength() : 0;
    // The printable data is passed only when its length is above zero and below GUI_DATA_SIZE;
    // otherwise its length is given as zero.
    const int printable = guiResults.dataLength > 0 && guiResults.dataLength < GUI_DATA_SIZE ? guiResults.dataLength : 0;
    auto *entry = new ElementSymbolData(symbolID, IsMicroQR() != 0 ? "uQR" : "QR",
                                        reinterpret_cast<const unsigned char *>(guiResults.overallData), printable,
                                        GetQRMessage(), length);
    entry->AddChildElement(grading_section());
    // The image section is skipped when Image returns null.
    if (ElementReportSection *picture = Image())
        entry->AddChildElement(picture);
    CreateApplicationStandardReport(entry);
    entry->AddChildElement(general_section());
    entry->AddChildElement(quality_section());
    entry->AddChildElement(ascii_section());
    entry->AddChildElement(qr_codeword_section());
    EncodationAnalysisTable(entry);
    entry->AddChildElement(modulation_section());
    return entry;
}
