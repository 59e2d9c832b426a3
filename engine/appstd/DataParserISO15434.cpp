/*
 * Parses an ISO/IEC 15434 message as a state machine: the "[)>" header, a format trailer, then
 * format envelopes until EOT. Each envelope carries a two-character format code and a separator.
 * Formats 05, 06, 12 and DD hold identifier/data pairs (GS1 AIs, DIs or TEIs), format 01 holds
 * positional transport fields behind a version, and the other listed codes are passed over as
 * opaque bodies. RunParserISO15434 dispatches on state until ISO_ERROR or ISO_END, and InitParser
 * must reset the state first. The separator characters are member fields, reset for each envelope.
 */
#include "engine/appstd/DataParserISO15434.h"

#include <cstring>

namespace {

// Control characters: EOT ends the message, RS is the format trailer, and GS, FS and US are
// separators.
constexpr int EOT = 0x04;
constexpr int GS = 0x1D;
constexpr int RS = 0x1E;
constexpr int FS = 0x1C;
constexpr int US = 0x1F;
constexpr int FORMAT01_VERSION_LENGTH = 2;

// A version of format 01 as read: its first character in the low byte.
constexpr int version_value(char first, char second)
{
    // Example: '0', '2' gives 0x30 | 0x32 << 8 = 0x3230, the same packing GetVersion uses, so the
    // two can be compared directly.
    return static_cast<unsigned char>(first) | static_cast<unsigned char>(second) << 8;
}
constexpr int VERSION_02 = version_value('0', '2');
constexpr int VERSION_96 = version_value('9', '6');

}  // namespace

bool DataParserISO15434::InitParser(const unsigned char *data, int length, int code,
                                    const IdentifierTable &identifiers, const unsigned char *flags,
                                    char **phraseTable)
{
    BeginParse(data, length, code, identifiers, flags, phraseTable);
    // InitParser leaves the separators at their defaults until a format code resets them.
    ResetSeparators();
    formatKind = ISO_FORMAT_NONE;
    wantedKind = ISO_FORMAT_NONE;
    uiiConstructKind = UII_NONE;
    envelopeRead = 0;
    std::memset(agencyCode, 0, sizeof agencyCode);
    ncage = 0;
    versionLength = 0;
    versionValue = 0;
    format01Index = 0;
    mode = 0;
    return true;
}

void DataParserISO15434::ResetSeparators()
{
    formatTrailer = RS;
    fileSeparator = FS;
    dataSeparator = GS;
    unitSeparator = US;
}

void DataParserISO15434::RunParserISO15434(int runMode)
{
    // Mode 0 accepts only the identifier and transport formats. Any nonzero mode also accepts the
    // envelope-only formats, and mode 2 quietly skips data that does not open with '['.
    mode = static_cast<unsigned char>(runMode);
    while (state != ISO_ERROR && state != ISO_END) {
        switch (state) {
        case ISO_HEADER:
            GetHeader();
            break;
        case ISO_TERM_CHAR:
            GetTermChar();
            break;
        case ISO_FORMAT_OR_EOT:
            GetFormatOrEOT();
            break;
        case ISO_SEP_CHAR:
        case ISO_SEP_CHAR_ENVELOPE:
            GetSepChar(state);
            break;
        case ISO_VERSION:
            GetVersion();
            break;
        case ISO_NEW_ID:
            GetNewID();
            break;
        case ISO_FIELD_DATA:
            GetFieldData();
            break;
        case ISO_SEPARATOR:
            GetSeparator();
            break;
        case ISO_ENVELOPE:
            GetEnvelope();
            break;
        default:
            state = ISO_ERROR;
            break;
        }
        // The end of the data ends the walk only through a step: one that
        // still expects a separator or the trailer reports it missing, so a
        // cut envelope never passes.
        if (errorMask != 0)
            state = ISO_ERROR;
    }
    EndParse();
    couponFlag = 0;
}

void DataParserISO15434::GetHeader()
{
    static const char HEADER[] = "[)>";
    InitDataField();
    uint64_t errors = 0;
    // The three characters must match "[)>". In mode 2 only a wrong first character is treated as
    // no envelope; a wrong second or third character is still a header error.
    for (int k = 0; k < 3; ++k) {
        const int c = GetIsoChar();
        if (c == HEADER[k])
            continue;
        if (mode == 2 && k == 0) {
            // Data that does not open an envelope is not checked at all.
            formatAutoValid = 0;
            state = ISO_END;
            return;
        }
        errors = APPSTD_ERR_HEADER;
        break;
    }
    errorMask |= errors;
    CreatePrintableString(headerText, fieldBuffer);
    headerTitle = "ISO 15434 Header";
    hasHeader = true;
    state = errors != 0 ? ISO_ERROR : ISO_TERM_CHAR;
}

void DataParserISO15434::GetTermChar()
{
    InitDataField();
    const int c = GetIsoChar();
    // After the header the format trailer must follow before any format code.
    if (c == formatTrailer) {
        AppendLine("Term Char", fieldBuffer, 0);
        state = ISO_FORMAT_OR_EOT;
    } else {
        AppendLine("Illegal Term Char", c < 0 ? " " : fieldBuffer, APPSTD_ERR_FORMAT_TRAILER);
        state = ISO_ERROR;
    }
}

void DataParserISO15434::MissingTrailer()
{
    AppendLine("Message Trailer", fieldBuffer.empty() ? " " : fieldBuffer, APPSTD_ERR_NO_TRAILER);
    state = ISO_ERROR;
}

void DataParserISO15434::GetFormatOrEOT()
{
    InitDataField();
    const int first = GetIsoChar();
    // EOT in place of a format code closes the message properly.
    if (first == EOT) {
        AppendLine("Message Trailer", fieldBuffer, 0);
        state = ISO_END;
        return;
    }
    // If the data ends before two characters are read, the message is reported as missing its
    // trailer.
    const int second = first < 0 ? -1 : GetIsoChar();
    if (second < 0) {
        MissingTrailer();
        return;
    }
    struct Format {
        const char *code;
        int kind;
        int next;
        bool needsMode;
    };
    static const Format FORMATS[] = {
        {"05", ISO_FORMAT_GS1, ISO_SEP_CHAR, false},     {"06", ISO_FORMAT_DI, ISO_SEP_CHAR, false},
        {"12", ISO_FORMAT_TEI, ISO_SEP_CHAR, false},     {"DD", ISO_FORMAT_TEI, ISO_SEP_CHAR, false},
        {"01", ISO_FORMAT_TRANSPORT, ISO_SEP_CHAR, false}, {"02", ISO_FORMAT_NONE, ISO_ENVELOPE, true},
        {"07", ISO_FORMAT_NONE, ISO_ENVELOPE, true},     {"03", ISO_FORMAT_NONE, ISO_SEP_CHAR_ENVELOPE, true},
        {"04", ISO_FORMAT_NONE, ISO_SEP_CHAR_ENVELOPE, true}, {"08", ISO_FORMAT_NONE, ISO_SEP_CHAR_ENVELOPE, true},
        {"09", ISO_FORMAT_NONE, ISO_SEP_CHAR_ENVELOPE, true},
    };
    const Format *found = nullptr;
    // A code marked needsMode is accepted only when mode is nonzero, so with mode 0 a code such as
    // "02" is reported as an invalid format.
    for (const Format &f : FORMATS)
        if (fieldBuffer == f.code && (!f.needsMode || mode != 0))
            found = &f;
    if (found == nullptr || second == EOT) {
        formatKind = ISO_FORMAT_NONE;
        AppendLine("Invalid Format", fieldBuffer, APPSTD_ERR_FORMAT);
        state = ISO_ERROR;
        return;
    }
    // Separators are reset for every envelope, and wantedKind follows the format so later
    // identifier lookups use the matching table.
    ResetSeparators();
    formatKind = found->kind;
    wantedKind = found->kind;
    // Only format 01 has a version: two digits read before its first field.
    if (found->kind == ISO_FORMAT_TRANSPORT)
        versionLength = FORMAT01_VERSION_LENGTH;
    if (fieldBuffer == "DD")
        warningMask |= APPSTD_WARN_FORMAT_DD;
    AppendLine("Format Type", fieldBuffer, 0);
    state = found->next;
}

void DataParserISO15434::GetSepChar(int from)
{
    InitDataField();
    const int c = GetIsoChar();
    // GS and FS are both accepted here. The envelope-only formats move on to skip their body,
    // format 01 moves to its version, and the others move to their first identifier.
    if (c != dataSeparator && c != fileSeparator) {
        AppendLine("Illegal Sep Char", c < 0 ? " " : fieldBuffer, APPSTD_ERR_SEPARATOR);
        state = ISO_ERROR;
        return;
    }
    AppendLine("Sep Char", fieldBuffer, 0);
    if (from == ISO_SEP_CHAR_ENVELOPE)
        state = ISO_ENVELOPE;
    else if (formatKind == ISO_FORMAT_TRANSPORT)
        state = ISO_VERSION;
    else
        state = ISO_NEW_ID;
}

void DataParserISO15434::GetVersion()
{
    InitDataField();
    uint64_t errors = 0;
    for (int k = 0; k < versionLength; ++k) {
        const int c = GetIsoChar();
        if (!CheckNumeric(c)) {
            errors = APPSTD_ERR_NUMERIC;
            break;
        }
    }
    versionValue = 0;
    // Packs the digits low byte first, so "96" equals VERSION_96. The sizeof bound keeps the
    // shifts within versionValue.
    for (size_t k = 0; k < fieldBuffer.size() && k < sizeof versionValue; ++k)
        versionValue |= static_cast<unsigned char>(fieldBuffer[k]) << (8 * k);
    AppendLine("Format Version", fieldBuffer.empty() ? " " : fieldBuffer, errors);
    format01Index = 0;
    state = errors != 0 ? ISO_ERROR : ISO_FIELD_DATA;
}

void DataParserISO15434::GetNewID()
{
    // Data that ends where an identifier is expected means the trailer is missing.
    if (AtEnd()) {
        InitDataField();
        MissingTrailer();
        return;
    }
    if (formatKind == ISO_FORMAT_GS1) {
        // GS1 AIs are validated only when GetGS1NewID returns 0 and has moved the state to field
        // data.
        if (GetGS1NewID() == 0 && state == ISO_FIELD_DATA)
            ValidateAI();
    } else if (formatKind == ISO_FORMAT_DI) {
        if (GetDI() == 0)
            ValidateDI();
    } else if (formatKind == ISO_FORMAT_TEI) {
        if (GetTEI() == 0)
            ValidateTEI();
    } else {
        state = ISO_ERROR;
    }
}

int DataParserISO15434::GetTEI()
{
    InitDataField();
    uint64_t errors = 0;
    // A TEI is three letters followed by a space, for example "ABC ". Return value 2 means the
    // identifier was rejected.
    for (int k = 0; k < 3 && errors == 0; ++k)
        if (!CheckAlpha(GetIsoChar()))
            errors = APPSTD_ERR_ALPHA;
    if (errors == 0 && GetIsoChar() != ' ')
        errors = APPSTD_ERR_TEI_SPACE;
    CreatePrintableString(printable, fieldBuffer);
    if (errors == 0)
        return 0;
    RejectIdentifier("INVALID TEI", errors);
    return 2;
}

void DataParserISO15434::ValidateTEI()
{
    // An unknown TEI is still recorded, under the title "UNKNOWN", so its data gets a line.
    GetIdentifierFromTable(fieldBuffer, APP_STD_ID_TEI);
    if (!current)
        NewCurrentIdentifier(fieldBuffer, "UNKNOWN");
    AddField("TEI: " + current->description, printable, 0);
    state = ISO_FIELD_DATA;
}

// The message trailer ends a field too: it is never data, and a format
// whose trailer is missing must not take it into its last field.
void DataParserISO15434::GetDiFieldData()
{
    InitDataField();
    // The separator or trailer is peeked but not consumed, so GetSeparator can read it next.
    while (!AtEnd() && Cur() != dataSeparator && Cur() != formatTrailer && Cur() != EOT)
        if (GetIsoChar() < 0)
            break;
    CreatePrintableString(printable, fieldBuffer);
}

void DataParserISO15434::GetTEIfieldData()
{
    GetDiFieldData();
}

void DataParserISO15434::GetFieldData()
{
    switch (formatKind) {
    case ISO_FORMAT_GS1:
        if (!current) {
            state = ISO_ERROR;
            return;
        }
        // Inside an envelope every field ends at a separator.
        if (current->fixedLength == 1)
            current->separatorFollows = 1;
        GetGS1FieldData();
        ValidateAIfieldData();
        break;
    case ISO_FORMAT_DI:
        GetDiFieldData();
        ValidateDIfieldData();
        break;
    case ISO_FORMAT_TEI:
        GetTEIfieldData();
        ValidateTEIfieldData();
        break;
    case ISO_FORMAT_TRANSPORT:
        GetDiFieldData();
        ValidateFormat01Data();
        break;
    default:
        state = ISO_ERROR;
        break;
    }
}

void DataParserISO15434::ValidateAIfieldData()
{
    if (current)
        AppendIdentifier(std::move(current));
    if (results.empty()) {
        state = ISO_ERROR;
        return;
    }
    SingleIdentifier &ai = *results.back();
    // AIs 8002, 8003 and 8004 are marked and set the UII construct kind.
    if (ai.code == "8002" || ai.code == "8003" || ai.code == "8004") {
        ai.mark1 = 1;
        uiiConstructKind = UII_IUID_EQUIVALENT;
    }
    // The identifier's own error and warning bits are merged into the message totals, so one bad
    // AI stops the walk.
    errorMask |= ai.errorMask;
    warningMask |= ai.warningMask;
    state = errorMask != 0 ? ISO_ERROR : ISO_SEPARATOR;
}

void DataParserISO15434::GetSeparator()
{
    if (AtEnd()) {
        InitDataField();
        MissingTrailer();
        return;
    }
    InitDataField();
    const int c = GetIsoChar();
    // Format 01 fields have no identifiers, so after a separator it reads data directly.
    const int nextField = formatKind == ISO_FORMAT_TRANSPORT ? ISO_FIELD_DATA : ISO_NEW_ID;
    if (c == dataSeparator) {
        AppendLine("Field Sep", fieldBuffer, 0);
        const int next = Cur();
        // A GS directly followed by another GS or by RS marks an empty field, which is recorded
        // with a warning. For RS the IncreaseDataStr(1) is undone and the state stays
        // ISO_SEPARATOR, so the next pass reads that RS.
        if (next == dataSeparator || next == formatTrailer) {
            IncreaseDataStr(1);
            SingleIdentifier *empty = AppendLine("Empty Field", " ", 0);
            empty->warningMask |= APPSTD_WARN_EMPTY_FIELD;
            warningMask |= APPSTD_WARN_EMPTY_FIELD;
            if (next == dataSeparator) {
                AppendLine("Field Sep", std::string(1, static_cast<char>(next)), 0);
                // An empty field still takes a position in format 01. Example: after field 0 the
                // index is 1; "GS GS" raises it to 2, so the next field is checked as field 2.
                if (formatKind == ISO_FORMAT_TRANSPORT)
                    ++format01Index;
                state = nextField;
            } else {
                IncreaseDataStr(-1);
                state = ISO_SEPARATOR;
            }
        } else {
            state = nextField;
        }
    } else if (c == formatTrailer) {
        AppendLine("End Of Envelope", fieldBuffer, 0);
        state = ISO_FORMAT_OR_EOT;
    } else {
        AppendLine("Bad Separator", fieldBuffer, APPSTD_ERR_SEPARATOR);
        state = ISO_ERROR;
    }
}

void DataParserISO15434::GetEnvelope()
{
    InitDataField();
    envelopeRead = 0;
    // The body is skipped up to and including RS. The walk stops before EOT without consuming it,
    // so GetFormatOrEOT reads it next.
    while (!AtEnd()) {
        if (Cur() == EOT)
            break;
        const int c = GetIsoChar();
        if (c < 0 || c == formatTrailer) {
            envelopeRead = c == formatTrailer;
            break;
        }
    }
    if (AtEnd() && envelopeRead == 0) {
        // A format body cut before its trailer is a cut envelope.
        MissingTrailer();
        return;
    }
    AppendLine("Format Envelope", fieldBuffer, 0);
    state = ISO_FORMAT_OR_EOT;
}

void DataParserISO15434::ValidateFormat01Data()
{
    const std::string &raw = fieldBuffer;
    const size_t n = raw.size();
    uint64_t errors = 0;
    const auto alphanumeric = [&](size_t longest, size_t shortest) {
        errors |= CheckAlphaNumericField(raw);
        if (n > longest)
            errors |= APPSTD_ERR_MAX_LENGTH;
        if (n < shortest)
            errors |= APPSTD_ERR_SHORT;
    };
    const auto exactly = [&](size_t length) {
        if (n != length)
            errors |= APPSTD_ERR_LENGTH;
    };
    const char *title = "Unknown Field";
    // format01Index is the field's position after the version and picks its rules; an index past
    // 14 is a parse error.
    switch (format01Index) {
    case 0:
        title = "Ship To Postal Code";
        // The minimum of 3 characters applies only to version 96.
        alphanumeric(11, versionValue == VERSION_96 ? 3 : 0);
        break;
    case 1:
        title = "Ship To Country Code";
        errors |= CheckNumericField(raw);
        exactly(3);
        break;
    case 2:
        title = "Class of Service";
        alphanumeric(3, 1);
        break;
    case 3:
        title = "Tracking number";
        alphanumeric(20, 1);
        break;
    case 4:
        title = "Origin Carrier SCAC";
        alphanumeric(4, 2);
        break;
    case 5:
        title = "Carrier Assigned Shipper ID";
        alphanumeric(10, 1);
        break;
    case 6:
        title = "Julian Pickup Day";
        errors |= CheckAlphaNumericField(raw);
        exactly(3);
        break;
    case 7:
        title = "Shipment ID Number";
        alphanumeric(30, 1);
        break;
    case 8: {
        title = "Container n of total x";
        // The field has the form n/x, with n and x each 1 to 4 digits. Example: "3/10" passes,
        // "12345/2" is too long and "310" with no '/' is a parse error.
        size_t k = 0;
        while (k < n && CheckNumeric(static_cast<unsigned char>(raw[k])))
            ++k;
        if (k < n && raw[k] != '/') {
            errors |= APPSTD_ERR_NUMERIC;
        } else if (k == n) {
            errors |= APPSTD_ERR_PARSE;
        } else {
            const std::string total = raw.substr(k + 1);
            if (k == 0)
                errors |= APPSTD_ERR_SHORT;
            if (k >= 5)
                errors |= APPSTD_ERR_MAX_LENGTH;
            if (total.size() > 4)
                errors |= APPSTD_ERR_MAX_LENGTH;
            if (total.empty())
                errors |= APPSTD_ERR_SHORT;
            errors |= CheckNumericField(total);
        }
        break;
    }
    case 9:
        title = "Weight";
        if (versionValue == VERSION_02) {
            // In version 02 the last two characters are the unit and the rest is the number.
            // Example: "12.5KG" has n = 6, so the first 4 characters are checked as digits with
            // '.'.
            const size_t number = n >= 2 ? n - 2 : 0;
            errors |= CheckNumericFieldWithSpecialChar(raw, '.', static_cast<int>(number));
            if (number > 8)
                errors |= APPSTD_ERR_MAX_LENGTH;
            if (number == 0)
                errors |= APPSTD_ERR_SHORT;
            const char last = n >= 1 ? raw[n - 1] : 0;
            const char before = n >= 2 ? raw[n - 2] : 0;
            if (last != 'B' && last != 'G' && before != 'L' && before != 'K')
                errors |= APPSTD_ERR_ILLEGAL_CHAR;
        } else if (versionValue == VERSION_96) {
            errors |= CheckNumericFieldWithSpecialChar(raw, '.', static_cast<int>(n));
            if (n > 10)
                errors |= APPSTD_ERR_MAX_LENGTH;
            if (n == 0)
                errors |= APPSTD_ERR_SHORT;
        }
        break;
    case 10:
        title = "Cross match";
        if (n > 1)
            errors |= APPSTD_ERR_MAX_LENGTH;
        // Cross match is a single 'Y' or 'N'.
        if (n == 0 || (raw[0] != 'N' && raw[0] != 'Y'))
            errors |= APPSTD_ERR_ILLEGAL_CHAR;
        break;
    case 11:
        title = "Ship To Street Address";
        alphanumeric(35, 1);
        break;
    case 12:
        title = "Ship To City";
        alphanumeric(35, 1);
        break;
    case 13:
        title = "Ship To State";
        errors |= CheckAlphaNumericField(raw);
        exactly(2);
        break;
    case 14:
        // Field 14 exists only in version 02.
        if (versionValue == VERSION_02) {
            title = "Ship To Name";
            alphanumeric(35, 1);
        } else {
            errors |= APPSTD_ERR_PARSE;
        }
        break;
    default:
        errors |= APPSTD_ERR_PARSE;
        break;
    }
    // The index advances for every field read, even a failed one.
    ++format01Index;
    AppendLine(title, raw.empty() ? " " : raw, errors);
    state = errors != 0 ? ISO_ERROR : ISO_SEPARATOR;
}
