// Postal symbols: zint's bar sequence, drawn again at nominal postal sizes
// in mils, and qmrender's --postal option.

#include "tests/support/RenderCommand.h"
#include "tests/support/RenderPostal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qmtest {
namespace {

std::string pattern(const std::vector<PostalBar> &bars)
{
    std::string s;
    for (const PostalBar &b : bars)
        s += b.top ? (b.bottom ? 'F' : 'A') : (b.bottom ? 'D' : 'T');
    return s;
}

TEST(RenderPostal, ZintBarSequences)
{
    // PostNet "12345", check digit 5 (sum 15): frame bar, the digits' groups
    // (a long bar F, a short one D: every bar has its base), frame bar.
    EXPECT_EQ(pattern(postalBars(BARCODE_POSTNET, "12345")), std::string("F") + "DDDFF" + "DDFDF" + "DDFFD" +
                                                                 "DFDDF" + "DFDFD" + "DFDFD" + "F");
    // KIX "0": tracker, tracker, full, full.
    EXPECT_EQ(pattern(postalBars(BARCODE_KIX, "0")), "TTFF");
    EXPECT_EQ(postalBars(BARCODE_USPS_IMAIL, "01234567094987654321").size(), 65u);
    EXPECT_THROW(postalBars(BARCODE_CODE39, "1"), std::invalid_argument);
}

TEST(RenderPostal, NominalSizesInMils)
{
    const Symbol postnet = postalSymbol(BARCODE_POSTNET, {{true, true}, {false, true}});
    ASSERT_EQ(postnet.shapes.size(), 2u);
    // Quiet zones 125 mils at the sides and 28 at the ends; pitch 45.8, bar 20.
    EXPECT_DOUBLE_EQ(postnet.width, 250 + 45.8 + 20);
    EXPECT_DOUBLE_EQ(postnet.height, 56 + 125);
    EXPECT_DOUBLE_EQ(postnet.shapes[0].x, 125);
    EXPECT_DOUBLE_EQ(postnet.shapes[0].width, 20);
    EXPECT_DOUBLE_EQ(postnet.shapes[0].y, 28);
    EXPECT_DOUBLE_EQ(postnet.shapes[0].height, 125);
    EXPECT_DOUBLE_EQ(postnet.shapes[1].x, 125 + 45.8);
    EXPECT_DOUBLE_EQ(postnet.shapes[1].y, 28 + 75);
    EXPECT_DOUBLE_EQ(postnet.shapes[1].height, 50);

    // Four-state: full 145, ascender and descender 96.5, tracker 48 centred.
    const Symbol four = postalSymbol(BARCODE_USPS_IMAIL, {{false, false}, {true, false}, {false, true}, {true, true}});
    const double tops[] = {28 + 48.5, 28, 28 + 48.5, 28};
    const double heights[] = {48, 96.5, 96.5, 145};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(four.shapes[k].y, tops[k]) << k;
        EXPECT_DOUBLE_EQ(four.shapes[k].height, heights[k]) << k;
    }
}

TEST(RenderPostal, CommandDrawsAtTheGivenMilsAPixel)
{
    // KIX "0" at 4 mils a pixel: the symbol 250 + 3 x 45.8 + 20 = 407.4
    // mils wide, 101.85 pixels, centred; bar 3 (full) from column
    // 640 - 50.9 + (125 + 137.4) / 4 = 654.7 for 5 pixels.
    const Frame f = renderCommand(parseRenderCommand({"-b", "90", "-d", "0", "--postal", "4"}));
    EXPECT_LT(f.at(657, 480), 100);  // on the full bar
    EXPECT_GT(f.at(651, 480), 150);  // the gap before it
    EXPECT_GT(f.at(657, 480 - 22), 150);  // above the full bar's top, 18.1 pixels up
    EXPECT_THROW(parseRenderCommand({"-b", "90", "-d", "0", "--postal", "0"}), std::invalid_argument);
}

}  // namespace
}  // namespace qmtest
