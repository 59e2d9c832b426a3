/*
 * Builds three XML report sections for linear and stacked symbols: general characteristics,
 * per-scan grid grades and traditional parameters. Values come from the accumulator passed in and
 * from shared globals such as currentSystemSetup, trad_profile, stacked, qm and display_string.
 * Many values are first printed as "name = data" text, in tenths, mils or micrometres, then split
 * at '=' into name/data rows by the helpers. Some helpers trim blanks and some map names through
 * GetGenParamName. display_string is read right after grade_detail_lines and mag_string, so those
 * call orders matter.
 */
#include "engine/xmlreport/LinearSectionsXml.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Code128.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/GeneralCharacteristicsReport.h"
#include "engine/report/LinearReport.h"
#include "engine/report/ReportText.h"
#include "engine/report/ScanGridReport.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

// Number of graded grid parameters per scan, in the order of the edge, rmin, sc, ecmin, mod,
// defects, decode, decodability and qz fields; scan_param_grade indexes by this order.
constexpr int kScanParams = 9;
// Symbology code whose compression mode GeneralInfo lists.
constexpr int kSymbologyComponent = 17;

bool metric()
{
    return currentSystemSetup->MetricSystem() != 0;
}

// Codes 12 to 14; these use DataBar nominals and get "-" in place of quiet zone grades.
bool is_databar(int symbology)
{
    return symbology >= 12 && symbology <= 14;
}

// Strips leading and trailing blanks; an empty or all-blank string gives "".
std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

ElementParameter *name_data_row(const char *name, const char *data)
{
    auto *row = new ElementParameter;
    row->SetName(name);
    row->SetData(data);
    return row;
}

// A row of a stacked symbol: its name and the grade of its section.
ElementParameter *row_grade_row(const char *name, int section)
{
    char grade[32];
    auto *row = new ElementParameter;
    row->SetName(name);
    row->SetGrade(section_grade_text(grade, sizeof grade, section));
    return row;
}

// A row from a "name = data" line: both sides without their surrounding
// blanks, the name through the general-parameter names when asked.
void add_split_row(ElementParameterTable *table, const char *line, bool generalName)
{
    // When line[at] is the terminator, the whole line becomes the name and the data is empty.
    const int at = FindChar(line, '=');
    const std::string name = trimmed(std::string(line, static_cast<size_t>(at)));
    const std::string data = line[at] != '\0' ? trimmed(line + at + 1) : "";
    table->AddChildElement(name_data_row(generalName ? GetGenParamName(name.c_str()) : name.c_str(), data.c_str()));
}

// A row from a "name = data" line split at '=' with the blanks kept.
void add_raw_split_row(ElementParameterTable *table, const char *line)
{
    const int at = FindChar(line, '=');
    const std::string name(line, static_cast<size_t>(at));
    table->AddChildElement(name_data_row(name.c_str(), line[at] != '\0' ? line + at + 1 : ""));
}

// A bar width gain line with every blank removed on both sides of '='.
void add_bwg_row(ElementParameterTable *table, const char *line)
{
    // Empty lines add nothing, so GeneralInfo can pass both bar width gain strings
    // unconditionally. For example "a = 1 2" gives name "a" and data "12".
    if (line[0] == '\0')
        return;
    std::string name;
    std::string data;
    const int at = FindChar(line, '=');
    for (int i = 0; line[i] != '\0'; ++i) {
        if (line[i] == ' ' || i == at)
            continue;
        (i < at ? name : data) += line[i];
    }
    table->AddChildElement(name_data_row(GetGenParamName(name.c_str()), data.c_str()));
}

// Prints a value held in tenths with one decimal: 123 gives "label = 12.3".
void tenths_text(char *out, size_t size, const char *label, int tenths)
{
    std::snprintf(out, size, "%s = %d.%d", label, tenths / 10, tenths % 10);
}

// Takes a length in tenths of a mil. Metric mode multiplies by 254 to get hundredths of a
// micrometre, so 75 prints "190.50 um"; otherwise it prints "7.5 mil".
void mil_or_metric_text(char *out, size_t size, const char *label, int tenthsOfMil)
{
    if (metric()) {
        const long hundredths = static_cast<long>(tenthsOfMil) * 254;
        std::snprintf(out, size, "%s = %ld.%02ld um", label, hundredths / 100,
                      hundredths % 100 < 0 ? -(hundredths % 100) : hundredths % 100);
    } else {
        std::snprintf(out, size, "%s = %d.%d mil", label, tenthsOfMil / 10,
                      tenthsOfMil % 10 < 0 ? -(tenthsOfMil % 10) : tenthsOfMil % 10);
    }
}

// Adds nothing when traditional_verdict fails. Otherwise it adds rows for the verdict, tolerance,
// deviation, growth and reduction, with v.growth and v.reduction scaled by 100 to a percentage,
// and the out-of-tolerance count.
void add_traditional_verdict(ElementReportSection *section, ElementParameterTable *table, const ANSI_Accum &a)
{
    TradVerdict v{};
    if (!traditional_verdict(&a, a.symbology, &v))
        return;
    char line[256];
    std::snprintf(line, sizeof line, "%s = %s", report_phrase(95), v.pass ? "Pass" : "Fail");
    add_split_row(table, line, false);
    mil_or_metric_text(line, sizeof line, report_phrase(96), v.tolerance);
    add_split_row(table, line, false);
    std::snprintf(line, sizeof line, "%s = %ld%% of Nominal X", report_phrase(27), v.deviationPercent);
    add_split_row(table, line, false);
    std::snprintf(line, sizeof line, "%s = %s%ld%% %s", report_phrase(67), report_phrase(256),
                  static_cast<long>(100 * v.growth), report_phrase(190));
    add_split_row(table, line, false);
    std::snprintf(line, sizeof line, "%s = %s%ld%% %s", report_phrase(68), report_phrase(256),
                  static_cast<long>(100 * v.reduction), report_phrase(190));
    add_split_row(table, line, false);
    std::snprintf(line, sizeof line, "%s = %d", report_phrase(21), trad_profile->els_out_of_tolerance);
    add_split_row(table, line, false);
    // The pass note needs both a passing verdict and an average scan grade at or above the numeric
    // pass grade. Otherwise the fail note is followed by each applicable cause on its own line.
    const bool gradeFails = a.average_profile.scan_grade < currentSystemSetup->NumericPassGrade();
    if (v.pass && !gradeFails) {
        section->AddNote(report_phrase(86));
        return;
    }
    section->AddNote(report_phrase(218));
    if (v.pcsFailure)
        section->AddNote((std::string("\n") + report_phrase(192)).c_str());
    if (v.widthFailure)
        section->AddNote((std::string("\n") + report_phrase(146)).c_str());
    if (gradeFails)
        section->AddNote((std::string("\n") + report_phrase(167)).c_str());
}

// Grade text of grid parameter i of a scan.
std::string scan_param_grade(const ANSI_Accum &a, const ANSI_Profile &p, int i)
{
    char text[16];
    if (a.negative_mode != 0 && (i == 2 || i == 7))
        return "*";
    if (currentSystemSetup->UseContinuousGrading() != 0) {
        const int32_t cgrades[kScanParams] = {p.edge_cgrade, p.rmin_cgrade,   p.sc_cgrade,
                                              p.ecmin_cgrade, p.mod_cgrade,   p.defects_cgrade,
                                              p.decode_cgrade, p.decodability_cgrade, p.qz_cgrade};
        std::snprintf(text, sizeof text, "%d.%d", cgrades[i] / 10, cgrades[i] % 10);
    } else {
        std::snprintf(text, sizeof text, "%c", p.grade_string[i] != '\0' ? p.grade_string[i] : 'F');
    }
    return text;
}

// Data stays unset when null, so such rows carry only a grade.
ElementParameter *scan_row(const char *name, const std::string &grade, const char *data)
{
    auto *row = new ElementParameter;
    row->SetName(name);
    row->SetGrade(grade.c_str());
    if (data != nullptr)
        row->SetData(data);
    return row;
}

// Table for scan s, titled with its 1-based number. The grade element shows the continuous scan
// grade in continuous mode and the letter otherwise; the value grade is always derived from the
// letter. Rows follow the grid parameter order, ending with the quiet zone and its left and right
// sides.
ElementParameterTable *scan_table(const ANSI_Accum &a, int s)
{
    const ANSI_Profile &p = *linear_scan_profile(&a, s);
    const bool continuous = currentSystemSetup->UseContinuousGrading() != 0;
    char text[64];
    std::snprintf(text, sizeof text, "%d", s + 1);
    auto *table = new ElementParameterTable(kScanInfoTable, text);

    const char letter = scan_row_letter(&a, s);
    auto *info = new ElementGradeInfo("", "true");
    if (continuous)
        std::snprintf(text, sizeof text, "%d.%d", p.scan_cgrade / 10, p.scan_cgrade % 10);
    else
        std::snprintf(text, sizeof text, "%c", letter);
    info->SetGrade(text);
    std::snprintf(text, sizeof text, "%d.0", letter_to_value(letter));
    info->SetValueGrade(text);
    table->AddChildElement(info);

    std::vector<std::string> tokens;
    // A non-null result from grade_detail_lines(s + 2) is taken to mean display_string holds this
    // scan's blank-separated detail tokens, so it is copied at once. The first token is the scan
    // number and is passed over.
    const bool haveDetail = grade_detail_lines(s + 2) != nullptr;
    if (haveDetail) {
        const std::string detail = display_string;
        size_t at = 0;
        while ((at = detail.find_first_not_of(' ', at)) != std::string::npos) {
            const size_t end = detail.find(' ', at);
            tokens.push_back(detail.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end;
        }
    }
    size_t next = 1;  // the scan number is passed over
    // The sc, mod, def and dec rows consume tokens in call order, so those calls must keep their
    // order; once tokens run out the given default is returned. Without detail, data yields null
    // and those rows carry no data.
    auto token = [&](const char *none) -> std::string {
        if (next < tokens.size())
            return tokens[next++];
        return none;
    };
    auto data = [&](const std::string &value) { return haveDetail ? value.c_str() : nullptr; };

    std::snprintf(text, sizeof text, "%ld", static_cast<long>(p.edge_value));
    table->AddChildElement(scan_row(report_phrase(271), scan_param_grade(a, p, 0), text));
    std::snprintf(text, sizeof text, "%ld/%ld", static_cast<long>(p.rmax_percent), static_cast<long>(p.rmin_percent));
    table->AddChildElement(scan_row(report_phrase(272), scan_param_grade(a, p, 1), text));
    const std::string sc = token("");
    // The sc data is also dropped when its token is empty or starts with '-'.
    table->AddChildElement(
        scan_row(report_phrase(273), scan_param_grade(a, p, 2), sc.empty() || sc[0] == '-' ? nullptr : data(sc)));
    std::snprintf(text, sizeof text, "%ld%%", static_cast<long>(p.ecmin_percent));
    table->AddChildElement(scan_row(report_phrase(274), scan_param_grade(a, p, 3), text));
    const std::string mod = token("--");
    table->AddChildElement(scan_row(report_phrase(275), scan_param_grade(a, p, 4), data(mod)));
    const std::string def = token("--");
    table->AddChildElement(scan_row(report_phrase(276), scan_param_grade(a, p, 5), data(def)));

    // A missing add-on forces the decode grade to a fail ("F" or "0.0"). In letter mode the data
    // is the letter's value plus ".0". In continuous mode it is "0.0" for a letter grade of 'F' or
    // a missing add-on, and the continuous grade text otherwise.
    const bool addonMissing = linear_addon_missing(&qm, a.symbology);
    std::string decodeGrade = scan_param_grade(a, p, 6);
    if (addonMissing)
        decodeGrade = continuous ? "0.0" : "F";
    std::string decodeData;
    if (!continuous) {
        std::snprintf(text, sizeof text, "%d.0", letter_to_value(decodeGrade[0]));
        decodeData = text;
    } else {
        decodeData = p.grade_string[6] == 'F' || addonMissing ? "0.0" : decodeGrade;
    }
    table->AddChildElement(scan_row(report_phrase(257), decodeGrade, decodeData.c_str()));
    const std::string dec = token("--");
    table->AddChildElement(scan_row(report_phrase(277), scan_param_grade(a, p, 7), data(dec)));

    // DataBar symbols show "-" for the quiet zone grade and for both sides' grade and size.
    const bool databar = is_databar(a.symbology);
    table->AddChildElement(scan_row(report_phrase(278), databar ? "-" : scan_param_grade(a, p, 8), nullptr));
    // A side's grade is A or 4.0 when its grade flag is non-zero, and F or 0.0 when it is zero.
    auto side_row = [&](int phraseIndex, int size, int grade) {
        std::string sideGrade = "-";
        if (!databar)
            sideGrade = grade != 0 ? (continuous ? "4.0" : "A") : (continuous ? "0.0" : "F");
        std::snprintf(text, sizeof text, "%d", size);
        table->AddChildElement(scan_row(report_phrase(phraseIndex), sideGrade, databar ? "-" : text));
    };
    side_row(169, p.qz_left_size, p.qz_left_grade);
    side_row(202, p.qz_right_size, p.qz_right_grade);
    return table;
}

}  // namespace

// Null without an accumulator. Rows are added in a fixed order, each only when the symbology code
// or global flag in its test allows, and all go into one table attached last; notes go on the
// section. oldNames, set when RssEnabled() is 1, picks the alternative phrase for some DataBar
// labels.
ElementReportSection *GeneralInfo(ANSI_Accum *accum, int magnificationArg)
{
    if (accum == nullptr)
        return nullptr;
    const Settings &s = *currentSystemSetup;
    const int code = accum->symbology;
    const bool oldNames = s.RssEnabled() == 1;
    auto *section = new ElementReportSection(report_phrase(s.PrintTrad() != 0 ? 53 : 159),
                                             report_section_type(SECTION_GENERAL_CHARACTERISTICS),
                                             report_section_id(SECTION_GENERAL_CHARACTERISTICS));
    auto *table = new ElementParameterTable(0);
    char line[DISPLAY_STRING_SIZE];

    if (code == 6)
        table->AddChildElement(name_data_row("C128 Link Flag", c128_link != 0 ? "ON" : "OFF"));
    if (code == 12)
        table->AddChildElement(name_data_row(report_phrase(oldNames ? 206 : 55), report_phrase(stacked != 0 ? 284 : 285)));
    // A stacked code 12 symbol gets a graded row for each of its sections 0 and 1; a stacked code
    // 14 symbol gets one per row up to NumERows.
    if (code == 12 && stacked != 0) {
        table->AddChildElement(row_grade_row(report_phrase(90), 0));
        table->AddChildElement(row_grade_row(report_phrase(32), 1));
    }
    if (code == 14 && stacked != 0) {
        section->AddNote(report_phrase(oldNames ? 286 : 287));
        for (int k = 0; k < NumERows(); ++k) {
            std::snprintf(line, sizeof line, "%s %d", report_phrase(204), k + 1);
            table->AddChildElement(row_grade_row(line, k));
        }
    } else if (code == 14) {
        section->AddNote(report_phrase(oldNames ? 288 : 289));
    }
    if (is_databar(code))
        table->AddChildElement(name_data_row(report_phrase(oldNames ? 205 : 56), supplementFlag != 0 ? "ON" : "OFF"));
    if (code == kSymbologyComponent) {
        const int mode = u2d_compression_mode;
        std::snprintf(line, sizeof line, "%d (%s)", mode, mode == 0 ? report_phrase(160) : compression_mode_name(mode));
        table->AddChildElement(name_data_row(report_phrase(37), line));
    }
    if (p_detected != 0 && truncated != 0) {
        section->AddNote(report_phrase(193));
        section->AddNote(report_phrase(187));
    }
    // When p_decoded is set and c_detected is not, a macro control block adds its segment index
    // and file ID as notes, a null one shown empty. A non-negative pdf_aspect_ratio is added in
    // tenths, 25 giving "2.5".
    if (p_decoded != 0 && c_detected == 0) {
        if (macroPDFControlBlock != 0) {
            section->AddNote(report_phrase(179));
            std::snprintf(line, sizeof line, "%s:%s", report_phrase(209), segmentIndex != nullptr ? segmentIndex : "");
            section->AddNote(line);
            std::snprintf(line, sizeof line, "%s:%s", report_phrase(154), fileID != nullptr ? fileID : "");
            section->AddNote(line);
        }
        const int ratio = pdf_aspect_ratio();
        if (ratio >= 0) {
            std::snprintf(line, sizeof line, "%d.%d", ratio / 10, ratio % 10);
            table->AddChildElement(name_data_row(report_phrase(25), line));
        }
    }

    // Each bar width gain string is copied into line first; add_bwg_row skips an empty one.
    std::snprintf(line, sizeof line, "%s", bwg_string(0));
    add_bwg_row(table, line);
    std::snprintf(line, sizeof line, "%s", bwg_string(1));
    add_bwg_row(table, line);

    // For codes 1 to 4, display_string is split into a row right after mag_string, so the two
    // calls must stay together. The X dimension in tenths of a mil is m * 130 / 100 for codes 1
    // and 2 and m * 132 / 100 for codes 3 and 4: m = 100 gives 130, printed "13.0 mil". Other
    // codes take rss14L_nominal (13), rss_nominal (12, 14) or trad_module_width, and codes 0, 11
    // and above 17 get no X row.
    if (code >= 1 && code <= 4) {
        const int m = mag_string(magnificationArg);
        add_split_row(table, display_string, false);
        mil_or_metric_text(line, sizeof line, report_phrase(74), m * (code <= 2 ? 130 : 132) / 100);
        add_split_row(table, line, false);
    } else if (code == 12 || code == 14 || code == 13 || (code >= 5 && code <= 10) || (code >= 15 && code <= 17)) {
        const int x = code == 13 ? rss14L_nominal() : is_databar(code) ? rss_nominal() : trad_module_width();
        mil_or_metric_text(line, sizeof line, report_phrase(74), x);
        add_split_row(table, line, false);
    }
    if (s.InvertImage() != 0)
        table->AddChildElement(name_data_row(report_phrase(120), report_phrase(166)));
    if ((code >= 1 && code <= 9) || is_databar(code)) {
        std::snprintf(line, sizeof line, "%d %s", GetIspectionZone(), metric() ? "um" : "MILS");
        table->AddChildElement(name_data_row(report_phrase(60), line));
    }
    const ANSI_Accum *current = qm.current_accum;
    if (s.LinearAutoDetect() != 0 && code >= 1 && code <= 9 && current != nullptr) {
        // The main symbol's and the add-on's decodable heights, each when
        // both of its scans are known.
        const struct {
            int phrase, first, last;
        } heights[] = {{42, current->first_decode_scan, current->last_decode_scan},
                       {144, current->addon_first_decode_scan, current->addon_last_decode_scan}};
        for (const auto &h : heights) {
            if (h.first == -1 || h.last == -1)
                continue;
            std::snprintf(line, sizeof line, "%.1f %s", static_cast<double>(GetDecodableSymbolHeight(h.first, h.last)),
                          metric() ? "um" : "MILS");
            table->AddChildElement(name_data_row(report_phrase(h.phrase), line));
        }
    }
    // PCS is in tenths of a percent: 253 prints "PCS = 25.3%". This row and the general-info line
    // after it both go through GetGenParamName.
    if (s.PrintTrad() != 0) {
        const int pcs = print_contrast_signal(accum);
        std::snprintf(line, sizeof line, "PCS = %d.%d%%", pcs / 10, pcs % 10);
        add_split_row(table, line, true);
        std::snprintf(line, sizeof line, "%s", general_info_text_lines(2, 0));
        if (line[0] != '\0')
            add_split_row(table, line, true);
    }
    if ((code == 5 || code == 7 || code == 8) && trad_profile != nullptr) {
        tenths_text(line, sizeof line, report_phrase(197), trad_average_ratio());
        add_split_row(table, line, false);
    }
    // The verdict rows come last in the table, and its notes follow any notes added above.
    if (s.PrintTrad() != 0)
        add_traditional_verdict(section, table, *accum);
    section->AddChildElement(table);
    return section;
}

// Null without an accumulator or scans, or when u_detected is set or d_decoded is non-null. Scan
// tables go straight into the section or, for stacked symbols, into row sub-sections. rowMode 1 is
// for code 12, with an upper and a lower row, and rowMode 2 is for code 14, with numbered rows.
// The closing note gives the scan count.
ElementReportSection *AnsiGridXmlReport(ANSI_Accum *accum)
{
    if (accum == nullptr || u_detected != 0 || d_decoded != nullptr || linear_scan_count(accum) == 0)
        return nullptr;
    auto *section = new ElementReportSection(report_phrase(59), report_section_type(SECTION_SCAN_LINES),
                                             report_section_id(SECTION_SCAN_LINES));
    const int rowMode = stacked == 0 ? 0 : accum->symbology == 12 ? 1 : accum->symbology == 14 ? 2 : 0;
    const char *type = report_section_type(SECTION_SCAN_LINES);
    char title[64];
    ElementReportSection *rows = section;
    if (rowMode == 1)
        rows = new ElementReportSection(report_phrase(90), type, true);
    if (rowMode == 2) {
        std::snprintf(title, sizeof title, "%s 1", report_phrase(204));
        rows = new ElementReportSection(title, type, true);
    }
    if (rows != section)
        section->AddChildElement(rows);
    const int scans = linear_scan_count(accum);
    const int lowerRowFirst = stacked_row_scans(accum);
    int k = 0;
    // A row ends when s is one past sections[k].last_scan. In rowMode 2 every end opens the next
    // numbered row: with sections[0].last_scan = 4, scans 0 to 4 go to row 1 and scan 5 opens row
    // 2. In rowMode 1, k advances at every end, but the lower row opens only when s equals
    // stacked_row_scans; until then scans stay in the upper row.
    for (int s = 0; s < scans; ++s) {
        const bool rowEnds = rowMode != 0 && accum->num_sections > 0 && k < ANSI_MAX_SECTIONS &&
                             s == accum->sections[k].last_scan + 1;
        if (rowEnds && rowMode == 1) {
            ++k;
            if (s == lowerRowFirst) {
                rows = new ElementReportSection(report_phrase(32), type, true);
                section->AddChildElement(rows);
            }
        } else if (rowEnds && rowMode == 2) {
            std::snprintf(title, sizeof title, "%s %d", report_phrase(204), k + 2);
            rows = new ElementReportSection(title, type, true);
            section->AddChildElement(rows);
            ++k;
        }
        rows->AddChildElement(scan_table(*accum, s));
    }
    char note[192];
    std::snprintf(note, sizeof note, "%s: %d", report_phrase(94), scans);
    section->AddNote(note);
    return section;
}

// Null unless trad_profile is set and the code is 5 to 9. Rows are split at '=' with their blanks
// kept, unlike the trimmed rows of GeneralInfo. The average ratio row appears only for codes 5, 7
// and 8. A flag row follows when any element is out of tolerance.
ElementReportSection *TradParams(Quilmark *check)
{
    const ANSI_Accum *accum = check != nullptr ? check->current_accum : nullptr;
    const int code = accum != nullptr ? accum->symbology : 0;
    if (trad_profile == nullptr || code < 5 || code > 9)
        return nullptr;
    auto *section = new ElementReportSection(report_phrase(224), report_section_type(SECTION_TRADITIONAL_PARAMETERS),
                                             report_section_id(SECTION_TRADITIONAL_PARAMETERS));
    auto *table = new ElementParameterTable(0);
    char line[256];
    if (code == 5 || code == 7 || code == 8) {
        tenths_text(line, sizeof line, report_phrase(197), trad_average_ratio());
        add_raw_split_row(table, line);
    }
    mil_or_metric_text(line, sizeof line, report_phrase(96), trad_tolerance_mils());
    add_raw_split_row(table, line);
    std::snprintf(line, sizeof line, "%s = %d", report_phrase(21), trad_profile->els_out_of_tolerance);
    add_raw_split_row(table, line);
    if (trad_profile->els_out_of_tolerance != 0)
        table->AddChildElement(name_data_row(report_phrase(238), report_phrase(223)));
    section->AddChildElement(table);
    return section;
}
