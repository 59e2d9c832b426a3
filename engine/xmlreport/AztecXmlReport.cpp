/*
 * Builds the XML entry of a decoded Aztec symbol from the decoder's global state and the current
 * settings. CreateAztecSymbolData names the entry and formats the message. It then appends
 * sections in a fixed order: grades, picture, application standard, quality parameters, general
 * characteristics, ASCII, codewords and modulation. In the grading section, iso_grade reports
 * through its flag whether the HIBC X-dimension note fired, and acceptance uses that flag for the
 * HIBC verdict.
 */
#include "engine/xmlreport/AztecXmlReport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/report/LinearReport.h"
#include "engine/report/PrintableData.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/AppStdXmlReport.h"
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/Report2DXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

// The symbology code of Aztec Code in the application-standard checks.
constexpr int kAztecSymbology = 21;
// Size of the buffer the message is formatted into for XML.
constexpr int kFormattedDataSize = 8192;
constexpr int kStructuredAppend = 3;

const Settings &setup() { return *currentSystemSetup; }

// Divides the nominal X by ten, rounding halves up for non-negative input: 124 gives 12, 125 gives
// 13.
int x_tenths() { return (aztec_nominal_x() + 5) / 10; }

std::string entry_name()
{
    // Bit 0 of gs1FuncFlag marks GS1 data. The name is built as prefix, then compact or full form,
    // then the reader-initialization suffix, as in "GS1 Aztec Compact Code".
    std::string name = (gs1FuncFlag & 1) != 0 ? "GS1 " : "";
    name += IsCompactAztec() != 0 ? "Aztec Compact Code" : "Aztec Code";
    if (IsReaderInitSymbol() != 0) name += " - Reader Initialization Symbol";
    return name;
}

ElementGradeInfo *iso_grade(bool *xfail)
{
    const Settings &s = setup();
    // The standard named in the block follows NewGrade: ISO29158 when it is set, ISO15415
    // otherwise.
    auto *info = new ElementGradeInfo(s.NewGrade() != 0 ? "ISO29158 (AIM-DPM)" : "ISO15415", "false");
    set_iso_grade_texts(info, aztec_iso_overall_letter());
    if (GetInAutoMode() && !GetAutoModeDecoded()) info->AddNote(report_phrase(217));
    *xfail = add_hibc_x_note(info, x_tenths());
    if (s.NewGrade() != 0 && DPM_Decode() == 0) info->AddNote(report_phrase(216));
    if (s.MirrorMode() == 1) info->AddNote(report_phrase(290));
    if (focusOverrideUsed != 0) info->AddNote(report_phrase(304));
    return info;
}

// The acceptance verdict, the first that applies: GS1, ISO/IEC 15434, HIBC,
// the pass grade, else the overall grade.
ElementGradeInfo *acceptance(char letter, int g, bool xfail)
{
    // GS1 wins when gs1_acceptance returns a block; a null return falls through to the next rule.
    if (ElementGradeInfo *gs1 = gs1_acceptance(AztecMsg(), kAztecSymbology, g)) return gs1;
    const bool quality = CheckOverallQualityLetterGrade(static_cast<char>(g)) != 0;
    if (setup().EnableISO15434() != 0 && applicationStdMain != nullptr &&
        applicationStdMain->IsFormatCheckAutoValid() != 0)
        return iso15434_acceptance(quality, false);
    if (HIBC_active != 0) return hibc_acceptance(quality, xfail);
    // Pass grades outside 1 to 4 count as none, so a setting of 0 or 5 reaches the plain overall
    // grade.
    const int pass = setup().PassGrade() >= 1 && setup().PassGrade() <= 4 ? setup().PassGrade() : 0;
    if (pass != 0) return pass_grade_acceptance(g, pass);
    ElementGradeInfo *info = overall_grade_info(letter, g);
    // With no acceptance rule in force, values of 2 and up pass.
    info->SetCheck(g >= 2 ? "PASS" : "FAIL");
    return info;
}

ElementReportSection *grading_section()
{
    auto *section = new_report_section(report_phrase(101, "Verification Grades"), SECTION_GRADING_INFO);
    // The letter is read once and used both for the displayed grade and, through letter_to_value,
    // for the numeric value that the acceptance rules compare.
    const char letter = aztec_iso_overall_letter();
    bool xfail = false;
    // iso_grade must run before acceptance is built, because it sets xfail.
    section->AddChildElement(iso_grade(&xfail));
    section->AddChildElement(acceptance(letter, letter_to_value(letter), xfail));
    return section;
}

ElementReportSection *quality_section()
{
    // Parameter lines come from aztec_iso_params by index. The second callback returns true for
    // lines containing "N/A".
    return quality_parameters_section([](int i) { return aztec_iso_params(static_cast<unsigned>(i)); }, "Rl/Rd ",
                                      [](int, const char *line) { return std::strstr(line, "N/A") != nullptr; });
}

// A structured-append position letter as a number: 'a' and 'A' are 1.
int append_number(int c) { return c >= 'a' && c <= 'z' ? c - 96 : c - 64; }

ElementReportSection *general_section()
{
    auto *section = new_report_section(report_phrase(159, "General Characteristics"), SECTION_GENERAL_CHARACTERISTICS);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    const AZTEC_SYMBOL &a = AztecSymbol;
    // The append line is written only for structured-append decodes with a known position. Both
    // numbers go through append_number, so 'b' of 'd' prints "2 of 4".
    if (a.decodeState == kStructuredAppend && a.appendPosition != 0) {
        char line[128];
        std::snprintf(line, sizeof line, "%s: %d of %d", report_phrase(213, "Structure Append Symbol"),
                      append_number(a.appendPosition), append_number(a.appendTotal));
        add_general_line(table, line);
    }
    for (unsigned i = 0; const char *line = aztec_general_chars(i, 1, 0); ++i)
        if (i != 18 || setup().PrintTrad() != 0) add_general_line(table, line);
    return section;
}

}  // namespace

ElementSymbolData *CreateAztecSymbolData()
{
    std::vector<char> data(kFormattedDataSize);
    // A negative message length is clamped to zero before formatting.
    xmlFormatOutputData(AztecMsg(), AztecMsgLen() > 0 ? AztecMsgLen() : 0, data.data(), kFormattedDataSize);
    auto *entry = ElementSymbolData::OfText(symbolID, entry_name().c_str(), data.data());
    entry->AddChildElement(grading_section());
    // Image may return null, and then no picture section is added.
    if (ElementReportSection *picture = Image()) entry->AddChildElement(picture);
    CreateApplicationStandardReport(entry);
    entry->AddChildElement(quality_section());
    entry->AddChildElement(general_section());
    entry->AddChildElement(ascii_section());
    entry->AddChildElement(codeword_section(IsCompactAztec() != 0 ? "Aztec Compact Code Codewords"
                                                                  : "Aztec Code Codewords",
                                            AztecTotalCW(), AztecSymbol.cwds, AztecSymbol.readCwds, true));
    entry->AddChildElement(modulation_section());
    return entry;
}
