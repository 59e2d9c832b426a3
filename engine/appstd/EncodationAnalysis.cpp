/*
 * Collects the rows of the encodation table and hands them back one field at a time. Every
 * AddCodewordInterpretation form first fills the pending row's codeword text, either formatted
 * from values by SetupCw or taken as given. Append then names the mode, stores the interpretation
 * and its printable flag, pushes the row and starts a fresh pending row. InitEncodationAnalysis
 * must run before the rows of each symbol, because it empties the table and fixes the symbology
 * and formatting flag that every later SetupCw reads. Readers walk the rows with an int cursor
 * that Row turns to -1 past the end.
 */
#include "engine/appstd/EncodationAnalysis.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/appstd/DataParserBase.h"

// Starts null; an instance must be assigned to it before any table call goes through it.
EncodationAnalysis *encodationAnalysis = nullptr;

namespace {

// Symbology codes that select the codeword format in SetupCw; any other code gets three hex
// digits.
constexpr int SYMBOLOGY_DATA_MATRIX = 20;
constexpr int SYMBOLOGY_PDF417 = 15;

// Indexed by mode number 0-26. Index 7 is empty, so mode 7 reads as an empty name just as an
// out-of-range mode does. NUMERIC and BYTE each appear twice (8 and 20, 10 and 21).
const char *const kModeNames[] = {
    "ASCII",      "C40",        "Base 256",   "ANSI",        "Text",          "EDIFACT",     "ANSI X12 EDI",
    "",           "NUMERIC",    "ALPHA",      "BYTE",        "KANJI",         "APPEND",      "FNC1",
    "FNC2",       "ECI",        "END",        "TERMINATOR CHK", "ECC",        "INVALID CW",  "NUMERIC",
    "BYTE",       "TEXT ALPHA", "TEXT LOWER", "TEXT MIXED",  "TEXT PUNCT",    "CONTROL BLOCK",
};
// 27, taken from the array, so the valid mode range follows the names.
constexpr int MODE_COUNT = static_cast<int>(sizeof kModeNames / sizeof kModeNames[0]);

// The row's values joined by ", ", each by the symbology's format.
template <typename Value>
std::string joined(const Value *values, int count, const char *format)
{
    std::string text;
    char one[16];
    // Each value is cast to int before formatting: values {0x0A, 0xFF} give "0A, FF" with "%02X"
    // and "00A, 0FF" with "%03X". The 16-byte buffer truncates any longer single value.
    for (int i = 0; i < count; ++i) {
        std::snprintf(one, sizeof one, format, static_cast<int>(values[i]));
        if (i > 0)
            text += ", ";
        text += one;
    }
    return text;
}

void copy_bounded(const std::string &text, char *destination, size_t size)
{
    // A zero size writes nothing, not even the terminator.
    if (size == 0)
        return;
    // At most size-1 bytes are copied so the NUL always fits: "ASCII" into 4 bytes becomes "ASC".
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(destination, text.data(), n);
    destination[n] = 0;
}

}  // namespace

EncodationAnalysis::EncodationAnalysis() = default;

EncodationAnalysis::~EncodationAnalysis() = default;

void EncodationAnalysis::InitEncodationAnalysis(int symbologyCode, bool format)
{
    // Rows and the cached mode name go; the symbology and format then govern every SetupCw until
    // the next call.
    rows.clear();
    modeText.clear();
    symbology = symbologyCode;
    formatCodewords = format;
}

const char *EncodationAnalysis::ModeToString(int mode)
{
    // The name is copied into modeText so the pointer outlives the lookup, but each later call,
    // including the one inside every Append, replaces it.
    modeText = mode >= 0 && mode < MODE_COUNT ? kModeNames[mode] : "";
    return modeText.c_str();
}

std::string EncodationAnalysis::CreatePrintableString(const std::string &text)
{
    std::string printable;
    DataParserBase::CreatePrintableString(printable, text);
    return printable;
}

void EncodationAnalysis::SetupCw(const unsigned char *codewords, int count)
{
    // Byte codewords take two hex digits for Data Matrix and three otherwise, so 0x41 shows as
    // "41" or "041".
    current.codewords = joined(codewords, count, symbology == SYMBOLOGY_DATA_MATRIX ? "%02X" : "%03X");
}

void EncodationAnalysis::SetupCw(const int32_t *codewords, int count)
{
    // PDF417 values are shown in decimal, e.g. 900 as "900"; other symbologies use hex, two digits
    // for Data Matrix and three elsewhere.
    const char *format = symbology == SYMBOLOGY_DATA_MATRIX ? "%02X" : (symbology == SYMBOLOGY_PDF417 ? "%03i" : "%03X");
    current.codewords = joined(codewords, count, format);
}

void EncodationAnalysis::SetCodewordText(const char *codewords)
{
    // When formatting, the text's bytes are the codeword values and strlen sets their count, so
    // the list ends at the first zero byte.
    if (formatCodewords)
        SetupCw(reinterpret_cast<const unsigned char *>(codewords), static_cast<int>(std::strlen(codewords)));
    else
        current.codewords = codewords;
}

void EncodationAnalysis::Append(int mode, std::string interpretation, int printable)
{
    current.mode = ModeToString(mode);
    current.interpretation = std::move(interpretation);
    current.printable = printable;
    // The row is moved into the table, so current is reassigned to start the next row with empty
    // fields and printable 0.
    rows.push_back(std::move(current));
    current = EncodationRow();
}

void EncodationAnalysis::AddCodewordInterpretation(const char *codewords, int mode, char interpretation)
{
    SetCodewordText(codewords);
    Append(mode, std::string(1, interpretation), 0);
}

void EncodationAnalysis::AddCodewordInterpretation(const unsigned char *codewords, int count, int mode,
                                                   const char *interpretation)
{
    // count is used only when formatting; otherwise codewords must be NUL-terminated text.
    if (formatCodewords)
        SetupCw(codewords, count);
    else
        current.codewords = reinterpret_cast<const char *>(codewords);
    Append(mode, interpretation, 0);
}

void EncodationAnalysis::AddCodewordInterpretation(const char *codewords, int mode, const char *interpretation,
                                                   int printable)
{
    SetCodewordText(codewords);
    Append(mode, interpretation, printable);
}

void EncodationAnalysis::AddCodewordInterpretation(const char *codewords, int mode, const char *interpretation)
{
    AddCodewordInterpretation(codewords, mode, interpretation, 0);
}

// A single codeword is a value, never a text: it is formatted whatever the
// table's flag.
void EncodationAnalysis::AddCodewordInterpretation(unsigned char codeword, int mode, const char *interpretation,
                                                   int printable)
{
    SetupCw(&codeword, 1);
    Append(mode, interpretation, printable);
}

void EncodationAnalysis::AddCodewordInterpretation(unsigned char codeword, int mode, const char *interpretation)
{
    AddCodewordInterpretation(codeword, mode, interpretation, 0);
}

void EncodationAnalysis::AddCodewordInterpretation(unsigned char codeword, int mode, char interpretation,
                                                   int printable)
{
    SetupCw(&codeword, 1);
    Append(mode, std::string(1, interpretation), printable);
}

void EncodationAnalysis::AddCodewordInterpretation(const int32_t *codewords, int count, int mode,
                                                   const char *interpretation, int printable)
{
    SetupCw(codewords, count);
    Append(mode, interpretation, printable);
}

void EncodationAnalysis::AddCodewordInterpretation(const int32_t *codewords, int count, int mode,
                                                   const char *interpretation)
{
    AddCodewordInterpretation(codewords, count, mode, interpretation, 0);
}

void EncodationAnalysis::AddCodewordInterpretation(int codeword, int mode, const char *interpretation)
{
    // Widened so that a lone int codeword follows the int formatting rules, PDF417 decimal
    // included.
    const int32_t value = codeword;
    AddCodewordInterpretation(&value, 1, mode, interpretation, 0);
}

const EncodationRow *EncodationAnalysis::Row(int *cursor) const
{
    // A negative or past-the-end cursor is set to -1 and yields no row, so a caller stepping the
    // cursor stops on -1.
    if (*cursor < 0 || static_cast<size_t>(*cursor) >= rows.size()) {
        *cursor = -1;
        return nullptr;
    }
    return &rows[static_cast<size_t>(*cursor)];
}

void EncodationAnalysis::GetCodeword(int *cursor, char *destination, size_t size) const
{
    if (const EncodationRow *row = Row(cursor))
        copy_bounded(row->codewords, destination, size);
}

void EncodationAnalysis::GetMode(int *cursor, char *destination, size_t size) const
{
    if (const EncodationRow *row = Row(cursor))
        copy_bounded(row->mode, destination, size);
}

void EncodationAnalysis::GetResult(int *cursor, char *destination, size_t size) const
{
    // Only printable 1 keeps the text as stored; 0 or any other value is converted.
    if (const EncodationRow *row = Row(cursor))
        copy_bounded(row->printable == 1 ? row->interpretation : CreatePrintableString(row->interpretation),
                     destination, size);
}
