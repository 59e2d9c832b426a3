// Noise passes the bull's-eye scan's run tests at hundreds of places, each a
// candidate traced ring by ring: an attempt probes only the best ranked.

#include <gtest/gtest.h>

#include "engine/aztec/AztecSymbol.h"
#include "tests/engine/aztec/AztecRunFixture.h"
#include "tests/support/HostileFrames.h"

namespace aztest {
namespace {

TEST_F(AztecRun, NoiseLeavesEachAttemptItsBestRankedBullsEyesOnly)
{
    StartImage(1280, 960);
    const qmtest::Frame noise = qmtest::hostileFrame("noise");
    dmxtest::DmxTest::Paint([&noise](int r, int c) { return noise.at(c, r); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(az_decoded, nullptr);
    // The whole bull's eyes the last attempt kept.
    EXPECT_EQ(be_index, AZTEC_MOST_PROBED);
}

}  // namespace
}  // namespace aztest
