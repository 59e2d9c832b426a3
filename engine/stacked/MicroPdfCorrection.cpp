#include "engine/stacked/MicroPdfCorrection.h"

#include <cstring>

#include "engine/linear/Gs1BitFields.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/ReedSolomon929.h"
#include "engine/stacked/SymbolVersions.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "byte pairs are swapped to make big-endian 16-bit bit-field words");

namespace {

constexpr int kCcbFlag = 920;
constexpr int kGroup = 7;
constexpr int kGroupBits = 69;

// Vote column of the first data column of a version.
int first_vote_column(int columns)
{
    return columns <= 2 ? 0 : VOTE_COLUMNS - columns;
}

}  // namespace

void reverse(unsigned char *bytes, int length)
{
    for (int i = 0; i + 1 < length; i += 2) {
        const unsigned char t = bytes[i];
        bytes[i] = bytes[i + 1];
        bytes[i + 1] = t;
    }
}

int decode928(uint16_t *bits, const int32_t *codewords, int count)
{
    int total = 0;
    for (int g = 0; g * kGroup < count; ++g) {
        const int k = count - g * kGroup < kGroup ? count - g * kGroup : kGroup;
        const int offset = g * kGroupBits;
        const int width = 10 * k - 1;
        if (offset + width > GS1_BIT_LIMIT)
            break;
        // The group's value in 16-bit limbs, least significant first.
        uint32_t limbs[5] = {};
        for (int i = 0; i < k; ++i) {
            uint32_t carry = static_cast<uint32_t>(codewords[g * kGroup + i]);
            for (uint32_t &limb : limbs) {
                const uint32_t t = limb * 928u + carry;
                limb = t & 0xFFFFu;
                carry = t >> 16;
            }
        }
        int pos = offset + width;
        int limb = 0;
        while (pos - offset >= 16) {
            pos -= 16;
            putBits(bits, pos, 16, limbs[limb++]);
        }
        if (pos > offset)
            putBits(bits, offset, pos - offset, limbs[limb] & ((1u << (pos - offset)) - 1u));
        total = offset + width;
    }
    return total;
}

// A CC-A component carries no CC-B flag: a first codeword of 920 is a
// base-928 digit like any other (a bit field starting 1111111100).
int dcdCW(char *text)
{
    uint16_t bits[GS1_BIT_WORDS] = {};
    const int n = decode928(bits, sym, symNdx);
    return dcdCCBits(bits, n, text);
}

void get_cca_cws(int32_t *out)
{
    if (ccaVersion != nullptr)
        std::memcpy(out, sym, sizeof(int32_t) * static_cast<size_t>(ccaVersion->rows * ccaVersion->columns));
}

int DoECC(char *text, int *erasureCountOut, int *errataOut)
{
    *erasureCountOut = 0;
    *errataOut = 0;
    if (phase1Ndx < 0 || phase1Ndx >= SYMBOL_VERSIONS)
        return 0;
    SymbolVersion &v = symDefTable[phase1Ndx];
    newData = 1;
    symNdx = 0;
    const int n = v.rows * v.columns;
    const int firstColumn = first_vote_column(v.columns);
    int a = 0;
    for (int r = 0; r < v.rows; ++r) {
        const int row = v.startRap - 1 + r;
        for (int col = firstColumn; col < firstColumn + v.columns; ++col) {
            if (row < RAP_ROWS && dataVote[col][row] != 0) {
                sym[symNdx] = dataVal[col][row];
            } else {
                sym[symNdx] = 0;
                // Beyond the list the count goes on: correction is refused
                // long before (E - 1 erasures are too many).
                if (a < ERASURE_LEN)
                    erasure[a] = n - symNdx;
                ++a;
            }
            ++symNdx;
        }
    }
    *erasureCountOut = a;
    if (a >= v.ecc - 1 || !dcdecc(sym, n, v.ecc, erasure, a, errataOut)) {
        newData = 0;
        return 0;
    }
    *erasureCountOut = a;
    symNdx = n - v.ecc;
    ccaVersion = &v;

    // A composite bit field that does not decode is no data, although its
    // codewords were corrected.
    if (v.rapOffset == CCA_RAP_OFFSET) {
        updf_format = 0;
        if (dcdCW(text))
            return 1;
        newData = 0;
        return 0;
    }
    updf_format = 1;
    get_cca_cws(cwbuff);
    if (cwbuff[0] != kCcbFlag) {
        // MicroPDF417: the symbol length descriptor goes in front.
        cwbuff[-1] = symNdx + 1;
        u_chars = static_cast<uint16_t>(PerformPDFHighLevelDecode(cwbuff - 1, n + 1, text));
        return 1;
    }
    // CC-B: the 920 stands where the length descriptor goes; the bytes are
    // the composite bit field.
    cwbuff[0] = symNdx;
    const int length = PerformPDFHighLevelDecode(cwbuff, n, text);
    cwbuff[0] = kCcbFlag;
    if (dcdCCBytes(reinterpret_cast<const unsigned char *>(text), length, text))
        return 1;
    newData = 0;
    return 0;
}

int dcdCCBytes(const unsigned char *data, int length, char *text)
{
    // A field longer than the bit buffer, which holds a CC-C's longest, is
    // no component's: decoded cut short, its last characters would come
    // from the bits cut.
    if (length < 0 || length * 8 > GS1_BIT_LIMIT)
        return 0;
    unsigned char bytes[2 * GS1_BIT_WORDS] = {};
    const int used = length;
    std::memcpy(bytes, data, static_cast<size_t>(used));
    reverse(bytes, (used + 1) & ~1);
    uint16_t words[GS1_BIT_WORDS];
    std::memcpy(words, bytes, sizeof words);
    return dcdCCBits(words, used * 8, text);
}
