// Reading GS1 element strings: recognising the next Application Identifier
// and checking its data by the rule its number selects.


#include "engine/appstd/DataParserBase.h"
#include "engine/appstd/MonthDays.h"

namespace {

// The symbologyCode value for which identifier lookup starts after one character instead of two.
constexpr int UPCA_CODE = 1;
// Longest Application Identifier.
constexpr int MAX_AI_CHARS = 5;

}  // namespace

// Takes characters one at a time into fieldBuffer, up to MAX_AI_CHARS, and looks up each prefix
// from `first` characters on, so the shortest matching identifier wins. For example, with a code
// other than UPC-A and data "0112…", the first lookup is "01". It returns 0 with state PARSE_END
// at the end of data, or 0 with state PARSE_FIELD_DATA on a match. It returns 2 after five
// characters, or the end of data, with no match; the characters taken stay consumed.
int DataParserBase::GetGS1NewID()
{
    InitDataField();
    // current must start empty, because after each lookup it is tested to see whether the prefix
    // matched.
    current.reset();
    if (AtEnd()) {
        state = PARSE_END;
        return 0;
    }
    const int first = symbologyCode == UPCA_CODE ? 1 : 2;
    for (int taken = 1; taken <= MAX_AI_CHARS && !AtEnd(); ++taken) {
        fieldBuffer.push_back(static_cast<char>(Cur()));
        IncreaseDataStr(1);
        if (taken < first)
            continue;
        GetIdentifierFromTable(fieldBuffer, APP_STD_ID_GS1);
        if (current) {
            // A UPC-A number system digit is also the first digit of the data.
            if (symbologyCode == UPCA_CODE && taken == 1)
                IncreaseDataStr(-1);
            state = PARSE_FIELD_DATA;
            CreatePrintableString(printable, current->code);
            return 0;
        }
    }
    // On failure the printable text holds every character taken, up to five.
    CreatePrintableString(printable, fieldBuffer);
    RejectIdentifier("INVALID AI", APPSTD_ERR_ID_CHARS);
    return 2;
}

// Emits the "AI:" line for the identifier just read. When no identifier was found, a placeholder
// named "UNKNOWN" is created first so that current is usable. After PARSE_END nothing is emitted.
void DataParserBase::ValidateAI()
{
    if (state == PARSE_END)
        return;
    if (!current)
        NewCurrentIdentifier(printable, "UNKNOWN");
    AddField(TranslateString("AI:" + current->description), printable, 0);
    state = PARSE_FIELD_DATA;
}

// Chooses the check for the data by numericCode. Specific codes are tested before ranges, and
// 90–99 are tested before dataType, so those are read as alphanumeric whatever their type. A
// dataType other than 0 or 2, when no code matched, is flagged as a parse error and a separator is
// expected next.
void DataParserBase::GetGS1FieldData()
{
    if (!current) {
        state = PARSE_ERROR;
        return;
    }
    const int code = current->numericCode;
    // Only the code text "2" hides the first digit of a 0–2 or 402/410–415 field; codes 3 and 4
    // always hide it.
    const bool isTwo = current->code == "2";
    if (code >= 0 && code <= 2) {
        Verify_fixed_num_with_check(current->length, isTwo);
    } else if (code == 3 || code == 4) {
        Verify_fixed_num_with_check(current->length, 1);
    } else if (code == 5) {
        Verify_coupon_ai5();
    } else if (code == 11 || code == 12 || code == 13 || code == 15 || code == 16 || code == 17 || code == 7003) {
        Verify_date(current->dataType == 4, true);
    } else if (code == 22) {
        Verify_ai_22();
    } else if (code == 253) {
        Verify_ai_253();
    } else if (code == 255) {
        Verify_ai_255();
    } else if ((code >= 390 && code <= 393) || code == 421 || code == 423 || code == 703) {
        Verify_ai_with_iso();
    } else if (code == 402 || (code >= 410 && code <= 415)) {
        Verify_fixed_num_with_check(current->length, isTwo);
    } else if (code == 723) {
        Verify_ai_723();
    } else if (code == 8003) {
        Verify_ai_8003();
    } else if (code == 8008) {
        Verify_ai_8008();
    } else if (code == 8010) {
        Verify_ai_8010();
    } else if (code == 8011) {
        Verify_ai_8011();
    } else if (code == 8017 || code == 8018) {
        Verify_ai_8017_18();
    } else if (code >= 8100 && code <= 8102) {
        Verify_coupon();
    } else if (code == 8110) {
        Verify_ai_8110();
    } else if (code == 8200) {
        Verify_ai_8200();
    } else if (code >= 310 && code <= 369) {
        Verify_measurement();
    } else if (code >= 90 && code <= 99) {
        Verify_alphanumeric(current->fixedLength, current->length);
    } else if (current->dataType == 0) {
        Verify_numeric(current->fixedLength, current->length);
    } else if (current->dataType == 2) {
        Verify_alphanumeric(current->fixedLength, current->length);
    } else {
        current->errorMask |= APPSTD_ERR_PARSE;
        CloseIdentifier(PARSE_SEPARATOR);
    }
}

// Reads one field into fieldBuffer and returns its error bits. Invalid characters are still kept
// and consumed, so the whole field is shown. A fixed field stops at exactly `length`, so the
// over-limit branch is reached only by variable fields. The first character past the limit is
// added to the display but consumed only when the field is alphanumeric.
uint64_t DataParserBase::ReadGenericField(int fixed, int length, bool alphanumeric, int *count)
{
    InitDataField();
    uint64_t mask = 0;
    *count = 0;
    while (!EndOfFieldOrRS() && !(fixed != 0 && *count == length)) {
        const int c = Cur();
        if (*count >= length) {
            // The first character past the limit is shown with the field.
            fieldBuffer.push_back(static_cast<char>(c));
            if (alphanumeric)
                IncreaseDataStr(1);
            mask |= APPSTD_ERR_MAX_LENGTH;
            current->reportedMaxLength = alphanumeric ? length : length - 1;
            break;
        }
        if (alphanumeric ? !IsGS1SetChar(c) : !CheckNumeric(c))
            mask |= alphanumeric ? APPSTD_ERR_ALPHANUMERIC : APPSTD_ERR_NUMERIC;
        fieldBuffer.push_back(static_cast<char>(c));
        IncreaseDataStr(1);
        ++*count;
    }
    // A fixed-length field cut short by the end of its data is incomplete.
    if (fixed != 0 && *count < length && mask == 0)
        mask |= APPSTD_ERR_SHORT;
    return mask;
}

// A field is closed straight into the next identifier only when it is fixed, the table does not
// require a separator after it, and exactly `length` characters were read. For example, a fixed 6
// with 6 characters read goes to PARSE_NEW_ID; with 4 read, a separator is expected.
void DataParserBase::Verify_generic(int fixed, int length, bool alphanumeric)
{
    int count = 0;
    const uint64_t mask = ReadGenericField(fixed, length, alphanumeric, &count);
    // Batch/lot text (code 10) is kept to its first 49 characters; shorter text is copied whole.
    if (alphanumeric && current->numericCode == 10)
        batchLot = fieldBuffer.substr(0, 49);
    AddField(TranslateString(current->description), fieldBuffer, mask);
    const bool complete = fixed != 0 && current->separatorFollows == 0 && count == length;
    CloseIdentifier(complete ? PARSE_NEW_ID : PARSE_SEPARATOR);
}

void DataParserBase::Verify_numeric(int fixed, int length)
{
    Verify_generic(fixed, length, false);
}

void DataParserBase::Verify_alphanumeric(int fixed, int length)
{
    Verify_generic(fixed, length, true);
}

// Reads one part of a multi-part field and returns its error bits without adding a line, so the
// caller titles it. Numeric parts stop only at the end of the field; alphanumeric parts also stop
// at RS. A bad character sets PARSE_ERROR but reading goes on.
unsigned DataParserBase::ReadComponent(int bounded, int n, int offset, bool alphanumeric)
{
    // Keeps what earlier parts put before `offset`; an offset of 0 empties the buffer.
    fieldBuffer.resize(static_cast<size_t>(offset) < fieldBuffer.size() ? static_cast<size_t>(offset)
                                                                        : fieldBuffer.size());
    unsigned mask = 0;
    int count = 0;
    while (alphanumeric ? !EndOfFieldOrRS() : !EndOfField()) {
        // The limit is tested only when another character is present, so exactly n characters
        // pass. With n = 3, "123" passes and "1234" errs at the fourth character.
        if (bounded != 0 && count == n) {
            mask |= APPSTD_ERR_MAX_LENGTH;
            current->reportedMaxLength = n;
            state = PARSE_ERROR;
            break;
        }
        const int c = Cur();
        if (alphanumeric ? !IsGS1SetChar(c) : !CheckNumeric(c)) {
            mask |= alphanumeric ? APPSTD_ERR_ALPHANUMERIC : APPSTD_ERR_NUMERIC;
            state = PARSE_ERROR;
        }
        fieldBuffer.push_back(static_cast<char>(c));
        IncreaseDataStr(1);
        ++count;
    }
    return mask;
}

unsigned DataParserBase::Verify_numeric(int bounded, int n, int offset)
{
    return ReadComponent(bounded, n, offset, false);
}

unsigned DataParserBase::Verify_alphanumeric(int bounded, int n, int offset)
{
    return ReadComponent(bounded, n, offset, true);
}

// Reads length−1 digits and then one check digit. For example, length 14 gives 13 data digits plus
// the check digit. When the digits already carry an error, the check digit is neither read nor
// shown. The next state follows FlagAt(0), not the field length.
void DataParserBase::Verify_fixed_num_with_check(int length, unsigned char skipFirst)
{
    uint64_t mask = GetDataField(length - 1);
    const std::string digits = fieldBuffer;
    mask |= CheckNumericField(digits) != 0 ? APPSTD_ERR_NUMERIC : 0;
    AddField(TranslateString(current->description), skipFirst != 0 && !digits.empty() ? digits.substr(1) : digits,
             mask);
    if (mask == 0) {
        // Calc_check leaves the expected digit in checkDigit, which the comparison below reads.
        Calc_check(reinterpret_cast<const unsigned char *>(digits.data()), length - 1);
        GetDataField(1);
        const std::string check = fieldBuffer;
        const bool good = check.size() == 1 && CheckNumeric(static_cast<unsigned char>(check[0])) &&
                          check[0] - '0' == checkDigit;
        AddField(TranslateString("Chk Digit"), check, good ? 0 : APPSTD_ERR_CHECK_DIGIT);
    }
    CloseIdentifier(FlagAt(0) != 0 ? PARSE_SEPARATOR : PARSE_NEW_ID);
}

// Reads `digits` characters, checks their value against [minimum, maximum] and adds a line. The
// text stays in fieldBuffer, where callers read it after the call.
unsigned DataParserBase::GetAI22NumericFields(const std::string &title, int digits, long minimum, long maximum,
                                              bool translate)
{
    uint64_t mask = GetDataField(digits);
    const std::string text = fieldBuffer;
    mask |= Verify_fixed_numeric(text, minimum, maximum);
    AddField(translate ? TranslateString(title) : title, text, mask);
    return static_cast<unsigned>(mask);
}

// Reads a date as YYMMDD or MMDDYY and returns the combined error bits.
unsigned DataParserBase::ReadExpiryDate(bool yearFirst, bool translate)
{
    unsigned mask = 0;
    long year = -1;
    if (yearFirst) {
        mask |= GetAI22NumericFields("YY", 2, 0, 99, translate);
        year = year_of_field(fieldBuffer);
    }
    mask |= GetAI22NumericFields("MM", 2, 1, 12, translate);
    // With the year after the day, 29 February passes whatever the year.
    mask |= GetAI22NumericFields("DD", 2, 1, days_in_month(year, two_digits(fieldBuffer)), translate);
    if (!yearFirst)
        mask |= GetAI22NumericFields("YY", 2, 0, 99, translate);
    return mask;
}

// The day here may be 00, unlike in ReadExpiryDate. When couponDateTarget is set, the date is also
// stored as MM/DD/YY. With close false, the identifier stays open and the caller uses the returned
// bits.
unsigned DataParserBase::Verify_date(char withTime, bool close)
{
    unsigned mask = GetAI22NumericFields("YY", 2, 0, 99, true);
    const std::string year = fieldBuffer;
    mask |= GetAI22NumericFields("MM", 2, 1, 12, true);
    const std::string month = fieldBuffer;
    mask |= GetAI22NumericFields("DD", 2, 0, days_in_month(year_of_field(year), two_digits(month)), true);
    const std::string day = fieldBuffer;
    if (withTime != 0) {
        mask |= GetAI22NumericFields("HH", 2, 0, 23, false);
        mask |= GetAI22NumericFields("MN", 2, 0, 59, false);
    }
    if (couponDateTarget != 0) {
        // Target 8 selects the expiration date; any other nonzero value selects the start date.
        std::string &target = couponDateTarget == 8 ? expirationDate : startDate;
        target = month + "/" + day + "/" + year;
        // Eight characters means each part had exactly two, e.g. "12/31/25"; anything else leaves
        // no date.
        if (target.size() != 8)
            target.clear();
    }
    if (close)
        CloseIdentifier(PARSE_NEW_ID);
    return mask;
}

// A one-digit decimal-point position 0–6, then a six-digit value. Errors show only in the lines
// added, and the next identifier follows directly.
void DataParserBase::Verify_measurement()
{
    GetAI22NumericFields("DEC. PT.", 1, 0, 6, false);
    GetAI22NumericFields(TranslateString(current->description), 6, 0, 999999, false);
    CloseIdentifier(PARSE_NEW_ID);
}

// Codes 390–393 and 703 start with one digit, and codes 391, 393, 421, 423 and 703 then have a
// three-digit ISO code. The rest is read as one part bounded by the remaining length. For example,
// a table length of 18 for code 391 leaves at most 14 characters. A separator is always expected
// next.
void DataParserBase::Verify_ai_with_iso()
{
    const int code = current->numericCode;
    int consumed = 0;
    if ((code >= 390 && code <= 393) || code == 703) {
        GetAI22NumericFields(code == 703 ? "Processing Loc." : "Decimal Point", 1, 0, 15, false);
        consumed += 1;
    }
    if (code == 391 || code == 393 || code == 421 || code == 423 || code == 703) {
        GetAI22NumericFields(code == 391 || code == 393 ? "ISO Currency Code" : "ISO Country Code", 3, 0, 999, false);
        consumed += 3;
    }
    if (!EndOfField()) {
        const char *title = code == 391 || code == 393 ? "Applicable Amount Payable"
                            : code == 390              ? "Amount"
                            : code == 392              ? "Price"
                            : code == 421              ? "Postal Code"
                            : code == 423              ? "ISO Currency Code"
                                                       : "ISO Country Codes";
        // The remainder is read with offset 0, so it is shown on its own without the prefix
        // digits.
        InitDataField();
        // The rest never runs past the identifier's length, fixed or not.
        const int n = current->length - consumed;
        const unsigned mask = current->dataType == 0 ? Verify_numeric(1, n, 0) : Verify_alphanumeric(1, n, 0);
        AddField(title, fieldBuffer, mask);
    }
    CloseIdentifier(PARSE_SEPARATOR);
}
