/*
 * Loads the identifier table from a text file of colon-separated lines into heap-allocated
 * SingleIdentifier entries, and deletes them again. LoadIdentifierTable reads line by line and
 * drops the tails of long lines; parse_line splits each line and converts its fields. Each table
 * pair is keyed by the entry's own code string. CopyFrom copies a table entry into a working
 * identifier.
 */
#include "engine/appstd/SingleIdentifier.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/device/EngineFiles.h"

// other must not be null.
void SingleIdentifier::CopyFrom(const SingleIdentifier *other)
{
    code = other->code;
    description = other->description;
    numericCode = other->numericCode;
    length = other->length;
    dataType = other->dataType;
    fixedLength = other->fixedLength;
    errorMask = other->errorMask;
    warningMask = other->warningMask;
    mark1 = other->mark1;
    mark2 = other->mark2;
    separatorFollows = other->separatorFollows;
    extraValue = other->extraValue;
}

namespace {

// One read of the loader: at most 79 characters, line end included.
constexpr int LINE_BUFFER = 80;

// Splits at ':' (runs of separators count as one) into at most eight fields.
int split_fields(char *line, char *fields[8])
{
    // strtok_r skips empty fields, so "A::B" yields two fields, and a blank column shifts every
    // later field one place left.
    int count = 0;
    char *rest = nullptr;
    for (char *field = strtok_r(line, ":", &rest); field != nullptr && count < 8;
         field = strtok_r(nullptr, ":", &rest))
        fields[count++] = field;
    return count;
}

SingleIdentifier *parse_line(char *line)
{
    char *fields[8] = {};
    const int count = split_fields(line, fields);
    // A line such as "17V:CAGE:5:1:1:2" has exactly the six fields required.
    if (count < 6)
        return nullptr;
    std::string description = fields[1];
    while (!description.empty() && description.back() == ' ')
        description.pop_back();
    if (description.empty())
        return nullptr;
    auto *entry = new SingleIdentifier();
    entry->code = fields[0];
    // A code that does not start with digits, such as "P", gets numericCode 0.
    entry->numericCode = std::atoi(fields[0]);
    entry->description = description;
    entry->length = std::atoi(fields[2]);
    entry->dataType = std::atoi(fields[3]);
    entry->fixedLength = std::atoi(fields[4]);
    entry->kind = std::atoi(fields[5]);
    // A seventh field becomes the flag 0 or 1. The eighth field, when present, becomes extraValue;
    // without it the value is -1.
    if (count > 6) {
        entry->separatorFollows = std::atoi(fields[6]) != 0 ? 1 : 0;
        entry->extraValue = count > 7 ? std::atoi(fields[7]) : -1;
    }
    return entry;
}

}  // namespace

void LoadIdentifierTable(const char *path, IdentifierTable &table)
{
    std::FILE *file = open_engine_file(path, "r");
    if (file == nullptr)
        return;
    char line[LINE_BUFFER];
    bool inTail = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        const size_t length = std::strlen(line);
        const bool complete = length > 0 && line[length - 1] == '\n';
        // The rest of a line longer than one read is dropped, never taken
        // as a line of its own.
        const bool tail = inTail;
        inTail = !complete;
        if (tail)
            continue;
        // Stripping '\r' as well handles files with CRLF line ends.
        line[std::strcspn(line, "\r\n")] = 0;
        if (SingleIdentifier *entry = parse_line(line))
            table.emplace_back(entry->code.c_str(), entry);
    }
    close_engine_file(file, path);
}

void FreeIdentifierTable(IdentifierTable &table)
{
    for (auto &entry : table)
        delete entry.second;
    table.clear();
}
