#pragma once

// The QR Code and Micro QR decoder: with the symbol's geometry known, it fills
// the module-centre table, samples every module, reads and corrects the
// format (and version) information, refuses QR Code Model 1, walks the data
// modules in placement order through the data mask into codewords, and hands
// them to the block correction and the segment decoding.

#include <array>
#include <cstdint>

// The 15-bit format codewords (5 data bits, BCH(15,5)) and the 18-bit version
// codewords of versions 7 to 40 (BCH(18,6)), unmasked.
extern const std::array<int32_t, 32> formatDat;
extern const std::array<int32_t, 34> versionDat;
// One bits of each 5-bit value.
extern const std::array<uint8_t, 32> cnt1;

// 1 when the symbol decoded into qrDec, else 0.
int qrDecode();
