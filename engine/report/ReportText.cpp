/*
 * Builds report text in the shared display_string buffer: numbered parameter lines, grade texts,
 * magnification and bar width gain texts, and decoded data wrapped at a set length with readable
 * names for unprintable bytes. Wrapped output flows from wrap_print through wrap_put_one_char or
 * wrapPutName into wrapStore, which hands each ended or full line to wrap_flush_last_line.
 * wrap_buf_index is the write position shared by these calls, and wrap_print resets it first.
 * Callers set the mode flags beforehand; the flags choose replacement bytes and entity escaping,
 * and decide whether anything is printed. Most builders overwrite display_string, so a caller must
 * use or copy its text before the next builder runs.
 */
#include "engine/report/ReportText.h"

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/qr/QrDriver.h"
#include "engine/report/ByteNames.h"
#include "engine/report/LineFormat.h"
#include "engine/report/OutputSink.h"
#include "engine/report/VerificationReport.h"
#include "engine/stacked/StackedReportServices.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The wrap builder also uses this as its pending line, so any other builder called in the middle
// of a wrap overwrites the unflushed text.
char display_string[DISPLAY_STRING_SIZE];
char text_display_string[TEXT_DISPLAY_STRING_SIZE];
const char letter_grades[8] = "FDCBAX-";
// Read in pairs by plain_byte_name: byte value v uses letters 2v and 2v+1, and only values below
// 32 are looked up.
const char control_char_letters[67] = "NUSHSTETEOENACBEBSHTLFVTFFCRSOSIDLD1D2D3D4NKSYEBCAEMSUESFSGSRSUSSP";
char printer_err_char = '*';
char printer_erase_char = '#';
unsigned char print_flag = 0;
unsigned char display_flag = 0;
unsigned char send_flag = 0;
unsigned char xmlReport = 0;
unsigned char gs1FuncFlag = 0;
int wrap_buf_index = 0;

namespace {

// print_letter_param prints "N/A" for this grade instead of a letter and pass mark.
constexpr int kGradeNotApplicable = 6;
constexpr int kPhraseMagnification = 65;
// Keeps one byte free so wrap_flush_last_line can always write the NUL at wrap_buf_index.
constexpr int kDefaultWrapLength = DISPLAY_STRING_SIZE - 1;
// Width used by word_wrap_print when the settings give no wrap length.
constexpr int kDefaultWordWrap = 33;

// Settings value, clamped: 0, a negative value or anything above 2999 gives 2999, while 40 stays
// 40. The clamp keeps wrapStore inside display_string.
int wrapLength()
{
    const int length = currentSystemSetup->WrapLen();
    return length <= 0 || length > kDefaultWrapLength ? kDefaultWrapLength : length;
}

// Returns the configured report phrase when the table and its entry both exist, otherwise the
// fallback; index must be valid for the table.
const char *phrase(int index, const char *fallback)
{
    return inputReportStrings != nullptr && inputReportStrings[index] != nullptr ? inputReportStrings[index]
                                                                                 : fallback;
}

// Inclusive range 15 to 19; these symbologies take their grades from the pdf_* helpers.
bool isStackedCode(int symbology)
{
    return symbology >= 15 && symbology <= 19;
}

// Grade in tenths into its two digits: 37 gives whole 3 and tenth 7.
void splitTenths(int tenths, int &whole, int &tenth)
{
    whole = tenths / 10;
    tenth = tenths % 10;
}

// Stores one character of the wrapped line; CR or LF ends the line, and so
// does reaching the wrap length.
void wrapStore(char ch)
{
    // The character is stored before the checks, so a CR or LF ends up as the last byte of the
    // flushed line.
    display_string[wrap_buf_index++] = ch;
    if (ch == '\r' || ch == '\n') {
        wrap_flush_last_line();
        return;
    }
    if (wrap_buf_index >= wrapLength()) {
        wrap_flush_last_line();
        // Only an explicit wrap length in plain print output adds an empty print_buffer call after
        // a full line; the default length, display mode and XML add none.
        if (currentSystemSetup->WrapLen() > 0 && display_flag == 0 && xmlReport == 0)
            print_buffer("");
    }
}

// Five XML-special characters map to their entities; any other character gives nullptr and is
// written as it is.
const char *xmlEntity(int ch)
{
    switch (ch) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
    }
}

// A bracketed name ("<F1>", "<GS>", "<xHH>") into the wrapped line. In XML
// mode a flush ends what the caller keeps, so a name that would not fit whole
// before the wrap length starts after the flush instead of being cut by it.
void wrapPutName(const char *name)
{
    if (xmlReport != 0) {
        // Counts each character as it will be written, so "<F1>" measures 4 + 1 + 1 + 4 = 10
        // columns once escaped.
        int length = 0;
        for (const char *p = name; *p != '\0'; ++p) {
            const char *entity = xmlEntity(*p);
            length += entity != nullptr ? static_cast<int>(std::strlen(entity)) : 1;
        }
        // Only a line that already holds text is flushed early; a name at the start of a line goes
        // through wrap_put_one_char unchanged.
        if (wrap_buf_index != 0 && wrap_buf_index + length > wrapLength())
            wrap_flush_last_line();
    }
    for (const char *p = name; *p != '\0'; ++p)
        wrap_put_one_char(*p);
}

bool isWordBreak(char c)
{
    // NUL counts as a break too, so an embedded NUL in the text can end a piece.
    return c == ' ' || c == '\r' || c == '\n' || c == '\0';
}

void printPiece(const char *text, int length)
{
    // Copies exactly length bytes into a temporary string, so print_buffer gets a terminated piece
    // and the caller's text is left as it is.
    print_buffer(std::string(text, static_cast<size_t>(length)).c_str());
}

bool printableFor(unsigned char b)
{
    // Display mode shows LF, CR, tab and form feed through replacement, while other modes pass
    // them through.
    if (display_flag && (b == '\n' || b == '\r' || b == '\t' || b == '\f'))
        return false;
    return (b < 128 && std::isprint(b)) || b == '\n' || b == '\r' || b == '\t' || b == '\f';
}

// Printer mode wins when both flags are set; 0 means no replacement, and the callers then copy or
// drop unprintable bytes.
char replacementFor()
{
    if (print_flag)
        return static_cast<char>(232);
    if (display_flag)
        return static_cast<char>(255);
    return 0;
}

}  // namespace

bool function_flag(const unsigned char *flags, int position)
{
    // Bounds-checked against DM_OUT_FLAGS_SIZE; a flag counts only when it is exactly 1.
    return flags != nullptr && position >= 0 && position < DM_OUT_FLAGS_SIZE && flags[position] == 1;
}

int primary_symbology()
{
    // 0 without a primary accumulator, which matches none of the symbology tests in
    // decoded_byte_name.
    return qm.primary_accum != nullptr ? qm.primary_accum->symbology : 0;
}

int plain_byte_name(char *out, unsigned value)
{
    // A control byte gets its two table letters in brackets: value 9 uses letters 18 and 19.
    if (value < 32)
        return std::snprintf(out, BYTE_NAME_SIZE, "<%c%c>", control_char_letters[2 * value],
                             control_char_letters[2 * value + 1]);
    // Other values give two hex digits, e.g. 200 gives "<xC8>".
    return std::snprintf(out, BYTE_NAME_SIZE, "<x%02X>", value & 0xFFu);
}

int decoded_byte_name(char *out, unsigned value, int position, bool wide, const unsigned char *flags)
{
    // Checks run in order and the first match wins. Value 29 at position 0 with its flag set
    // becomes "<F1>" before the control-byte rule can name it. 0x82 under symbology 6 gives
    // "<F2>", and a wide 0x8140 gives "<x8140>".
    const bool flagged = function_flag(flags, position);
    const int symbology = primary_symbology();
    if (value == 29 && position == 0 && flagged)
        return std::snprintf(out, BYTE_NAME_SIZE, "<F1>");
    if (value < 32)
        return plain_byte_name(out, value);
    // For a decoded Data Matrix, 0xE8 is named "<F1>" only at positions whose output flag is set.
    if (value == 0xE8 && d_decoded != nullptr && flagged)
        return std::snprintf(out, BYTE_NAME_SIZE, "<F1>");
    if (symbology == 6 && value >= 0x81 && value <= 0x84)
        return std::snprintf(out, BYTE_NAME_SIZE, "<F%u>", value - 0x80);
    if (value == 0x81 && symbology >= 14 && symbology <= 19 && flagged)
        return std::snprintf(out, BYTE_NAME_SIZE, "<F1>");
    if (wide)
        return std::snprintf(out, BYTE_NAME_SIZE, "<x%04X>", value & 0xFFFFu);
    return std::snprintf(out, BYTE_NAME_SIZE, "<x%02X>", value & 0xFFu);
}

void print_param(char *buffer, const char *label, int number, int value, char letter, char pass, int at)
{
    // The line is built in a local buffer and copied whole with its NUL, so buffer must hold up to
    // DISPLAY_STRING_SIZE bytes.
    char line[DISPLAY_STRING_SIZE];
    param_line_head(line, number, "", label, value, at, false);
    const int mark = param_mark(letter, pass);
    // A mark of 0 leaves the letter followed by two spaces, so the line keeps the same width.
    if (mark != 0)
        appendf(line, "  %c  %c", letter, mark);
    else
        appendf(line, "  %c  ", letter);
    std::memcpy(buffer, line, std::strlen(line) + 1);
}

void print_param_cgrade(char *buffer, const char *label, int number, int value, int cgrade, int threshold, int at)
{
    char line[DISPLAY_STRING_SIZE];
    param_line_head(line, number, "", label, value, at, false);
    // cgrade is in tenths: 27 prints "2.7" and, with threshold 30, fails with 'X'; 30 or more gets
    // PASS_MARK.
    appendf(line, "  %d.%d  %c", cgrade / 10, cgrade % 10, cgrade < threshold ? 'X' : PASS_MARK);
    std::memcpy(buffer, line, std::strlen(line) + 1);
}

void print_letter_param(int number, const char *label, int grade, int pass)
{
    const int threshold = letter_line_threshold(label, pass);
    // Fixed columns: the number and label start at column 0, the letter goes at 15 and the mark at
    // 18, and the text ends at 19. The 13 trailing spaces make those columns exist for short
    // labels.
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%d.%s             ", number, label);
    // These columns are blanked even when the number and label run past them, so a gap always
    // comes before the grade.
    display_string[11] = display_string[12] = display_string[13] = ' ';
    if (grade == kGradeNotApplicable) {
        std::snprintf(display_string + 15, DISPLAY_STRING_SIZE - 15, "N/A");
        return;
    }
    display_string[15] = grade_letter(grade);
    display_string[16] = ' ';
    display_string[17] = ' ';
    // letter_line_threshold turns label and pass into a grade; the line passes when grade is at
    // least that.
    display_string[18] = grade >= threshold ? PASS_MARK : 'X';
    display_string[19] = '\0';
}

void decode_grade_line(int number)
{
    // In auto mode without a decode the grade is 0 and DPM_Decode is not called.
    const int grade = GetInAutoMode() && !GetAutoModeDecoded() ? 0 : DPM_Decode();
    print_letter_param(number, "DECODE:", grade, currentSystemSetup->PassGrade());
}

void add_DECODE_grade_line()
{
    // Number 18 in the full parameter list; decode_grade_line takes any other number.
    decode_grade_line(18);
}

void mr_grade_line(int number, char pass)
{
    const Settings &s = *currentSystemSetup;
    // With NewGrade off the line is empty, and in specular mode it reads N/A with no value.
    if (s.NewGrade() == 0) {
        display_string[0] = '\0';
        return;
    }
    if (s.SpecularMode() != 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%d.MR:      N/A", number);
        return;
    }
    const int value = min_refl_value();
    print_param(display_string, "MR:", number, value, dmx_letter_grade(25, value), pass, -2);
    // The strlen guard keeps the '%' from landing past the end of a short line.
    if (std::strlen(display_string) > 13)
        display_string[13] = '%';
}

void add_MR_grade_line(int, char pass)
{
    // The first argument is ignored; the line is always numbered 19.
    mr_grade_line(19, pass);
}

char *print_text_ansi_grade_from_num(int whole, int tenth)
{
    // The letter comes from the rounded grade: 2.5 gives (25 + 5) / 10 = 3, and 2.4 gives 29 / 10
    // = 2, while the digits print unrounded.
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%c(%d.%d)", grade_letter((10 * whole + tenth + 5) / 10),
                  whole, tenth);
    return display_string;
}

char *print_text_ansi_grade(Quilmark *record)
{
    const Settings &s = *currentSystemSetup;
    // Without a record or accumulator the text is empty.
    const ANSI_Accum *a = record != nullptr ? record->current_accum : nullptr;
    if (a == nullptr) {
        display_string[0] = '\0';
        return display_string;
    }
    const int symbology = a->symbology;
    const ANSI_Profile &average = a->average_profile;
    const bool continuous = s.UseContinuousGrading() != 0;
    char letter;
    int whole = 0;
    int tenth = 0;
    // With UpcSupp 2 or 5, a symbology 1 to 4 record whose addon_flag is 0 gets 'F' with whole and
    // tenth left at 0.
    if ((s.UpcSupp() == 2 || s.UpcSupp() == 5) && record->addon_flag == 0 && symbology >= 1 && symbology <= 4) {
        letter = 'F';
    } else {
        // Magnification below 75 under CheckUCC 2 or 3 forces grade 0 and keeps the digits at 0.0.
        const bool magnificationFails = a->magnification < 75 && (s.CheckUCC() == 2 || s.CheckUCC() == 3);
        int index = average.scan_grade;
        if (magnificationFails)
            index = 0;
        else if (continuous)
            index = (average.scan_cgrade + 5) / 10;
        // Stacked symbologies return the pdf overall grade text, with no aperture or wavelength
        // suffix.
        if (isStackedCode(symbology)) {
            int32_t w = 0;
            int32_t t = 0;
            pdf_overall_grade_value(record, &w, &t);
            return print_text_ansi_grade_from_num(w, t);
        }
        letter = grade_letter(index);
        if (!magnificationFails)
            splitTenths(continuous ? average.scan_cgrade : average.scan_grade_tenths, whole, tenth);
    }
    // Serial output with a wavelength and spot size appends both. Spot 6 and wavelength 5 give
    // "B(3.2/06/5)"; a camera setup shows the report aperture divided by 10 in place of the spot.
    const int spot = s.SpotSize() & 0x7F;
    const int wavelength = s.Wavelength();
    if (send_flag && wavelength != 0 && spot != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%c(%d.%d/%02d/%d)", letter, whole, tenth,
                      s.Camera() != 0 ? linear_report_aperture(record) / 10 : spot, wavelength);
    else
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%c(%d.%d)", letter, whole, tenth);
    return display_string;
}

float GetLinearNumericGrade(Quilmark *record)
{
    const ANSI_Accum *a = record != nullptr ? record->current_accum : nullptr;
    if (a == nullptr)
        return 0.0f;
    // Non-stacked codes: tenths divided by 10, so 32 gives 3.2.
    if (!isStackedCode(a->symbology))
        return a->average_profile.scan_grade_tenths / 10.0f;
    const char uecLetter = pdf_uec_letter();
    // The letter becomes a number by 69 minus its code: 'A' gives 4 and 'D' gives 1, while 'F' is
    // set to 0.
    const float u = uecLetter == 'F' ? 0.0f : static_cast<float>(69 - uecLetter);
    float c;
    // A detected composite that is not stand-alone is graded by its component accumulator; the
    // result is the lower of the two grades.
    if (c_detected && !stand_alone_composite && record->component_accum != nullptr)
        c = record->component_accum->average_profile.scan_grade_tenths / 10.0f;
    else if (currentSystemSetup->UseContinuousGrading())
        c = a->average_profile.scan_cgrade / 10.0f;
    else
        c = a->average_profile.scan_grade_tenths / 10.0f;
    return u < c ? u : c;
}

char *na_string(const char *label, int kind)
{
    // kind 1 reads "not available" and any other kind "not applicable", e.g. "Contrast not
    // available.".
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s %s.", label,
                  kind == 1 ? "not available" : "not applicable");
    return display_string;
}

int budget_to_level(int budget)
{
    // Only budgets of the form 2^(n+1) - 2 map to a level n: 2 gives 1, 14 gives 3, 510 gives 8,
    // and anything else gives 0.
    switch (budget) {
    case 2: return 1;
    case 6: return 2;
    case 14: return 3;
    case 30: return 4;
    case 62: return 5;
    case 126: return 6;
    case 254: return 7;
    case 510: return 8;
    default: return 0;
    }
}

int mag_string(int plain)
{
    Settings &s = *currentSystemSetup;
    const ANSI_Accum *a = qm.current_accum;
    // In camera mode the four magnification factors in the settings are rewritten from
    // samples_per_pixel before use, and the short factors are the long ones divided by 16.
    if (s.Camera() != 0 && a != nullptr) {
        const uint32_t l = static_cast<uint32_t>(mil_to_count(1157) * a->samples_per_pixel);
        s.SetLmagFactor(l);
        s.SetRevLMagFactor(l);
        s.SetMagFactor(static_cast<uint16_t>(l / 16));
        s.SetRevMagFactor(static_cast<uint16_t>(l / 16));
    }
    const int symbology = a != nullptr ? a->symbology : 0;
    // Sum of four relative element widths; the fallback divides it by 52 for a percentage: a sum
    // of 52 gives (5200 + 26) / 52 = 100, and 26 gives 50.
    const int64_t relSum = int64_t{rel(29)} + rel(30) + rel(31) + rel(32);
    int64_t m = 0;
    if (symbology == 1 || symbology == 4) {
        const int64_t span = int64_t{scantime(57)} - scantime(2);
        // show_rforward selects the forward or the reverse factors to match the scan direction.
        const int64_t c = show_rforward() ? s.LmagFactor() : s.RevLMagFactor();
        const int64_t d = show_rforward() ? s.MagFactor() : s.RevMagFactor();
        if (c != 0)
            m = s.MagFactor() != 0 ? lint_div(static_cast<int>(span), static_cast<int>(c)) : span;
        else if (d != 0)
            m = lint_div(static_cast<int>(span >> precision_bits), static_cast<int>(d));
        else
            // The relative widths are whole mils already, as in the EAN-8
            // branch: shifting them again read a 100 % symbol as 6 %.
            m = (relSum * 100 + 26) / 52;
    } else if (symbology == 2) {
        const int64_t span = int64_t{scantime(31)} - scantime(2);
        const int64_t l = s.LmagFactor();
        const int64_t mf = s.MagFactor();
        // Adding half the divisor before dividing rounds to the nearest percent; with both factors
        // 0 the result stays 0 and prints "0%".
        if (l != 0)
            m = (span * 9300 / 48 + l / 2) / l;
        else if (mf != 0)
            m = (((span >> precision_bits) * 9100 + 23) / 46 + mf / 2) / mf;
    } else if (symbology == 3) {
        const int64_t span = int64_t{scantime(41)} - scantime(2);
        const int64_t l = s.LmagFactor();
        if (l != 0)
            m = ((span * 9100 + 31) / 63 + l / 2) / l;
        else
            m = (relSum * 100 + 26) / 52;
    }
    // The plain text uses a fixed label; otherwise the configurable phrase at index 65 is used.
    if (plain)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Magnification = %ld%%", static_cast<long>(m));
    else
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s = %ld%%",
                      phrase(kPhraseMagnification, "Magnification"), static_cast<long>(m));
    return static_cast<int>(m);
}

char *bwg_string(int absolute)
{
    const ANSI_Accum *a = qm.current_accum;
    const int symbology = a != nullptr ? a->symbology : 0;
    // Symbology 17 takes its percentage from show_updf_bwg, and the others from the accumulator's
    // bwg_sum.
    const int percent = symbology == 17 ? show_updf_bwg(0) : (a != nullptr ? a->bwg_sum : 0);
    if (absolute == 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "BWG= %-ld%%", static_cast<long>(percent));
        // Percentage text, e.g. "BWG= 12%", padded to 9 columns.
        pad_line(display_string, 9);
        return display_string;
    }
    long g;
    if ((symbology >= 5 && symbology <= 10) || symbology == 15 || symbology == 17) {
        int x = 0;
        // The nominal width is averaged over nominal_count, and with no count it stays 0, giving 0
        // gain.
        if (trad_profile != nullptr && trad_profile->nominal_count > 0)
            x = count_to_mil(trad_profile->nominal_sum / trad_profile->nominal_count);
        g = lint_div(percent * x, 10000);
    } else if (symbology == 12 || symbology == 13) {
        g = lint_div(percent * (symbology == 12 ? rss_nominal() : rss14L_nominal()), 10000);
    } else if (symbology >= 1 && symbology <= 4) {
        // These symbologies keep the absolute gain directly in bwg_second_sum.
        g = a->bwg_second_sum;
    } else {
        // Symbologies with no absolute gain get an empty string.
        display_string[0] = '\0';
        return display_string;
    }
    // g is in tenths of a mil and 0 shows as '+'. g = 15 prints "+1.5 MIL", or in metric 15 * 254
    // = 3810 hundredths, printed "+38.10 um".
    const char sign = g < 0 ? '-' : '+';
    g = std::labs(g);
    if (currentSystemSetup->MetricSystem() == 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "BWG= %c%-ld.%-d MIL", sign, g / 10,
                      static_cast<int>(g % 10));
    } else {
        const long hundredths = g * 254;
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "BWG= %c%-ld.%02d um", sign, hundredths / 100,
                      static_cast<int>(hundredths % 100));
    }
    pad_line(display_string, 12);
    return display_string;
}

void wrap_print(const char *data, int count)
{
    wrap_buf_index = 0;
    if (data == nullptr)
        return;
    // A negative count measures up to the first NUL.
    const int length = count < 0 ? static_cast<int>(std::strlen(data)) : count;
    const unsigned char *flags = dm_outFlags();
    // With Shift JIS on and a Data Matrix or QR decode present, each byte except a lone last one
    // is joined with the next into a 16-bit value. Position stays the index of the pair's first
    // byte.
    const bool joinPairs =
        currentSystemSetup->ShiftJis() != 0 && (d_decoded != nullptr || q_decoded != nullptr);
    for (int i = 0; i < length; ++i) {
        const int position = i;
        unsigned value = static_cast<unsigned char>(data[i]);
        const bool wide = joinPairs && i + 1 < length;
        if (wide)
            value = (value << 8) | static_cast<unsigned char>(data[++i]);
        if (value >= 0x20 && value <= 0x7E) {
            // A printable character at a GS1 function position is dropped and "<F1>" is written in
            // its place; under a Data Matrix decode its output flag must also be set.
            const bool gs1Position =
                ((gs1FuncFlag & 1) && position == 0) || ((gs1FuncFlag & 2) && position == 1);
            const bool flagOk = d_decoded == nullptr || function_flag(flags, position);
            if (gs1Position && flagOk) {
                wrapPutName("<F1>");
            } else {
                wrap_put_one_char(static_cast<int>(value));
            }
            continue;
        }
        // Aztec output passes bytes 0x80 to 0xFF through unnamed.
        if (value > 0x7F && value <= 0xFF && az_decoded != nullptr) {
            wrap_put_one_char(static_cast<int>(value));
            continue;
        }
        char name[BYTE_NAME_SIZE];
        decoded_byte_name(name, value, position, wide, flags);
        wrapPutName(name);
    }
    // Emits the last, partly filled line.
    wrap_flush_last_line();
}

void wrap_put_one_char(int ch)
{
    // Outside XML mode, and for characters with no entity, the byte goes straight to wrapStore.
    const char *entity = xmlReport ? xmlEntity(ch) : nullptr;
    if (entity == nullptr) {
        wrapStore(static_cast<char>(ch));
        return;
    }
    // An entity is never split over two lines, nor written past the buffer.
    const int length = static_cast<int>(std::strlen(entity));
    if (wrap_buf_index + length > wrapLength())
        wrap_flush_last_line();
    for (int i = 0; i < length; ++i)
        wrapStore(entity[i]);
}

void wrap_flush_last_line()
{
    // In XML mode nothing is printed: the terminated text stays in display_string, and after the
    // reset later characters overwrite it from column 0.
    display_string[wrap_buf_index] = '\0';
    if (wrap_buf_index != 0 && xmlReport == 0)
        print_mem(display_string, 0);
    wrap_buf_index = 0;
}

void word_wrap_print(const char *text, int length)
{
    if (text == nullptr)
        return;
    int width = currentSystemSetup->WrapLen();
    if (width <= 0)
        width = kDefaultWordWrap;
    // A width of at least 2 makes every piece at least one character long, so each pass advances
    // and the loop ends.
    if (width < 2)
        width = 2;
    int position = 0;
    int remaining = length;
    // Width 10 and "hello world again": column 9 is not a break, so the search back finds the
    // space at 5. It prints "hello" and skips the space, then prints "world", and the 5-character
    // tail prints whole.
    while (remaining >= width) {
        const char *piece = text + position;
        if (isWordBreak(piece[width - 1])) {
            printPiece(piece, width - 1);
            position += width;
            remaining -= width;
            continue;
        }
        int at = width - 2;
        while (at >= 0 && !isWordBreak(piece[at]))
            --at;
        if (at >= 0) {
            printPiece(piece, at);
            position += at + 1;
            remaining -= at + 1;
        } else {
            // No break in the window: a hard cut of width - 1 characters, with nothing skipped.
            printPiece(piece, width - 1);
            position += width - 1;
            remaining -= width - 1;
        }
    }
    if (remaining > 0)
        printPiece(text + position, remaining);
}

int make_printable_buffer(char *out, const char *data, int length)
{
    const char replacement = replacementFor();
    for (int i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        // Output length equals input length and no NUL is added; with no replacement mode, bytes
        // are copied unchanged.
        out[i] = printableFor(b) || replacement == 0 ? static_cast<char>(b) : replacement;
    }
    // A negative length writes nothing and returns 0.
    return length < 0 ? 0 : length;
}

int make_printable_string(char *out, const char *data, int length)
{
    const char replacement = replacementFor();
    int written = 0;
    // Stops at length or at the first NUL. With no replacement mode unprintable bytes are dropped,
    // so written can be less than length. out needs length + 1 bytes for the NUL.
    for (int i = 0; i < length && data[i] != '\0'; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (printableFor(b))
            out[written++] = static_cast<char>(b);
        else if (replacement != 0)
            out[written++] = replacement;
    }
    out[written] = '\0';
    return written;
}

char dec2hex(int n)
{
    // Only the low four bits count: 27 is 0x1B, giving 'B'.
    n &= 0xF;
    return static_cast<char>(n < 10 ? '0' + n : 'A' + n - 10);
}

char *itoa(int value, char *out, int base)
{
    if (base < 2 || base > 36) {
        out[0] = '\0';
        return out;
    }
    char digits[40];
    int n = 0;
    // The magnitude is negated in unsigned arithmetic, so the most negative int converts without
    // overflow.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        const unsigned d = magnitude % static_cast<unsigned>(base);
        // Digits above 9 are lowercase and are collected in reverse, then copied back in order
        // after an optional '-'. An invalid base gives an empty string.
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    int at = 0;
    if (value < 0)
        out[at++] = '-';
    while (n > 0)
        out[at++] = digits[--n];
    out[at] = '\0';
    return out;
}

int CountChars(long n)
{
    // Counts digits of the magnitude with no sign: -42 gives 2 and 0 gives 1, while 100000 or more
    // gives 0.
    if (n < 0)
        n = -n;
    if (n >= 100000)
        return 0;
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

void CopyString(char *out, const char *in, int length)
{
    // No NUL is appended; a length of 0 or less copies nothing.
    if (length > 0)
        std::memcpy(out, in, static_cast<size_t>(length));
}

void ReplaceCharacter(char *text, char from, char to)
{
    for (; *text != '\0'; ++text)
        if (*text == from)
            *text = to;
}

unsigned ConvertToMetric(int n)
{
    // Scales by 254, which is the inch-to-millimetre factor 25.4 times 10: 3 gives 762.
    return static_cast<unsigned>(n * 254);
}

float ConvertToMetricFloat(float x)
{
    return static_cast<float>(static_cast<double>(x) * 25.4);
}

int in_list(int k, const int *list, int n)
{
    // Returns 1 when num_codewords equals k + list[i] + 1 for some entry: k 10 with list {4, 9}
    // matches 15 or 20. A null list or n of 0 or less gives 0.
    if (list == nullptr)
        return 0;
    for (int i = 0; i < n; ++i)
        if (num_codewords == k + list[i] + 1)
            return 1;
    return 0;
}

void setup_element_info(Quilmark *record)
{
    // trad_profile comes first and the record's current profile is the fallback; without a plot
    // nothing is set.
    ANSI_Profile *p = trad_profile;
    if (p == nullptr && record != nullptr && record->current_accum != nullptr)
        p = record->current_accum->current_profile;
    if (p == nullptr || p->plot == nullptr)
        return;
    set_rdir(p->profile_direct, p->plot->edge_positions, p->plot->first_element, p->plot->last_element,
             p->scan_direction);
}

void set_printer_special_chars()
{
    // Restores the same marks the globals start with.
    printer_err_char = '*';
    printer_erase_char = '#';
}

void check_cbar_data(char *data)
{
    if (data == nullptr || data[0] == '\0')
        return;
    // Only the first and last characters change case: CBarCaps 1 raises them and any other value
    // lowers them, so "aBCd" becomes "ABCD" or "aBCd". A one-character string is handled once
    // through the break.
    const bool capitals = currentSystemSetup->CBarCaps() == 1;
    const size_t last = std::strlen(data) - 1;
    for (size_t i : {size_t{0}, last}) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (capitals && c >= 'a' && c <= 'z')
            data[i] = static_cast<char>(c - 'a' + 'A');
        else if (!capitals && c >= 'A' && c <= 'Z')
            data[i] = static_cast<char>(c - 'A' + 'a');
        if (last == 0)
            break;
    }
}
