#pragma once

// Reed-Solomon correction of the MaxiCode blocks over GF(64) (x^6 + x + 1,
// generator roots alpha^1 .. alpha^2t).

// The field: primitive polynomial (degree bit included), size - 1, bits per
// symbol.
struct MaxiGaloisField {
    int primitivePolynomial;
    int fieldMax;
    int bitsPerSymbol;
};

// A block: its field, its bit count and the number t of errors it corrects
// (2t check codewords).
struct MaxiEccParams {
    const MaxiGaloisField *field;
    int bits;
    int correctable;
};

extern const MaxiEccParams maxicode_pm;  // primary message: 120 bits, t = 5
extern const MaxiEccParams maxicode_sm;  // a secondary half: 372 bits, t = 10

// The uncorrectable result.
constexpr int MAXI_UNCORRECTABLE = 127;

// Corrects the block of (bits + 5) / 6 symbols in place, codewords[i] the
// coefficient of x^i (the block's first codeword at the highest index).
// Returns the errors corrected, or 127 when the block cannot be corrected:
// the block is then left exactly as given.
int CorrectBits(int *codewords, const MaxiEccParams *parameters);
