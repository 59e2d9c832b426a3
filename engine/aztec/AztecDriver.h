#pragma once

// The Aztec Code run of a verification: the apertures, the mirror retry,
// the dot-peen stick sizes and the direct-part-mark decodes around the
// single attempts of AztecDecode.

#include <cstdint>

class Bitmapfile;

// Non-null exactly when the current verification decoded an Aztec symbol.
extern char *az_decoded;
// The direct-part-mark decodes at 50 % and 80 % of X (0 or 1) and their
// partial overall grades (0 when the decode failed).
extern intptr_t az_decoded_fifty;
extern intptr_t az_decoded_eighty;
extern int32_t az_decoded_fifty_grade;
extern int32_t az_decoded_eighty_grade;

// Reads the Aztec symbol in rows top .. bottom and columns left .. right
// of the image; 1 decoded, 0 not. MirrorMode has its entry value again on
// return.
int Decode_Aztec(Bitmapfile *image, int top, int bottom, int left, int right);
// One attempt at the current aperture on the global image: search, read,
// correct and decode into AztecSymbol; non-zero when a candidate decoded.
int AztecDecode(int top, int bottom, int left, int right);
