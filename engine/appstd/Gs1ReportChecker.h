#pragma once

// The GS1 element-string report checker: walks a decoded GS1 message one step
// at a time (Application Identifier, field part, separator, check digit) and
// gives each step's fixed-layout report line with its "PASS" or "FAIL". One
// check at a time, over module-level state.

#include <string>
#include <vector>

// Line layouts: data in 16 columns, field name in 18, then the status
// (txtPrintFormat); or the three texts joined by two 0xFF bytes for the XML
// report (xmlPrintFormat).
constexpr int GS1_TEXT_LAYOUT = 0;
constexpr int GS1_XML_LAYOUT = 1;
extern const char xmlSeparator[3];
extern const char txtPrintFormat[];
extern const char xmlPrintFormat[];

// A text line of a check table in txtPrintFormat. A text that fills its
// column is still followed by a blank, so that no two columns run together.
std::string table_line(const std::string &first, const std::string &second, const std::string &third);

// Bits of show_parse_status and of the error and warning words.
constexpr int GS1_CHECK_FAILED = 0x8000;
constexpr int GS1_ERROR_TOO_LONG = 1;
constexpr int GS1_ERROR_CHECK_DIGIT = 2;
constexpr int GS1_ERROR_ILLEGAL_CHARACTER = 4;
constexpr int GS1_ERROR_LEADING_ZERO = 8;
constexpr int GS1_WARNING_GS_FOR_FNC1 = 1;
constexpr int GS1_WARNING_FNC1_AFTER_FIXED = 2;

// One line of "aitable.dat" as this checker reads it.
struct AiTableEntry {
    // The AI digits read as a decimal number ("01" is 1).
    int ai = 0;
    std::string title;
    int length = 0;
    // 0 numeric, 2 alphanumeric, 4 date with hours and minutes.
    int type = 0;
    int fixedLength = 0;
};

// Reads "aitable.dat" from the working folder: every line of the file whose
// code is all digits (a GS1 AI). A missing file leaves the table empty.
void load_table();
// The table as the last load left it.
const std::vector<AiTableEntry> &ai_table();

// Prepares a check of text (changed in place until cleanup_parser) for
// symbology code symbologyCode in the given layout.
void init_parser(char *text, int symbologyCode, int layout);
// One step: display_string with its line, or null when the check has no
// more lines.
char *verify_data();
// Gives the FNC1 markers that init_parser turned into GS back to text.
void cleanup_parser(char *text, int symbologyCode);
// A whole check in text layout, with the GS-for-FNC1 warning; the number of
// lines.
int parse_fields(char *text, int symbologyCode);

// 0x8000 when the check failed, else 0.
int show_parse_status();
int check_warning();
// Non-zero when the data held a complete AI 8110 offer.
int check_coupon_8110();
// The message of the first error found, or an empty text, in display_string.
void print_error_msg();
// The warning text, or two blanks, in display_string.
void print_warning_msg();
// The plain-language text of an AI 8110 coupon, in display_string.
char *print_coupon_interpretation();
// One purchase-requirement phrase of the offer: requirement which (1 to 3)
// with its code and amount; freeItem when the offer is a free item.
std::string create_item_string(bool freeItem, int which, int code, long amount);
