#pragma once

#include <cstdint>

struct ANSI_Accum;

// GS1 general-purpose compaction (numeric, alphanumeric and ISO/IEC 646
// modes with their latches, FNC1 as the byte 129) of DataBar Expanded and of
// composite components with their two openings (dates with AI 10, AI 90);
// the bit buffer they are read from; and the DataBar helpers of the report
// writers.

// Bit positions the buffer holds: position p is bit 15 - p % 16 of word
// p / 16. The longest field is a CC-C's: its 928 codewords byte-compacted,
// six bytes to five codewords, are at most 1114 bytes.
constexpr int GS1_BIT_LIMIT = 1114 * 8;
constexpr int GS1_BIT_WORDS = GS1_BIT_LIMIT / 16 + 1;
// Characters of the decoded text, with the FNC1 marks that tell an FNC1 from
// a data byte of the same value: as many as an accumulator's decoded text
// holds (the longest field, all digits, gives some 2,550).
constexpr int GS1_TEXT_LEN = 3000;
extern unsigned char gs1_fnc1_marks[GS1_TEXT_LEN];

// Characters the last general-purpose decode produced.
extern uint16_t u_chars;
// Encodation method of the last composite component: 0 general purpose, 2
// dates with AI 10, 3 AI 90.
extern char u2d_compression_mode;

// The n bits (at most 32) from position, most significant first; 0 for
// n <= 0 or bits beyond the buffer.
uint32_t getBits(const uint16_t *buffer, int position, int n);
// Writes the low n bits of value from position; prints "\nerror %d, %d\n"
// and writes nothing beyond the buffer or when n > 16.
void putBits(uint16_t *buffer, int position, int n, uint32_t value);
// General-purpose decoding of bits start .. end in mode (1 numeric, 2
// alphanumeric, 3 ISO/IEC 646) appended to out, which holds offset
// characters already; returns 1, or 0 after an encodation error. out must
// hold GS1_TEXT_LEN characters; the text is ended with a NUL and a trailing
// FNC1 dropped. An FNC1 in alphanumeric or ISO/IEC 646 mode latches to
// numeric; with fnc1Latches false the mode stays, as some encoders assume.
int dcdBits(const uint16_t *buffer, int start, int end, char *out, int mode, int offset, bool fnc1Latches = true);
// The data bits of a composite component (end bits) into out.
int dcdCCBits(const uint16_t *buffer, int end, char *out);
// Appends four 10-bit groups from position ("%03d" each) and the GS1 check
// digit to text, which holds the first of the 13 digits.
void getItem(const uint16_t *buffer, int position, char *text);

// Nominal X dimension of the accumulator's DataBar symbol, tenths of a mil
// (0 for other codes).
int GetRSSXdim(const ANSI_Accum *accum);
// 1 when the DataBar symbol is as high as its kind asks, else 0; other codes
// always pass.
int CheckRssMinimumHeight(const ANSI_Accum *accum);
const char *show_rss_decode_data();
