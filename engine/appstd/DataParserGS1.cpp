/*
 * Runs the GS1 element-string parse on the shared parser state. InitParser loads the primary
 * message, an optional secondary message and a UPC or EAN add-on, decides whether the symbology
 * already implies GS1 data, picks the FNC1 character and returns whether parsing should go on.
 * RunParserGS1 then checks the header and drives the state machine in RunLoop until an error or
 * the end. After the primary message the loop can run again over the secondary one; the add-on is
 * appended last and EndParse prepares the messages.
 */
#include "engine/appstd/DataParserGS1.h"

namespace {

// Symbology codes given special handling below.
constexpr int UPCA = 1;
constexpr int UPCE = 2;
constexpr int EAN8 = 3;
constexpr int EAN13 = 4;
constexpr int I25 = 7;
constexpr int DATABAR_EXPANDED = 14;

// Indices into the phrase table.
constexpr int PHRASE_GS1_HEADER = 11;
constexpr int PHRASE_SEP_CHAR = 14;

// The FNC1 character for a symbology code, stored in fnc1Char; 0 where the code has none.
unsigned char fnc1_for(int code)
{
    switch (code) {
    case 6:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        return 0x81;
    case 20:
        return 0xE8;
    case 21:
    case 22:
        return 0x1D;
    default:
        return 0;
    }
}

}  // namespace

// Sets the warning once any GS byte (0x1D) has a flag other than 1 or 2; flagBytes holds at least
// messageLength bytes, so each index is in range.
void DataParserGS1::WarnUnflaggedSeparators()
{
    for (int k = 0; k < messageLength; ++k) {
        const int flag = flagBytes[static_cast<size_t>(k)];
        if (message[static_cast<size_t>(k)] == 0x1D && flag != 1 && flag != 2)
            warningMask |= APPSTD_WARN_UNFLAGGED_GS;
    }
}

bool DataParserGS1::InitParser(const unsigned char *data, int length, int code, int code2,
                               const IdentifierTable &identifiers, int addOnFlag, const unsigned char *data2,
                               int length2, const unsigned char *flags, const unsigned char *flags2,
                               char **phraseTable, int checkUCC)
{
    BeginParse(data, length, code, identifiers, flags, phraseTable);
    prefixLength[1] = 0;
    prefixLength[2] = 0;
    separatorMark = 0;
    // The secondary message is kept only when its code, data and a positive length are all given;
    // its flags get the same extra zero byte as the primary's.
    if (code2 > 0 && data2 != nullptr && length2 > 0) {
        secondaryMessage.assign(reinterpret_cast<const char *>(data2), static_cast<size_t>(length2));
        secondaryFlags.assign(static_cast<size_t>(length2) + 1, 0);
        if (flags2 != nullptr)
            std::copy(flags2, flags2 + length2, secondaryFlags.begin());
    } else {
        secondaryMessage.clear();
        secondaryFlags.clear();
    }
    hasAddOn = 0;
    // For UPC and EAN codes with an add-on, the text after the first '+' becomes the add-on and
    // the message is cut before it: "012345678905+12" leaves a 12-character message and add-on
    // "12".
    if (addOnFlag != 0 && code >= UPCA && code <= EAN13) {
        const size_t plus = message.find('+');
        if (plus != std::string::npos) {
            addOn = message.substr(plus + 1);
            message.resize(plus);
            messageLength = static_cast<int>(plus);
            hasAddOn = 1;
        }
    }
    secondarySymbologyCode = code2;
    wantedKind = APP_STD_ID_GS1;
    // Runs on the cut message, so the add-on is not examined.
    WarnUnflaggedSeparators();

    // I25 counts as GS1 only when checkUCC is 2 or 4, or 3 with a 14-character message.
    if (code == UPCA || code == UPCE || code == EAN8 || code == EAN13 || code == 12 || code == 13 ||
        code == DATABAR_EXPANDED)
        isGs1Symbology = 1;
    else if (code == I25)
        isGs1Symbology = checkUCC == 2 || checkUCC == 4 || (checkUCC == 3 && messageLength == 14);
    else
        isGs1Symbology = 0;
    fnc1Char = fnc1_for(code);

    bool run = true;
    // With checkUCC 3, a symbol not implying GS1 and without FNC1 in its first two positions is
    // left unchecked: formatAutoValid 0 and no parse.
    if (isGs1Symbology == 0 && !IsValidGS1Char(0) && !IsValidGS1Char(1) && checkUCC == 3) {
        formatAutoValid = 0;
        run = false;
    }

    // A symbol whose whole message is one number is checked as one field.
    const int first = messageLength > 0 ? static_cast<unsigned char>(message[0]) : 0;
    // UPC-A not starting with 2 to 5, UPC-E, EAN-8, EAN-13 and I25 skip the identifier loop: the
    // table's "1" entry covers the whole message, starting in state 3.
    if (run && ((code == UPCA && !(first >= '2' && first <= '5')) || code == UPCE || code == EAN8 ||
                code == EAN13 || code == I25)) {
        InitDataField();
        GetIdentifierFromTable("1", APP_STD_ID_GS1);
        if (!current) {
            // Without the table's entry for whole messages nothing can be
            // checked: reported as not checked, never as passed.
            formatAutoValid = 0;
            return false;
        }
        // UPC-A 12, EAN-8 8, EAN-13 13, otherwise 14 (I25, and UPC-E before its override).
        current->length = code == UPCA ? 12 : code == EAN8 ? 8 : code == EAN13 ? 13 : 14;
        if (code == UPCE) {
            current->description = "ZERO SUPPR UPC";
            current->numericCode = 9999;
            current->length = 8;
            current->dataType = 0;
            current->fixedLength = 1;
        }
        state = PARSE_FIELD_DATA;
    }
    return run;
}

void DataParserGS1::RunLoop()
{
    // Each pass runs one step; an error from any step stops the loop, and reaching the end of the
    // message stops it whatever state the step left. An unknown state ends the loop as an error.
    while (state != PARSE_ERROR && state != PARSE_END) {
        if (state == PARSE_FIELD_DATA) {
            GetGS1FieldData();
        } else if (state == PARSE_SEPARATOR) {
            GetSepChar();
        } else if (state == PARSE_NEW_ID) {
            // ValidateAI runs only when GetGS1NewID returns 0.
            if (GetGS1NewID() == 0)
                ValidateAI();
        } else {
            state = PARSE_ERROR;
        }
        if (errorMask != 0)
            state = PARSE_ERROR;
        else if (AtEnd())
            state = PARSE_END;
    }
}

void DataParserGS1::RunParserGS1()
{
    if (state == PARSE_HEADER) {
        // Without an implied GS1 symbology the message must start with FNC1 at position 0 or 1;
        // that many characters are skipped and a header line is reported.
        if (isGs1Symbology == 0) {
            int skip = 0;
            if (IsValidGS1Char(0))
                skip = 1;
            else if (IsValidGS1Char(1))
                skip = 2;
            if (skip == 0) {
                errorMask |= APPSTD_ERR_HEADER;
                state = PARSE_ERROR;
            } else {
                IncreaseDataStr(skip);
                headerText = "<F1>";
                headerTitle = Phrase(PHRASE_GS1_HEADER);
                hasHeader = true;
                state = PARSE_NEW_ID;
            }
        } else if (symbologyCode == DATABAR_EXPANDED && IsValidGS1Char(0)) {
            errorMask |= APPSTD_ERR_RSSE_F1;
            state = PARSE_ERROR;
        } else {
            state = PARSE_NEW_ID;
        }
    }
    if (errorMask == 0) {
        // An empty message after its header holds no element string.
        if (AtEnd() && state == PARSE_NEW_ID) {
            errorMask |= APPSTD_ERR_SHORT;
            state = PARSE_ERROR;
        }
        RunLoop();
    }
    // The secondary message is parsed only when the primary had no error, starting at a new
    // identifier with no header check.
    if (secondarySymbologyCode > 0 && errorMask == 0 && !secondaryMessage.empty()) {
        state = PARSE_NEW_ID;
        SetSecondarySymbologyParams();
        RunLoop();
    }
    // The add-on is appended even after errors.
    if (hasAddOn != 0)
        GetSupplData();
    EndParse();
}

// Reads one character as a separator: GS or FNC1 is shown as <GS> or <F1>, anything else as itself
// with the separator error and state 13; the character is consumed in every case.
void DataParserGS1::GetSepChar()
{
    if (AtEnd()) {
        state = PARSE_END;
        return;
    }
    auto separator = std::make_unique<SingleIdentifier>();
    separator->description = Phrase(PHRASE_SEP_CHAR);
    auto field = std::make_unique<IdentifierField>();
    const int c = Cur();
    if (c == 0x1D || IsValidGS1Char()) {
        // The starred title marks a separator after a fixed-length field, set by
        // AddCurrentIdToList; the mark is cleared once used.
        field->title = separatorMark != 0 ? "Sep Char*" : Phrase(PHRASE_SEP_CHAR);
        separatorMark = 0;
        field->data = c == 0x1D ? "<GS>" : "<F1>";
    } else {
        field->title = Phrase(PHRASE_SEP_CHAR);
        field->data = std::string(1, static_cast<char>(c));
        field->errorMask = APPSTD_ERR_SEPARATOR;
        separator->errorMask |= APPSTD_ERR_SEPARATOR;
    }
    field->value = field->data;
    IncreaseDataStr(1);
    separator->fields.push_back(std::move(field));
    state = separator->errorMask != 0 ? PARSE_ERROR : PARSE_NEW_ID;
    AppendIdentifier(std::move(separator));
}

void DataParserGS1::SetSecondarySymbologyParams()
{
    // Overwrites the primary message, which is no longer available afterwards.
    message = secondaryMessage;
    messageLength = static_cast<int>(secondaryMessage.size());
    flagBytes = secondaryFlags;
    cursor = 0;
    symbologyCode = secondarySymbologyCode;
    WarnUnflaggedSeparators();
    isGs1Symbology = 0;
    fnc1Char = fnc1_for(secondarySymbologyCode);
}

void DataParserGS1::GetSupplData()
{
    auto id = std::make_unique<SingleIdentifier>();
    // Named by length, 5 or 2 digits, otherwise empty; no error bits are set on the add-on.
    id->description = addOn.size() == 5 ? "5 Dgt Add-on" : addOn.size() == 2 ? "2 Dgt Add-on" : "";
    auto field = std::make_unique<IdentifierField>();
    field->title = id->description;
    field->data = addOn;
    field->value = addOn;
    id->fields.push_back(std::move(field));
    AppendIdentifier(std::move(id));
}
