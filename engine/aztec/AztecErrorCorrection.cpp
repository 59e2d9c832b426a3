/*
 * Reed-Solomon correction runs on one of two codeword sets of an AZTEC_SYMBOL: the mode message,
 * with its counts, field and polynomial in the mode fields, or the data codewords.
 * DecodeModeMessage packs the mode bits into four-bit codewords and corrects them, then reads the
 * layer and data-codeword counts that the data correction uses. DoDataECC corrects the data and
 * then refuses any all-zero or all-ones data codeword. Codewords reach the decoder through the
 * shared buffer cwdstr.
 */
#include "engine/aztec/AztecErrorCorrection.h"

#include "engine/aztec/AztecModuleWalks.h"
#include "engine/datamatrix/ReedSolomon.h"

int DoAztecECC(AZTEC_SYMBOL *s, short mode)
{
    int dataCount, checkCount, field, poly;
    int32_t *codewords;
    if (mode) {
        dataCount = s->modeDataCwds;
        checkCount = s->modeEccCwds;
        field = s->modeGaloisField;
        poly = s->modePrimePoly;
        codewords = s->modeCwds;
        s->modeErrorsCorrected = 0;
        // All-zero check codewords are not refused: they are those of the
        // all-zero message, a symbol of one layer and one data codeword. A
        // blank ring read so fails later, its data codewords being 0.
        if (checkCount == 0 || dataCount + checkCount > AZTEC_MODE_CODEWORDS) return 0;
    } else {
        dataCount = static_cast<int>(s->aztecDataCwds);
        checkCount = s->aztecEccCwds;
        field = static_cast<int>(s->galoisField);
        poly = static_cast<int>(s->primePoly);
        codewords = s->cwds;
        s->errorsCorrected = 0;
        if (dataCount + checkCount > AZTEC_MAX_CODEWORDS) return 0;
    }
    const int n = dataCount + checkCount;

    GaloisFieldTables tables(field, poly);
    if (!tables.ok()) return 0;
    decoder rs;

    int erasureCount = 0;
    // In a field of 2^m elements, field - 1 has all m bits set: 63 for GF(64).
    const int allOnes = field - 1;
    for (int j = 0; j < n; ++j) {
        const int v = codewords[j];
        int erased = 0;
        if (mode) {
            cwdstr[j] = CDMCwd(v >= 0 && v < field ? v : 0);
        } else if (v >= field) {
            cwdstr[j] = CDMCwd(0);
            erased = j < dataCount;
        } else {
            cwdstr[j] = CDMCwd(v > 0 ? v : 0);
            // Data codewords reading 0 or all ones, which DoDataECC refuses after correction, go
            // to the decoder as erasures; negative values load as 0 without being marked.
            erased = j < dataCount && (v == 0 || v == allOnes);
        }
        if (!mode) s->erasures[j] = erased;
        erasureCount += erased;
    }
    // More erasures than half the check codewords raise the reserve from 2 to 4; the mode message
    // keeps no reserve.
    s->eccReserve = mode ? 0 : (erasureCount > checkCount / 2 ? 4 : 2);

    rs.reset();
    rs.loadData(cwdstr, n, checkCount, mode ? nullptr : s->erasures, s->eccReserve);
    if (!rs.doErrorCorrection(false)) return 0;
    CDMCwd *corrected = nullptr;
    // The copy from getCwds is freed on a short count as well as on success.
    if (rs.getCwds(&corrected) != n || corrected == nullptr) {
        delete[] corrected;
        return 0;
    }
    int changed = 0;
    for (int i = 0; i < n; ++i) {
        const int c = corrected[i].m_value;
        const int d = codewords[i];
        if (!mode) s->readCwds[i] = d;
        if (c != d) {
            // Only the codeword's own bits are compared: for GF(16) the mask is 15.
            const unsigned diff = static_cast<unsigned>(c ^ d) & static_cast<unsigned>(field - 1);
            if (mode)
                (s->compact ? MicroAztecModeErrorLocation : GetModeErrorLocation)(s, i + 1, diff);
            else
                (s->compact ? MicroAztecErrorLocation : GetErrorLocation)(s, n - 1 - i, diff);
            ++changed;
        }
        codewords[i] = c;
    }
    delete[] corrected;
    if (mode) {
        s->modeErrorsCorrected = changed;
    } else {
        s->erasuresCorrected = static_cast<uint32_t>(rs.numErasures());
        // Erasures are counted among the changed codewords, so the errors are what remains.
        s->errorsCorrected = changed - rs.numErasures();
    }
    return 1;
}

int DoDataECC(AZTEC_SYMBOL *s)
{
    if (!DoAztecECC(s, 0)) return 0;
    // cwBits bits all set, as 63 for six-bit codewords.
    const int32_t allOnes = (1 << s->cwBits) - 1;
    for (uint32_t i = 0; i < s->aztecDataCwds; ++i)
        if (s->cwds[i] == 0 || s->cwds[i] == allOnes) return 0;
    return 1;
}

int DecodeModeMessage(AZTEC_SYMBOL *s)
{
    // A candidate refused earlier in the attempt leaves no error modules.
    s->errorLocCount = 0;
    // Bits past AZTEC_MODE_BITS are ignored, and a trailing group of fewer than four bits packs no
    // codeword.
    const int bits = s->modeBitCount <= AZTEC_MODE_BITS ? s->modeBitCount : AZTEC_MODE_BITS;
    for (int k = 0; k + 3 < bits && k / 4 < AZTEC_MODE_CODEWORDS; k += 4)
        s->modeCwds[k / 4] = (s->modeBits[k] & 1) << 3 | (s->modeBits[k + 1] & 1) << 2 |
                             (s->modeBits[k + 2] & 1) << 1 | (s->modeBits[k + 3] & 1);
    if (!DoAztecECC(s, 1)) return 0;
    const int32_t *c = s->modeCwds;
    if (s->compact) {
        // Compact: two layer bits and six data-count bits, each stored less one. With c[0] = 6 and
        // c[1] = 3, layers = (6 >> 2) + 1 = 2 and aztecDataCwds = (99 & 63) + 1 = 36.
        s->layers = static_cast<uint32_t>((c[0] >> 2) + 1);
        s->aztecDataCwds = static_cast<uint32_t>(((c[0] << 4 | c[1]) & 0x3F) + 1);
    } else {
        // Full range: five layer bits and eleven data-count bits spread over the first four
        // codewords, each count stored less one.
        s->layers = static_cast<uint32_t>(((c[0] << 4 | c[1]) >> 3) + 1);
        s->aztecDataCwds = static_cast<uint32_t>(((c[1] << 8 | c[2] << 4 | c[3]) & 0x7FF) + 1);
    }
    return 1;
}
