// GF(929) error and erasure correction on codewords made by an independent
// encoder whose check codewords make the polynomial vanish at 3^1 .. 3^k.

#include "engine/stacked/ReedSolomon929.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/StackedReference.h"

namespace {

class Gf929Test : public ::testing::Test {
protected:
    // Fills the GF(929) power and log tables before each test; TablesHoldThePowersOfThree reads
    // them directly.
    void SetUp() override { InitLogTables(); }

    // n codewords: n - k data codewords of the seed, then k check codewords.
    static std::vector<int32_t> codeword(int n, int k, int seed)
    {
        std::vector<int> data;
        for (int i = 0; i < n - k; ++i)
            data.push_back((seed * 37 + i * 101 + i * i) % 929);
        const std::vector<int> check = qmtest::gf929CheckCodewords(data, k);
        std::vector<int32_t> out(data.begin(), data.end());
        out.insert(out.end(), check.begin(), check.end());
        return out;
    }

    // Runs the correction; result, errata count and the corrected array.
    struct Outcome {
        int result;
        int errata;
        std::vector<int32_t> codewords;
    };
    // The codewords are taken by value, so the caller's vector stays as it was and the corrected
    // copy comes back in codewords; with no erasures an empty vector's data pointer is passed with
    // a count of 0.
    static Outcome correct(std::vector<int32_t> c, int k, const std::vector<int32_t> &erasures = {})
    {
        Outcome o{0, 0, {}};
        // As the tests below use it, dcdecc returns 1 when it corrected or found nothing to
        // correct and 0 when it refused, and it writes the number of errata it fixed.
        o.result = dcdecc(c.data(), static_cast<int>(c.size()), k, erasures.data(), static_cast<int>(erasures.size()),
                          &o.errata);
        o.codewords = c;
        return o;
    }
};

TEST_F(Gf929Test, TablesHoldThePowersOfThree)
{
    EXPECT_EQ(gfPwr[0], 1);
    EXPECT_EQ(gfPwr[1], 3);
    EXPECT_EQ(gfPwr[6], 729);
    // 3^7 = 2187 reduces to 2187 - 2 x 929 = 329.
    EXPECT_EQ(gfPwr[7], 2187 % 929);
    EXPECT_EQ(gfLog[3], 1);
    EXPECT_EQ(gfLog[729], 6);
    // 3 generates the whole multiplicative group: 3^927 is 3^-1, 310.
    EXPECT_EQ(gfPwr[927], 310);
    EXPECT_EQ(gfLog[310], 927);
}

TEST_F(Gf929Test, ACodewordWithoutErrorsIsLeftAsItIs)
{
    const std::vector<int32_t> good = codeword(40, 8, 1);
    const Outcome o = correct(good, 8);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.errata, 0);
    EXPECT_EQ(o.codewords, good);
}

TEST_F(Gf929Test, EightCheckCodewordsCorrectThreeErrorsButNotFour)
{
    const std::vector<int32_t> good = codeword(40, 8, 2);
    std::vector<int32_t> bad = good;
    bad[0] = (bad[0] + 1) % 929;
    bad[17] = (bad[17] + 500) % 929;
    // Adding 928 modulo 929 subtracts one. Three errors cost 2 x 3 = 6, within 8 - 2.
    bad[39] = (bad[39] + 928) % 929;
    Outcome o = correct(bad, 8);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.errata, 3);
    EXPECT_EQ(o.codewords, good);

    // A fourth error costs 8, beyond 6, so the correction refuses and leaves the array unchanged.
    bad[25] = (bad[25] + 7) % 929;
    o = correct(bad, 8);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.codewords, bad);
}

TEST_F(Gf929Test, EightCheckCodewordsRestoreSixErasuresButNotSeven)
{
    const std::vector<int32_t> good = codeword(30, 8, 3);
    std::vector<int32_t> bad = good;
    std::vector<int32_t> erasures;
    for (int m : {0, 3, 9, 14, 22, 29}) {
        bad[static_cast<size_t>(m)] = 0;
        // Positions count from the end: index m of 30 codewords is position 30 - m, so index 0 is
        // 30 and index 29 is 1. Six erasures fill 8 - 2.
        erasures.push_back(30 - m);
    }
    Outcome o = correct(bad, 8, erasures);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.errata, 6);
    EXPECT_EQ(o.codewords, good);

    bad[5] = 0;
    // Index 5 is position 25, and a seventh erasure exceeds 8 - 2.
    erasures.push_back(25);
    o = correct(bad, 8, erasures);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.codewords, bad);
}

TEST_F(Gf929Test, ErasuresHeldAsMinusOneAreRestored)
{
    const std::vector<int32_t> good = codeword(20, 8, 4);
    std::vector<int32_t> bad = good;
    bad[2] = -1;
    bad[11] = -1;
    // One error besides: 2 x 1 + 2 = 4 <= 8 - 2.
    bad[7] = (bad[7] + 3) % 929;
    // Indexes 2 and 11 of 20 codewords are positions 18 and 9.
    const Outcome o = correct(bad, 8, {18, 9});
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.errata, 3);
    EXPECT_EQ(o.codewords, good);
}

TEST_F(Gf929Test, AnErrorInTheFirstOf928CodewordsIsCorrected)
{
    // The first codeword has position 928, the same locator as position 0.
    const std::vector<int32_t> good = codeword(928, 16, 5);
    std::vector<int32_t> bad = good;
    bad[0] = (bad[0] + 100) % 929;
    Outcome o = correct(bad, 16);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.errata, 1);
    EXPECT_EQ(o.codewords, good);
    // And erased there, named as position 0.
    bad[0] = 0;
    o = correct(bad, 16, {0});
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.codewords, good);
}

TEST_F(Gf929Test, TheLargestLevelCorrectsUpToItsCapacity)
{
    const std::vector<int32_t> good = codeword(928, 512, 6);
    std::vector<int32_t> bad = good;
    std::vector<int32_t> erasures;
    // 200 erasures and 155 errors: 2 x 155 + 200 = 510 = 512 - 2.
    for (int i = 0; i < 200; ++i) {
        bad[static_cast<size_t>(4 * i)] = -1;
        // Index 4i is erased as position 928 - 4i, so index 0 is named 928.
        erasures.push_back(928 - 4 * i);
    }
    for (int i = 0; i < 155; ++i)
        bad[static_cast<size_t>(4 * i + 2)] = (bad[static_cast<size_t>(4 * i + 2)] + 1 + i) % 929;
    Outcome o = correct(bad, 512, erasures);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.errata, 355);
    EXPECT_EQ(o.codewords, good);
    // One more error is beyond it.
    bad[3] = (bad[3] + 1) % 929;
    o = correct(bad, 512, erasures);
    EXPECT_EQ(o.result, 0);
}

TEST_F(Gf929Test, OutOfRangeSizesAndPositionsAreRefused)
{
    std::vector<int32_t> c(929, 0);
    int errata = 0;
    // 929 codewords are more than the 928 positions allow.
    EXPECT_EQ(dcdecc(c.data(), 929, 8, nullptr, 0, &errata), 0);
    // 513 check codewords are more than the largest level's 512.
    EXPECT_EQ(dcdecc(c.data(), 928, 513, nullptr, 0, &errata), 0);
    // With n equal to k, no data codewords are left.
    EXPECT_EQ(dcdecc(c.data(), 8, 8, nullptr, 0, &errata), 0);
    // Erasure positions outside 1 .. n (0 only for n = 928).
    const int32_t beyond[1] = {41};
    EXPECT_EQ(dcdecc(c.data(), 40, 8, beyond, 1, &errata), 0);
    const int32_t zero[1] = {0};
    EXPECT_EQ(dcdecc(c.data(), 40, 8, zero, 1, &errata), 0);
}

TEST_F(Gf929Test, ARepeatedErasureGivesAZeroDenominatorAndNoCorrection)
{
    const std::vector<int32_t> good = codeword(30, 8, 7);
    std::vector<int32_t> bad = good;
    bad[25] = (bad[25] + 1) % 929;
    testing::internal::CaptureStderr();
    // Position 5 is index 25, the one made wrong, and it is named twice.
    const Outcome o = correct(bad, 8, {5, 5});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.codewords, bad);
    EXPECT_EQ(err, "divide by zero error.\n");
}

}  // namespace
