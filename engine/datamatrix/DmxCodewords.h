#pragma once

// The codewords of the Data Matrix symbol being read, as sampled and after
// error correction, and the correction of an ECC 200 symbol over its
// interleaved Reed-Solomon blocks.
//
// Codeword c of the symbol (1 = the first) is at index c - 1: the data
// codewords first, then the check codewords; the symbol's codeword positions
// are dealt to its blocks in turn.

#include "engine/datamatrix/ReedSolomon.h"

constexpr int DMX_MAX_CODEWORDS = RS_MAX_CODEWORDS;
// The ECC 200 field polynomial, x^8 + x^5 + x^3 + x^2 + 1.
constexpr int DMX_PRIME_POLY = 0x12D;

// Codewords as sampled (FillArray), corrected codewords as bytes and as ints,
// and one erasure flag per codeword (1 = erased).
extern unsigned char finarray[DMX_MAX_CODEWORDS];
extern unsigned char ccw_str[DMX_MAX_CODEWORDS];
extern int final_array[DMX_MAX_CODEWORDS];
extern int era_pos[DMX_MAX_CODEWORDS];

// Corrects finarray block by block (tdm's numBlocks blocks) over GF(256) with
// primePoly and writes each corrected block to the same positions of
// final_array and ccw_str. 1 when every block was corrected and the data is
// not all 0 or all 255; 0 otherwise, a failed block leaving its positions
// there as they were.
int DoECC(int dataCount, int checkCount, int primePoly);
