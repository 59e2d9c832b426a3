// GS1 identifiers whose data has an inner structure, each checked by a rule
// of its own.

#include <cstdlib>

#include "engine/appstd/DataParserBase.h"
#include "engine/appstd/MonthDays.h"
#include "engine/report/CouponValues.h"

namespace {

// Letter or digit, by the parser's CheckAlpha and CheckNumeric tests.
bool alnum_upper(int c)
{
    return DataParserBase::CheckAlpha(c) || DataParserBase::CheckNumeric(c);
}

// The longest coupon value text shown in a title.
constexpr size_t VALUE_TEXT_CHARS = 71;

}  // namespace

void DataParserBase::Verify_ai_22()
{
    // The first character is the format digit. An empty read is tested as -1 rather than indexing
    // an empty buffer.
    GetDataField(1);
    const int c = fieldBuffer.empty() ? -1 : static_cast<unsigned char>(fieldBuffer[0]);
    if (!CheckNumeric(c)) {
        AddField("Format Digit", fieldBuffer, APPSTD_ERR_NUMERIC);
    } else if ((c != '8' && c != '9') || GetAI22QuantityDigits()) {
        if (GetAI22Fields()) {
            GetAI22LotField();
            GetAI22LinkDigit();
        }
    }
    // Every path ends the identifier with a separator step.
    CloseIdentifier(PARSE_SEPARATOR);
}

bool DataParserBase::GetAI22QuantityDigits()
{
    // Only flags 8 and 9 arrive here. 8 takes two quantity digits and 9 takes five, titled "QQ" or
    // "QQQQQ".
    const int digits = fieldBuffer == "8" ? 2 : 5;
    AddField("QTY. FLAG", fieldBuffer, 0);
    uint64_t mask = GetDataField(digits);
    mask |= CheckNumericField(fieldBuffer) != 0 ? APPSTD_ERR_NUMERIC : 0;
    AddField(std::string(static_cast<size_t>(digits), 'Q'), fieldBuffer, mask);
    // The character after the quantity must be a letter or digit. When the field ends there, it is
    // shown only as a link digit; true means more data follows.
    GetDataField(1);
    const int c = fieldBuffer.empty() ? -1 : static_cast<unsigned char>(fieldBuffer[0]);
    if (!alnum_upper(c)) {
        AddField("Format Digit", fieldBuffer, APPSTD_ERR_ALPHANUMERIC);
        return false;
    }
    if (EndOfFieldOrRS()) {
        AddField("LINK DIGIT", fieldBuffer, 0);
        return false;
    }
    return true;
}

bool DataParserBase::GetAI22Fields()
{
    const std::string format = fieldBuffer;
    const int c = static_cast<unsigned char>(format[0]);
    switch (c) {
    case '0':
    case '1':
        // Formats 0 and 1 step back, so that the format digit is re-read as the first month digit:
        // "1225" gives MM 12 and YY 25.
        IncreaseDataStr(-1);
        GetAI22NumericFields("MM", 2, 1, 12, true);
        GetAI22NumericFields("YY", 2, 0, 99, true);
        break;
    case '2':
        AddField("EXP=MMDDYY", format, 0);
        ReadExpiryDate(false, true);
        break;
    case '3':
    case '4':
        AddField(c == '3' ? "EXP=YYMMDD" : "EXP=YYMMDDHH", format, 0);
        ReadExpiryDate(true, true);
        if (c == '4')
            GetAI22NumericFields("HH", 2, 0, 23, false);
        break;
    case '5':
    case '6':
        AddField(c == '5' ? "EXP=YYJJJ" : "EXP=YYJJJHH", format, 0);
        GetAI22NumericFields("YY", 2, 0, 99, true);
        // JJJ is a day count of 1 to 365.
        GetAI22NumericFields("JJJ", 3, 1, 365, false);
        if (c == '6')
            GetAI22NumericFields("HH", 2, 0, 23, false);
        break;
    case '7':
        AddField("LOT", format, 0);
        break;
    default:
        // 8, 9 or a letter steps back, so that character becomes the first of the lot number.
        // Formats 0 to 7 stay consumed.
        if (c == '8' || c == '9' || CheckAlpha(c)) {
            IncreaseDataStr(-1);
            break;
        }
        // Any other format is a parse error, and returning false skips the lot and link parts.
        AddField("Format Digit", format, APPSTD_ERR_PARSE);
        return false;
    }
    return true;
}

void DataParserBase::GetAI22LotField()
{
    InitDataField();
    uint64_t mask = 0;
    // Reads up to 15 characters, stopping at the field end or RS. Reaching 15 sets
    // APPSTD_ERR_MAX_LENGTH even when the field ends exactly there.
    while (!EndOfFieldOrRS() && fieldBuffer.size() < 15) {
        fieldBuffer.push_back(static_cast<char>(Cur()));
        IncreaseDataStr(1);
    }
    if (fieldBuffer.size() == 15)
        mask |= APPSTD_ERR_MAX_LENGTH;
    // The last character read is handed back as the link character, so "ABC12X" gives lot "ABC12"
    // and link "X".
    if (!fieldBuffer.empty()) {
        fieldBuffer.pop_back();
        IncreaseDataStr(-1);
    }
    for (unsigned char lc : fieldBuffer)
        if (!alnum_upper(lc))
            mask |= APPSTD_ERR_ALPHANUMERIC;
    AddField("LOT NUMBER", fieldBuffer, mask);
}

void DataParserBase::GetAI22LinkDigit()
{
    uint64_t linkMask = GetDataField(1);
    // An empty read also fails the test.
    if (fieldBuffer.empty() || !alnum_upper(static_cast<unsigned char>(fieldBuffer[0])))
        linkMask |= APPSTD_ERR_ALPHANUMERIC;
    AddField("LINK CHAR", fieldBuffer, linkMask);
}

void DataParserBase::Verify_ai_253()
{
    Verify_ai_253_255(false);
}

void DataParserBase::Verify_ai_255()
{
    Verify_ai_253_255(true);
}

void DataParserBase::Verify_ai_253_255(bool coupon)
{
    // Twelve digits, then a check digit compared with Calc_check. Calc_check runs only when all
    // twelve are digits.
    uint64_t mask = GetDataField(12);
    const std::string digits = fieldBuffer;
    mask |= CheckNumericField(digits) != 0 ? APPSTD_ERR_NUMERIC : 0;
    AddField(coupon ? "Coupon Ref." : "Doc. Type", digits, mask);
    if (mask == 0)
        Calc_check(reinterpret_cast<const unsigned char *>(digits.data()), 12);
    uint64_t checkMask = GetDataField(1);
    if (fieldBuffer.size() != 1 || fieldBuffer[0] - '0' != checkDigit)
        checkMask |= APPSTD_ERR_CHECK_DIGIT;
    AddField(TranslateString("Chk Digit"), fieldBuffer, checkMask);
    // A serial follows only when data remains. It is numeric with limits 1 and 12 for a coupon,
    // and alphanumeric with limits 1 and 17 for a document.
    if (!EndOfField()) {
        InitDataField();
        const unsigned serialMask = coupon ? Verify_numeric(1, 12, 0) : Verify_alphanumeric(1, 17, 0);
        AddField(TranslateString("Serial"), fieldBuffer, serialMask);
    }
    CloseIdentifier(PARSE_SEPARATOR);
}

void DataParserBase::Verify_ai_723()
{
    // Empty data adds no parts and only closes the identifier.
    if (!AtEnd()) {
        // One digit from 0 to 9, then two scheme characters from the GS1 set, then the reference.
        GetAI22NumericFields("S", 1, 0, 9, false);
        uint64_t mask = GetDataField(2);
        for (unsigned char c : fieldBuffer)
            if (!IsGS1SetChar(c))
                mask |= APPSTD_ERR_ALPHANUMERIC;
        AddField("Scheme", fieldBuffer, mask);
        // The reference is the generic alphanumeric field of at most 28.
        int count = 0;
        const uint64_t refMask = ReadGenericField(0, 28, true, &count);
        AddField("Cert Ref", fieldBuffer, refMask);
    }
    CloseIdentifier(PARSE_SEPARATOR);
}

void DataParserBase::Verify_ai_8003()
{
    uint64_t mask = GetDataField(13);
    const std::string digits = fieldBuffer;
    mask |= CheckNumericField(digits) != 0 ? APPSTD_ERR_NUMERIC : 0;
    AddField("GRAI", digits, mask);
    if (mask == 0)
        Calc_check(reinterpret_cast<const unsigned char *>(digits.data()), 13);
    uint64_t checkMask = GetDataField(1);
    // A non-digit among the thirteen leaves no computed check digit, so the check digit then fails
    // outright.
    if (mask != 0 || fieldBuffer.size() != 1 || fieldBuffer[0] - '0' != checkDigit)
        checkMask |= APPSTD_ERR_CHECK_DIGIT;
    AddField(TranslateString("Chk Digit"), fieldBuffer, checkMask);
    if (!EndOfFieldOrRS()) {
        // Thirteen digits plus the check digit take 14 characters, so a length of 30 leaves 16 for
        // the serial.
        InitDataField();
        // The serial never runs past the identifier's length, fixed or not.
        const unsigned serialMask = Verify_alphanumeric(1, current->length - 14, 0);
        AddField(TranslateString("Serial"), fieldBuffer, serialMask);
    }
    CloseIdentifier(PARSE_SEPARATOR);
}

void DataParserBase::Verify_ai_8008()
{
    static const struct {
        const char *title;
        long high;
        bool translate;
    } kParts[6] = {{"YY", 99, true}, {"MM", 12, true}, {"DD", 31, true},
                   {"HH", 23, false}, {"MN", 59, false}, {"SS", 59, false}};
    const int length = current->length;
    int read = 0;
    long year = -1;
    long month = 0;
    // Up to six two-character parts: YY, MM, DD, HH, MN and SS. Characters past length are still
    // read, but they set APPSTD_ERR_MAX_LENGTH and PARSE_ERROR. When the count is odd, the last
    // part has one character.
    for (int k = 0; k < 6 && !EndOfField(); ++k) {
        InitDataField();
        for (int c = 0; c < 2 && !EndOfField(); ++c) {
            if (read >= length) {
                current->errorMask |= APPSTD_ERR_MAX_LENGTH;
                state = PARSE_ERROR;
            }
            fieldBuffer.push_back(static_cast<char>(Cur()));
            IncreaseDataStr(1);
            ++read;
        }
        const std::string text = fieldBuffer;
        long high = kParts[k].high;
        // The day's upper bound comes from days_in_month, using the year read first and the month.
        // The month is set only when MM passed.
        if (k == 2)
            high = days_in_month(year, month);
        const long low = k == 1 ? 1 : 0;
        const uint64_t mask = Verify_fixed_numeric(text, low, high);
        if (k == 0)
            year = year_of_field(text);
        if (k == 1 && mask == 0)
            month = std::atol(text.c_str());
        AddField(kParts[k].translate ? TranslateString(kParts[k].title) : kParts[k].title, text, mask);
    }
    // Fewer than 8 characters means at least part of YYMMDDHH is missing.
    if (read % 2 != 0)
        current->errorMask |= APPSTD_ERR_ODD_LENGTH;
    if (read < 8)
        current->errorMask |= APPSTD_ERR_SHORT;
    CloseIdentifier(PARSE_SEPARATOR);
}

void DataParserBase::Verify_ai_8010()
{
    InitDataField();
    uint64_t prefixMask = 0;
    // Up to four prefix characters are read. The first non-digit is kept in the shown prefix and
    // stops the read.
    while (fieldBuffer.size() < 4 && !EndOfFieldOrRS()) {
        const int c = Cur();
        fieldBuffer.push_back(static_cast<char>(c));
        IncreaseDataStr(1);
        if (!CheckNumeric(c)) {
            prefixMask |= APPSTD_ERR_NUMERIC;
            break;
        }
    }
    AddField("Comp. Prefix", fieldBuffer, prefixMask);
    // A bad prefix ends the identifier as PARSE_ERROR without reading the rest.
    if (prefixMask != 0) {
        CloseIdentifier(PARSE_ERROR);
        return;
    }
    // position continues from the prefix, so the length limit covers the whole field: with length
    // 30 and four prefix digits, 26 more characters are allowed.
    int position = static_cast<int>(fieldBuffer.size());
    InitDataField();
    uint64_t mask = 0;
    while (!EndOfFieldOrRS()) {
        if (position >= current->length) {
            mask |= APPSTD_ERR_MAX_LENGTH;
            current->reportedMaxLength = current->length;
            break;
        }
        const int c = Cur();
        // An illegal character is flagged but kept, and reading goes on.
        if (!CheckAlpha(c) && !CheckNumeric(c) && c != '#' && c != '-' && c != '/')
            mask |= APPSTD_ERR_ILLEGAL_CHAR;
        fieldBuffer.push_back(static_cast<char>(c));
        IncreaseDataStr(1);
        ++position;
    }
    AddField("CPID", fieldBuffer, mask);
    CloseIdentifier(PARSE_SEPARATOR);
}

void DataParserBase::Verify_ai_8011()
{
    InitDataField();
    uint64_t mask = 0;
    while (!EndOfFieldOrRS()) {
        // At length the read stops, leaving the remaining characters unread. reportedMaxLength
        // records the limit for the report.
        if (static_cast<int>(fieldBuffer.size()) >= current->length) {
            mask |= APPSTD_ERR_MAX_LENGTH;
            current->reportedMaxLength = current->length;
            break;
        }
        const int c = Cur();
        if (!CheckNumeric(c))
            mask |= APPSTD_ERR_NUMERIC;
        fieldBuffer.push_back(static_cast<char>(c));
        IncreaseDataStr(1);
    }
    // A lone "0" passes, while "05" sets APPSTD_ERR_LEADING_ZERO.
    if (fieldBuffer.size() > 1 && fieldBuffer[0] == '0')
        mask |= APPSTD_ERR_LEADING_ZERO;
    AddField(TranslateString(current->description), fieldBuffer, mask);
    CloseIdentifier(PARSE_SEPARATOR);
}

void DataParserBase::Verify_ai_8017_18()
{
    // Of length characters, the last is the check digit.
    uint64_t mask = GetDataField(current->length - 1);
    std::string digits = fieldBuffer;
    mask |= CheckNumericField(digits) != 0 ? APPSTD_ERR_NUMERIC : 0;
    AddField(TranslateString(current->description), digits, mask);
    // A non-digit counts as 0 in the check digit.
    digits.resize(static_cast<size_t>(current->length - 1), '0');
    for (char &d : digits)
        if (!CheckNumeric(static_cast<unsigned char>(d)))
            d = '0';
    // The digits are first padded with '0' to length − 1: with length 18 and ten digits read,
    // seven zeros are appended.
    Calc_check(reinterpret_cast<const unsigned char *>(digits.data()), current->length - 1);
    uint64_t checkMask = GetDataField(1);
    // A missing or non-digit check character counts as 0, so it passes only when the computed
    // digit is 0.
    const int given = !fieldBuffer.empty() && CheckNumeric(static_cast<unsigned char>(fieldBuffer[0]))
                          ? fieldBuffer[0] - '0'
                          : 0;
    if (given != checkDigit)
        checkMask |= APPSTD_ERR_CHECK_DIGIT;
    AddField(TranslateString("Chk Digit"), fieldBuffer, checkMask);
    CloseIdentifier(PARSE_SEPARATOR);
}

void DataParserBase::Verify_coupon()
{
    const int code = current->numericCode;
    // numericCode picks the parts. 8102 starts with a filler digit that must be 0, and every code
    // has a one-digit UCC prefix. 8100 and 8101 add a five-digit offer code, and 8101 also adds a
    // four-digit expiry.
    if (code == 8102)
        GetAI22NumericFields("FILLER DIGIT", 1, 0, 0, false);
    GetAI22NumericFields("UCC PREFIX", 1, 0, 9, false);
    if (code == 8100 || code == 8101)
        GetAI22NumericFields("OFFER CODE", 5, 0, 99999, false);
    if (code == 8101)
        GetAI22NumericFields("OFFER EXP", 4, 0, 9999, false);
    CloseIdentifier(PARSE_SEPARATOR);
}

void DataParserBase::Verify_ai_8200()
{
    InitDataField();
    uint64_t mask = 0;
    // Only the end of the field stops the read, not RS. The first character outside the GS1 set,
    // or the one past length, stops the read without being taken.
    while (!EndOfField()) {
        const int c = Cur();
        if (!IsGS1SetChar(c)) {
            mask |= APPSTD_ERR_ILLEGAL_CHAR;
            break;
        }
        if (static_cast<int>(fieldBuffer.size()) >= current->length) {
            mask |= APPSTD_ERR_MAX_LENGTH;
            current->reportedMaxLength = current->length;
            break;
        }
        fieldBuffer.push_back(static_cast<char>(c));
        IncreaseDataStr(1);
    }
    AddField(current->description, fieldBuffer, mask);
    CloseIdentifier(PARSE_SEPARATOR);
}

void DataParserBase::Verify_coupon_ai5()
{
    // Reads length − 1 digits and shows them without their first. The parts below are cut from
    // positions 1–5, 6–8 and 9–10 of the same digits.
    uint64_t mask = GetDataField(current->length - 1);
    const std::string digits = fieldBuffer;
    mask |= CheckNumericField(digits) != 0 ? APPSTD_ERR_NUMERIC : 0;
    AddField(TranslateString(current->description), digits.empty() ? digits : digits.substr(1), mask);
    // The eleven blanks let the substrings below be cut even from a short read, and blanks there
    // fail the numeric test.
    const std::string padded = digits + std::string(11, ' ');
    if (mask == 0)
        Calc_check(reinterpret_cast<const unsigned char *>(digits.data()), current->length - 1);
    const auto part = [&](size_t from, size_t count) { return padded.substr(from, count); };
    AddField("UCC PREFIX", part(1, 5), CheckNumericField(part(1, 5)) != 0 ? APPSTD_ERR_NUMERIC : 0);
    AddField("FAMILY CODE", part(6, 3), CheckNumericField(part(6, 3)) != 0 ? APPSTD_ERR_NUMERIC : 0);
    const std::string valueCode = part(9, 2);
    std::string value;
    // find_value_code fills value for the two-digit code. A text that is found becomes the title,
    // cut to VALUE_TEXT_CHARS characters.
    find_value_code(valueCode.c_str(), value);
    const std::string title = value.empty() ? "VALUE CODE" : "VALUE = " + value.substr(0, VALUE_TEXT_CHARS);
    AddField(title, valueCode, CheckNumericField(valueCode) != 0 ? APPSTD_ERR_NUMERIC : 0);
    uint64_t checkMask = GetDataField(1);
    // As for 8003, a non-digit in the digits fails the check digit outright.
    if (mask != 0 || fieldBuffer.size() != 1 || fieldBuffer[0] - '0' != checkDigit)
        checkMask |= APPSTD_ERR_CHECK_DIGIT;
    AddField(TranslateString("Chk Digit"), fieldBuffer, checkMask);
    CloseIdentifier(PARSE_NEW_ID);
}
