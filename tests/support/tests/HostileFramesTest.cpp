// The hostile frames: every name draws a frame of its list's size, the
// patterns lie where their formulas put them, and an unknown name is refused.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "tests/support/HostileFrames.h"

namespace {

TEST(HostileFrames, EveryNameDrawsAWholeFrameOnce)
{
    const std::vector<std::string> names = qmtest::hostileFrameNames();
    const std::vector<std::string> large = qmtest::largeHostileFrameNames();
    // Stripes at 5 angles and 4 periods, 6 checkerboards, 3 ring widths,
    // rings and nested squares of 7 periods, faint rings, dots, hexagonal
    // dots, tiles, noise, 9 flipped symbols and 5 crossed by black rows; on
    // the larger frame, checkerboards of 3 square sizes at 3 angles, blurred
    // noise, fine stripes, random blocks, nested squares and hexagonal dots.
    EXPECT_EQ(names.size(), 20u + 6u + 3u + 14u + 1u + 4u + 9u + 5u);
    EXPECT_EQ(large.size(), 9u + 3u + 1u + 1u);
    std::set<std::string> distinct(names.begin(), names.end());
    distinct.insert(large.begin(), large.end());
    EXPECT_EQ(distinct.size(), names.size() + large.size());
    const struct {
        const char *name;
        int width, height;
    } sizes[] = {{"stripes45_4", 1280, 960},       {"checker10", 1280, 960},
                 {"rings6", 1280, 960},            {"ringperiod2.5", 1280, 960},
                 {"squareperiod16", 1280, 960},    {"faintringperiod3", 1280, 960},
                 {"dots", 1280, 960},              {"noise", 1280, 960},
                 {"flipped_qr", 1280, 960},        {"rows_kix", 1280, 960},
                 {"large_checker4_15", 2048, 1536}, {"large_checker16_45", 2048, 1536},
                 {"large_noise", 2048, 1536},       {"large_stripes45_3", 2048, 1536},
                 {"large_blocks4", 2048, 1536},     {"large_squareperiod6", 2048, 1536},
                 {"hexdots6", 1280, 960},           {"large_hexdots6", 2048, 1536}};
    for (const auto &c : sizes) {
        const qmtest::Frame f = qmtest::hostileFrame(c.name);
        EXPECT_EQ(f.width, c.width) << c.name;
        EXPECT_EQ(f.height, c.height) << c.name;
        EXPECT_EQ(f.pixels.size(), std::size_t(c.width) * std::size_t(c.height)) << c.name;
    }
}

TEST(HostileFrames, PatternsLieWhereTheirFormulasPutThem)
{
    const struct {
        const char *name;
        int x, y, grey;
    } points[] = {
        // Dark where (x cos a + y sin a) mod p < p / 2: at 45 degrees and 4
        // pixels, x = 2 gives 1.41 (dark) and x = 3 gives 2.12 (light); at 0
        // degrees and 16 pixels, x = 7 is dark and x = 8 light.
        {"stripes45_4", 2, 0, 40},
        {"stripes45_4", 3, 0, 210},
        {"stripes0_16", 7, 500, 40},
        {"stripes0_16", 8, 500, 210},
        // Squares of 10: (0, 0) dark, (10, 0) light, (10, 10) dark.
        {"checker10", 0, 0, 40},
        {"checker10", 10, 0, 210},
        {"checker10", 10, 10, 40},
        // Rings of period 3 about (640, 480): dark where the distance mod 3
        // is below 1.5. (640, 481) lies 1 away, (642, 480) 2 and (643, 480)
        // 3; at (646, 483) the distance is 6.71, 0.71 past a whole period.
        // The faint rings lie alike in their own greys.
        {"ringperiod3", 640, 481, 40},
        {"ringperiod3", 642, 480, 210},
        {"ringperiod3", 643, 480, 40},
        {"ringperiod3", 646, 483, 40},
        {"faintringperiod3", 640, 481, 120},
        {"faintringperiod3", 642, 480, 140},
        // Squares of period 16 about (640, 480): dark where the larger of
        // the two distances mod 16 is below 8. (647, 300) is 180 rows away,
        // 4 past a period: dark; (648, 480) is 8 columns away: light.
        {"squareperiod16", 647, 300, 40},
        {"squareperiod16", 648, 480, 210},
        // 8-pixel squares turned 30 degrees about (640, 480): with
        // u = dx cos 30 + dy sin 30 and v = dy cos 30 - dx sin 30, dark
        // where floor(u / 8) + floor(v / 8) is odd. (650, 480): u = 8.66,
        // v = -5, 1 + -1 = 0, light; (645, 480): u = 4.33, v = -2.5,
        // 0 + -1, dark.
        {"large_checker8_30", 650, 480, 210},
        {"large_checker8_30", 645, 480, 40},
        // Squares of period 6 about (1454.08, 952.32): dark where the larger
        // distance mod 6 is below 3. (1454, 952) lies 0.32 away: dark;
        // (1458, 952) 3.92: light; (1002, 952) 452.08, 2.08 past a period:
        // dark; (1000, 952) 454.08, 4.08 past: light. Its greys are 20 and
        // 230.
        {"large_squareperiod6", 1454, 952, 20},
        {"large_squareperiod6", 1458, 952, 230},
        {"large_squareperiod6", 1002, 952, 20},
        {"large_squareperiod6", 1000, 952, 230},
        // Discs of radius 1.6 on rows 5.196 apart, centred 3 + 6k across
        // and 2.598 down in the first row, shifted 3 across in the second:
        // (3, 2) lies 0.60 from a centre, dark; (0, 2) 3.06, light; (0, 8)
        // 0.21 from (0, 7.794), dark; row 5 lies 2.40 from both rows of
        // centres, light the whole width. On the larger frame (1998, 8)
        // lies 0.21 from a centre, dark, and (2000, 8) 2.01, light.
        {"hexdots6", 3, 2, 20},
        {"hexdots6", 0, 2, 230},
        {"hexdots6", 0, 8, 20},
        {"hexdots6", 3, 5, 230},
        {"hexdots6", 1000, 5, 230},
        {"large_hexdots6", 1998, 8, 20},
        {"large_hexdots6", 2000, 8, 230},
    };
    std::string drawn;
    qmtest::Frame f;
    for (const auto &p : points) {
        if (drawn != p.name) {
            f = qmtest::hostileFrame(p.name);
            drawn = p.name;
        }
        EXPECT_EQ(f.at(p.x, p.y), p.grey) << p.name << " at " << p.x << ", " << p.y;
    }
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
