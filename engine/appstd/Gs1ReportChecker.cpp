/*
 * Checks a decoded GS1 element string step by step and yields one report line (data, name,
 * PASS/FAIL) per call. init_parser skips the leading characters, turns FNC1 marker bytes into GS,
 * loads the AI table from aitable.dat and, for UPC/EAN/ITF, presets the message's own identifier.
 * verify_data is then called until it returns nullptr; every step reads or updates the shared
 * globals below (flag bits, cursor, current identifier, part counters). cleanup_parser then
 * restores the marker bytes, and errorFlag and warningFlag select the messages of print_error_msg
 * and print_warning_msg. parse_fields runs that whole sequence in the text layout and counts the
 * lines.
 */
#include "engine/appstd/Gs1ReportChecker.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/Gs1CheckerState.h"
#include "engine/appstd/IsoParser.h"
#include "engine/appstd/MonthDays.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/device/EngineFiles.h"
#include "engine/linear/Fnc1Marks.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/CouponValues.h"
#include "engine/report/ReportText.h"

const char xmlSeparator[3] = "\xFF\xFF";
// Left-aligned columns of 16 and 18 characters, then the status.
const char txtPrintFormat[] = "%-16s%-18s%s";
const char xmlPrintFormat[] = "%s\xFF\xFF%s\xFF\xFF%s";

namespace {

// The three texts in a line layout.
std::string print_line(const char *printFormat, const std::string &first, const std::string &second,
                       const std::string &third)
{
    // The first call only measures the line; the second writes it.
    const int n = std::snprintf(nullptr, 0, printFormat, first.c_str(), second.c_str(), third.c_str());
    if (n <= 0)
        return std::string();
    std::string line(static_cast<size_t>(n), '\0');
    std::snprintf(&line[0], line.size() + 1, printFormat, first.c_str(), second.c_str(), third.c_str());
    return line;
}

}  // namespace

// The widths are minimums, so a first text of 16 or more characters, or a second of 18 or more,
// gets a trailing space to stay apart from the next column.
std::string table_line(const std::string &first, const std::string &second, const std::string &third)
{
    return print_line(txtPrintFormat, first.size() < 16 ? first : first + ' ', second.size() < 18 ? second : second + ' ',
                      third);
}

namespace gs1check {

// Marker bytes that init_parser replaces with GS and cleanup_parser puts back.
constexpr unsigned char DM_FNC1 = 0xE8;
constexpr unsigned char LINEAR_FNC1 = 0x81;

// A failed fixed numeric field: no message of its own.
constexpr int ERROR_FIXED_NUMERIC = 0x8000;
// The add-on's main part, at most 14 characters.
constexpr size_t SUPP_SIZE = 15;

const char *const PASS = "PASS";
const char *const FAIL = "FAIL";

std::vector<AiTableEntry> aiTable;
// The table is loaded and a check is active.
bool parse_mem = false;

// Read position in the text; consume moves it and strDecLen together.
char *strToDecode = nullptr;
int strDecLen = 0;
// Decoded length less one for DataMatrix, Aztec and QR; the -2 default turns off the embedded-NUL
// test in verify_data.
int strToDecodeLen = -2;
AiTableEntry curr_ai;
// FLAG_NEW_AI, FLAG_CHECK_DIGIT and FLAG_FAILED bits that choose the next step.
int flag = 0;
int errorFlag = 0;
int warningFlag = 0;
// The check digit expected by the last calc_check, also quoted by print_error_msg.
int checkDigit = 0;
std::string print_field;
std::string strOutput;
// txtPrintFormat or xmlPrintFormat.
const char *printFormat = txtPrintFormat;
int symbologyDec = 0;
// Set when an RSS-14 Expanded text (code 14) begins with a separator; the first separator step
// then fails.
int failRSS14E = 0;
bool suppPresent = false;
char suppString[SUPP_SIZE] = {};
char tmpSuppStr[SUPP_SIZE] = {};
// Parts of the current multi-part field already checked; verify_date uses it as its step index.
int numFieldsProcessed = 0;
int numIterations = 0;
int gdtiState = 0;
int gcnState = 0;
// -1 while the decimal-point digit of a measure is next.
int deciPoint = -1;
int month = 0;
long dateYear = -1;
// The preset entry of a UPC/EAN/ITF message was not in the table.
bool presetMissing = false;
// The FNC1 marks of a linear text by position in the whole text.
std::vector<unsigned char> linearFlags;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Linear search; the first entry with the key wins, and nullptr means the key is absent.
const AiTableEntry *getAI(int key)
{
    for (const AiTableEntry &e : aiTable)
        if (e.ai == key)
            return &e;
    return nullptr;
}

void consume(int n)
{
    strToDecode += n;
    strDecLen += n;
}

void fail()
{
    flag |= FLAG_FAILED;
}

void expect_new_ai()
{
    flag |= FLAG_NEW_AI;
}

// The step's line in the layout of the check.
void set_line(const std::string &data, const std::string &name, const char *status)
{
    strOutput = printFormat == txtPrintFormat ? table_line(data, name, status)
                                              : print_line(printFormat, data, name, status);
}

// The line into display_string: control bytes by their names, other bytes
// above 0x7F in hexadecimal unless an XML separator follows them.
char *converted_line()
{
    std::string out;
    const size_t n = strOutput.size();
    char code[8];
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(strOutput[i]);
        const bool beforeSeparator = i + 1 < n && static_cast<unsigned char>(strOutput[i + 1]) == 0xFF;
        if (b < 0x20) {
            out += '<';
            out += control_char_letters[2 * b];
            out += control_char_letters[2 * b + 1];
            out += '>';
        } else if (b >= 0x80 && b <= 0xFE && !beforeSeparator) {
            std::snprintf(code, sizeof code, "<x%02X>", b);
            out += code;
        } else {
            out += static_cast<char>(b);
        }
    }
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s", out.c_str());
    return display_string;
}

// Deactivates the check. A pending add-on is reported once as a final PASS line; the call after
// that returns nullptr. A five-character add-on is titled "5 Dgt" and any other length "2 Dgt".
char *end_check()
{
    parse_mem = false;
    if (!suppPresent)
        return nullptr;
    suppPresent = false;
    set_line(suppString, std::strlen(suppString) == 5 ? "5 Dgt Add-on" : "2 Dgt Add-on", PASS);
    return converted_line();
}

// Weights 3 and 1 from the rightmost digit.
int calc_check(const std::string &digits)
{
    int sum = 0;
    int weight = 3;
    for (size_t i = digits.size(); i-- > 0;) {
        sum += (digits[i] - '0') * weight;
        weight = 4 - weight;
    }
    // For example, "12" gives 2×3 + 1×1 = 7, and (10 − 7) % 10 = 3. A sum that is a multiple of 10
    // gives 0.
    return (10 - sum % 10) % 10;
}

// The digits of a fixed field and then, as a step of its own, its check
// digit; stayInField keeps a multi-part field going after the check digit.
void verify_fixed_num_with_check(int length, bool skipFirst, const std::string &name, bool stayInField)
{
    if ((flag & FLAG_CHECK_DIGIT) == 0) {
        std::string digits;
        bool ok = true;
        for (int i = 0; i < length - 1; ++i) {
            const char c = strToDecode[i];
            if (c == '\0') {
                ok = false;
                break;
            }
            digits += c;
            if (!is_digit(c)) {
                ok = false;
                break;
            }
        }
        consume(static_cast<int>(digits.size()));
        print_field = digits;
        set_line(skipFirst && !digits.empty() ? digits.substr(1) : digits, name, ok ? PASS : FAIL);
        if (!ok) {
            fail();
            errorFlag |= ERROR_FIXED_NUMERIC;
            return;
        }
        checkDigit = calc_check(digits);
        flag |= FLAG_CHECK_DIGIT;
        return;
    }
    // verify_data reports a missing check digit before reaching here, so a character is present.
    const char c = *strToDecode;
    consume(1);
    print_field.assign(1, c);
    const bool ok = c == '0' + checkDigit;
    set_line(print_field, "Chk Digit", ok ? PASS : FAIL);
    if (!ok) {
        fail();
        errorFlag |= GS1_ERROR_CHECK_DIGIT;
    }
    flag &= ~FLAG_CHECK_DIGIT;
    if (!stayInField)
        expect_new_ai();
}

// Exactly digits digits (two by default) whose value lies in [low, high].
bool verify_fixed_numeric(const std::string &part, int low, int high, size_t digits)
{
    // The value is taken only after every character is a digit, so atoi sees digits alone.
    if (part.size() != digits)
        return false;
    for (char c : part)
        if (!is_digit(c))
            return false;
    const int value = std::atoi(part.c_str());
    return value >= low && value <= high;
}

// Takes up to n characters, stopping at the end of text, and consumes what it took. It returns
// true only when all n were there.
bool get_dataField(size_t n, std::string &part)
{
    part.clear();
    for (size_t i = 0; i < n && strToDecode[i] != '\0'; ++i)
        part += strToDecode[i];
    consume(static_cast<int>(part.size()));
    return part.size() == n;
}

// One part of a multi-part field: n digits in [low, high] under name.
bool fixed_part(size_t n, int low, int high, const std::string &name)
{
    std::string part;
    get_dataField(n, part);
    const bool ok = verify_fixed_numeric(part, low, high, n);
    print_field = part;
    set_line(part, name, ok ? PASS : FAIL);
    if (!ok)
        fail();
    return ok;
}

// Checks one two-digit part per call, in the order YY, MM, DD and then HH and minutes. The day's
// bound uses the year and month kept from earlier steps: a failed year leaves -1 and a failed
// month leaves 0. For example, "250229" reads 25, then 02, then checks 29 against days_in_month
// for that year and February. After three parts (five with time), the next step reads an
// identifier.
void verify_date(bool withTime)
{
    static const char *const kNames[] = {"YY", "MM", "DD", "HH", "MM"};
    const int step = numFieldsProcessed;
    std::string part;
    get_dataField(2, part);
    int high = 99, low = 0;
    switch (step) {
    case 1: low = 1; high = 12; break;
    case 2: high = days_in_month(dateYear, month); break;
    case 3: high = 23; break;
    case 4: high = 59; break;
    default: break;
    }
    const bool ok = verify_fixed_numeric(part, low, high);
    if (step == 0)
        dateYear = ok ? year_of_field(part) : -1;
    if (step == 1)
        month = ok ? std::atoi(part.c_str()) : 0;
    print_field = part;
    set_line(part, kNames[step], ok ? PASS : FAIL);
    if (!ok)
        fail();
    ++numFieldsProcessed;
    if (numFieldsProcessed == (withTime ? 5 : 3))
        expect_new_ai();
}

void verify_numeric(bool fixedLength, int length, const std::string &name)
{
    std::string shown;
    bool ok = true;
    int i = 0;
    // Reading stops at the end of text or at GS.
    for (; strToDecode[i] != '\0' && strToDecode[i] != GS; ++i) {
        if (fixedLength && i == length)
            break;
        // A variable field keeps consuming past its length but shows only the first `length`
        // characters. For example, length 3 with "12345" shows "123", consumes five characters and
        // fails as too long.
        if (i >= length) {
            ok = false;
            errorFlag |= GS1_ERROR_TOO_LONG;
            continue;
        }
        if (!is_digit(strToDecode[i]))
            ok = false;
        shown += strToDecode[i];
    }
    consume(i);
    print_field = shown;
    set_line(shown, name, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

bool IsValidChar(char c)
{
    // isalnum may accept bytes of 0x80 and above under some locales; the range test keeps letters
    // and digits to ASCII.
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
        return true;
    return c != '\0' && std::strchr("!\"%&'()*+,-./:;<=>?_", c) != nullptr;
}

void verify_alphanumeric(bool fixedLength, int length, const std::string &name)
{
    std::string data;
    bool ok = true;
    int i = 0;
    // Alphanumeric data also stops at RS, unlike numeric data.
    for (; strToDecode[i] != '\0' && strToDecode[i] != GS && strToDecode[i] != RS; ++i) {
        // The first character over the limit is neither shown nor consumed.
        if (i >= length) {
            ok = false;
            errorFlag |= GS1_ERROR_TOO_LONG;
            break;
        }
        if (!IsValidChar(strToDecode[i])) {
            ok = false;
            errorFlag |= GS1_ERROR_ILLEGAL_CHARACTER;
        }
        data += strToDecode[i];
        if (fixedLength && i + 1 == length) {
            ++i;
            break;
        }
    }
    consume(static_cast<int>(data.size()));
    print_field = data;
    if (curr_ai.ai == 10)
        std::snprintf(batchNumber, BATCH_NUMBER_SIZE, "%s", data.c_str());
    set_line(data, name, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

// A field of a type without a check of its own fails.
void verify_unchecked_type()
{
    std::string data;
    int i = 0;
    for (; strToDecode[i] != '\0' && strToDecode[i] != GS; ++i)
        data += strToDecode[i];
    consume(i);
    print_field = data;
    set_line(data, curr_ai.title, FAIL);
    fail();
    expect_new_ai();
}

// Chooses the check for one step of the current field by AI number. Specific numbers come before
// ranges, and 90–99 come before type, so those are always alphanumeric. A type other than 0 or 2
// fails. The preset identifier 9999 falls through to the type test and is read as fixed numeric.
void field_step()
{
    const int ai = curr_ai.ai;
    const bool fixed = curr_ai.fixedLength != 0;
    const std::string &title = curr_ai.title;
    if (ai == 0 || ai == 1 || ai == 402 || (ai >= 410 && ai <= 415))
        verify_fixed_num_with_check(curr_ai.length, false, title, false);
    else if (ai >= 2 && ai <= 4)
        verify_fixed_num_with_check(curr_ai.length, true, title, false);
    else if (ai == 11 || ai == 12 || ai == 13 || ai == 15 || ai == 17 || ai == 7003)
        verify_date(curr_ai.type == 4);
    else if (ai == 253)
        verify_ai_253();
    else if (ai == 255)
        verify_ai_255();
    else if ((ai >= 390 && ai <= 393) || ai == 421 || ai == 423 || ai == 703)
        verify_ai_with_iso();
    else if (ai == 8003)
        verify_ai_8003();
    else if (ai == 8008)
        verify_ai_8008(curr_ai.length);
    else if (ai == 8010)
        verify_ai_8010();
    else if (ai == 8011)
        verify_ai_8011();
    else if (ai == 8017 || ai == 8018)
        verify_fixed_num_with_check(curr_ai.length, false, title, false);
    else if (ai == 8200)
        verify_ai_8200(curr_ai.length);
    else if (ai == 5)
        verify_coupon_ai5();
    else if (ai == 22)
        verify_ai_22();
    else if (ai >= 8100 && ai <= 8102)
        verify_coupon();
    else if (ai == 8110)
        verify_ai_8110();
    else if (ai >= 310 && ai <= 369)
        verify_measurement();
    else if (ai >= 90 && ai <= 99)
        verify_alphanumeric(fixed, curr_ai.length, title);
    else if (curr_ai.type == 2)
        verify_alphanumeric(fixed, curr_ai.length, title);
    else if (curr_ai.type == 0)
        verify_numeric(fixed, curr_ai.length, title);
    else
        verify_unchecked_type();
}

// An identifier needs at least two leading digits; otherwise up to two characters are consumed and
// reported invalid. For UPC-A, a one-digit identifier is tried first and left unconsumed, because
// the digit is also the first data digit. Otherwise two, three and then four digits are looked up,
// and the shortest match wins; for example, with no entry for 25, "253…" matches 253. A match
// resets every per-field counter and clears FLAG_NEW_AI.
void read_ai()
{
    const char *s = strToDecode;
    if (!is_digit(s[0]) || !is_digit(s[1])) {
        // Counts the characters before the end of text, up to two.
        const int taken = s[0] == '\0' ? 0 : (s[1] == '\0' ? 1 : 2);
        const std::string chars(s, static_cast<size_t>(taken));
        consume(taken);
        set_line(chars, "INVAL. AI", FAIL);
        fail();
        return;
    }
    const AiTableEntry *entry = nullptr;
    std::string digits;
    bool consumed = true;
    if (symbologyDec == 1) {
        entry = getAI(s[0] - '0');
        if (entry != nullptr) {
            digits.assign(1, s[0]);
            consumed = false;
        }
    }
    if (entry == nullptr) {
        digits.assign(s, 2);
        entry = getAI(std::atoi(digits.c_str()));
        for (size_t more = 2; entry == nullptr && more < 4 && is_digit(s[more]); ++more) {
            digits += s[more];
            entry = getAI(std::atoi(digits.c_str()));
        }
    }
    if (consumed)
        consume(static_cast<int>(digits.size()));
    if (entry == nullptr) {
        set_line(digits, "INVAL. AI", FAIL);
        fail();
        return;
    }
    curr_ai = *entry;
    print_field = digits;
    numFieldsProcessed = 0;
    numIterations = gdtiState = gcnState = 0;
    deciPoint = -1;
    reset_coupon_field();
    set_line(digits, "AI:" + curr_ai.title, PASS);
    flag &= ~FLAG_NEW_AI;
}

void separator_step()
{
    if (failRSS14E != 0) {
        set_line("<F1>", "Sep Char", FAIL);
        fail();
    } else {
        set_line("<GS>", "Sep Char", PASS);
        // A separator after a fixed-length field passes but raises a warning.
        if (curr_ai.fixedLength != 0)
            warningFlag |= GS1_WARNING_FNC1_AFTER_FIXED;
    }
    consume(1);
}

// Number of leading characters to skip, chosen by gs1FuncFlag and bounded by the text's length.
int lead_of(const char *text)
{
    if ((gs1FuncFlag & 2) != 0)
        return text[0] != '\0' ? (text[1] != '\0' ? 2 : 1) : 0;
    if ((gs1FuncFlag & 1) != 0)
        return text[0] != '\0' ? 1 : 0;
    return 0;
}

// The FNC1 flag of position i of the whole text, for the marker bytes of
// the symbology; 0 for a code without markers.
unsigned char marker_flag(int symbologyCode, size_t i)
{
    if (symbologyCode == 20) {
        const unsigned char *flags = dm_outFlags();
        // Positions beyond the DataMatrix flag array count as unmarked.
        return flags != nullptr && i < static_cast<size_t>(DM_OUT_FLAGS_SIZE) ? flags[i] : 0;
    }
    return i < linearFlags.size() ? linearFlags[i] : 0;
}

// DataMatrix (20) and linear codes 6 and 14–19 have marker bytes; any other code returns 0, which
// turns replacement off.
unsigned char marker_byte(int symbologyCode)
{
    if (symbologyCode == 20)
        return DM_FNC1;
    if (symbologyCode == 6 || (symbologyCode >= 14 && symbologyCode <= 19))
        return LINEAR_FNC1;
    return 0;
}

// Loads the table only when no check is active and resets every per-check global. With add-ons
// enabled for symbologies 1–4, the text before '+' (up to 14 characters) becomes the text checked,
// and the text after it is saved for end_check. flag starts at FLAG_NEW_AI, so the first step
// reads an identifier.
void init_parse(char *text)
{
    if (!parse_mem)
        load_table();
    parse_mem = true;
    strToDecode = text;
    strDecLen = 0;
    if (symbologyDec == 20)
        strToDecodeLen = dm_len() - 1;
    else if (symbologyDec == 21)
        strToDecodeLen = AztecMsgLen() - 1;
    else if (symbologyDec == 22)
        strToDecodeLen = GetQRMessageLength() - 1;
    else
        strToDecodeLen = -2;
    suppPresent = false;
    suppString[0] = tmpSuppStr[0] = '\0';
    const Settings *s = currentSystemSetup;
    if (s != nullptr && s->UpcSupp() > 0 && symbologyDec >= 1 && symbologyDec <= 4) {
        if (const char *plus = std::strchr(text, '+')) {
            const size_t main = static_cast<size_t>(plus - text);
            std::snprintf(tmpSuppStr, sizeof tmpSuppStr, "%.*s", static_cast<int>(main < 14 ? main : 14), text);
            std::snprintf(suppString, sizeof suppString, "%s", plus + 1);
            strToDecode = tmpSuppStr;
            suppPresent = true;
        }
    }
    numFieldsProcessed = 0;
    numIterations = gdtiState = gcnState = 0;
    deciPoint = -1;
    reset_coupon_state();
    month = 0;
    dateYear = -1;
    checkDigit = 0;
    print_field.clear();
    curr_ai = AiTableEntry();
    flag = FLAG_NEW_AI;
    errorFlag = 0;
    failRSS14E = 0;
    presetMissing = false;
}

// UPC/EAN/ITF data carries no identifier, so the entry for AI 1 is taken with the message's
// length, and the first step checks data. For example, preset(13) for code 4 reads 12 digits and a
// check digit. With a title, the entry becomes fixed numeric under the given number. Without an
// entry for AI 1, presetMissing makes the first step fail.
void preset(int length, const char *title = nullptr, int ai = -1)
{
    const AiTableEntry *entry = getAI(1);
    if (entry == nullptr) {
        presetMissing = true;
        return;
    }
    curr_ai = *entry;
    curr_ai.length = length;
    if (title != nullptr) {
        curr_ai.title = title;
        curr_ai.ai = ai;
        curr_ai.type = 0;
        curr_ai.fixedLength = 1;
    }
    flag &= ~FLAG_NEW_AI;
}

}  // namespace gs1check

using namespace gs1check;

// Each line is colon-separated: number, title, length, type, fixed-length flag. Rows with fewer
// than five fields or a non-numeric first field are skipped. When the file cannot be opened, the
// table stays empty and every lookup fails.
void load_table()
{
    aiTable.clear();
    std::FILE *file = open_engine_file("aitable.dat", "r");
    if (file == nullptr)
        return;
    std::string line;
    while (get_a_line(line, file)) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t colon; (colon = line.find(':', start)) != std::string::npos; start = colon + 1)
            fields.push_back(line.substr(start, colon - start));
        fields.push_back(line.substr(start));
        // The file also holds data and text element identifiers ("25P",
        // "17V"); read as numbers they would hide AIs such as 253.
        if (fields.size() < 5 || fields[0].empty() ||
            fields[0].find_first_not_of("0123456789") != std::string::npos)
            continue;
        AiTableEntry e;
        e.ai = std::atoi(fields[0].c_str());
        e.title = fields[1];
        e.length = std::atoi(fields[2].c_str());
        e.type = std::atoi(fields[3].c_str());
        e.fixedLength = std::atoi(fields[4].c_str());
        aiTable.push_back(e);
    }
    close_engine_file(file, "aitable.dat");
}

const std::vector<AiTableEntry> &ai_table()
{
    return aiTable;
}

// Only markers flagged 1 after the lead are turned into GS. Clearing parse_mem makes every new
// check reload the table. A UPC-A text whose first digit is 2–5 is not preset; its identifier is
// read through the table instead.
void init_parser(char *text, int symbologyCode, int layout)
{
    doMILparsing = 0;
    const int lead = lead_of(text);
    symbologyDec = symbologyCode;
    linearFlags.clear();
    const size_t length = std::strlen(text);
    if (symbologyCode == 6 || (symbologyCode >= 14 && symbologyCode <= 19)) {
        linearFlags.assign(length, 0);
        linear_fnc1_marks(symbologyCode, reinterpret_cast<const unsigned char *>(text), static_cast<int>(length),
                          linearFlags.data());
    }
    const unsigned char marker = marker_byte(symbologyCode);
    for (size_t i = static_cast<size_t>(lead); marker != 0 && i < length; ++i)
        if (static_cast<unsigned char>(text[i]) == marker && marker_flag(symbologyCode, i) == 1)
            text[i] = GS;
    parse_mem = false;
    init_parse(text + lead);
    const char first = strToDecode[0];
    switch (symbologyCode) {
    case 1:
        if (first < '2' || first > '5')
            preset(12);
        break;
    case 2: preset(8, "ZERO SUPPR UPC", 9999); break;
    case 3: preset(8); break;
    case 4: preset(13); break;
    case 7: preset(14); break;
    case 14:
        if (first == GS)
            failRSS14E = 1;
        break;
    default: break;
    }
    printFormat = layout == GS1_XML_LAYOUT ? xmlPrintFormat : txtPrintFormat;
}

// Runs one step per call and returns its line, or nullptr once the check is over. Pending
// conditions are handled in a fixed order: missing preset entry, missing check digit at the end of
// text, end of text, an earlier failure. After a failure the next call ends the check, still
// reporting any add-on as PASS.
char *verify_data()
{
    if (!parse_mem)
        return end_check();
    if (presetMissing) {
        // The whole-message entry of a UPC/EAN/ITF symbol is not in the table.
        presetMissing = false;
        set_line("01", "INVAL. AI", FAIL);
        fail();
        return converted_line();
    }
    if (*strToDecode == '\0') {
        if ((flag & FLAG_CHECK_DIGIT) != 0) {
            set_line("Missing", "Chk Digit", FAIL);
            fail();
            flag &= ~FLAG_CHECK_DIGIT;
            return converted_line();
        }
        return end_check();
    }
    if ((flag & FLAG_FAILED) != 0)
        return end_check();
    if ((flag & FLAG_NEW_AI) != 0) {
        // For symbology 6, a GS at the very start is not taken as a separator.
        if (*strToDecode == GS && !(symbologyDec == 6 && strDecLen == 0))
            separator_step();
        else
            read_ai();
    } else {
        field_step();
    }
    // For 2D codes, reaching a NUL before the decoded length means a NUL byte inside the message;
    // the step's line is replaced by a failing one marked <NU>.
    if (*strToDecode == '\0' && strToDecodeLen > 0 && strDecLen < strToDecodeLen && (flag & FLAG_FAILED) == 0) {
        set_line(print_field + "<NU>", curr_ai.title, FAIL);
        fail();
        errorFlag |= GS1_ERROR_ILLEGAL_CHARACTER;
    }
    return converted_line();
}

// Undoes the replacement made by init_parser, using the same lead and flags, so it must follow the
// init_parser of the same text.
void cleanup_parser(char *text, int symbologyCode)
{
    const unsigned char marker = marker_byte(symbologyCode);
    if (marker == 0)
        return;
    const size_t length = std::strlen(text);
    for (size_t i = static_cast<size_t>(lead_of(text)); i < length; ++i)
        if (text[i] == GS && marker_flag(symbologyCode, i) == 1)
            text[i] = static_cast<char>(marker);
}

// Before replacement, every literal GS not flagged 2 in either the 2D or linear flags raises the
// GS-for-FNC1 warning. It then runs the whole check in the text layout, restores the text and
// returns the number of lines produced.
int parse_fields(char *text, int symbologyCode)
{
    warningFlag = 0;
    const unsigned char *flags2d = symbologyCode >= 20 && symbologyCode <= 22 ? dm_outFlags() : nullptr;
    const size_t length = std::strlen(text);
    std::vector<unsigned char> flags1d(length, 0);
    if (symbologyCode == 6 || (symbologyCode >= 12 && symbologyCode <= 19))
        linear_fnc1_marks(symbologyCode, reinterpret_cast<const unsigned char *>(text), static_cast<int>(length),
                          flags1d.data());
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != GS)
            continue;
        const unsigned char f2 = flags2d != nullptr && i < static_cast<size_t>(DM_OUT_FLAGS_SIZE) ? flags2d[i] : 0;
        if (f2 != 2 && flags1d[i] != 2)
            warningFlag |= GS1_WARNING_GS_FOR_FNC1;
    }
    init_parser(text, symbologyCode, GS1_TEXT_LAYOUT);
    int lines = 0;
    while (verify_data() != nullptr)
        ++lines;
    cleanup_parser(text, symbologyCode);
    return lines;
}

int show_parse_status()
{
    // Nonzero when any step of the last check failed.
    return flag & FLAG_FAILED;
}

int check_warning()
{
    return warningFlag;
}

void print_error_msg()
{
    // Only the first error found, in this order, is shown.
    if ((errorFlag & GS1_ERROR_CHECK_DIGIT) != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Check Digit value should be %d", checkDigit);
    else if ((errorFlag & GS1_ERROR_TOO_LONG) != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Field exceeded maximum length");
    else if ((errorFlag & GS1_ERROR_ILLEGAL_CHARACTER) != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Illegal character in field");
    else if ((errorFlag & GS1_ERROR_LEADING_ZERO) != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Field cannot start with digit 0");
    else if (failRSS14E != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "<F1> Not allowed at beginning of RSSE");
    else
        display_string[0] = '\0';
}

void print_warning_msg()
{
    // The GS-for-FNC1 warning takes precedence; with no warning, two spaces are written.
    if ((warningFlag & GS1_WARNING_GS_FOR_FNC1) != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Warning: <GS> encoded instead of <F1>");
    else if ((warningFlag & GS1_WARNING_FNC1_AFTER_FIXED) != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Warning: F1 detected at the end of a fixed lenght field");
    else
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "  ");
}

