/*
 * Builds the XML entry of a PDF417 or MicroPDF417 symbol from the engine's shared report state.
 * CreatePdfReport first points the ANSI and traditional report state at the symbol's accumulator
 * and sets the printer marker characters. It then appends sections in a fixed order: pictures,
 * grading, averages, general info, matrix info, overall codeword grades, grid lines, codewords and
 * encodation analysis. Most sections read global counters and text-line generators (numrows,
 * total_ecc, codeword_text_lines and the like) rather than arguments, so they rely on that setup
 * running first. Grading ends with at most one acceptance block, chosen by the first application
 * standard that applies.
 */
#include "engine/xmlreport/PdfXmlReport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/LinearReport.h"
#include "engine/report/PrintableData.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/report/StackedReport.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/AppStdXmlReport.h"
#include "engine/xmlreport/LinearSectionsXml.h"
#include "engine/xmlreport/LinearXmlReport.h"
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/Report2DXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

// Size of the static buffer that receives the formatted symbol data; xmlFormatOutputData is given
// this as its limit.
constexpr int kFormattedDataSize = 8192;
// Accumulator symbology code that marks MicroPDF417; such a symbol gets its picture sections even
// when it is a composite or has a supplement.
constexpr int kSymbologyMicroPdf = 16;
// Capacity of the left and right row indicator buffers that codeword_text_lines fills, terminator
// included.
constexpr int kIndicatorTextSize = 12;
// The codeword grade matrices and their parameter names, in the order the
// codeword section lists them.
constexpr int kGradeMatrices[] = {8, 5, 6, 3};
// Parallel to kGradeMatrices: entry g names the parameter that carries the grade from matrix
// kGradeMatrices[g] on each codeword datum.
const char *const kGradeNames[] = {"PDFDec", "PDFMod", "PDFDef", "PDFSC"};

// Section whose XML type and id are both derived from one section kind.
ElementReportSection *new_section(const char *title, int id)
{
    return new ElementReportSection(title, report_section_type(id), report_section_id(id));
}

// Appends one name/data parameter row to the table.
void add_row(ElementParameterTable *table, const std::string &name, const std::string &data)
{
    auto *row = new ElementParameter;
    row->SetName(name.c_str());
    row->SetData(data.c_str());
    table->AddChildElement(row);
}

// Row named by a report phrase, with the value written in decimal; for example 14 gives the data
// "14".
void add_count_row(ElementParameterTable *table, int phrase, long value)
{
    add_row(table, report_phrase(phrase), std::to_string(value));
}

// The acceptance block of the first standard that applies. Without a
// numeric pass grade the least passing grade is C, as for the other
// symbologies, so that an F symbol never passes an application standard.
void add_acceptance(ElementReportSection *grading, float value, bool flag)
{
    const Settings &s = *currentSystemSetup;
    const float passGrade = s.NumericPassGrade();
    // With a numeric pass grade the value may fall 0.05 short of it, so a float sum such as 1.9999
    // still meets a pass grade of 2.0. Without one, 1.5 passes and 1.4 fails against 1.45.
    const bool pass = passGrade != 0.0f ? value >= passGrade - 0.05f : value >= 1.45f;
    char check[256];
    const char *standard = nullptr;
    const char *overall = "true";
    // Standards are tried in this order: HIBC, GS1, ISO/IEC 15434, then pass grade. The first that
    // applies decides, and when none applies nothing is appended.
    if (HIBC_active != 0) {
        standard = report_phrase(163);
        if (HIBC_passes != 0)
            std::snprintf(check, sizeof check, "%s", pass ? "PASS" : "FAIL (Quality)");
        else
            std::snprintf(check, sizeof check, "FAIL (%s)", report_phrase(pass ? 138 : 139));
    } else if (GS1_active != 0) {
        standard = report_phrase(20);
        // For GS1 the failure text names the least passing letter. That letter is C unless the UCC
        // check mode is 4 and a pass grade is set, in which case it is the pass grade's letter.
        char lowest = 'C';
        if (s.CheckUCC() == 4 && s.PassGrade() > 0)
            lowest = NumToLetter(static_cast<float>(s.PassGrade()));
        if (GS1_passes != 0 && pass)
            std::snprintf(check, sizeof check, "PASS");
        else if (GS1_passes != 0)
            std::snprintf(check, sizeof check, "FAIL (%s %c)", report_phrase(161), lowest);
        else
            std::snprintf(check, sizeof check, "FAIL (%s)", report_phrase(pass ? 138 : 139));
    } else if (s.EnableISO15434() != 0 && applicationStdMain != nullptr &&
               applicationStdMain->IsFormatCheckAutoValid() != 0) {
        // ISO/IEC 15434 also stores its verdict in ISO15434_passes and records it under its own
        // fixed name. It puts the text in the block's grade rather than its check, hence its own
        // block and the early return.
        const bool passes = applicationStdMain->AppStdFailed() == 0;
        ISO15434_passes = passes ? 1 : 0;
        if (passes)
            std::snprintf(check, sizeof check, "%s", pass ? "PASS" : "FAIL (Quality)");
        else
            std::snprintf(check, sizeof check, "FAIL (%s)", report_phrase(pass ? 138 : 139));
        record_acceptance("ISO15434 Acceptance Criteria", check);
        auto *block = new ElementGradeInfo("ISO15434 Format", "true");
        block->SetGrade(check);
        grading->AddChildElement(block);
        return;
    } else if (s.PassGrade() != 0) {
        standard = report_phrase(111);
        // Only the pass-grade block can be marked as not overall, and only when the caller sets
        // flag.
        overall = flag ? "false" : "true";
        const char letter = NumToLetter(static_cast<float>(s.PassGrade()));
        if (pass)
            std::snprintf(check, sizeof check, "PASS (%s: %.1f(%c))", report_phrase(191),
                          static_cast<double>(passGrade), letter);
        else
            std::snprintf(check, sizeof check, "FAIL (%s %.1f(%c))", report_phrase(161),
                          static_cast<double>(passGrade), letter);
    } else {
        return;
    }
    // The verdict goes to the application-standard module as well as into the block.
    record_acceptance(standard, check);
    auto *block = new ElementGradeInfo(standard, overall);
    block->SetCheck(check);
    grading->AddChildElement(block);
}

ElementReportSection *grading_section(ElementSymbolData *entry, Quilmark *check, bool flag)
{
    const Settings &s = *currentSystemSetup;
    auto *grading = new_section(report_phrase(101), SECTION_GRADING_INFO);
    // The section is attached to the entry before it is filled.
    entry->AddChildElement(grading);
    auto *info = new ElementGradeInfo("ANSI/ISO", "false");
    grading->AddChildElement(info);
    int32_t whole = 0;
    int32_t tenth = 0;
    // The overall grade arrives as whole and tenth parts; for example 2 and 7 give 2.7 for the
    // acceptance test at the end.
    pdf_overall_grade_value(check, &whole, &tenth);
    char grade[32];
    std::snprintf(grade, sizeof grade, "%s", print_text_ansi_grade_from_num(whole, tenth));
    // Splits the printed grade at blanks and parentheses and drops empty pieces. A text such as "B
    // (2.7)" yields "B" and then "2.7", which become the letter and the value grade.
    const std::vector<std::string> tokens = [&grade] {
        std::vector<std::string> out;
        std::string token;
        for (const char *p = grade;; ++p) {
            if (*p == '\0' || *p == ' ' || *p == '(' || *p == ')') {
                if (!token.empty())
                    out.push_back(token);
                token.clear();
                if (*p == '\0')
                    break;
            } else {
                token += *p;
            }
        }
        return out;
    }();
    const std::string letter = !tokens.empty() ? tokens[0] : "";
    const std::string valueGrade = tokens.size() > 1 ? tokens[1] : "";
    info->SetGrade(letter.c_str());
    info->SetValueGrade(valueGrade.c_str());
    // Only the low seven bits of the spot size setting count as the spot.
    const int spot = s.SpotSize() & 0x7F;
    // The formal grade is set only when both the wavelength and the spot are nonzero. A camera
    // setup uses the symbol's aperture divided by ten in place of the spot.
    if (s.Wavelength() != 0 && spot != 0) {
        set_formal_grade(info, s.Camera() != 0 ? check->aperture / 10 : spot, s.Wavelength(), valueGrade.c_str());
    }
    add_laser_note(info, s.LaserSimulationMode());
    if (s.MirrorMode() == 1)
        info->AddNote(report_phrase(290));
    if (focusOverrideUsed)
        info->AddNote(report_phrase(304));
    // The application-standard report is added only when c_detected is zero.
    if (c_detected == 0)
        CreateApplicationStandardReport(entry);
    add_acceptance(grading, static_cast<float>(whole) + static_cast<float>(tenth) / 10.0f, flag);
    return grading;
}

ElementReportSection *average_section()
{
    auto *section = new_section(report_phrase(24), SECTION_QUALITY_PARAMETERS);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    // After each call the text is read from the shared display_string and copied into a local
    // line. The loop ends at the first null line.
    for (int type = 0; ansi_results_text_lines(type) != nullptr; ++type) {
        char line[DISPLAY_STRING_SIZE];
        std::memcpy(line, display_string, sizeof line);
        // Line 0 is the unused error correction, a percentage here.
        if (type == 0)
            put_percent_column(line);
        table->AddChildElement(average_row(line, type));
    }
    return section;
}

ElementReportSection *matrix_section(bool micro)
{
    auto *section = new_section(report_phrase(87), SECTION_SYMBOL_MATRIX_INFO);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    // MicroPDF417 prefixes "u" to the codeword count name.
    add_row(table, std::string(micro ? "u" : "") + report_phrase(75), std::to_string(num_codewords) + " CWs");
    char text[192];
    std::snprintf(text, sizeof text, "%s: %d by %d ", report_phrase(83), numrows, numcols);
    const std::string rowsByCols = text;
    // The rows-by-columns text is split at its first colon. The name is what precedes it; the data
    // skips ": " and drops the trailing blank, so 10 rows of 5 columns give "10 by 5".
    const size_t colon = rowsByCols.find(':');
    const std::string rest = colon + 2 < rowsByCols.size() ? rowsByCols.substr(colon + 2) : std::string(" ");
    add_row(table, rowsByCols.substr(0, colon), rest.substr(0, rest.size() - 1));
    // Security level and total error correction are listed only when p_detected is set.
    if (p_detected != 0) {
        add_count_row(table, 84, seclevel);
        add_count_row(table, 93, total_ecc);
    }
    // Two error correction codewords are kept out of the budget; each error costs two and each
    // erasure one. With total_ecc 16, 2 errors and 3 erasures, the budget is 14, 7 are used and 7
    // remain.
    const int budget = total_ecc - 2;
    const unsigned used = static_cast<unsigned>(num_erasures + 2 * num_errors);
    add_count_row(table, 48, budget);
    add_count_row(table, 35, num_errors);
    add_count_row(table, 36, num_erasures);
    add_count_row(table, 50, static_cast<unsigned>(budget) < used ? budget : static_cast<long>(used));
    const int unused = budget - num_erasures - 2 * num_errors;
    // Unused capacity is shown as zero when the damage exceeds the budget.
    add_count_row(table, 152, unused > 0 ? unused : 0);
    add_row(table, std::string(report_phrase(98)) + " ", std::string(1, pdf_uec_letter()));
    // MicroPDF417 names this row "RAP" in place of phrase 212.
    add_row(table, std::string(micro ? "RAP" : report_phrase(212)) + " " + report_phrase(112) + " ",
            std::string(1, pdf_rap_letter()));
    return section;
}

void add_overall_codeword_grades(ElementSymbolData *entry)
{
    ElementParameterTable *table = nullptr;
    // The first line, and each later line without '=', opens a new section and table; every other
    // line becomes a row of the latest table. "Name=B=" and "Name=B" both give name "Name" and
    // data "B", while "Name=" gives a row with no data.
    for (int i = 0; const char *line = matrix_overall_text(i); ++i) {
        const char *equals = std::strchr(line, '=');
        if (i == 0 || equals == nullptr) {
            auto *section = new_section(line, SECTION_PDF417_TABLES);
            table = new ElementParameterTable(0);
            section->AddChildElement(table);
            entry->AddChildElement(section);
            continue;
        }
        const char *next = std::strchr(equals + 1, '=');
        const std::string data = next != nullptr ? std::string(equals + 1, next) : std::string(equals + 1);
        auto *row = new ElementParameter;
        row->SetName(std::string(line, equals).c_str());
        if (!data.empty())
            row->SetData(data.c_str());
        table->AddChildElement(row);
    }
}

// The blank-separated words of the lines of one grade matrix, lines 1 on.
std::vector<std::string> grade_words(int kind)
{
    std::vector<std::string> out;
    set_matrix_grade_text(kind);
    for (int k = 1; const char *line = matrix_grade_text_lines(k, 0, nullptr, nullptr); ++k)
        for (const std::string &word : line_tokens(line))
            out.push_back(word);
    return out;
}

void add_grade_parameter(ElementBase *datum, const char *name, const std::string &value)
{
    auto *parameter = new ElementParameter;
    parameter->SetName(name);
    parameter->SetValue(value.c_str());
    datum->AddChildElement(parameter);
}

ElementReportSection *codeword_section(bool micro)
{
    char title[192];
    std::snprintf(title, sizeof title, "%s %s%s", report_phrase(77), micro ? "u" : "", report_phrase(78));
    auto *section = new_section(title, SECTION_CODEWORDS);
    auto *dataSet = new ElementDataSet;
    section->AddChildElement(dataSet);
    auto *data = new ElementDataSetData;
    dataSet->AddChildElement(data);
    auto *titles = new ElementDataTitles;
    data->AddChildElement(titles);
    titles->AddChildElement(new ElementParameterTitle("Value", title));
    // Grade titles and grade words exist only for a decoded symbol. Otherwise the datums carry no
    // grades and no row indicators are requested.
    const bool decoded = stacked_symbol_decoded();
    std::vector<std::string> grades[4];
    if (decoded) {
        for (int g = 0; g < 4; ++g) {
            set_matrix_grade_text(kGradeMatrices[g]);
            const char *heading = matrix_grade_text_lines(0, 0, nullptr, nullptr);
            titles->AddChildElement(new ElementParameterTitle(kGradeNames[g], heading != nullptr ? heading : ""));
        }
        for (int g = 0; g < 4; ++g)
            grades[g] = grade_words(kGradeMatrices[g]);
    }
    const int indicators = decoded ? p_decoded : 0;
    // taken[g] counts the words of matrix g already handed out. Grades go out in reading order,
    // one per codeword per matrix, running across all rows.
    size_t taken[4] = {0, 0, 0, 0};
    ElementDatum *last = nullptr;
    for (int r = 0;; ++r) {
        char left[kIndicatorTextSize] = "";
        char right[kIndicatorTextSize] = "";
        const char *line = codeword_text_lines(r, indicators, left, right);
        // Rows end at the first null line or at a line that starts with '#'.
        if (line == nullptr || line[0] == '#')
            break;
        const std::string text = line;
        // The group name is the first word of the line, cut at a blank or a period, so a line
        // beginning "  7. " names its group "7".
        const size_t end = text.find_first_of(" .", text.find_first_not_of(' '));
        const size_t start = text.find_first_not_of(' ');
        auto *group = new ElementDataGroup(text.substr(start, end - start).c_str());
        data->AddChildElement(group);
        // Codeword words are taken from the fourth character on, so a line of three characters or
        // fewer yields none.
        const std::vector<std::string> words = line_tokens(text.size() > 3 ? text.c_str() + 3 : "");
        // Row indicators are emitted, flagged with 1, only when p_detected is zero.
        if (left[0] != '\0' && p_detected == 0)
            group->AddChildElement(new ElementDatum(left, 1));
        for (const std::string &word : words) {
            last = new ElementDatum(word.c_str(), 0);
            if (decoded)
                for (int g = 0; g < 4; ++g)
                    if (taken[g] < grades[g].size())
                        add_grade_parameter(last, kGradeNames[g], grades[g][taken[g]++]);
            group->AddChildElement(last);
        }
        if (right[0] != '\0' && p_detected == 0)
            group->AddChildElement(new ElementDatum(right, 1));
    }
    // Grade words left over once the rows run out are attached to the last codeword datum; with no
    // datum they are dropped.
    for (int g = 0; g < 4 && last != nullptr; ++g)
        while (taken[g] < grades[g].size())
            add_grade_parameter(last, kGradeNames[g], grades[g][taken[g]++]);
    // Legend for the error and erasure marker characters set by set_printer_special_chars.
    char note[256];
    std::snprintf(note, sizeof note, "%c=%s", printer_err_char, report_phrase(156));
    section->AddNote(note);
    std::snprintf(note, sizeof note, "%c=%s", printer_erase_char, report_phrase(155));
    section->AddNote(note);
    return section;
}

}  // namespace


ElementSymbolData *CreatePdfReport(Quilmark *check, bool flag)
{
    // Returns null when there is no check or no current accumulator.
    ANSI_Accum *accum = check != nullptr ? check->current_accum : nullptr;
    if (accum == nullptr)
        return nullptr;
    // These calls point the shared report state at this accumulator and set the marker characters;
    // every section below reads that state.
    set_this_ANSI(accum);
    set_this_traditional(accum);
    select_trad_profile(accum);
    set_printer_special_chars();

    // Static, so each call reuses and overwrites the same buffer.
    static char text[kFormattedDataSize];
    const StackedData data = stacked_report_data(check);
    // Without symbol data, the text is phrase 194 when p_detected is set and empty otherwise.
    if (data.data != nullptr)
        xmlFormatOutputData(data.data, data.length, text, kFormattedDataSize);
    else
        std::snprintf(text, sizeof text, "%s", p_detected != 0 ? report_phrase(194) : "");
    auto *entry = ElementSymbolData::OfText(symbolID, show_symbology_name(accum->symbology, 0), text);
    // Pictures are appended for MicroPDF417, or for PDF417 when the symbol is neither a
    // stand-alone composite nor carrying a supplement.
    if (accum->symbology == kSymbologyMicroPdf || (stand_alone_composite == 0 && supplementFlag == 0)) {
        entry->AddChildElement(ScanReflectanceProfile());
        entry->AddChildElement(Image());
    }
    grading_section(entry, check, flag);
    entry->AddChildElement(average_section());
    entry->AddChildElement(GeneralInfo(accum, 0));
    entry->AddChildElement(matrix_section(micropdf_found(check)));
    // Overall codeword grades appear only for a decoded symbol, and the grid lines section only
    // when AnsiGridXmlReport returns one.
    if (stacked_symbol_decoded())
        add_overall_codeword_grades(entry);
    if (ElementReportSection *lines = AnsiGridXmlReport(accum))
        entry->AddChildElement(lines);
    entry->AddChildElement(codeword_section(micropdf_found(check)));
    EncodationAnalysisTable(entry);
    return entry;
}
