/*
 * Checks find_value_code, which looks up a two-character code in a coupons.dat file written inside
 * a qmtest::TempDir. It puts the text that follows the code into out, or an empty string when the
 * code or the file is absent, replacing whatever out held.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/report/CouponValues.h"
#include "tests/support/TempDir.h"

namespace {

TEST(CouponValuesTest, FindsACodeByItsFirstTwoCharacters)
{
    qmtest::TempDir dir;
    // The file mixes CRLF and LF endings, has blank lines, uses ':' in place of the blank once and
    // has no final newline; each code is still found. The absent code 11 gives an empty string.
    qmtest::writeFile("coupons.dat", "\r\n10 $0.10\r\n\r\n25:$0.25\n99 $0.99");
    const std::pair<const char *, const char *> cases[] = {
        {"10", "$0.10"}, {"25", "$0.25"}, {"99", "$0.99"}, {"11", ""},
    };
    for (const auto &c : cases) {
        std::string out = "stale";
        find_value_code(c.first, out);
        EXPECT_EQ(out, c.second) << c.first;
    }
}

TEST(CouponValuesTest, MissingFileFindsNothing)
{
    qmtest::TempDir dir;
    std::string out = "stale";
    find_value_code("10", out);
    EXPECT_EQ(out, "");
}

// The shipped file: one code a line, two digits, a blank, the text.
TEST(CouponValuesTest, ShippedFile)
{
    qmtest::TempDir dir;
    qmtest::writeFile("coupons.dat",
                      qmtest::readFile(std::string(std::getenv("QM_SOURCE_DIR")) + "/resources/coupons.dat"));
    std::string out;
    find_value_code("50", out);
    EXPECT_EQ(out, "$0.50");
    find_value_code("01", out);
    EXPECT_EQ(out, "Free merchandise");
}

}  // namespace
