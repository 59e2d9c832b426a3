/*
 * Walks an HIBC message as a state machine: RunParserHIBC runs the step for the current state
 * until errorMask is set or the data runs out. GetHeader sets the flags primary, secondaryPresent
 * and secondaryOnly. GetData then reads either the primary structure or the secondary structure,
 * each tracked by its own step counter, primaryStep or secondaryStep. Every step reads characters
 * through GetIsoChar into fieldBuffer and appends a titled result line with its error bits.
 * InitParser must run first, because it resets all of this state.
 */
#include "engine/appstd/DataParserHIBC.h"

namespace {

// States that RunParserHIBC dispatches on; the two terminal states reuse the base parser's
// PARSE_ERROR and PARSE_END values.
enum {
    HIBC_HEADER = 1,
    HIBC_DATA = 3,
    HIBC_SEP_CHAR = 4,
    HIBC_CHECK_CHAR = 11,
    HIBC_LINK_CHAR = 12,
    HIBC_ERROR = PARSE_ERROR,
    HIBC_END = PARSE_END,
};

// Primary steps.
enum { LABELER = 0, PRODUCT = 1, UNIT_OF_MEASURE = 2, PRIMARY_DONE = 3 };
// Secondary steps.
enum {
    DATA_FLAG = 0,
    QUANTITY_FORMAT = 1,
    QUANTITY = 2,
    DATE_FORMAT_FLAG = 3,
    EXPIRY_DATE = 4,
    LOT = 5,
    SERIAL = 6,
    SUPPLEMENTAL_DI = 7,
    SUPPLEMENTAL_DATA = 8,
    SECONDARY_DONE = 9,
};

// Symbology code for which InitParser strips a surrounding pair of '*' characters.
constexpr int CODE39 = 5;
constexpr int LABELER_LENGTH = 4;
// LONGEST_FIELD limits product, lot, serial and S supplemental data; LONGEST_QUANTITY limits Q
// supplemental data; DATE_DI_LENGTH is the exact length required of any other supplemental data.
constexpr size_t LONGEST_FIELD = 18;
constexpr size_t LONGEST_QUANTITY = 5;
constexpr size_t DATE_DI_LENGTH = 8;

// A character's index in this 43-character set is its check value, so the order of the set must
// not change.
const char HIBC_SET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int HIBC_MODULUS = 43;

bool upper_or_digit(int c)
{
    return DataParserBase::CheckNumeric(c) || DataParserBase::CheckAlpha(c);
}

bool lot_char(int c)
{
    return upper_or_digit(c) || DataParserBase::CheckSpecialChar2(c);
}

// Returns error at the first character that allowed rejects, else 0; empty text gives 0.
uint64_t check_chars(const std::string &text, bool (*allowed)(int), uint64_t error)
{
    for (unsigned char c : text)
        if (!allowed(c))
            return error;
    return 0;
}

}  // namespace

char DataParserHIBC::CalculateCheckCharacter(const std::string &text, size_t length)
{
    long sum = 0;
    // Example: for "+A1", '+' is 41, 'A' is 10 and '1' is 1, so the sum is 52 and 52 % 43 = 9,
    // which gives the check character '9'.
    for (size_t k = 0; k < length && k < text.size(); ++k) {
        int value = -1;
        for (int v = 0; v < HIBC_MODULUS; ++v)
            if (HIBC_SET[v] == text[k])
                value = v;
        sum += value;
    }
    // A sum made only of unknown characters is negative and C++ % keeps the sign, so the modulus
    // is added back: one unknown character gives -1, then index 42, which is '%'.
    long index = sum % HIBC_MODULUS;
    if (index < 0)
        index += HIBC_MODULUS;
    return HIBC_SET[index];
}

bool DataParserHIBC::InitParser(const unsigned char *data, int length, int code, const IdentifierTable &identifiers,
                                const unsigned char *flags, char **phraseTable)
{
    BeginParse(data, length, code, identifiers, flags, phraseTable);
    // Example: "*+A1*" of length 5 becomes "+A1" of length 3. flagBytes loses its first entry and
    // is cut to match, keeping one entry past the new length.
    if (code == CODE39 && messageLength >= 2 && message.front() == '*' && message.back() == '*') {
        message = message.substr(1, static_cast<size_t>(messageLength) - 2);
        flagBytes.erase(flagBytes.begin());
        messageLength -= 2;
        flagBytes.resize(static_cast<size_t>(messageLength) + 1);
    }
    // Every step field is reset, so each parse starts at the '+' flag and then the labeler code.
    primary = 1;
    secondaryPresent = 0;
    supplemental = 0;
    secondaryOnly = 0;
    primaryStep = LABELER;
    primaryEnd = 0;
    secondaryStep = DATA_FLAG;
    quantityLength = 0;
    dateFormat = 0;
    checkRead = 0;
    return true;
}

void DataParserHIBC::RunParserHIBC()
{
    while (state != HIBC_ERROR && state != HIBC_END) {
        switch (state) {
        case HIBC_HEADER:
            GetHeader();
            break;
        case HIBC_DATA:
            GetData();
            break;
        case HIBC_SEP_CHAR:
            GetSepChar();
            break;
        case HIBC_CHECK_CHAR:
            GetCheckChar();
            break;
        case HIBC_LINK_CHAR:
            GetLinkChar();
            break;
        default:
            state = HIBC_ERROR;
            break;
        }
        // Any error bit stops the walk at once. Running out of data ends it too, even in the
        // middle of a structure, which the check-character test after the loop then reports.
        if (errorMask != 0)
            state = HIBC_ERROR;
        else if (AtEnd())
            state = HIBC_END;
    }
    // Every HIBC message ends in its check character: one that runs out
    // before it is cut short, never a pass.
    if (errorMask == 0 && checkRead == 0)
        AppendLine("Check Character", " ", APPSTD_ERR_SHORT);
    EndParse();
}

void DataParserHIBC::ReadTo(int end)
{
    InitDataField();
    // GetIsoChar returning a negative value stops the read, so an end past the message simply
    // reads what is left.
    while (cursor < end && GetIsoChar() >= 0) {
    }
}

void DataParserHIBC::GetHeader()
{
    InitDataField();
    const int c = GetIsoChar();
    CreatePrintableString(headerText, fieldBuffer);
    headerTitle = "HIBC Label Flag";
    hasHeader = true;
    // The flag must be '+'; anything else ends the parse with a header error.
    if (c != '+') {
        errorMask |= APPSTD_ERR_HEADER;
        state = HIBC_ERROR;
        return;
    }
    state = HIBC_DATA;
    // A letter after '+' starts a primary structure, and the position of the next '/' marks where
    // it ends. Any other character means the message carries secondary data only, with a link
    // character before the check character.
    if (CheckAlpha(Cur())) {
        primaryStep = LABELER;
        secondaryOnly = 0;
        const int slash = CheckCharExists('/');
        primaryEnd = slash >= 0 ? cursor + slash : messageLength;
        secondaryPresent = slash >= 0 ? 1 : 0;
    } else {
        primary = 0;
        secondaryStep = DATA_FLAG;
        secondaryPresent = 1;
        secondaryOnly = 1;
    }
}

void DataParserHIBC::GetData()
{
    if (primary != 0)
        GetPrimary();
    else
        GetSecondary();
}

void DataParserHIBC::GetPrimary()
{
    switch (primaryStep) {
    case LABELER:
        // The labeler code is always exactly four characters.
        ReadTo(cursor + LABELER_LENGTH);
        AppendLine("Labeler Id. Code", fieldBuffer, check_chars(fieldBuffer, upper_or_digit, APPSTD_ERR_ALPHANUMERIC));
        primaryStep = PRODUCT;
        break;
    case PRODUCT: {
        // The unit of measure closes the primary structure: before the '/'
        // of secondary data, else before the check character.
        const int end = secondaryPresent != 0 ? primaryEnd - 1 : messageLength - 2;
        // Example: for "+A99912341" plus a check character, messageLength is 11 and no '/' is
        // present. The product runs from position 5 up to end 9, the unit of measure is at 9 and
        // the check character at 10.
        ReadTo(end);
        uint64_t errors = check_chars(fieldBuffer, upper_or_digit, APPSTD_ERR_ALPHANUMERIC);
        if (fieldBuffer.size() > LONGEST_FIELD)
            errors |= APPSTD_ERR_MAX_LENGTH;
        AppendLine("Product/Catalog Num", fieldBuffer, errors);
        primaryStep = UNIT_OF_MEASURE;
        break;
    }
    case UNIT_OF_MEASURE: {
        InitDataField();
        const int c = GetIsoChar();
        // The unit of measure is a single digit.
        AppendLine("Unit of Measure ID", fieldBuffer, CheckNumeric(c) ? 0 : APPSTD_ERR_NUMERIC);
        primaryStep = PRIMARY_DONE;
        primary = 0;
        if (secondaryPresent != 0) {
            secondaryStep = DATA_FLAG;
            state = HIBC_SEP_CHAR;
        } else {
            state = HIBC_CHECK_CHAR;
        }
        break;
    }
    default:
        state = HIBC_ERROR;
        break;
    }
}

void DataParserHIBC::GetSepChar()
{
    InitDataField();
    const int c = GetIsoChar();
    // Only '/' is accepted. A missing character is shown as a space so the line is not empty.
    const uint64_t errors = c == '/' ? 0 : APPSTD_ERR_SEPARATOR;
    AppendLine("Data Delimiter Character", fieldBuffer.empty() ? " " : fieldBuffer, errors);
    state = errors != 0 ? HIBC_ERROR : HIBC_DATA;
    if (primary != 0) {
        primary = 0;
        secondaryStep = DATA_FLAG;
    }
}

void DataParserHIBC::AfterLastField()
{
    secondaryStep = SECONDARY_DONE;
    // Only secondary-only messages have a link character between the last field and the check
    // character.
    state = errorMask != 0 ? HIBC_ERROR : secondaryOnly != 0 ? HIBC_LINK_CHAR : HIBC_CHECK_CHAR;
}

int DataParserHIBC::FieldEnd(bool *more) const
{
    // last excludes the check character, and for secondary-only messages the link character too. A
    // '/' counts as a separator only when data follows it before last; otherwise it stays inside
    // the field.
    const int last = messageLength - (secondaryOnly != 0 ? 2 : 1);
    const int slash = CheckCharExists('/');
    *more = slash >= 0 && cursor + slash + 1 < last;
    return *more ? cursor + slash : last;
}

void DataParserHIBC::GetSecondary()
{
    switch (secondaryStep) {
    case DATA_FLAG:
        // A digit here cannot be a data flag, because every flag GetDataFlag accepts begins with
        // '$'.
        if (CheckNumeric(Cur())) {
            // The old form: a Julian expiry date YYJJJ without a flag.
            NewCurrentIdentifier(std::string(), "Exp Date");
            CheckJulianDateFormat(5);
            AppendIdentifier(std::move(current));
            // Fewer than three characters left leaves room only for the trailing link and check
            // characters, so no lot field is read.
            if (errorMask != 0)
                state = HIBC_ERROR;
            else if (messageLength - cursor < 3)
                state = secondaryOnly != 0 ? HIBC_LINK_CHAR : HIBC_CHECK_CHAR;
            else
                secondaryStep = LOT;
        } else {
            GetDataFlag();
        }
        break;
    case QUANTITY_FORMAT: {
        InitDataField();
        // '8' selects a two-digit quantity; any other character selects five digits.
        quantityLength = GetIsoChar() == '8' ? 2 : 5;
        AppendLine("Qty Format Char", fieldBuffer, 0);
        secondaryStep = QUANTITY;
        break;
    }
    case QUANTITY: {
        ReadTo(cursor + quantityLength);
        AppendLine("Qty Format", fieldBuffer, CheckNumericField(fieldBuffer) != 0 ? APPSTD_ERR_NUMERIC : 0);
        // Two characters left in a secondary-only message are the link and check characters; one
        // character left is the check character alone.
        const int left = messageLength - cursor;
        if (left == 2 && secondaryOnly != 0) {
            state = HIBC_LINK_CHAR;
            secondaryStep = SECONDARY_DONE;
        } else if (left == 1) {
            state = HIBC_CHECK_CHAR;
            secondaryStep = SECONDARY_DONE;
        } else {
            secondaryStep = DATE_FORMAT_FLAG;
        }
        break;
    }
    case DATE_FORMAT_FLAG:
        GetDateFormatFlag();
        break;
    case EXPIRY_DATE:
        GetExpDate();
        break;
    case LOT:
        GetLotOrSerial("LOT/BATCH");
        break;
    case SERIAL:
        GetLotOrSerial("SERIAL");
        break;
    case SUPPLEMENTAL_DI:
        GetSupplementalDI();
        break;
    case SUPPLEMENTAL_DATA:
        GetSupplementalData();
        break;
    default:
        state = HIBC_ERROR;
        break;
    }
}

void DataParserHIBC::GetDataFlag()
{
    InitDataField();
    // Flags: "$" plus another character is a lot; "$+" is a serial; "$$+" and "$$" plus another
    // character lead to the date format flag; "$$8" and "$$9" lead to a quantity. The 8 or 9 is
    // left unread for QUANTITY_FORMAT. "$$$" or a missing '$' is illegal.
    int next = -1;
    if (GetIsoChar() == '$') {
        const int second = Cur();
        if (second == '+') {
            GetIsoChar();
            next = SERIAL;
        } else if (second != '$') {
            next = LOT;
        } else {
            GetIsoChar();
            const int third = Cur();
            if (third == '+') {
                GetIsoChar();
                next = DATE_FORMAT_FLAG;
            } else if (third == '8' || third == '9') {
                next = QUANTITY_FORMAT;
            } else if (third != '$') {
                next = DATE_FORMAT_FLAG;
            } else {
                GetIsoChar();
            }
        }
    }
    // On an illegal flag secondaryStep is not changed.
    AppendLine("HIBCC Data Flag", fieldBuffer, next < 0 ? APPSTD_ERR_ILLEGAL_CHAR : 0);
    if (next >= 0)
        secondaryStep = next;
}

void DataParserHIBC::GetDateFormatFlag()
{
    struct Flag {
        char c;
        const char *title;
        int next;
    };
    static const Flag FLAGS[] = {
        {'2', "Date Format Flg = MMDDYY", EXPIRY_DATE},   {'3', "Date Format Flg = YYMMDD", EXPIRY_DATE},
        {'4', "Date Format Flg = YYMMDDHH", EXPIRY_DATE}, {'5', "Date Format Flg = YYJJJ", EXPIRY_DATE},
        {'6', "Date Format Flg = YYJJJHH", EXPIRY_DATE},  {'7', "Date Format Flg = NONE", LOT},
    };
    const int c = Cur();
    if (c == '0' || c == '1') {
        // No flag: the month of an MMYY date begins here.
        NewCurrentIdentifier(std::string(), "Date Format Char");
        GetAI22NumericFields("MM", 2, 1, 12, false);
        GetAI22NumericFields("YY", 2, 0, 99, false);
        AppendIdentifier(std::move(current));
        secondaryStep = LOT;
        return;
    }
    InitDataField();
    GetIsoChar();
    // Each flag maps to the dateFormat value used by GetExpDate. For example '5' gives 5, meaning
    // YYJJJ, while '7' means no date and goes straight to the lot.
    for (const Flag &f : FLAGS) {
        if (f.c == c) {
            AppendLine(f.title, fieldBuffer, 0);
            dateFormat = c - '0';
            secondaryStep = f.next;
            return;
        }
    }
    // An unknown flag sets SECONDARY_DONE, so the next GetSecondary call falls into its default
    // case and ends the walk in error.
    AppendLine("Date Format Flg", fieldBuffer.empty() ? " " : fieldBuffer, APPSTD_ERR_PARSE);
    secondaryStep = SECONDARY_DONE;
}

void DataParserHIBC::GetExpDate()
{
    NewCurrentIdentifier(std::string(), "Exp Date");
    // A dateFormat outside 2 to 6 reads no date fields but still appends the empty identifier.
    switch (dateFormat) {
    case 2:
        ReadExpiryDate(false, false);
        break;
    case 3:
    case 4:
        ReadExpiryDate(true, false);
        if (dateFormat == 4)
            GetAI22NumericFields("HH", 2, 0, 23, false);
        break;
    case 5:
        GetAI22NumericFields("YY", 2, 0, 99, false);
        GetAI22NumericFields("JJJ", 3, 1, 366, false);
        break;
    case 6:
        GetAI22NumericFields("YY", 2, 0, 99, false);
        GetAI22NumericFields("JJJ", 3, 1, 365, false);
        GetAI22NumericFields("HH", 2, 0, 23, false);
        break;
    default:
        break;
    }
    AppendIdentifier(std::move(current));
    secondaryStep = LOT;
}

void DataParserHIBC::GetLotOrSerial(const char *title)
{
    bool more = false;
    ReadTo(FieldEnd(&more));
    uint64_t errors = check_chars(fieldBuffer, lot_char, APPSTD_ERR_ALPHANUMERIC);
    if (fieldBuffer.size() > LONGEST_FIELD)
        errors |= APPSTD_ERR_MAX_LENGTH;
    AppendLine(title, fieldBuffer.empty() ? " " : fieldBuffer, errors);
    CreatePrintableString(batchLot, fieldBuffer);
    // Supplemental data is read only when the field is error-free and another '/' follows.
    // Otherwise the walk moves to the link or check character.
    if (more && errors == 0) {
        supplemental = 1;
        state = HIBC_SEP_CHAR;
        secondaryStep = SUPPLEMENTAL_DI;
    } else {
        AfterLastField();
    }
}

void DataParserHIBC::GetSupplementalDI()
{
    if (GetDI() != 0)
        return;
    const std::string di = fieldBuffer;
    // Only "14D", "16D" or DIs starting with 'S' or 'Q' are accepted. A nonzero GetDI result
    // returns before this test.
    if (di == "14D" || di == "16D" || di[0] == 'S' || di[0] == 'Q') {
        wantedKind = APP_STD_ID_DI;
        ValidateDI();
        state = HIBC_DATA;
        secondaryStep = SUPPLEMENTAL_DATA;
        return;
    }
    RejectIdentifier("INVALID DI", APPSTD_ERR_ID_CHARS);
}

void DataParserHIBC::GetSupplementalData()
{
    if (!current) {
        state = HIBC_ERROR;
        return;
    }
    const std::string di = current->code;
    bool more = false;
    ReadTo(FieldEnd(&more));
    const size_t n = fieldBuffer.size();
    uint64_t errors = 0;
    // S data follows the lot character rules up to 18 characters; Q data is numeric up to 5
    // digits; any other DI must be exactly 8 digits.
    if (!di.empty() && di[0] == 'S') {
        errors = check_chars(fieldBuffer, lot_char, APPSTD_ERR_ALPHANUMERIC);
        if (n > LONGEST_FIELD)
            errors |= APPSTD_ERR_MAX_LENGTH;
    } else if (!di.empty() && di[0] == 'Q') {
        errors = CheckNumericField(fieldBuffer) != 0 ? APPSTD_ERR_NUMERIC : 0;
        if (n > LONGEST_QUANTITY)
            errors |= APPSTD_ERR_MAX_LENGTH;
    } else {
        errors = CheckNumericField(fieldBuffer) != 0 ? APPSTD_ERR_NUMERIC : 0;
        if (n != DATE_DI_LENGTH)
            errors |= APPSTD_ERR_LENGTH;
    }
    std::string shown;
    CreatePrintableString(shown, fieldBuffer.empty() ? std::string(" ") : fieldBuffer);
    // The result line shows the printable form, while value keeps the raw field.
    AddField(current->description, shown, errors)->value = fieldBuffer;
    AppendIdentifier(std::move(current));
    if (more && errors == 0) {
        state = HIBC_SEP_CHAR;
        secondaryStep = SUPPLEMENTAL_DI;
    } else {
        AfterLastField();
    }
}

void DataParserHIBC::GetLinkChar()
{
    InitDataField();
    GetIsoChar();
    AppendLine("Link Character", fieldBuffer, 0);
    state = HIBC_CHECK_CHAR;
}

void DataParserHIBC::GetCheckChar()
{
    InitDataField();
    GetIsoChar();
    checkRead = 1;
    // The check covers every character before the last one, including the '+' flag and any link
    // character, and it compares against the last character read.
    const char expected = CalculateCheckCharacter(message, messageLength > 0 ? messageLength - 1 : 0);
    uint64_t errors = 0;
    if (fieldBuffer.size() != 1 || fieldBuffer[0] != expected) {
        errors = APPSTD_ERR_CHECK_CHAR;
        expectedCheckChar = expected;
    }
    AppendLine("Check Character", fieldBuffer.empty() ? " " : fieldBuffer, errors);
    state = HIBC_END;
}
