// The North American coupon code of GS1 AI 8110: a chain of elements, each
// announced by a length digit, then optional data fields; and the sentence
// that tells the offer.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/appstd/DataParserBase.h"

namespace {

// Steps of the element chain.
enum CouponStep {
    STEP_VLI = 1,
    STEP_PREFIX = 2,
    STEP_OFFER = 3,
    STEP_SAVE_VALUE = 4,
    STEP_PURCHASE = 5,
    STEP_PURCHASE_CODE = 6,
    STEP_FAMILY = 7,
    STEP_EXPIRY = 8,
    STEP_START = 9,
    STEP_SERIAL = 10,
    STEP_RETAIL = 11,
    STEP_MISC = 12,
    STEP_INDICATOR = 13,
    // The second and third purchase blocks, element by element.
    STEP_SECOND = 20,
    // Block steps count up from their base: the second block runs rules, VLI, requirement, code,
    // family, VLI, prefix (20 to 26); the third has no rules digit, so its steps run 30 to 35.
    STEP_THIRD = 30,
};

// Empty text or any non-digit gives 0, as does "0"; only the first 18 digits are parsed. For
// example "0123" gives 123 and "12a" gives 0.
long number_of(const std::string &digits)
{
    for (unsigned char c : digits)
        if (c < '0' || c > '9')
            return 0;
    return digits.empty() ? 0 : std::atol(digits.substr(0, 18).c_str());
}

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Output longer than 511 characters is cut off by vsnprintf.
std::string format(const char *fmt, ...)
{
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

// A company prefix with leading zeros to its length.
std::string makeLeadingPrefix(long long prefix, int length)
{
    // Zero-padded to the given width: prefix 12345 with length 7 gives "0012345"; length 0 adds no
    // padding.
    return format("%0*lld", length, prefix);
}

}  // namespace

void DataParserBase::Verify_ai_8110()
{
    // Every coupon value is reset, so nothing from an earlier 8110 reaches the sentence; -1 in
    // purchaseRequirement marks a block that was not read, which CouponInterpretation tests.
    couponStep = STEP_VLI;
    vliCounter = 0;
    couponFlag = 0;
    saveValue = 0;
    couponCodes = 0;
    for (int k = 0; k < 3; ++k) {
        purchaseRequirement[k] = -1;
        familyCode[k] = 65535;
        companyPrefix[k] = 0;
        prefixLength[k] = 0;
    }
    startDate.clear();
    expirationDate.clear();
    InitDataField();

    // One digit field in a range; its value, -1 when not a digit.
    const auto digit = [this](const char *title, long low, long high) {
        // Only the numeric and illegal-character bits turn the result into -1; a mask with any
        // other bit still returns number_of of the field.
        const uint64_t mask = GetAI22NumericFields(title, 1, low, high, false);
        return mask & (APPSTD_ERR_NUMERIC | APPSTD_ERR_ILLEGAL_CHAR) ? -1L : number_of(fieldBuffer);
    };
    // A group whose length alone is checked.
    const auto group = [this](const char *title, int n) {
        // The error flags from GetDataField go with the field, and the caller gets a copy of the
        // text read.
        AddField(title, fieldBuffer, GetDataField(n));
        return fieldBuffer;
    };
    const auto ranged = [this](const char *title, int n, long high) {
        GetAI22NumericFields(title, n, 0, high, false);
        return number_of(fieldBuffer);
    };
    // Each code takes four bits: 0 primary requirement code, 4 rules, 8 and 12 second and third
    // requirement codes, 16 to 28 the miscellaneous codes. A value of -1 (not a digit) leaves the
    // bits unchanged.
    const auto code_bits = [this](int shift, long value) {
        if (value >= 0)
            couponCodes |= static_cast<uint32_t>(value & 15) << shift;
    };
    // The company prefix of a purchase block: "N/A" when the length digit
    // is 9 (the primary prefix applies).
    const auto block_prefix = [&](int block) {
        // No prefix is read, so prefixLength stays 0 and CreateItemString leaves out the prefix
        // for this block.
        if (vli == 9) {
            AddField("COMPANY PREFIX", "N/A", 0);
            return;
        }
        const std::string prefix = group("COMPANY PREFIX", vli + 6);
        companyPrefix[block] = number_of(prefix);
        prefixLength[block] = vli + 6;
    };

    // Each pass reads one element and sets the next step; the chain ends only when the data runs
    // out.
    while (!AtEnd()) {
        switch (couponStep) {
        case STEP_VLI: {
            // The first length digit is 0 to 6 (a 6 to 12 digit company prefix); the later ones 0
            // to 5. A non-digit counts as 0.
            const long value = digit("VLI (LENGTH)", 0, vliCounter == 0 ? 6 : 5);
            vli = static_cast<char>(value < 0 ? 0 : value);
            ++vliCounter;
            // The first length digit leads to the prefix, the second to the save value, and any
            // later one to the purchase requirement.
            couponStep = vliCounter == 1 ? STEP_PREFIX : vliCounter == 2 ? STEP_SAVE_VALUE : STEP_PURCHASE;
            break;
        }
        case STEP_PREFIX:
            // The length digit plus 6: digit 3 gives a 9-digit prefix.
            companyPrefix[0] = number_of(group("COMPANY PREFIX", vli + 6));
            prefixLength[0] = vli + 6;
            couponStep = STEP_OFFER;
            break;
        case STEP_OFFER:
            ranged("OFFER CODE", 6, 999999);
            couponStep = STEP_VLI;
            break;
        case STEP_SAVE_VALUE:
            // Digit 3 then "150" gives saveValue 150, shown as "Save 1.50" when the save code is
            // 0.
            saveValue = number_of(group("SAVE VALUE", vli));
            couponStep = STEP_VLI;
            break;
        case STEP_PURCHASE:
            purchaseRequirement[0] = number_of(group("PURCHASE REQ.", vli));
            couponStep = STEP_PURCHASE_CODE;
            break;
        case STEP_PURCHASE_CODE:
            code_bits(0, digit("PURCH REQ CODE", 0, 9));
            couponStep = STEP_FAMILY;
            break;
        case STEP_FAMILY:
            familyCode[0] = static_cast<int>(ranged("PUR FAMILY CODE", 3, 999));
            // Past the primary family code only optional data fields follow, each led by an
            // indicator digit.
            couponFlag = 1;
            couponStep = STEP_INDICATOR;
            break;
        case STEP_INDICATOR: {
            GetDataField(1);
            const char c = fieldBuffer.empty() ? 0 : fieldBuffer[0];
            // An empty field or an unlisted character, '7' and '8' included, is logged as unknown,
            // and couponStep stays at STEP_INDICATOR, so the next character is read as another
            // indicator.
            static const struct {
                char c;
                const char *title;
                int next;
            } kIndicators[] = {{'1', "DF:2ND PURCHASE", STEP_SECOND},   {'2', "DF:3ND PURCHASE", STEP_THIRD},
                               {'3', "DF:EXPIRY DATE", STEP_EXPIRY},    {'4', "DF:START DATE", STEP_START},
                               {'5', "DF:SERIAL NUMBER", STEP_SERIAL}, {'6', "DF:RETAIL PREFIX", STEP_RETAIL},
                               {'9', "DF:MISC. ELEMENTS", STEP_MISC}};
            bool known = false;
            for (const auto &k : kIndicators) {
                if (k.c == c) {
                    AddField(k.title, fieldBuffer, 0);
                    couponStep = k.next;
                    known = true;
                    break;
                }
            }
            if (!known)
                AddField("DF:UNKNOWN", fieldBuffer, APPSTD_ERR_PARSE);
            break;
        }
        case STEP_EXPIRY:
        case STEP_START:
            // couponDateTarget holds the step only for the Verify_date call and is 0 otherwise;
            // the sentence uses a date only when it is eight characters long.
            couponDateTarget = couponStep;
            Verify_date(0, false);
            couponDateTarget = 0;
            couponStep = STEP_INDICATOR;
            break;
        case STEP_SERIAL:
        case STEP_RETAIL: {
            // Length digit 0 to 9, then that many plus 6 characters: digit 4 gives a 10-character
            // group.
            const long value = digit("VLI (LENGTH)", 0, 9);
            vli = static_cast<char>(value < 0 ? 0 : value);
            group(couponStep == STEP_SERIAL ? "SERIAL NUMBER" : "RETAIL PREFIX", vli + 6);
            couponStep = STEP_INDICATOR;
            break;
        }
        case STEP_MISC:
            // The four one-digit codes need four characters left; with fewer, only a MISSING DATA
            // field is added.
            if (messageLength - cursor < 4) {
                AddField("MISSING DATA", " ", APPSTD_ERR_ILLEGAL_CHAR);
            } else {
                // Save value code, where it applies, store coupon flag and don't-multiply flag go
                // to bits 16, 20, 24 and 28.
                code_bits(16, digit("SAVE VALUE CODE", 0, 6));
                code_bits(20, digit("SAVE VALUE APPLY", 0, 2));
                code_bits(24, digit("STORE COUPON", 0, 9));
                code_bits(28, digit("DON'T MULTIPLY", 0, 1));
            }
            couponStep = STEP_INDICATOR;
            break;
        case STEP_SECOND:
            // The rules digit (0 to 3) goes to bits 4 to 7 and decides how the second and third
            // clauses are joined in the sentence.
            code_bits(4, digit("ADD. PURCH. RULES", 0, 3));
            couponStep = STEP_SECOND + 1;
            break;
        case STEP_SECOND + 1:
        case STEP_THIRD: {
            // Here the length digit must be at least 1, since it gives the requirement's own digit
            // count.
            const long value = digit("VLI (LENGTH)", 1, 5);
            vli = static_cast<char>(value < 0 ? 0 : value);
            ++couponStep;
            break;
        }
        case STEP_SECOND + 2:
        case STEP_THIRD + 1: {
            const bool second = couponStep == STEP_SECOND + 2;
            purchaseRequirement[second ? 1 : 2] = ranged(second ? "2ND PUR. REQ." : "3RD PUR. REQ.", vli, 99999);
            ++couponStep;
            break;
        }
        case STEP_SECOND + 3:
        case STEP_THIRD + 2:
            code_bits(couponStep == STEP_SECOND + 3 ? 8 : 12, digit("PUR. REQ. CODE", 0, 9));
            ++couponStep;
            break;
        case STEP_SECOND + 4:
        case STEP_THIRD + 3:
            familyCode[couponStep == STEP_SECOND + 4 ? 1 : 2] = static_cast<int>(ranged("PUR. FAMILY CODE", 3, 999));
            ++couponStep;
            break;
        case STEP_SECOND + 5:
        case STEP_THIRD + 4: {
            // Prefix length digit; 9 means the primary prefix applies, else 6 more digits than the
            // digit are read.
            const long value = digit("VLI (LENGTH)", 0, 9);
            vli = static_cast<char>(value < 0 ? 0 : value);
            ++couponStep;
            break;
        }
        case STEP_SECOND + 6:
        case STEP_THIRD + 5:
            block_prefix(couponStep == STEP_SECOND + 6 ? 1 : 2);
            couponStep = STEP_INDICATOR;
            break;
        default:
            couponStep = STEP_INDICATOR;
            break;
        }
    }
    // The identifier is closed only after the whole remaining text has been read.
    CloseIdentifier(PARSE_END);
}

// clause must be 1 to 3. For example code 0, requirement 2, family 123, prefix 12345 of length 7
// gives " with the purchase of 2 item(s) of family code 123 with Primary GS1 Company Prefix
// 0012345"; code 1 with requirement 250 gives " with the purchase of 2.50 in qualifying items".
std::string DataParserBase::CreateItemString(int clause) const
{
    static const char *const kOrdinal[3] = {"Primary", "secondary", "third"};
    // Where each clause's requirement code sits in the coupon codes.
    static const int kCodeShift[3] = {0, 8, 12};
    const int n = clause - 1;
    const bool freeItem = ((couponCodes >> 16) & 15) == 1;
    const unsigned code = (couponCodes >> kCodeShift[n]) & 15;
    const long requirement = purchaseRequirement[n];
    // The lead words go only on the primary clause, or on the second when the item is free, since
    // then the primary clause is not written.
    const char *lead = n == 0 || (n == 1 && freeItem) ? " with the purchase of" : "";
    std::string item;
    // The primary always shows its prefix; a later block shows one only when it read its own.
    if (n == 0 || prefixLength[n] != 0)
        item = format("of family code %.3d with %s GS1 Company Prefix %s", familyCode[n], kOrdinal[n],
                      makeLeadingPrefix(companyPrefix[n], prefixLength[n]).c_str());
    else
        item = format("of family code %.3d", familyCode[n]);
    switch (code) {
    case 0:
        return format("%s %ld item(s) %s", lead, requirement, item.c_str());
    case 1:
        return format("%s %.2f in qualifying items", lead, requirement / 100.0);
    case 2:
        return format(" with a total purchase of %.2f", requirement / 100.0);
    case 3:
        return format("%s %ld lbs of the item %s", lead, requirement, item.c_str());
    case 4:
        return format("%s %ld kgs of the item %s", lead, requirement, item.c_str());
    case 9:
        return format(" (cashier intervention for item %s)", item.c_str());
    default:
        return std::string();
    }
}

void DataParserBase::CouponInterpretation(unsigned char *out, size_t size)
{
    // A zero size returns here, since size - 1 below would wrap around.
    if (size == 0)
        return;
    const unsigned saveCode = (couponCodes >> 16) & 15;
    const unsigned rules = (couponCodes >> 4) & 15;
    const bool freeItem = saveCode == 1;
    const double save = saveValue / 100.0;
    std::string text;
    // Save codes not listed (3, 4, 7 and up) give no opening words.
    switch (saveCode) {
    case 0:
        text = format("Save %.2f", save);
        break;
    case 1:
        text = saveValue == 0 ? format("One item free of family code %.3d", familyCode[0])
                              : format("One item free of family code %.3d (up to $%.2f)", familyCode[0], save);
        break;
    case 2:
        text = format("Up to %ld items of family code %.3d free", saveValue, familyCode[0]);
        break;
    case 5:
        text = format("%ld%% off qualifying item purchase", saveValue);
        break;
    case 6:
        text = format("%.2f off final transaction amount", save);
        break;
    default:
        break;
    }

    // For a free item the opening already names the primary item, so its clause is left out.
    if (!freeItem)
        text += CreateItemString(1);
    const bool second = purchaseRequirement[1] != -1;
    const bool third = purchaseRequirement[2] != -1;
    if (second) {
        if (!freeItem)
            text += rules == 0 ? " or" : rules == 1 ? " and" : rules == 2 ? " and either" : "";
        if (rules == 3)
            text += prefixLength[1] == 0
                        ? format(" or %.3d with same GS1 Company Prefix as Primary", familyCode[1])
                        : format(" or family code %.3d with secondary GS1 Company Prefix %s", familyCode[1],
                                 makeLeadingPrefix(companyPrefix[1], prefixLength[1]).c_str());
        else
            text += CreateItemString(2);
    }
    if (second && third)
        text += rules == 0 ? " or" : rules == 1 ? " and" : rules == 2 ? " or" : "";
    if (third) {
        if (rules == 3)
            text += prefixLength[2] == 0
                        ? format(" or family code %.3d with same GS1 Company Prefix as Primary (in any combination)",
                                 familyCode[2])
                        : format(" or family code %.3d with third GS1 Company Prefix %s", familyCode[2],
                                 makeLeadingPrefix(companyPrefix[2], prefixLength[2]).c_str());
        else
            text += CreateItemString(3);
    }
    // A date is added only when it is exactly eight characters long.
    if (startDate.size() == 8)
        text += ". This offer has a start date of " + startDate;
    if (expirationDate.size() == 8)
        text += ". This offer has an expiration date of " + expirationDate;
    text += ".";
    // The sentence never runs past the caller's buffer.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}
