#pragma once

// A shuffled run that failed ends by naming how to run the same cases in the
// same order again: gtest's seed, through ctest, which gives the entry its
// shard of the binary's cases and its environment (tests/CMakeLists.txt names
// an entry after its binary, with ".SHARD" when the binary is sharded), and
// the binary's own command line for a debugger.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qmtest {

class RepeatOrder : public ::testing::EmptyTestEventListener {
public:
    explicit RepeatOrder(const char *program) : program_(program) {}

    // gtest moves to the next seed as an iteration ends: the order is that
    // of the seed the first failed iteration started with.
    void OnTestIterationStart(const ::testing::UnitTest &unit, int) override { iterationSeed_ = unit.random_seed(); }

    void OnTestIterationEnd(const ::testing::UnitTest &unit, int) override
    {
        if (!unit.Passed() && failedSeed_ < 0)
            failedSeed_ = iterationSeed_;
    }

    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        if (failedSeed_ < 0 || !GTEST_FLAG_GET(shuffle))
            return;
        const std::string seed = "GTEST_RANDOM_SEED=" + std::to_string(failedSeed_);
        const size_t slash = program_.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : program_.substr(0, slash);
        std::string entry = slash == std::string::npos ? program_ : program_.substr(slash + 1);
        std::string shard;
        const char *total = std::getenv("GTEST_TOTAL_SHARDS");
        const char *index = std::getenv("GTEST_SHARD_INDEX");
        if (total != nullptr && index != nullptr) {
            shard = std::string("GTEST_TOTAL_SHARDS=") + total + " GTEST_SHARD_INDEX=" + index + " ";
            if (std::atoi(total) > 1)
                entry += std::string("\\.") + index;
        }
        std::printf("To run these cases again in this order: %s ctest --test-dir %s -R '^%s$' --output-on-failure\n",
                    seed.c_str(), folder.c_str(), entry.c_str());
        std::printf("or directly, in the entry's environment: %s %s%s --gtest_filter='%s' --gtest_shuffle\n", seed.c_str(),
                    shard.c_str(), program_.c_str(), GTEST_FLAG_GET(filter).c_str());
        std::fflush(stdout);
    }

private:
    std::string program_;
    int iterationSeed_ = 0;
    int failedSeed_ = -1;
};

// Adds the listener to the run about to start.
inline void repeatOrderOnFailure(const char *program)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new RepeatOrder(program));
}

}  // namespace qmtest
