#pragma once

// One entry of the identifier table ("aitable.dat"), also used as the working
// copy of the identifier a parser is reading, with its checked fields.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Kinds of identifier a lookup must match.
enum APP_STD_ID_FORMAT_TYPES {
    APP_STD_ID_NONE = 0,
    APP_STD_ID_GS1 = 1,
    APP_STD_ID_DI = 2,
    APP_STD_ID_TEI = 3,
    APP_STD_ID_ISO_FORMAT01 = 4,
};

// One checked component of an identifier: passes when its error mask is 0.
struct IdentifierField {
    std::string title;
    std::string data;
    std::string value;
    uint64_t errorMask = 0;
};

class SingleIdentifier {
public:
    SingleIdentifier() = default;
    SingleIdentifier(const SingleIdentifier &) = delete;
    SingleIdentifier &operator=(const SingleIdentifier &) = delete;

    // A working copy of a table entry: texts, numbers, masks, marks and
    // flag; the kind, the limits and the fields stay this object's own.
    void CopyFrom(const SingleIdentifier *other);
    // True when code is one of codes.
    static bool IsOneOf(const std::string &code, std::initializer_list<const char *> codes)
    {
        for (const char *c : codes)
            if (code == c)
                return true;
        return false;
    }

    std::string code;
    std::string description;
    int numericCode = -1;
    int length = 0;
    int dataType = 9;
    int fixedLength = 0;
    int kind = 0;
    uint64_t errorMask = 0;
    uint64_t warningMask = 0;
    int lowerLimit = -1;
    int upperLimit = -1;
    int reportedMaxLength = -1;
    int spareLimit = -1;
    char mark1 = 0;
    char mark2 = 0;
    char separatorFollows = 0;
    int extraValue = -1;
    std::vector<std::unique_ptr<IdentifierField>> fields;
};

// The table in file order; lookups walk it from the start, so the first
// matching line wins. Entries are owned by whoever loaded them.
using IdentifierTable = std::vector<std::pair<const char *, SingleIdentifier *>>;

// Reads "aitable.dat"-form lines from path into table, appending one entry
// per well-formed line; a missing file leaves the table as it was. A line
// longer than a read loses its tail; a line with fewer than six fields, or
// with a blank description, is skipped.
void LoadIdentifierTable(const char *path, IdentifierTable &table);
// Deletes every entry of the table and empties it.
void FreeIdentifierTable(IdentifierTable &table);
