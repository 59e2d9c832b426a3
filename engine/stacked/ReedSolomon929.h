#pragma once

#include <cstdint>

// Reed-Solomon error correction over GF(929) for PDF417, MicroPDF417 and the
// composite components: the k check codewords make the codeword polynomial
// vanish at 3^1 .. 3^k.
//
// Positions: in an array of n codewords c[0] .. c[n-1] the codeword c[m] has
// position n - m (the last codeword 1, the first n); position 0 stands for
// 928. Erasure lists hold positions.

// Most check codewords (PDF417 level 8) and most codewords a decode handles.
constexpr int GF929_MAX_ECC = 512;
constexpr int GF929_MAX_CODEWORDS = 928;

// 3^i mod 929 for i = 0 .. 927, and the logarithm of every non-zero element.
extern int32_t gfPwr[928];
extern int32_t gfLog[929];
// Errata positions of the last correction: the error positions the locator
// found, then the erasure positions given.
extern int32_t errloc[GF929_MAX_ECC + 1];

// Fills the power and logarithm tables; called once by the multi-scan store's
// set-up at engine start.
void InitLogTables();

// Corrects n codewords (n <= 928) in place with k check codewords (k <= 512)
// and e erased positions. errataOut receives the errata count the locator
// found (negative when it failed). 1 when the array is now a codeword (no
// errata, or all corrected with 2 x errors + erasures <= k - 2); 0 otherwise,
// the array unchanged.
int dcdecc(int32_t *codewords, int n, int k, const int32_t *erasures, int e, int *errataOut);
// Errors-and-erasures Berlekamp-Massey over the syndromes of the last
// correction: the errata count, or -1 for an inconsistent locator.
int bkm(int k, const int32_t *erasures, int e);
// Forney's error value of each of the first L errata; 0 when a denominator is
// 0 (the errata cannot be corrected), else 1.
int forney(int L, int k);
