/*
 * Corrects the Reed-Solomon blocks of a read QR Code or Micro QR symbol over GF(256). qrEccBlocks
 * picks the block layout from the version and level, builds each block from the codewords in cw
 * via readingPosition, and hands it to qrCorrectErrors. That function computes syndromes, finds
 * the locator by Berlekamp-Massey, finds error positions by Chien search and values by Forney, and
 * marks each corrected bit's module as an error. Results go to data (block order), corrcw (reading
 * order), numErrorInBlock and the qrDec margins. The errcnt and work arrays are shared state of
 * the last block corrected.
 */
#include "engine/qr/QrErrorCorrection.h"

#include "engine/qr/QrDecodeState.h"

// ISO/IEC 18004, error correction characteristics: total codewords, then
// (blocks, error-correction codewords per block) for L, M, Q, H. Blocks of
// two lengths share the error-correction count; the longer ones carry one
// more data codeword and come last.
const QrBlockEntry blocks[40] = {
    {26, {{1, 7}, {1, 10}, {1, 13}, {1, 17}}},       {44, {{1, 10}, {1, 16}, {1, 22}, {1, 28}}},
    {70, {{1, 15}, {1, 26}, {2, 18}, {2, 22}}},      {100, {{1, 20}, {2, 18}, {2, 26}, {4, 16}}},
    {134, {{1, 26}, {2, 24}, {4, 18}, {4, 22}}},     {172, {{2, 18}, {4, 16}, {4, 24}, {4, 28}}},
    {196, {{2, 20}, {4, 18}, {6, 18}, {5, 26}}},     {242, {{2, 24}, {4, 22}, {6, 22}, {6, 26}}},
    {292, {{2, 30}, {5, 22}, {8, 20}, {8, 24}}},     {346, {{4, 18}, {5, 26}, {8, 24}, {8, 28}}},
    {404, {{4, 20}, {5, 30}, {8, 28}, {11, 24}}},    {466, {{4, 24}, {8, 22}, {10, 26}, {11, 28}}},
    {532, {{4, 26}, {9, 22}, {12, 24}, {16, 22}}},   {581, {{4, 30}, {9, 24}, {16, 20}, {16, 24}}},
    {655, {{6, 22}, {10, 24}, {12, 30}, {18, 24}}},  {733, {{6, 24}, {10, 28}, {17, 24}, {16, 30}}},
    {815, {{6, 28}, {11, 28}, {16, 28}, {19, 28}}},  {901, {{6, 30}, {13, 26}, {18, 28}, {21, 28}}},
    {991, {{7, 28}, {14, 26}, {21, 26}, {25, 26}}},  {1085, {{8, 28}, {16, 26}, {20, 30}, {25, 28}}},
    {1156, {{8, 28}, {17, 26}, {23, 28}, {25, 30}}}, {1258, {{9, 28}, {17, 28}, {23, 30}, {34, 24}}},
    {1364, {{9, 30}, {18, 28}, {25, 30}, {30, 30}}}, {1474, {{10, 30}, {20, 28}, {27, 30}, {32, 30}}},
    {1588, {{12, 26}, {21, 28}, {29, 30}, {35, 30}}}, {1706, {{12, 28}, {23, 28}, {34, 28}, {37, 30}}},
    {1828, {{12, 30}, {25, 28}, {34, 30}, {40, 30}}}, {1921, {{13, 30}, {26, 28}, {35, 30}, {42, 30}}},
    {2051, {{14, 30}, {28, 28}, {38, 30}, {45, 30}}}, {2185, {{15, 30}, {29, 28}, {40, 30}, {48, 30}}},
    {2323, {{16, 30}, {31, 28}, {43, 30}, {51, 30}}}, {2465, {{17, 30}, {33, 28}, {45, 30}, {54, 30}}},
    {2611, {{18, 30}, {35, 28}, {48, 30}, {57, 30}}}, {2761, {{19, 30}, {37, 28}, {51, 30}, {60, 30}}},
    {2876, {{19, 30}, {38, 28}, {53, 30}, {63, 30}}}, {3034, {{20, 30}, {40, 28}, {56, 30}, {66, 30}}},
    {3196, {{21, 30}, {43, 28}, {59, 30}, {70, 30}}}, {3362, {{22, 30}, {45, 28}, {62, 30}, {74, 30}}},
    {3532, {{24, 30}, {47, 28}, {65, 30}, {77, 30}}}, {3706, {{25, 30}, {49, 28}, {68, 30}, {81, 30}}},
};

// M1 detects errors only; M1 and M2 have no level Q, no Micro QR symbol has H.
const QrBlockEntry micro_qr_blocks[4] = {
    {5, {{1, 2}, {0, 0}, {0, 0}, {0, 0}}},
    {10, {{1, 5}, {1, 6}, {0, 0}, {0, 0}}},
    {17, {{1, 6}, {1, 8}, {0, 0}, {0, 0}}},
    {24, {{1, 8}, {1, 10}, {1, 14}, {0, 0}}},
};

namespace {

constexpr int GF_ORDER = 255;
constexpr int GF_LOG_ZERO = 511;  // log of 0: any sum with it lands in gpwr's zero region
// A block has at most 30 error-correction codewords.
constexpr int MAX_ECC = 30;

// Powers of 2 stored twice over 0..509 so that a sum of two logs needs no modulo; 510..1023 are
// zero, so any sum involving GF_LOG_ZERO yields 0.
int32_t gpwr[1024];
int32_t glog[256];

// Work values of the last block correction.
int32_t syndrome[MAX_ECC + 1];
// Error locator polynomial, lambdas[0] = 1; filled by locatorFromSyndromes and read by the Chien
// and Forney steps.
int32_t lambdas[MAX_ECC + 1];
// Error positions found by the Chien search, 1 ... n, where position n - j stands for block index
// j.
int32_t errloc[MAX_ECC + 1];
int32_t vals[MAX_ECC + 1];
// Errors found in the last block, or -1 when its locator was inconsistent; qrGetCorrectedCwdCnt
// returns it.
int32_t errcnt = 0;

int gmul(int a, int b)
{
    return gpwr[glog[a] + glog[b]];
}

// a / b for b != 0.
int gdiv(int a, int b)
{
    // With a = 0 the index is at least 511, so the result is 0.
    return gpwr[glog[a] + GF_ORDER - glog[b]];
}

// 2^e for any integer e.
int gexp(int e)
{
    // C++ % keeps the sign, so a negative remainder is moved up by 255: gexp(-1) reads gpwr[254].
    e %= GF_ORDER;
    return gpwr[e < 0 ? e + GF_ORDER : e];
}

// Index in reading order of codeword j of block b: data codewords are
// interleaved across all blocks, the one extra codeword of each long block
// after every short block's data, then the error-correction codewords.
int readingPosition(int j, int n, int ecc, int nb, int b, int dataTotal)
{
    // Example, version 5 level Q: 134 codewords, 4 blocks of 18 ecc, dataTotal 62, so shortData 15
    // and blocks 0 and 1 are short.
    const int shortData = dataTotal / nb;
    const int shortBlocks = nb - dataTotal % nb;
    const int blockData = n - ecc;
    if (j < shortData)
        return j * nb + b;
    // The extra codeword of long block 2 sits at 15 * 4 + 0 = 60, that of block 3 at 61.
    if (j < blockData)
        return shortData * nb + (b - shortBlocks);
    // Error-correction codewords start after all 62 data codewords: block 1's first one is 62 + 0
    // * 4 + 1 = 63.
    return dataTotal + (j - blockData) * nb + b;
}

// Marks the modules of the bits set in value, an error of codeword s.
void markCodewordBits(int s, unsigned value, const int *startBitPos)
{
    if (startBitPos == nullptr || s < 0 || s >= QR_MAX_CODEWORDS)
        return;
    uint8_t bits[8];
    // Bit k + 1 marks the k-th bit counted from the most significant, so bit - 1 is the offset
    // from the codeword's first module.
    CheckWhichBit(bits, value);
    for (const uint8_t bit : bits) {
        QrModule module;
        if (bit != 0 && qr_data_module(startBitPos[s] + bit - 1, &module))
            qr_mark_error_module(module.row, module.column);
    }
}

// Berlekamp-Massey over the ecc syndromes; returns the register length L with
// the locator in lambdas, or -1 when the locator's degree is not L.
int locatorFromSyndromes(int ecc)
{
    // The locator before the last length change; starting at 1 makes the first correction lambdas
    // += factor x^shift.
    int32_t previous[MAX_ECC + 1] = {1};
    for (int i = 0; i <= MAX_ECC; ++i)
        lambdas[i] = 0;
    lambdas[0] = 1;
    int length = 0;
    int shift = 1;
    int lastDiscrepancy = 1;
    for (int r = 0; r < ecc; ++r) {
        // The discrepancy compares syndrome r with what the current register predicts from the
        // previous ones.
        int discrepancy = syndrome[r];
        for (int i = 1; i <= length; ++i)
            discrepancy ^= gmul(lambdas[i], syndrome[r - i]);
        if (discrepancy == 0) {
            ++shift;
            continue;
        }
        const int factor = gdiv(discrepancy, lastDiscrepancy);
        int32_t saved[MAX_ECC + 1];
        for (int i = 0; i <= MAX_ECC; ++i)
            saved[i] = lambdas[i];
        for (int i = 0; i + shift <= MAX_ECC; ++i)
            lambdas[i + shift] ^= gmul(factor, previous[i]);
        // The register lengthens only when the discrepancy cannot be absorbed at the current
        // length; otherwise the shift just grows.
        if (2 * length <= r) {
            length = r + 1 - length;
            for (int i = 0; i <= MAX_ECC; ++i)
                previous[i] = saved[i];
            lastDiscrepancy = discrepancy;
            shift = 1;
        } else {
            ++shift;
        }
    }
    int degree = MAX_ECC;
    while (degree > 0 && lambdas[degree] == 0)
        --degree;
    // A locator whose degree differs from the register length cannot factor into that many
    // distinct roots, so the block is treated as uncorrectable.
    return degree == length ? length : -1;
}

}  // namespace

void qrEccInit()
{
    int x = 1;
    for (int k = 0; k < GF_ORDER; ++k) {
        gpwr[k] = x;
        gpwr[k + GF_ORDER] = x;
        x <<= 1;
        // Reduction by the QR field polynomial x^8 + x^4 + x^3 + x^2 + 1 whenever the shift
        // overflows eight bits.
        if (x & 0x100)
            x ^= 0x11D;
    }
    for (int k = 2 * GF_ORDER; k < 1024; ++k)
        gpwr[k] = 0;
    // A log that no element has, so that gmul and gdiv return 0 for a zero operand.
    glog[0] = GF_LOG_ZERO;
    for (int k = 0; k < GF_ORDER; ++k)
        glog[gpwr[k]] = k;
}

int qrGetCorrectedCwdCnt()
{
    return errcnt;
}

void CheckWhichBit(uint8_t out[8], unsigned value)
{
    for (int k = 0; k < 8; ++k)
        out[k] = (value & (0x80u >> k)) != 0 ? static_cast<uint8_t>(k + 1) : 0;
}

int qrCorrectErrors(unsigned ecc, unsigned p, unsigned *block, unsigned n, int nb, int blockIndex, int dataTotal,
                    int *cwStartBitPos)
{
    errcnt = 0;
    // A block without error-correction codewords, as with a zero table entry, is passed unchecked.
    if (ecc == 0)
        return 1;
    // n <= ecc leaves no data codewords, and n > 255 would repeat field positions.
    if (ecc > MAX_ECC || n > GF_ORDER || n <= ecc)
        return 0;
    const int e = static_cast<int>(ecc);
    const int length = static_cast<int>(n);
    // Horner with a multiply after every codeword: the codeword at index j
    // stands at position n - j, 1 ... n.
    for (int i = 0; i < e; ++i) {
        int s = 0;
        // Roots 2^0 ... 2^(ecc-1), so syndrome i is the received polynomial evaluated at 2^i.
        const int root = gpwr[i];
        for (int j = 0; j < length; ++j)
            s = gmul(s ^ static_cast<int>(block[j] & 0xFFu), root);
        syndrome[i] = s;
    }
    const int errors = locatorFromSyndromes(e);
    errcnt = errors;
    // p codewords are held back from correction: with ecc 7 and p 3, at most 2 errors are accepted
    // (3 + 2 * 2 = 7), 3 errors fail.
    if (errors < 0 || static_cast<int>(p) + 2 * errors > e)
        return 0;
    if (errors == 0)
        return 1;

    int found = 0;
    // Lambda vanishes at X^-1 for position X = 2^position; since lambdas[0] is 1, the rest summing
    // to 1 gives that zero.
    for (int position = 1; position <= length && found < errors; ++position) {
        int sum = 0;
        for (int k = 1; k <= errors; ++k)
            sum ^= gmul(lambdas[k], gexp(-position * k));
        if (sum == 1)
            errloc[found++] = position;
    }
    // Fewer roots than the locator's degree means the errors do not lie inside this block.
    if (found < errors)
        return 0;

    // Forney: Omega = S x Lambda truncated to degree ecc - 1.
    int32_t omega[MAX_ECC];
    for (int i = 0; i < e; ++i) {
        int v = 0;
        for (int k = 0; k <= i && k <= errors; ++k)
            v ^= gmul(syndrome[i - k], lambdas[k]);
        omega[i] = v;
    }
    for (int k = 0; k < errors; ++k) {
        // Omega is evaluated at X^-1 by Horner from its highest coefficient.
        const int inverse = gexp(-errloc[k]);
        int numerator = 0;
        for (int i = e - 1; i >= 0; --i)
            numerator = gmul(numerator, inverse) ^ omega[i];
        int derivative = 0;
        // The formal derivative keeps only odd terms in GF(2^m); term i contributes lambdas[i]
        // X^-(i-1).
        for (int i = 1; i <= errors; i += 2)
            derivative ^= gmul(lambdas[i], gexp(-errloc[k] * (i - 1)));
        const int denominator = gmul(inverse, derivative);
        // With roots starting at 2^0, the value is X Omega(X^-1) / Lambda'(X^-1), written as the
        // division by inverse times derivative.
        vals[k] = numerator != 0 && denominator != 0 ? gdiv(numerator, denominator) : 0;
    }
    for (int k = 0; k < errors; ++k) {
        // A zero value at a located error means the locator and syndromes disagree; the block is
        // rejected with nothing changed.
        if (vals[k] == 0)
            return 0;
        // Converts position back to the block index, then to the codeword's place in cw for
        // marking its modules.
        const int j = length - errloc[k];
        markCodewordBits(readingPosition(j, length, e, nb, blockIndex, dataTotal), static_cast<unsigned>(vals[k]),
                         cwStartBitPos);
        block[j] ^= static_cast<unsigned>(vals[k]);
    }
    return 1;
}

unsigned qrMisdecodeProtection(int ecc)
{
    // Example: ecc 7 gives 1 + 2 = 3, ecc 10 gives 2 for QR Code and 0 for Micro QR, ecc 17 gives
    // 1.
    const bool reserveTwo = ecc < 10 || (ecc == 10 && qrDec.isMicro == 0);
    return static_cast<unsigned>((ecc & 1) + (reserveTwo ? 2 : 0));
}

int qrEccBlocks(int codewordsRead, int eccLevel)
{
    // The field tables are rebuilt on every call, so qrCorrectErrors can be used only after one
    // qrEccBlocks call.
    qrEccInit();
    const int version = qrDec.version;
    const int versions = qrDec.isMicro != 0 ? 4 : 40;
    if (version < 1 || version > versions)
        return -1;
    const QrBlockEntry &entry = qrDec.isMicro != 0 ? micro_qr_blocks[version - 1] : blocks[version - 1];
    // Set before the length check, so a read of the wrong length still reports the version's
    // codeword count.
    qrDec.numCodewords = entry.total;
    if (codewordsRead != entry.total || eccLevel < 0 || eccLevel > 3)
        return -1;
    const int nb = entry.level[eccLevel][0];
    const int ecc = entry.level[eccLevel][1];
    // Zero blocks mark a level the Micro QR version lacks (M1 beyond L, M2 and M3 at Q, every H).
    if (nb == 0)
        return -1;
    qrDec.eccPerBlock = ecc;
    qrDec.numBlocks = nb;
    // Starts at ecc and drops to the smallest ecc - 2 * errors over all blocks.
    qrDec.eccMargin = ecc;

    const unsigned p = qrMisdecodeProtection(ecc);
    const int dataTotal = entry.total - ecc * nb;
    int remaining = entry.total;
    int written = 0;
    unsigned block[GF_ORDER];
    for (int b = 0; b < nb; ++b) {
        // Integer division gives the short blocks first: 134 over 4 blocks yields 33, 33, 34, 34.
        const int n = remaining / (nb - b);
        remaining -= n;
        for (int j = 0; j < n; ++j)
            block[j] = static_cast<unsigned>(cw[readingPosition(j, n, ecc, nb, b, dataTotal)]) & 0xFFu;
        if (!qrCorrectErrors(static_cast<unsigned>(ecc), p, block, static_cast<unsigned>(n), nb, b, dataTotal,
                             cwStartBitPos))
            return -1;
        numErrorInBlock[b] = errcnt;
        // A block corrected with an inconsistent locator never gets here, so errcnt is never
        // negative at this point.
        if (ecc - 2 * errcnt < qrDec.eccMargin)
            qrDec.eccMargin = ecc - 2 * errcnt;
        for (int j = 0; j < n - ecc; ++j)
            data[written++] = static_cast<int32_t>(block[j]);
        // Every corrected codeword, data and error correction, goes back to its reading position.
        for (int j = 0; j < n; ++j)
            corrcw[readingPosition(j, n, ecc, nb, b, dataTotal)] = static_cast<int32_t>(block[j]);
    }
    // Number of data codewords over all blocks, equal to dataTotal once every block has passed.
    return written;
}
