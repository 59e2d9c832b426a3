#pragma once

#include <cstdint>

// The votes of a finished MicroPDF417 symbol or CC-A/CC-B composite
// component turned into its codewords, corrected over GF(929) and decoded:
// CC-A from base 928 into the composite bit field, CC-B and MicroPDF417
// through the PDF417 high-level decoder.

// Builds the codewords of version phase1Ndx from the vote tables (an empty
// cell is an erasure), corrects and decodes them into text (at least 3000
// bytes). erasureCountOut receives the empty cells, errataOut the errata the
// correction found. 1 when the symbol was corrected and its data decoded
// (ccaVersion then points at its version), else 0.
int DoECC(char *text, int *erasureCountOut, int *errataOut);
// The rows x columns codewords of sym for version ccaVersion into out.
void get_cca_cws(int32_t *out);
// The CC-A data codewords of sym (symNdx of them) decoded into text; 0 when
// their bit field does not decode.
int dcdCW(char *text);
// Groups of seven base-928 codewords as 69 bits each (a last group of k as
// 10k - 1 bits) into bits; returns the bits written.
int decode928(uint16_t *bits, const int32_t *codewords, int count);
// The bytes of a CC-B or CC-C component (its byte-compacted codewords after
// the 920) decoded as the composite bit field into text; 0 when it does not
// decode. data and text may be the same buffer.
int dcdCCBytes(const unsigned char *data, int length, char *text);
// Swaps the two bytes of every 16-bit pair of length bytes.
void reverse(unsigned char *bytes, int length);
