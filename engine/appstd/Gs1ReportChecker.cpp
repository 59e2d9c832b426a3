#include "engine/appstd/Gs1ReportChecker.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationFormats.h"
#include "engine/appstd/IsoParser.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/device/EngineFiles.h"
#include "engine/linear/Fnc1Marks.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/CouponValues.h"
#include "engine/report/ReportText.h"

const char *const txtPrintFormat = "%-16s%-18s%s";
const char xmlSeparator[3] = "\xFF\xFF";

namespace {

constexpr char GS = 0x1D;
constexpr char RS = 0x1E;
constexpr unsigned char DM_FNC1 = 0xE8;
constexpr unsigned char LINEAR_FNC1 = 0x81;

// Bits of the status word.
constexpr int FLAG_FAILED = GS1_CHECK_FAILED;
constexpr int FLAG_NEW_AI = 0x0800;
constexpr int FLAG_CHECK_DIGIT = 0x0010;
constexpr int FLAG_COUPON_STEP = 0x000F;
// A failed fixed numeric field: no message of its own.
constexpr int ERROR_FIXED_NUMERIC = 0x8000;
// The add-on's main part, at most 14 characters.
constexpr size_t SUPP_SIZE = 15;

const char *const PASS = "PASS";
const char *const FAIL = "FAIL";

std::vector<AiTableEntry> aiTable;
// The table is loaded and a check is active.
bool parse_mem = false;

char *strToDecode = nullptr;
int strDecLen = 0;
int strToDecodeLen = -2;
AiTableEntry curr_ai;
int flag = 0;
int errorFlag = 0;
int warningFlag = 0;
int checkDigit = 0;
std::string print_field;
std::string strOutput;
bool xmlLayout = false;
int symbologyDec = 0;
int failRSS14E = 0;
bool suppPresent = false;
char suppString[SUPP_SIZE] = {};
char tmpSuppStr[SUPP_SIZE] = {};
int numFieldsProcessed = 0;
int numIterations = 0;
int gdtiState = 0;
int gcnState = 0;
// -1 while the decimal-point digit of a measure is next.
int deciPoint = -1;
int month = 0;
// The preset entry of a UPC/EAN/ITF message was not in the table.
bool presetMissing = false;
// AI 22: the parts still to read, in order, and the next one.
enum Ai22Part { QQ2, QQ5, MONTH, DAY, YEAR, JULIAN, HOUR, LOT, LINK, LAYOUT };
std::vector<Ai22Part> ai22Parts;
size_t ai22Next = 0;
// UPC coupon (AI 5): the next step, 1, 2, 4, 8, then 0; where its field began.
int fieldFlagAI5 = 0;
const char *couponStart = nullptr;
// AI 8110 coupon code: the step, the VLI just read and the offer kept for
// its plain-language text.
enum Coupon8110Step {
    C_VLI_PREFIX, C_COMPANY_PREFIX, C_OFFER_CODE, C_VLI_SAVE, C_SAVE_VALUE, C_VLI_REQ, C_PURCHASE_REQ, C_REQ_CODE,
    C_FAMILY, C_INDICATOR,
    C_DATE_YY, C_DATE_MM, C_DATE_DD,
    C_VLI_SERIAL, C_SERIAL, C_VLI_RETAIL, C_RETAIL,
    C_MISC_SAVE_CODE, C_MISC_APPLY, C_MISC_STORE, C_MISC_MULTIPLY,
    C_RULES, C_VLI_REQ2, C_REQ2, C_CODE2, C_FAMILY2, C_VLI_PREFIX2, C_PREFIX2,
    C_VLI_REQ3, C_REQ3, C_CODE3, C_FAMILY3, C_VLI_PREFIX3, C_PREFIX3,
};
int fieldFlag8110 = C_VLI_PREFIX;
int vli = 0;
uint32_t couponFlags = 0;
long saveValue = 0;
long primaryPurchaseReq = -1, secondPurchaseReq = -1, thirdPurchaseReq = -1;
int primaryFamCode = 0xFFFF, secondFamCode = 0xFFFF, thirdFamCode = 0xFFFF;
std::string startDate, expiryDate;
// The date being read and whether it is the start date.
std::string dateYY, dateMM;
bool readingStartDate = false;
int is8110 = 0;
// The FNC1 marks of a linear text by position in the whole text.
std::vector<unsigned char> linearFlags;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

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
    if (xmlLayout) {
        strOutput = data + xmlSeparator + name + xmlSeparator + status;
        return;
    }
    strOutput = data;
    if (strOutput.size() < 16)
        strOutput.append(16 - strOutput.size(), ' ');
    strOutput += name;
    if (name.size() < 18)
        strOutput.append(18 - name.size(), ' ');
    strOutput += status;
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
bool verify_fixed_numeric(const std::string &part, int low, int high, size_t digits = 2)
{
    if (part.size() != digits)
        return false;
    for (char c : part)
        if (!is_digit(c))
            return false;
    const int value = std::atoi(part.c_str());
    return value >= low && value <= high;
}

// Up to n characters of the field, never past the end of the data.
std::string take(size_t n)
{
    std::string part;
    for (size_t i = 0; i < n && strToDecode[i] != '\0'; ++i)
        part += strToDecode[i];
    consume(static_cast<int>(part.size()));
    return part;
}

// One part of a multi-part field: n digits in [low, high] under name.
bool fixed_part(size_t n, int low, int high, const std::string &name)
{
    const std::string part = take(n);
    const bool ok = verify_fixed_numeric(part, low, high, n);
    print_field = part;
    set_line(part, name, ok ? PASS : FAIL);
    if (!ok)
        fail();
    return ok;
}

void verify_date(bool withTime)
{
    static const char *const kNames[] = {"YY", "MM", "DD", "HH", "MM"};
    const int step = numFieldsProcessed;
    const std::string part = take(2);
    int high = 99, low = 0;
    switch (step) {
    case 1: low = 1; high = 12; break;
    case 2: high = month == 2 ? 29 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31; break;
    case 3: high = 23; break;
    case 4: high = 59; break;
    default: break;
    }
    const bool ok = verify_fixed_numeric(part, low, high);
    if (ok && step == 1)
        month = std::atoi(part.c_str());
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
    for (; strToDecode[i] != '\0' && strToDecode[i] != GS; ++i) {
        if (fixedLength && i == length)
            break;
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
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
        return true;
    return c != '\0' && std::strchr("!\"%&'()*+,-./:;<=>?_", c) != nullptr;
}

void verify_alphanumeric(bool fixedLength, int length, const std::string &name)
{
    std::string data;
    bool ok = true;
    int i = 0;
    for (; strToDecode[i] != '\0' && strToDecode[i] != GS && strToDecode[i] != RS; ++i) {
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

void verify_coupon_ai5()
{
    if (fieldFlagAI5 == 0) {
        fieldFlagAI5 = 1;
        couponStart = strToDecode;
        consume(1);
    }
    switch (fieldFlagAI5) {
    case 1:
        if (fixed_part(5, 0, 99999, "UCC PREFIX"))
            fieldFlagAI5 = 2;
        break;
    case 2:
        if (fixed_part(3, 0, 999, "FAMILY CODE"))
            fieldFlagAI5 = 4;
        break;
    case 4: {
        const std::string code = take(2);
        std::string value;
        if (code.size() == 2)
            find_value_code(code.c_str(), value);
        print_field = code;
        const bool ok = code.size() == 2;
        set_line(code, value.empty() ? std::string("VALUE CODE") : "VALUE = " + value, ok ? PASS : FAIL);
        if (!ok)
            fail();
        fieldFlagAI5 = 8;
        break;
    }
    default: {
        // The check digit over every digit of the field before it.
        const size_t rest = std::strlen(strToDecode);
        const std::string digits = std::string(couponStart, static_cast<size_t>(strToDecode - couponStart)) +
                                   std::string(strToDecode, rest > 0 ? rest - 1 : 0);
        consume(rest > 0 ? static_cast<int>(rest) - 1 : 0);
        fieldFlagAI5 = 0;
        bool allDigits = !digits.empty();
        for (char c : digits)
            allDigits = allDigits && is_digit(c);
        if (!allDigits || *strToDecode == '\0') {
            set_line(std::string(strToDecode), "Chk Digit", FAIL);
            fail();
            break;
        }
        checkDigit = calc_check(digits);
        flag |= FLAG_CHECK_DIGIT;
        verify_fixed_num_with_check(0, false, curr_ai.title, false);
        break;
    }
    }
}

// VLI + 6 characters, all present, under name.
void vli_characters(const std::string &name)
{
    const size_t n = static_cast<size_t>(vli) + 6;
    const std::string part = take(n);
    print_field = part;
    const bool ok = part.size() == n;
    set_line(part, name, ok ? PASS : FAIL);
    if (!ok)
        fail();
}

// A one-digit VLI in [low, high].
void read_vli(int low, int high)
{
    if (fixed_part(1, low, high, "VLI (LENGTH)"))
        vli = print_field[0] - '0';
}

// A one-digit code in [low, high] into the bits of couponFlags at shift.
void coupon_code(int high, int shift, const std::string &name)
{
    if (fixed_part(1, 0, high, name))
        couponFlags = (couponFlags & ~(0xFu << shift)) | (static_cast<uint32_t>(print_field[0] - '0') << shift);
}

// VLI digits in [low, high]; the value, or -1 when the part failed.
long vli_value(long high, const std::string &name)
{
    return fixed_part(static_cast<size_t>(vli), 0, static_cast<int>(high), name) ? std::atol(print_field.c_str()) : -1;
}

void data_field_indicator()
{
    const std::string digit = take(1);
    static const struct {
        char c;
        const char *name;
        int next;
    } kIndicators[] = {
        {'1', "DF:2ND PURCHASE", C_RULES},          {'2', "DF:3RD PURCHASE", C_VLI_REQ3},
        {'3', "DF:EXPIRY DATE", C_DATE_YY},         {'4', "DF:START DATE", C_DATE_YY},
        {'5', "DF:SERIAL NUMBER", C_VLI_SERIAL},    {'6', "DF:RETAIL PREFIX", C_VLI_RETAIL},
        {'9', "DF:MISC. ELEMENTS", C_MISC_SAVE_CODE},
    };
    print_field = digit;
    for (const auto &indicator : kIndicators) {
        if (digit.size() == 1 && digit[0] == indicator.c) {
            set_line(digit, indicator.name, PASS);
            fieldFlag8110 = indicator.next;
            readingStartDate = indicator.c == '4';
            return;
        }
    }
    set_line(digit, "", FAIL);
    fail();
}

void verify_ai_8110()
{
    const int step = fieldFlag8110;
    switch (step) {
    case C_VLI_PREFIX: read_vli(0, 6); fieldFlag8110 = C_COMPANY_PREFIX; break;
    case C_COMPANY_PREFIX: vli_characters("COMPANY PREFIX"); fieldFlag8110 = C_OFFER_CODE; break;
    case C_OFFER_CODE: fixed_part(6, 0, 999999, "OFFER CODE"); fieldFlag8110 = C_VLI_SAVE; break;
    case C_VLI_SAVE: read_vli(0, 5); fieldFlag8110 = C_SAVE_VALUE; break;
    case C_SAVE_VALUE: {
        const std::string part = take(static_cast<size_t>(vli));
        print_field = part;
        const bool ok = part.size() == static_cast<size_t>(vli);
        set_line(part, "SAVE VALUE", ok ? PASS : FAIL);
        if (ok)
            saveValue = std::atol(part.c_str());
        else
            fail();
        fieldFlag8110 = C_VLI_REQ;
        break;
    }
    case C_VLI_REQ: read_vli(0, 5); fieldFlag8110 = C_PURCHASE_REQ; break;
    case C_PURCHASE_REQ: {
        const std::string part = take(static_cast<size_t>(vli));
        print_field = part;
        const bool ok = part.size() == static_cast<size_t>(vli);
        set_line(part, "PURCHASE REQ.", ok ? PASS : FAIL);
        if (ok)
            primaryPurchaseReq = std::atol(part.c_str());
        else
            fail();
        fieldFlag8110 = C_REQ_CODE;
        break;
    }
    case C_REQ_CODE: coupon_code(9, 0, "PURCH REQ CODE"); fieldFlag8110 = C_FAMILY; break;
    case C_FAMILY:
        if (fixed_part(3, 0, 999, "PUR FAMILY CODE")) {
            primaryFamCode = std::atoi(print_field.c_str());
            is8110 = 1;
        }
        fieldFlag8110 = C_INDICATOR;
        break;
    case C_INDICATOR: data_field_indicator(); break;
    case C_DATE_YY:
        if (fixed_part(2, 0, 99, "YY"))
            dateYY = print_field;
        fieldFlag8110 = C_DATE_MM;
        break;
    case C_DATE_MM:
        if (fixed_part(2, 1, 12, "MM")) {
            dateMM = print_field;
            month = std::atoi(print_field.c_str());
        }
        fieldFlag8110 = C_DATE_DD;
        break;
    case C_DATE_DD: {
        const int high = month == 2 ? 29 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
        if (fixed_part(2, 0, high, "DD"))
            (readingStartDate ? startDate : expiryDate) = dateMM + "/" + print_field + "/" + dateYY;
        fieldFlag8110 = C_INDICATOR;
        break;
    }
    case C_VLI_SERIAL: read_vli(0, 9); fieldFlag8110 = C_SERIAL; break;
    case C_SERIAL: vli_characters("SERIAL NUMBER"); fieldFlag8110 = C_INDICATOR; break;
    case C_VLI_RETAIL: read_vli(0, 9); fieldFlag8110 = C_RETAIL; break;
    case C_RETAIL: vli_characters("RETAIL PREFIX"); fieldFlag8110 = C_INDICATOR; break;
    case C_MISC_SAVE_CODE:
        if (std::strlen(strToDecode) < 4) {
            set_line("", "MISSING DATA", FAIL);
            fail();
            break;
        }
        coupon_code(6, 16, "SAVE VALUE CODE");
        fieldFlag8110 = C_MISC_APPLY;
        break;
    case C_MISC_APPLY: coupon_code(2, 20, "SAVE VALUE APPLY"); fieldFlag8110 = C_MISC_STORE; break;
    case C_MISC_STORE: coupon_code(9, 24, "STORE COUPON"); fieldFlag8110 = C_MISC_MULTIPLY; break;
    case C_MISC_MULTIPLY: coupon_code(1, 28, "DON'T MULTIPLY"); fieldFlag8110 = C_INDICATOR; break;
    case C_RULES: coupon_code(3, 4, "ADD. PURCH. RULES"); fieldFlag8110 = C_VLI_REQ2; break;
    case C_VLI_REQ2: read_vli(1, 5); fieldFlag8110 = C_REQ2; break;
    case C_REQ2: secondPurchaseReq = vli_value(99999, "2ND PUR. REQ."); fieldFlag8110 = C_CODE2; break;
    case C_CODE2: coupon_code(9, 8, "PUR. REQ. CODE"); fieldFlag8110 = C_FAMILY2; break;
    case C_FAMILY2:
        if (fixed_part(3, 0, 999, "PUR. FAMILY CODE"))
            secondFamCode = std::atoi(print_field.c_str());
        fieldFlag8110 = C_VLI_PREFIX2;
        break;
    case C_VLI_PREFIX2: read_vli(0, 9); fieldFlag8110 = C_PREFIX2; break;
    case C_VLI_REQ3: read_vli(1, 5); fieldFlag8110 = C_REQ3; break;
    case C_REQ3: thirdPurchaseReq = vli_value(99999, "3RD PUR. REQ."); fieldFlag8110 = C_CODE3; break;
    case C_CODE3: coupon_code(9, 12, "PUR. REQ. CODE"); fieldFlag8110 = C_FAMILY3; break;
    case C_FAMILY3:
        if (fixed_part(3, 0, 999, "PUR. FAMILY CODE"))
            thirdFamCode = std::atoi(print_field.c_str());
        fieldFlag8110 = C_VLI_PREFIX3;
        break;
    case C_VLI_PREFIX3: read_vli(0, 9); fieldFlag8110 = C_PREFIX3; break;
    default:
        // The company prefix of a second or third purchase; VLI 9 says none.
        if (vli == 9)
            set_line("N/A", "COMPANY PREFIX", PASS);
        else
            vli_characters("COMPANY PREFIX");
        fieldFlag8110 = C_INDICATOR;
        break;
    }
}

// Sub-steps of AIs 8100 to 8102 in the low bits of the status word.
constexpr int COUPON_OFFER_CODE = 1;
constexpr int COUPON_OFFER_EXPIRY = 2;
constexpr int COUPON_FILLER = 4;
constexpr int COUPON_UCC_PREFIX = 8;

void coupon_done()
{
    flag &= ~FLAG_COUPON_STEP;
    expect_new_ai();
}

void verify_coupon()
{
    const int ai = curr_ai.ai;
    if ((flag & FLAG_COUPON_STEP) == 0)
        flag |= ai == 8102 ? COUPON_FILLER : COUPON_UCC_PREFIX;
    const int step = flag & FLAG_COUPON_STEP;
    flag &= ~FLAG_COUPON_STEP;
    bool ok;
    int next = 0;
    switch (step) {
    case COUPON_FILLER:
        ok = fixed_part(1, 0, 0, "FILLER DIGIT");
        next = COUPON_UCC_PREFIX;
        break;
    case COUPON_UCC_PREFIX:
        ok = fixed_part(1, 0, 9, "UCC PREFIX");
        next = ai == 8102 ? 0 : COUPON_OFFER_CODE;
        break;
    case COUPON_OFFER_CODE:
        ok = fixed_part(5, 0, 99999, "OFFER CODE");
        next = ai == 8101 ? COUPON_OFFER_EXPIRY : 0;
        break;
    default:
        ok = fixed_part(4, 0, 9999, "OFFER EXP.");
        break;
    }
    if (!ok)
        return;
    if (next == 0)
        coupon_done();
    else
        flag |= next;
}

// The layout character of AI 22 secondary data chooses the parts that
// follow; "0" and "1" are the first digit of the month. True when the step
// wrote its line.
bool ai22_layout()
{
    const char c = *strToDecode;
    static const struct {
        char c;
        const char *name;
        std::vector<Ai22Part> parts;
    } kLayouts[] = {
        {'2', "EXP=MMDDYY", {MONTH, DAY, YEAR, LOT}},     {'3', "EXP=YYMMDD", {YEAR, MONTH, DAY, LOT}},
        {'4', "EXPYYMMDDHH", {YEAR, MONTH, DAY, HOUR, LOT}}, {'5', "EXP=YYJJJ", {YEAR, JULIAN, LOT}},
        {'6', "EXP=YYJJJHH", {YEAR, JULIAN, HOUR, LOT}},  {'8', "QTY. FLAG", {QQ2, LAYOUT}},
        {'9', "QTY. FLAG", {QQ5, LAYOUT}},
    };
    ai22Parts.clear();
    ai22Next = 0;
    if (c == '0' || c == '1') {
        ai22Parts = {MONTH, YEAR, LOT};
        return false;
    }
    if (c == '7') {
        consume(1);
        ai22Parts = {LOT};
        return false;
    }
    for (const auto &layout : kLayouts) {
        if (layout.c == c) {
            consume(1);
            print_field.assign(1, c);
            set_line(print_field, layout.name, PASS);
            ai22Parts = layout.parts;
            return true;
        }
    }
    consume(1);
    set_line(std::string(1, c), curr_ai.title, FAIL);
    fail();
    return true;
}

void ai22_lot()
{
    size_t length = 0;
    while (strToDecode[length] != '\0' && strToDecode[length] != GS)
        ++length;
    constexpr size_t LOT_AND_LINK = 13;
    if (length == 0 || length > LOT_AND_LINK) {
        const std::string shown(strToDecode, length < LOT_AND_LINK ? length : LOT_AND_LINK);
        consume(static_cast<int>(shown.size()));
        set_line(shown, "LOT NUMBER", FAIL);
        fail();
        return;
    }
    const std::string lot(strToDecode, length - 1);
    consume(static_cast<int>(lot.size()));
    print_field = lot;
    set_line(lot, "LOT NUMBER", PASS);
}

void verify_ai_22()
{
    if ((ai22Next >= ai22Parts.size() || ai22Parts[ai22Next] == LAYOUT) && ai22_layout())
        return;
    const Ai22Part part = ai22Parts[ai22Next++];
    switch (part) {
    case QQ2: fixed_part(2, 0, 99, "QQ"); break;
    case QQ5: fixed_part(5, 0, 99999, "QQQQQ"); break;
    case MONTH:
        if (fixed_part(2, 1, 12, "MM"))
            month = std::atoi(print_field.c_str());
        break;
    case DAY: {
        std::string day = take(2);
        const int high = month == 2 ? 29 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
        const bool ok = verify_fixed_numeric(day, 0, high);
        day.append(2 - day.size(), '-');
        print_field = day;
        set_line(day, "DD", ok ? PASS : FAIL);
        if (!ok)
            fail();
        break;
    }
    case YEAR: fixed_part(2, 0, 99, "YY"); break;
    case JULIAN: fixed_part(3, 1, 365, "JJJ"); break;
    case HOUR: fixed_part(2, 0, 23, "HH"); break;
    case LOT:
        ai22_lot();
        ai22Parts.push_back(LINK);
        break;
    default: {
        const std::string link = take(1);
        const bool ok = link.size() == 1 && hibc_value(link[0]) >= 0;
        print_field = link;
        set_line(link, "LINK DIGIT", ok ? PASS : FAIL);
        if (!ok)
            fail();
        ai22Parts.clear();
        ai22Next = 0;
        expect_new_ai();
        break;
    }
    }
}

void verify_measurement()
{
    if (deciPoint < 0) {
        if (fixed_part(1, 0, 6, "DEC. PT."))
            deciPoint = print_field[0] - '0';
        return;
    }
    deciPoint = -1;
    if (fixed_part(6, 0, 999999, curr_ai.title))
        expect_new_ai();
}

void verify_ai_with_iso()
{
    const int ai = curr_ai.ai;
    if (numIterations == 0 && (ai == 421 || ai == 423))
        numIterations = 1;
    if (numIterations == 1 && (ai == 390 || ai == 392))
        numIterations = 2;
    if (numIterations == 0) {
        fixed_part(1, 0, 15, ai == 703 ? "Processing Loc." : "Decimal Point");
        numIterations = 1;
    } else if (numIterations == 1) {
        fixed_part(3, 0, 999, ai == 391 || ai == 393 ? "ISO Currency Code" : "ISO Country Code");
        numIterations = 2;
    } else {
        numIterations = 0;
        if (curr_ai.type == 2)
            verify_alphanumeric(curr_ai.fixedLength != 0, curr_ai.length, curr_ai.title);
        else
            verify_numeric(curr_ai.fixedLength != 0, curr_ai.length, curr_ai.title);
    }
}

void separator_step();

// Digits with a check digit, then a serial when data other than a GS
// follows. A GS there closes the field with its separator line.
void verify_digits_check_serial(int *state, int digits, const std::string &name, bool alphanumericSerial,
                                int serialLength)
{
    if (*state < 2) {
        verify_fixed_num_with_check(digits, false, name, true);
        ++*state;
        return;
    }
    *state = 0;
    if (*strToDecode == GS) {
        expect_new_ai();
        separator_step();
        return;
    }
    if (alphanumericSerial)
        verify_alphanumeric(false, serialLength, "Serial");
    else
        verify_numeric(false, serialLength, "Serial");
}

void verify_ai_8008(int length)
{
    std::string shown;
    bool ok = true;
    int i = 0;
    for (; strToDecode[i] != '\0' && strToDecode[i] != GS; ++i) {
        if (!is_digit(strToDecode[i]))
            ok = false;
        if (i >= length) {
            ok = false;
            errorFlag |= GS1_ERROR_TOO_LONG;
            continue;
        }
        shown += strToDecode[i];
    }
    consume(i);
    const int count = i;
    // YY, MM, DD, HH, minutes, seconds as their pairs complete.
    bool monthOk = false;
    int mm = 0;
    for (int pair = 0; ok && 2 * pair + 1 < static_cast<int>(shown.size()) && pair < 6; ++pair) {
        const std::string two = shown.substr(static_cast<size_t>(2 * pair), 2);
        switch (pair) {
        case 0: ok = verify_fixed_numeric(two, 0, 99); break;
        case 1:
            monthOk = verify_fixed_numeric(two, 1, 12);
            ok = monthOk;
            mm = std::atoi(two.c_str());
            break;
        case 2:
            if (monthOk)
                ok = verify_fixed_numeric(two, 1, mm == 2 ? 29 : (mm == 4 || mm == 6 || mm == 9 || mm == 11) ? 30 : 31);
            break;
        case 3: ok = verify_fixed_numeric(two, 0, 23); break;
        default: ok = verify_fixed_numeric(two, 0, 59); break;
        }
    }
    if (count % 2 != 0 || count < 8)
        ok = false;
    print_field = shown;
    set_line(shown, curr_ai.title, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

bool part_id_char(char c)
{
    return (c >= 'A' && c <= 'Z') || is_digit(c) || c == '#' || c == '-' || c == '/';
}

void verify_ai_8010()
{
    std::string data;
    bool ok = true;
    std::string name = curr_ai.title;
    for (int i = 0; strToDecode[i] != '\0' && strToDecode[i] != GS && strToDecode[i] != RS; ++i) {
        const char c = strToDecode[i];
        if (i > curr_ai.length) {
            ok = false;
            errorFlag |= GS1_ERROR_TOO_LONG;
            break;
        }
        data += c;
        if (i < 4 && !is_digit(c)) {
            ok = false;
            name = "Comp. Prefix";
            break;
        }
        if (!part_id_char(c)) {
            ok = false;
            break;
        }
    }
    consume(static_cast<int>(data.size()));
    print_field = data;
    set_line(data, name, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

void verify_ai_8011()
{
    std::string data;
    bool ok = true;
    for (int i = 0; strToDecode[i] != '\0' && strToDecode[i] != GS && strToDecode[i] != RS; ++i) {
        if (i > curr_ai.length) {
            ok = false;
            errorFlag |= GS1_ERROR_TOO_LONG;
            break;
        }
        data += strToDecode[i];
        if (!is_digit(strToDecode[i])) {
            ok = false;
            break;
        }
    }
    consume(static_cast<int>(data.size()));
    if (ok && data.size() >= 2 && data[0] == '0') {
        ok = false;
        errorFlag |= GS1_ERROR_LEADING_ZERO;
    }
    print_field = data;
    set_line(data, curr_ai.title, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

void verify_ai_8200(int length)
{
    std::string data;
    bool ok = true;
    for (int i = 0; strToDecode[i] != '\0' && strToDecode[i] != GS; ++i) {
        if (!IsValidChar(strToDecode[i]) || i >= length) {
            ok = false;
            break;
        }
        data += strToDecode[i];
    }
    consume(static_cast<int>(data.size()));
    print_field = data;
    set_line(data, curr_ai.title, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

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
        verify_digits_check_serial(&gdtiState, 13, "Doc. Type", false, 17);
    else if (ai == 255)
        verify_digits_check_serial(&gcnState, 13, "Coupon Ref.", false, 12);
    else if ((ai >= 390 && ai <= 393) || ai == 421 || ai == 423 || ai == 703)
        verify_ai_with_iso();
    else if (ai == 8003)
        verify_digits_check_serial(&numIterations, 14, title, true, 16);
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

void read_ai()
{
    const char *s = strToDecode;
    if (!is_digit(s[0]) || !is_digit(s[1])) {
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
    fieldFlagAI5 = 0;
    fieldFlag8110 = C_VLI_PREFIX;
    ai22Parts.clear();
    ai22Next = 0;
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
        if (curr_ai.fixedLength != 0)
            warningFlag |= GS1_WARNING_FNC1_AFTER_FIXED;
    }
    consume(1);
}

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
        return flags != nullptr && i < static_cast<size_t>(DM_OUT_FLAGS_SIZE) ? flags[i] : 0;
    }
    return i < linearFlags.size() ? linearFlags[i] : 0;
}

unsigned char marker_byte(int symbologyCode)
{
    if (symbologyCode == 20)
        return DM_FNC1;
    if (symbologyCode == 6 || (symbologyCode >= 14 && symbologyCode <= 19))
        return LINEAR_FNC1;
    return 0;
}

void init_parse(char *text)
{
    if (!parse_mem)
        load_table();
    parse_mem = true;
    strToDecode = text;
    strDecLen = 0;
    // pending: the Aztec message length, with Aztec read from camera frames.
    if (symbologyDec == 20)
        strToDecodeLen = dm_len() - 1;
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
    fieldFlagAI5 = 0;
    couponStart = nullptr;
    fieldFlag8110 = C_VLI_PREFIX;
    vli = 0;
    couponFlags = 0;
    saveValue = 0;
    primaryPurchaseReq = secondPurchaseReq = thirdPurchaseReq = -1;
    primaryFamCode = secondFamCode = thirdFamCode = 0xFFFF;
    startDate.clear();
    expiryDate.clear();
    dateYY.clear();
    dateMM.clear();
    readingStartDate = false;
    is8110 = 0;
    ai22Parts.clear();
    ai22Next = 0;
    month = 0;
    checkDigit = 0;
    print_field.clear();
    curr_ai = AiTableEntry();
    flag = FLAG_NEW_AI;
    errorFlag = 0;
    failRSS14E = 0;
    presetMissing = false;
}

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

}  // namespace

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
    xmlLayout = layout == GS1_XML_LAYOUT;
}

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
        if (*strToDecode == GS && !(symbologyDec == 6 && strDecLen == 0))
            separator_step();
        else
            read_ai();
    } else {
        field_step();
    }
    if (*strToDecode == '\0' && strToDecodeLen > 0 && strDecLen < strToDecodeLen && (flag & FLAG_FAILED) == 0) {
        set_line(print_field + "<NU>", curr_ai.title, FAIL);
        fail();
        errorFlag |= GS1_ERROR_ILLEGAL_CHARACTER;
    }
    return converted_line();
}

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
    return flag & FLAG_FAILED;
}

int check_warning()
{
    return warningFlag;
}

int check_coupon_8110()
{
    return is8110;
}

void print_error_msg()
{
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
    if ((warningFlag & GS1_WARNING_GS_FOR_FNC1) != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Warning: <GS> encoded instead of <F1>");
    else if ((warningFlag & GS1_WARNING_FNC1_AFTER_FIXED) != 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Warning: F1 detected at the end of a fixed lenght field");
    else
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "  ");
}

std::string create_item_string(bool freeItem, int which, int code, long amount)
{
    if (freeItem && which == 1)
        return std::string();
    const char *leadIn = which == 1 || (which == 2 && freeItem) ? " with the purchase of" : "";
    const int family = which == 1 ? primaryFamCode : (which == 2 ? secondFamCode : thirdFamCode);
    char item[32];
    std::snprintf(item, sizeof item, "of family code %.3d", family);
    char out[160];
    switch (code) {
    case 0: std::snprintf(out, sizeof out, "%s %ld item(s) %s", leadIn, amount, item); break;
    case 1: std::snprintf(out, sizeof out, "%s %.2f in qualifying items", leadIn, amount / 100.0); break;
    case 2: std::snprintf(out, sizeof out, " with a total purchase of %.2f", amount / 100.0); break;
    case 3: std::snprintf(out, sizeof out, "%s %ld lbs of the item %s", leadIn, amount, item); break;
    case 4: std::snprintf(out, sizeof out, "%s %ld kgs of the item %s", leadIn, amount, item); break;
    case 9: std::snprintf(out, sizeof out, " (cashier intervention for item %s)", item); break;
    default: out[0] = '\0'; break;
    }
    return out;
}

char *print_coupon_interpretation()
{
    const int saveCode = static_cast<int>((couponFlags >> 16) & 0xF);
    const int rules = static_cast<int>((couponFlags >> 4) & 0xF);
    bool freeItem = false;
    char part[160];
    switch (saveCode) {
    case 0: std::snprintf(part, sizeof part, "Save %.2f", saveValue / 100.0); break;
    case 1:
        freeItem = true;
        if (saveValue != 0)
            std::snprintf(part, sizeof part, "One item free of family code %.3d (up to $%.2f)", primaryFamCode,
                          saveValue / 100.0);
        else
            std::snprintf(part, sizeof part, "One item free of family code %.3d", primaryFamCode);
        break;
    case 2: std::snprintf(part, sizeof part, "Up to %ld items of family code %.3d free", saveValue, primaryFamCode); break;
    case 5: std::snprintf(part, sizeof part, "%ld%% off qualifying item purchase", saveValue); break;
    case 6: std::snprintf(part, sizeof part, "%.2f off final transaction amount", saveValue / 100.0); break;
    default: part[0] = '\0'; break;
    }
    std::string text = part;
    text += create_item_string(freeItem, 1, static_cast<int>(couponFlags & 0xF), primaryPurchaseReq);
    if (secondPurchaseReq != -1) {
        if (!freeItem)
            text += rules == 0 ? " or" : rules == 1 ? " and" : rules == 2 ? " and either" : "";
        if (rules == 3) {
            std::snprintf(part, sizeof part, " or %.3d", secondFamCode);
            text += part;
        } else {
            text += create_item_string(freeItem, 2, static_cast<int>((couponFlags >> 8) & 0xF), secondPurchaseReq);
        }
        if (thirdPurchaseReq != -1) {
            text += rules == 0 || rules == 2 ? " or" : rules == 1 ? " and" : "";
            if (rules == 3) {
                std::snprintf(part, sizeof part, " or %.3d (any combination)", thirdFamCode);
                text += part;
            } else {
                text += create_item_string(freeItem, 3, static_cast<int>((couponFlags >> 12) & 0xF),
                                           thirdPurchaseReq);
            }
        }
    }
    if (startDate.size() == 8)
        text += ". This offer has a start date of " + startDate;
    if (expiryDate.size() == 8)
        text += ". This offer has an expiration date of " + expiryDate;
    text += ".";
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s", text.c_str());
    return display_string;
}
