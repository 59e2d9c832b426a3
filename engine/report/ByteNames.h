#pragma once

// Angle-bracket names of the bytes that reports do not show as they are.

// Longest name written, "<xHHHH>" and its terminator.
constexpr int BYTE_NAME_SIZE = 8;

// "<" + name + ">" of a byte (or a 16-bit value when wide is set) of decoded
// data at position: F1 for a function character (a leading flagged GS, a
// flagged 0xE8 of Data Matrix data, Code 128 0x81 and F2-F4 for 0x82-0x84),
// the two control letters below 32, else x and hexadecimal digits. flags is
// the per-character flag array of two-dimensional data (may be null). Returns
// the length written into out (BYTE_NAME_SIZE bytes).
int decoded_byte_name(char *out, unsigned value, int position, bool wide, const unsigned char *flags);
// "<" + two control letters + ">" below 32, else "<xHH>"; returns the length.
int plain_byte_name(char *out, unsigned value);
// Flag byte of a decoded character is 1 (a function character); false
// without flags or past the flag array.
bool function_flag(const unsigned char *flags, int position);
// Symbology code of the primary accumulator, 0 when there is none.
int primary_symbology();
