#include "engine/qr/QrErrorCorrection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/qr/QrDecodeState.h"
#include "tests/engine/qr/QrFixture.h"

namespace qrtest {
namespace {

const QrBlockEntry &entryOf(bool micro, int version)
{
    return micro ? micro_qr_blocks[version - 1] : blocks[version - 1];
}

// Data modules of a QR Code symbol: all modules less the finder patterns with
// their separators, the timing patterns, the alignment patterns (those on the
// timing patterns share 5 modules with them), the format information with
// its dark module, and from version 7 the version information.
int qrDataModules(int version)
{
    const int size = 17 + 4 * version;
    const int perSide = version == 1 ? 0 : version / 7 + 2;
    const int alignment = perSide == 0 ? 0 : (perSide * perSide - 3) * 25 - 2 * (perSide - 2) * 5;
    const int function = 3 * 64 + 2 * (size - 16) + alignment + 31 + (version >= 7 ? 36 : 0);
    return size * size - function;
}

TEST(QrBlockTable, TotalCodewordsFollowFromTheModuleCount)
{
    for (int version = 1; version <= 40; ++version) {
        const int modules = qrDataModules(version);
        SCOPED_TRACE(version);
        EXPECT_EQ(blocks[version - 1].total, modules / 8);
        // Remainder bits of the standard: 0, 7, 0, 3, 4, 3, 0 by version range.
        const int remainder = version == 1 ? 0 : version <= 6 ? 7 : version <= 13 ? 0 : version <= 20 ? 3
                            : version <= 27 ? 4 : version <= 34 ? 3 : 0;
        EXPECT_EQ(modules % 8, remainder);
    }
    // Micro QR: the finder with its separator, two timing patterns and 15
    // format modules; M1 and M3 end in a 4-bit codeword.
    for (int version = 1; version <= 4; ++version) {
        const int size = 9 + 2 * version;
        const int bits = size * size - 64 - 2 * (size - 8) - 15;
        SCOPED_TRACE(version);
        EXPECT_EQ(micro_qr_blocks[version - 1].total, (bits + 7) / 8);
        EXPECT_EQ(bits % 8, version % 2 == 1 ? 4 : 0);
    }
}

TEST(QrBlockTable, EveryLevelLeavesDataAndFitsTheBuffers)
{
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level) {
            const int nb = blocks[version - 1].level[level][0];
            const int ecc = blocks[version - 1].level[level][1];
            const int dataTotal = blocks[version - 1].total - nb * ecc;
            SCOPED_TRACE(version * 10 + level);
            EXPECT_GE(nb, 1);
            EXPECT_LE(nb, QR_MAX_BLOCKS);
            EXPECT_LE(ecc, 30);
            EXPECT_GT(dataTotal, 0);
            EXPECT_LE(dataTotal, QR_MAX_DATA_CODEWORDS);
        }
    // The standard's figures the tables are written from.
    const QrBlockEntry &v1 = blocks[0];
    EXPECT_EQ(v1.total, 26);
    EXPECT_EQ(v1.level[0][1], 7);
    EXPECT_EQ(v1.level[3][1], 17);
    const QrBlockEntry &v40 = blocks[39];
    EXPECT_EQ(v40.total, 3706);
    EXPECT_EQ(v40.level[0][0], 25);
    EXPECT_EQ(v40.level[1][0], 49);
    EXPECT_EQ(v40.level[1][1], 28);
    EXPECT_EQ(v40.level[3][0], 81);
    // 5-Q: 2 blocks (33, 15) and 2 blocks (34, 16); 14-L: 3 x (145, 115) and (146, 116).
    EXPECT_EQ(blocks[4].level[2][0], 4);
    EXPECT_EQ(blocks[4].total - 4 * blocks[4].level[2][1], 62);
    EXPECT_EQ(blocks[13].total - 4 * blocks[13].level[0][1], 461);
    // M1 detects only, M2 has no Q, M4 has three levels, nothing has H.
    EXPECT_EQ(micro_qr_blocks[0].level[0][1], 2);
    EXPECT_EQ(micro_qr_blocks[0].level[1][0], 0);
    EXPECT_EQ(micro_qr_blocks[1].level[2][0], 0);
    EXPECT_EQ(micro_qr_blocks[3].level[2][1], 14);
    for (const QrBlockEntry &m : micro_qr_blocks)
        EXPECT_EQ(m.level[3][0], 0);
}

TEST(QrErrorCorrection, CheckWhichBitNumbersTheBitsFromTheTop)
{
    uint8_t out[8];
    CheckWhichBit(out, 0x81);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 8}));
    CheckWhichBit(out, 0x3C);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{0, 0, 3, 4, 5, 6, 0, 0}));
}

class QrBlocks : public QrTest {
protected:
    // A symbol of random data codewords in cw; its blocks are kept.
    Interleaved makeSymbol(bool micro, int version, int level, unsigned seed)
    {
        qrDec.isMicro = micro ? 1 : 0;
        qrDec.version = version;
        const QrBlockEntry &e = entryOf(micro, version);
        nb = e.level[level][0];
        ecc = e.level[level][1];
        total = e.total;
        std::mt19937 random(seed);
        std::vector<int> dataCodewords(static_cast<size_t>(total - nb * ecc));
        for (int &d : dataCodewords)
            d = static_cast<int>(random() & 0xFF);
        Interleaved symbol = interleave(dataCodewords, nb, ecc);
        for (size_t i = 0; i < symbol.codewords.size(); ++i)
            cw[i] = symbol.codewords[i];
        expected = dataCodewords;
        return symbol;
    }

    // count errors at distinct random codewords of block b.
    void spoil(const Interleaved &symbol, int b, int count, std::mt19937 &random)
    {
        std::vector<int> where = symbol.positions[static_cast<size_t>(b)];
        std::shuffle(where.begin(), where.end(), random);
        for (int k = 0; k < count; ++k)
            cw[where[static_cast<size_t>(k)]] ^= static_cast<int>(random() % 255 + 1);
    }

    std::vector<int> dataOut(int count) const { return std::vector<int>(data, data + count); }

    int nb = 0, ecc = 0, total = 0;
    std::vector<int> expected;
};

TEST_F(QrBlocks, CleanSymbolKeepsItsCodewordsAndFullMargin)
{
    const Interleaved symbol = makeSymbol(false, 5, 2, 1);
    ASSERT_EQ(qrEccBlocks(total, 2), 62);
    EXPECT_EQ(dataOut(62), expected);
    EXPECT_EQ(std::vector<int>(corrcw, corrcw + total), symbol.codewords);
    EXPECT_EQ(qrDec.numCodewords, 134);
    EXPECT_EQ(qrDec.numBlocks, 4);
    EXPECT_EQ(qrDec.eccPerBlock, 18);
    EXPECT_EQ(qrDec.eccMargin, 18);
    EXPECT_EQ(nummoderrors, 0);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(numErrorInBlock[b], 0);
}

// Correctable errors per block: (ecc - p) / 2 with p the codewords held back
// against miscorrection: (ecc & 1) + 2 below 10 codewords and at 10 in QR
// Code, else ecc & 1.
struct Capacity {
    bool micro;
    int version, level, ecc, correctable;
};

const Capacity capacities[] = {
    {false, 1, 0, 7, 2},   {false, 1, 1, 10, 4}, {false, 1, 2, 13, 6}, {false, 1, 3, 17, 8},
    {false, 2, 0, 10, 4},  {false, 3, 0, 15, 7}, {false, 5, 2, 18, 9}, {false, 7, 3, 26, 13},
    {false, 14, 0, 30, 15}, {false, 40, 3, 30, 15},
    {true, 1, 0, 2, 0},    {true, 2, 0, 5, 1},   {true, 2, 1, 6, 2},   {true, 3, 0, 6, 2},
    {true, 3, 1, 8, 3},    {true, 4, 0, 8, 3},   {true, 4, 1, 10, 5},  {true, 4, 2, 14, 7},
};

TEST_F(QrBlocks, CorrectsEveryBlockUpToItsCapacity)
{
    unsigned seed = 10;
    for (const Capacity &c : capacities) {
        SCOPED_TRACE(testing::Message() << (c.micro ? "M" : "") << c.version << " level " << c.level);
        const Interleaved symbol = makeSymbol(c.micro, c.version, c.level, ++seed);
        ASSERT_EQ(ecc, c.ecc);
        std::mt19937 random(seed);
        for (int b = 0; b < nb; ++b)
            spoil(symbol, b, c.correctable, random);
        nummoderrors = 0;
        ASSERT_EQ(qrEccBlocks(total, c.level), total - nb * ecc);
        EXPECT_EQ(dataOut(total - nb * ecc), expected);
        EXPECT_EQ(std::vector<int>(corrcw, corrcw + total), symbol.codewords);
        for (int b = 0; b < nb; ++b)
            EXPECT_EQ(numErrorInBlock[b], c.correctable);
        EXPECT_EQ(qrDec.eccMargin, ecc - 2 * c.correctable);
        EXPECT_EQ(qrGetCorrectedCwdCnt(), c.correctable);
    }
}

TEST_F(QrBlocks, RefusesOneErrorPastCapacityInAnyBlock)
{
    unsigned seed = 100;
    for (const Capacity &c : capacities) {
        SCOPED_TRACE(testing::Message() << (c.micro ? "M" : "") << c.version << " level " << c.level);
        const Interleaved symbol = makeSymbol(c.micro, c.version, c.level, ++seed);
        std::mt19937 random(seed);
        spoil(symbol, nb - 1, c.correctable + 1, random);
        EXPECT_EQ(qrEccBlocks(total, c.level), -1);
    }
}

// Past its capacity a block is refused, never miscorrected, as long as the
// received word stays farther than the capacity from every other codeword:
// up to ecc - capacity errors.
TEST_F(QrBlocks, NeverReportsAWrongCorrectionAsGood)
{
    std::mt19937 random(7);
    for (const Capacity &c : capacities) {
        for (int errors = c.correctable + 1; errors <= c.ecc - c.correctable; ++errors)
            for (int trial = 0; trial < 20; ++trial) {
                SCOPED_TRACE(testing::Message() << c.version << "/" << c.level << " errors " << errors);
                const Interleaved symbol = makeSymbol(c.micro, c.version, c.level, random());
                spoil(symbol, static_cast<int>(random() % static_cast<unsigned>(nb)), errors, random);
                ASSERT_EQ(qrEccBlocks(total, c.level), -1);
            }
    }
}

TEST_F(QrBlocks, ExtraCodewordOfALongBlockIsTakenAfterTheShortBlocksAndMarksItsModules)
{
    // 5-Q: blocks 0 and 1 hold 15 data codewords, 2 and 3 hold 16; the 16th
    // data codewords of blocks 2 and 3 stand at 60 and 61, after 15 x 4.
    const Interleaved symbol = makeSymbol(false, 5, 2, 3);
    EXPECT_EQ(symbol.positions[2][15], 60);
    EXPECT_EQ(symbol.positions[3][15], 61);
    for (int s = 0; s < total; ++s) {
        cwStartBitPos[s] = 8 * s;
        for (int bit = 0; bit < 8; ++bit)
            setWalk(8 * s + bit, s, bit);
    }
    cw[60] ^= 0x81;
    cw[62 + 4 * 5 + 1] ^= 0x10;  // error-correction codeword 5 of block 1
    ASSERT_EQ(qrEccBlocks(total, 2), 62);
    EXPECT_EQ(dataOut(62), expected);
    EXPECT_EQ(numErrorInBlock[1], 1);
    EXPECT_EQ(numErrorInBlock[2], 1);
    ASSERT_EQ(nummoderrors, 3);
    std::set<std::pair<int, int>> marked;
    for (int k = 0; k < nummoderrors; ++k)
        marked.insert({errormods[k].row, errormods[k].column});
    EXPECT_EQ(marked, (std::set<std::pair<int, int>>{{83, 3}, {60, 0}, {60, 7}}));
    EXPECT_EQ(qrDec.eccMargin, 16);
}

TEST_F(QrBlocks, ErrorModuleListStopsWhenFull)
{
    const Interleaved symbol = makeSymbol(false, 40, 3, 5);
    for (int s = 0; s < total; ++s)
        cwStartBitPos[s] = 8 * s;
    // Every bit of 15 codewords in each of the 81 blocks: 9,720 modules.
    for (int b = 0; b < nb; ++b)
        for (int k = 0; k < 15; ++k)
            cw[symbol.positions[static_cast<size_t>(b)][static_cast<size_t>(k)]] ^= 0xFF;
    ASSERT_EQ(qrEccBlocks(total, 3), 1276);
    EXPECT_EQ(dataOut(1276), expected);
    EXPECT_EQ(nummoderrors, QR_ERROR_MODULES);
}

TEST_F(QrBlocks, RefusesWhatTheSymbolDoesNotHave)
{
    makeSymbol(false, 1, 0, 9);
    EXPECT_EQ(qrEccBlocks(total - 1, 0), -1);
    EXPECT_EQ(qrEccBlocks(total, 4), -1);
    EXPECT_EQ(qrEccBlocks(total, -1), -1);
    makeSymbol(true, 1, 0, 9);
    EXPECT_EQ(qrEccBlocks(5, 1), -1);  // M1 has no level M
    qrDec.version = 5;
    EXPECT_EQ(qrEccBlocks(5, 0), -1);
    qrDec.isMicro = 0;
    qrDec.version = 41;
    EXPECT_EQ(qrEccBlocks(3706, 0), -1);
    qrDec.version = 0;
    EXPECT_EQ(qrEccBlocks(26, 0), -1);
}

// Random codewords in every symbol: refused or corrected, never a read or
// write outside the buffers.
TEST_F(QrBlocks, RandomCodewordsStayInsideTheBuffers)
{
    std::mt19937 random(99);
    for (int s = 0; s < QR_MAX_CODEWORDS; ++s)
        cwStartBitPos[s] = static_cast<int>(random() % (DATAPOS_ENTRIES + 100));
    for (int version = 1; version <= 44; ++version)
        for (int level = 0; level < 4; ++level) {
            const bool micro = version > 40;
            qrDec.isMicro = micro ? 1 : 0;
            qrDec.version = micro ? version - 40 : version;
            const int total = entryOf(micro, qrDec.version).total;
            for (int i = 0; i < total; ++i)
                cw[i] = static_cast<int32_t>(random());
            const int count = qrEccBlocks(total, level);
            EXPECT_LE(count, QR_MAX_DATA_CODEWORDS);
            EXPECT_LE(nummoderrors, QR_ERROR_MODULES);
        }
}

TEST_F(QrBlocks, MicroQrM1DetectsButCorrectsNothing)
{
    const Interleaved symbol = makeSymbol(true, 1, 0, 4);
    ASSERT_EQ(qrEccBlocks(5, 0), 3);
    EXPECT_EQ(dataOut(3), expected);
    EXPECT_EQ(qrDec.eccMargin, 2);
    for (int s = 0; s < 5; ++s) {
        makeSymbol(true, 1, 0, 4);
        cw[s] ^= 0x40;
        EXPECT_EQ(qrEccBlocks(5, 0), -1) << s;
    }
}

}  // namespace
}  // namespace qrtest
