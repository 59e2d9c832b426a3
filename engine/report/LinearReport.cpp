/*
 * Prints the report of a linear symbol and builds its nine average parameter lines.
 * print_linear_report prints the mode banner and the coupon report, then the symbol part from
 * print_ansi_report, then the grid, general, traditional and element sections, and last print_srp
 * on the first scan's profile. print_ansi_report calls ansi_results_text_lines with types 0 upward
 * until it returns null. Each call writes one line into the shared display_string and files the
 * letter and value into the results record of whichever accumulator qm.current_accum names. The
 * helpers below count committed scans and convert pass grades between letters and tenths.
 */
#include "engine/report/LinearReport.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Code128.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/AppStdReport.h"
#include "engine/report/ElementWidthReport.h"
#include "engine/report/GeneralCharacteristicsReport.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LineFormat.h"
#include "engine/report/OutputSink.h"
#include "engine/report/PagePrinter.h"
#include "engine/report/ReportText.h"
#include "engine/report/ScanGridReport.h"
#include "engine/report/VerificationReport.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/ReportStrings.h"

namespace {

// Line types 0 to 8 of ansi_results_text_lines; a type outside this range returns null, which ends
// the loop in print_ansi_report.
constexpr int kParamLines = 9;
// Column where the line's pass mark sits for put_verdict to read: 18 for letter grading, 20 for
// continuous grading.
constexpr int kMarkColumn = 18;
constexpr int kContinuousMarkColumn = 20;
// Column where put_verdict puts '%', just after a three-digit value written at column 10.
constexpr int kPercentColumn = 13;

// Codes 1 to 4 take their magnification from mag_string and are the only codes the add-on check
// applies to.
bool is_upc_ean(int symbology)
{
    return symbology >= 1 && symbology <= 4;
}

bool is_databar(int symbology)
{
    return symbology >= 12 && symbology <= 14;
}

bool is_stacked_code(int symbology)
{
    return symbology >= 15 && symbology <= 17;
}

// The results record of the reported accumulator.
GuiComponentResult &results_slot()
{
    // Any current accumulator other than the primary one files into the secondary record.
    return qm.current_accum == qm.primary_accum ? guiResults.primary : guiResults.secondary;
}


// Continuous or letter form of one average line.
void average_line(const char *label, int number, int value, char letter, char pass, int cgrade, int cpass)
{
    // Both forms write to display_string and pass -1 as the last argument; continuous grading uses
    // cgrade and cpass in tenths, letter grading uses letter and pass.
    if (currentSystemSetup->UseContinuousGrading() != 0)
        print_param_cgrade(display_string, label, number, value, cgrade, cpass, -1);
    else
        print_param(display_string, label, number, value, letter, pass, -1);
}

void edge_line(const ANSI_Accum &a)
{
    const ANSI_Profile &avg = a.average_profile;
    int value;
    char letter;
    // Codes 12 and 13 report the average edge value and its letter. Code 14 reports a fixed 42,
    // graded A only when its edge grade is 4. With no decoded scan, the line shows bound_len
    // graded F. Otherwise it shows the edge value of the first scan with a nonzero decode grade,
    // graded A, or 0 if no scan has one.
    if (a.symbology == 12 || a.symbology == 13) {
        value = avg.edge_value;
        letter = grade_letter(avg.edge_grade);
    } else if (a.symbology == 14) {
        value = 42;
        letter = avg.edge_grade == 4 ? 'A' : 'F';
    } else if (linear_decoded_scan_count(&a) == 0) {
        value = bound_len;
        letter = 'F';
    } else {
        value = 0;
        for (int s = 0; s < linear_scan_count(&a); ++s) {
            const ANSI_Profile *p = linear_scan_profile(&a, s);
            if (p->decode_grade != 0) {
                value = p->edge_value;
                break;
            }
        }
        letter = 'A';
    }
    // Edge is graded pass/fail only: A maps to 40 and anything else to 0, against a fixed pass of
    // 40.
    average_line("EDGE:", 1, value, letter, 'A', letter == 'A' ? 40 : 0, 40);
    std::snprintf(results_slot().uec, sizeof guiResults.primary.uec, "N/A");
}

void uec_line()
{
    // Used only for codes 15 to 17. The UEC letter's value times ten is its continuous grade, e.g.
    // 'B' gives 3 * 10 = 30.
    const int value = uec_percent;
    const char letter = pdf_uec_letter();
    average_line("UEC:", 1, value, letter, linear_pass_letter(), letter_to_value(letter) * 10,
                 linear_pass_cgrade());
    set_slot(results_slot().uec, letter, value);
}

}  // namespace

void put_text(char *field, size_t size, const char *text)
{
    // At most size - 1 bytes are copied and the field is always terminated, so size must be at
    // least 1. E.g. a 10-character text into size 8 keeps 7 characters.
    const size_t length = std::strlen(text);
    const size_t copied = length < size ? length : size - 1;
    std::memcpy(field, text, copied);
    field[copied] = '\0';
}

void set_slot(char *slot, char letter, long value)
{
    char text[32];
    // E.g. letter 'B' and value 72 give "B (72%)". Every slot is written with the size of the sc
    // field, so each slot passed must be at least that large.
    std::snprintf(text, sizeof text, "%c (%ld%%)", letter, value);
    put_text(slot, sizeof guiResults.primary.sc, text);
}

char NumToLetter(float grade)
{
    if (grade >= 3.5f)
        return 'A';
    if (grade >= 2.5f)
        return 'B';
    if (grade >= 1.5f)
        return 'C';
    if (grade >= 0.5f)
        return 'D';
    return 'F';
}

int letter_to_value(char letter)
{
    return letter >= 'A' && letter <= 'D' ? 'E' - letter : 0;
}

char linear_pass_letter()
{
    const int pass = currentSystemSetup->PassGrade();
    // A pass grade of 0 means none is set and gives 'C'; otherwise, e.g. 3 goes through
    // NumToLetter to 'B'.
    return pass == 0 ? 'C' : NumToLetter(static_cast<float>(pass));
}

int linear_pass_cgrade()
{
    if (currentSystemSetup->PassGrade() == 0)
        return 15;
    // Tenths of the numeric pass grade, truncated: e.g. 2.5 gives 25, and 1.55 gives 15.
    return static_cast<int>(currentSystemSetup->NumericPassGrade() * 10.0f);
}

bool linear_addon_missing(const Quilmark *record, int symbology)
{
    const int rule = currentSystemSetup->UpcSupp();
    // Only UpcSupp rules 2 and 5 require the add-on. addon_flag 0 on a code 1 to 4 counts as
    // missing.
    return (rule == 2 || rule == 5) && record->addon_flag == 0 && is_upc_ean(symbology);
}

int linear_scan_count(const ANSI_Accum *accum)
{
    // A null accumulator has no scans, so every loop over linear_scan_count runs zero times for
    // it.
    if (accum == nullptr)
        return 0;
    const int n = accum->committed_scans;
    // committed_scans is clamped to 0..ANSI_PROFILE_SLOTS, so callers can index profiles directly.
    return n < 0 ? 0 : (n > ANSI_PROFILE_SLOTS ? ANSI_PROFILE_SLOTS : n);
}

int linear_decoded_scan_count(const ANSI_Accum *accum)
{
    int decoded = 0;
    // A scan counts as decoded only when its decode grade is 4; null profile slots are skipped.
    for (int s = 0; s < linear_scan_count(accum); ++s)
        if (accum->profiles[s] != nullptr && accum->profiles[s]->decode_grade == 4)
            ++decoded;
    return decoded;
}

ANSI_Profile *linear_scan_profile(const ANSI_Accum *accum, int s)
{
    // An index below 0 or past the committed scans gives null, never an index into an unused slot.
    if (s < 0 || s >= linear_scan_count(accum))
        return nullptr;
    return accum->profiles[s];
}

int linear_min_quiet_zone(const ANSI_Accum *accum)
{
    // A zone graded A (its scans' mean) shows the smallest zone of the scans
    // that passed: the few that failed did not make the grade, and a zone
    // graded A never shows less than its symbology asks for.
    const bool passed = accum->average_profile.qz_grade == 4;
    // accum must not be null. When any scan decoded, scans that did not are left out; when none
    // decoded, every valid scan counts.
    const bool anyDecoded = linear_decoded_scan_count(accum) > 0;
    int smallest = -1;
    int smallestPassing = -1;
    for (int s = 0; s < linear_scan_count(accum); ++s) {
        const ANSI_Profile *p = accum->profiles[s];
        if (p == nullptr || !p->valid || (anyDecoded && p->decode_grade != 4))
            continue;
        if (smallest < 0 || p->qz_size < smallest)
            smallest = p->qz_size;
        if (p->qz_grade == 4 && (smallestPassing < 0 || p->qz_size < smallestPassing))
            smallestPassing = p->qz_size;
    }
    // E.g. zones of 9 (graded 4) and 7 (graded lower) give 9 when the average grade is 4 and 7
    // otherwise; with no counted scan the result is 0.
    if (passed && smallestPassing >= 0)
        return smallestPassing;
    return smallest < 0 ? 0 : smallest;
}

int linear_undecoded_element_count(const ANSI_Accum *accum)
{
    // An index that is not a committed scan gives a null profile, and the count is then 0.
    const ANSI_Profile *p = linear_scan_profile(accum, no_decode.scan_index);
    return p != nullptr ? p->stacked_info[1] : 0;
}

int rl_rd_value(int rl, int rd, char *letter)
{
    // Rd below 1 is not divided by: any positive Rl gives 99 and 'A', otherwise 0 and 'F'.
    if (rd < 1) {
        *letter = rl > 0 ? 'A' : 'F';
        return rl > 0 ? 99 : 0;
    }
    // Integer ratio, capped at 99, failing under 2. E.g. 80 / 5 = 16 gives 'A', and 30 / 20 = 1
    // gives 'F'.
    int value = rl / rd;
    if (value >= 100)
        value = 99;
    *letter = value < 2 ? 'F' : 'A';
    return value;
}

void put_pair_columns(char *line, int first, int second)
{
    char pair[32];
    std::snprintf(pair, sizeof pair, "%3d/%-3d", first, second);
    // A three-digit second number fills all seven characters with no trailing blank, so one
    // leading blank is dropped. E.g. 8 and 100 give " 8/100" instead of "  8/100", while 8 and 10
    // keep "  8/10 ".
    const char *from = pair[0] == ' ' && pair[6] != ' ' && pair[6] != '\0' ? pair + 1 : pair;
    // The pair overwrites columns 8 to 14, where param_line_head put the value, and keeps the mark
    // column beyond them.
    pad_line(line, 15);
    int column = 8;
    for (int i = 0; i < 7 && from[i] != '\0'; ++i)
        line[column++] = from[i];
    while (column <= 14)
        line[column++] = ' ';
    // A three-digit second number pushes the letter one column right.
    if (second >= 100) {
        pad_line(line, 17);
        line[16] = line[15];
        line[15] = ' ';
    }
}

void put_quiet_zone_columns(char *line, int value, int symbology)
{
    // Codes 12 to 14 show "N/A" over columns 10-12 and a blank at column 15. A zone of 16 or more
    // shows ">15". Smaller zones keep the number already written.
    if (is_databar(symbology)) {
        pad_line(line, 16);
        std::memcpy(line + 10, "N/A", 3);
        line[15] = ' ';
    } else if (value >= 16) {
        pad_line(line, 13);
        std::memcpy(line + 10, ">15", 3);
    }
}

void put_verdict(char *line, int markColumn, int type)
{
    // The mark left at markColumn is read and then written over by six blanks and the verdict.
    // Only PASS_MARK counts as a pass, so a blank, 'X' or no mark all print Fail.
    pad_line(line, markColumn + 1);
    const bool pass = line[markColumn] == PASS_MARK;
    std::snprintf(line + markColumn, DISPLAY_STRING_SIZE - markColumn, "      %s", pass ? "Pass" : "Fail");
    if (linear_percent_line(type))
        line[kPercentColumn] = '%';
}

bool linear_percent_line(int type)
{
    return type == 2 || type == 3 || type == 4 || type == 5 || type == 7;
}

char *ansi_results_text_lines(int type)
{
    const ANSI_Accum *a = qm.current_accum;
    // A null accumulator or a type outside 0..8 returns null, which ends the caller's loop.
    if (a == nullptr || type < 0 || type >= kParamLines)
        return nullptr;
    const ANSI_Profile &avg = a->average_profile;
    // The negative mode always comes from the primary accumulator, even when the secondary is
    // reported. When it is nonzero, the SC, MOD and DEC lines show '*' in place of a letter.
    const int transparency = qm.primary_accum != nullptr ? qm.primary_accum->negative_mode : 0;
    const char pass = linear_pass_letter();
    const int cpass = linear_pass_cgrade();
    GuiComponentResult &slot = results_slot();
    switch (type) {
    case 0:
        if (is_stacked_code(a->symbology))
            uec_line();
        else
            edge_line(*a);
        break;
    case 1: {
        char letter;
        const int value = rl_rd_value(avg.rmax_percent, avg.rmin_percent, &letter);
        // Rl/Rd follows the same pass/fail scheme as EDGE and MinEC: A is 40, anything else is 0,
        // against a pass of 40.
        average_line("Rl/Rd:", 2, value, letter, 'A', letter == 'A' ? 40 : 0, 40);
        // Rl and Rd replace the ratio in the value columns, e.g. "80/5".
        put_pair_columns(display_string, avg.rmax_percent, avg.rmin_percent);
        break;
    }
    case 2: {
        // sc_percent is divided by ten before it is graded, shown and filed; e.g. 725 gives 72.
        const int value = avg.sc_percent / 10;
        const char letter = transparency != 0 ? '*' : param_letter_grade(GRADE_PARAM_SC, value);
        average_line("SC:", 3, value, letter, pass, avg.sc_cgrade, cpass);
        set_slot(slot.sc, letter, value);
        break;
    }
    case 3: {
        const char letter = param_letter_grade(GRADE_PARAM_ECMIN, avg.ecmin_percent);
        average_line("MinEC:", 4, avg.ecmin_percent, letter, 'A', letter == 'A' ? 40 : 0, 40);
        break;
    }
    case 4: {
        const char letter = transparency != 0 ? '*' : param_letter_grade(GRADE_PARAM_MOD, avg.mod_value);
        average_line("MOD:", 5, avg.mod_value, letter, pass, avg.mod_cgrade, cpass);
        set_slot(slot.mod, letter, avg.mod_value);
        break;
    }
    case 5: {
        const char letter = param_letter_grade(GRADE_PARAM_DEFECTS, avg.defects_value);
        average_line("Def:", 6, avg.defects_value, letter, pass, avg.defects_cgrade, cpass);
        set_slot(slot.def, letter, avg.defects_value);
        break;
    }
    case 6: {
        const int scans = linear_scan_count(a);
        int decoded = linear_decoded_scan_count(a);
        // A required add-on that was not found counts as no decodes at all.
        if (linear_addon_missing(&qm, a->symbology))
            decoded = 0;
        // The letter index rounds 4 * decoded / scans to the nearest value. E.g. 7 of 10 scans
        // give (28 + 5) / 10 = 3, and a continuous grade of 7 * 40 / 10 = 28. No scans give index
        // 0.
        const int index = scans > 0 ? (4 * decoded + scans / 2) / scans : 0;
        const int cgrade = scans > 0 ? decoded * 40 / scans : 0;
        // The value -1 leaves the value columns blank; the decoded/scans pair fills them next.
        average_line("DCD:", 7, -1, letter_grades[index], pass, cgrade, cpass);
        put_pair_columns(display_string, decoded, scans);
        break;
    }
    case 7: {
        const char letter =
            transparency != 0 ? '*' : param_letter_grade(GRADE_PARAM_DECODABILITY, avg.decodability_percent);
        average_line("DEC:", 8, avg.decodability_percent, letter, pass, avg.decodability_cgrade, cpass);
        set_slot(slot.dec, letter, avg.decodability_percent);
        break;
    }
    default: {
        // A quiet-zone grade outside 0 to 4 is treated as 0. The continuous grade is the grade
        // times ten, e.g. 3 gives 30.
        const int grade = avg.qz_grade >= 0 && avg.qz_grade <= 4 ? avg.qz_grade : 0;
        const int value = linear_min_quiet_zone(a);
        average_line("MinQZ:", 9, value, letter_grades[grade], pass, grade * 10, cpass);
        put_quiet_zone_columns(display_string, value, a->symbology);
        break;
    }
    }
    // Every type returns the same shared buffer, so the next call overwrites the line.
    return display_string;
}

void file_symbol_results(Quilmark *record, const char *data)
{
    // The current accumulator must not be null, because its symbology is read before any check.
    const ANSI_Accum *a = record->current_accum;
    const int code = a->symbology;
    const ANSI_Accum *primary = record->primary_accum;
    // For the primary, hasSecondary is cleared, data is filed only for a nonzero code, and the
    // overall name is the primary's.
    if (a == primary) {
        guiResults.hasSecondary = 0;
        std::snprintf(guiResults.primary.symbology, sizeof guiResults.primary.symbology, "%s",
                      show_symbology_name(code, 1));
        if (data != nullptr && code != 0)
            std::snprintf(guiResults.primary.data, sizeof guiResults.primary.data, "%s", data);
        // dataLen is measured from the field after filing, so it also counts data that was kept
        // when nothing new was filed.
        guiResults.primary.dataLen = static_cast<int32_t>(std::strlen(guiResults.primary.data));
        std::snprintf(guiResults.overallSymbology, sizeof guiResults.overallSymbology, "%s",
                      show_symbology_name(primary->symbology, 1));
    } else {
        guiResults.hasSecondary = 1;
        std::snprintf(guiResults.secondary.symbology, sizeof guiResults.secondary.symbology, "%s",
                      show_symbology_name(code, 1));
        if (data != nullptr)
            std::snprintf(guiResults.secondary.data, sizeof guiResults.secondary.data, "%s", data);
        guiResults.secondary.dataLen = static_cast<int32_t>(std::strlen(guiResults.secondary.data));
        // For any other accumulator the overall name joins the primary and component names with "
        // + ", using code 0 where either accumulator is null.
        const int componentCode = record->component_accum != nullptr ? record->component_accum->symbology : 0;
        std::snprintf(guiResults.overallSymbology, sizeof guiResults.overallSymbology, "%s + %s",
                      show_symbology_name(primary != nullptr ? primary->symbology : 0, 1),
                      show_symbology_name(componentCode, 1));
    }
}

void print_laser_emulation_line()
{
    static const char *const kLaser[] = {
        nullptr,
        "\r\nEmulating Laser on Paper",
        "\r\nEmulating Laser on Foil 1",
        "\r\nEmulating Laser on Foil 2",
        "\r\nEmulating Laser on Foil 3",
        "\r\nEmulating Laser on Foil 4",
        "\r\nEmulating Laser on Foil 5",
        "\r\nEmulating Laser on PTP 1",
        "\r\nEmulating Laser on PTP 2",
        "\r\nEmulating Laser on Laser Marking",
    };
    const int laser = currentSystemSetup->LaserSimulationMode();
    // Entry 0 is null, so only modes 1 to 9 print, and any other mode prints nothing.
    if (laser >= 1 && laser <= 9)
        print_buffer(kLaser[laser]);
}

void print_ansi_report(Quilmark *record)
{
    ANSI_Accum *a = record->current_accum;
    const Settings &s = *currentSystemSetup;
    const int code = a->symbology;
    // print_flag stays 1 for the whole report and is cleared in the last step here.
    print_flag = 1;
    display_flag = 0;
    // Codes outside 1 to 4 are reported at 100, so only codes 1 to 4 can reach the magnification
    // warnings below.
    a->magnification = is_upc_ean(code) ? mag_string(1) : 100;

    printer_emphasized_type(1);
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "Symbology: %s", show_symbology_name(code, 1));
    print_buffer(display_string);
    print_buffer("Decoded Data:");
    printer_emphasized_type(0);
    // pbuf keeps pointing at the decoded data, so file_symbol_results files the same text that was
    // printed.
    pbuf = a->average_profile.decoded_data;
    wrap_print(pbuf, -1);
    print_nl();

    // c_detected selects the composite form: it skips the application report, prints the "Primary
    // Comp Grade" heading and files the grade into the primary record instead of the 15415 field.
    const bool composite = c_detected != 0;
    const ANSI_Accum *primary = record->primary_accum;
    file_symbol_results(record, pbuf);

    if (!composite) {
        if (s.CheckUCC() != 0 || s.EnableISO15434() != 0 || s.PrintMil() != 0 || s.CheckHIBC() != 0)
            CreateApplicationStandardReport();
        else
            print_application_specification_report();
    }

    printer_emphasized_type(1);
    printer_double_height(1);
    const char *opening = composite ? "Primary Comp Grade: " : "Overall ANSI/ISO Grade: ";
    if (composite)
        print_buffer(" ");
    print_mem(opening, 0);
    // The heading, the grade and a line end are also appended straight to the print-quality page,
    // beside their printed copies.
    AppendToPage(guiResults.printQualityParam, GUI_PRINT_QUALITY_SIZE, opening);
    char grade[32];
    // The grade is copied so it can be sliced later: the aperture line takes at most three of its
    // characters, starting with its third.
    std::snprintf(grade, sizeof grade, "%s", print_text_ansi_grade(record));
    if (composite)
        put_text(guiResults.primary.grade, sizeof guiResults.primary.grade, grade);
    else if (supplementFlag == 0)
        std::snprintf(guiResults.iso15415Grade, sizeof guiResults.iso15415Grade, "%s", grade);
    if (!composite && s.PrinterType() == 0)
        printer_double_width(1);
    print_buffer(grade);
    AppendToPage(guiResults.printQualityParam, GUI_PRINT_QUALITY_SIZE, grade);
    AppendToPage(guiResults.printQualityParam, GUI_PRINT_QUALITY_SIZE, "\r\n");
    printer_double_height(0);
    if (!composite)
        printer_double_width(0);

    // Only the low seven bits of SpotSize are used. With the camera setting on, the aperture is
    // linear_report_aperture divided by ten. E.g. aperture 6 and wavelength 660 end the line with
    // "/06/660".
    const int spot = s.SpotSize() & 0x7F;
    if (s.Wavelength() != 0 && spot != 0) {
        const int aperture = s.Camera() != 0 ? linear_report_aperture(record) / 10 : spot;
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%.3s/%02d/%d", grade + 2, aperture, s.Wavelength());
        print_buffer(display_string);
        AppendToPage(guiResults.printQualityParam, GUI_PRINT_QUALITY_SIZE, display_string);
        AppendToPage(guiResults.printQualityParam, GUI_PRINT_QUALITY_SIZE, "\r\n\r\n");
    }

    // Code 6 prints the lines that c128_character_text_lines gives from index 0 until it returns
    // null.
    if (a->symbology == 6)
        for (int i = 0; const char *line = c128_character_text_lines(i); ++i)
            print_buffer(line);

    print_laser_emulation_line();

    // CheckUCC 2 or 3 fails magnification below 75 and warns below 80; the FAIL line is chosen
    // first.
    if (s.CheckUCC() == 2 || s.CheckUCC() == 3) {
        if (a->magnification < 75)
            print_buffer(report_phrase(292, "FAIL: Symbol Magnification is less than 75%"));
        else if (a->magnification < 80)
            print_buffer(report_phrase(293, "Warning: Symbol Magnification is less than 80%"));
    }
    // For codes 12 to 14, any nonzero CheckUCC setting adds the minimum-height check.
    if (s.CheckUCC() >= 1 && a->symbology >= 12 && a->symbology <= 14 && CheckRssMinimumHeight(a) == 0) {
        print_buffer(" ");
        print_buffer(report_phrase(291, "Warning: Symbol Height less than Minimum Height"));
    }

    const int transparency = primary != nullptr ? primary->negative_mode : 0;
    if (s.PrintAve() != 0) {
        printer_emphasized_type(1);
        print_buffer(" ");
        print_buffer("ANSI/ISO Parameter Avg Values:");
        printer_emphasized_type(0);
        // Continuous grading moves the mark column two places to the right.
        const int markColumn = s.UseContinuousGrading() != 0 ? kContinuousMarkColumn : kMarkColumn;
        // Each line of types 0 to 8 gets its Pass/Fail verdict before it is printed.
        for (int type = 0; ansi_results_text_lines(type) != nullptr; ++type) {
            put_verdict(display_string, markColumn, type);
            print_buffer(display_string);
        }
        if (transparency != 0) {
            print_buffer("   *These parameters not applicable");
            print_buffer("    in Negative mode.");
        }
    }

    // The image-edge warnings are reported only when the camera setting is on; with both flags
    // set, both quiet zones are named.
    if (s.Camera() != 0 && (symbolCloseToLeftImageEdge || symbolCloseToRightImageEdge)) {
        print_buffer(" ");
        print_buffer("Symbol too close to the edge of");
        print_buffer("the field of view, please inspect");
        if (symbolCloseToLeftImageEdge && symbolCloseToRightImageEdge)
            print_buffer("the leading and trailing QZ manually");
        else if (symbolCloseToLeftImageEdge)
            print_buffer("the leading QZ manually");
        else
            print_buffer("the trailing QZ manually");
    }
    if (linear_addon_missing(record, code)) {
        print_buffer(" ");
        print_buffer("UPC Supplement Part NOT found");
    }
    print_buffer(" ");
    print_flag = 0;
}

void print_linear_report(Quilmark *record)
{
    ANSI_Accum *a = record != nullptr ? record->current_accum : nullptr;
    if (a == nullptr)
        return;
    const Settings &s = *currentSystemSetup;
    // Without a primary accumulator, the current one decides the banner.
    const ANSI_Accum *primary = record->primary_accum != nullptr ? record->primary_accum : a;
    const char *banner = nullptr;
    // Any nonzero negative_mode takes precedence. invert_mode 1 gives the negative print banner
    // only when negative_mode is 0.
    if (primary->negative_mode == 0 && primary->invert_mode == 1)
        banner = "*NEGATIVE PRINT MODE";
    else if (primary->negative_mode == 1)
        banner = "*NEGATIVE TRANSPARENCY MODE";
    else if (primary->negative_mode == 2)
        banner = "*POSITIVE TRANSPARENCY MODE";
    if (banner != nullptr) {
        printer_emphasized_type(1);
        printer_double_height(1);
        print_buffer(banner);
        printer_emphasized_type(0);
        printer_double_height(0);
    }
    // The Code 128 encodation lines describe the scan the report's
    // traditional measures come from, not the last one decoded.
    if (a->symbology == 6 && select_trad_profile(a) != 0)
        c128_restore_decode(trad_profile);
    // select_trad_profile is called again after the coupon report, and a third time before the
    // traditional report, whose result gates that report.
    print_coupon_report(record);
    select_trad_profile(a);
    setup_element_info(record);
    print_ansi_report(record);

    if (a->symbology == 13 && s.LegacyRSSLguardBarChecking() != 0) {
        printer_pitch(16);
        print_buffer("  Guard bars checked according");
        print_buffer("  to ISO/IEC 24724:2006");
        print_nl();
    }

    const int grid = s.PrintReportGrid();
    // Any nonzero setting prints the grid. Undecoded symbols (code 0) print the no-decode scan's
    // parameters instead. Bit 1 also prints the grade detail lines, which grade_detail_lines
    // leaves in display_string until it returns null.
    if (grid != 0) {
        set_page_column(1);
        if (a->symbology != 0)
            print_ansi_grid(a);
        else
            print_scan_params(no_decode.scan_index);
        if (grid & 2) {
            for (int i = 0; grade_detail_lines(i) != nullptr; ++i)
                print_buffer(display_string);
            print_buffer("");
        }
        print_buffer(" ");
        set_page_column(0);
    }

    print_general_info_report(a, 1);
    if (select_trad_profile(a) != 0) {
        if (s.PrintTrad() != 0)
            print_traditional_report(a);
        if (s.PrintElements() != 0)
            print_report_elements(record, 1, 1, 0);
    }
    const ANSI_Profile *best = linear_scan_profile(a, 0);
    const int undecodedElements = linear_undecoded_element_count(a);
    // Only an undecoded symbol with more than one element gets the element report and the
    // graded-without-decode plot.
    const bool undecodedWithElements = a->symbology == 0 && undecodedElements > 1;
    if (undecodedWithElements && s.PrintElements() != 0)
        element_report(record);
    if (c128_link != 0) {
        print_buffer("The C128 Link Flag is ON");
        print_buffer(" ");
    }
    const int code = a->symbology;
    // The profile is drawn for codes 0 to 11 and 13, and for 12 only when stacked is 0. Any other
    // code, or a missing first profile or plot, ends the report here.
    const bool profileDrawn = code == 13 || (code >= 0 && code <= 11) || (code == 12 && stacked == 0);
    if (!profileDrawn || best == nullptr || best->plot == nullptr)
        return;
    if (undecodedWithElements) {
        ANSI_Profile *undecoded = linear_scan_profile(a, no_decode.scan_index);
        if (undecoded != nullptr && undecoded->plot != nullptr) {
            // The no-decode scan's plot spans all its elements and marks no worst defect or worst
            // ec element.
            ScanPlot &plot = *undecoded->plot;
            plot.first_element = 0;
            plot.last_element = undecodedElements - 1;
            plot.worst_defect_element = -1;
            plot.worst_ec_element = -1;
            plot.graded_without_decode = 1;
        }
    }
    ScanPlot &plot = *best->plot;
    // A last element of 0 is raised to 1 before print_srp draws the first scan's plot.
    if (plot.last_element == 0)
        plot.last_element = 1;
    print_srp(best);
}
