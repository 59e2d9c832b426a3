/*
 * Grades codeword modulation and reflectance margin. Each entry point first fills moduleValue with
 * one value per module. codeword_value then reduces each codeword to the lowest value among its
 * modules, found through the placement walk. symbol_grade splits the interleaved codeword stream
 * back into blocks and keeps the lowest block grade.
 */
#include "engine/qr/QrCodewordGrades.h"

#include <algorithm>
#include <cstdint>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Geometry.h"
#include "engine/qr/QrModuleValues.h"
#include "engine/qr/QrReportServices.h"

namespace {

constexpr int kLevels = 5;
constexpr int kSide = 177;
// Above every module value: a codeword without modules is not held against
// the block.
constexpr float kNoModule = 1.01f;
// Micro QR M1 and M3, whose last data codeword holds 4 bits.
constexpr int kM1Codewords = 5;
constexpr int kM3Codewords = 17;

// The value of every symbol module, row-major.
float moduleValue[kSide * kSide];

// First bit (index in the placement walk) and bit count of stream codeword k
// of a symbol with D data codewords.
void codeword_bits(int k, int D, int *first, int *count)
{
    *first = 8 * k;
    *count = 8;
    // M1 and M3 are recognised by their total codeword count. For them, codeword D - 1 holds 4
    // bits and each later codeword starts 4 bits earlier: with D = 3, codeword 2 covers bits 16-19
    // and codeword 3 starts at bit 20, not 24.
    const bool halfCodeword =
        qrDec.isMicro != 0 && (qrDec.numCodewords == kM1Codewords || qrDec.numCodewords == kM3Codewords);
    if (!halfCodeword)
        return;
    if (k == D - 1)
        *count = 4;
    else if (k >= D)
        *first -= 4;
}

float codeword_value(int k, int D)
{
    int first, count;
    codeword_bits(k, D, &first, &count);
    const int size = GetQrSize();
    float v = kNoModule;
    for (int b = first; b < first + count; ++b) {
        QrModule m;
        // Bits outside the walk's buffer or outside the symbol are skipped, so a codeword with no
        // such module keeps kNoModule.
        if (!qr_data_module(b, &m) || m.row < 0 || m.column < 0 || m.row >= size || m.column >= size)
            continue;
        v = std::min(v, moduleValue[m.row * kSide + m.column]);
    }
    return v;
}

// A negative value, which the reflectance margin gives flagged modules, fails every level t.
bool bad(float value, int t) { return value < 0.0f || ModLeveltoGrade(value) < t; }

// The lowest block grade of the codewords' values.
int symbol_grade(int blocks, int codewords)
{
    const int e = qrDec.eccPerBlock;
    if (blocks <= 0 || codewords <= 0 || e < 0 || codewords > QR_MAX_CODEWORDS)
        return 0;
    const int D = codewords - blocks * e;
    // Blocks are listed short first; the short blocks' data count.
    const int shortData = codewords / blocks - e;
    const int longBlocks = codewords % blocks;
    const int shortBlocks = blocks - longBlocks;
    static float value[QR_MAX_CODEWORDS];
    for (int k = 0; k < codewords; ++k)
        value[k] = codeword_value(k, D);

    int symbol = 4;
    int left = codewords;
    for (int m = 0; m < blocks; ++m) {
        // Sharing what is left among the remaining blocks puts short blocks first: 100 codewords
        // in 3 blocks give r = 33, 33, 34.
        const int r = left / (blocks - m);
        left -= r;
        const int dataCount = r - e;
        int grade = 0;
        for (int t = 0; t < kLevels; ++t) {
            int errors = 0;
            for (int k = 0; k < dataCount; ++k) {
                // Codeword k of block m lies at m + blocks·k. A long block's extra data codeword
                // follows all the short columns, at shortData·blocks plus its rank among the long
                // blocks.
                const int index = k < shortData ? m + blocks * k : shortData * blocks + (m - shortBlocks);
                if (index >= 0 && index < codewords && bad(value[index], t))
                    ++errors;
            }
            for (int k = 0; k < e; ++k) {
                // Error-correction codewords follow all D data codewords and interleave the same
                // way.
                const int index = D + m + blocks * k;
                if (index < codewords && bad(value[index], t))
                    ++errors;
            }
            // The block's grade is the highest t that its error count at that level still allows.
            grade = std::max(grade, std::min(notional_qr_uec_value(errors), t));
        }
        symbol = std::min(symbol, grade);
    }
    return symbol;
}

// Listed modules of the symbol, one count each.
void mark_listed(int errors, const QrModule *list, uint8_t *listed)
{
    const int size = GetQrSize();
    std::fill(listed, listed + kSide * kSide, 0);
    for (int k = 0; k < errors && k < QR_ERROR_MODULES; ++k)
        if (list[k].row >= 0 && list[k].column >= 0 && list[k].row < size && list[k].column < size)
            listed[list[k].row * kSide + list[k].column] = 1;
}

}  // namespace

void SymbolModGrade(int blocks, int codewords, int errors, const QrModule *list, float aperture)
{
    const int size = std::min(GetQrSize(), kSide);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            moduleValue[r * kSide + c] = ModulationValue(errors, list, r, c, aperture);
    dvi->modGrade = symbol_grade(blocks, codewords);
}

void SymbolReflGrade(int blocks, int codewords, int errors, const QrModule *list, float aperture)
{
    static uint8_t listed[kSide * kSide];
    mark_listed(errors, list, listed);
    const int size = std::min(GetQrSize(), kSide);
    const unsigned now = bmp->GetThresh(), decodedWith = bmp->finderThreshold;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            const unsigned v = qr_blurred_value(r, c);
            // A module in the error list, or one whose blurred value lies on different sides of
            // the present threshold and the decoding threshold, gets -1.
            const bool sameSide = (v < now) == (v < decodedWith);
            moduleValue[r * kSide + c] =
                listed[r * kSide + c] != 0 || !sameSide ? -1.0f : ModulationValue(errors, list, r, c, aperture);
        }
    dvi->rmGrade = symbol_grade(blocks, codewords);
}
