/*
 * Builds the pieces of the two-dimensional and stacked symbol reports: quality parameter lines
 * with their verdict columns, the formal grade and its notes, codeword listings, displayable
 * decoded data and the printed module picture. Most line builders write into the shared
 * display_string and return it, so each result must be used before the next builder runs.
 * codeword_text_lines is a resumable iterator: the file-scope listRow and listColumn carry its
 * position between calls, a call with more 0 restarts it, and callers repeat until it returns
 * null. print_dmx_symbol sets pix_per_module, which paint_module and paint_x_module read while
 * drawing. Lines meant for the results record go into guiResults pages through PageLines or
 * file_print_quality_line.
 */
#include "engine/report/Report2D.h"

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/RemoteInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportLines.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/ScanGrading.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/BitImage.h"
#include "engine/report/ByteNames.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LinearReport.h"
#include "engine/report/LineFormat.h"
#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/ReportStrings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Dots a module side in the printed picture; it stays 10 until print_dmx_symbol resets it by
// printer type before drawing.
int pix_per_module = 10;

namespace {

// The row indicator buffers that callers pass to codeword_text_lines must hold at least this many
// bytes.
constexpr int kIndicatorTextSize = 12;
// FormatQRString writes its terminator at this index at the latest, so display_string needs room
// for 200 bytes.
constexpr int kQrTextLimit = 199;
// On the display, a codeword matrix line is cut to this many characters.
constexpr int kDisplayLineLimit = 21;
// The lowest reflectance (tenths of a percent) the contrast line still
// prints with two blanks before its verdict.
constexpr int kLowReflectance = 110;
// Codewords a line of the codeword listings.
constexpr int kCodewordsALine = 8;

// Position of the codeword listing, kept between calls.
int listRow = 0;
// Row and column of the next codeword that codeword_text_lines lists; a listRow of numrows + 1
// means the screen legend has already been returned.
int listColumn = 0;

// Only used when printing: receipt and page printers take 7 codewords a line, other printers 9.
int codewordsPerLine()
{
    const int type = printer_type();
    return type == PRINTER_TYPE_RECEIPT || type == PRINTER_TYPE_PAGE ? 7 : 9;
}

// Mark beside a codeword: erased, corrected, or blank.
char codewordMark(int row, int column, int width)
{
    // With row indicators present, the first and last columns hold indicator values and are never
    // marked.
    const bool indicatorColumn = p_detected && (column == 0 || column == width - 1);
    if (indicatorColumn || errindexes == nullptr)
        return ' ';
    const int m = row * width + column;
    const int position = p_detected ? m - 2 * row - 2 : m;
    // The first num_erasures entries of errindexes are erasures and the rest are errors; the first
    // entry matching this position decides the mark.
    for (int i = 0; i < num_erasures + num_errors; ++i) {
        if (errindexes[i] != position)
            continue;
        if (i < num_erasures)
            return print_flag ? printer_erase_char : '#';
        if (print_flag)
            return printer_err_char;
        return send_flag || xmlReport ? '*' : ' ';
    }
    return ' ';
}

// Decides whether a data byte is shown as "<F1>": when d_decoded is set, byte 232 counts only at a
// position that function_flag marks; otherwise byte 129 counts only while the current
// accumulator's symbology is 6.
bool isCodeword128Fnc1(unsigned char b, int position, const unsigned char *flags)
{
    if (d_decoded != nullptr)
        return b == 232 && function_flag(flags, position);
    return b == 129 && qm.current_accum != nullptr && qm.current_accum->symbology == 6;
}

// Lines filed into a page of the results record: each whole with its line
// end, and none after the first that no longer fits, so the page holds the
// beginning of its text.
class PageLines {
public:
    // Each PageLines keeps its own full flag, so one page that overflows does not stop lines going
    // to another page.
    PageLines(char *page, int capacity) : page(page), capacity(capacity) {}
    void add(const char *text, const char *end = "\r\n")
    {
        char line[DISPLAY_STRING_SIZE];
        // Text longer than DISPLAY_STRING_SIZE less the line end is truncated here before filing.
        std::snprintf(line, sizeof line, "%s%s", text, end);
        // The || short-circuits: once AppendToPage returns 0 for a line, no later line is tried,
        // even a shorter one that would fit, so the page never has a gap in its text.
        full = full || AppendToPage(page, capacity, line) == 0;
    }

private:
    char *page;
    int capacity;
    bool full = false;
};

}  // namespace

// The format pads the label with 13 blanks, so columns up to 19 exist before the fixed columns are
// overwritten. Returns how many characters the grade step wrote from column 15: 1 when sending
// (the letter alone), 4 when the blanks and the pass mark or X follow.
int print_subscript_letter_param(int number, const char *subscript, const char *label, int grade)
{
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%d%s.%s             ", number, subscript, label);
    // Blanks columns 11 to 13 even when a long label reaches them, so the grade letter at 15
    // always stands apart.
    display_string[11] = display_string[12] = display_string[13] = ' ';
    const int threshold = letter_line_threshold(label, currentSystemSetup->PassGrade());
    display_string[15] = grade_letter(grade);
    if (send_flag) {
        display_string[16] = '\0';
        return 1;
    }
    display_string[16] = ' ';
    display_string[17] = ' ';
    // PASS_MARK when the grade reaches the threshold for this label and pass grade, else X.
    display_string[18] = grade >= threshold ? PASS_MARK : 'X';
    display_string[19] = '\0';
    return 4;
}

// The line is built in a local buffer and copied whole, terminator included, so buffer may be
// display_string itself.
void print_subscript_param(char *buffer, const char *label, const char *subscript, int number, int value,
                           char letter, char pass_letter, int at)
{
    char line[DISPLAY_STRING_SIZE];
    param_line_head(line, number, subscript, label, value, at, true);
    // A zero mark means no pass column: only the letter follows the value.
    const int mark = param_mark(letter, pass_letter);
    if (mark != 0)
        appendf(line, "  %c  %c", letter, mark);
    else
        appendf(line, "  %c", letter);
    // When sending, the line keeps only its first 16 characters.
    if (send_flag && std::strlen(line) > 16)
        line[16] = '\0';
    std::memcpy(buffer, line, std::strlen(line) + 1);
}

// Codes 2–3 and 4–7 share names; fallback is returned only for code 128 when isDPMCamera is not 3,
// and any unlisted code gets "45Q" or "45" by NewGrade.
const char *GetDPMLighting(int code, const char *fallback)
{
    switch (code) {
    case 1: return "30Q";
    case 2:
    case 3: return "30T";
    case 4:
    case 5:
    case 6:
    case 7: return "30S";
    case 9: return "D";
    case 15: return isDPMCamera != 0 ? "30Q" : "45Q";
    case 128: return isDPMCamera == 3 ? "45Q" : fallback;
    default: return currentSystemSetup->NewGrade() != 0 ? "45Q" : "45";
    }
}

char *codeword_text_lines(int more, int indicators, char *left_text, char *right_text)
{
    // A call with more 0 restarts the listing from the first row.
    if (more == 0) {
        listRow = 0;
        listColumn = 0;
    }
    if (codewords == nullptr || numrows <= 0)
        return nullptr;
    if (listRow >= numrows) {
        // After the last row, one more call on the screen (neither printing nor sending) returns
        // the legend and steps listRow past numrows, so the call after returns null.
        if (!print_flag && !send_flag && listRow == numrows) {
            ++listRow;
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "#=ND, %c=ERR", '*');
            return display_string;
        }
        return nullptr;
    }
    // Sent lines start empty, a printed row continued from an earlier call starts with three
    // blanks, and any other line starts with its row number, such as " 3.".
    if (send_flag)
        display_string[0] = '\0';
    else if (listColumn > 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "   ");
    else
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%2d.", listRow + 1);
    if (indicators) {
        if (left_text != nullptr)
            std::snprintf(left_text, kIndicatorTextSize, "%d", GetLeftIndicatorValue(listRow));
        // The right indicator is not filled when IsPDFTruncated reports true.
        if (right_text != nullptr && !IsPDFTruncated())
            std::snprintf(right_text, kIndicatorTextSize, "%d", GetRightIndicatorValue(listRow));
    }
    // codewords holds the indicator columns too, so a row is width entries long and row r starts
    // at r * width.
    const int width = numcols + (p_detected ? 2 : 0);
    const int perLine = print_flag ? codewordsPerLine() : width;
    int column = listColumn;
    // When printing, a row wider than perLine is split over several calls; for example width 12
    // with 9 a line lists columns 0–8, keeps listColumn 9, and the next call lists 9–11.
    for (int n = 0; column < width && n < perLine; ++column, ++n) {
        const long value = codewords[listRow * width + column];
        const char mark = codewordMark(listRow, column, width);
        if (xmlReport)
            appendf(display_string, " %c%ld", mark, value);
        else if (print_flag)
            appendf(display_string, " %c%03ld", mark, value);
        else
            appendf(display_string, "%c%3ld", mark, value);
        if (send_flag)
            appendf(display_string, ";");
    }
    // The row advances only once its last column is listed; otherwise listColumn records where the
    // next call resumes.
    if (column >= width) {
        ++listRow;
        listColumn = 0;
    } else {
        listColumn = column;
    }
    if (display_flag && std::strlen(display_string) > kDisplayLineLimit)
        display_string[kDisplayLineLimit] = '\0';
    return display_string;
}

int FormatStringToDisplay(char *buffer, const char *data, int buffer_len, int data_len)
{
    if (buffer == nullptr || data == nullptr)
        return 0;
    // A negative buffer_len takes the capacity from the buffer's current string, so buffer must
    // already hold a terminated string of the wanted size.
    const int capacity = buffer_len < 0 ? static_cast<int>(std::strlen(buffer)) + 1 : buffer_len;
    const int length = data_len < 0 ? static_cast<int>(std::strlen(data)) : data_len;
    if (capacity <= 0)
        return 0;
    const unsigned char *flags = dm_outFlags();
    int written = 0;
    auto put = [&](const char *text, int n) {
        for (int k = 0; k < n && written < capacity - 1; ++k)
            buffer[written++] = text[k];
    };
    // One byte is always kept for the terminator; a byte name that does not fit is cut off
    // partway.
    for (int i = 0; i < length && written < capacity - 1; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        // Printable ASCII is copied as is; any other byte becomes "<F1>" or the name
        // plain_byte_name gives it.
        if (b < 128 && std::isprint(b)) {
            buffer[written++] = static_cast<char>(b);
            continue;
        }
        char name[BYTE_NAME_SIZE];
        const int n = isCodeword128Fnc1(b, i, flags) ? std::snprintf(name, sizeof name, "<F1>")
                                                      : plain_byte_name(name, b);
        put(name, n);
    }
    buffer[written] = '\0';
    // The count excludes the terminator.
    return written;
}

char *FormatQRString()
{
    const char *message = GetQRMessage();
    const int length = GetQRMessageLength();
    int written = 0;
    // Zero bytes are dropped rather than ending the text; a null message gives an empty string.
    for (int i = 0; message != nullptr && i < length && written < kQrTextLimit; ++i)
        if (message[i] != '\0')
            display_string[written++] = message[i];
    display_string[written] = '\0';
    return display_string;
}

void paint_module(int a, int b)
{
    // Fills a pix_per_module square: the second argument picks the x band and the first the y
    // band.
    const int p = pix_per_module;
    for (int x = b * p; x < (b + 1) * p; ++x)
        for (int y = a * p; y < (a + 1) * p; ++y)
            image_bit(static_cast<unsigned>(x), static_cast<unsigned>(y), 1, 0, 0);
}

void paint_x_module(int a, int b)
{
    const int p = pix_per_module;
    // Module sides of 2 dots or fewer get no error mark.
    if (p <= 2)
        return;
    // Draws a diagonal of p - 2 dots, x rising as y falls.
    for (int k = 0; k < p - 2; ++k)
        image_bit(static_cast<unsigned>((b + 1) * p + 1 + k), static_cast<unsigned>(a * p - 1 - k), 2, 2, 2);
}

void print_dmx_symbol()
{
    // Aztec symbols are square, AztecSize modules a side; otherwise Data Matrix takes its column
    // and row totals from dmx_total_symbol_cols and dmx_total_symbol_rows.
    const bool aztec = az_decoded != nullptr;
    const int columns = aztec ? AztecSize() : dmx_total_symbol_cols(0);
    const int rows = aztec ? AztecSize() : dmx_total_symbol_rows(0);
    pix_per_module = printer_type() == PRINTER_TYPE_RECEIPT ? 4 : 10;
    // A symbol too large gets a printed message instead of a picture; a printer without SRP
    // support gets nothing.
    if (columns > MAX_PRINTED_MODULES || rows > MAX_PRINTED_MODULES) {
        print_buffer("Symbol image too large to print");
        return;
    }
    if (!printer_supports_srp())
        return;
    // The frame leaves a two-module margin on each side: a 20-module symbol on a receipt printer
    // gives (20 + 4) * 4 = 96 dots.
    const int frameRows = (rows + 4) * pix_per_module;
    const int frameWidth = (columns + 4) * pix_per_module;
    frame_origin(0, 0);
    frame_logical(static_cast<unsigned>(frameRows), static_cast<unsigned>(frameWidth));
    if (!frame_set(frameRows, frameWidth))
        return;
    const int inverted = dmx_inverted();
    // Aztec module coordinates run from -half to half about the centre, so half + i + 2 shifts
    // them into the margined frame.
    if (aztec) {
        const int half = columns / 2;
        for (int i = -half; i <= half; ++i)
            for (int j = -half; j <= half; ++j)
                if (dmx_new_color_of_module(i, j) != inverted)
                    paint_module(half + i + 2, half + j + 2);
    } else {
        // Data Matrix coordinates run from -1 to columns and rows, one module beyond the symbol on
        // each side; adding 2 puts -1 inside the margin. Error marks are drawn only here.
        for (int i = -1; i <= columns; ++i) {
            for (int j = -1; j <= rows; ++j) {
                // A module is painted dark when its colour differs from the inverted flag, so an
                // inverted symbol prints with its light modules dark.
                if (dmx_new_color_of_module(i, j) != inverted)
                    paint_module(i + 2, j + 2);
                if (dmx_module_error(i, j))
                    paint_x_module(i + 2, j + 2);
            }
        }
    }
    // The frame is freed only after it has been printed.
    frame_print();
    frame_free();
}

void print_bold_tall(int on)
{
    printer_emphasized_type(on);
    printer_double_height(on);
}

void file_print_quality_line(const char *text, const char *end)
{
    // Text and line end are filed as two appends, so a full page can keep the text without its
    // line end.
    AppendToPage(guiResults.printQualityParam, GUI_PRINT_QUALITY_SIZE, text);
    AppendToPage(guiResults.printQualityParam, GUI_PRINT_QUALITY_SIZE, end);
}

void put_percent_column(char *line)
{
    // Lines of 13 characters or fewer are left unchanged.
    if (std::strlen(line) > 13)
        line[13] = '%';
}

void put_verdict_words(char *line)
{
    // The pass mark is read before the line is padded and overwritten; a line that does not reach
    // column 18 counts as a fail.
    const bool pass = std::strlen(line) > 18 && line[18] == PASS_MARK;
    pad_line(line, 18);
    std::snprintf(line + 18, DISPLAY_STRING_SIZE - 18, "%s", pass ? "      Pass" : "      Fail");
}

void put_contrast_verdict(char *line)
{
    // The mark at 18 is read first because the reflectance text written from 16 covers it.
    const bool pass = std::strlen(line) > 18 && line[18] == PASS_MARK;
    const int light = graded_reflectance_tenths(gtmax) / 10;
    const int darkTenths = graded_reflectance_tenths(gtmin);
    pad_line(line, 16);
    // A dark reflectance under 11 % has one digit, so two blanks keep the verdict aligned: dark 95
    // tenths gives "(80/9)  Pass", dark 250 gives "(80/25) Pass".
    std::snprintf(line + 16, DISPLAY_STRING_SIZE - 16, "(%d/%d)%s", light, darkTenths / 10,
                  darkTenths < kLowReflectance ? (pass ? "  Pass" : "  Fail") : (pass ? " Pass" : " Fail"));
}

bool mil130_grading()
{
    const Settings &s = *currentSystemSetup;
    return s.PassGrade() == 5 || s.GrMil130m() != 0;
}

int graded_reflectance_tenths(unsigned grey)
{
    const Settings &s = *currentSystemSetup;
    // Specular or NewGrade grading converts with spec_to_refl; otherwise ad_to_refl.
    return s.SpecularMode() != 0 || s.NewGrade() != 0 ? spec_to_refl(static_cast<int>(grey))
                                                      : ad_to_refl(static_cast<int>(grey));
}

char quality_pass_letter()
{
    const Settings &s = *currentSystemSetup;
    // Under MIL-STD-130 grading the setting already holds the letter itself; with no pass grade
    // set the letter is 'C'.
    if (mil130_grading())
        return static_cast<char>(s.Mil130PassGrade());
    if (s.PassGrade() != 0)
        return NumToLetter(static_cast<float>(s.PassGrade()));
    return 'C';
}

void percent_param_line(int number, const char *subscript, const char *label, int value, char letter, char pass)
{
    // An empty subscript gives the plain numbered line instead of the subscripted one.
    if (subscript[0] != '\0')
        print_subscript_param(display_string, label, subscript, number, value, letter, pass, -1);
    else
        print_param(display_string, label, number, value, letter, pass, -1);
    put_percent_column(display_string);
}

void text_value_param_line(int number, const char *label, const char *value, char letter, char pass)
{
    print_param(display_string, label, number, 0, letter, pass, -1);
    char field[4];
    // The text is right-aligned and cut to three characters, then laid over columns 10 to 12
    // without its terminator, replacing the 0 that print_param wrote.
    std::snprintf(field, sizeof field, "%3.3s", value);
    std::memcpy(display_string + 10, field, 3);
}

void symbol_contrast_line(int number)
{
    const Settings &s = *currentSystemSetup;
    // The calibration is set from V0 and V1 before the contrast value is read.
    set_ansi_calibration(s.V0(), s.V1());
    const int v = dmx_sc_value();
    const char letter = dmx_letter_grade(DMX_PARAM_SC, v);
    print_param(display_string, s.NewGrade() != 0 ? "CC:" : "SC:", number, v, letter,
                mil130_grading() ? static_cast<char>(s.Mil130ExceptPassGrade()) : quality_pass_letter(), -1);
    put_percent_column(display_string);
    set_slot(guiResults.primary.sc, letter, v);
}

void modulation_margin_line(int number, bool modulation)
{
    GuiComponentResult &slot = guiResults.primary;
    const int g = modulation ? dmx_mod_letter_value() : dmx_refl_marg_letter_value();
    const char *label = modulation ? (currentSystemSetup->NewGrade() != 0 ? "CMOD:" : "MOD:") : "RM:";
    // Subscript a for modulation, b for reflectance margin.
    print_subscript_letter_param(number, modulation ? "a" : "b", label, g);
    std::snprintf(modulation ? slot.mod : slot.rm, sizeof slot.mod, "%c", grade_letter(g));
}

void print_overall_iso_grade(char letter, int g)
{
    const bool dpm = currentSystemSetup->NewGrade() != 0;
    char line[160];
    std::snprintf(line, sizeof line, "Overall %s Grade: %c(%d.0)", dpm ? "ISO29158" : "ISO15415", letter, g);
    // Only the heading line is bold and tall; the formal line gets the DPM prefix and the lighting
    // name whenever NewGrade is set, and is filed with a blank line after it.
    print_bold_tall(1);
    file_print_quality_line(line, "\r\n");
    print_buffer(line);
    print_bold_tall(0);
    formal_grade_line(line, sizeof line, g, dpm, dpm);
    file_print_quality_line(line, "\r\n\r\n");
    print_buffer(line);
    print_buffer(" ");
}

void anu_param_line(int number, char pass)
{
    const int anu = dmx_anu();
    const char letter = dmx_letter_grade(DMX_PARAM_AN, anu);
    print_param(display_string, "ANU:", number, 0, letter, pass, -1);
    char field[8];
    // ANU is in tenths of a percent; values outside 0–999 show "###".
    if (anu >= 1000 || anu < 0)
        std::snprintf(field, sizeof field, "%4s", "###");
    else
        std::snprintf(field, sizeof field, "%2d.%d", anu / 10, anu % 10);
    // Padding to 14 ensures columns 9 to 13 exist before the field is copied and '%' put at 13;
    // ANU 57 gives " 5.7".
    pad_line(display_string, 14);
    std::memcpy(display_string + 9, field, 4);
    put_percent_column(display_string);
    // The slot gets the rounded whole percent: (57 + 5) / 10 = 6.
    set_slot(guiResults.primary.anu, letter, (anu + 5) / 10);
}

void fpd_param_line(int number, int grade, char pass)
{
    char text[16];
    // Grade 3 shows "3.0" in the line and "<letter> (3)" in the slot.
    std::snprintf(text, sizeof text, "%d.0", grade);
    text_value_param_line(number, "FPD:", text, grade_letter(grade), pass);
    std::snprintf(text, sizeof text, "%c (%d)", grade_letter(grade), grade);
    put_text(guiResults.primary.fpd, sizeof guiResults.primary.fpd, text);
}

const char *general_label(int fixed_words, int phrase, const char *words)
{
    // With fixed_words the English words are used as given; otherwise report_phrase receives both
    // the phrase number and the words.
    return fixed_words != 0 ? words : report_phrase(phrase, words);
}

char *growth_line(bool horizontal, int fixed_words)
{
    if (horizontal)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s: %d%%", general_label(fixed_words, 57, "Horizontal BWG"),
                      dmx_hbwg(0));
    else
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s: %d%%", general_label(fixed_words, 103, "Vertical BWG"),
                      dmx_vbwg(0));
    return display_string;
}

void formal_grade_form(char *out, size_t size, int grade, bool dpmPrefix)
{
    const Settings &s = *currentSystemSetup;
    // Rounds the decoded aperture to the nearest ten and divides by ten: 62 gives 6, printed "06".
    const int aperture = (GetDecodedAperture() + 5) / 10;
    // A wavelength setting of 0 prints W and the broadband white LED note; otherwise the number
    // itself, as in "3.0/06/660".
    if (s.Wavelength() == 0)
        std::snprintf(out, size, "%s%d.0/%02d/W  Broadband White LED", dpmPrefix ? "DPM " : "", grade, aperture);
    else
        std::snprintf(out, size, "%s%d.0/%02d/%d", dpmPrefix ? "DPM " : "", grade, aperture, s.Wavelength());
}

const char *formal_lighting_name()
{
    const Settings &s = *currentSystemSetup;
    if (s.SpecularMode() != 0)
        return s.UseSaturatedImage() != 0 ? "90 (specular & saturated mode)" : "90 (specular mode)";
    // Code 128 gives "" here unless isDPMCamera is 3.
    return GetDPMLighting(selectedLights, "");
}

void formal_grade_line(char *out, size_t size, int grade, bool dpmPrefix, bool lighting)
{
    formal_grade_form(out, size, grade, dpmPrefix);
    const size_t used = std::strlen(out);
    // Specular mode appends the lighting even when lighting is false.
    if (currentSystemSetup->SpecularMode() != 0 || lighting)
        std::snprintf(out + used, size - used, "/%s", formal_lighting_name());
}

void print_aperture_and_x_notes(int x)
{
    const Settings &s = *currentSystemSetup;
    const bool dpm = s.NewGrade() != 0;
    // The aperture note appears only when automatic mode is on and did not decode.
    if (GetInAutoMode() && !GetAutoModeDecoded()) {
        print_buffer(" ");
        print_buffer("Symbol NOT decoded with aperture");
        print_buffer("equal to 80% of X dimension.");
    }
    // The HIBC note needs applicationStdMain, a checked application standard and CheckHIBC; the X
    // limit is 48 tenths of a mil under NewGrade, else 95.
    if (applicationStdMain != nullptr && applicationStdMain->IsAppStdNotChecked() == 0 && s.CheckHIBC() != 0 &&
        x < (dpm ? 48 : 95)) {
        char line[32];
        print_buffer(" ");
        print_buffer("FAIL: Symbol minimum X-dimension ");
        std::snprintf(line, sizeof line, "must be %d mil.", dpm ? 5 : 10);
        print_buffer(line);
    }
}

void print_pass_criterion(int pass, bool isoPass, bool aimPass)
{
    const char letter = NumToLetter(static_cast<float>(pass));
    char line[128];
    // Both grades passing gives a single PASS line; each grade that fails gets its own FAIL line,
    // so a double failure prints two.
    if (isoPass && aimPass) {
        std::snprintf(line, sizeof line, "Pass Criterion set to %d.0(%c) - PASS", pass, letter);
        print_buffer(line);
    }
    if (!isoPass) {
        std::snprintf(line, sizeof line, "FAIL (ISO15415 Grade less than %c)", letter);
        print_buffer(line);
    }
    if (!aimPass) {
        std::snprintf(line, sizeof line, "FAIL (AIM ISS Data Matrix (ISO/IEC 16022:2000) Grade less than %c)", letter);
        print_buffer(line);
    }
    print_buffer(" ");
}

void format_x_dimension(char *out, size_t size, const char *label, const char *separator, int x10)
{
    // Metric output divides the converted value by 100 and shows one decimal: 2540 gives "25.4
    // um". Otherwise 75 tenths gives "7.5 mil".
    if (currentSystemSetup->MetricSystem() != 0) {
        const unsigned m = ConvertToMetric(x10);
        std::snprintf(out, size, "%s%s%u.%u um", label, separator, m / 100, (m / 10) % 10);
    } else {
        std::snprintf(out, size, "%s%s%d.%d mil", label, separator, x10 / 10, x10 % 10);
    }
}

namespace {

// A codeword of the listings: "%4X" with the third column's blank a '0', a
// corrected one marked with printer_err_char in the second column.
void codeword_cell(int value, bool corrected, char *out)
{
    // Masked to 16 bits, the cell is always 4 characters; a one-digit value gets a leading zero in
    // column 2, so 0xA becomes "  0A".
    std::snprintf(out, 8, "%4X", static_cast<unsigned>(value) & 0xFFFFu);
    if (out[2] == ' ')
        out[2] = '0';
    if (corrected)
        out[1] = printer_err_char;
}

// The codewords in lines of eight; a codeword is marked when marks is set and
// it differs from the one read.
template <typename Line>
void codeword_listing(int count, const int *words, const int *read, bool marks, Line line)
{
    if (words == nullptr || read == nullptr)
        return;
    // Eight cells of 4 characters, plus the terminator, fit.
    char text[kCodewordsALine * 8 + 1] = "";
    int inLine = 0;
    for (int i = 0; i < count; ++i) {
        char one[8];
        codeword_cell(words[i], marks && words[i] != read[i], one);
        std::strcat(text, one);
        // A line is flushed after every eighth codeword and after the last; a count of 0 produces
        // no line.
        if (++inLine == kCodewordsALine || i == count - 1) {
            line(text);
            text[0] = '\0';
            inLine = 0;
        }
    }
}

void fixed_by_correction_line(char *out, size_t size)
{
    std::snprintf(out, size, "  %c=Fixed by Error Correction", printer_err_char);
}

}  // namespace

void fill_detail_pages(const char *heading, int count, const int *words, const int *read, bool marks)
{
    PageLines detail(guiResults.dataDetail, GUI_DATA_DETAIL_SIZE);
    detail.add("ASCII Values:");
    for (int k = 0; const char *line = dm_ascii_text_lines(k); ++k)
        detail.add(line);
    // The printer's special characters are set before codeword_cell uses printer_err_char for the
    // marks.
    if (marks)
        set_printer_special_chars();
    detail.add("");
    detail.add(heading);
    codeword_listing(count, words, read, marks, [&detail](const char *text) { detail.add(text); });
    if (marks) {
        char line[48];
        fixed_by_correction_line(line, sizeof line);
        detail.add(line);
    }
    // The advanced page has its own PageLines, so overflow of the data-detail page does not stop
    // it.
    PageLines advanced(guiResults.advDetails, GUI_ADV_DETAILS_SIZE);
    for (int k = 0; const char *line = modValueTextLines(k); ++k)
        advanced.add(line);
}

void print_ascii_values()
{
    printer_emphasized_type(1);
    print_buffer("ASCII Values:");
    printer_emphasized_type(0);
    // The ASCII lines print at pitch 12, then the pitch returns to 16.
    printer_pitch(12);
    for (int k = 0; const char *text = dm_ascii_text_lines(k); ++k)
        print_buffer(text);
    printer_pitch(16);
    print_buffer(" ");
}

void print_codeword_listing(const char *heading, int count, const int *words, const int *read, bool marks)
{
    printer_emphasized_type(1);
    print_buffer(heading);
    printer_emphasized_type(0);
    for (int i = 0; words != nullptr && read != nullptr && i < count; ++i) {
        char cell[8];
        codeword_cell(words[i], marks && words[i] != read[i], cell);
        // Eight codewords share a printed line.
        noNewLine = 1;
        print_buffer(cell);
        // A line ends after every eighth cell and after the last; a null words or read array
        // prints only the heading.
        if ((i + 1) % kCodewordsALine == 0 || i == count - 1)
            print_nl();
    }
    if (marks) {
        char line[48];
        fixed_by_correction_line(line, sizeof line);
        print_buffer(line);
    }
    print_nl();
    print_buffer(" ");
}

int ConvertToJIS(char *buffer, const char *text)
{
    int n = 0;
    for (; *text != '\0'; ++text) {
        // Each character takes two bytes, a zero byte first, and no terminator is written: "AB"
        // gives 0, 'A', 0, 'B' and returns 4, so buffer needs twice strlen(text) bytes.
        buffer[n++] = '\0';
        buffer[n++] = *text;
    }
    return n;
}
