#pragma once

// A shuffled run that failed names, as its last line, the command that runs
// the same cases in the same order again: gtest's seed, and the shard of the
// binary's cases a ctest entry ran.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qmtest {

class RepeatOrder : public ::testing::EmptyTestEventListener {
public:
    explicit RepeatOrder(const char *program) : program_(program) {}

    void OnTestProgramEnd(const ::testing::UnitTest &unit) override
    {
        if (unit.Passed())
            return;
        std::string command;
        if (GTEST_FLAG_GET(shuffle))
            command += "GTEST_RANDOM_SEED=" + std::to_string(unit.random_seed()) + " ";
        for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"}) {
            const char *value = std::getenv(name);
            if (value != nullptr)
                command += std::string(name) + "=" + value + " ";
        }
        command += program_ + " --gtest_filter='" + GTEST_FLAG_GET(filter) + "'";
        if (GTEST_FLAG_GET(shuffle))
            command += " --gtest_shuffle";
        std::printf("To run these cases again in this order: %s\n", command.c_str());
        std::fflush(stdout);
    }

private:
    std::string program_;
};

// Adds the listener to the run about to start.
inline void repeatOrderOnFailure(const char *program)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new RepeatOrder(program));
}

}  // namespace qmtest
