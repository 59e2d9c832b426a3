// Symbols libzint encodes, read back module by module: the test's own walk
// of ISO/IEC 18004 (function patterns, format information, data masks,
// placement) takes the codewords out of zint's grid, and the block
// correction and segment decoding must give back what zint encoded. A block
// table entry that differs from the encoder's in blocks or error-correction
// codewords leaves a block whose syndromes are not zero.

#include <gtest/gtest.h>
#include <zint.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrErrorCorrection.h"
#include "engine/qr/QrSegments.h"
#include "tests/engine/qr/QrFixture.h"

namespace qrtest {
namespace {

// Alignment-pattern centre coordinates by version (ISO/IEC 18004 Annex E).
const std::vector<int> alignmentCentres[41] = {
    {}, {},
    {6, 18}, {6, 22}, {6, 26}, {6, 30}, {6, 34},
    {6, 22, 38}, {6, 24, 42}, {6, 26, 46}, {6, 28, 50}, {6, 30, 54}, {6, 32, 58}, {6, 34, 62},
    {6, 26, 46, 66}, {6, 26, 48, 70}, {6, 26, 50, 74}, {6, 30, 54, 78}, {6, 30, 56, 82}, {6, 30, 58, 86},
    {6, 34, 62, 90},
    {6, 28, 50, 72, 94}, {6, 26, 50, 74, 98}, {6, 30, 54, 78, 102}, {6, 28, 54, 80, 106}, {6, 32, 58, 84, 110},
    {6, 30, 58, 86, 114}, {6, 34, 62, 90, 118},
    {6, 26, 50, 74, 98, 122}, {6, 30, 54, 78, 102, 126}, {6, 26, 52, 78, 104, 130}, {6, 30, 56, 82, 108, 134},
    {6, 34, 60, 86, 112, 138}, {6, 30, 58, 86, 114, 142}, {6, 34, 62, 90, 118, 146},
    {6, 30, 54, 78, 102, 126, 150}, {6, 24, 50, 76, 102, 128, 154}, {6, 28, 54, 80, 106, 132, 158},
    {6, 32, 58, 84, 110, 136, 162}, {6, 26, 54, 82, 110, 138, 166}, {6, 30, 58, 86, 114, 142, 170},
};

// Encodes QR Code and Micro QR symbols with libzint, rebuilds each module grid from zint's raster
// and reads it back with the test's own walk. That walk takes the level and mask from the format
// information, skips function modules, and unmasks the data bits into codewords along the
// two-column zigzag. The fixture copies those codewords, each codeword's first walk entry and
// every walked module into the decoder's shared state. Block correction runs on that state next,
// then segment decoding, so correct must come before qrDecodeSegments and before any check of
// errormods. The tests cover versions 1 to 40 at all four levels with errors up to and past each
// block's capacity, every Micro QR symbol and level, and Kanji, ECI, GS1 and Structured Append
// data.
struct Read {
    int level = -1;
    std::vector<int> codewords;
    std::vector<int> startBits;                   // first walk entry of each codeword
    std::vector<std::pair<int, int>> walk;        // module of every data bit
};

// i is the row and j the column as readSymbol calls it, and any mask value above 6 falls to
// pattern 7. A data bit is the module's darkness XOR this condition: under mask 0 at (0,0) the
// condition holds, so a dark module reads 0.
bool maskCondition(int mask, int i, int j)
{
    switch (mask) {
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

// Micro QR has a single finder, with timing along row 0 and column 0, so a 9 by 9 corner covers
// finder, separator and format bits.
bool isFunctionModule(bool micro, int version, int size, int r, int c)
{
    if (micro)
        return r == 0 || c == 0 || (r < 9 && c < 9);
    // The top-left 9 by 9 corner and the 8-wide top-right and bottom-left corners cover finders,
    // separators and format bits. Row and column 6 carry timing.
    if ((r < 9 && c < 9) || (r < 9 && c >= size - 8) || (r >= size - 8 && c < 9) || r == 6 || c == 6)
        return true;
    // Version information fills 6 by 3 blocks beside the top-right and bottom-left finders from
    // version 7 on.
    if (version >= 7 && ((r < 6 && c >= size - 11) || (c < 6 && r >= size - 11)))
        return true;
    // Alignment patterns sit at every pair of listed centres. For version 2 ({6, 18}) the only
    // pair kept is (18, 18), so rows and columns 16 to 20 are marked.
    const std::vector<int> &centres = alignmentCentres[version];
    const int last = static_cast<int>(centres.size()) - 1;
    for (int a = 0; a <= last; ++a)
        for (int b = 0; b <= last; ++b) {
            // These three pairs fall on the finder corners, which hold no alignment pattern.
            if ((a == 0 && b == 0) || (a == 0 && b == last) || (a == last && b == 0))
                continue;
            if (std::abs(r - centres[static_cast<size_t>(a)]) <= 2 && std::abs(c - centres[static_cast<size_t>(b)]) <= 2)
                return true;
        }
    return false;
}

// What to ask libzint for.
struct Spec {
    int symbology = BARCODE_QRCODE;
    std::string data;
    int level = 0;  // 0 L ... 3 H
    int version = 1;
    int inputMode = DATA_MODE;
    int eci = 0;
    int appendIndex = 0, appendCount = 0;
    std::string appendId;
};

// zint's module grid (row-major, true = dark), from its raster at one pixel
// per module without quiet zones.
struct Grid {
    int size = 0;
    std::vector<bool> dark;
    bool at(int r, int c) const { return dark[static_cast<size_t>(r * size + c)]; }
};

// option_1 is level + 1 because zint numbers L to H from 1. A failed encode adds a failure and
// returns a grid of size 0, which correct then rejects by its size check.
Grid encode(const Spec &spec)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> z(ZBarcode_Create(), ZBarcode_Delete);
    z->symbology = spec.symbology;
    z->option_1 = spec.level + 1;
    z->option_2 = spec.version;
    z->input_mode = spec.inputMode;
    z->eci = spec.eci;
    z->scale = 0.5f;
    z->output_options = BARCODE_NO_QUIET_ZONES;
    // Structured Append is set only for two or more symbols, so specs without append fields leave
    // zint's defaults.
    if (spec.appendCount >= 2) {
        z->structapp.index = spec.appendIndex;
        z->structapp.count = spec.appendCount;
        std::memcpy(z->structapp.id, spec.appendId.c_str(), spec.appendId.size());
    }
    const int rc = ZBarcode_Encode_and_Buffer(z.get(), reinterpret_cast<const unsigned char *>(spec.data.data()),
                                              static_cast<int>(spec.data.size()), 0);
    Grid grid;
    if (rc >= ZINT_ERROR) {
        ADD_FAILURE() << "zint: " << z->errtxt;
        return grid;
    }
    EXPECT_EQ(z->bitmap_width, z->width);
    EXPECT_EQ(z->bitmap_height, z->rows);
    grid.size = z->rows;
    for (int r = 0; r < z->rows; ++r)
        for (int c = 0; c < z->width; ++c)
            grid.dark.push_back(z->bitmap[3 * (r * z->bitmap_width + c)] < 128);
    return grid;
}

Read readSymbol(const Grid &grid, bool micro, int version)
{
    const int size = grid.size;
    auto dark = [&](int r, int c) { return grid.at(r, c); };
    Read read;
    int word = 0;
    int mask;
    // The Micro QR format word is 15 bits: row 8 columns 1 to 8, then column 8 rows 7 up to 1,
    // XORed with 0x4445.
    if (micro) {
        for (int c = 1; c <= 8; ++c)
            word = word << 1 | (dark(8, c) ? 1 : 0);
        for (int r = 7; r >= 1; --r)
            word = word << 1 | (dark(r, 8) ? 1 : 0);
        word ^= 0x4445;
        // The top three bits give the symbol number: 2, 4 and 6 are M2-M, M3-M and M4-M, and 7 is
        // M4-Q. The next two bits pick among masks 1, 4, 6 and 7.
        const int symbolNumber = word >> 12;
        read.level = symbolNumber == 2 || symbolNumber == 4 || symbolNumber == 6 ? 1 : symbolNumber == 7 ? 2 : 0;
        static const int microMasks[4] = {1, 4, 6, 7};
        mask = microMasks[(word >> 10) & 3];
    } else {
        // The QR format word is row 8 columns 0 to 5, 7 and 8, then column 8 rows 7 and 5 up to 0,
        // skipping the timing modules at index 6.
        for (int c = 0; c <= 5; ++c)
            word = word << 1 | (dark(8, c) ? 1 : 0);
        word = word << 1 | (dark(8, 7) ? 1 : 0);
        word = word << 1 | (dark(8, 8) ? 1 : 0);
        word = word << 1 | (dark(7, 8) ? 1 : 0);
        for (int r = 5; r >= 0; --r)
            word = word << 1 | (dark(r, 8) ? 1 : 0);
        word ^= 0x5412;
        // XOR with 1 maps level bits 01, 00, 11, 10 to 0, 1, 2, 3. For example, 00 gives 1 (M).
        read.level = (word >> 13) ^ 1;  // level bits 01 L, 00 M, 11 Q, 10 H
        mask = (word >> 10) & 7;
    }
    // Micro QR M1 and M3 end their data in a 4-bit codeword.
    const int halfCodeword = !micro ? -1 : version == 1 ? 2 : version == 3 ? (read.level == 0 ? 10 : 8) : -1;
    int value = 0, bits = 0;
    bool upward = true;
    // Column pairs run right to left. In QR, the pair that would contain timing column 6 moves to
    // 5 and 4, so the pairs end at 1 and 0. In Micro QR, x stops at 2 because column 0 is timing.
    for (int x = size - 1; x > 0; x -= 2) {
        if (!micro && x == 6)
            x = 5;
        for (int k = 0; k < size; ++k) {
            const int r = upward ? size - 1 - k : k;
            // In each row the right column of the pair is read before the left, and the direction
            // flips after every pair.
            for (int c = x; c >= x - 1; --c) {
                if (isFunctionModule(micro, version, size, r, c))
                    continue;
                // startBits keeps the walk index of each codeword's first bit, which correct
                // copies to cwStartBitPos.
                if (bits == 0)
                    read.startBits.push_back(static_cast<int>(read.walk.size()));
                read.walk.push_back({r, c});
                value = value << 1 | ((dark(r, c) != maskCondition(mask, r, c)) ? 1 : 0);
                ++bits;
                const bool half = static_cast<int>(read.codewords.size()) == halfCodeword;
                if (bits == 8 || (half && bits == 4)) {
                    // The half codeword keeps its nibble in the high four bits.
                    read.codewords.push_back(half ? value << 4 : value);
                    value = bits = 0;
                }
            }
        }
        upward = !upward;
    }
    // The remainder bits opened an entry in startBits without completing a codeword. Popping it
    // keeps startBits the same length as codewords.
    if (bits != 0)
        read.startBits.pop_back();  // remainder bits make no codeword
    return read;
}

class QrZintSymbols : public QrTest {
protected:
    // Encodes, reads back and corrects; the data codewords, or -1.
    int correct(const Spec &spec, bool micro, int version, int level)
    {
        const Grid grid = encode(spec);
        // The expected side is 9 + 2v modules for Micro QR and 17 + 4v for QR, so version 1 is 21
        // and M1 is 11.
        if (grid.size != (micro ? 9 + 2 * version : 17 + 4 * version)) {
            ADD_FAILURE() << "symbol of " << grid.size << " modules";
            return -1;
        }
        read = readSymbol(grid, micro, version);
        EXPECT_EQ(read.level, level);
        qrDec.version = version;
        qrDec.isMicro = micro ? 1 : 0;
        for (size_t i = 0; i < read.codewords.size(); ++i) {
            cw[i] = read.codewords[i];
            cwStartBitPos[i] = read.startBits[i];
        }
        // Every data module is registered so that corrected codewords can be reported as module
        // positions in errormods.
        for (size_t k = 0; k < read.walk.size(); ++k)
            setWalk(static_cast<int>(k), read.walk[k].first, read.walk[k].second);
        // The result is the number of data codewords, or a negative value when a block cannot be
        // corrected.
        return qrEccBlocks(static_cast<int>(read.codewords.size()), read.level);
    }

    std::string decodeAll(const Spec &spec, bool micro, int version, int level)
    {
        const int count = correct(spec, micro, version, level);
        if (count < 0)
            return "<correction failed>";
        return qrDecodeSegments(count) == 1 ? messageBytes() : "<no decode>";
    }

    Read read;
};

Spec qrSpec(const std::string &text, int version, int level, bool micro = false)
{
    Spec spec;
    spec.symbology = micro ? BARCODE_MICROQR : BARCODE_QRCODE;
    spec.data = text;
    spec.level = level;
    spec.version = version;
    return spec;
}

// Errors the block corrects: (ecc - p) / 2 with the miscorrection reserve p.
int correctable(bool micro, int ecc)
{
    // p is ecc's low bit plus 2 when ecc is below 10, or exactly 10 in QR. So ecc 7 allows 2
    // errors, 10 allows 4 in QR and 5 in Micro QR, 30 allows 15, and M1's 2 allows none.
    const bool reserveTwo = ecc < 10 || (ecc == 10 && !micro);
    return (ecc - ((ecc & 1) + (reserveTwo ? 2 : 0))) / 2;
}

TEST_F(QrZintSymbols, EveryVersionAndLevelCorrectsToCapacityAndDecodes)
{
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level) {
            const std::string text = version < 4 ? "QR 18004" : "QR 18004 Verify-123 abc";
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << level);
            const Spec spec = qrSpec(text, version, level);
            // An entry holds the block count, then the error-correction codewords per block.
            // Version 1-L has 26 codewords in 1 block of 7, leaving 19 data codewords.
            const int nb = blocks[version - 1].level[level][0];
            const int ecc = blocks[version - 1].level[level][1];
            const int dataTotal = blocks[version - 1].total - nb * ecc;
            ASSERT_EQ(correct(spec, false, version, level), dataTotal);
            ASSERT_EQ(qrDecodeSegments(dataTotal), 1);
            EXPECT_EQ(messageBytes(), text);
            EXPECT_EQ(qrDec.eccMargin, ecc);

            // Every block at its capacity, then one block past it.
            const Interleaved layout = interleave(std::vector<int>(static_cast<size_t>(dataTotal)), nb, ecc);
            const int t = correctable(false, ecc);
            for (int b = 0; b < nb; ++b)
                for (int k = 0; k < t; ++k)
                    cw[layout.positions[static_cast<size_t>(b)][static_cast<size_t>(k)]] ^= 0x5A;
            // The counter is cleared first because the check below counts only this correction's
            // modules.
            nummoderrors = 0;
            ASSERT_EQ(qrEccBlocks(blocks[version - 1].total, level), dataTotal);
            ASSERT_EQ(qrDecodeSegments(dataTotal), 1);
            EXPECT_EQ(messageBytes(), text);
            EXPECT_EQ(qrDec.eccMargin, ecc - 2 * t);
            EXPECT_EQ(nummoderrors, std::min(4 * t * nb, QR_ERROR_MODULES));  // 0x5A has four bits set
            // One more codeword error in block 0 takes it past capacity, so correction must
            // refuse.
            cw[layout.positions[0][static_cast<size_t>(t)]] ^= 0x33;
            EXPECT_EQ(qrEccBlocks(blocks[version - 1].total, level), -1);
        }
}

TEST_F(QrZintSymbols, MicroQrEverySymbolAndLevel)
{
    const struct {
        int version, level;
        const char *text;
    } cases[] = {
        {1, 0, "12345"}, {2, 0, "AB12"}, {2, 1, "AB12"}, {3, 0, "Micro3"}, {3, 1, "Micro3"},
        {4, 0, "MicroQR4"}, {4, 1, "MicroQR4"}, {4, 2, "MicroQR4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "M" << c.version << " level " << c.level);
        EXPECT_EQ(decodeAll(qrSpec(c.text, c.version, c.level, true), true, c.version, c.level), c.text);
        EXPECT_EQ(qrDec.eccMargin, micro_qr_blocks[c.version - 1].level[c.level][1]);
        // A single codeword error: corrected from M2 on, refused by M1.
        const bool corrects = c.version > 1;
        // 0x21 flips the codeword's third and eighth bits counted from the most significant. Those
        // are walk entries startBits[0] + 2 and + 7, which is what errormods must name.
        cw[0] ^= 0x21;
        nummoderrors = 0;
        const int count = qrEccBlocks(micro_qr_blocks[c.version - 1].total, c.level);
        EXPECT_EQ(count >= 0, corrects);
        if (corrects) {
            ASSERT_EQ(qrDecodeSegments(count), 1);
            EXPECT_EQ(messageBytes(), c.text);
            EXPECT_EQ(nummoderrors, 2);
            EXPECT_EQ(errormods[0].row, read.walk[static_cast<size_t>(read.startBits[0] + 2)].first);
            EXPECT_EQ(errormods[1].column, read.walk[static_cast<size_t>(read.startBits[0] + 7)].second);
        }
    }
}

TEST_F(QrZintSymbols, KanjiEciGs1AndStructuredAppend)
{
    // UTF-8 "点茗" goes to Kanji mode; the decoder gives its Shift JIS bytes.
    Spec kanji = qrSpec("\xE7\x82\xB9\xE8\x8C\x97", 1, 1);
    kanji.inputMode = UNICODE_MODE;
    EXPECT_EQ(decodeAll(kanji, false, 1, 1), "\x93\x5F\xE4\xAA");
    EXPECT_EQ(numKanjiIndexes, 1);

    Spec eci = qrSpec("\xC3\xA9t\xC3\xA9", 2, 1);
    eci.eci = 26;
    EXPECT_EQ(decodeAll(eci, false, 2, 1), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(qrDec.eci, 26);

    Spec gs1 = qrSpec("[01]09501101530003[10]AB12[17]140704", 3, 1);
    gs1.inputMode = GS1_MODE;
    // FNC1 in first position shows as a leading GS. Variable-length AI 10 is ended by a GS before
    // AI 17.
    EXPECT_EQ(decodeAll(gs1, false, 3, 1), "\x1D" "0109501101530003" "10AB12\x1D" "17140704");
    EXPECT_EQ(gs1FuncFlag, 1);

    Spec appended = qrSpec("PART TWO", 2, 0);
    appended.appendIndex = 2;
    appended.appendCount = 3;
    appended.appendId = "77";
    EXPECT_EQ(decodeAll(appended, false, 2, 0), "PART TWO");
    EXPECT_EQ(qrDec.saPosition, 2);
    EXPECT_EQ(qrDec.saCount, 3);
    EXPECT_EQ(qrDec.saParity, 77);
}

}  // namespace
}  // namespace qrtest
