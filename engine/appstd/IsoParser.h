#pragma once

// The state of the procedural ISO/IEC 15434 and MIL-STD-130 data parser, kept
// beside the class-based one; the engine only resets it.

#include <cstddef>
#include <cstdint>
#include <vector>

// One identifier of a Data Identifier or Text Element Identifier table.
struct IsoIdentifierEntry {
    char identifier[4];
    // Fixed length; 0 for a variable field.
    uint8_t length;
    char title[20];
    // 1 CAGE code, 2 letters and digits, 3 letters, 4 digits, 5 letters,
    // digits and special characters, 6 CAGE code then class 5.
    uint8_t characterClass;
};

constexpr int TEST_DI_TABLE_ENTRIES = 18;
constexpr int TEST_TEI_TABLE_ENTRIES = 17;
extern const IsoIdentifierEntry test_di_table[TEST_DI_TABLE_ENTRIES];
extern const IsoIdentifierEntry test_tei_table[TEST_TEI_TABLE_ENTRIES];

// The identifier and value pairs found in a message.
class ApplicationConstructs {
public:
    static constexpr size_t CAPACITY = 100;
    static constexpr size_t IDENTIFIER_SIZE = 20;
    static constexpr size_t VALUE_SIZE = 100;
    struct Record {
        char identifier[IDENTIFIER_SIZE];
        char value[VALUE_SIZE];
    };

    ApplicationConstructs();
    // Drops every record and makes room for CAPACITY new ones.
    void Reset();
    // Appends a pair, each text cut to its field; false when full.
    bool AddNewIdentifier(const char *identifier, const char *value);
    size_t Count() const { return records.size(); }
    size_t Capacity() const { return records.capacity(); }
    const Record &At(size_t index) const { return records[index]; }

private:
    std::vector<Record> records;
};

extern ApplicationConstructs applicationConstructs;

constexpr size_t ISO_TEXT_SIZE = 50;
constexpr size_t ISO_TAG_SIZE = 6;

extern char *data_string;
extern int data_index;
// 1: the envelope header is expected.
extern int parse_state;
extern int iso_parse_error;
extern int isoParseWarning;
extern int iso_parse_done;
extern int is_nato;
extern int vendorflag, partnumflag, serialnumflag;
extern int identifier18S, identifier25S, identifier22S, identifier30P, identifier1T, identifier1P;
extern char vendor_num[ISO_TEXT_SIZE], part_num[ISO_TEXT_SIZE], serial_num[ISO_TEXT_SIZE];
extern char tag_array[ISO_TAG_SIZE], tag_part[ISO_TAG_SIZE], tag_serial[ISO_TAG_SIZE];
extern int uidLength;
extern const IsoIdentifierEntry *di_table;
extern int num_di_table_entries;
extern const IsoIdentifierEntry *tei_table;
extern int num_tei_table_entries;
// Set by the reset; the GS1 report checker clears it when it prepares a check.
extern int doMILparsing;

// Resets the parser state for text; the pre-scan passes null.
void init_iso_parse(char *text);
