#include <gtest/gtest.h>

#include "tests/support/EngineState.h"
#include "tests/support/RepeatOrder.h"

namespace {

// Runs before each case's fixture is made, whichever fixture it has.
class VerificationStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { qmtest::startFromVerificationState(); }
};

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new VerificationStart);
    qmtest::repeatOrderOnFailure(argv[0]);
    return RUN_ALL_TESTS();
}
