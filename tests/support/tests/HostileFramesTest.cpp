// The hostile frames: every name draws a 1280 x 960 frame, the patterns lie
// where their formulas put them, and an unknown name is refused.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "tests/support/HostileFrames.h"

namespace {

TEST(HostileFrames, EveryNameDrawsAWholeFrameOnce)
{
    const std::vector<std::string> names = qmtest::hostileFrameNames();
    // Stripes at 5 angles and 4 periods, 6 checkerboards, 3 ring widths,
    // dots, tiles, noise, 9 flipped symbols and 5 crossed by black rows.
    EXPECT_EQ(names.size(), 20u + 6u + 3u + 3u + 9u + 5u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const char *name : {"stripes45_4", "checker10", "rings6", "dots", "noise", "flipped_qr", "rows_kix"}) {
        const qmtest::Frame f = qmtest::hostileFrame(name);
        EXPECT_EQ(f.width, 1280) << name;
        EXPECT_EQ(f.height, 960) << name;
        EXPECT_EQ(f.pixels.size(), 1280u * 960u) << name;
    }
}

TEST(HostileFrames, PatternsLieWhereTheirFormulasPutThem)
{
    // Dark where (x cos a + y sin a) mod p < p / 2: at 45 degrees and 4
    // pixels, x = 2 gives 1.41 (dark) and x = 3 gives 2.12 (light); at 0
    // degrees and 16 pixels, x = 7 is dark and x = 8 light.
    const qmtest::Frame diagonal = qmtest::hostileFrame("stripes45_4");
    EXPECT_EQ(diagonal.at(2, 0), 40);
    EXPECT_EQ(diagonal.at(3, 0), 210);
    const qmtest::Frame upright = qmtest::hostileFrame("stripes0_16");
    EXPECT_EQ(upright.at(7, 500), 40);
    EXPECT_EQ(upright.at(8, 500), 210);
    // Squares of 10: (0, 0) dark, (10, 0) light, (10, 10) dark.
    const qmtest::Frame checker = qmtest::hostileFrame("checker10");
    EXPECT_EQ(checker.at(0, 0), 40);
    EXPECT_EQ(checker.at(10, 0), 210);
    EXPECT_EQ(checker.at(10, 10), 40);
    // Black rows two pixels high every 12 rows across the whole width.
    const qmtest::Frame rows = qmtest::hostileFrame("rows_code39");
    for (int x : {0, 640, 1279}) {
        EXPECT_EQ(rows.at(x, 12), 0);
        EXPECT_EQ(rows.at(x, 13), 0);
        EXPECT_NE(rows.at(x, 14), 0);
    }
}

TEST(HostileFrames, UnknownNameIsRefused)
{
    EXPECT_THROW(qmtest::hostileFrame("stripes45_5"), std::invalid_argument);
}

}  // namespace
