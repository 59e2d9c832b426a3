/*
 * Builds the XML entry for a linear symbol from the quilmark's current accumulator.
 * CreateLinearReport has AnsiXmlReport make the symbol entry: its pictures, a grading section and
 * the average quality table. It then adds the coupon, general, scan-grid, traditional-parameter
 * and element-width sections. The grading block takes its letter and value grade from the printed
 * ANSI grade text. Its aperture, notes and acceptance block (pass-grade, HIBC or GS1) are chosen
 * from currentSystemSetup and from globals such as supplementFlag, c_detected and HIBC_active.
 * Each helper adds its elements to a section it is handed, and the entry returned holds the whole
 * tree.
 */
#include "engine/xmlreport/LinearXmlReport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Code128.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/LineFormat.h"
#include "engine/report/LinearReport.h"
#include "engine/report/PrintableData.h"
#include "engine/report/ReportText.h"
#include "engine/report/ScanGridReport.h"
#include "engine/report/VerificationReport.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/AppStdXmlReport.h"
#include "engine/xmlreport/ElementWidthXml.h"
#include "engine/xmlreport/LinearSectionsXml.h"
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/Report2DXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

// Size of the static buffer that holds the decoded data after it is formatted for XML.
constexpr int kFormattedDataSize = 8192;
// At most this many average lines are read; the loop stops sooner at the first type with no text
// line.
constexpr int kParamLines = 9;
// The character at this column of an average line is its pass/fail mark, or at
// kContinuousMarkColumn when continuous grading is on.
constexpr int kMarkColumn = 18;
constexpr int kContinuousMarkColumn = 20;
// Percentage lines are padded so that their '%' sits at this column.
constexpr int kPercentColumn = 13;

// One section kind gives both the XML type and the id, so they always match.
ElementReportSection *new_section(const char *title, int id)
{
    return new ElementReportSection(title, report_section_type(id), report_section_id(id));
}

// The Code 128 encodation table: line 0 the title, line 1 the column names
// cut at ';', then one row per symbol character of position, value and
// meaning separated by blanks.
ElementReportSection *c128_encodation_section()
{
    const char *title = c128_character_encodation(0);
    if (title == nullptr)
        return nullptr;
    auto *section = new_section(title, SECTION_CODE128_ENCODATION);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    const char *names = c128_character_encodation(1);
    if (names == nullptr)
        return section;
    // The header is split at ';'. If it has fewer than two semicolons, p stops at the terminator
    // and the remaining columns stay empty: "A;B" gives "A", "B", "".
    std::string columns[3];
    const char *p = names;
    for (std::string &column : columns) {
        const char *end = std::strchr(p, ';');
        column = end != nullptr ? std::string(p, end) : std::string(p);
        p = end != nullptr ? end + 1 : p + std::strlen(p);
    }
    // These pointers point into columns, which stays alive until the headers element has been
    // built.
    const char *const columnNames[] = {columns[0].c_str(), columns[1].c_str(), columns[2].c_str()};
    table->AddChildElement(new ElementColumnHeaders(3, columnNames));
    for (int i = 2; const char *line = c128_character_encodation(i); ++i) {
        // Each field holds at most 15 characters. A field that sscanf does not match keeps its
        // empty initial value, so a short line gives blank cells.
        char number[16] = "", value[16] = "", meaning[16] = "";
        std::sscanf(line, "%15s %15s %15s", number, value, meaning);
        auto *row = new ElementParameter;
        row->SetNumber(number);
        row->SetValue(value);
        row->SetData(meaning);
        table->AddChildElement(row);
    }
    return section;
}


// Notes are added in a fixed order. The magnification note applies only when CheckUCC is 2 or 3: a
// magnification of 70 gets phrase 292 and 78 gets phrase 293. Negative mode on the primary
// accumulator takes precedence over invert mode, and a camera gives one combined note when the
// symbol is close to both image edges.
void add_grade_notes(ElementGradeInfo *info, const ANSI_Accum &a, const ANSI_Accum &primary)
{
    const Settings &s = *currentSystemSetup;
    const int code = a.symbology;
    if (s.CheckUCC() == 2 || s.CheckUCC() == 3) {
        if (a.magnification < 75)
            info->AddNote(report_phrase(292));
        else if (a.magnification < 80)
            info->AddNote(report_phrase(293));
    }
    if (s.CheckUCC() > 0 && code >= 12 && code <= 14 && CheckRssMinimumHeight(&a) == 0)
        info->AddNote(report_phrase(291));
    if (code == 7) {
        if (s.I25Alg() == 0)
            info->AddNote(report_phrase(294));
        else if (s.I25Alg() == 1)
            info->AddNote(report_phrase(295));
    }
    if (primary.negative_mode == 1)
        info->AddNote(report_phrase(106));
    else if (primary.negative_mode == 2)
        info->AddNote(report_phrase(107));
    else if (primary.invert_mode == 1)
        info->AddNote(report_phrase(105));
    if (s.MirrorMode() == 1)
        info->AddNote(report_phrase(290));
    if (focusOverrideUsed)
        info->AddNote(report_phrase(304));
    if (code == 6 && c128_link != 0)
        info->AddNote(report_phrase(222));
    if (code == 13 && s.LegacyRSSLguardBarChecking() != 0)
        info->AddNote(report_phrase(162));
    if (s.Camera() != 0) {
        if (symbolCloseToLeftImageEdge && symbolCloseToRightImageEdge)
            info->AddNote(report_phrase(219));
        else if (symbolCloseToLeftImageEdge)
            info->AddNote(report_phrase(220));
        else if (symbolCloseToRightImageEdge)
            info->AddNote(report_phrase(221));
    }
}

}  // namespace

// With aperture 6, wavelength 660 and value grade "3.5", this sets "06", "660" and "3.5/06/660".
void set_formal_grade(ElementGradeInfo *info, int aperture, int wavelength, const char *valueGrade)
{
    char text[96];
    std::snprintf(text, sizeof text, "%02d", aperture);
    info->SetAperture(text);
    std::snprintf(text, sizeof text, "%d", wavelength);
    info->SetWavelength(text);
    std::snprintf(text, sizeof text, "%s/%02d/%d", valueGrade, aperture, wavelength);
    info->SetFormalGrade(text);
}

void add_aperture(ElementGradeInfo *info, const Quilmark *check, const char *valueGrade)
{
    const Settings &s = *currentSystemSetup;
    // Only the low seven bits of the spot size count as the aperture.
    const int spot = s.SpotSize() & 0x7F;
    const int wavelength = s.Wavelength();
    const int recorded = linear_report_aperture(check);
    // When neither the settings nor the engine record give an aperture, the grade block gets no
    // aperture, wavelength or formal grade.
    if (spot == 0 && recorded == 0)
        return;
    // With a camera the recorded aperture is in tenths, so 65 gives 6. Without a camera and
    // without a wavelength, nothing is set.
    const int aperture = s.Camera() != 0 ? recorded / 10 : spot;
    if (wavelength != 0) {
        set_formal_grade(info, aperture, wavelength, valueGrade);
    } else if (s.Camera() != 0) {
        char text[192];
        std::snprintf(text, sizeof text, "%02d", aperture);
        info->SetAperture(text);
        // When a camera has no set wavelength, the wavelength is shown as "W  " followed by phrase
        // 121.
        std::snprintf(text, sizeof text, "W  %s", report_phrase(121));
        info->SetWavelength(text);
        std::snprintf(text, sizeof text, "%s/%02d/W  %s", valueGrade, aperture, report_phrase(121));
        info->SetFormalGrade(text);
    }
}

// Only a set flag marks the block as not the overall one. The letter comes from PassGrade and the
// threshold from NumericPassGrade, shown with one decimal. record passes the verdict to
// record_acceptance.
void append_pass_grade_block(ElementReportSection *section, bool pass, bool flag, bool record)
{
    const Settings &s = *currentSystemSetup;
    auto *block = new ElementGradeInfo(report_phrase(111), flag ? "false" : "true");
    char check[256];
    const char letter = NumToLetter(static_cast<float>(s.PassGrade()));
    if (pass)
        std::snprintf(check, sizeof check, "PASS (%s: %.1f(%c))", report_phrase(191),
                      static_cast<double>(s.NumericPassGrade()), letter);
    else
        std::snprintf(check, sizeof check, "FAIL (%s %.1f(%c))", report_phrase(161),
                      static_cast<double>(s.NumericPassGrade()), letter);
    block->SetCheck(check);
    section->AddChildElement(block);
    if (record)
        record_acceptance(report_phrase(111), check);
}

// HIBC acceptance: the data format result and the quality against C.
static void append_hibc_block(ElementReportSection *section, int code, float v)
{
    char check[192];
    // The quality needs a value grade of at least 1.5. When HIBC_passes is zero, the failure names
    // phrase 138 or 139 depending on that quality.
    const bool quality = v >= 1.5f;
    if (HIBC_passes == 0)
        std::snprintf(check, sizeof check, "FAIL (%s)", report_phrase(quality ? 138 : 139));
    else
        std::snprintf(check, sizeof check, "%s", quality ? "PASS" : "FAIL (Quality)");
    // Code 128 (code 6) in GS1-128 format is reported under phrase 20; every other HIBC symbol is
    // reported under phrase 163.
    const bool gs1 = code == 6 && c128_f1_ean128_format() != 0;
    const char *standard = report_phrase(gs1 ? 20 : 163);
    auto *block = new ElementGradeInfo(standard, "true");
    block->SetCheck(check);
    section->AddChildElement(block);
    record_acceptance(standard, check);
}

// GS1 acceptance from the GS1 result text "<standard>: <check>"; a PASS is
// turned into a FAIL when the overall grade is below the lowest acceptable
// letter.
void append_gs1_block(ElementReportSection *section, const char *result, char gradeLetter, int code, bool record)
{
    const Settings &s = *currentSystemSetup;
    // The lowest acceptable letter is C, or D for code 7 with I25Alg 1. CheckUCC 4 with a pass
    // grade replaces it with the pass-grade letter.
    char lowest = code == 7 && s.I25Alg() == 1 ? 'D' : 'C';
    if (s.CheckUCC() == 4 && s.PassGrade() > 0)
        lowest = NumToLetter(static_cast<float>(s.PassGrade()));
    const char *colon = std::strchr(result, ':');
    const std::string standard = colon != nullptr ? std::string(result, colon) : std::string(result);
    std::string check = colon != nullptr ? colon + 1 : "";
    // Blanks around the check text are trimmed, so "GS1: PASS " gives the standard "GS1" and the
    // check "PASS".
    const size_t first = check.find_first_not_of(' ');
    const size_t last = check.find_last_not_of(' ');
    check = first == std::string::npos ? "" : check.substr(first, last - first + 1);
    // Later letters are worse, so a grade of 'D' against a lowest letter of 'C' turns the PASS
    // into "FAIL (... C)". Non-PASS results are kept as they are.
    if (check.compare(0, 4, "PASS") == 0 && lowest < gradeLetter) {
        char text[192];
        std::snprintf(text, sizeof text, "FAIL (%s %c)", report_phrase(161), lowest);
        check = text;
    }
    auto *block = new ElementGradeInfo(standard.c_str(), "true");
    block->SetCheck(check.c_str());
    section->AddChildElement(block);
    // The verdict is recorded under phrase 20, whatever standard text was parsed.
    if (record)
        record_acceptance(report_phrase(20), check.c_str());
}

namespace {

void add_acceptance(ElementSymbolData *entry, ElementReportSection *section, const ANSI_Accum &a, float v,
                    char gradeLetter, bool flag)
{
    const Settings &s = *currentSystemSetup;
    const float passGrade = s.NumericPassGrade();
    // Half a tenth of tolerance applies: with a pass grade of 2.5, a value of 2.45 passes. With no
    // numeric pass grade the bar is 1.45.
    const bool pass = passGrade != 0.0f ? v >= passGrade - 0.05f : v >= 1.45f;
    // A supplement gets only the pass-grade block, when a pass grade is set, and never an HIBC or
    // GS1 block.
    if (supplementFlag != 0) {
        if (s.PassGrade() != 0)
            append_pass_grade_block(section, pass, flag);
        if (c_detected == 0)
            CreateApplicationStandardReport(entry);
        return;
    }
    if (c_detected == 0)
        CreateApplicationStandardReport(entry);
    // HIBC takes precedence over GS1: once its block is added, the decoded data is not checked.
    if (HIBC_active != 0) {
        append_hibc_block(section, a.symbology, v);
        return;
    }
    // The decoded data copy is freed right after GS1Results. The result text is freed only after
    // the block has copied what it needs.
    char *data = getDecodedData();
    char *result = GS1Results(data, nullptr, a.symbology);
    delete[] data;
    if (result != nullptr) {
        append_gs1_block(section, result, gradeLetter, a.symbology);
        delete[] result;
    } else if (s.PassGrade() != 0) {
        append_pass_grade_block(section, pass, flag);
    }
}

ElementReportSection *average_section(const Quilmark *check, const ANSI_Accum &a, const ANSI_Accum &primary)
{
    auto *section = new_section(report_phrase(24), SECTION_QUALITY_PARAMETERS);
    auto *table = new ElementParameterTable(0);
    for (int type = 0; type < kParamLines; ++type) {
        // Each call fills display_string. The text is copied into a local buffer because
        // average_row writes into the line it is given.
        if (ansi_results_text_lines(type) == nullptr)
            break;
        char line[DISPLAY_STRING_SIZE];
        std::memcpy(line, display_string, sizeof line);
        table->AddChildElement(average_row(line, type));
    }
    section->AddChildElement(table);
    if (primary.negative_mode != 0)
        section->AddNote(report_phrase(108));
    if (linear_addon_missing(check, a.symbology))
        section->AddNote(report_phrase(225));
    return section;
}

}  // namespace

// Mode 1 gets phrase 149. Modes 2–6 name foil 1–5, modes 7 and 8 append 1 or 2 to phrase 150, and
// mode 9 gets phrase 148. Other modes add no note.
void add_laser_note(ElementGradeInfo *info, int mode)
{
    char note[160];
    if (mode == 1) {
        info->AddNote(report_phrase(149));
    } else if (mode >= 2 && mode <= 6) {
        std::snprintf(note, sizeof note, "Emulating Laser on Foil %d", mode - 1);
        info->AddNote(note);
    } else if (mode == 7 || mode == 8) {
        std::snprintf(note, sizeof note, "%s %d", report_phrase(150), mode - 6);
        info->AddNote(note);
    } else if (mode == 9) {
        info->AddNote(report_phrase(148));
    }
}

ElementParameter *average_row(char *line, int type)
{
    // A percentage line is padded to 14 characters so that the '%' can be written at column 13.
    if (linear_percent_line(type)) {
        pad_line(line, kPercentColumn + 1);
        line[kPercentColumn] = '%';
    }
    const int markColumn = currentSystemSetup->UseContinuousGrading() != 0 ? kContinuousMarkColumn : kMarkColumn;
    // The mark is read before the line is parsed. A line too short to reach the column has no mark
    // and ends up as FAIL.
    const char mark = static_cast<int>(std::strlen(line)) > markColumn ? line[markColumn] : '\0';
    auto *row = new ElementParameter;
    const char *p = line;
    // The number runs up to the first '.' or blank, and the short name runs up to the next ':' or
    // blank before GetFullParamName expands it.
    const char *end = p + std::strcspn(p, ". ");
    row->SetNumber(std::string(p, end).c_str());
    p = *end != '\0' ? end + 1 : end;
    end = p + std::strcspn(p, ": ");
    row->SetName(GetFullParamName(std::string(p, end).c_str()));
    p = *end != '\0' ? end + 1 : end;
    auto next_token = [&p]() {
        while (*p == ' ')
            ++p;
        const char *start = p;
        while (*p != '\0' && *p != ' ')
            ++p;
        return std::string(start, p);
    };
    const std::string first = next_token();
    // A first token of A–F or "N/A" is a grade with no value. Otherwise, such as "72%", the token
    // is the value and the next token is the grade.
    if ((!first.empty() && first[0] >= 'A' && first[0] <= 'F') || first == "N/A") {
        row->SetGrade(first.c_str());
    } else {
        row->SetValue(first.c_str());
        row->SetGrade(next_token().c_str());
    }
    // PASS_MARK gives "PASS", '*' gives "N/A *", and any other character, including none, gives
    // "FAIL".
    row->SetCheck(mark == PASS_MARK ? "PASS" : mark == '*' ? "N/A *" : "FAIL");
    return row;
}

ElementSymbolData *CreateLinearReport(Quilmark *check, bool flag)
{
    // With no quilmark or no current accumulator there is no entry.
    ANSI_Accum *accum = check != nullptr ? check->current_accum : nullptr;
    if (accum == nullptr)
        return nullptr;
    select_trad_profile(accum);
    setup_element_info(check);
    ElementSymbolData *entry = AnsiXmlReport(check, flag);
    if (ElementParameterTable *coupon = CouponXmlReport())
        entry->AddChildElement(coupon);
    entry->AddChildElement(GeneralInfo(accum, 0));
    entry->AddChildElement(AnsiGridXmlReport(accum));
    select_trad_profile(accum);
    setup_element_info(check);
    // The traditional parameters and element widths are added only when select_trad_profile
    // returns nonzero.
    if (select_trad_profile(accum) != 0) {
        entry->AddChildElement(TradParams(check));
        entry->AddChildElement(ElementWidths(check, 0, 1));
    }
    // The undecoded element report is added only for symbology 0 with more than one undecoded
    // element.
    if (accum->symbology == 0 && linear_undecoded_element_count(accum) > 1)
        entry->AddChildElement(element_report_xml(check));
    return entry;
}

ElementSymbolData *AnsiXmlReport(Quilmark *check, bool flag)
{
    const ANSI_Accum *accum = check != nullptr ? check->current_accum : nullptr;
    if (accum == nullptr)
        return nullptr;
    // When there is no primary accumulator, the current one stands in for it for the negative and
    // invert notes.
    const ANSI_Accum &primary = check->primary_accum != nullptr ? *check->primary_accum : *accum;
    const Settings &s = *currentSystemSetup;
    // The buffer is static, so every call reuses it, and the entry is built from its contents.
    static char data[kFormattedDataSize];
    xmlFormatOutputData(accum->average_profile.decoded_data, -1, data, kFormattedDataSize);
    auto *entry = ElementSymbolData::OfText(symbolID, show_symbology_name(accum->symbology, 0), data);
    // A supplement entry gets no scan profile or image.
    if (supplementFlag == 0) {
        entry->AddChildElement(ScanReflectanceProfile());
        entry->AddChildElement(Image());
    }

    auto *grading = new_section(report_phrase(101), SECTION_GRADING_INFO);
    entry->AddChildElement(grading);
    auto *info = new ElementGradeInfo("ANSI/ISO", "false");
    add_laser_note(info, s.LaserSimulationMode());
    grading->AddChildElement(info);

    char grade[32];
    std::snprintf(grade, sizeof grade, "%s", print_text_ansi_grade(check));
    const char *open = std::strchr(grade, '(');
    // The grade text "B(3.0)" splits into the letter "B" and the value grade "3.0". The value
    // grade ends at the first ')' or blank.
    const std::string letter = open != nullptr ? std::string(grade, static_cast<size_t>(open - grade)) : std::string(grade);
    std::string valueGrade = open != nullptr ? open + 1 : "";
    valueGrade = valueGrade.substr(0, valueGrade.find_first_of(") "));
    info->SetGrade(letter.c_str());
    info->SetValueGrade(valueGrade.c_str());
    // Only the first and third characters are used: "3.0" gives 3 + 0/10 = 3.0. A value grade
    // shorter than three characters gives 0.
    const float v = valueGrade.size() >= 3 ? static_cast<float>(valueGrade[0] - '0') + (valueGrade[2] - '0') / 10.0f
                                           : 0.0f;
    add_aperture(info, check, valueGrade.c_str());
    add_grade_notes(info, *accum, primary);
    // An empty letter is treated as F for the GS1 comparison.
    add_acceptance(entry, grading, *accum, v, letter.empty() ? 'F' : letter[0], flag);

    if (accum->symbology == 6)
        if (ElementReportSection *encodation = c128_encodation_section())
            entry->AddChildElement(encodation);
    entry->AddChildElement(average_section(check, *accum, primary));
    return entry;
}
