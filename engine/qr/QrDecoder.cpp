#include "engine/qr/QrDecoder.h"

#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrErrorCorrection.h"
#include "engine/qr/QrFinder.h"
#include "engine/qr/QrGeometry.h"
#include "engine/qr/QrSegments.h"

namespace {

// Remainder of value (already shifted left by the generator's degree) divided
// by the generator polynomial.
constexpr int32_t bch_remainder(int32_t value, int32_t generator, int degree, int topBit)
{
    for (int b = topBit; b >= degree; --b)
        if ((value >> b) & 1)
            value ^= generator << (b - degree);
    return value;
}

constexpr std::array<int32_t, 32> make_format()
{
    std::array<int32_t, 32> t{};
    for (int i = 0; i < 32; ++i)
        t[i] = i * 1024 + bch_remainder(i << 10, 0x537, 10, 14);
    return t;
}

constexpr std::array<int32_t, 34> make_version()
{
    std::array<int32_t, 34> t{};
    for (int v = 7; v <= 40; ++v)
        t[v - 7] = v * 4096 + bch_remainder(v << 12, 0x1F25, 12, 17);
    return t;
}

constexpr std::array<uint8_t, 32> make_ones()
{
    std::array<uint8_t, 32> t{};
    for (int i = 0; i < 32; ++i)
        for (int b = 0; b < 5; ++b)
            t[i] = static_cast<uint8_t>(t[i] + ((i >> b) & 1));
    return t;
}

}  // namespace

const std::array<int32_t, 32> formatDat = make_format();
const std::array<int32_t, 34> versionDat = make_version();
const std::array<uint8_t, 32> cnt1 = make_ones();

namespace {

constexpr int kFormatMask = 0x5412;
constexpr int kModel1FormatMask = 0x2825;
constexpr int kMicroFormatMask = 0x4445;
// Micro QR data mask patterns as QR Code mask patterns.
constexpr int kMicroMasks[4] = {1, 4, 6, 7};
// A symbol's timing patterns read dark and light in turn. Three finders of
// different symbols, or look-alikes, place them over quiet zones, ground or
// whatever data lies there, which read right about half the time; a symbol
// that decodes, blurred, turned or tilted, reads seven in ten or more right,
// version 1's two tracks of five modules too.
constexpr float kTimingShare = 0.65f;

struct Position {
    int row;
    int column;
};

// Where the bits of an information word lie, most significant first.
struct InfoWord {
    int bits;
    Position at[18];
};

int size_of_symbol = 0;

int module_bit(int row, int column)
{
    const int index = row * size_of_symbol + column;
    return (inBuf[index >> 3] >> (7 - (index & 7))) & 1;
}

int read_word(const InfoWord &w)
{
    int value = 0;
    for (int k = 0; k < w.bits; ++k)
        value = value << 1 | module_bit(w.at[k].row, w.at[k].column);
    return value;
}

// Hamming distance counted in 5-bit slices (a top slice of 3 bits for the
// 18-bit words).
int distance(int a, int b)
{
    int d = 0;
    for (int v = a ^ b; v != 0; v >>= 5)
        d += cnt1[v & 31];
    return d;
}

struct Match {
    int entry;
    int distance;
};

// The first table entry within 3 bits of word, trying the entry its data
// bits name first; else the last entry tried with its distance.
template <typename Table>
Match match_word(int word, const Table &table, int base, int dataShift)
{
    const int named = (word >> dataShift) - base;
    if (named >= 0 && named < int(table.size())) {
        const int d = distance(word, table[size_t(named)]);
        if (d <= 3)
            return Match{named, d};
    }
    Match m{int(table.size()) - 1, 99};
    for (int i = 0; i < int(table.size()); ++i) {
        m = Match{i, distance(word, table[size_t(i)])};
        if (m.distance <= 3)
            return m;
    }
    return m;
}

// The better of two copies' matches; entry -1 when they tie on different
// entries or both are too far.
Match better(Match a, Match b)
{
    if (a.distance == b.distance && a.entry != b.entry)
        return Match{-1, 99};
    const Match m = a.distance <= b.distance ? a : b;
    return m.distance > 3 ? Match{-1, 99} : m;
}

void mark_differences(const InfoWord &w, int word, int codeword)
{
    const int diff = word ^ codeword;
    for (int k = 0; k < w.bits; ++k)
        if ((diff >> (w.bits - 1 - k)) & 1)
            qr_mark_error_module(w.at[k].row, w.at[k].column);
}

InfoWord format_copy1()
{
    InfoWord w{15, {}};
    int k = 0;
    for (int c = 0; c <= 5; ++c)
        w.at[k++] = {8, c};
    w.at[k++] = {8, 7};
    w.at[k++] = {8, 8};
    w.at[k++] = {7, 8};
    for (int r = 5; r >= 0; --r)
        w.at[k++] = {r, 8};
    return w;
}

InfoWord format_copy2(int size)
{
    InfoWord w{15, {}};
    int k = 0;
    for (int r = size - 1; r >= size - 7; --r)
        w.at[k++] = {r, 8};
    for (int c = size - 8; c <= size - 1; ++c)
        w.at[k++] = {8, c};
    return w;
}

InfoWord micro_format()
{
    InfoWord w{15, {}};
    int k = 0;
    for (int c = 1; c <= 8; ++c)
        w.at[k++] = {8, c};
    for (int r = 7; r >= 1; --r)
        w.at[k++] = {r, 8};
    return w;
}

// Version information copy 1 (upper right) or 2 (lower left).
InfoWord version_copy(int size, bool second)
{
    InfoWord w{18, {}};
    for (int k = 0; k < 18; ++k) {
        const int a = k / 3, b = size - 11 + k % 3;
        w.at[17 - k] = second ? Position{b, a} : Position{a, b};
    }
    return w;
}

// The format entry of a QR Code symbol, or -1.
int read_qr_format(int size)
{
    const InfoWord copies[2] = {format_copy1(), format_copy2(size)};
    const int words[2] = {read_word(copies[0]), read_word(copies[1])};
    for (const int mask : {kFormatMask, kModel1FormatMask}) {
        const Match m1 = match_word(words[0] ^ mask, formatDat, 0, 10);
        const Match m2 = match_word(words[1] ^ mask, formatDat, 0, 10);
        const Match m = better(m1, m2);
        if (m.entry < 0)
            continue;
        if (mask == kModel1FormatMask && m1.entry == m2.entry && m1.distance <= 2 && m2.distance <= 2) {
            qrDec.model1 = 1;
            return -1;
        }
        if (m.distance != 0)
            for (int k = 0; k < 2; ++k)
                mark_differences(copies[k], words[k] ^ mask, formatDat[size_t(m.entry)]);
        return m.entry;
    }
    return -1;
}

int read_micro_format()
{
    const InfoWord copy = micro_format();
    const int word = read_word(copy) ^ kMicroFormatMask;
    const Match m = match_word(word, formatDat, 0, 10);
    if (m.distance > 3)
        return -1;
    if (m.distance != 0)
        mark_differences(copy, word, formatDat[size_t(m.entry)]);
    return m.entry;
}

// The version information of versions 7 and up; false when unreadable or
// not the measured version.
bool read_version_information(int size, int version)
{
    const InfoWord copies[2] = {version_copy(size, false), version_copy(size, true)};
    const int words[2] = {read_word(copies[0]), read_word(copies[1])};
    const Match m1 = match_word(words[0], versionDat, 7, 12);
    const Match m2 = match_word(words[1], versionDat, 7, 12);
    const Match m = better(m1, m2);
    if (m.entry < 0) {
        qrDec.infoVersion = -1;
        return false;
    }
    for (int k = 0; k < 2; ++k)
        mark_differences(copies[k], words[k], versionDat[size_t(m.entry)]);
    qrDec.infoVersion = m.entry + 7;
    return qrDec.infoVersion == version;
}

// The placement walk: codewords into cw, their first bits into
// cwStartBitPos, every data module into datapos; the codewords read.
int walk_codewords(int size, int mask)
{
    const bool micro = qrDec.isMicro != 0;
    const int halfCodeword = qrHalfCodeword(micro, qrDec.version, qrDec.eccLevel);
    int bitpos = 0, codewords = 0, value = 0, bits = 0;
    qrPlacementWalk(micro, qrDec.version, size, [&](int r, int c) {
        if (bitpos >= DATAPOS_ENTRIES || codewords >= QR_MAX_CODEWORDS)
            return false;
        const int16_t pair[2] = {int16_t(r), int16_t(c)};
        std::memcpy(datapos + 4 * bitpos, pair, sizeof pair);
        if (bits == 0)
            cwStartBitPos[codewords] = bitpos;
        ++bitpos;
        value = value << 1 | (module_bit(r, c) ^ (qrDataMask(micro, mask, r, c) ? 1 : 0));
        ++bits;
        const bool half = codewords == halfCodeword;
        if (bits == 8 || (half && bits == 4)) {
            cw[codewords++] = half ? value << 4 : value;
            value = bits = 0;
        }
        return true;
    });
    return codewords;
}

// Whether the module whose centre the image shows at p reads dark in the
// symbol's own colours (a light module on a dark ground reads dark).
bool module_dark(MyFloatPoint p, unsigned threshold)
{
    const bool dark = bmp->Getpixel(unsigned(p.x + 0.5f), unsigned(p.y + 0.5f)) < threshold;
    return dark != (dvi->light_module_flag != 0);
}

}  // namespace

bool qrFunctionModule(int version, int size, int r, int c)
{
    if ((r < 9 && c < 9) || (r < 9 && c >= size - 8) || (r >= size - 8 && c < 9) || r == 6)
        return true;
    if (version >= 7 && ((c < 6 && r >= size - 11) || (r < 6 && c >= size - 11)))
        return true;
    const int n = algnPats[version - 1][0];
    const uint8_t *coords = algnPats[version - 1] + 1;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            if ((a == 0 && b == 0) || (a == 0 && b == n - 1) || (a == n - 1 && b == 0))
                continue;
            if (r >= coords[a] - 2 && r <= coords[a] + 2 && c >= coords[b] - 2 && c <= coords[b] + 2)
                return true;
        }
    return false;
}

bool qrDataMask(bool micro, int pattern, int i, int j)
{
    switch (micro ? kMicroMasks[pattern & 3] : pattern) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

int qrHalfCodeword(bool micro, int version, int eccLevel)
{
    return !micro ? -1 : version == 1 ? 2 : version == 3 ? (eccLevel == 0 ? 10 : 8) : -1;
}

bool qrTimingAlternates()
{
    dvi->measuredCentresValid = 0;
    const int size = GetQrSize();
    const unsigned threshold = bmp->GetThresh();
    int agree = 0, modules = 0;
    for (int k = 8; k <= size - 9; ++k)
        for (const MyFloatPoint p : {GetRealQRAddress(6, k), GetRealQRAddress(k, 6)}) {
            agree += module_dark(p, threshold) == (k % 2 == 0) ? 1 : 0;
            ++modules;
        }
    qrBudget.thresholdSamples += modules;
    return kTimingShare * float(modules) <= float(agree);
}

int qrDecode()
{
    const int size = GetQrSize();
    const int q = GetNumOfQzModules();
    if (size < 11 || size > 177 || size + 2 * q > DVI_MEASURED_GRID || inBuf == nullptr || outMsgBuf == nullptr ||
        datapos == nullptr || dvi == nullptr || bmp == nullptr)
        return 0;
    size_of_symbol = size;

    dvi->measuredCentresValid = 0;
    for (int r = -q; r < size + q; ++r)
        for (int c = -q; c < size + q; ++c)
            dvi->measuredCentres[r + q][c + q] = GetRealQRAddress(r, c);
    dvi->measuredCentresValid = 1;

    std::memset(inBuf, 0, IN_BUF_SIZE);
    const unsigned threshold = bmp->GetThresh();
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            if (module_dark(dvi->measuredCentres[r + q][c + q], threshold)) {
                const int index = r * size + c;
                inBuf[index >> 3] = static_cast<unsigned char>(inBuf[index >> 3] | (0x80 >> (index & 7)));
            }
        }
    qrDec.moduleBits = inBuf;
    qrDec.messageText = outMsgBuf;
    qrDec.symbolSize = size;

    if (qrDec.isMicro != 0) {
        const int entry = read_micro_format();
        if (entry < 0)
            return 0;
        const int s = entry >> 2;
        static const int firstSymbolNumber[5] = {0, 1, 3, 5, 8};
        if (qrDec.version < 1 || qrDec.version > 4 || s < firstSymbolNumber[qrDec.version - 1] ||
            s >= firstSymbolNumber[qrDec.version])
            return 0;
        qrDec.eccLevel = s == 2 || s == 4 || s == 6 ? 1 : s == 7 ? 2 : 0;
        qrDec.maskPattern = entry & 3;
        qrDec.infoVersion = qrDec.version;
    } else {
        qrDec.version = (size - 17) / 4;
        const int entry = read_qr_format(size);
        if (entry < 0)
            return 0;
        qrDec.eccLevel = (entry >> 3) ^ 1;
        qrDec.maskPattern = entry & 7;
        if (qrDec.version < 1 || qrDec.version > 40)
            return 0;
        if (qrDec.version < 7)
            qrDec.infoVersion = qrDec.version;
        else if (!read_version_information(size, qrDec.version))
            return 0;
    }

    const int codewords = walk_codewords(size, qrDec.maskPattern);
    const int dataCodewords = qrEccBlocks(codewords, qrDec.eccLevel);
    if (dataCodewords < 0)
        return 0;
    return qrDecodeSegments(dataCodewords) == 1 ? 1 : 0;
}
