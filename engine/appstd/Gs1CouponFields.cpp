/*
 * Checks the coupon and secondary-data fields of GS1 element strings one part per call. Each call
 * reads the next part at strToDecode through the shared helpers, writes its line and moves a step
 * kept in this file's statics, so the next part needs another call for the same AI. AIs 5, 22 and
 * 8110 keep their own step variables, while 8100 to 8102 keep theirs in the low bits of the shared
 * status word. AI 22 and 8100 to 8102 hand over with expect_new_ai; AI 8110 returns to its data
 * field indicator after each optional field. reset_coupon_state runs at a check's start and
 * reset_coupon_field at each AI's field; the latter keeps the AI 8110 values that
 * print_coupon_interpretation turns into plain-language text.
 */
#include "engine/appstd/Gs1CheckerState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/appstd/ApplicationFormats.h"
#include "engine/appstd/MonthDays.h"
#include "engine/report/CouponValues.h"
#include "engine/report/ReportText.h"

namespace gs1check {

namespace {

// AI 22: the parts still to read, in order, and the next one.
enum Ai22Part { QQ2, QQ5, MONTH, DAY, YEAR, JULIAN, HOUR, LOT, LINK, LAYOUT };
// Filled by ai22_layout from the layout character and read in order by verify_ai_22; ai22Next
// indexes the next part, and LOT appends LINK so the link digit is read last.
std::vector<Ai22Part> ai22Parts;
size_t ai22Next = 0;
// UPC coupon (AI 5): the next step, 1, 2, 4, 8, then 0; where its field began.
int fieldFlagAI5 = 0;
// Set on the first AI 5 call, before its first character is passed over, so the check digit covers
// the whole field.
const char *couponStart = nullptr;
// AI 8110 coupon code: the step, the VLI just read and the offer kept for
// its plain-language text. The steps of a second or third purchase
// requirement:
enum PurchaseStep { P_VLI_REQ, P_REQ, P_CODE, P_FAMILY, P_VLI_PREFIX, P_PREFIX, P_STEPS };
// The main field runs from step 0 to 20, and C_RULES is 21. The second purchase occupies C_SECOND,
// steps 22 to 27 (P_VLI_REQ to P_PREFIX), and the third occupies C_THIRD, steps 28 to 33.
// verify_ai_8110 routes on these ranges.
enum Coupon8110Step {
    C_VLI_PREFIX, C_COMPANY_PREFIX, C_OFFER_CODE, C_VLI_SAVE, C_SAVE_VALUE, C_VLI_REQ, C_PURCHASE_REQ, C_REQ_CODE,
    C_FAMILY, C_INDICATOR,
    C_DATE_YY, C_DATE_MM, C_DATE_DD,
    C_VLI_SERIAL, C_SERIAL, C_VLI_RETAIL, C_RETAIL,
    C_MISC_SAVE_CODE, C_MISC_APPLY, C_MISC_STORE, C_MISC_MULTIPLY,
    // The second purchase opens with its additional purchase rules code.
    C_RULES,
    // The steps of the second and the third purchase requirement, from
    // C_SECOND and from C_THIRD.
    C_SECOND, C_THIRD = C_SECOND + P_STEPS,
};
int fieldFlag8110 = C_VLI_PREFIX;
// Length digit of the last VLI that passed. The part after it is VLI digits long, or VLI + 6
// characters for a company prefix, serial or retail prefix.
int vli = 0;
// One-digit codes packed four bits each: purchase requirement code in bits 0-3, additional
// purchase rules 4-7, second and third requirement codes 8-11 and 12-15, save value code 16-19,
// apply 20-23, store coupon 24-27 and don't multiply 28-31.
uint32_t couponFlags = 0;
long saveValue = 0;
// -1 marks a requirement not read or failed; print_coupon_interpretation leaves out the second and
// third while they are still -1.
long primaryPurchaseReq = -1, secondPurchaseReq = -1, thirdPurchaseReq = -1;
// 0xFFFF marks a family code not yet read.
int primaryFamCode = 0xFFFF, secondFamCode = 0xFFFF, thirdFamCode = 0xFFFF;
// Each holds "MM/DD/YY", set only when all three date parts passed; only an 8-character value is
// printed.
std::string startDate, expiryDate;
// The date being read and whether it is the start date.
std::string dateYY, dateMM;
// Set by the data field indicator: true for '4', so the DD step writes startDate, otherwise
// expiryDate.
bool readingStartDate = false;
// 1 once the primary family code of AI 8110 passed; check_coupon_8110 returns it.
int is8110 = 0;

// Sub-steps of AIs 8100 to 8102 in the low bits of the status word.
constexpr int COUPON_OFFER_CODE = 1;
constexpr int COUPON_OFFER_EXPIRY = 2;
constexpr int COUPON_FILLER = 4;
// Each step is one bit inside FLAG_COUPON_STEP; verify_coupon keeps at most one set between calls.
constexpr int COUPON_UCC_PREFIX = 8;

// VLI + 6 characters, all present, under name.
void vli_characters(const std::string &name)
{
    // For example, VLI 3 asks for 9 characters; only their presence is checked, not what they are.
    const size_t n = static_cast<size_t>(vli) + 6;
    std::string part;
    const bool ok = get_dataField(n, part);
    // On a short read the partial text still gets its line, marked FAIL.
    print_field = part;
    set_line(part, name, ok ? PASS : FAIL);
    if (!ok)
        fail();
}

// A one-digit VLI in [low, high].
void read_vli(int low, int high)
{
    // vli changes only when the digit passes, so a failed VLI leaves the previous length for the
    // next part.
    if (fixed_part(1, low, high, "VLI (LENGTH)"))
        vli = print_field[0] - '0';
}

// A one-digit code in [low, high] into the bits of couponFlags at shift.
void coupon_code(int high, int shift, const std::string &name)
{
    // The nibble is cleared and then set, e.g. digit 3 at shift 8 gives bits 8-11 = 3; a failed
    // digit leaves the old code.
    if (fixed_part(1, 0, high, name))
        couponFlags = (couponFlags & ~(0xFu << shift)) | (static_cast<uint32_t>(print_field[0] - '0') << shift);
}

// VLI digits in [low, high]; the value, or -1 when the part failed.
long vli_value(long high, const std::string &name)
{
    // For example, VLI 3 and "125" give 125.
    return fixed_part(static_cast<size_t>(vli), 0, static_cast<int>(high), name) ? std::atol(print_field.c_str()) : -1;
}

void data_field_indicator()
{
    std::string digit;
    // The read's result is not needed here: a missing character leaves digit empty, which matches
    // no indicator.
    get_dataField(1, digit);
    static const struct {
        char c;
        const char *name;
        int next;
    } kIndicators[] = {
        {'1', "DF:2ND PURCHASE", C_RULES},          {'2', "DF:3RD PURCHASE", C_THIRD},
        {'3', "DF:EXPIRY DATE", C_DATE_YY},         {'4', "DF:START DATE", C_DATE_YY},
        {'5', "DF:SERIAL NUMBER", C_VLI_SERIAL},    {'6', "DF:RETAIL PREFIX", C_VLI_RETAIL},
        {'9', "DF:MISC. ELEMENTS", C_MISC_SAVE_CODE},
    };
    print_field = digit;
    // '1' leads to C_RULES because the second purchase begins with its rules code, while '2' goes
    // straight to C_THIRD. readingStartDate is set on every match, so a later expiry date never
    // lands in startDate.
    for (const auto &indicator : kIndicators) {
        if (digit.size() == 1 && digit[0] == indicator.c) {
            set_line(digit, indicator.name, PASS);
            fieldFlag8110 = indicator.next;
            readingStartDate = indicator.c == '4';
            return;
        }
    }
    // Any other character, '0', '7' and '8' among them, fails with fieldFlag8110 left at
    // C_INDICATOR, so the next call reads an indicator again.
    set_line(digit, "", FAIL);
    fail();
}

void coupon_done()
{
    // Clearing the step bits lets the next 8100-8102 field start at its first step.
    flag &= ~FLAG_COUPON_STEP;
    expect_new_ai();
}

// The layout character of AI 22 secondary data chooses the parts that
// follow; "0" and "1" are the first digit of the month. True when the step
// wrote its line.
bool ai22_layout()
{
    // The character is looked at but not consumed yet. '0' and '1' stay in the text as the month's
    // first digit and return false, so the caller reads MONTH in the same call; '7' (lot only) is
    // consumed and also returns false.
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
    // Each layout starts a fresh date, so the day range cannot use an earlier field's month or
    // year.
    month = 0;
    dateYear = -1;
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
            // For '8' and '9' the parts end in LAYOUT, so a second layout character follows the
            // quantity.
            ai22Parts = layout.parts;
            return true;
        }
    }
    // An unknown character is consumed and the parts stay empty, so the next call reads a layout
    // character again.
    consume(1);
    set_line(std::string(1, c), curr_ai.title, FAIL);
    fail();
    return true;
}

void ai22_lot()
{
    // Measures the rest of the field, up to a GS or the end of the text.
    size_t length = 0;
    while (strToDecode[length] != '\0' && strToDecode[length] != GS)
        ++length;
    // The lot plus its one-character link digit, so the lot itself is at most 12 characters.
    constexpr size_t LOT_AND_LINK = 13;
    if (length == 0 || length > LOT_AND_LINK) {
        // An empty or too-long field fails as a lot, with at most 13 characters shown and
        // consumed.
        const std::string shown(strToDecode, length < LOT_AND_LINK ? length : LOT_AND_LINK);
        consume(static_cast<int>(shown.size()));
        set_line(shown, "LOT NUMBER", FAIL);
        fail();
        return;
    }
    // All but the last character, which is left for the LINK step: "ABC123X" gives lot "ABC123"
    // and link 'X'.
    const std::string lot(strToDecode, length - 1);
    consume(static_cast<int>(lot.size()));
    print_field = lot;
    set_line(lot, "LOT NUMBER", PASS);
}

// One step of a second or third purchase requirement from base, with its
// requirement's field name, the place of its code in couponFlags and where
// its requirement and family code are kept.
void purchase_step(int base, const char *requirementName, int codeShift, long &requirement, int &familyCode)
{
    // Step relative to its block: fieldFlag8110 30 with base C_THIRD (28) gives 2, P_CODE.
    const int step = fieldFlag8110 - base;
    switch (step) {
    case P_VLI_REQ: read_vli(1, 5); break;
    case P_REQ: requirement = vli_value(99999, requirementName); break;
    case P_CODE: coupon_code(9, codeShift, "PUR. REQ. CODE"); break;
    case P_FAMILY:
        if (fixed_part(3, 0, 999, "PUR. FAMILY CODE"))
            familyCode = std::atoi(print_field.c_str());
        break;
    case P_VLI_PREFIX: read_vli(0, 9); break;
    default:
        // VLI 9 says the primary company prefix holds.
        if (vli == 9)
            set_line("N/A", "COMPANY PREFIX", PASS);
        else
            vli_characters("COMPANY PREFIX");
        // After the prefix, the walk returns to the data field indicator.
        fieldFlag8110 = C_INDICATOR;
        return;
    }
    // Each step advances even when its part failed.
    ++fieldFlag8110;
}

void verify_second_purchase()
{
    if (fieldFlag8110 == C_RULES) {
        // Rules code 0-3 goes into bits 4-7, which print_coupon_interpretation uses to join the
        // requirements.
        coupon_code(3, 4, "ADD. PURCH. RULES");
        fieldFlag8110 = C_SECOND;
        return;
    }
    purchase_step(C_SECOND, "2ND PUR. REQ.", 8, secondPurchaseReq, secondFamCode);
}

void verify_third_purchase()
{
    purchase_step(C_THIRD, "3RD PUR. REQ.", 12, thirdPurchaseReq, thirdFamCode);
}

}  // namespace

void verify_coupon_ai5()
{
    // The first call of a field remembers where it starts and passes over its first character
    // without a line of its own; that character still counts toward the check digit.
    if (fieldFlagAI5 == 0) {
        fieldFlagAI5 = 1;
        couponStart = strToDecode;
        consume(1);
    }
    switch (fieldFlagAI5) {
    case 1:
        // Steps 1 and 2 stay put on failure, while step 4 moves on either way.
        if (fixed_part(5, 0, 99999, "UCC PREFIX"))
            fieldFlagAI5 = 2;
        break;
    case 2:
        if (fixed_part(3, 0, 999, "FAMILY CODE"))
            fieldFlagAI5 = 4;
        break;
    case 4: {
        std::string code;
        const bool ok = get_dataField(2, code);
        std::string value;
        if (ok)
            find_value_code(code.c_str(), value);
        print_field = code;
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
        // All but the last remaining character join the digits, leaving the last one under
        // strToDecode as the check digit: with "127" left, "12" is added and '7' is checked.
        consume(rest > 0 ? static_cast<int>(rest) - 1 : 0);
        // Reset before the check, so the next AI 5 field starts afresh, pass or fail.
        fieldFlagAI5 = 0;
        bool allDigits = !digits.empty();
        for (char c : digits)
            allDigits = allDigits && is_digit(c);
        // A non-digit anywhere, or nothing left for the check digit, fails the whole field with
        // the remaining text shown.
        if (!allDigits || *strToDecode == '\0') {
            set_line(std::string(strToDecode), "Chk Digit", FAIL);
            fail();
            break;
        }
        checkDigit = calc_check(digits);
        // FLAG_CHECK_DIGIT is set together with checkDigit before verify_fixed_num_with_check
        // reads the last character.
        flag |= FLAG_CHECK_DIGIT;
        verify_fixed_num_with_check(0, false, curr_ai.title, false);
        break;
    }
    }
}

void verify_ai_8110()
{
    const int step = fieldFlag8110;
    // C_RULES (21) and steps 22 to 27 belong to the second purchase; 28 and up belong to the
    // third.
    if (step == C_RULES || (step >= C_SECOND && step < C_THIRD)) {
        verify_second_purchase();
        return;
    }
    if (step >= C_THIRD) {
        verify_third_purchase();
        return;
    }
    // Every main step moves on whether or not its part passed, and the offer code's result is not
    // kept.
    switch (step) {
    case C_VLI_PREFIX: read_vli(0, 6); fieldFlag8110 = C_COMPANY_PREFIX; break;
    case C_COMPANY_PREFIX: vli_characters("COMPANY PREFIX"); fieldFlag8110 = C_OFFER_CODE; break;
    case C_OFFER_CODE: fixed_part(6, 0, 999999, "OFFER CODE"); fieldFlag8110 = C_VLI_SAVE; break;
    case C_VLI_SAVE: read_vli(0, 5); fieldFlag8110 = C_SAVE_VALUE; break;
    case C_SAVE_VALUE: {
        std::string part;
        const bool ok = get_dataField(static_cast<size_t>(vli), part);
        print_field = part;
        set_line(part, "SAVE VALUE", ok ? PASS : FAIL);
        // Only the length is checked here; atol keeps the numeric value for the interpretation.
        if (ok)
            saveValue = std::atol(part.c_str());
        else
            fail();
        fieldFlag8110 = C_VLI_REQ;
        break;
    }
    case C_VLI_REQ: read_vli(0, 5); fieldFlag8110 = C_PURCHASE_REQ; break;
    case C_PURCHASE_REQ: {
        std::string part;
        const bool ok = get_dataField(static_cast<size_t>(vli), part);
        print_field = part;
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
            // is8110 is set only here, on a passing primary family code.
            is8110 = 1;
        }
        fieldFlag8110 = C_INDICATOR;
        break;
    case C_INDICATOR: data_field_indicator(); break;
    case C_DATE_YY:
        dateYY = fixed_part(2, 0, 99, "YY") ? print_field : std::string();
        fieldFlag8110 = C_DATE_MM;
        break;
    case C_DATE_MM:
        dateMM = fixed_part(2, 1, 12, "MM") ? print_field : std::string();
        month = dateMM.empty() ? 0 : std::atoi(dateMM.c_str());
        fieldFlag8110 = C_DATE_DD;
        break;
    case C_DATE_DD: {
        // The highest day comes from the YY and MM just read. The date is stored only when all
        // three parts passed, e.g. 25, 12 and 31 give "12/31/25".
        const int high = days_in_month(year_of_field(dateYY), month);
        if (fixed_part(2, 0, high, "DD") && !dateYY.empty() && !dateMM.empty())
            (readingStartDate ? startDate : expiryDate) = dateMM + "/" + print_field + "/" + dateYY;
        fieldFlag8110 = C_INDICATOR;
        break;
    }
    case C_VLI_SERIAL: read_vli(0, 9); fieldFlag8110 = C_SERIAL; break;
    case C_SERIAL: vli_characters("SERIAL NUMBER"); fieldFlag8110 = C_INDICATOR; break;
    case C_VLI_RETAIL: read_vli(0, 9); fieldFlag8110 = C_RETAIL; break;
    case C_RETAIL: vli_characters("RETAIL PREFIX"); fieldFlag8110 = C_INDICATOR; break;
    case C_MISC_SAVE_CODE:
        // The four one-digit codes below need four characters; with fewer, the step stays and
        // nothing is consumed.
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
    default: break;
    }
}

void verify_coupon()
{
    const int ai = curr_ai.ai;
    // The first call of a field has no step bits set: 8102 begins with its filler digit, and 8100
    // and 8101 with the UCC prefix.
    if ((flag & FLAG_COUPON_STEP) == 0)
        flag |= ai == 8102 ? COUPON_FILLER : COUPON_UCC_PREFIX;
    const int step = flag & FLAG_COUPON_STEP;
    // The bits are cleared before the part is read, so a failed part returns with none set and the
    // next call starts the field over from its first step.
    flag &= ~FLAG_COUPON_STEP;
    bool ok;
    int next = 0;
    // 8100 reads the prefix and then a 5-digit offer code, 8101 adds a 4-digit expiry, and 8102
    // reads filler 0 and then the prefix before it ends.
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

void verify_ai_22()
{
    // A layout is read when no parts are left or the list calls for a second one. A layout that
    // wrote its line ends the call, while '0', '1' and '7' let the first part be read at once.
    if ((ai22Next >= ai22Parts.size() || ai22Parts[ai22Next] == LAYOUT) && ai22_layout())
        return;
    const Ai22Part part = ai22Parts[ai22Next++];
    switch (part) {
    case QQ2: fixed_part(2, 0, 99, "QQ"); break;
    case QQ5: fixed_part(5, 0, 99999, "QQQQQ"); break;
    case MONTH:
        // A failed month leaves 0 and a failed year leaves -1; the DAY range takes them as they
        // are.
        month = fixed_part(2, 1, 12, "MM") ? std::atoi(print_field.c_str()) : 0;
        break;
    case DAY: {
        std::string day;
        get_dataField(2, day);
        const bool ok = verify_fixed_numeric(day, 0, days_in_month(dateYear, month));
        // Short reads are padded with '-' for display, so "3" becomes "3-".
        day.append(2 - day.size(), '-');
        print_field = day;
        set_line(day, "DD", ok ? PASS : FAIL);
        if (!ok)
            fail();
        break;
    }
    case YEAR: dateYear = fixed_part(2, 0, 99, "YY") ? year_of_field(print_field) : -1; break;
    case JULIAN: fixed_part(3, 1, 365, "JJJ"); break;
    case HOUR: fixed_part(2, 0, 23, "HH"); break;
    case LOT:
        ai22_lot();
        // LINK is added only after the lot, so the link digit is the last part.
        ai22Parts.push_back(LINK);
        break;
    default: {
        std::string link;
        // The link character must have an HIBC value; a missing character fails.
        const bool ok = get_dataField(1, link) && hibc_value(link[0]) >= 0;
        print_field = link;
        set_line(link, "LINK DIGIT", ok ? PASS : FAIL);
        if (!ok)
            fail();
        // The parts are cleared, so the next AI 22 starts at its layout.
        ai22Parts.clear();
        ai22Next = 0;
        expect_new_ai();
        break;
    }
    }
}

void reset_coupon_state()
{
    // Whole-check reset: the field state plus every value that print_coupon_interpretation reads.
    reset_coupon_field();
    couponStart = nullptr;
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
}

void reset_coupon_field()
{
    // Field reset: only the step positions and the date context; the AI 8110 values stay for the
    // interpretation.
    fieldFlagAI5 = 0;
    fieldFlag8110 = C_VLI_PREFIX;
    ai22Parts.clear();
    ai22Next = 0;
    month = 0;
    dateYear = -1;
}

}  // namespace gs1check

using namespace gs1check;

std::string create_item_string(bool freeItem, int which, int code, long amount)
{
    // A free primary item has no requirement text, because the offer text already names it.
    if (freeItem && which == 1)
        return std::string();
    // Only the primary requirement, and the second of a free-item offer, open with " with the
    // purchase of".
    const char *leadIn = which == 1 || (which == 2 && freeItem) ? " with the purchase of" : "";
    const int family = which == 1 ? primaryFamCode : (which == 2 ? secondFamCode : thirdFamCode);
    char item[32];
    // Family codes take three digits, e.g. 7 as "007".
    std::snprintf(item, sizeof item, "of family code %.3d", family);
    char out[160];
    switch (code) {
    case 0: std::snprintf(out, sizeof out, "%s %ld item(s) %s", leadIn, amount, item); break;
    // Amounts of codes 1 and 2 are hundredths, so 1250 gives "12.50"; codes 0, 3 and 4 use the
    // amount as a count or weight.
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
    // The save value is in hundredths for codes 0, 1 and 6, a count for code 2 and a percentage
    // for code 5; other codes give no offer text.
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
    // The second requirement is added only when it was read. A free-item offer gets no joining
    // word before it.
    if (secondPurchaseReq != -1) {
        if (!freeItem)
            text += rules == 0 ? " or" : rules == 1 ? " and" : rules == 2 ? " and either" : "";
        // Rules 3 names the second family code as an alternative instead of a full requirement.
        if (rules == 3) {
            std::snprintf(part, sizeof part, " or %.3d", secondFamCode);
            text += part;
        } else {
            text += create_item_string(freeItem, 2, static_cast<int>((couponFlags >> 8) & 0xF), secondPurchaseReq);
        }
        if (thirdPurchaseReq != -1) {
            // The third requirement is joined by " or" for rules 0 and 2 and by " and" for rules
            // 1.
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
    // The text is copied into the shared display_string, cut to DISPLAY_STRING_SIZE, and that
    // buffer is returned. For example, save code 0, saveValue 150 and requirement code 0 with
    // amount 2 and family 123 give "Save 1.50 with the purchase of 2 item(s) of family code 123."
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s", text.c_str());
    return display_string;
}

int check_coupon_8110()
{
    // 1 once a passing primary family code of AI 8110 was read since the last reset_coupon_state.
    return is8110;
}
