#pragma once

// The printable form of decoded data: the joined primary and secondary data
// of guiResults with every byte outside 0x20-0x7E shown by an angle-bracket
// name, and the same rendering for the XML report and the serial output.

#include <cstdint>

constexpr int KANJI_INDEX_MAX = 50;

// Segments of the decoded QR data: start positions, then the segment kinds
// (non-zero: Kanji), as the QR decoder writes them.
struct KanjiIndexTable {
    int32_t start[KANJI_INDEX_MAX];
    unsigned char type[KANJI_INDEX_MAX];
};
extern KanjiIndexTable kanjiIndexes;
// Number of segments; the facade's pre-scan sets it to 0.
extern int numKanjiIndexes;

// Joins and renders the decoded data in guiResults after the report.
void formatOutputData();
// Renders data[start..end) at out + *outLength, advancing *outLength. flags is
// the per-character function flag array of two-dimensional data (may be null).
// Writes at most 5 bytes per input byte; callers give room for that.
void FncProcessASCIICharacters(int start, int end, char *data, int *outLength, unsigned char *out,
                               unsigned char *flags);
// Calls the Kanji renderer slot with the same arguments.
void ProcessKanjiChars(int start, int end, char *data, int *outLength, unsigned char *out,
                       unsigned char *flags);
// Renders decoded data for the XML report and the serial output into out of
// size bytes (always terminated); length -1: up to the first NUL.
void xmlFormatOutputData(const char *data, int length, char *out, int size);
// Upper-case hexadecimal digit of 0..15.
char getHexOfDecimal(int n);
