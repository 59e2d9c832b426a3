/*
 * Checks a decoded text against a table of HIBC and UCC application formats and builds the report
 * lines that explain the result. A format is a sequence of fields cut from the text left to right.
 * check_applications resets the shared state, tries the formats in table order and keeps the full
 * or best partial match. ReportLines then replays that format one field per call from a saved copy
 * of the text, writing each line into display_string. GS1 settings bypass the table and go to the
 * GS1 report.
 */
#include "engine/appstd/ApplicationFormats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/report/AppStdReport.h"
#include "engine/report/ReportText.h"

// Indexed by a format's domain, with the same numbers ApplicationEnabled knows: 0 HIBC, 1 UCC, 2
// UCC AI.
const char *const ApplicationDomainName[APPLICATION_DOMAIN_COUNT] = {"HIBC", "UCC", "UCC AI"};

namespace {

// The builders fill ApplicationField in member order: name, type, length, expected text, expected
// character, minimum, maximum. flag makes one character that must equal c.
constexpr ApplicationField flag(const char *name, unsigned char c)
{
    return {name, FIELD_CHAR, 1, nullptr, c, 0, 0};
}
constexpr ApplicationField text(const char *name, const char *expected)
{
    // The length is that of the expected text, worked out at compile time, so text("AI 22", "22")
    // is a two-character field.
    return {name, FIELD_STRING, static_cast<unsigned char>(std::char_traits<char>::length(expected)), expected, 0, 0,
            0};
}
constexpr ApplicationField field(const char *name, int type, unsigned char length)
{
    return {name, type, length, nullptr, 0, 0, 0};
}
// A digit field whose value must lie in minimum..maximum, so MM accepts 01 to 12 and rejects 00
// and 13.
constexpr ApplicationField range(const char *name, unsigned char length, int minimum, int maximum)
{
    return {name, FIELD_RANGE, length, nullptr, 0, minimum, maximum};
}

}  // namespace

// Each entry gives a domain, a name, a field count, the fields in text order and a 0-ended list of
// accepted symbology codes. Length 0 marks the field that takes the remaining characters. Order
// matters because the first full match wins and the earlier entry wins ties.
const ApplicationFormat HIBC_Formats[HIBC_FORMAT_COUNT] = {
    {0, "HIBC LIC PRIMARY", 6,
     {flag("Flag", '+'), field("LIC1ALPHA", FIELD_ALPHA, 1), field("LIC3DIGIT", FIELD_ALPHANUM, 3),
      field("PCN", FIELD_ALPHANUM, 0), field("U/M", FIELD_NUMBERS, 1), field("L/C", FIELD_MOD43, 1)},
     {5, 6, 0}},
    {0, "HIBC LIC Secondary", 6,
     {flag("Flag", '+'), field("YY", FIELD_NUMBERS, 2), field("Jlian day", FIELD_NUMBERS, 3),
      field("Lot #", FIELD_ALPHANUM, 0), field("Link", FIELD_HIBC_CHARS, 1), field("Check", FIELD_MOD43, 1)},
     {5, 6, 0}},
    {0, "HIBC UCC/EAN-128 Secondary (Q2)", 8,
     {text("(F1) Flag", "#"), text("AI 22", "22"), flag("QF (2 Dig)", '8'), field("QQ", FIELD_NUMBERS, 2),
      range("MM", 2, 1, 12), field("YY", FIELD_NUMBERS, 2), field("Lot #", FIELD_ALPHANUM, 0),
      field("Link", FIELD_HIBC_CHARS, 1)},
     {5, 6, 0}},
    {0, "HIBC UCC/EAN-128 Secondary (Q2)", 10,
     {text("(F1) Flag", "#"), text("AI 22", "22"), flag("QF (2 Dig)", '8'), field("QQ", FIELD_NUMBERS, 2),
      flag("Exp.Date 2", '2'), range("MM", 2, 1, 12), range("2DigitDay", 2, 1, 31), field("YY", FIELD_NUMBERS, 2),
      field("Lot #", FIELD_ALPHANUM, 0), field("Link", FIELD_HIBC_CHARS, 1)},
     {5, 6, 0}},
    {0, "HIBC UCC/EAN-128 Secondary (Q2)", 10,
     {text("(F1) Flag", "#"), text("AI 22", "22"), flag("QF (2 Dig)", '8'), field("QQ", FIELD_NUMBERS, 2),
      flag("Exp.Date 3", '3'), field("YY", FIELD_NUMBERS, 2), range("MM", 2, 1, 12), range("2DigitDay", 2, 1, 31),
      field("Lot #", FIELD_ALPHANUM, 0), field("Link", FIELD_HIBC_CHARS, 1)},
     {5, 6, 0}},
    {0, "HIBC UCC/EAN-128 Secondary (Q5)", 8,
     {text("(F1) Flag", "#"), text("AI 22", "22"), flag("Qty flag 9", '9'), field("QQQQQ", FIELD_NUMBERS, 5),
      range("MM", 2, 1, 12), field("YY", FIELD_NUMBERS, 2), field("Lot #", FIELD_ALPHANUM, 0),
      field("Link", FIELD_HIBC_CHARS, 1)},
     {5, 6, 0}},
    {0, "HIBC UCC/EAN-128 Secondary (Q5MMDDYY)", 10,
     {text("(F1) Flag", "#"), text("AI 22", "22"), flag("Qty flag 9", '9'), field("QQQQQ", FIELD_NUMBERS, 5),
      flag("Exp.Date 2", '2'), range("MM", 2, 1, 12), range("2DigitDay", 2, 1, 31), field("YY", FIELD_NUMBERS, 2),
      field("Lot #", FIELD_ALPHANUM, 0), field("Link", FIELD_HIBC_CHARS, 1)},
     {5, 6, 0}},
    {0, "HIBC UCC/EAN-128 Secondary (Q5YYMMDD)", 10,
     {text("(F1) Flag", "#"), text("AI 22", "22"), flag("Qty flag 9", '9'), field("QQQQQ", FIELD_NUMBERS, 5),
      flag("Exp.Date 3", '3'), field("YY", FIELD_NUMBERS, 2), range("MM", 2, 1, 12), range("2DigitDay", 2, 1, 31),
      field("Lot #", FIELD_ALPHANUM, 0), field("Link", FIELD_HIBC_CHARS, 1)},
     {5, 6, 0}},
    {1, "UCC Product Number", 6,
     {text("(F1) Flag", "#"), text("AI 01", "01"), field("PI", FIELD_NUMBERS, 1), field("MFG", FIELD_NUMBERS, 7),
      field("PROD", FIELD_NUMBERS, 5), field("MOD10", FIELD_MOD10_AFTER_THREE, 1)},
     {6, 0, 0}},
    {1, "UCC 2 Digit Qty", 3,
     {text("(F1) Flag", "#"), text("AI 30 Qty", "30"), field("2 Dig. Qty", FIELD_NUMBERS, 2)},
     {6, 0, 0}},
    {1, "UCC GTIN+Qty", 8,
     {text("(F1) Flag", "#"), text("AI 01", "01"), field("PI", FIELD_NUMBERS, 1), field("MFG", FIELD_NUMBERS, 7),
      field("PROD", FIELD_NUMBERS, 5), field("MOD10", FIELD_MOD10_AFTER_THREE, 1), text("AI 30 Qty", "30"),
      field("2 Dig. Qty", FIELD_NUMBERS, 2)},
     {6, 0, 0}},
    {1, "UPC-A", 4,
     {field("System", FIELD_NUMBERS, 1), field("Mfg. Num", FIELD_NUMBERS, 5), field("Prod.Num", FIELD_NUMBERS, 5),
      field("Check", FIELD_NUMBERS, 1)},
     {1, 0, 0}},
    {1, "EAN-13", 5,
     {field("Country", FIELD_NUMBERS, 1), field("System", FIELD_NUMBERS, 1), field("Mfg. Num", FIELD_NUMBERS, 5),
      field("Prod.Num", FIELD_NUMBERS, 5), field("Check", FIELD_NUMBERS, 1)},
     {4, 0, 0}},
    {1, "UPC-E", 3, {flag("System", '0'), field("ZeroSupr", FIELD_NUMBERS, 6), field("Check", FIELD_NUMBERS, 1)},
     {2, 0, 0}},
    {1, "ITF14", 4,
     {field("PI", FIELD_NUMBERS, 1), field("MFG", FIELD_NUMBERS, 7), field("PROD", FIELD_NUMBERS, 5),
      field("MOD10", FIELD_MOD10, 1)},
     {7, 0, 0}},
};

namespace {

// The longest field cut from the text.
constexpr size_t FIELD_SIZE = 39;
// The copies of the text kept for the report lines.
constexpr size_t SAVED_SIZE = 99;

// Index into HIBC_Formats of the chosen match, or -1 when there is none.
int index_best_format = -1;
// The last n for which ReportLines still returns a line.
int best_error_field = 0;
// At most SAVED_SIZE characters of the rewritten text, plus its symbology, kept for the report
// replay.
std::string saved_string;
std::string parsed_saved_string;
int saved_symbology = 0;
// Per domain, whether any of its formats accepted the symbology in the last check; this picks the
// wording of the no-match summary.
int application_symbology_found[APPLICATION_DOMAIN_COUNT] = {};
// Replay cursor: while one_line is set, CheckFields tests only field next_line, starting at
// character position.
bool one_line = false;
int next_line = 0;
size_t position = 0;

// A character's HIBC value is its index here: digits 0-9, letters 10-35, then the seven symbols
// 36-42.
const char *const HIBC_SET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

bool accepts(const ApplicationFormat &format, int symbologyCode)
{
    // An empty symbology list accepts any code with no domain check. Otherwise the domain must be
    // enabled and the code must appear before the terminating 0.
    if (format.symbologies[0] == 0)
        return true;
    if (ApplicationEnabled(format.domain, 0) == 0)
        return false;
    for (int i = 0; i < APPLICATION_MAX_SYMBOLOGIES && format.symbologies[i] != 0; ++i)
        if (format.symbologies[i] == symbologyCode)
            return true;
    return false;
}

// The length of field k in text: a rest field takes what the others leave.
size_t field_length(const ApplicationFormat &format, int k, size_t textLength)
{
    if (format.fields[k].length != 0)
        return format.fields[k].length;
    // The rest field gets the text length minus all fixed lengths. HIBC LIC PRIMARY fixes 7
    // characters, so a 12-character text gives PCN 5, while a 6-character text gives 0 and the
    // field later fails as empty.
    size_t others = 0;
    for (int i = 0; i < format.fieldCount; ++i)
        others += format.fields[i].length;
    return textLength > others ? textLength - others : 0;
}

// Field k cut at offset; empty beyond the end of the text.
std::string cut(const std::string &text, size_t offset, size_t length)
{
    // A field starting past the end comes back empty. A longer piece is capped at 39 characters,
    // so a rest field over FIELD_SIZE fails the length test.
    if (offset >= text.size())
        return std::string();
    std::string part = text.substr(offset, length);
    return part.size() > FIELD_SIZE ? part.substr(0, FIELD_SIZE) : part;
}

bool digits_in_range(const std::string &data, int minimum, int maximum)
{
    // Empty or non-digit text is rejected before atoi, so "1A" is never read as 1.
    if (data.empty() || test_numbers_only_field(data.c_str()) != 0)
        return false;
    const int value = std::atoi(data.c_str());
    return value >= minimum && value <= maximum;
}

// Tests one field, writes its line and says whether it passed. A fixed field
// cut short by the end of the text fails.
bool test_field(const ApplicationField &f, const std::string &data, size_t length, const std::string &text)
{
    bool ok = !data.empty() && data.size() == length;
    const char *d = data.c_str();
    switch (f.type) {
    case FIELD_RANGE: ok = ok && digits_in_range(data, f.minimum, f.maximum); break;
    case FIELD_NUMBERS: ok = ok && test_numbers_only_field(d) == 0; break;
    case FIELD_ALPHA: ok = ok && test_alpha_chars(d) == 0; break;
    case FIELD_ALPHANUM: ok = ok && test_alphanum_chars(d) == 0; break;
    case FIELD_HIBC_CHARS: ok = ok && test_hibc_chars(d) == 0; break;
    case FIELD_STRING: ok = ok && data == f.expected; break;
    case FIELD_CHAR: ok = ok && static_cast<unsigned char>(data[0]) == f.expectedChar; break;
    // Check fields test the whole text, not the cut field. MOD10_AFTER_THREE skips the three
    // characters "#" and "01" that precede the 14 digits.
    case FIELD_MOD43: ok = ok && test_hibc_check(text.c_str()) == 0; break;
    case FIELD_MOD10: ok = ok && test_itf14_check(text.c_str()) == 0; break;
    case FIELD_MOD10_AFTER_THREE: ok = ok && text.size() > 3 && test_itf14_check(text.c_str() + 3) == 0; break;
    default: ok = false; break;
    }
    // Each call overwrites display_string with one line: data padded to 15, name to 10, then the
    // type and PASS or FAIL. Both MOD10 kinds and unknown types print as MOD10.
    const char *status = ok ? "PASS" : "FAIL";
    char *out = display_string;
    const int size = DISPLAY_STRING_SIZE;
    switch (f.type) {
    case FIELD_RANGE:
        std::snprintf(out, size, "%-15s %-10s %dNUM %02d-%2d %s", d, f.name, f.length, f.minimum, f.maximum, status);
        break;
    case FIELD_NUMBERS: std::snprintf(out, size, "%-15s %-10s NUMS       %s", d, f.name, status); break;
    case FIELD_ALPHA: std::snprintf(out, size, "%-15s %-10s ALPHA ONLY %s", d, f.name, status); break;
    case FIELD_ALPHANUM: std::snprintf(out, size, "%-15s %-10s ALPHA/NUM  %s", d, f.name, status); break;
    case FIELD_HIBC_CHARS: std::snprintf(out, size, "%-15s %-10s HIBC CHARS %s", d, f.name, status); break;
    case FIELD_STRING: std::snprintf(out, size, "%-15s %-10s String=%3s %s", d, f.name, f.expected, status); break;
    case FIELD_CHAR: std::snprintf(out, size, "%-15s %-10s CHAR=%c     %s", d, f.name, f.expectedChar, status); break;
    case FIELD_MOD43: std::snprintf(out, size, "%-15s %-10s MOD43      %s", d, f.name, status); break;
    default: std::snprintf(out, size, "%-15s %-10s MOD10      %s", d, f.name, status); break;
    }
    return ok;
}

void extra_chars_line(const std::string &text, size_t offset)
{
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%-15s EXTRACHARS      FAIL", text.substr(offset).c_str());
}

// -1 when the format does not take the symbology; else marks its domain as
// one that took it.
int admit_symbology(const ApplicationFormat &format, int symbologyCode)
{
    if (!accepts(format, symbologyCode))
        return -1;
    // The domain is marked once the symbology is accepted, before any field is tested, so the
    // summary can tell a refused symbology from a failed match.
    if (format.domain >= 0 && format.domain < APPLICATION_DOMAIN_COUNT)
        application_symbology_found[format.domain] = 1;
    return 0;
}

}  // namespace

int ApplicationEnabled(int domain, int otherwise)
{
    const Settings &s = *currentSystemSetup;
    switch (domain) {
    // Reads the global currentSystemSetup. Domains 1 and 2 each need their own CheckUCC value, so
    // they are never both on, and other domains return otherwise.
    case 0: return s.CheckHIBC() != 0 ? 1 : 0;
    case 1: return s.CheckUCC() == 1 ? 1 : 0;
    case 2: return s.CheckUCC() == 2 ? 1 : 0;
    default: return otherwise;
    }
}

int hibc_value(char c)
{
    // The terminator is rejected first because strchr would otherwise find the set's own
    // terminating zero.
    if (c == '\0')
        return -1;
    const char *at = std::strchr(HIBC_SET, c);
    return at != nullptr ? static_cast<int>(at - HIBC_SET) : -1;
}

int test_numbers_only_field(const char *field)
{
    // These tests return 0 when every character is in the class and 1 at the first one that is
    // not; an empty string passes.
    for (const char *p = field; *p != '\0'; ++p)
        if (*p < '0' || *p > '9')
            return 1;
    return 0;
}

int test_alpha_chars(const char *field)
{
    for (const char *p = field; *p != '\0'; ++p)
        if (*p < 'A' || *p > 'Z')
            return 1;
    return 0;
}

int test_alphanum_chars(const char *field)
{
    for (const char *p = field; *p != '\0'; ++p)
        if ((*p < 'A' || *p > 'Z') && (*p < '0' || *p > '9'))
            return 1;
    return 0;
}

int test_hibc_chars(const char *field)
{
    for (const char *p = field; *p != '\0'; ++p)
        if (hibc_value(*p) < 0)
            return 1;
    return 0;
}

int test_hibc_check(const char *text)
{
    const size_t n = std::strlen(text);
    if (n == 0)
        return 1;
    int sum = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const int v = hibc_value(text[i]);
        if (v < 0)
            return 1;
        sum += v;
    }
    // The sum of all but the last character's values, mod 43, must equal the last character's
    // value. For "+A8": 41 + 10 = 51, 51 mod 43 = 8, which matches '8'.
    return hibc_value(text[n - 1]) == sum % 43 ? 0 : 1;
}

int test_itf14_check(const char *text)
{
    // Text shorter than 14 characters fails, and characters after the fourteenth are ignored.
    if (std::strlen(text) < 14)
        return 1;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 1;
        // Weights run 3, 1, 3, ... and the 14th digit must bring the sum to a multiple of 10. In
        // "00000000000017" the thirteenth digit gives 3, so the check digit is 7.
        sum += (text[i] - '0') * (i % 2 == 0 ? 3 : 1);
    }
    return text[13] == '0' + (10 - sum % 10) % 10 ? 0 : 1;
}

int CheckFields(const ApplicationFormat &format, const char *text, int symbologyCode)
{
    if (admit_symbology(format, symbologyCode) < 0)
        return -1;
    const std::string t(text);
    // Report replay: each call tests one field at the saved position, then every later call writes
    // the extra-characters line; the result is the number of fields done.
    if (one_line) {
        if (next_line < format.fieldCount) {
            const size_t length = field_length(format, next_line, t.size());
            test_field(format.fields[next_line], cut(t, position, length), length, t);
            position += length;
            ++next_line;
        } else {
            extra_chars_line(t, position);
        }
        return next_line;
    }
    size_t offset = 0;
    // Stops at the first failing field and returns its index, leaving display_string holding that
    // field's line.
    for (int k = 0; k < format.fieldCount; ++k) {
        const size_t length = field_length(format, k, t.size());
        if (!test_field(format.fields[k], cut(t, offset, length), length, t))
            return k;
        offset += length;
    }
    // All fields passed but text remains: fieldCount + 1 marks extra characters, which
    // CheckFormats counts as a partial match.
    if (offset < t.size()) {
        extra_chars_line(t, offset);
        return format.fieldCount + 1;
    }
    return format.fieldCount;
}

int CheckFormats(char *text, int symbologyCode, const ApplicationFormat *formats, int count)
{
    // best starts at 0, so a format whose first field fails, or whose symbology is refused, never
    // becomes the partial match.
    int best = 0;
    for (int i = 0; i < count; ++i) {
        const int result = CheckFields(formats[i], text, symbologyCode);
        if (result == formats[i].fieldCount) {
            index_best_format = i;
            // fieldCount + 1 lets ReportLines show the title, the heading and every field line,
            // for n from 2 to fieldCount + 1.
            best_error_field = result + 1;
            return 1;
        }
        if (result > best) {
            index_best_format = i;
            best = result < formats[i].fieldCount ? result : formats[i].fieldCount;
            // If fields 0-2 pass and field 3 fails, best is 3 and n runs to 5, so the failing
            // field is the last line. With extra characters, the extra-characters line comes last.
            best_error_field = best + 2;
        }
    }
    return 0;
}

int check_applications(char *text, int symbologyCode)
{
    const Settings &s = *currentSystemSetup;
    // In GS1 modes, an XML report makes this return 0 at once. Otherwise the GS1 report's result
    // is both returned and stored in qm.
    if (s.CheckUCC() >= 2 && s.CheckUCC() <= 4) {
        if (xmlReport != 0)
            return 0;
        const int result = print_gs1_report(text, nullptr, symbologyCode);
        qm.gs1_check_result = static_cast<int8_t>(result);
        return result;
    }
    // Rewrites the caller's text in place, so a 0x81 byte matches the '#' that the (F1) Flag
    // fields expect.
    for (char *p = text; *p != '\0'; ++p)
        if (static_cast<unsigned char>(*p) == 0x81)
            *p = '#';
    // The reset keeps a replay left over from an earlier check out of this one.
    index_best_format = -1;
    best_error_field = 0;
    one_line = false;
    next_line = 0;
    position = 0;
    for (int &found : application_symbology_found)
        found = 0;
    saved_string.assign(text, strnlen(text, SAVED_SIZE));
    parsed_saved_string = saved_string;
    saved_symbology = symbologyCode;

    const int match = CheckFormats(text, symbologyCode, HIBC_Formats, HIBC_FORMAT_COUNT);
    if (match != 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s Application Format PASSES",
                      ApplicationDomainName[HIBC_Formats[index_best_format].domain]);
        return 1;
    }
    // A partial match exists only if some format passed at least one field.
    if (index_best_format >= 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Partial Match: %s",
                      ApplicationDomainName[HIBC_Formats[index_best_format].domain]);
        return 0;
    }
    std::string summary;
    // One line per enabled domain; with no domain enabled, the message is empty.
    for (int domain = 0; domain < APPLICATION_DOMAIN_COUNT; ++domain) {
        if (ApplicationEnabled(domain, 0) == 0)
            continue;
        summary += ApplicationDomainName[domain];
        summary += application_symbology_found[domain] != 0 ? ": No matching found.\r\n"
                                                             : ": Not an allowed symbology\r\n";
    }
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s", summary.c_str());
    return 0;
}

char *ReportLines(int n)
{
    // Returns null and ends the replay, so the next report starts again at field 0.
    if (index_best_format < 0 || n > best_error_field) {
        one_line = false;
        return nullptr;
    }
    const ApplicationFormat &format = HIBC_Formats[index_best_format];
    if (n == 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s", format.name);
    } else if (n == 1) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "DATA            FIELD NAME TYPE       CHECK");
    } else {
        // The first field line starts the cursor. Later calls test the next field whatever n is,
        // so callers must ask for n = 0, 1, 2, ... in order, once each.
        if (!one_line) {
            one_line = true;
            next_line = 0;
            position = 0;
        }
        CheckFields(format, parsed_saved_string.c_str(), saved_symbology);
    }
    return display_string;
}
