#pragma once

// Reed-Solomon errors-and-erasures decoding over GF(2^m), shared by the Data
// Matrix and Aztec readers. The field is a process-wide setting of the
// element type: a reader makes its field active (GaloisFieldTables), then
// constructs a decoder, whose work arrays are sized by that field. Only one
// field is active at a time, so the two readers never correct at once.
//
// A block is a sequence of n codewords, first codeword first; the codeword at
// index k stands at position (power) n - 1 - k of the received polynomial.
// The code's roots are alpha^1 .. alpha^numCheck.

#include <vector>

// Codewords the readers load into cwdstr at most.
constexpr int RS_MAX_CODEWORDS = 2178;

// One field element.
class CDMCwd {
public:
    CDMCwd() = default;
    CDMCwd(int value) : m_value(value) {}

    int m_value = 0;

    // Number of field elements (256 for Data Matrix).
    static int m_GaloisField;
    // Primitive polynomial as a bit mask, degree bit included (0x12D for Data Matrix).
    static int m_PrimePoly;
    // Logarithms (entry 0, which has none, holds 1 - m_GaloisField) and powers
    // alpha^0 .. alpha^(size - 1); null while no field is active.
    static int *m_Log;
    static int *m_ALog;
};

// Sum and difference are the XOR of the values; a product or quotient with a
// zero operand (a zero divisor included) is 0. Values outside the active
// field count as 0, so no table is read outside its entries.
CDMCwd operator+(const CDMCwd &a, const CDMCwd &b);
CDMCwd operator-(const CDMCwd &a, const CDMCwd &b);
CDMCwd operator+(const CDMCwd &a, int b);
CDMCwd operator-(const CDMCwd &a, int b);
CDMCwd operator*(const CDMCwd &a, const CDMCwd &b);
CDMCwd operator*(const CDMCwd &a, int b);
CDMCwd operator*(int a, const CDMCwd &b);
CDMCwd operator/(const CDMCwd &a, const CDMCwd &b);
CDMCwd operator/(const CDMCwd &a, int b);
CDMCwd operator/(int a, const CDMCwd &b);

// Makes a field active for its lifetime: sets the element statics and builds
// the logarithm and power tables, which it frees again at its end (the size
// and polynomial stay set). A size that is not a power of two from 4 to 4096,
// or a polynomial that does not generate the field, leaves no field active.
class GaloisFieldTables {
public:
    GaloisFieldTables(int size, int primePoly);
    ~GaloisFieldTables();
    GaloisFieldTables(const GaloisFieldTables &) = delete;
    GaloisFieldTables &operator=(const GaloisFieldTables &) = delete;

    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// The errors-and-erasures decoder: Berlekamp-Massey with the erasure locator
// as its start, Chien search over the block's positions, Forney's values.
class decoder {
public:
    decoder();
    ~decoder();
    decoder(const decoder &) = delete;
    decoder &operator=(const decoder &) = delete;

    // Clears the counts and the success of the last correction.
    void reset();
    // Takes a block of count codewords with numCheck of them check codewords;
    // erasureFlags (may be null) holds 1 for each erased codeword, indexed
    // like the block; reserve check codewords are withheld from correcting.
    void loadData(CDMCwd *cwds, int count, int numCheck, int *erasureFlags, int reserve);
    // 1 when the block is a codeword (corrected in place if need be), else 0
    // and the block is left as loaded. A block is refused when
    // 2 x errors + erasures exceeds its check codewords less the reserve, when
    // the erasures are not fewer than its check codewords - 1, or when it is
    // longer than the field allows.
    int doErrorCorrection(bool);
    // After a successful correction: a new array (the caller deletes it) of
    // the corrected block, and its length; otherwise *out = null and 0.
    int getCwds(CDMCwd **out);
    // Erasures of the last block loaded.
    int numErasures() const { return m_numErasures; }
    // The decoder keeps no trace: returns its argument.
    int getDebugInfo(int value) const { return value; }

private:
    // Each sized by the field (one entry more, for a locator shifted by x).
    std::vector<int> m_cwds;
    std::vector<int> m_syndromes;
    std::vector<int> m_lambdaPoly;
    std::vector<int> m_lambdaPolyDerivative;
    std::vector<int> m_zPoly;
    std::vector<int> m_errorValues;
    std::vector<int> m_positions;
    int m_reserve = 0;
    int m_numCwds = 0;
    int m_numCheck = 0;
    bool m_corrected = false;
    int m_numErrors = 0;
    int m_numErasures = 0;

    // The field the arrays were sized for, and the Berlekamp-Massey
    // correction polynomial with its scratch copy.
    int m_size;
    std::vector<int> m_bPoly;
    std::vector<int> m_tPoly;

    void calculateSyndromes();
    void calculateErasureLocator();
    int _calculateFilterTaps();
    int findRoots(int degree);
    int calculateErrorValues();
    void applyErrorValues(int degree);
    bool blockIsCodeword();
};

// The codewords a reader hands to the decoder.
extern CDMCwd cwdstr[RS_MAX_CODEWORDS];
