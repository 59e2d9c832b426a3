#pragma once

// ECC 200 high-level decoding: data codewords to the decoded text in the
// ASCII, C40, Text, ANSI X12, EDIFACT and Base 256 encodations, with FNC1,
// the 05 and 06 macros and pads. Each codeword's meaning goes to the
// encodation analysis as it is decoded.
//
// The text is bytes 0-255; FNC1 is the byte 232 with flag 1, every other
// character has flag 0. A 0 byte follows the text and is not counted.

#include <cstdint>

#include "engine/datamatrix/DmxReportServices.h"

// Bytes of the caller's text buffer, as of the flag buffer.
constexpr int DM_TEXT_SIZE = DM_OUT_FLAGS_SIZE;

// A 05 or 06 macro codeword was decoded.
extern int16_t macro_05_flag;
extern int16_t macro_06_flag;

class DM_Hidec {
public:
    // cws: numTotal codewords, the numData data codewords first; text and
    // flags: DM_TEXT_SIZE bytes each, the flags cleared by the caller. Clears
    // gs1FuncFlag and the macro flags.
    DM_Hidec(unsigned char *cws, unsigned char *text, unsigned char *flags, int numData, int numTotal);
    ~DM_Hidec() = default;
    DM_Hidec(const DM_Hidec &) = delete;
    DM_Hidec &operator=(const DM_Hidec &) = delete;

    // Decodes the data codewords; the number of characters written. A stream
    // that cannot be decoded whole (a Base 256 field or an upper shift running
    // past the data, more text than the buffer holds) or that no encoder
    // writes (a codeword ASCII encodation does not use, a value outside its
    // C40, Text or X12 set, a macro, Structured Append or reader programming
    // codeword after the first position, an ECI designator out of range)
    // gives 0 and an empty text: no part of it is reported as the symbol's
    // data.
    int ParseCws();

    // A 6-bit EDIFACT value as its character.
    int edifact_to_ascii(char v);
    // The value of the Base 256 codeword v at 1-based symbol position k.
    int UnEncodeB256(unsigned char v, int k);
    // One C40 or Text value in the current shift state; 1 when it is invalid
    // (the stream is then malformed), else 0.
    int C40lookup(unsigned char v);
    // One X12 value; a value outside the set makes the stream malformed.
    void AnsiX12lookup(unsigned char v);
    void DecC40();
    void Edifact();
    void DecBase256();

private:
    int mode = 0;  // 0 ASCII, 1 C40, 2 Base 256, 4 Text, 5 EDIFACT, 6 X12
    unsigned char *cws;
    unsigned char *text;
    unsigned char *flags;
    int numData;
    int numTotal;
    int pos = 0;
    int len = 0;
    unsigned char cw = 0;
    unsigned char shiftSet = 0;    // 0 basic set, 1 .. 3 Shift 1 .. 3
    unsigned char upperShift = 0;  // the next C40/Text character gets 128 added
    bool malformed = false;

    void decodeAscii();
    // Writes one character with its flag; a full buffer marks the stream malformed.
    void put(int c, unsigned char flag = 0);
    void putText(const char *s);
};
