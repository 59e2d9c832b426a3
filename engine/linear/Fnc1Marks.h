#pragma once

// The FNC1 marks of a linear symbol's decoded text, one flag byte per
// character: 1 marks a byte 0x81 that stands for FNC1. In Code 128 a 0x81
// after an FNC4 is the data byte 0x01 + 128, not an FNC1; in DataBar
// Expanded and composite components every 0x81 is an FNC1 (their byte data
// is 7-bit). PDF417 and MicroPDF417 have no FNC1 codeword and carry it as
// the byte 0x81, which no GS1 element string holds as data.

// Fills flags[0 .. length-1] for the text of symbology code.
void linear_fnc1_marks(int symbology, const unsigned char *text, int length, unsigned char *flags);
