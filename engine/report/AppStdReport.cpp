/*
 * Builds the application-standard, GS1 data format, application-check and coupon sections of the
 * printed report through print_buffer and the printer style toggles. Much of the text passes
 * through the shared display_string, which each later producer overwrites, so a value must be
 * printed or copied before the next call that fills it. The GS1 section reads the current
 * accumulator (this_accum) and the global gs1FuncFlag, and switches both temporarily to handle a
 * composite's secondary data. In serial mode the GS1 rows are reshaped and sent with rs232_send
 * instead of being printed. Coupon lines come from the last eleven digits of the UPC-A or EAN-13
 * main data.
 */
#include "engine/report/AppStdReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationFormats.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/appstd/Gs1ReportChecker.h"
#include "QuilmarkCore/Quilmark.h"
#include "engine/device/SerialOutput.h"
#include "engine/report/GuiResults.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/report/CouponValues.h"
#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"

namespace {

// A field's printable data can be five times as long as the data.
constexpr size_t LINE_SIZE = 3000;
// Title characters that fit before the data column with a blank after them.
constexpr size_t TITLE_WIDTH = 15;

// One row of a standard's table. A title too long for its column stands on
// a line of its own above the row, so that it never runs into the data.
void print_table_row(const char *title, const char *data, const char *verdict)
{
    // A title longer than TITLE_WIDTH (say 20 characters) is printed alone, and the row then goes
    // out with an empty title.
    if (std::strlen(title) > TITLE_WIDTH) {
        print_buffer(title);
        title = "";
    }
    print_buffer(table_line(title, data, verdict).c_str());
}

}  // namespace

void CreateApplicationStandardReport()
{
    // Nothing is printed when there is no checker, or when the checker says the standard was not
    // checked.
    if (applicationStdMain == nullptr || applicationStdMain->IsAppStdNotChecked() != 0)
        return;
    ApplicationStdMain &checker = *applicationStdMain;
    // Three LINE_SIZE buffers are reused for every row, and each getter is given the buffer's
    // size.
    std::vector<char> line(LINE_SIZE, 0);
    print_buffer(" ");
    printer_emphasized_type(1);
    std::snprintf(line.data(), line.size(), "%s: %s", checker.GetAppStdHeader(),
                  checker.AppStdFailed() != 0 ? "FAIL" : "PASS");
    print_buffer(line.data());
    printer_emphasized_type(0);
    print_buffer(" ");

    std::vector<char> data(LINE_SIZE, 0);
    std::vector<char> verdict(LINE_SIZE, 0);
    // Header indexes 0, 1 and 2 give the title, data and verdict parts. The header row prints only
    // when the verdict part is not empty.
    line[0] = data[0] = verdict[0] = 0;
    checker.CreateHeaderString(0, line.data(), line.size());
    checker.CreateHeaderString(1, data.data(), data.size());
    checker.CreateHeaderString(2, verdict.data(), verdict.size());
    if (verdict[0] != 0)
        print_table_row(line.data(), data.data(), verdict.data());
    // Nested walk over the fields. The getters take i and j by pointer and may move them. A -1 in
    // either one ends the inner walk, and i == -1 ends the outer walk. When an inner walk ends
    // with i still valid, i moves to the next group and j starts again at 0.
    for (int i = 0; i != -1;) {
        int j = 0;
        for (;;) {
            line[0] = 0;
            checker.GetFieldTitleString(&i, &j, line.data(), line.size());
            if (i == -1 || j == -1)
                break;
            // Data and verdict are fetched with the i and j that the title getter left, so the
            // three columns stay aligned.
            checker.GetFieldDataString(&i, &j, data.data(), data.size());
            checker.GetFieldPassFailString(&i, &j, verdict.data(), verdict.size());
            print_table_row(line.data(), data.data(), verdict.data());
            ++j;
        }
        if (i != -1)
            ++i;
    }

    // The UII label and string print only when the setup asks for the MIL output, and each prints
    // only when it is not empty.
    if (currentSystemSetup != nullptr && currentSystemSetup->PrintMil() != 0) {
        line[0] = 0;
        checker.GetUIILabel(line.data());
        if (line[0] != 0)
            print_buffer(line.data());
        line[0] = 0;
        checker.GetUIIString(line.data());
        if (line[0] != 0)
            print_buffer(line.data());
    }

    // Warnings are read by index until the getter sets k to -1. An empty string at a valid k is
    // skipped without ending the walk.
    for (int k = 0; k != -1; ++k) {
        line[0] = 0;
        checker.GetWarningString(&k, line.data(), line.size());
        if (k != -1 && line[0] != 0)
            print_buffer(line.data());
        if (k == -1)
            break;
    }
    // Error strings are read with the same walk as the warnings.
    for (int k = 0; k != -1; ++k) {
        line[0] = 0;
        checker.GetErrorString(&k, line.data(), line.size());
        if (k != -1 && line[0] != 0)
            print_buffer(line.data());
        if (k == -1)
            break;
    }
    // The coupon interpretation is written into an unsigned buffer and then word-wrapped using its
    // strlen length.
    if (checker.IsCoupon8110() != 0) {
        print_buffer(" ");
        printer_emphasized_type(1);
        print_buffer("Coupon Interpretation:");
        printer_emphasized_type(0);
        std::vector<unsigned char> sentence(LINE_SIZE, 0);
        checker.CouponInterpretation(sentence.data(), sentence.size());
        const char *text = reinterpret_cast<const char *>(sentence.data());
        word_wrap_print(text, static_cast<int>(std::strlen(text)));
    }
    // The batch or lot data goes into batchNumber on every run that got past the early return,
    // whether or not any field rows were printed.
    checker.GetBatchLotData(batchNumber, BATCH_NUMBER_SIZE);
    print_buffer(" ");
}

namespace {

// The data of a check handed to the application checks.
constexpr size_t APPLICATION_DATA_SIZE = 119;
// Phrase number passed to report_phrase together with the English text printed below.
constexpr int PHRASE_F1_REQUIRED = 299;
// Byte value that decoded data uses to mark FNC1.
constexpr unsigned char FNC1_MARKER = 0x81;
// Symbology codes as stored in an accumulator's symbology field.
constexpr int SYMBOLOGY_CODE128 = 6;
constexpr int SYMBOLOGY_CODE39 = 5;
constexpr int SYMBOLOGY_COMPOSITE = 17;
// Where the check column of a GS1 row begins.
constexpr size_t GS1_CHECK_COLUMN = 34;

// Codes whose data counts as GS1 on its own. For these, print_gs1_report passes the format and
// prints a PASS header row even without FNC1.
bool code_is_gs1_data(int code)
{
    return code == 15 || code == 17 || code == 18 || code == 19;
}

// A GS1 row in its serial form: the check column cut off, the data joined
// to the field name by '-'.
void send_gs1_row(const char *line)
{
    // Example: "12345678901231      GTIN" is cut at column 34 and loses its trailing blanks. The
    // first blank becomes '-' and the blanks after it are removed, giving "12345678901231-GTIN;".
    // Only the first run of blanks is joined. A line of blanks alone is reduced to ";".
    std::string row(line);
    row = row.substr(0, std::min(row.size(), GS1_CHECK_COLUMN));
    row.erase(row.find_last_not_of(' ') + 1);
    const size_t blank = row.find(' ');
    if (blank != std::string::npos) {
        row[blank] = '-';
        const size_t name = row.find_first_not_of(' ', blank + 1);
        row.erase(blank + 1, (name == std::string::npos ? row.size() : name) - blank - 1);
    }
    row += ';';
    rs232_send(row.c_str(), -1);
}

void print_or_send(const char *line, bool serial)
{
    if (serial)
        send_gs1_row(line);
    else
        print_buffer(line);
}

// Walks the element strings of text and prints (or sends) one row each.
void walk_gs1(char *text, int code, bool serial)
{
    // init_parser and cleanup_parser bracket the walk. verify_data yields one formatted row per
    // element string until it returns null.
    init_parser(text, code, GS1_TEXT_LAYOUT);
    while (const char *line = verify_data())
        print_or_send(line, serial);
    cleanup_parser(text, code);
}

// Runs steps with the composite's accumulator current and no FNC1 flag.
template <class Steps>
void with_component(Steps steps)
{
    // The caller's accumulator and FNC1 flag are saved here and restored after steps, so the main
    // symbol's state is back for the caller. steps receives the component's symbology, or
    // SYMBOLOGY_COMPOSITE when there is no component accumulator.
    ANSI_Accum *saved = this_accum;
    const unsigned char savedFlag = gs1FuncFlag;
    if (qm.component_accum != nullptr)
        set_this_ANSI(qm.component_accum);
    gs1FuncFlag = 0;
    steps(qm.component_accum != nullptr ? qm.component_accum->symbology : SYMBOLOGY_COMPOSITE);
    gs1FuncFlag = savedFlag;
    if (saved != nullptr)
        set_this_ANSI(saved);
}

}  // namespace

unsigned char fnc1_position(const char *data)
{
    // The second byte is read only when the first is not the terminator. For example, "\x81..."
    // gives 1 and "A\x81..." gives 2. Bit 0 of the result is what print_gs1_report tests as "FNC1
    // first".
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    if (bytes[0] == FNC1_MARKER)
        return 1;
    return bytes[0] != 0 && bytes[1] == FNC1_MARKER ? 2 : 0;
}

bool gs1_by_nature(int symbology, int mode, size_t dataLength)
{
    // Under mode 3, Interleaved 2 of 5 counts only at exactly 14 data characters, so 13 digits do
    // not qualify.
    return (symbology >= 1 && symbology <= 4) || (symbology >= 12 && symbology <= 14) ||
           (symbology == 7 && (mode == 2 || mode == 4 || (mode == 3 && dataLength == 14)));
}

int print_gs1_report(char *data, char *secondaryData, int code)
{
    // currentSystemSetup must be non-null here. CheckUCC gives the GS1 check mode, and only modes
    // 2, 3 and 4 produce a section.
    const Settings &s = *currentSystemSetup;
    const int mode = s.CheckUCC();
    const int symbology = this_accum != nullptr ? this_accum->symbology : 0;
    const bool serial = send_flag != 0;
    // Code 128 derives the FNC1 flag from its own data. Every other symbology keeps the global
    // flag as it was.
    if (symbology == SYMBOLOGY_CODE128)
        gs1FuncFlag = fnc1_position(data);
    const bool fnc1First = (gs1FuncFlag & 1) != 0;
    const bool native = gs1_by_nature(symbology, mode, std::strlen(data));
    // Mode 3 reports only data that starts with FNC1 or is GS1 by nature, and otherwise marks the
    // grade N/A and returns 0. Modes 2 and 4 report any data. Every other mode returns 0 with
    // nothing printed.
    if (mode == 3) {
        if (!fnc1First && !native) {
            if (!serial)
                std::snprintf(guiResults.mil130FormatGrade, sizeof guiResults.mil130FormatGrade, "N/A");
            return 0;
        }
    } else if (mode != 2 && mode != 4) {
        return 0;
    }
    if (!serial) {
        print_buffer(" ");
        printer_emphasized_type(1);
        printer_double_height(1);
    }

    // The main data is parsed first. The secondary data is parsed only when the main data had no
    // error, and it is parsed under the component's accumulator.
    parse_fields(data, code);
    bool error = show_parse_status() != 0;
    if (!error && secondaryData != nullptr) {
        with_component([&](int component) { parse_fields(secondaryData, component); });
        error = show_parse_status() != 0;
    }
    // The verdict is PASS only when there are no parse errors and the data is marked as GS1 by
    // FNC1 first, by symbology, or by code. result depends only on parsing, so well-formed but
    // unmarked data returns 1 with a FAIL verdict.
    const bool pass = !error && (fnc1First || native || code_is_gs1_data(code));
    const int result = error ? 0 : 1;
    const char *verdict = pass ? "PASS" : "FAIL";
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "GS1 Data Format: %s", verdict);
    // The verdict also goes to the GUI grade field, in serial mode as well.
    std::snprintf(guiResults.mil130FormatGrade, sizeof guiResults.mil130FormatGrade, "%s", verdict);
    if (!serial) {
        print_buffer(display_string);
        printer_double_height(0);
        print_buffer(" ");
        // The table uses pitch 12 on receipt printers and 14 on the others.
        printer_pitch(printer_type() == PRINTER_TYPE_RECEIPT ? 12 : 14);
        std::snprintf(display_string, DISPLAY_STRING_SIZE, txtPrintFormat, "DATA", "FIELD NAME", "CHECK");
        print_buffer(display_string);
        printer_emphasized_type(0);
    }

    // The passing "<F1> GS1 Header" row is printed only for data that is not GS1 by nature. Within
    // mode 3, such data reaching this point must start with FNC1.
    if (mode == 3 || fnc1First) {
        if (!serial && !native) {
            std::snprintf(display_string, DISPLAY_STRING_SIZE, txtPrintFormat, "<F1>", "GS1 Header", "PASS");
            print_buffer(display_string);
        }
    } else if (!native) {
        if (code_is_gs1_data(code)) {
            if (!serial) {
                std::snprintf(display_string, DISPLAY_STRING_SIZE, txtPrintFormat, "<F1>", "GS1 Header", "PASS");
                print_buffer(display_string);
            }
        } else {
            // Unmarked data: its first character is shown as a failed header and the F1-required
            // phrase is printed. No element strings are listed, and empty data leaves the first
            // column blank.
            if (!serial) {
                const std::string first(data, data[0] != '\0' ? 1 : 0);
                std::snprintf(display_string, DISPLAY_STRING_SIZE, txtPrintFormat, first.c_str(), "GS1 Header", "FAIL");
                print_buffer(display_string);
                print_buffer(" ");
                printer_pitch(16);
                print_buffer(report_phrase(PHRASE_F1_REQUIRED, "<F1> Required at beginning of data"));
            }
            return result;
        }
    }

    // Element-string rows are produced for the main data, then for the secondary data when it
    // parsed without error.
    walk_gs1(data, code, serial);
    if (!error && secondaryData != nullptr)
        with_component([&](int component) { walk_gs1(secondaryData, component, serial); });

    if (!serial) {
        printer_pitch(16);
        print_error_msg();
        // display_string is read after print_error_msg. A non-empty value is copied and printed
        // after a blank line.
        if (display_string[0] != '\0') {
            std::string message(display_string);
            print_buffer(" ");
            print_buffer(message.c_str());
        }
        // The warning text printed here is the one in display_string after print_warning_msg.
        if (check_warning() != 0) {
            print_buffer(" ");
            print_warning_msg();
            print_buffer(display_string);
        }
        if (check_coupon_8110() != 0) {
            print_buffer(" ");
            printer_emphasized_type(1);
            print_buffer("Coupon Interpretation:");
            printer_emphasized_type(0);
            print_coupon_interpretation();
            const std::string text(display_string);
            word_wrap_print(text.c_str(), static_cast<int>(text.size()));
        }
    }
    return result;
}

int application_report_lines(int index)
{
    // Indexes above 0 only ask ReportLines for line index - 1. Index 0 assembles the data and runs
    // the checks.
    if (index > 0)
        return ReportLines(index - 1) != nullptr ? 1 : 0;
    // Uses qm.current_accum when no accumulator is current.
    const ANSI_Accum *a = this_accum != nullptr ? this_accum : qm.current_accum;
    if (a == nullptr)
        return 0;
    const char *main = a->average_profile.decoded_data;
    // The main data is capped at APPLICATION_DATA_SIZE (119) characters. A detected composite's
    // component data is appended, and the total is cut back to 119.
    std::string text(main, strnlen(main, APPLICATION_DATA_SIZE));
    const ANSI_Accum *component = qm.component_accum;
    if (c_detected != 0 && stand_alone_composite == 0 && component != nullptr &&
        component->symbology == SYMBOLOGY_COMPOSITE) {
        const char *second = component->average_profile.decoded_data;
        text += std::string(second, strnlen(second, sizeof component->average_profile.decoded_data));
        text.resize(std::min(text.size(), APPLICATION_DATA_SIZE));
    }
    // Code 39 drops its first and last characters, so "#ABC#" gives "ABC". Data shorter than two
    // characters becomes empty.
    if (a->symbology == SYMBOLOGY_CODE39)
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    // Code 128's FNC1 position is taken from the trimmed text, as in print_gs1_report.
    if (a->symbology == SYMBOLOGY_CODE128)
        gs1FuncFlag = fnc1_position(text.c_str());
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    check_applications(buffer.data(), a->symbology);
    return 1;
}

void print_application_specification_report()
{
    const int mode = currentSystemSetup->CheckUCC();
    // Index 0 must run first. It runs the checks, whose text in display_string is then printed as
    // the heading. Line n afterwards comes from index n.
    application_report_lines(0);
    // Under the GS1 modes the checks printed their own section; with no
    // application domain enabled nothing was checked and the report keeps
    // its layout.
    if ((mode >= 2 && mode <= 4) || display_string[0] == '\0')
        return;
    printer_emphasized_type(1);
    printer_double_height(1);
    print_buffer(display_string);
    printer_double_height(0);
    printer_emphasized_type(0);
    printer_pitch(12);
    for (int n = 1; application_report_lines(n) != 0; ++n)
        print_buffer(display_string);
    print_buffer(" ");
    printer_pitch(16);
}

namespace {

// The digits of a coupon's table: the last eleven of the main data.
constexpr size_t COUPON_DIGITS = 11;

// The decoded symbol's main data: the text before an add-on's '+'.
std::string coupon_main_data()
{
    if (this_accum == nullptr)
        return std::string();
    // Data is read up to the first NUL within the field's size, then cut at the first '+', or kept
    // whole when there is none.
    const char *data = this_accum->average_profile.decoded_data;
    const std::string text(data, strnlen(data, sizeof this_accum->average_profile.decoded_data));
    return text.substr(0, text.find('+'));
}

}  // namespace

bool decoded_symbol_is_coupon()
{
    const std::string data = coupon_main_data();
    // Because of the length test, the compares never read past the end of the string.
    if (data.size() < COUPON_DIGITS)
        return false;
    return (symbology_decoded == SYMBOLOGY_UPCA && data.compare(0, 1, "5") == 0) ||
           (symbology_decoded == SYMBOLOGY_EAN13 && data.compare(0, 2, "99") == 0);
}

const char *upca_ean13_coupon_lines(int index)
{
    const std::string data = coupon_main_data();
    // Indexes outside 0-5 return null, which ends the caller's loop after index 5.
    if (data.size() < COUPON_DIGITS || index < 0 || index > 5)
        return nullptr;
    // Positions count from the end, so a leading prefix digit does not shift them. For example,
    // UPC-A "512345678901" (n = 12) gives 12345, 678, 90 and check digit 1.
    const size_t n = data.size();
    const char *format = "%-8s%-s";
    switch (index) {
    case 0:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format, "Digits", "Meaning of these Digits");
        break;
    case 1:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format,
                      symbology_decoded == SYMBOLOGY_EAN13 ? "99" : "5", "This is a Coupon");
        break;
    case 2:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format, data.substr(n - 11, 5).c_str(),
                      "Digits 2-6 of Mfg UCC Prefix");
        break;
    case 3:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format, data.substr(n - 6, 3).c_str(),
                      "Family code of discounted items");
        break;
    case 4: {
        const std::string code = data.substr(n - 3, 2);
        std::string value;
        // An empty value from find_value_code prints the plain "Value Code" label instead of a
        // value.
        find_value_code(code.c_str(), value);
        if (value.empty())
            std::snprintf(display_string, DISPLAY_STRING_SIZE, format, code.c_str(), "Value Code");
        else
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "%-8sValue = %s", code.c_str(), value.c_str());
        break;
    }
    default:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format, data.substr(n - 1, 1).c_str(), "Check Digit");
        break;
    }
    return display_string;
}

const char *ean128_coupon_lines()
{
    return nullptr;
}

void print_coupon_report(Quilmark *)
{
    // Nothing is printed while the laser display flag is set, or when the symbol is not a coupon.
    if (laser_display_flag != 0 || !decoded_symbol_is_coupon())
        return;
    printer_emphasized_type(1);
    printer_double_height(1);
    print_buffer("Coupon Code Detected");
    printer_emphasized_type(0);
    printer_double_height(0);
    printer_pitch(12);
    print_buffer(" ");
    for (int i = 0; upca_ean13_coupon_lines(i) != nullptr; ++i) {
        // The heading row (0) and the value row (4) are emphasized, and the value row is also
        // double height. Each style is reset right after its row.
        const bool bold = i == 0 || i == 4;
        if (bold)
            printer_emphasized_type(1);
        if (i == 4)
            printer_double_height(1);
        print_buffer(display_string);
        if (i == 4)
            printer_double_height(0);
        if (bold)
            printer_emphasized_type(0);
    }
    print_buffer(" ");
    printer_pitch(16);
}
