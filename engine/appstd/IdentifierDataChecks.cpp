// The content checks of the Data Identifier (format 06) and Text Element
// Identifier (formats 12 and DD) fields of an envelope: the character rule
// of the identifier's data type, the rules of particular identifiers, the
// CAGE and issuing agency tests, and the marks of the identifiers a unique
// item identifier is built from.

#include <cstring>

#include "engine/appstd/DataParserISO15434.h"

namespace {

// Data types of the identifier table that choose a field's character rule.
enum {
    // Values of current->dataType. Types with no entry here get only the NUL test before AddField.
    TYPE_DIGITS = 0,
    TYPE_LETTERS = 1,
    TYPE_ALPHANUMERIC = 2,
    TYPE_CAGE = 5,
    TYPE_ALNUM_SPECIAL = 6,
    TYPE_CAGE_AND_MORE = 7,
    TYPE_PRINTABLE = 8,
};

constexpr size_t CAGE_LENGTH = 5;
constexpr size_t DUNS_SHORTEST = 9;
constexpr size_t DUNS_LONGEST = 13;
constexpr size_t RANGE_SHORTEST = 3;
constexpr size_t NSN_SHORTEST = 13;

// The characters ScanTail accepts without a warning or error.
bool upper_digit_or_special(int c)
{
    return DataParserBase::CheckNumeric(c) || DataParserBase::CheckAlpha(c) || DataParserBase::CheckSpecialChar(c);
}

}  // namespace

bool DataParserISO15434::CheckAgencyCode(const char code[3])
{
    // Any code starting with a digit or 'D' passes. Otherwise it must equal one of the five
    // two-letter codes exactly, so "UN" passes and "UX" fails.
    if (CheckNumeric(static_cast<unsigned char>(code[0])) || code[0] == 'D')
        return true;
    for (const char *agency : {"LB", "UN", "LH", "LD", "RH"})
        if (std::strcmp(code, agency) == 0)
            return true;
    return false;
}

uint64_t DataParserISO15434::CheckAgency(const std::string &text)
{
    // The first two characters go into the member agencyCode, zero-filled, so a one-character text
    // is compared as a one-character code.
    agencyCode[0] = text.size() > 0 ? text[0] : 0;
    agencyCode[1] = text.size() > 1 ? text[1] : 0;
    agencyCode[2] = 0;
    return CheckAgencyCode(agencyCode) ? 0 : APPSTD_ERR_AGENCY;
}

uint64_t DataParserISO15434::CheckCage(const std::string &text)
{
    // Positions past the end of the text read as 0.
    const auto at = [&](size_t k) -> int { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
    const int c0 = at(0);
    const int c4 = at(4);
    uint64_t errors = 0;
    // This applies only when neither the first nor the fifth character is a digit. Lower case, or
    // a character outside the accepted set, only warns; letters and special characters give a
    // numeric error. A CAGE thus needs a digit at one end.
    if (!CheckNumeric(c0) && !CheckNumeric(c4)) {
        if (CheckLowerAlpha(c0) || CheckLowerAlpha(c4))
            current->warningMask |= APPSTD_WARN_LOWER_CASE;
        else if (!upper_digit_or_special(c0) || !upper_digit_or_special(c4))
            current->warningMask |= APPSTD_WARN_SPECIAL_CHAR;
        else
            errors = APPSTD_ERR_NUMERIC;
    }
    if (c0 == ' ')
        errors |= APPSTD_ERR_ALPHANUMERIC;
    else if (!CheckNumeric(c0) || !CheckNumeric(c4))
        ncage = 1;
    // For positions 1 to 3, the first character that is neither letter nor digit ends the loop. It
    // warns when lower case or unlisted, but is an error when special.
    for (size_t k = 1; k <= 3; ++k) {
        const int c = at(k);
        if (!CheckNumeric(c) && !CheckAlpha(c)) {
            if (CheckLowerAlpha(c))
                current->warningMask |= APPSTD_WARN_LOWER_CASE;
            else if (CheckSpecialChar(c))
                errors |= APPSTD_ERR_ALPHANUMERIC;
            else
                current->warningMask |= APPSTD_WARN_SPECIAL_CHAR;
            break;
        }
        if ((c == 'I' || c == 'O') && ncage == 0) {
            errors |= APPSTD_ERR_CAGE_I_O;
            break;
        }
    }
    return errors;
}

// Digits, capital letters, '-' and '/' from position from on; a character
// outside them is an error only for a complete identifier (or after a CAGE
// code), and then ends the scan where endAtError says so.
uint64_t DataParserISO15434::ScanTail(const std::string &text, size_t from, bool endAtError, size_t *scanned)
{
    uint64_t errors = 0;
    const bool strict = current->mark2 != 0 || current->dataType == TYPE_CAGE_AND_MORE;
    size_t k = from;
    for (; k < text.size(); ++k) {
        const int c = static_cast<unsigned char>(text[k]);
        if (upper_digit_or_special(c))
            continue;
        if (CheckLowerAlpha(c)) {
            current->warningMask |= APPSTD_WARN_LOWER_CASE;
        } else if (strict) {
            errors |= APPSTD_ERR_ALNUM_SPECIAL;
            if (endAtError) {
                ++k;
                break;
            }
        } else {
            current->warningMask |= APPSTD_WARN_SPECIAL_CHAR;
        }
    }
    *scanned = k;
    return errors;
}

void DataParserISO15434::CheckIdentifierData(bool tei)
{
    const std::string raw = fieldBuffer;
    const std::string &code = current->code;
    const size_t n = raw.size();
    // A negative table length counts as 0.
    const size_t length = current->length > 0 ? static_cast<size_t>(current->length) : 0;
    uint64_t errors = 0;
    std::string title = current->description;

    // A NUL inside the message is never a character of a field.
    if (raw.find('\0') != std::string::npos)
        errors |= APPSTD_ERR_ILLEGAL_CHAR;

    // Range failures also record their limits on current for the report.
    const auto outside_range = [&](size_t low, size_t high) {
        if (n < low || n > high) {
            errors |= APPSTD_ERR_RANGE;
            current->lowerLimit = static_cast<int>(low);
            current->upperLimit = static_cast<int>(high);
        }
    };
    const auto too_long = [&](size_t count) {
        if (count > length) {
            errors |= APPSTD_ERR_MAX_LENGTH;
            current->reportedMaxLength = static_cast<int>(length);
        }
    };

    const int type = current->dataType;
    // Character rule for types 0, 1 and 2: lower case only warns. A special character, a letter in
    // a digits field, or a digit in a letters field is an error and ends the scan. Any other
    // character warns.
    if (type == TYPE_DIGITS || type == TYPE_LETTERS || type == TYPE_ALPHANUMERIC) {
        for (unsigned char c : raw) {
            const bool allowed = type == TYPE_DIGITS    ? CheckNumeric(c)
                                 : type == TYPE_LETTERS ? CheckAlpha(c)
                                                        : CheckNumeric(c) || CheckAlpha(c);
            if (allowed)
                continue;
            if (CheckLowerAlpha(c)) {
                current->warningMask |= APPSTD_WARN_LOWER_CASE;
                continue;
            }
            const bool fatal = CheckSpecialChar(c) || (type == TYPE_DIGITS && CheckAlpha(c)) ||
                               (type == TYPE_LETTERS && CheckNumeric(c));
            if (fatal) {
                errors |= type == TYPE_DIGITS    ? APPSTD_ERR_NUMERIC
                          : type == TYPE_LETTERS ? APPSTD_ERR_ALPHA
                                                 : APPSTD_ERR_ALPHANUMERIC;
                break;
            }
            current->warningMask |= APPSTD_WARN_SPECIAL_CHAR;
        }
    }

    if (type == TYPE_DIGITS) {
        // TEI codes carry a trailing blank in these comparisons. DUN data must be exactly length
        // long.
        if (tei ? code == "DUN " : false) {
            if (n != length)
                errors |= APPSTD_ERR_LENGTH;
        } else if (!tei && code == "12V") {
            // 9 to 13 characters.
            outside_range(DUNS_SHORTEST, DUNS_LONGEST);
        } else if (code == (tei ? "EUC " : "3V")) {
            // At least 3 characters, at most the table length.
            outside_range(RANGE_SHORTEST, length);
        } else if (!tei && SingleIdentifier::IsOneOf(code, {"16D", "14D", "7D"})) {
            // A date is read as a date only in a message clean so far; its
            // own lines then stand for the field.
            if (errorMask == 0 && current->errorMask == 0 && errors == 0) {
                // Written to current->errorMask directly, because the return skips the errors word
                // and AddField.
                if (n != length)
                    current->errorMask |= APPSTD_ERR_LENGTH;
                CheckDateFormat(code == "7D" ? 1 : 0, raw);
                return;
            }
        }
    } else if (type == TYPE_ALPHANUMERIC && !tei) {
        if (code == "7L" || code == "I") {
            if (n != length)
                errors |= APPSTD_ERR_LENGTH;
            if (code == "I")
                current->mark2 = 1;
        } else if (code == "18V") {
            errors |= CheckAgency(raw);
        } else if (code == "N") {
            // Over length is an error, and under 13 is short, with 13 recorded as lowerLimit.
            if (n > length)
                errors |= APPSTD_ERR_MAX_LENGTH;
            if (n < NSN_SHORTEST) {
                errors |= APPSTD_ERR_SHORT;
                current->lowerLimit = static_cast<int>(NSN_SHORTEST);
            }
        }
    } else if (type == TYPE_CAGE) {
        errors |= CheckCage(raw);
        if (n != CAGE_LENGTH)
            errors |= APPSTD_ERR_LENGTH;
        if (ncage != 0)
            title = "NCAGE";
    } else if (type == TYPE_ALNUM_SPECIAL) {
        if (!tei && (code == "25S" || code == "25P"))
            errors |= CheckAgency(raw);
        // mark2 is set before ScanTail, so that the complete identifier is scanned strictly.
        if (code == (tei ? "UID " : "25S"))
            current->mark2 = 1;
        size_t scanned = 0;
        errors |= ScanTail(raw, 0, false, &scanned);
        const bool lengthRule =
            tei ? SingleIdentifier::IsOneOf(code, {"SER ", "UCN ", "SEQ ", "PNO ", "PNR ", "LTN ", "UID ", "LOT ", "BII "})
                : SingleIdentifier::IsOneOf(code, {"1P", "P", "S", "30P", "1T"});
        // Only the listed codes are limited to the table length.
        if (lengthRule)
            too_long(n);
        // Lot and batch data is also kept in batchLot.
        if (code == (tei ? "LOT " : "1T") || (tei && code == "BII "))
            CreatePrintableString(batchLot, raw);
    } else if (type == TYPE_CAGE_AND_MORE) {
        // As above, setting mark2 before scanning makes ScanTail strict. The scan begins after the
        // five CAGE characters, and a TEI scan stops at its first error.
        if (code == (tei ? "USN " : "18S") || (tei && code == "UST "))
            current->mark2 = 1;
        errors |= CheckCage(raw);
        size_t scanned = 0;
        errors |= ScanTail(raw, CAGE_LENGTH < n ? CAGE_LENGTH : n, tei, &scanned);
        // Only a complete identifier is length-checked, on the count actually scanned.
        if (current->mark2 != 0)
            too_long(scanned);
    } else if (type == TYPE_PRINTABLE) {
        errors |= CheckPrintableCharsField(raw);
    }

    // Besides what AddField is given, the field keeps the raw text in value.
    IdentifierField *field = AddField(title, printable, errors);
    field->value = raw;
}

namespace {

// The identifiers a unique item identifier is built from; complete ones
// carry it (or an IUID equivalent) alone and name the construct met.
struct UiiMark {
    const char *code;
    // Sets mark2 when the code matches.
    bool complete;
    // Recorded in uiiConstructKind unless it is UII_NONE.
    int construct;
};
const UiiMark DI_MARKS[] = {
    {"17V", false, UII_NONE}, {"7L", false, UII_NONE}, {"12V", false, UII_NONE},
    {"3V", false, UII_NONE},  {"18V", false, UII_NONE}, {"1P", false, UII_NONE},
    {"1T", false, UII_NONE},  {"S", false, UII_NONE},   {"22S", true, UII_IUID_EQUIVALENT},
    {"I", true, UII_IUID_EQUIVALENT}, {"25S", true, UII_COMPLETE}, {"18S", true, UII_NONE},
};
const UiiMark TEI_MARKS[] = {
    {"CAG ", false, UII_NONE}, {"MFR ", false, UII_NONE}, {"SPL ", false, UII_NONE}, {"DUN ", false, UII_NONE},
    {"EUC ", false, UII_NONE}, {"PNO ", false, UII_NONE}, {"LOT ", false, UII_NONE}, {"LTN ", false, UII_NONE},
    {"BII ", false, UII_NONE}, {"SEQ ", false, UII_NONE}, {"SER ", false, UII_NONE}, {"UCN ", false, UII_NONE},
    {"USN ", true, UII_NONE},  {"UST ", true, UII_NONE},  {"UID ", true, UII_COMPLETE},
};

}  // namespace

void DataParserISO15434::CheckDI()
{
    CheckIdentifierData(false);
}

void DataParserISO15434::CheckTEI()
{
    CheckIdentifierData(true);
}

void DataParserISO15434::ValidateDIfieldData()
{
    ValidateIdentifierData(false);
}

void DataParserISO15434::ValidateTEIfieldData()
{
    ValidateIdentifierData(true);
}

void DataParserISO15434::ValidateIdentifierData(bool tei)
{
    // A call with no current identifier only sets the error state.
    if (!current) {
        state = ISO_ERROR;
        return;
    }
    // The table marks below are applied only after the data check has run.
    if (tei)
        CheckTEI();
    else
        CheckDI();
    const UiiMark *marks = tei ? TEI_MARKS : DI_MARKS;
    const size_t count = tei ? sizeof TEI_MARKS / sizeof TEI_MARKS[0] : sizeof DI_MARKS / sizeof DI_MARKS[0];
    // Every listed code gets mark1. The codes within each table differ, so at most one entry
    // matches.
    for (size_t k = 0; k < count; ++k) {
        const UiiMark &m = marks[k];
        if (current->code != m.code)
            continue;
        current->mark1 = 1;
        if (m.complete)
            current->mark2 = 1;
        if (m.construct != UII_NONE)
            uiiConstructKind = m.construct;
    }
    // The identifier's masks are added to the message totals.
    errorMask |= current->errorMask;
    warningMask |= current->warningMask;
    // The next state depends only on the identifier's own errorMask.
    state = current->errorMask != 0 ? ISO_ERROR : ISO_SEPARATOR;
    results.push_back(std::move(current));
}
