/*
 * Builds the element tables of a linear symbol as text lines. print_report_elements picks a line
 * function by symbology code and runs it once with dev at 0 for widths and once with dev at 1 for
 * deviations, either printing each line or only building it. run_lines stops at the first null
 * line and prints display_string, so the builders and the summary all share that one buffer. While
 * doTradParams is 1, the UPC/EAN deviations computed here also feed the traditional statistics.
 * The width summary, the plain width list of a scan and the UPC/EAN tolerance rest on the same
 * width services.
 */
#include "engine/report/ElementWidthReport.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Code128.h"
#include "engine/linear/Code39.h"
#include "engine/linear/Code93.h"
#include "engine/linear/Codabar.h"
#include "engine/linear/Interleaved2of5.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/UpcEan.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/LinearReport.h"
#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"

// Read by upc_deviations. The general characteristics report sets it to 1 around an unprinted
// element run and back to 0 afterwards.
unsigned char doTradParams = 0;
// Selects the heading and values every line builder produces. print_report_elements leaves it at
// whichever pass ran last.
int dev = 0;

namespace {

// Number of leading scans element_summary_profile searches for one with decoded data.
constexpr int kSummaryScans = 10;
// The width list flushes a line once it passes this many characters: eight three-character entries
// such as 12 and a space make 24, and then the line prints.
constexpr int kWidthLineLength = 23;
// The width list stops taking elements once its running character count, LEFT line included,
// passes this.
constexpr int kWidthListLimit = 1950;
// Row labels of the summary, indexed by kind - 1.
const char *const stat_names[3] = {"MIN", "AVE", "MAX"};

bool metric()
{
    return currentSystemSetup->MetricSystem() != 0;
}

// Width from rel, multiplied by 25.4 and truncated in metric mode: 7 gives 1778 / 10 = 177.
int report_width(int element)
{
    const int width = rel(element);
    return metric() ? width * 254 / 10 : width;
}

// Line 0 is the heading of the pass, then the formatter's lines.
char *heading_or_line(int n, const char *widths, const char *deviations, char *line)
{
    // Callers evaluate the line argument before this runs, so they pass null for n 0 rather than
    // calling a formatter with index -1.
    if (n == 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s", dev == 0 ? widths : deviations);
        return display_string;
    }
    return line;
}

// These adapters give each builder the three-argument ElementLineFunction shape and drop the
// arguments it does not take.
char *c39_lines(int n, int, int)
{
    return c39_element_text_lines(n);
}

char *cbar_lines(int n, int, int)
{
    return cbar_element_text_lines(n);
}

char *i25_lines(int n, int a, int b)
{
    return i25_element_text_lines(n, a, b);
}

char *c93_lines(int n, int, int b)
{
    return c93_element_text_lines(n, b);
}

char *c128_lines_of(int n, int, int b)
{
    return c128_element_text_lines(n, b);
}

char *upc_lines(int n, int a, int)
{
    // The a argument, the magnification argument of the general report, becomes the UPC builder's
    // b.
    return upc_element_text_lines(n, a);
}

// Where the parts of a UPC/EAN table stand: the left characters on lines 2
// to leftLast (character n - leftShift), the centre guard (line 0: none),
// the right characters up to the right guard's line (character n -
// rightShift), the right or end guard.
struct UpcTable {
    int leftLast, leftShift, centre, rightShift, guard;
};

const UpcTable *upc_table(int symbology)
{
    static const UpcTable upcA = {7, 2, 8, 3, 15};
    static const UpcTable upcE = {7, 1, 0, 0, 8};
    static const UpcTable ean8 = {5, 2, 6, 3, 11};
    static const UpcTable ean13 = {7, 1, 8, 2, 15};
    // Only codes 1 to 4 have a table. Any other code yields null, which ends the UPC builder at
    // its first call.
    switch (symbology) {
    case 1: return &upcA;
    case 2: return &upcE;
    case 3: return &ean8;
    case 4: return &ean13;
    default: return nullptr;
    }
}

// The UPC decode column of a deviation line: the decodability of the line's
// position (left guard 0 to right guard 14) when the decode values are
// valid, else empty. The XML section leaves it out: its deviation stream
// pairs every number with an element.
const char *upc_decode_column(int position, char *column, size_t size)
{
    // The column starts empty, so the XML section and the case of invalid decode values get a
    // blank column.
    column[0] = '\0';
    if (xmlReport == 0 && show_upc_dec(-1) != 0)
        std::snprintf(column, size, "%2d", show_upc_dec(position));
    return column;
}

// Deviations of count elements from first, in tenths of a mil: each width
// against its nominal count at the magnification of the reference elements
// (their sample counts against the count of refWidth thirteenths of a module
// at 100 %). nominal[k] is element k's width in thirteenths of a module.
void upc_deviations(int first, int count, int refFirst, int refCount, int refWidth, const int *nominal,
                    long *out)
{
    // Sums the measured reference elements. refWidth gives the modules they should span in
    // thirteenths (26 = two modules, 91 = a seven-module character), and comparing the two gives
    // the print magnification as a percentage.
    int refSum = 0;
    for (int k = 0; k < refCount; ++k)
        refSum += count_rel(refFirst + k);
    const int reference = mil_to_count(refWidth);
    // A zero reference count makes the magnification 0, so every expected width is 0 instead of a
    // division by zero.
    const double magnification = reference != 0 ? refSum * 100.0 / reference : 0.0;
    for (int k = 0; k < count; ++k) {
        // The expected width is in counts times the percentage, a hundredfold scale. Divided by
        // ten, it meets 10 * count_rel on the same tenfold scale before the conversion.
        const int expected = static_cast<int>(mil_to_count(nominal[k]) * magnification + 0.5);
        const int deviation = count_to_mil(10 * count_rel(first + k) - (expected + 50) / 10);
        // Runs with doTradParams at 0 leave the traditional statistics untouched.
        if (doTradParams == 1)
            add_bar_deviation(deviation);
        out[k] = deviation;
    }
}

// Summary layout by code: 6 and 9 get four bar and four space module columns, 5, 7 and 8 get
// narrow and wide columns, and other codes print no summary table.
bool module_layout(int symbology)
{
    return symbology == 6 || symbology == 9;
}

bool narrow_wide_layout(int symbology)
{
    return symbology == 5 || symbology == 7 || symbology == 8;
}

// Stops at the first null line. It prints display_string rather than the returned pointer, so a
// builder must leave its line there.
void run_lines(ElementLineFunction lines, int print, int a, int b)
{
    for (int n = 0; lines(n, a, b) != nullptr; ++n)
        if (print)
            print_buffer(display_string);
}

}  // namespace

// Line n > 0 shows character n - 1, and the formatter picks widths or deviations from dev.
char *c39_element_text_lines(int n)
{
    return heading_or_line(n, "CHAR BAR SPC BAR SPC BAR SPC BAR SPC BAR", "CHAR    BAR   SPC   BAR   SPC   BAR",
                           n > 0 ? format_c39_char_info(n - 1, dev) : nullptr);
}

char *cbar_element_text_lines(int n)
{
    return heading_or_line(n, "CHAR BAR SPC BAR SPC BAR SPC BAR", "CHAR    BAR   SPC   BAR   SPC   BAR",
                           n > 0 ? format_cbar_char_info(n - 1, dev) : nullptr);
}

char *i25_element_text_lines(int n, int, int b)
{
    static const char kHeading[] = "CHAR BAR SPC BAR SPC BAR SPC BAR SPC BAR SPC";
    return heading_or_line(n, kHeading, kHeading, n > 0 ? format_i25_char_info(n - 1, dev, b) : nullptr);
}

char *c93_element_text_lines(int n, int)
{
    static const char kHeading[] = "CHAR      BAR   SPC   BAR   SPC   BAR   SPC";
    return heading_or_line(n, kHeading, kHeading, n > 0 ? format_c93_char_info(n - 1, dev) : nullptr);
}

char *c128_element_text_lines(int n, int)
{
    static const char kHeading[] = "CHAR   BAR  SPC  BAR  SPC  BAR  SPC";
    // The formatter builds its line in display_string.
    return heading_or_line(n, kHeading, kHeading,
                           n > 0 && format_c128_char_info(n - 1, dev) != nullptr ? display_string : nullptr);
}

char *upc_element_text_lines(int n, int b)
{
    mag_string(b);
    const ANSI_Accum *accum = qm.current_accum;
    // With no accumulator the code reads 0, which has no table, so the builder returns null at
    // once.
    const UpcTable *t = upc_table(accum != nullptr ? accum->symbology : 0);
    // n runs from 0 (the heading) to the guard line; any other n ends the table.
    if (t == nullptr || n < 0 || n > t->guard)
        return nullptr;
    const bool metric = currentSystemSetup->MetricSystem() != 0;
    char *out = display_string;
    const size_t size = DISPLAY_STRING_SIZE;
    if (n == 0) {
        std::snprintf(out, size, "CHAR SPC  BAR  SPC  BAR  SPC%s", show_upc_dec(-1) != 0 ? "  DEC" : "");
        return out;
    }
    // UPC-E is told apart by its missing centre guard.
    const bool upce = t->centre == 0;
    const bool endGuard = n == t->guard;
    const bool left = n >= 2 && n <= t->leftLast;
    const bool right = !upce && n > t->centre && n < t->guard;
    // Elements of the line: 1-3 the left guard, 4(n - 1) on for a left
    // character, the centre and the end guard, 4n - 3 on for a right
    // character and the right guard.
    int first;
    int count;
    if (n == 1) {
        first = 1;
        count = 3;
    } else if (left || n == t->centre || (upce && endGuard)) {
        first = 4 * (n - 1);
        count = n == t->centre ? 5 : (upce && endGuard) ? 6 : 4;
    } else {
        first = 4 * n - 3;
        count = endGuard ? 3 : 4;
    }
    // Guard lines take character 0 and show no character.
    const int character = left ? show_decode_data_char(n - t->leftShift)
                               : right ? show_decode_data_char(n - t->rightShift) : 0;

    if (dev == 0) {
        long w[6];
        for (int k = 0; k < count; ++k)
            w[k] = metric ? rel(first + k) * 254 / 10 : rel(first + k);
        if (n == 1)
            std::snprintf(out, size, "LGB:      %3ld  %3ld  %3ld", w[0], w[1], w[2]);
        else if (n == t->centre)
            std::snprintf(out, size, "CGB: %3ld  %3ld  %3ld  %3ld  %3ld", w[0], w[1], w[2], w[3], w[4]);
        else if (upce && endGuard)
            std::snprintf(out, size, "RGB: %3ld  %3ld  %3ld  %3ld", w[0], w[1], w[2], w[3]);
        else if (endGuard)
            std::snprintf(out, size, "RGB:      %3ld  %3ld  %3ld", w[0], w[1], w[2]);
        else if (left)
            std::snprintf(out, size, "%c :  %3ld  %3ld  %3ld  %3ld", character, w[0], w[1], w[2], w[3]);
        else
            std::snprintf(out, size, "%c :       %3ld  %3ld  %3ld  %3ld", character, w[0], w[1], w[2], w[3]);
        return out;
    }

    // Nominal widths in thirteenths of a module: a module for each guard
    // element, the number set's widths for a character. Right-hand
    // characters (number set C) have the widths of number set A in reading
    // order.
    int nominal[6] = {13, 13, 13, 13, 13, 13};
    if (left || right) {
        const int digit = character - '0';
        const int bit = upce ? n - 1 : 7 - n;
        const int odd = right ? 1 : (static_cast<uint8_t>(ean_parity) >> bit) & 1;
        for (int k = 0; k < 4; ++k)
            nominal[k] = upc_el_width(digit, odd, 0, k);
    }
    long d[6];
    // Reference elements by line: the left guard measures its second and third elements against
    // two modules, and the centre guard its first four against four. The UPC-E end guard measures
    // all six against six, the right guard its first two against two, and a character all four
    // against seven modules.
    if (n == 1)
        upc_deviations(first, count, first + 1, 2, 26, nominal, d);
    else if (n == t->centre)
        upc_deviations(first, count, first, 4, 52, nominal, d);
    else if (upce && endGuard)
        upc_deviations(first, count, first, 6, 78, nominal, d);
    else if (endGuard)
        upc_deviations(first, count, first, 2, 26, nominal, d);
    else
        upc_deviations(first, count, first, 4, 91, nominal, d);
    // Each value in tenths of a mil as "%4.1f", or in micrometres as "%3ld".
    char v[6][24];
    for (int k = 0; k < count; ++k) {
        // Tenths of a mil times 2.54 give micrometres: 10 tenths gives 2540 / 100 = 25.
        if (metric)
            std::snprintf(v[k], sizeof v[k], "%3ld", d[k] * 254 / 100);
        else
            std::snprintf(v[k], sizeof v[k], "%4.1f", d[k] / 10.0);
    }
    char column[16];
    upc_decode_column(n - 1, column, sizeof column);
    // The UPC-E end guard fills its line with six values and shows no decode column.
    if (n == 1)
        std::snprintf(out, size, "LGB:     %s %s %s       %s", v[0], v[1], v[2], column);
    else if (n == t->centre)
        std::snprintf(out, size, "CGB:%s %s %s %s %s  %s", v[0], v[1], v[2], v[3], v[4], column);
    else if (upce && endGuard)
        std::snprintf(out, size, "RGB:%s %s %s %s %s %s", v[0], v[1], v[2], v[3], v[4], v[5]);
    else if (endGuard)
        std::snprintf(out, size, "RGB:     %s %s %s       %s", v[0], v[1], v[2], column);
    else if (left)
        std::snprintf(out, size, "%c : %s %s %s %s       %s", character, v[0], v[1], v[2], v[3], column);
    else
        std::snprintf(out, size, "%c :      %s %s %s %s  %s", character, v[0], v[1], v[2], v[3], column);
    return out;
}

ElementLineFunction element_line_function(int symbology)
{
    // Codes 1 to 4, the UPC/EAN family, share one builder. Codes outside 1 to 9 have no element
    // lines.
    switch (symbology) {
    case 5: return c39_lines;
    case 6: return c128_lines_of;
    case 7: return i25_lines;
    case 8: return cbar_lines;
    case 9: return c93_lines;
    case 1:
    case 2:
    case 3:
    case 4: return upc_lines;
    default: return nullptr;
    }
}

bool element_deviations_off(int symbology)
{
    return symbology == 7 && (currentSystemSetup->I25Alg() & 1) != 0;
}

const ANSI_Profile *element_summary_profile(const ANSI_Accum *accum)
{
    for (int s = 0; s < kSummaryScans; ++s) {
        const ANSI_Profile *p = linear_scan_profile(accum, s);
        if (p != nullptr && p->decoded_data[0] != '\0')
            return p;
    }
    return nullptr;
}

int element_summary_value(const TradStats &record, int kind)
{
    if (record.count <= 0)
        return 0;
    switch (kind) {
    case 1: return record.minimum;
    // The average is rounded half up: a total of 25 over 4 gives (25 + 2) / 4 = 6.
    case 2: return (record.total + record.count / 2) / record.count;
    case 3: return record.maximum;
    default: return 0;
    }
}

void print_report_elements(Quilmark *record, int print, int a, int b)
{
    // Element info is set up before anything is built, even when the code then turns out to have
    // no lines.
    setup_element_info(record);
    if (print)
        element_summary_report(record);
    const ANSI_Accum *accum = record->current_accum;
    const int code = accum != nullptr ? accum->symbology : 0;
    // Codes outside 1-9, and code 6 while do_tassimo is set, produce no element tables.
    if (code < 1 || code > 9 || (code == 6 && do_tassimo))
        return;
    const ElementLineFunction lines = element_line_function(code);
    if (lines == nullptr)
        return;
    // The widths pass runs first. The builders read dev, so it must be set before each run.
    dev = 0;
    if (print) {
        printer_emphasized_type(1);
        print_buffer("Element Sizes:");
        printer_emphasized_type(0);
        printer_pitch(12);
    }
    run_lines(lines, print, a, b);
    // When deviations are off, dev stays 0.
    if (element_deviations_off(code))
        return;
    dev = 1;
    if (print) {
        print_buffer(" ");
        printer_pitch(16);
        printer_emphasized_type(1);
        print_buffer("Element Deviations");
        printer_emphasized_type(0);
        printer_pitch(12);
    }
    run_lines(lines, print, a, b);
    if (print)
        printer_pitch(16);
}

void element_summary_report(Quilmark *record)
{
    const ANSI_Accum *accum = record->current_accum;
    const ANSI_Profile *p = element_summary_profile(accum);
    // With no decoded scan among the first ten, or with deviations off, nothing prints, not even a
    // blank line.
    if (p == nullptr || element_deviations_off(accum->symbology))
        return;
    const int code = accum->symbology;
    print_buffer(" ");
    if (module_layout(code)) {
        printer_emphasized_type(1);
        print_buffer("Element Width Summary");
        printer_emphasized_type(0);
        printer_pitch(12);
        print_buffer("    --BAR MODULES--  -SPACE MODULES-");
        print_buffer("     1   2   3   4    1   2   3   4");
        print_buffer("    --- --- --- ---  --- --- --- ---");
        for (int kind = 1; kind <= 3; ++kind) {
            char row[48];
            // Label at column 0, bar module m at 4 + 4m, space module m at 20 + 4m; the row is cut
            // at column 36.
            std::memset(row, ' ', sizeof row);
            std::memcpy(row, stat_names[kind - 1], 3);
            char cell[16];
            for (int m = 0; m < 4; ++m) {
                std::snprintf(cell, sizeof cell, "%3d ", element_summary_value(p->bar_stats[m], kind));
                std::memcpy(row + 4 + 4 * m, cell, 4);
                std::snprintf(cell, sizeof cell, "%3d ", element_summary_value(p->space_stats[m], kind));
                std::memcpy(row + 20 + 4 * m, cell, 4);
            }
            row[20] = ' ';
            row[36] = '\0';
            print_buffer(row);
        }
    } else if (narrow_wide_layout(code)) {
        printer_emphasized_type(1);
        print_buffer("Element Width Summary");
        printer_emphasized_type(0);
        printer_pitch(12);
        print_buffer("    ---BAR ELEMENTS---   ---SPACE ELEMENTS---");
        print_buffer("      Narrow    Wide         Narrow   Wide");
        print_buffer("      ------    ----         ------   ----");
        for (int kind = 1; kind <= 3; ++kind) {
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s     %3d     %3d            %3d    %3d",
                          stat_names[kind - 1], element_summary_value(p->bar_stats[0], kind),
                          element_summary_value(p->bar_stats[1], kind), element_summary_value(p->space_stats[0], kind),
                          element_summary_value(p->space_stats[1], kind));
            // The AVE row prints emphasised.
            if (kind == 2)
                printer_emphasized_type(1);
            print_buffer(display_string);
            if (kind == 2)
                printer_emphasized_type(0);
        }
    }
    // Codes of neither layout, such as 1 to 4, reach here having printed only the opening blank
    // line.
    print_buffer(" ");
    printer_pitch(16);
}

void element_report(Quilmark *record)
{
    printer_emphasized_type(1);
    printer_double_height(1);
    print_buffer(metric() ? "Bar/Space Width (in micro meters)" : "Bar/Space Width");
    printer_emphasized_type(0);
    printer_double_height(0);
    // Element info is set up after the heading, so the heading prints even when no plot is
    // available.
    setup_element_info(record);
    const ANSI_Profile *first = linear_scan_profile(record->current_accum, 0);
    if (first == nullptr || first->plot == nullptr)
        return;
    // Elements 0 and count print as LEFT and RIGHT; elements 1 to count - 1 go in the list.
    const int count = first->plot->last_element - first->plot->first_element;
    if (count < 1)
        return;
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "LEFT: %d", report_width(0));
    print_buffer(display_string);
    int total = static_cast<int>(std::strlen(display_string));
    char line[64];
    int length = 0;
    line[0] = '\0';
    // Once more than 1950 characters have gone out, the remaining widths are dropped, but RIGHT
    // still prints.
    for (int i = 1; i < count && total <= kWidthListLimit; ++i) {
        char width[16];
        const int digits = std::snprintf(width, sizeof width, "%d ", report_width(i)) - 1;
        // digits + 2 bytes copy the number, its space and the terminator, which keeps line a valid
        // string; length advances past the space only.
        std::memcpy(line + length, width, static_cast<size_t>(digits) + 2);
        length += digits + 1;
        total += digits + 1;
        if (length > kWidthLineLength) {
            print_buffer(line);
            length = 0;
            line[0] = '\0';
        }
    }
    if (length > 0)
        print_buffer(line);
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "RIGHT: %d", report_width(count));
    print_buffer(display_string);
    print_buffer("");
    print_buffer("");
}

void CalculateUPCTols(int, int)
{
    // Percentage magnification. t is the nominal module in tenths of a mil, 130 at 100 %. At 100 %
    // the tolerance is 130 - 90 = 40. At 200 %, t is 260, and 260 * 0.47 - 22 = 100.2 truncates to
    // 100. Neither parameter is read.
    const int magnification = get_mag_percentage();
    const int t = 130 * magnification / 100;
    const int tolerance = magnification <= 100 ? t - 90 : static_cast<int>(t * 0.47 - 22);
    add_trad_tol(tolerance);
    // Nominal module in counts: mil_to_count of thirteen times the percentage, divided by ten.
    add_trad_nominal(mil_to_count(13 * magnification) / 10);
}

int general_element_report(char *buffer, const char *end, const char *characters, int count)
{
    char *out = buffer;
    // Formats at out within the room left. On truncation, out stops on the last byte, where
    // snprintf put the terminator, so later writes see room 1 and only rewrite that terminator.
    auto write = [&](const char *format, auto... widths) {
        const long room = end - out;
        if (room <= 0)
            return;
        const int n = std::snprintf(out, size_t(room), format, widths...);
        if (n > 0)
            out += n < room ? n : room - 1;
    };
    auto width = [](int element) { return static_cast<unsigned long>(rel(element)); };
    bool characterLines = true;
    // Character lines need 50 bytes of room. After the first refusal, every later character line
    // is skipped as well, while the guard lines still write.
    auto character = [&](char c, int first) {
        characterLines = characterLines && end - out >= 50;
        if (characterLines)
            write("%c: %lu %lu %lu %lu\n", c, width(first), width(first + 1), width(first + 2), width(first + 3));
    };
    // The first count / 2 characters sit left of the centre guard. Count 12 puts them on elements
    // 4-27, the centre guard on 28-32, the rest on 33-56 and the right guard on 57-59. An odd
    // count such as 13 puts the extra character on the right.
    const int left = count / 2;
    write("LGB: %lu %lu %lu\n", width(1), width(2), width(3));
    for (int k = 0; k < left; ++k)
        character(characters[k], 4 + 4 * k);
    const int centre = 4 + 4 * left;
    write("CGB: %lu %lu %lu %lu %lu\n", width(centre), width(centre + 1), width(centre + 2), width(centre + 3),
          width(centre + 4));
    for (int k = left; k < count; ++k)
        character(characters[k], centre + 5 + 4 * (k - left));
    const int guard = centre + 5 + 4 * (count - left);
    write("RGB: %lu %lu %lu\n", width(guard), width(guard + 1), width(guard + 2));
    // Bytes written, not counting the terminator.
    return int(out - buffer);
}
