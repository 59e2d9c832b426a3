/*
 * Prints the reports of PDF417, MicroPDF417 and composite symbols, and builds the composite lines
 * of the legacy display. The stacked decoders' globals (p_detected, p_decoded, u_detected,
 * c_detected, seclevel, the error counts, pbuf, p_chars) decide what each report shows. The
 * record's current accumulator decides which component is being reported, so
 * make_accumulator_current switches it between primary and component before each part.
 * print_composite_report prints the joined data and overall grade, then the primary's linear
 * report, then the component's stacked report through print_pdf_report. stacked_report_data and
 * stacked_error_budget keep the data length and the error-correction figures in one place.
 */
#include "engine/report/StackedReport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/device/Board.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/AppStdReport.h"
#include "engine/report/GeneralCharacteristicsReport.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LinearReport.h"
#include "engine/report/OutputSink.h"
#include "engine/report/PagePrinter.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/report/ScanGridReport.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedReportServices.h"

// Starts at 0; the verification report sets it around the stacked report of a stand-alone
// composite, and nothing in this file reads it.
unsigned char printing_composite = 0;

namespace {

constexpr int kSymbologyPdf417 = 15;
constexpr int kSymbologyMicroPdf = 16;
// Columns where put_verdict places the verdict on each average-value line.
constexpr int kMarkColumn = 18;
constexpr int kContinuousMarkColumn = 20;
// The codeword grade matrices in their printed order: decodability,
// modulation, defects, contrast.
constexpr int kGradeMatrices[] = {8, 5, 6, 3};

// Longest joined primary and component text of the legacy display: both
// accumulators' data whole, so its scrolling lines reach the end of what the
// symbol holds.
constexpr int kJoinedDataMax = 2 * (ANSI_DATA_LEN - 1);
constexpr int kDisplayWidth = 20;
// Indexed by the whole grade rounded to nearest, (tenths + 5) / 10, so tenths 28 give index 3, B,
// and 14 give index 1, D; the clamp to 40 in composite_grade_tenths keeps the index from reaching
// X or -.
constexpr char kGradeLetters[] = "FDCBAX-";

// One printed line from a format, built in display_string.
__attribute__((format(printf, 1, 2))) void print_line(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // Output longer than DISPLAY_STRING_SIZE - 1 is cut off; the format attribute lets the
    // compiler check the arguments against the format.
    std::vsnprintf(display_string, DISPLAY_STRING_SIZE, format, args);
    va_end(args);
    print_buffer(display_string);
}

// A composite component or a MicroPDF417 decoded from the row scans.
bool row_scan_decoded()
{
    return cca_updf_decoded != 0;
}

// The decoded text of an accumulator, or an empty text without one.
const char *accum_text(const ANSI_Accum *a)
{
    return a != nullptr ? a->average_profile.decoded_data : "";
}

// The primary's data followed by the component's.
void join_data(const Quilmark *record, char (&out)[kJoinedDataMax + 1])
{
    // snprintf cuts the joined text at kJoinedDataMax characters and always ends it with a NUL.
    std::snprintf(out, sizeof out, "%s%s", accum_text(record->primary_accum), accum_text(record->component_accum));
}

}  // namespace

uint8_t composite_grade_tenths(Quilmark *record, bool continuous)
{
    ANSI_Accum *const reported = record->current_accum;
    // The component's grade is taken with the component as the current accumulator, and the
    // reported accumulator is put back before anything else reads the record.
    record->current_accum = record->component_accum;
    int32_t whole = 0;
    int32_t tenth = 0;
    pdf_overall_grade_value(record, &whole, &tenth);
    record->current_accum = reported;
    // Whole and tenth become tenths: 3 and 2 give 32; with a primary symbol grade of 28 the lower
    // value, 28, is kept.
    int grade = 10 * whole + tenth;
    const ANSI_Accum *primary = record->primary_accum;
    if (primary != nullptr) {
        // A UPC/EAN read without the add-on the settings require fails, in
        // a composite as alone.
        const int linear = linear_addon_missing(record, primary->symbology) ? 0
                           : continuous ? primary->average_profile.scan_cgrade
                                        : primary->average_profile.scan_grade_tenths;
        if (linear < grade)
            grade = linear;
    }
    // The clamp keeps a negative or oversized value from wrapping in the uint8_t cast.
    return static_cast<uint8_t>(std::clamp(grade, 0, 40));
}

void make_accumulator_current(Quilmark *record, ANSI_Accum *a)
{
    // The record's pointer, the ANSI and traditional pointers and the profile are switched
    // together, so every reader sees the same symbol.
    record->current_accum = a;
    set_this_ANSI(a);
    set_this_traditional(a);
    select_trad_profile(a);
}

bool stacked_symbol_decoded()
{
    return p_decoded != 0 || u_decoded != 0 || row_scan_decoded();
}

bool micropdf_found(const Quilmark *record)
{
    const ANSI_Accum *a = record != nullptr ? record->current_accum : nullptr;
    return u_detected != 0 || (a != nullptr && a->symbology == kSymbologyMicroPdf);
}

StackedData stacked_report_data(Quilmark *record)
{
    StackedData out;
    const ANSI_Accum *a = record != nullptr ? record->current_accum : nullptr;
    if (a == nullptr)
        return out;
    // pbuf and p_chars are updated even when the function then returns no data.
    pbuf = const_cast<char *>(a->average_profile.decoded_data);
    // -1 means p_chars is not yet set, so the accumulator's count is taken; a count of 0 turns
    // back into -1, meaning none.
    if (p_chars == -1)
        p_chars = a->average_profile.char_count;
    if (p_chars == 0)
        p_chars = -1;
    // The length is measured within ANSI_DATA_LEN - 1 bytes, so a buffer without a NUL still gives
    // a bounded length.
    const int text = static_cast<int>(strnlen(pbuf, ANSI_DATA_LEN - 1));
    // A PDF417 alone: decoded, with no composite component, no MicroPDF417 patterns and nothing
    // from the row scans.
    const bool pdfAlone = p_decoded != 0 && c_detected == 0 && u_detected == 0 && !row_scan_decoded();
    const bool component = c_detected != 0 || u_detected != 0 || row_scan_decoded();
    int chars;
    if (pdfAlone) {
        chars = p_chars;
        // p_chars itself is raised to the text length, so later readers never see fewer characters
        // than the text holds.
        if (p_chars < text)
            p_chars = text;
    } else if (component && stacked_symbol_decoded()) {
        // With a component or a MicroPDF417 the count comes from u_chars; a 0 there becomes -1,
        // and the text length then wins below.
        chars = u_chars != 0 ? u_chars : -1;
    } else {
        // Nothing decoded: data stays null and length 0.
        return out;
    }
    // Example: a count of -1 with a 12-character text gives 12; a count above ANSI_DATA_LEN - 1 is
    // cut to that value.
    if (chars < text)
        chars = text;
    if (chars > ANSI_DATA_LEN - 1)
        chars = ANSI_DATA_LEN - 1;
    out.data = pbuf;
    out.length = chars;
    return out;
}

StackedBudget stacked_error_budget()
{
    StackedBudget out;
    if (p_detected != 0) {
        out.level = seclevel;
        // For a PDF417, level 2 gives 2^3 - 2 = 6 and level 8 gives 510; a level outside 0 to 8
        // gives a budget of 0.
        out.budget = seclevel >= 0 && seclevel <= 8 ? (1 << (seclevel + 1)) - 2 : 0;
    } else {
        // For the other symbols seclevel already holds the budget, and budget_to_level maps it
        // back to a level for printing.
        out.budget = seclevel;
        out.level = budget_to_level(seclevel);
    }
    return out;
}

void print_text_pdf_grade(Quilmark *record)
{
    int32_t whole = 0;
    int32_t tenth = 0;
    pdf_overall_grade_value(record, &whole, &tenth);
    char grade[32];
    // The grade text is copied once and serves both the printed line and the GUI fields.
    std::snprintf(grade, sizeof grade, "%s", print_text_ansi_grade_from_num(whole, tenth));
    const int code = record != nullptr && record->current_accum != nullptr ? record->current_accum->symbology : 0;
    // A composite's component that is not a MicroPDF417 files only the secondary grade; any other
    // stacked symbol sets the overall ISO grade, its numeric form such as 3.2, and the primary
    // grade.
    if (c_detected != 0 && code != kSymbologyMicroPdf) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Secondary Comp Grade: %s", grade);
        put_text(guiResults.secondary.grade, sizeof guiResults.secondary.grade, grade);
    } else {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Overall ISO/ANSI Grade: %s", grade);
        put_text(guiResults.iso15415Grade, sizeof guiResults.iso15415Grade, grade);
        std::snprintf(guiResults.overallNumericalGrade, sizeof guiResults.overallNumericalGrade, "%d.%d",
                      static_cast<int>(whole), static_cast<int>(tenth));
        put_text(guiResults.primary.grade, sizeof guiResults.primary.grade, grade);
    }
    // The same line goes to the quality file ending in CR LF, then to the printer.
    file_print_quality_line(display_string, "\r\n");
    print_buffer(display_string);
}

void print_pdf_report(Quilmark *record)
{
    ANSI_Accum *a = record != nullptr ? record->current_accum : nullptr;
    if (a == nullptr)
        return;
    const Settings &s = *currentSystemSetup;
    const int code = a->symbology;
    // print_flag stays set until the last line of this function; send_flag is cleared and left
    // clear.
    print_flag = 1;
    send_flag = 0;
    // This is the same switch as make_accumulator_current, except that record->current_accum is
    // left alone because it already points at a.
    set_this_ANSI(a);
    set_this_traditional(a);
    select_trad_profile(a);
    set_printer_special_chars();

    printer_emphasized_type(1);
    print_nl();
    print_line("Symbology:%s", show_symbology_name(code, 0));
    // A MicroPDF417 gets a plain Data: heading; the others are labelled by what was found: a
    // composite component, MicroPDF417 patterns, or a PDF417.
    if (code != kSymbologyMicroPdf) {
        const char *kind = c_detected != 0 ? "Composite" : u_detected != 0 ? "uPDF" : "PDF";
        print_line("Decoded %s Data:", kind);
    } else {
        print_buffer("Data:");
    }
    printer_emphasized_type(0);

    const StackedData data = stacked_report_data(record);
    // The data is printed only when stacked_report_data found decoded data.
    if (data.data != nullptr) {
        wrap_print(data.data, data.length);
        print_nl();
    }

    // The application-standard checks run only outside a composite; in a composite,
    // print_composite_report has already run them on the primary.
    if (c_detected == 0) {
        print_buffer(" ");
        if (s.CheckUCC() != 0 || s.EnableISO15434() != 0 || s.PrintMil() != 0 || s.CheckHIBC() != 0)
            CreateApplicationStandardReport();
        else
            print_application_specification_report();
        print_buffer(" ");
    } else {
        print_buffer(" ");
    }

    // The decoded text goes to the primary GUI slot when a is the primary accumulator, and to the
    // secondary slot otherwise.
    GuiComponentResult &slot = a == record->primary_accum ? guiResults.primary : guiResults.secondary;
    put_text(slot.data, sizeof slot.data, a->average_profile.decoded_data);

    print_bold_tall(1);
    print_text_pdf_grade(record);
    print_bold_tall(0);
    file_symbol_results(record, nullptr);

    int32_t whole = 0;
    int32_t tenth = 0;
    pdf_overall_grade_value(record, &whole, &tenth);
    // The spot is held in the low 7 bits of SpotSize. Example: grade 3.5, camera aperture 60
    // (printed as 60 / 10 = 06) and wavelength 660 give 3.5/06/660.
    const int spot = s.SpotSize() & 0x7F;
    if (s.Wavelength() != 0 && spot != 0) {
        const int aperture = s.Camera() != 0 ? record->aperture / 10 : spot;
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%1d.%1d/%02d/%d", static_cast<int>(whole),
                      static_cast<int>(tenth), aperture, s.Wavelength());
        printer_emphasized_type(1);
        print_buffer(display_string);
        printer_emphasized_type(0);
        file_print_quality_line(display_string, "\r\n\r\n");
    }
    print_laser_emulation_line();

    if (s.PrintAve() != 0) {
        set_page_column(1);
        printer_emphasized_type(1);
        print_buffer(" ");
        print_buffer("ANSI/ISO SRPParameter Avg Values:");
        printer_emphasized_type(0);
        const int markColumn = s.UseContinuousGrading() != 0 ? kContinuousMarkColumn : kMarkColumn;
        // Each line function fills display_string and returns null past the last type; the verdict
        // is then written into that text at the mark column.
        for (int type = 0; ansi_results_text_lines(type) != nullptr; ++type) {
            put_verdict(display_string, markColumn, type);
            // Line 0 is the unused error correction, a percentage here.
            if (type == 0)
                put_percent_column(display_string);
            print_buffer(display_string);
        }
    }
    print_buffer(" ");

    // Any bit of PrintReportGrid prints the grid, but only with QuiMaster off; bit 2 adds the
    // grade detail lines after it.
    const int grid = s.PrintReportGrid();
    if (grid != 0 && s.QuiMaster() == 0) {
        set_page_column(1);
        print_ansi_grid(a);
        // Only a PDF417 keeps page column 1 after the grid.
        if (code != kSymbologyPdf417)
            set_page_column(0);
        if (grid & 2) {
            for (int i = 0; grade_detail_lines(i) != nullptr; ++i)
                print_buffer(display_string);
            print_buffer(" ");
        }
    }

    print_general_info_report(a, 1);

    printer_emphasized_type(1);
    print_buffer("Symbol Matrix Info:");
    printer_emphasized_type(0);
    // This choice adds the u prefix to the decode and codeword headings and picks RAP over
    // Start/Stop for the parameter grade.
    const bool microFound = micropdf_found(record);
    const char *micro = microFound ? "u" : "";
    print_line("%sPDF Decode: %3d CWs", micro, num_codewords);
    print_line("%d Rows by %d Cols", numrows, numcols);

    // seclevel is saved here, replaced by the budget, and restored before the RAP or Start/Stop
    // line.
    const int storedLevel = seclevel;
    const StackedBudget figures = stacked_error_budget();
    const int level = figures.level;
    const int budget = figures.budget;
    // The grade functions read the budget from seclevel while the block runs.
    seclevel = budget;
    if (s.PrintSecurity() != 0) {
        if (p_detected != 0) {
            print_line("Security Level: %d", level);
            print_buffer("Total Error Detection");
            // The total of check codewords is the budget plus 2, so level 2 gives 8.
            print_line(" and Correction Code Words: %d", budget + 2);
        }
        // An error costs two codewords and an erasure one. Example: budget 6 with 1 error and 2
        // erasures gives 4 used and 2 not used; used is capped at budget + 2 and not used is
        // floored at 0.
        const int used = num_erasures + 2 * num_errors;
        const int unused = budget - 2 * num_errors - num_erasures;
        print_line("Error Correction Budget: %d", budget);
        print_line("Codewords decoded incorrectly: %d", num_errors);
        print_line("Codewords not decodable: %d", num_erasures);
        print_line("Error Correction used: %d",
                      used < budget + 2 ? used : budget + 2);
        print_line("Error Correction not used: %d", unused > 0 ? unused : 0);
    }
    print_line("Unused Error Correction Grade = %c", pdf_uec_letter());
    seclevel = storedLevel;
    print_line("%s ANSI/ISO Param Grade = %c",
                  microFound ? "RAP" : "Start/Stop", pdf_rap_letter());

    // Matrix grades need both the setting and a decoded stacked symbol; the same flag gates the
    // per-matrix tables printed after the codewords.
    const bool gradeMatrices = s.GradeInMatrix() != 0 && stacked_symbol_decoded();
    if (gradeMatrices)
        for (int n = 0; matrix_overall_text(n) != nullptr; ++n)
            print_buffer(display_string);

    if (s.PrintCodewords() != 0) {
        print_buffer(" ");
        printer_emphasized_type(1);
        print_nl();
        print_line("Raw %sPDF Codewords:", micro);
        printer_emphasized_type(0);
        // Codewords print at pitch 12; the report goes back to pitch 16 for the legend.
        printer_pitch(12);
        // display_flag is cleared while the codeword lines are built and restored afterwards.
        const unsigned char display = display_flag;
        display_flag = 0;
        for (int i = 0; codeword_text_lines(i, 0, nullptr, nullptr) != nullptr; ++i)
            print_buffer(display_string);
        display_flag = display;
        printer_pitch(16);
        print_line("  %c=Fixed by Error Correction", printer_err_char);
        print_line("  %c (Decoded Wrong)", printer_err_char);
        print_line("  %c=Filled in by Error Correction", printer_erase_char);
        print_line("  %c=(Not Decoded)", printer_erase_char);
        if (gradeMatrices) {
            // The matrices print in kGradeMatrices order, and only the first line of each is
            // emphasized.
            for (int m : kGradeMatrices) {
                set_matrix_grade_text(m);
                for (int n = 0; matrix_grade_text_lines(n, 0, nullptr, nullptr) != nullptr; ++n) {
                    if (n == 0)
                        printer_emphasized_type(1);
                    print_buffer(display_string);
                    if (n == 0)
                        printer_emphasized_type(0);
                }
            }
        }
    }
    print_flag = 0;
}

void print_composite_report(Quilmark *record)
{
    // Both accumulators are needed; without either one nothing is printed.
    if (record == nullptr || record->primary_accum == nullptr || record->component_accum == nullptr)
        return;
    ANSI_Accum *const primary = record->primary_accum;
    ANSI_Accum *const component = record->component_accum;
    const Settings &s = *currentSystemSetup;

    printer_emphasized_type(1);
    print_buffer("UCC Composite Data:");
    wrap_print(primary->average_profile.decoded_data, -1);
    print_nl();
    // The component is made current for its data line, then the primary again, so the
    // application-standard report reads the primary.
    make_accumulator_current(record, component);
    wrap_print(component->average_profile.decoded_data, -1);
    print_nl();
    make_accumulator_current(record, primary);
    CreateApplicationStandardReport();
    print_buffer(" ");

    // The GUI lengths are taken from the stored copies, so they match what put_text kept.
    guiResults.hasSecondary = 1;
    put_text(guiResults.primary.data, sizeof guiResults.primary.data, primary->average_profile.decoded_data);
    guiResults.primary.dataLen = static_cast<int32_t>(std::strlen(guiResults.primary.data));
    put_text(guiResults.secondary.data, sizeof guiResults.secondary.data, component->average_profile.decoded_data);
    guiResults.secondary.dataLen = static_cast<int32_t>(std::strlen(guiResults.secondary.data));
    printer_emphasized_type(0);

    // Example: 28 tenths give whole 2 and tenth 8, filed as the numerical grade 2.8.
    const int grade = composite_grade_tenths(record, s.UseContinuousGrading() != 0);
    const int whole = grade / 10;
    const int tenth = grade % 10;
    print_bold_tall(1);
    print_buffer(" ");
    print_mem("Overall Symbol Grade: ", 0);
    char text[32];
    std::snprintf(text, sizeof text, "%s", print_text_ansi_grade_from_num(whole, tenth));
    put_text(guiResults.iso15415Grade, sizeof guiResults.iso15415Grade, text);
    std::snprintf(guiResults.overallNumericalGrade, sizeof guiResults.overallNumericalGrade, "%d.%d", whole, tenth);
    printer_double_width(1);
    print_buffer(text);
    print_buffer(" ");
    printer_double_height(0);
    printer_double_width(0);

    print_bold_tall(1);
    print_buffer("Primary Component:");
    print_bold_tall(0);
    // The primary is made current for its linear report; the component is made current after it
    // and is still current when this function returns.
    make_accumulator_current(record, primary);
    print_linear_report(record);

    make_accumulator_current(record, component);
    // On a page printer with no grid, the component's report starts in page column 1.
    if (printer_type() == PRINTER_TYPE_PAGE && s.PrintReportGrid() == 0)
        set_page_column(1);
    print_bold_tall(1);
    print_buffer("Secondary Component:");
    print_bold_tall(0);
    gs1FuncFlag = 0;
    print_pdf_report(record);
}

void print_failed_composite(int symbology)
{
    printer_emphasized_type(1);
    printer_double_height(1);
    print_buffer(" ");
    print_buffer("Overall Symbol Grade: F(0.0)");
    put_text(guiResults.iso15415Grade, sizeof guiResults.iso15415Grade, "F(0.0)");
    printer_double_height(0);
    printer_double_width(0);
    print_buffer(" ");
    // A symbology that announces a component gets the link-flag lines; any other gets the
    // primary-not-found line.
    if (component_announced(symbology)) {
        print_buffer("Link flag SET but Composite");
        print_buffer("Symbol NOT FOUND");
    } else {
        print_buffer("Primary Component NOT FOUND");
    }
    print_buffer(" ");
}

char *cresults_text_lines(int type)
{
    // The function reads the engine's global record qm, not a record passed in.
    Quilmark *record = &qm;
    if (type == 0) {
        // Without a component the grade is 0 and the line reads F(0.0); discrete grading is used
        // whatever the continuous setting.
        const int grade = record->component_accum != nullptr ? composite_grade_tenths(record, false) : 0;
        const char letter = kGradeLetters[(grade + 5) / 10];
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Overall Grade:%c(%d.%d)", letter, grade / 10,
                      grade % 10);
        set_leds(7, 0);
        // set_leds(7, 0) comes first; then lamp 2 is lit for A or B, lamp 1 for C, and lamp 0 for
        // D or F.
        set_led(letter == 'A' || letter == 'B' ? 2 : letter == 'C' ? 1 : 0, 1);
        return display_string;
    }
    char joined[kJoinedDataMax + 1];
    join_data(record, joined);
    const int length = static_cast<int>(std::strlen(joined));
    // Type n starts at 20 * (n - 1). With 45 characters, types 1 to 3 give 20, 20 and 5
    // characters, and type 4 (start 60) gives null; a start equal to the length gives an empty
    // line, not null.
    const int start = kDisplayWidth * (type - 1);
    if (type < 0 || length < start)
        return nullptr;
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%.*s", kDisplayWidth, joined + start);
    return display_string;
}

int cresults(Quilmark *record, int scroll)
{
    lcd_clear();
    // An absent accumulator's name is shown as that of symbology 0.
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "Composite:%s+%s",
                  show_symbology_name(record->primary_accum != nullptr ? record->primary_accum->symbology : 0, 0),
                  show_symbology_name(record->component_accum != nullptr ? record->component_accum->symbology : 0, 0));
    lcd_puts_at(display_string, 0, 0);
    // Building the grade line also sets the result lamps.
    lcd_puts_at(cresults_text_lines(0), 1, 0);
    char joined[kJoinedDataMax + 1];
    join_data(record, joined);
    char piece[kDisplayWidth + 1];
    std::snprintf(piece, sizeof piece, "%.*s", kDisplayWidth, joined);
    lcd_puts_at(piece, 2, 0);
    // The second data line appears only when the joined text is longer than 20 characters;
    // anything past 40 characters is not shown on this screen.
    if (std::strlen(joined) > static_cast<size_t>(kDisplayWidth)) {
        std::snprintf(piece, sizeof piece, "%.*s", kDisplayWidth, joined + kDisplayWidth);
        lcd_puts_at(piece, 3, 0);
    }
    // With scroll set the legacy result display would go on to its scrolling
    // screen over cresults_text_lines. That screen is not built: it needs the
    // character display and keypad, which this device does not have, and the
    // legacy result display that alone asks for it is left out too.
    (void)scroll;
    return 0;
}
