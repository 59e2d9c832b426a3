/*
 * Holds the procedural ISO/IEC 15434 parser's shared global state, its two built-in identifier
 * tables and the store of identifier/value pairs, and resets them all in one call. init_iso_parse
 * stores the text pointer, clears the counters, flags and tag buffers, and sets the vendor, part
 * and serial texts to "NONE". It also points the working DI and TEI tables at the built-in test
 * tables and empties applicationConstructs. ApplicationConstructs keeps its pairs in a vector
 * capped at CAPACITY records, so references from At stay valid until the next Reset.
 */
#include "engine/appstd/IsoParser.h"

#include <cstdio>
#include <cstring>

// Each row gives the identifier, its fixed length (0 for variable), a title and the character
// class described in the header. For example, "12V" needs exactly nine characters of class 4
// (digits), and "I" needs 17 of class 2.
const IsoIdentifierEntry test_di_table[TEST_DI_TABLE_ENTRIES] = {
    {"17V", 5, "CAGE", 1},        {"12V", 9, "DUNS", 4},       {"7L", 6, "DODAAC", 2},
    {"3V", 0, "GS1 Prefix", 4},   {"18V", 9, "Other Ag", 2},   {"P", 0, "Cust PN", 5},
    {"1P", 0, "ORIG PN", 5},      {"30P", 0, "Current PN", 5}, {"S", 0, "SERIAL#", 5},
    {"18S", 0, "UII no IAC", 6},  {"1T", 0, "LOT/BATCH#", 5},  {"25S", 0, "EntprsSer", 5},
    {"22S", 0, "ESN", 5},         {"2P", 0, "Rev Level", 5},   {"N", 0, "NSN", 5},
    {"16D", 8, "Prod. Date", 4},  {"I", 17, "VIN #", 2},       {" ", 0, " ", 5},
};

// Several three-letter identifiers share a meaning here: "MFR", "CAG" and "SPL" all take a
// five-character CAGE code of class 1, and "LOT", "LTN" and "BII" are all lot or batch fields.
const IsoIdentifierEntry test_tei_table[TEST_TEI_TABLE_ENTRIES] = {
    {"MFR", 5, "CAGE", 1},       {"CAG", 5, "CAGE", 1},       {"SPL", 5, "CAGE", 1},
    {"DUN", 9, "DUNS", 4},       {"EUC", 0, "GS1 Prefix", 4}, {"PNO", 0, "ORIG PN", 5},
    {"PNR", 0, "Curr PN", 5},    {"SEQ", 0, "SERIAL#", 5},    {"SER", 0, "EntprsSer", 5},
    {"UCN", 0, "EntprsSer", 5},  {"USN", 0, "UII no IAC", 6}, {"UST", 0, "UII no IAC", 6},
    {"LOT", 0, "LOT/BATCH#", 5}, {"LTN", 0, "LOT/BATCH#", 5}, {"BII", 0, "LOT/BATCH#", 5},
    {"UID", 0, "UID", 5},        {" ", 0, " ", 5},
};

// The one pair store the parser shares; init_iso_parse empties it.
ApplicationConstructs applicationConstructs;

// Not owned: init_iso_parse only keeps the pointer, so the text must outlive the parse.
char *data_string = nullptr;
int data_index = 0;
int parse_state = 0;
int iso_parse_error = 0;
int isoParseWarning = 0;
int iso_parse_done = 0;
int is_nato = 0;
int vendorflag = 0, partnumflag = 0, serialnumflag = 0;
int identifier18S = 0, identifier25S = 0, identifier22S = 0, identifier30P = 0, identifier1T = 0, identifier1P = 0;
char vendor_num[ISO_TEXT_SIZE] = {}, part_num[ISO_TEXT_SIZE] = {}, serial_num[ISO_TEXT_SIZE] = {};
char tag_array[ISO_TAG_SIZE] = {}, tag_part[ISO_TAG_SIZE] = {}, tag_serial[ISO_TAG_SIZE] = {};
int uidLength = 0;
const IsoIdentifierEntry *di_table = nullptr;
int num_di_table_entries = 0;
const IsoIdentifierEntry *tei_table = nullptr;
int num_tei_table_entries = 0;
int doMILparsing = 0;

ApplicationConstructs::ApplicationConstructs()
{
    // Reserving the full capacity up front means the push_backs AddNewIdentifier allows never
    // reallocate, so references returned by At stay valid as records are added.
    records.reserve(CAPACITY);
}

void ApplicationConstructs::Reset()
{
    // Swapping with an empty vector frees the old block, which clear() would keep; the reserve
    // then restores room for CAPACITY records, so Capacity() reports at least 100 again.
    std::vector<Record>().swap(records);
    records.reserve(CAPACITY);
}

bool ApplicationConstructs::AddNewIdentifier(const char *identifier, const char *value)
{
    // The refusal at 100 records is what keeps the vector inside its reserved block.
    if (records.size() >= CAPACITY)
        return false;
    Record r;
    // "%s" with the field size copies and truncates: a 25-character identifier keeps its first 19
    // characters plus the terminating NUL. A null argument is stored as an empty text.
    std::snprintf(r.identifier, sizeof r.identifier, "%s", identifier != nullptr ? identifier : "");
    std::snprintf(r.value, sizeof r.value, "%s", value != nullptr ? value : "");
    records.push_back(r);
    return true;
}

void init_iso_parse(char *text)
{
    data_index = 0;
    data_string = text;
    parse_state = 1;
    iso_parse_error = 0;
    isoParseWarning = 0;
    iso_parse_done = 0;
    is_nato = 0;
    tei_table = test_tei_table;
    num_tei_table_entries = TEST_TEI_TABLE_ENTRIES;
    di_table = test_di_table;
    num_di_table_entries = TEST_DI_TABLE_ENTRIES;
    vendorflag = partnumflag = serialnumflag = 0;
    identifier18S = identifier25S = identifier22S = identifier30P = identifier1T = identifier1P = 0;
    std::snprintf(vendor_num, sizeof vendor_num, "NONE");
    std::snprintf(part_num, sizeof part_num, "NONE");
    std::snprintf(serial_num, sizeof serial_num, "NONE");
    tag_array[0] = tag_part[0] = tag_serial[0] = '\0';
    doMILparsing = 1;
    uidLength = 0;
    applicationConstructs.Reset();
}
