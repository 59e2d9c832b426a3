#pragma once

// The engine starts once per process and is never started again after its
// tear-down. A test that starts it runs its steps here, in a child process
// of its own, so that a test binary run whole passes in any order: the test
// process itself never starts the engine. The child's failures are printed
// and fail the test; the child ends through exit, so the leak checker still
// sees what the steps did not release.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace qmtest {

// The failures the child recorded, on standard error where the parent shows
// them.
inline void reportChildFailures()
{
    const ::testing::TestResult *result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult &part = result->GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() != nullptr ? part.file_name() : "?",
                         part.line_number(), part.message());
    }
}

template <typename Steps>
void inOwnProcess(Steps steps)
{
    EXPECT_EXIT(
        {
            steps();
            reportChildFailures();
            std::fflush(nullptr);
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace qmtest
