/*
 * Holds the shared state and reporting of the data-format parsers. SetMessage and BeginParse load
 * a message and reset the parse. Steps then build an identifier in current through
 * GetIdentifierFromTable, NewCurrentIdentifier and AddField, and AddCurrentIdToList,
 * AppendIdentifier, AppendLine and RejectIdentifier move identifiers into results while ORing
 * their masks into the parser's errorMask and warningMask. EndParse turns those masks into message
 * lists, and the report getters read results and the lists through caller-held cursors into
 * fixed-size character buffers, so BeginParse comes before any step and EndParse before the error
 * and warning getters.
 */
#include "engine/appstd/DataParserBase.h"

#include <cstdio>
#include <cstring>

namespace {

// Error messages by bit; null where the bit has none.
const char *const kErrorTexts[33] = {
    "Error: Application Header is Expected.",
    "Error: Invalid character(s) in identifier.",
    "Error: Field Expected to be Numeric.",
    "Error: Check Digit error. Value should be %d.",
    "Error: Data not within range.",
    "Error: Field Expected to be alphanumeric.",
    "Error: Field exceeded maximum length.",
    "Error: Field expected to have even number of characters.",
    "Error: Field length is less than expected.",
    "Error: Illegal character in field.",
    "Error: Field cannot start with digit 0.",
    "Error: Parse error occurred - encountered a values not expected.",
    "Error: Expected Data Element Separator Character.",
    "Error: Field Expected to be alphanumeric with special characters.",
    "Error: Message Trailer (EOT) NOT Found.",
    "Error: Expected Format Trailer Character.",
    "Error: Day number should be between 1 - 31.",
    "Error: Day number should be between 1 - 30.",
    "Error: Day number should be between 1 - 28.",
    "Error: Day number should be between 1 - 29.",
    "Error: Month number should be between 1 - 12.",
    "Error: Bad or Unknown Format number.",
    "Error: Field Expected to have only alpha characters.",
    "Error: Space character missing from TEI.",
    "Error: Detected 'P'DI:Part Number assigned by Customer.",
    "Error: 'I' and 'O' NOT allowed in CAGE.",
    "Error: Invalid Agency Code.",
    "Error: Vendor OR Part Number OR Serial Number are/is missing.",
    "Error: UII is ambiguous with both 1T and 1P.",
    "Error: Field length is not equal to expected value.",
    "Error: <F1> Not allowed at beginning of RSSE.",
    "Error: UII length is greater than 50 characters.",
    "Error: Check Character error. Value should be %c.",
};

// Indexed by warning bit like kErrorTexts; bit 0 has no text, so PrepareWarningList lists no
// message for it even when that bit is set.
const char *const kWarningTexts[7] = {
    nullptr,
    "Warning: Lower case letter used.",
    "Warning: Not allowed special character used.",
    "Warning: Format 12 should be used on new products instead of format DD.",
    "Warning: An empty field is detected.",
    "*Warning: Sep Char detected at the end of a fixed lenght field.",
    "Warning: Original Part Number co-exists with Enterprise Serial Number.",
};

// Title keywords and the phrase each is shown as; the first found wins.
struct Keyword {
    const char *text;
    // Index into the phrase table given to BeginParse, read through Phrase.
    int phrase;
};
// Order matters because TranslateString takes the first entry whose text occurs anywhere in the
// title, so "AI:GTIN" is tested before "GTIN" and "AI:Serial" before "Serial"; a title "AI:Expiry
// YY" matches "AI:Expiry" and gets phrase 1, not phrase 19.
const Keyword kKeywords[] = {
    {"AI:GTIN", 2},  {"GS1 Header", 11}, {"GTIN", 12},    {"Chk Digit", 6},  {"AI:Expiry", 1},
    {"YY", 19},      {"MM", 13},         {"DD", 8},       {"AI:BatchLot", 0}, {"BatchLot", 5},
    {"Sep Char", 14}, {"AI:Serial", 3},  {"Serial", 15},
};

// Copies at most size - 1 bytes and terminates the copy, so size must be at least 1; a
// 200-character text into 150 bytes keeps 149 characters.
void copy_out(char *out, size_t size, const std::string &text)
{
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// Zeroes only the first four bytes, or fewer when size is smaller, which is enough to leave an
// empty string when a getter writes nothing; this is why outputs must hold at least 4 bytes.
void clear_out(char *out, size_t size)
{
    std::memset(out, 0, size < 4 ? size : 4);
}

}  // namespace

DataParserBase::DataParserBase() = default;

DataParserBase::~DataParserBase()
{
    // Releases the parse's strings and results through the same reset a parse starts with.
    InitDataFormatParser();
}

// Resets the message, cursor, header, add-on, second message and result list, but not the masks,
// state, table or flag bytes; BeginParse resets those itself.
void DataParserBase::InitDataFormatParser()
{
    message.clear();
    messageLength = 0;
    cursor = 0;
    headerText.clear();
    headerTitle.clear();
    hasHeader = false;
    addOn.clear();
    secondaryMessage.clear();
    results.clear();
}

void DataParserBase::SetMessage(const unsigned char *data, int length, const unsigned char *flags)
{
    // A null data pointer or negative length gives an empty message rather than a failure.
    if (data == nullptr || length < 0)
        length = 0;
    message.assign(reinterpret_cast<const char *>(data), static_cast<size_t>(length));
    messageLength = length;
    cursor = 0;
    // One zero byte more than the message; when flags is given it must hold length bytes.
    flagBytes.assign(static_cast<size_t>(length) + 1, 0);
    if (flags != nullptr)
        std::memcpy(flagBytes.data(), flags, static_cast<size_t>(length));
}

// Flag of the byte k places from the cursor, or 0 outside the message, so callers can look ahead
// or behind without bounds checks; with cursor 5, k -6 gives 0.
int DataParserBase::FlagAt(int k) const
{
    const int at = cursor + k;
    if (at < 0 || at >= messageLength)
        return 0;
    return flagBytes[static_cast<size_t>(at)];
}

std::string DataParserBase::Phrase(int number) const
{
    // Empty when no phrase table was given or the entry is null; number itself is not checked
    // against the table's size.
    if (phrases == nullptr || phrases[number] == nullptr)
        return std::string();
    return phrases[number];
}

// Takes a copy of the first table entry of the given kind whose code equals text exactly; with no
// match current stays empty, which callers test. Any earlier current is discarded, not appended.
void DataParserBase::GetIdentifierFromTable(const std::string &text, APP_STD_ID_FORMAT_TYPES kind)
{
    current.reset();
    for (const auto &entry : table) {
        if (entry.second->kind == kind && entry.second->code == text) {
            current = std::make_unique<SingleIdentifier>();
            current->CopyFrom(entry.second);
            return;
        }
    }
}

// Moves current into results, leaving it empty, and ORs its masks into the parser's; does nothing
// without a current identifier.
void DataParserBase::AddCurrentIdToList()
{
    if (!current)
        return;
    // A fixed-length identifier that passed and expects no separator, yet is followed by GS (29),
    // RS (30) or the FNC1 character, gets a warning; separatorMark makes GetSepChar star the next
    // separator title and state 7 makes that character be read as a separator.
    if (current->errorMask == 0 && current->fixedLength != 0 && current->separatorFollows == 0 &&
        (Cur() == 29 || Cur() == 30 || IsValidGS1Char())) {
        current->warningMask |= APPSTD_WARN_SEP_AFTER_FIXED;
        separatorMark = 1;
        state = PARSE_SEPARATOR;
    }
    errorMask |= current->errorMask;
    warningMask |= current->warningMask;
    results.push_back(std::move(current));
}

std::string DataParserBase::TranslateString(const std::string &text) const
{
    for (const Keyword &k : kKeywords)
        if (text.find(k.text) != std::string::npos)
            return Phrase(k.phrase);
    return text;
}

// Rebuilds errorMessages in bit order, so the first message belongs to the lowest set error bit.
void DataParserBase::PrepareErrorList()
{
    errorMessages.clear();
    for (int bit = 0; bit < 33; ++bit) {
        if ((errorMask & (1ull << bit)) == 0)
            continue;
        // Texts longer than 127 characters are cut by snprintf.
        char text[128];
        // Bits 3 and 32 carry a format and take checkDigit and expectedCheckChar as left by the
        // failing check; the other texts pass through "%s" and are copied as they are.
        if (bit == 3)
            std::snprintf(text, sizeof text, kErrorTexts[bit], checkDigit);
        else if (bit == 32)
            std::snprintf(text, sizeof text, kErrorTexts[bit], expectedCheckChar);
        else
            std::snprintf(text, sizeof text, "%s", kErrorTexts[bit]);
        errorMessages.emplace_back(text);
    }
}

// Rebuilds warningMessages in bit order over the seven warning bits, skipping bits without text.
void DataParserBase::PrepareWarningList()
{
    warningMessages.clear();
    for (int bit = 0; bit < 7; ++bit)
        if ((warningMask & (1ull << bit)) != 0 && kWarningTexts[bit] != nullptr)
            warningMessages.emplace_back(kWarningTexts[bit]);
}

namespace {

// The field at (i, j) of the results, or null after marking the cursor
// that ran past its list.
template <typename List>
const IdentifierField *field_at(const List &results, int *i, int *j)
{
    // Tests the identifier index first, then the field index in that identifier; the one out of
    // range becomes -1, which a caller stepping through the list takes as its end. With two
    // identifiers, i 2 becomes -1 and j is left as it was.
    if (*i < 0 || static_cast<size_t>(*i) >= results.size()) {
        *i = -1;
        return nullptr;
    }
    const auto &fields = results[static_cast<size_t>(*i)]->fields;
    if (*j < 0 || static_cast<size_t>(*j) >= fields.size()) {
        *j = -1;
        return nullptr;
    }
    return fields[static_cast<size_t>(*j)].get();
}

// PASS only when the given mask has no bit set.
const char *pass_fail(uint64_t mask)
{
    return mask == 0 ? "PASS" : "FAIL";
}

}  // namespace

// format takes three strings in order: the field title, its printable data, and PASS or FAIL from
// the field's own error mask.
void DataParserBase::CreateReportString(int *i, int *j, const char *format, char *out, size_t size)
{
    // Cleared first, so an out-of-range cursor leaves an empty string.
    clear_out(out, size);
    const IdentifierField *field = field_at(results, i, j);
    if (field == nullptr)
        return;
    std::string data;
    CreatePrintableString(data, field->data);
    std::snprintf(out, size, format, field->title.c_str(), data.c_str(), pass_fail(field->errorMask));
}

void DataParserBase::GetFieldTitleString(int *i, int *j, char *out, size_t size)
{
    clear_out(out, size);
    if (const IdentifierField *field = field_at(results, i, j))
        copy_out(out, size, field->title);
}

// Gives the printable form of the field data, not the raw value.
void DataParserBase::GetFieldDataString(int *i, int *j, char *out, size_t size)
{
    clear_out(out, size);
    if (const IdentifierField *field = field_at(results, i, j)) {
        std::string data;
        CreatePrintableString(data, field->data);
        copy_out(out, size, data);
    }
}

void DataParserBase::GetFieldPassFailString(int *i, int *j, char *out, size_t size)
{
    clear_out(out, size);
    if (const IdentifierField *field = field_at(results, i, j))
        copy_out(out, size, pass_fail(field->errorMask));
}

// Reads the list built by EndParse; before that the list is empty and any i becomes -1.
void DataParserBase::GetWarningString(int *i, char *out, size_t size)
{
    clear_out(out, size);
    if (*i < 0 || static_cast<size_t>(*i) >= warningMessages.size()) {
        *i = -1;
        return;
    }
    copy_out(out, size, warningMessages[static_cast<size_t>(*i)]);
}

void DataParserBase::GetErrorString(int *i, char *out, size_t size)
{
    clear_out(out, size);
    if (*i < 0 || static_cast<size_t>(*i) >= errorMessages.size()) {
        *i = -1;
        return;
    }
    copy_out(out, size, errorMessages[static_cast<size_t>(*i)]);
}

// Writes nothing when no header was read; PASS or FAIL here depends only on the header error bit,
// whatever other errors are set.
void DataParserBase::CreateHeaderString(const char *format, char *out, size_t size)
{
    clear_out(out, size);
    if (!hasHeader)
        return;
    std::snprintf(out, size, format, headerTitle.c_str(), headerText.c_str(),
                  pass_fail(errorMask & APPSTD_ERR_HEADER));
}

// part 0 gives the title, 1 the header text and 2 PASS or FAIL; any other part leaves an empty
// string.
void DataParserBase::CreateHeaderString(int part, char *out, size_t size)
{
    clear_out(out, size);
    if (!hasHeader)
        return;
    if (part == 0)
        copy_out(out, size, headerTitle);
    else if (part == 1)
        copy_out(out, size, headerText);
    else if (part == 2)
        copy_out(out, size, pass_fail(errorMask & APPSTD_ERR_HEADER));
}

void DataParserBase::GetBatchLotData(char *out, size_t size)
{
    // Unlike the other getters the buffer is not cleared first, but copy_out terminates what it
    // writes; size defaults to 50.
    copy_out(out, size, batchLot);
}

IdentifierField *DataParserBase::AddField(const std::string &title, const std::string &data, uint64_t mask)
{
    // Without a current identifier one is made with the printable buffer as its code and "UNKNOWN"
    // as description, so the field is not lost.
    if (!current)
        NewCurrentIdentifier(printable, "UNKNOWN");
    auto field = std::make_unique<IdentifierField>();
    field->title = title;
    field->data = data;
    field->value = data;
    field->errorMask = mask;
    // The field's errors also mark the whole identifier failed.
    current->errorMask |= mask;
    current->fields.push_back(std::move(field));
    return current->fields.back().get();
}

void DataParserBase::NewCurrentIdentifier(const std::string &code, const std::string &description)
{
    current = std::make_unique<SingleIdentifier>();
    current->code = code;
    current->description = description;
}

void DataParserBase::CloseIdentifier(int next)
{
    // The state is chosen before the move because AddCurrentIdToList empties current; it may still
    // turn a passing next into state 7.
    state = current && current->errorMask != 0 ? PARSE_ERROR : next;
    AddCurrentIdToList();
}

void DataParserBase::AppendIdentifier(std::unique_ptr<SingleIdentifier> id)
{
    // id must not be null.
    errorMask |= id->errorMask;
    warningMask |= id->warningMask;
    results.push_back(std::move(id));
}

// The returned pointer stays valid while results holds the identifier; only the field data is made
// printable, value keeps raw.
SingleIdentifier *DataParserBase::AppendLine(const std::string &title, const std::string &raw, uint64_t errors)
{
    auto id = std::make_unique<SingleIdentifier>();
    id->description = title;
    auto field = std::make_unique<IdentifierField>();
    field->title = title;
    CreatePrintableString(field->data, raw);
    field->value = raw;
    field->errorMask = errors;
    id->errorMask |= errors;
    id->fields.push_back(std::move(field));
    SingleIdentifier *added = id.get();
    AppendIdentifier(std::move(id));
    return added;
}

void DataParserBase::RejectIdentifier(const std::string &description, uint64_t errors)
{
    // Code, description and field data all come from the printable buffer, so the line shows what
    // was read up to the failure.
    NewCurrentIdentifier(printable, description);
    AddField(description, printable, errors);
    state = PARSE_ERROR;
    AppendIdentifier(std::move(current));
}

void DataParserBase::BeginParse(const unsigned char *data, int length, int code, const IdentifierTable &identifiers,
                                const unsigned char *flags, char **phraseTable)
{
    // Empties the previous result first; the rest of the steps reset what InitDataFormatParser
    // leaves.
    InitDataFormatParser();
    SetMessage(data, length, flags);
    charactersTaken = 0;
    phrases = phraseTable;
    symbologyCode = code;
    state = PARSE_HEADER;
    errorMask = 0;
    warningMask = 0;
    table = identifiers;
    warningMessages.clear();
    errorMessages.clear();
    current.reset();
    // 0 means no FNC1 character; the GS1 parser sets its own after this.
    fnc1Char = 0;
    formatAutoValid = 1;
    batchLot.clear();
    couponFlag = 0;
}

void DataParserBase::EndParse()
{
    // Each list is rebuilt only when its mask is non-zero; otherwise it stays as BeginParse
    // cleared it.
    if (warningMask != 0)
        PrepareWarningList();
    if (errorMask != 0)
        PrepareErrorList();
    cursor = 0;
}
