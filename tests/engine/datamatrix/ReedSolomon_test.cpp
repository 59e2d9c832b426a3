#include "engine/datamatrix/ReedSolomon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/datamatrix/RsTestCode.h"

namespace {

struct Result {
    int status;
    std::vector<int> block;  // as corrected, or as left by a refusal
    int returned;            // getCwds' length
    int erasures;            // as the decoder counts them
};

// Loads the block into the decoder and corrects it.
Result correct(const std::vector<int> &received, int numCheck, const std::vector<int> &erased = {},
               int reserve = 0) {
    std::vector<CDMCwd> cws(received.begin(), received.end());
    std::vector<int> flags(received.size(), 0);
    for (int i : erased) flags[static_cast<std::size_t>(i)] = 1;
    decoder rs;
    rs.reset();
    rs.loadData(cws.data(), static_cast<int>(cws.size()), numCheck, flags.data(), reserve);
    Result r;
    r.status = rs.doErrorCorrection(false);
    r.erasures = rs.numErasures();
    CDMCwd *out = nullptr;
    r.returned = rs.getCwds(&out);
    std::unique_ptr<CDMCwd[]> owned(out);
    if (out != nullptr)
        for (int i = 0; i < r.returned; ++i) r.block.push_back(out[i].m_value);
    return r;
}

// The worked example of ISO/IEC 16022: "123456" in a 10 x 10 symbol.
const std::vector<int> kExample = {142, 164, 186, 114, 25, 5, 88, 102};

TEST(GaloisField, DataMatrixTablesFollowThePolynomial) {
    GaloisFieldTables field(256, 0x12D);
    ASSERT_TRUE(field.ok());
    EXPECT_EQ(CDMCwd::m_ALog[0], 1);
    EXPECT_EQ(CDMCwd::m_ALog[7], 0x80);
    EXPECT_EQ(CDMCwd::m_ALog[8], 0x2D);  // x^8 = x^5 + x^3 + x^2 + 1
    EXPECT_EQ(CDMCwd::m_ALog[9], 0x5A);
    EXPECT_EQ(CDMCwd::m_Log[0], -255);
    EXPECT_EQ(CDMCwd::m_Log[1], 255);
    EXPECT_EQ(CDMCwd::m_Log[0x2D], 8);

    const CDMCwd a(0x80), two(2), zero(0);
    EXPECT_EQ((a * two).m_value, 0x2D);
    EXPECT_EQ((a * 2).m_value, 0x2D);
    EXPECT_EQ((2 * a).m_value, 0x2D);
    EXPECT_EQ((CDMCwd(0x2D) / two).m_value, 0x80);
    EXPECT_EQ((CDMCwd(0x2D) / 0x80).m_value, 2);
    EXPECT_EQ((a / a).m_value, 1);
    EXPECT_EQ((1 / CDMCwd(2)).m_value, 0x96);  // 2 x 0x96 = 0x12C ^ 0x12D = 1
    EXPECT_EQ((a + two).m_value, 0x82);
    EXPECT_EQ((a - two).m_value, 0x82);
    EXPECT_EQ((a + 0x80).m_value, 0);
    EXPECT_EQ((a - 0x81).m_value, 1);
    // A zero operand, the divisor included, gives 0.
    EXPECT_EQ((a * zero).m_value, 0);
    EXPECT_EQ((zero / a).m_value, 0);
    EXPECT_EQ((a / zero).m_value, 0);
    EXPECT_EQ((a / 0).m_value, 0);
    EXPECT_EQ((0 / a).m_value, 0);
    // Values outside the field read no table.
    EXPECT_EQ((CDMCwd(256) * a).m_value, 0);
    EXPECT_EQ((CDMCwd(-3) / a).m_value, 0);
}

TEST(GaloisField, RefusesFieldsItCannotBuildAndFreesItsTables) {
    {
        GaloisFieldTables field(16, 19);
        EXPECT_TRUE(field.ok());
        EXPECT_NE(CDMCwd::m_Log, nullptr);
    }
    EXPECT_EQ(CDMCwd::m_Log, nullptr);
    EXPECT_EQ(CDMCwd::m_ALog, nullptr);
    EXPECT_EQ(CDMCwd::m_GaloisField, 16);
    EXPECT_EQ(CDMCwd::m_PrimePoly, 19);

    // x does not generate GF(256) under 0x11B; 100 is no power of two; the
    // polynomial must carry the degree bit.
    for (const auto &p : {std::make_pair(256, 0x11B), std::make_pair(100, 0x12D), std::make_pair(256, 0x2D),
                          std::make_pair(8192, 0x201B)}) {
        GaloisFieldTables field(p.first, p.second);
        EXPECT_FALSE(field.ok()) << p.first << " " << p.second;
        EXPECT_EQ(CDMCwd::m_Log, nullptr);
    }
    // Without a field the decoder corrects nothing.
    EXPECT_EQ(correct(kExample, 5).status, 0);
}

class DataMatrixBlock : public ::testing::Test {
protected:
    GaloisFieldTables field{256, 0x12D};
};

TEST_F(DataMatrixBlock, CleanBlockSucceedsUnchanged) {
    // The tests' own encoder agrees with the standard's example.
    ASSERT_EQ(rstest::encode(rstest::Field(256, 0x12D), {142, 164, 186}, 5), kExample);
    const Result r = correct(kExample, 5);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.block, kExample);
    EXPECT_EQ(r.returned, 8);
}

TEST_F(DataMatrixBlock, TwoErrorsInTheTenByTenBlockAreCorrectedThreeAreRefused) {
    const std::vector<std::vector<int>> twoErrorCases = {{0, 1}, {0, 7}, {3, 4}, {6, 7}, {2, 5}};
    for (const auto &where : twoErrorCases) {
        std::vector<int> received = kExample;
        for (int i : where) received[i] ^= 0x5A;
        const Result r = correct(received, 5);
        EXPECT_EQ(r.status, 1) << where[0] << "," << where[1];
        EXPECT_EQ(r.block, kExample);
    }
    const std::vector<std::vector<int>> threeErrorCases = {{0, 1, 2}, {5, 6, 7}, {0, 3, 7}, {1, 4, 6}};
    for (const auto &where : threeErrorCases) {
        std::vector<int> received = kExample;
        for (int i : where) received[i] = (received[i] + 77) % 256;
        const Result r = correct(received, 5);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.returned, 0);
        EXPECT_TRUE(r.block.empty());
    }
}

TEST_F(DataMatrixBlock, ErasuresUpToTheCheckCountLessTwoAreCorrected) {
    // 5 check codewords: 3 erasures pass, 4 (= check - 1) are refused.
    std::vector<int> received = kExample;
    for (int i : {0, 4, 7}) received[i] = 0;
    Result r = correct(received, 5, {0, 4, 7});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.block, kExample);
    EXPECT_EQ(r.erasures, 3);

    received = kExample;
    for (int i : {0, 2, 4, 7}) received[i] = 0;
    r = correct(received, 5, {0, 2, 4, 7});
    EXPECT_EQ(r.status, 0);

    // An erased codeword that happens to be right costs capacity but changes nothing.
    r = correct(kExample, 5, {1, 2});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.block, kExample);
}

TEST_F(DataMatrixBlock, ErrorsAndErasuresShareTheCapacity) {
    // 2 x 1 error + 2 erasures = 4 <= 5 check codewords.
    std::vector<int> received = kExample;
    received[1] ^= 0xFF;
    received[3] = 0;
    received[6] = 0;
    Result r = correct(received, 5, {3, 6});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.block, kExample);

    // The reserve withholds check codewords: 2 errors need 4 of 5, not 4 of 3.
    received = kExample;
    received[0] ^= 1;
    received[5] ^= 2;
    EXPECT_EQ(correct(received, 5, {}, 2).status, 0);
    EXPECT_EQ(correct(received, 5, {}, 1).status, 1);
}

TEST_F(DataMatrixBlock, MalformedLoadsAreRefused) {
    // One check codeword never corrects, not even a clean block.
    const std::vector<int> block = rstest::encode(rstest::Field(256, 0x12D), {1, 2, 3}, 1);
    EXPECT_EQ(correct(block, 1).status, 0);
    // More check codewords than codewords, fewer than erasures, negative.
    EXPECT_EQ(correct(kExample, 9).status, 0);
    EXPECT_EQ(correct(kExample, 2, {0, 1, 2}).status, 0);
    EXPECT_EQ(correct(kExample, -1).status, 0);
    // A block longer than the field has positions that alias each other.
    std::vector<int> longBlock(256, 0);
    EXPECT_EQ(correct(longBlock, 10).status, 0);
    // Nothing to check: accepted as it stands.
    EXPECT_EQ(correct({7, 8, 9}, 0).status, 1);
}

// Every field the Data Matrix and Aztec readers use: random blocks with
// random errors and erasures up to the capacity are corrected. When the
// check codewords left after the erasures are odd in number, one error past
// the capacity leaves the block farther than the capacity from every other
// codeword as well, so it must be refused.
struct FieldCase {
    int size, poly, data, check;
};

class EveryField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(EveryField, CorrectsUpToCapacityAndRefusesOnePast) {
    const FieldCase c = GetParam();
    const rstest::Field ref(c.size, c.poly);
    GaloisFieldTables field(c.size, c.poly);
    ASSERT_TRUE(field.ok());
    std::mt19937 random(static_cast<unsigned>(c.size * 31 + c.check));
    const int n = c.data + c.check;
    for (int trial = 0; trial < 12; ++trial) {
        std::vector<int> data;
        for (int i = 0; i < c.data; ++i) data.push_back(static_cast<int>(random() % c.size));
        const std::vector<int> block = rstest::encode(ref, data, c.check);
        std::vector<int> order(n);
        for (int i = 0; i < n; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);

        // Erasures below check - 1, of the parity the trial wants.
        const bool oddRest = trial % 2 == 1;
        int erasures = trial % 4 < 2 ? 0 : static_cast<int>(random() % (c.check - 1));
        if (((c.check - erasures) % 2 == 1) != oddRest) erasures = erasures > 0 ? erasures - 1 : erasures + 1;
        ASSERT_LT(erasures, c.check - 1);
        const int errors = (c.check - erasures) / 2;
        std::vector<int> received = block, erased;
        for (int i = 0; i < erasures + errors; ++i) {
            received[order[i]] ^= 1 + static_cast<int>(random() % (c.size - 1));
            if (i < erasures) erased.push_back(order[i]);
        }
        const Result r = correct(received, c.check, erased);
        EXPECT_EQ(r.status, 1) << "trial " << trial << ": " << errors << " errors, " << erasures << " erasures";
        EXPECT_EQ(r.block, block);

        if (!oddRest) continue;
        std::vector<int> beyond = received;
        beyond[order[erasures + errors]] ^= 1 + static_cast<int>(random() % (c.size - 1));
        const Result refused = correct(beyond, c.check, erased);
        EXPECT_EQ(refused.status, 0) << "trial " << trial << ": " << errors + 1 << " errors, " << erasures
                                     << " erasures";
        EXPECT_TRUE(refused.block.empty());
    }
}

std::string FieldName(const ::testing::TestParamInfo<FieldCase> &info) {
    return "GF" + std::to_string(info.param.size) + "_" + std::to_string(info.param.data) + "_" +
           std::to_string(info.param.check);
}

INSTANTIATE_TEST_SUITE_P(Fields, EveryField,
                         ::testing::Values(FieldCase{16, 19, 2, 5}, FieldCase{16, 19, 4, 6},
                                           FieldCase{64, 67, 20, 21}, FieldCase{256, 0x12D, 3, 5},
                                           FieldCase{256, 0x12D, 102, 42}, FieldCase{256, 0x12D, 174, 68},
                                           FieldCase{1024, 1033, 300, 120}, FieldCase{4096, 4201, 600, 400}),
                         FieldName);

}  // namespace
