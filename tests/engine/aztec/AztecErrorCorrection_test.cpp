// Reed-Solomon correction of the mode message and of the data codewords over
// the five fields of the symbology, against codewords from the reference
// encoder.

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/aztec/AztecErrorCorrection.h"
#include "tests/engine/aztec/AztecFixture.h"

namespace aztest {
namespace {

struct Block {
    int field, poly, data, check;
};

// GF(64), GF(256), GF(1024) and GF(4096) with their polynomials, block
// sizes of symbols that use them.
const Block kDataBlocks[] = {
    {64, 67, 10, 11},
    {256, 301, 40, 20},
    {1024, 1033, 100, 30},
    {4096, 4201, 300, 41},
};

class AztecCorrection : public AztecTest {
protected:
    // A random block of valid data codewords (never 0 or all ones) with its
    // check codewords, loaded as read.
    std::vector<int> load(const Block &b, std::mt19937 &rng)
    {
        std::uniform_int_distribution<int> value(1, b.field - 2);
        std::vector<int> data(static_cast<size_t>(b.data));
        for (int &v : data) v = value(rng);
        const std::vector<int> block = rsEncode(data, b.check, b.field, b.poly);
        AZTEC_SYMBOL &s = AztecSymbol;
        s.aztecDataCwds = static_cast<uint32_t>(b.data);
        s.aztecEccCwds = static_cast<uint16_t>(b.check);
        s.galoisField = static_cast<uint32_t>(b.field);
        s.primePoly = static_cast<uint32_t>(b.poly);
        s.cwBits = static_cast<uint16_t>(std::log2(b.field));
        for (size_t k = 0; k < block.size(); ++k) s.cwds[k] = block[k];
        return block;
    }

    // erasures data codewords read as 0 and errors other codewords changed
    // (data codewords never to 0 or all ones), all at distinct places.
    void damage(const Block &b, int errors, int erasures, std::mt19937 &rng)
    {
        const int n = b.data + b.check;
        std::vector<int> order(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) order[k] = k;
        std::shuffle(order.begin(), order.begin() + b.data, rng);
        for (int k = 0; k < erasures; ++k) AztecSymbol.cwds[order[k]] = 0;
        std::shuffle(order.begin() + erasures, order.end(), rng);
        std::uniform_int_distribution<int> value(1, b.field - 1);
        for (int k = erasures; k < erasures + errors; ++k) {
            int32_t &c = AztecSymbol.cwds[order[k]];
            const bool dataPlace = order[k] < b.data;
            int changed;
            do changed = c ^ value(rng);
            while (dataPlace && (changed == 0 || changed == b.field - 1));
            c = changed;
        }
    }

    bool holds(const std::vector<int> &block) const
    {
        for (size_t k = 0; k < block.size(); ++k)
            if (AztecSymbol.cwds[k] != block[k]) return false;
        return true;
    }
};

// The decoder accepts 2 errors + erasures up to the check codewords less the
// reserve: 2, or 4 when more than half the check count is erased.
TEST_F(AztecCorrection, DataCorrectedUpToTheReserveAndRefusedOneBeyond)
{
    std::mt19937 rng(2477);
    for (const Block &b : kDataBlocks) {
        SCOPED_TRACE(b.field);
        const int half = b.check / 2;
        const int t = (b.check - 2) / 2;
        const int maxErasures = b.check - 4 > half ? b.check - 4 : half;
        struct Case {
            int errors, erasures;
            bool corrected;
            int reserve;
        };
        const Case cases[] = {
            {0, 0, true, 2},
            {t, 0, true, 2},
            {t + 1, 0, false, 2},
            {0, maxErasures, true, maxErasures > half ? 4 : 2},
            {0, maxErasures + 1, false, 4},
            {(b.check - 2 - half) / 2, half, true, 2},
            {(b.check - 2 - half) / 2 + 1, half, false, 2},
            {(b.check - 4 - (half + 1)) / 2, half + 1, true, 4},
            {(b.check - 4 - (half + 1)) / 2 + 1, half + 1, false, 4},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.errors << " errors, " << c.erasures << " erasures");
            const std::vector<int> block = load(b, rng);
            damage(b, c.errors, c.erasures, rng);
            const std::vector<int> read(AztecSymbol.cwds, AztecSymbol.cwds + block.size());
            ASSERT_EQ(DoDataECC(&AztecSymbol), c.corrected ? 1 : 0);
            EXPECT_EQ(AztecSymbol.eccReserve, c.reserve);
            if (c.corrected) {
                EXPECT_TRUE(holds(block));
                EXPECT_EQ(AztecSymbol.errorsCorrected, c.errors);
                EXPECT_EQ(AztecSymbol.erasuresCorrected, static_cast<uint32_t>(c.erasures));
                EXPECT_TRUE(std::equal(read.begin(), read.end(), AztecSymbol.readCwds));
            } else {
                EXPECT_TRUE(std::equal(read.begin(), read.end(), AztecSymbol.cwds));
            }
        }
    }
}

TEST_F(AztecCorrection, AllOnesIsAnErasureInDataButNotInCheckCodewords)
{
    std::mt19937 rng(12);
    const Block b = kDataBlocks[3];
    const std::vector<int> block = load(b, rng);
    AztecSymbol.cwds[5] = 4095;
    ASSERT_EQ(DoDataECC(&AztecSymbol), 1);
    EXPECT_EQ(AztecSymbol.erasures[5], 1);
    EXPECT_EQ(AztecSymbol.erasuresCorrected, 1u);
    EXPECT_TRUE(holds(block));

    // A check codeword of all ones is an ordinary value.
    std::vector<int> data(static_cast<size_t>(b.data));
    for (int attempt = 0; attempt < 100000; ++attempt) {
        for (int &v : data) v = std::uniform_int_distribution<int>(1, 4094)(rng);
        const std::vector<int> withOnes = rsEncode(data, b.check, b.field, b.poly);
        if (std::find(withOnes.begin() + b.data, withOnes.end(), 4095) == withOnes.end()) continue;
        for (size_t k = 0; k < withOnes.size(); ++k) AztecSymbol.cwds[k] = withOnes[k];
        ASSERT_EQ(DoDataECC(&AztecSymbol), 1);
        EXPECT_EQ(AztecSymbol.erasuresCorrected, 0u);
        EXPECT_EQ(AztecSymbol.errorsCorrected, 0);
        return;
    }
    FAIL() << "no block with a check codeword of 4095";
}

TEST_F(AztecCorrection, CorrectedZeroDataCodewordIsNoDecode)
{
    // A true block whose data holds a 0 is corrected but not accepted.
    std::vector<int> data = {5, 0, 9, 17};
    const std::vector<int> block = rsEncode(data, 6, 64, 67);
    AztecSymbol.aztecDataCwds = 4;
    AztecSymbol.aztecEccCwds = 6;
    AztecSymbol.galoisField = 64;
    AztecSymbol.primePoly = 67;
    AztecSymbol.cwBits = 6;
    for (size_t k = 0; k < block.size(); ++k) AztecSymbol.cwds[k] = block[k];
    EXPECT_EQ(DoAztecECC(&AztecSymbol, 0), 1);
    EXPECT_EQ(DoDataECC(&AztecSymbol), 0);
}

// Six data codewords read as 0 with ten check codewords: the reserve is 4,
// leaving no room for any error.
TEST_F(AztecCorrection, SixErasuresOfTenChecksLeaveNoRoomForAnError)
{
    std::mt19937 rng(6);
    const Block b{64, 67, 11, 10};
    for (int errors : {0, 1}) {
        const std::vector<int> block = load(b, rng);
        damage(b, errors, 6, rng);
        EXPECT_EQ(DoDataECC(&AztecSymbol), errors == 0 ? 1 : 0);
        EXPECT_EQ(AztecSymbol.eccReserve, 4);
        if (errors == 0) {
            EXPECT_TRUE(holds(block));
        }
    }
}

// GF(16): the mode message has no reserve.
TEST_F(AztecCorrection, ModeMessagesCorrectedUpToHalfTheirCheckCodewords)
{
    struct Case {
        bool compact;
        int errors;
        bool corrected;
    };
    const Case cases[] = {
        {true, 1, true}, {true, 2, true}, {true, 3, false}, {false, 2, true}, {false, 3, true},
    };
    std::mt19937 rng(16);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.compact << " " << c.errors);
        const int nd = c.compact ? 2 : 4, nc = c.compact ? 5 : 6;
        std::vector<int> data(static_cast<size_t>(nd));
        for (int &v : data) v = std::uniform_int_distribution<int>(0, 15)(rng);
        const std::vector<int> block = rsEncode(data, nc, 16, 19);
        AztecSymbol.compact = c.compact;
        AztecSymbol.modeDataCwds = static_cast<uint16_t>(nd);
        AztecSymbol.modeEccCwds = static_cast<uint16_t>(nc);
        AztecSymbol.modeGaloisField = 16;
        AztecSymbol.modePrimePoly = 19;
        std::vector<int> places(block.size());
        for (size_t k = 0; k < places.size(); ++k) places[k] = static_cast<int>(k);
        std::shuffle(places.begin(), places.end(), rng);
        std::vector<int> read = block;
        for (int k = 0; k < c.errors; ++k) read[places[k]] ^= std::uniform_int_distribution<int>(1, 15)(rng);
        for (size_t k = 0; k < read.size(); ++k) AztecSymbol.modeCwds[k] = read[k];
        ASSERT_EQ(DoAztecECC(&AztecSymbol, 1), c.corrected ? 1 : 0);
        EXPECT_EQ(AztecSymbol.eccReserve, 0);
        const std::vector<int> now(AztecSymbol.modeCwds, AztecSymbol.modeCwds + read.size());
        EXPECT_EQ(now, c.corrected ? block : read);
        EXPECT_EQ(AztecSymbol.modeErrorsCorrected, c.corrected ? c.errors : 0);
    }
}

// Damage past the correction limit: the block is refused or, by a chance
// the reserve makes remote, corrected to the true data; never to other data.
TEST_F(AztecCorrection, RandomDamageBeyondTheLimitNeverGivesOtherData)
{
    std::mt19937 rng(1000);
    int refused = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const Block &b = kDataBlocks[trial % 4];
        const std::vector<int> block = load(b, rng);
        const int erasures = std::uniform_int_distribution<int>(0, b.check)(rng);
        const int reserve = erasures > b.check / 2 ? 4 : 2;
        const int least = std::max(0, (b.check - reserve - erasures) / 2 + 1);
        const int errors = std::uniform_int_distribution<int>(least, least + b.check / 2)(rng);
        damage(b, errors, erasures, rng);
        if (DoDataECC(&AztecSymbol) == 0) {
            ++refused;
            continue;
        }
        EXPECT_TRUE(holds(block)) << "trial " << trial;
    }
    EXPECT_GT(refused, 590);
}

}  // namespace
}  // namespace aztest
