#pragma once

// Codeword modulation and reflectance margin of a decoded Aztec symbol:
// each codeword takes the worst value of its modules, and each grade level
// is graded by the unused error correction that would remain if every
// codeword below it had to be corrected. Results: dvi's modGrade and rmGrade.

#include "engine/aztec/AztecSymbol.h"

void AztecModulation(AZTEC_SYMBOL *s);
void AztecReflMargin(AZTEC_SYMBOL *s);
void MicroAztecModulation(AZTEC_SYMBOL *s);
void MicroAztecReflMargin(AZTEC_SYMBOL *s);

// The grade (0 to 4) of an unused error correction U in percent; with
// NewGrade only A, C and F.
int AztecUecLevelGrade(int U);
// The codeword grade of a cumulative histogram (entry k: codewords at level
// k or better) of `total` codewords with `check` check codewords, limited by
// a second block's histogram when `other` is given.
int AztecHistogramGrade(const float *counts, int total, int check, const float *other = nullptr, int otherTotal = 0,
                        int otherCheck = 0);
