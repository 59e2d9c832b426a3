#include "engine/stacked/DecodeTables.h"

#include "engine/device/EngineFiles.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

int32_t *dcdTbl = nullptr;

namespace {

// One pattern family in the table: its value column and its key column, each
// framed by sentinels, and what its file must hold.
struct Column {
    const char *file;
    int valueBase;    // value sentinel; values at valueBase + 1 .. valueBase + count
    int keyBase;      // key sentinel 0; keys at keyBase + 1 .. keyBase + count
    int count;        // records read from the file
    int closingKey;   // key sentinel after the last key
    int digits;       // key digits, one per normalised distance
    int minDigit;
    int maxDigit;
    int minValue;
    int maxValue;
    double modules;   // modules of the pattern
};

constexpr int kCodewordRecords = 2787;
constexpr int kRapRecords = 104;
constexpr Column kCodewords{"DTDIST.DAT", 0, 2789, kCodewordRecords, 999999, 6, 2, 9, 0, 3 * 929 - 1, 17.0};
constexpr Column kRaps{"RTDIST.DAT", 5578, 5684, kRapRecords, 9999, 4, 2, 6, 1, 104, 10.0};
static_assert(kRaps.keyBase + kRaps.count + 1 == DCD_TBL_LEN - 1, "the row address keys end the table");

// The reader's line buffer: a record line holds at most 19 characters with
// its line end.
constexpr int kLineBuffer = 20;

// The file that kept the last load from making a table, and why.
std::string unusableFile;
std::string unusableReason;

bool refuse(const Column &c, const std::string &reason)
{
    unusableFile = c.file;
    unusableReason = reason;
    return false;
}

bool bad_line(const Column &c, int line, const char *reason)
{
    std::fprintf(stderr, "Bad input file: %s, line %d: %s\n", c.file, line, reason);
    return refuse(c, "line " + std::to_string(line) + ": " + reason);
}

// Reads an unsigned decimal of at most nine digits at text; its digit count
// in digits (0 when none).
int32_t read_number(const char *&text, int &digits)
{
    int32_t v = 0;
    digits = 0;
    while (*text >= '0' && *text <= '9' && digits < 9) {
        v = v * 10 + (*text - '0');
        ++text;
        ++digits;
    }
    return v;
}

bool key_digits_in_range(const Column &c, int32_t key)
{
    for (int i = 0; i < c.digits; ++i, key /= 10) {
        const int d = key % 10;
        if (d < c.minDigit || d > c.maxDigit)
            return false;
    }
    return true;
}

// Reads the file's first c.count records into the table; lines after them
// are not read.
bool load_column(const Column &c, int32_t *table)
{
    std::FILE *f = open_engine_file(c.file, "r");
    if (f == nullptr) {
        std::fprintf(stderr, "Cannot open input file: %s\n", c.file);
        return refuse(c, engine_file_failure());
    }
    bool ok = true;
    int32_t previousKey = 0;
    int line = 0;
    char buffer[kLineBuffer];
    while (ok && line < c.count) {
        if (std::fgets(buffer, sizeof buffer, f) == nullptr) {
            std::fprintf(stderr, "Bad input file: %s: %d records, %d needed\n", c.file, line, c.count);
            ok = refuse(c, std::to_string(line) + " records, " + std::to_string(c.count) + " needed");
            break;
        }
        ++line;
        char *end = std::strchr(buffer, '\n');
        if (end == nullptr && !std::feof(f)) {
            ok = bad_line(c, line, "line too long");
            break;
        }
        if (end == nullptr)
            end = buffer + std::strlen(buffer);
        if (end > buffer && end[-1] == '\r')
            --end;
        *end = '\0';

        const char *p = buffer;
        int valueDigits = 0;
        int keyDigits = 0;
        const int32_t value = read_number(p, valueDigits);
        const bool comma = *p == ',';
        if (comma)
            ++p;
        const int32_t key = read_number(p, keyDigits);
        if (valueDigits == 0 || !comma || keyDigits == 0 || *p != '\0')
            ok = bad_line(c, line, "not \"value,key\"");
        else if (value < c.minValue || value > c.maxValue)
            ok = bad_line(c, line, "value out of range");
        else if (keyDigits != c.digits || !key_digits_in_range(c, key))
            ok = bad_line(c, line, "key digit out of range");
        else if (key <= previousKey)
            ok = bad_line(c, line, "keys not in ascending order");
        else {
            table[c.valueBase + line] = value;
            table[c.keyBase + line] = key;
            previousKey = key;
        }
    }
    close_engine_file(f, c.file);
    if (!ok)
        return false;
    table[c.valueBase] = -1;
    table[c.valueBase + c.count + 1] = -1;
    table[c.keyBase] = 0;
    table[c.keyBase + c.count + 1] = c.closingKey;
    return true;
}

// Key at a search position; the sentinels stand for everything beyond the
// ends of the column, which the halving steps can overshoot by a few places.
int32_t key_at(const Column &c, int pos)
{
    if (pos <= 0)
        return dcdTbl[c.keyBase];
    if (pos > c.count)
        return dcdTbl[c.keyBase + c.count + 1];
    return dcdTbl[c.keyBase + pos];
}

// Value at a search position; -1 at and beyond the sentinels.
int value_at(const Column &c, int pos)
{
    return pos >= 1 && pos <= c.count ? dcdTbl[c.valueBase + pos] : -1;
}

int lookup(const Column &c, const uint32_t *distances, uint32_t total)
{
    if (dcdTbl == nullptr || total == 0)
        return -1;
    int32_t key = 0;
    for (int i = 0; i < c.digits; ++i) {
        const int n = static_cast<int>(static_cast<double>(distances[i]) * c.modules / total + 0.5);
        if (n < c.minDigit || n > c.maxDigit)
            return -1;
        key = key * 10 + n;
    }
    int pos = c.count / 2;
    int step = pos;
    while (step > 1) {
        const int32_t here = key_at(c, pos);
        if (key == here)
            return value_at(c, pos);
        const int move = (step + 1) / 2;
        pos += key > here ? move : -move;
        step = move;
    }
    return key == key_at(c, pos) ? value_at(c, pos) : -1;
}

}  // namespace

int initDcdTbls()
{
    FreeDcdTbls();
    unusableFile.clear();
    unusableReason.clear();
    int32_t *table = new (std::nothrow) int32_t[DCD_TBL_LEN];
    if (table == nullptr) {
        std::fputs("Cannot malloc decodeTable", stderr);
        return 0;
    }
    if (!load_column(kCodewords, table) || !load_column(kRaps, table)) {
        delete[] table;
        return 0;
    }
    dcdTbl = table;
    return 1;
}

const char *dcd_tbl_unusable_file()
{
    return unusableFile.c_str();
}

const char *dcd_tbl_unusable_reason()
{
    return unusableReason.c_str();
}

void FreeDcdTbls()
{
    delete[] dcdTbl;
    dcdTbl = nullptr;
}

int dcdData(const uint32_t *distances, uint32_t total)
{
    return lookup(kCodewords, distances, total);
}

int dcdRap(const uint32_t *distances, uint32_t total)
{
    return lookup(kRaps, distances, total);
}
