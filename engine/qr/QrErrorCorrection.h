#pragma once

// Reed-Solomon block structure and error correction of QR Code and Micro QR
// symbols over GF(256) (x^8 + x^4 + x^3 + x^2 + 1, generator roots 2^0 ...).
// The codewords read (cw) are split into the symbol's blocks, each block is
// corrected, and the result goes to corrcw (reading order), data (the data
// codewords block after block) and numErrorInBlock; every corrected bit marks
// its module in the error-module list.

#include <cstdint>

// One version's error-correction characteristics: total codewords, then for
// L, M, Q, H the number of blocks and the error-correction codewords per
// block; a level the symbol does not have holds (0, 0).
struct QrBlockEntry {
    int32_t total;
    uint8_t level[4][2];
};
extern const QrBlockEntry blocks[40];
extern const QrBlockEntry micro_qr_blocks[4];

// Corrects the codewords of the symbol in qrDec (version, isMicro): returns
// the number of data codewords written to data, or -1 when the count read
// differs from the symbol's, the level is not the symbol's, or a block cannot
// be corrected.
int qrEccBlocks(int codewordsRead, int eccLevel);

// Corrects one block of n codewords in place (ecc of them error correction,
// p more of them held back against miscorrection); nb blocks with dataTotal
// data codewords in all; blockIndex locates the block's codewords in reading
// order for the module marking. 1 on success, 0 on failure.
int qrCorrectErrors(unsigned ecc, unsigned p, unsigned *block, unsigned n, int nb, int blockIndex, int dataTotal,
                    int *cwStartBitPos);

// Codewords of a block of ecc error-correction codewords held back against
// miscorrection in the symbol in qrDec: 3, 2, 1, 1 for version 1 L to H, 2 for
// 2-L, 1 for 3-L, 0 from there on; 2 for Micro QR M1, 3 and 2 for M2-L and
// M2-M, 2 for M3-L, M3-M and M4-L, 0 for M4-M and M4-Q.
unsigned qrMisdecodeProtection(int ecc);

// Builds the field tables.
void qrEccInit();

// Errors corrected in the last block; -1 after a locator failure.
int qrGetCorrectedCwdCnt();

// out[k] = k + 1 when bit 7 - k of value is set, else 0.
void CheckWhichBit(uint8_t out[8], unsigned value);
