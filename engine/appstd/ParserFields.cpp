// The small readers and tests every data-format parser uses: moving through
// the message, testing characters, reading fields, check digits, dates and
// ASC data identifiers.

#include <cstdlib>

#include "engine/appstd/DataParserBase.h"
#include "engine/appstd/MonthDays.h"
#include "engine/report/ReportText.h"

namespace {

// The field buffer's capacity in characters.
constexpr size_t FIELD_BUFFER_CHARS = 500;

// An empty text counts as all digits, so Verify_fixed_numeric passes it on to the range test,
// where it reads as 0.
bool all_digits(const std::string &text)
{
    for (unsigned char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

// Negative n steps back; the result is clamped to 0..messageLength, so overshooting stops at the
// end instead of leaving the message.
void DataParserBase::IncreaseDataStr(int n)
{
    cursor += n;
    if (cursor > messageLength)
        cursor = messageLength;
    if (cursor < 0)
        cursor = 0;
}

void DataParserBase::InitDataField()
{
    fieldBuffer.clear();
}

// Returns -1 without moving when the message is exhausted or the buffer already holds 500
// characters. Only characters taken here are counted in charactersTaken; GetDataField does not
// count.
int DataParserBase::GetIsoChar()
{
    if (AtEnd() || fieldBuffer.size() >= FIELD_BUFFER_CHARS)
        return -1;
    const int c = Cur();
    fieldBuffer.push_back(static_cast<char>(c));
    ++cursor;
    ++charactersTaken;
    return c;
}

// Starts a fresh buffer. On running out it returns APPSTD_ERR_ILLEGAL_CHAR, leaving the partial
// field in the buffer and the cursor past what was read. An n of 0 or less returns 0 with an empty
// field.
unsigned DataParserBase::GetDataField(int n)
{
    fieldBuffer.clear();
    for (int k = 0; k < n; ++k) {
        if (AtEnd() || fieldBuffer.size() >= FIELD_BUFFER_CHARS)
            return static_cast<unsigned>(APPSTD_ERR_ILLEGAL_CHAR);
        fieldBuffer.push_back(static_cast<char>(Cur()));
        IncreaseDataStr(1);
    }
    return 0;
}

// Gives the distance ahead, not an index: with the message "AB]C", cursor 0 and c ']', the result
// is 2. It is 0 when c is at the cursor.
int DataParserBase::CheckCharExists(unsigned char c) const
{
    for (int k = cursor; k < messageLength; ++k)
        if (static_cast<unsigned char>(message[static_cast<size_t>(k)]) == c)
            return k - cursor;
    return -1;
}

bool DataParserBase::CheckNotAllowedSpecialChar(int c)
{
    return !CheckNumeric(c) && !CheckAlpha(c) && c != '-' && c != '/';
}

// The two ranges cover the characters % & ' ( ) * + , - . / and : ; < = > ?, so '#', '$' and '@'
// are rejected.
bool DataParserBase::IsValidChar(int c)
{
    return c == '!' || c == '"' || (c >= '%' && c <= '/') || (c >= ':' && c <= '?') || c == '_';
}

// k is an offset from the cursor. An fnc1Char of 0 means no function character is set, so nothing
// matches.
bool DataParserBase::IsValidGS1Char(int k) const
{
    const int at = cursor + k;
    if (fnc1Char == 0 || at < 0 || at >= messageLength)
        return false;
    const int flag = flagBytes[static_cast<size_t>(at)];
    return static_cast<unsigned char>(message[static_cast<size_t>(at)]) == fnc1Char && (flag == 1 || flag == 2);
}

unsigned DataParserBase::CheckNumericField(const std::string &text)
{
    return all_digits(text) ? 0 : 4;
}

unsigned DataParserBase::CheckAlphaNumericField(const std::string &text)
{
    for (unsigned char c : text)
        if (!CheckAlpha(c) && !CheckLowerAlpha(c) && !CheckNumeric(c) && c != ' ')
            return 32;
    return 0;
}

unsigned DataParserBase::CheckPrintableCharsField(const std::string &text)
{
    for (unsigned char c : text)
        if (c < 32 || c > 126)
            return 32;
    return 0;
}

// Only the first n characters are tested, or the whole text when it is shorter; 512 flags the
// first character that is neither a digit nor c.
unsigned DataParserBase::CheckNumericFieldWithSpecialChar(const std::string &text, char c, int n)
{
    for (int k = 0; k < n && static_cast<size_t>(k) < text.size(); ++k)
        if (!CheckNumeric(static_cast<unsigned char>(text[static_cast<size_t>(k)])) && text[static_cast<size_t>(k)] != c)
            return 512;
    return 0;
}

// There are two failures: 4 for non-digits, which also sets APPSTD_ERR_NUMERIC, and 16 for out of
// range, which also sets APPSTD_ERR_RANGE and the limits on the current identifier. For example,
// "13" against 1..12 gives 16 with limits 1 and 12.
unsigned DataParserBase::Verify_fixed_numeric(const std::string &text, long low, long high)
{
    if (!all_digits(text)) {
        if (current)
            current->errorMask |= APPSTD_ERR_NUMERIC;
        return 4;
    }
    // At most the digits a long holds; every caller's fields are shorter.
    const long value = text.empty() ? 0 : std::strtol(text.substr(0, 18).c_str(), nullptr, 10);
    if (value < low || value > high) {
        if (current) {
            current->errorMask |= APPSTD_ERR_RANGE;
            current->lowerLimit = static_cast<int>(low);
            current->upperLimit = static_cast<int>(high);
        }
        return 16;
    }
    return 0;
}

// The weights alternate 3, 1, 3 from the rightmost digit (4 - 3 = 1, 4 - 1 = 3). For "123": 3·3 +
// 2·1 + 1·3 = 14, and (10 - 4) % 10 = 6. The outer % 10 turns a sum that is a multiple of 10 into
// 0 rather than 10.
int DataParserBase::Calc_check(const unsigned char *digits, int n)
{
    int sum = 0;
    for (int k = n - 1, weight = 3; k >= 0; --k, weight = 4 - weight)
        sum += (digits[k] - '0') * weight;
    checkDigit = (10 - sum % 10) % 10;
    return checkDigit;
}

// Graphic ASCII is kept as it is. Bytes 0 to 32 become two letters from control_char_letters in
// angle brackets, so a space uses entries 64 and 65. Bytes 127 and above become "<x" plus the high
// and low nibbles through Dec2hex, so 0x9F gives Dec2hex(9) and Dec2hex(15).
void DataParserBase::CreatePrintableString(std::string &out, const std::string &text)
{
    out.clear();
    for (unsigned char c : text) {
        if (c >= '!' && c <= '~') {
            out.push_back(static_cast<char>(c));
        } else if (c <= 32) {
            out.push_back('<');
            out.push_back(control_char_letters[2 * c]);
            out.push_back(control_char_letters[2 * c + 1]);
            out.push_back('>');
        } else {
            out += "<x";
            out.push_back(Dec2hex(c >> 4));
            out.push_back(Dec2hex(c & 15));
            out.push_back('>');
        }
    }
}

// Mode 0 reads YYYYMMDD and mode 1 reads MMYY; any other mode adds no fields. A short text yields
// empty parts, and an empty month reads as 0, so it fails 1..12 and also gets APPSTD_ERR_MONTH.
void DataParserBase::CheckDateFormat(int mode, const std::string &text)
{
    if (mode == 0) {
        const std::string year = text.substr(0, 4 < text.size() ? 4 : text.size());
        const std::string month = text.size() > 4 ? text.substr(4, 2) : std::string();
        const std::string day = text.size() > 6 ? text.substr(6, 2) : std::string();
        AddField("YYYY", year, Verify_fixed_numeric(year, 0, 9999));
        uint64_t monthMask = Verify_fixed_numeric(month, 1, 12);
        if (monthMask & APPSTD_ERR_RANGE)
            monthMask |= APPSTD_ERR_MONTH;
        AddField("MM", month, monthMask);
        uint64_t dayMask = Verify_fixed_numeric(day, 1, 31);
        // The month-length test runs only for a numeric day and a month of 1..12. A non-numeric
        // year reads as 0, which the Gregorian rule treats as leap. For a year divisible by 4 but
        // not by 100, month 02 and day 30, the last day is 29, giving APPSTD_ERR_DAY_29.
        if (all_digits(day)) {
            const long d = day.empty() ? 0 : std::atol(day.c_str());
            const long m = all_digits(month) && !month.empty() ? std::atol(month.c_str()) : 0;
            const long y = all_digits(year) && !year.empty() ? std::atol(year.c_str()) : 0;
            if (m >= 1 && m <= 12) {
                const int last = days_in_month(y, m);
                // Day 00 gets the month-length flag as well as the range flag.
                if (d == 0 || d > last)
                    dayMask |= last == 31   ? APPSTD_ERR_DAY_31
                               : last == 30 ? APPSTD_ERR_DAY_30
                               : last == 29 ? APPSTD_ERR_DAY_29
                                            : APPSTD_ERR_DAY_28;
            }
        }
        AddField("DD", day, dayMask);
    } else if (mode == 1) {
        const std::string month = text.substr(0, 2 < text.size() ? 2 : text.size());
        const std::string year = text.size() > 2 ? text.substr(2, 2) : std::string();
        uint64_t monthMask = Verify_fixed_numeric(month, 1, 12);
        if (monthMask & APPSTD_ERR_RANGE)
            monthMask |= APPSTD_ERR_MONTH;
        AddField("MM", month, monthMask);
        AddField("YY", year, Verify_fixed_numeric(year, 0, 99));
    }
}

// The first n - 3 characters are the year and the last 3 are the day of the year. Because
// GetIsoChar stops at the end, a short message gives short parts. The day is checked only against
// 1..366, whatever the year.
void DataParserBase::CheckJulianDateFormat(int n)
{
    InitDataField();
    for (int k = 0; k < n - 3; ++k)
        GetIsoChar();
    const std::string year = fieldBuffer;
    InitDataField();
    for (int k = 0; k < 3; ++k)
        GetIsoChar();
    const std::string day = fieldBuffer;
    std::string shown;
    CreatePrintableString(shown, year);
    AddField("YY", shown, Verify_fixed_numeric(year, 0, 99));
    CreatePrintableString(shown, day);
    AddField("DD", shown, Verify_fixed_numeric(day, 1, 366));
}

// Accepts at most two digits and then an uppercase letter, such as "P" or "17V". For "123V" the
// third digit breaks the loop and is not a letter, so the DI is invalid. Every character read,
// including the failing one, is consumed and shown.
int DataParserBase::GetDI()
{
    InitDataField();
    int digits = 0;
    bool valid = false;
    for (;;) {
        const int c = GetIsoChar();
        if (c >= '0' && c <= '9' && digits < 2) {
            ++digits;
            continue;
        }
        // At the end of the message c is -1, so the DI is invalid.
        valid = c >= 'A' && c <= 'Z';
        break;
    }
    CreatePrintableString(printable, fieldBuffer);
    if (valid)
        return 0;
    RejectIdentifier("INVALID DI", APPSTD_ERR_ID_CHARS);
    return 2;
}

void DataParserBase::ValidateDI()
{
    GetIdentifierFromTable(fieldBuffer, static_cast<APP_STD_ID_FORMAT_TYPES>(wantedKind));
    CreatePrintableString(printable, fieldBuffer);
    if (!current)
        NewCurrentIdentifier(printable, !fieldBuffer.empty() && fieldBuffer.back() == 'Z' ? "Free Text" : "UNKNOWN");
    AddField("DI: " + current->description, printable, 0);
    // This switches the parser to reading the value that follows the DI.
    state = PARSE_FIELD_DATA;
}
