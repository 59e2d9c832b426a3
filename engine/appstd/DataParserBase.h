#pragma once

// The common part of the data-format parsers (GS1 element strings, ISO/IEC
// 15434 envelopes, HIBC): the message copy with its cursor, the parse state,
// the identifier being read, the list of read identifiers with their checked
// fields, the error and warning masks with their messages, and the report
// getters through which the standards read a result. The GS1 identifier and
// field checks are members too, so every parser can use them.
//
// The message is read exactly within its length: a NUL inside it is a
// character like any other, never its end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/appstd/SingleIdentifier.h"

// Parse states shared by the parsers.
enum {
    PARSE_HEADER = 1,
    PARSE_NEW_ID = 2,
    PARSE_FIELD_DATA = 3,
    PARSE_SEPARATOR = 7,
    PARSE_ERROR = 13,
    PARSE_END = 14,
};

// Error mask bits.
constexpr uint64_t APPSTD_ERR_HEADER = 1ull << 0;
constexpr uint64_t APPSTD_ERR_ID_CHARS = 1ull << 1;
constexpr uint64_t APPSTD_ERR_NUMERIC = 1ull << 2;
constexpr uint64_t APPSTD_ERR_CHECK_DIGIT = 1ull << 3;
constexpr uint64_t APPSTD_ERR_RANGE = 1ull << 4;
constexpr uint64_t APPSTD_ERR_ALPHANUMERIC = 1ull << 5;
constexpr uint64_t APPSTD_ERR_MAX_LENGTH = 1ull << 6;
constexpr uint64_t APPSTD_ERR_ODD_LENGTH = 1ull << 7;
constexpr uint64_t APPSTD_ERR_SHORT = 1ull << 8;
constexpr uint64_t APPSTD_ERR_ILLEGAL_CHAR = 1ull << 9;
constexpr uint64_t APPSTD_ERR_LEADING_ZERO = 1ull << 10;
constexpr uint64_t APPSTD_ERR_PARSE = 1ull << 11;
constexpr uint64_t APPSTD_ERR_SEPARATOR = 1ull << 12;
constexpr uint64_t APPSTD_ERR_ALNUM_SPECIAL = 1ull << 13;
constexpr uint64_t APPSTD_ERR_NO_TRAILER = 1ull << 14;
constexpr uint64_t APPSTD_ERR_FORMAT_TRAILER = 1ull << 15;
constexpr uint64_t APPSTD_ERR_DAY_31 = 1ull << 16;
constexpr uint64_t APPSTD_ERR_DAY_30 = 1ull << 17;
constexpr uint64_t APPSTD_ERR_DAY_28 = 1ull << 18;
constexpr uint64_t APPSTD_ERR_DAY_29 = 1ull << 19;
constexpr uint64_t APPSTD_ERR_MONTH = 1ull << 20;
constexpr uint64_t APPSTD_ERR_FORMAT = 1ull << 21;
constexpr uint64_t APPSTD_ERR_ALPHA = 1ull << 22;
constexpr uint64_t APPSTD_ERR_TEI_SPACE = 1ull << 23;
constexpr uint64_t APPSTD_ERR_CUSTOMER_PN = 1ull << 24;
constexpr uint64_t APPSTD_ERR_CAGE_I_O = 1ull << 25;
constexpr uint64_t APPSTD_ERR_AGENCY = 1ull << 26;
constexpr uint64_t APPSTD_ERR_UII_MISSING = 1ull << 27;
constexpr uint64_t APPSTD_ERR_UII_AMBIGUOUS = 1ull << 28;
constexpr uint64_t APPSTD_ERR_LENGTH = 1ull << 29;
constexpr uint64_t APPSTD_ERR_RSSE_F1 = 1ull << 30;
constexpr uint64_t APPSTD_ERR_UII_LENGTH = 1ull << 31;
constexpr uint64_t APPSTD_ERR_CHECK_CHAR = 1ull << 32;

// Warning mask bits.
constexpr uint64_t APPSTD_WARN_UNFLAGGED_GS = 1ull << 0;
constexpr uint64_t APPSTD_WARN_LOWER_CASE = 1ull << 1;
constexpr uint64_t APPSTD_WARN_SPECIAL_CHAR = 1ull << 2;
constexpr uint64_t APPSTD_WARN_FORMAT_DD = 1ull << 3;
constexpr uint64_t APPSTD_WARN_EMPTY_FIELD = 1ull << 4;
constexpr uint64_t APPSTD_WARN_SEP_AFTER_FIXED = 1ull << 5;
constexpr uint64_t APPSTD_WARN_PNO_WITH_SER = 1ull << 6;

// Size of the report getters' outputs unless the caller says otherwise.
constexpr size_t APPSTD_TEXT_SIZE = 150;

class DataParserBase {
public:
    DataParserBase();
    ~DataParserBase();
    DataParserBase(const DataParserBase &) = delete;
    DataParserBase &operator=(const DataParserBase &) = delete;

    // Frees the message copy, the header texts, the add-on and the second
    // message, and empties the result list.
    void InitDataFormatParser();

    // Steps shared by the parsers.
    void GetIdentifierFromTable(const std::string &text, APP_STD_ID_FORMAT_TYPES kind);
    void AddCurrentIdToList();
    // The report title for a text: the phrase of the first keyword found in
    // it, else the text itself.
    std::string TranslateString(const std::string &text) const;
    void PrepareWarningList();
    void PrepareErrorList();

    // Report getters. Outputs hold size bytes (at least 4); a cursor past
    // the end of its list becomes -1 and nothing is written.
    void CreateReportString(int *i, int *j, const char *format, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetFieldTitleString(int *i, int *j, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetFieldDataString(int *i, int *j, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetFieldPassFailString(int *i, int *j, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetWarningString(int *i, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetErrorString(int *i, char *out, size_t size = APPSTD_TEXT_SIZE);
    void CreateHeaderString(const char *format, char *out, size_t size = APPSTD_TEXT_SIZE);
    void CreateHeaderString(int part, char *out, size_t size = APPSTD_TEXT_SIZE);
    uint64_t AppStdFailed() const { return errorMask; }
    int IsFormatCheckAutoValid() const { return formatAutoValid; }
    int IsCoupon8110() const { return couponFlag; }
    void GetBatchLotData(char *out, size_t size = 50);
    // The AI 8110 offer as one sentence, at most size - 1 characters.
    void CouponInterpretation(unsigned char *out, size_t size);

    // Cursor and field buffer.
    void IncreaseDataStr(int n);
    void InitDataField();
    int GetIsoChar();
    unsigned GetDataField(int n);
    int CheckCharExists(unsigned char c) const;

    // Character tests.
    static bool CheckAlpha(int c) { return c >= 'A' && c <= 'Z'; }
    static bool CheckLowerAlpha(int c) { return c >= 'a' && c <= 'z'; }
    static bool CheckNumeric(int c) { return c >= '0' && c <= '9'; }
    static bool CheckSpecialChar(int c) { return c == '-' || c == '/'; }
    static bool CheckSpecialChar2(int c) { return c == '-' || c == '.'; }
    static bool CheckNotAllowedSpecialChar(int c);
    static bool IsValidChar(int c);
    // The 82 characters of the GS1 character set.
    static bool IsGS1SetChar(int c)
    {
        return CheckNumeric(c) || CheckAlpha(c) || CheckLowerAlpha(c) || IsValidChar(c);
    }
    bool IsValidGS1Char() const { return IsValidGS1Char(0); }
    bool IsValidGS1Char(int k) const;

    // Whole-field tests: 0 or the error value of the field.
    static unsigned CheckNumericField(const std::string &text);
    static unsigned CheckAlphaNumericField(const std::string &text);
    static unsigned CheckPrintableCharsField(const std::string &text);
    static unsigned CheckNumericFieldWithSpecialChar(const std::string &text, char c, int n);

    // Value and check-digit helpers.
    unsigned Verify_fixed_numeric(const std::string &text, long low, long high);
    int Calc_check(const unsigned char *digits, int n);
    static char Dec2hex(int value) { return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10); }
    static void CreatePrintableString(std::string &out, const std::string &text);

    // Date fields added to the current identifier.
    void CheckDateFormat(int mode, const std::string &text);
    void CheckJulianDateFormat(int n);

    // ASC data identifiers.
    int GetDI();
    void ValidateDI();

    // GS1 identifiers and their data.
    int GetGS1NewID();
    void ValidateAI();
    void GetGS1FieldData();

    // Tests' view of the parse.
    int State() const { return state; }
    const std::vector<std::unique_ptr<SingleIdentifier>> &Results() const { return results; }
    uint64_t WarningMask() const { return warningMask; }
    int CheckDigit() const { return checkDigit; }
    const std::string &FieldBuffer() const { return fieldBuffer; }
    const std::string &PrintableBuffer() const { return printable; }
    int Position() const { return cursor; }
    SingleIdentifier *Current() const { return current.get(); }

    // Starts a parse of data (length bytes, flags one per byte or null) at
    // its first byte: the copy every parser's initialisation makes.
    void SetMessage(const unsigned char *data, int length, const unsigned char *flags);
    // The start of every parse without FNC1 (envelopes, HIBC): the message,
    // the table and the phrases taken, the result and the masks emptied,
    // state 1, the data counted as checked, no batch text, no coupon.
    void BeginParse(const unsigned char *data, int length, int code, const IdentifierTable &identifiers,
                    const unsigned char *flags, char **phraseTable);
    // The end of every parse: the messages of the masks prepared, the
    // cursor back at the start.
    void EndParse();

protected:
    friend class DataParserTestAccess;

    bool AtEnd() const { return cursor >= messageLength; }
    int Cur() const { return AtEnd() ? -1 : message[static_cast<size_t>(cursor)]; }
    int FlagAt(int k) const;
    bool EndOfField() const { return AtEnd() || Cur() == 29 || IsValidGS1Char(); }
    bool EndOfFieldOrRS() const { return EndOfField() || Cur() == 30; }
    // Adds a field to the current identifier, ORing its mask into it.
    IdentifierField *AddField(const std::string &title, const std::string &data, uint64_t mask);
    // A new current identifier made here, not taken from the table.
    void NewCurrentIdentifier(const std::string &code, const std::string &description);
    // Closes a rule: state 13 on an error, else next; then the list.
    void CloseIdentifier(int next);
    // Appends an identifier made by the parser itself to the results.
    void AppendIdentifier(std::unique_ptr<SingleIdentifier> id);
    // A line of the parser's own: a new identifier without code text
    // holding one field titled title, of what was read (shown printable),
    // appended to the results.
    SingleIdentifier *AppendLine(const std::string &title, const std::string &raw, uint64_t errors);
    // An identifier that cannot be read: appended with one line titled
    // description, of the printable text read, carrying errors; state 13.
    void RejectIdentifier(const std::string &description, uint64_t errors);
    std::string Phrase(int number) const;
    std::string BufferText() const { return fieldBuffer; }

    // GS1 field checks.
    void Verify_numeric(int fixed, int length);
    void Verify_alphanumeric(int fixed, int length);
    unsigned Verify_numeric(int bounded, int n, int offset);
    unsigned Verify_alphanumeric(int bounded, int n, int offset);
    unsigned ReadComponent(int bounded, int n, int offset, bool alphanumeric);
    void Verify_fixed_num_with_check(int length, unsigned char skipFirst);
    unsigned Verify_date(char withTime, bool close);
    void Verify_measurement();
    void Verify_ai_with_iso();
    // The numeric sub-field reader: digits characters added as a field
    // titled title (translated when asked), an error unless they are digits
    // from minimum to maximum; the field's error mask.
    unsigned GetAI22NumericFields(const std::string &title, int digits, long minimum, long maximum, bool translate);
    // Two-digit expiry date fields, YY MM DD or MM DD YY, the day from 1 to
    // the month's last; the fields' error masks or-ed.
    unsigned ReadExpiryDate(bool yearFirst, bool translate);
    uint64_t ReadGenericField(int fixed, int length, bool alphanumeric, int *count);
    void Verify_generic(int fixed, int length, bool alphanumeric);

    // Identifiers with rules of their own.
    void Verify_ai_22();
    // AI 22 in parts: the quantity after its flag in the field buffer ('8'
    // two digits, '9' five) and the character after it, false when that
    // ended the rule (not a letter or digit, or the link character), else
    // left in the field buffer; the date fields of the format character in
    // the field buffer, false when it is none (no lot and link follow); the
    // lot of up to 14 characters before the link character; the link
    // character.
    bool GetAI22QuantityDigits();
    bool GetAI22Fields();
    void GetAI22LotField();
    void GetAI22LinkDigit();
    // The document type (AI 253) and the coupon reference (AI 255): twelve
    // digits, their check digit and a serial.
    void Verify_ai_253();
    void Verify_ai_255();
    void Verify_ai_253_255(bool coupon);
    void Verify_ai_723();
    void Verify_ai_8003();
    void Verify_ai_8008();
    void Verify_ai_8010();
    void Verify_ai_8011();
    void Verify_ai_8017_18();
    void Verify_coupon();
    void Verify_ai_8200();
    void Verify_coupon_ai5();
    void Verify_ai_8110();

    std::string message;
    int messageLength = 0;
    int cursor = 0;
    std::vector<unsigned char> flagBytes;
    std::string secondaryMessage;
    std::vector<unsigned char> secondaryFlags;
    std::string addOn;
    char hasAddOn = 0;
    int charactersTaken = 0;
    int symbologyCode = 0;
    int secondarySymbologyCode = 0;
    int wantedKind = 0;
    int state = 0;
    char separatorMark = 0;
    uint64_t warningMask = 0;
    uint64_t errorMask = 0;
    IdentifierTable table;
    std::unique_ptr<SingleIdentifier> current;
    std::string headerText;
    std::string headerTitle;
    bool hasHeader = false;
    std::vector<std::unique_ptr<SingleIdentifier>> results;
    char **phrases = nullptr;
    unsigned char fnc1Char = 0;
    int checkDigit = 0;
    char expectedCheckChar = 0;
    std::string fieldBuffer;
    std::string printable;
    std::vector<std::string> warningMessages;
    std::vector<std::string> errorMessages;
    char formatAutoValid = 0;

    // AI 8110 coupon.
    int couponStep = 0;
    char vliCounter = 0;
    char vli = 0;
    char couponFlag = 0;
    long saveValue = 0;
    long purchaseRequirement[3] = {-1, -1, -1};
    uint32_t couponCodes = 0;
    int familyCode[3] = {65535, 65535, 65535};
    long long companyPrefix[3] = {0, 0, 0};
    int prefixLength[3] = {0, 0, 0};
    std::string startDate;
    std::string expirationDate;
    int couponDateTarget = 0;
    // Purchase-requirement clause 1 to 3 of the offer sentence.
    std::string CreateItemString(int clause) const;

    std::string batchLot;
};
