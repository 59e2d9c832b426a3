// The L-finder search and the clock-track search on drawn Data Matrix frames:
// the search finds the L, the tracks, the size and the codewords, which
// decode to zint's text; the corner tests on hand-made lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/HighLevelDecode.h"
#include "engine/datamatrix/LFinder.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/datamatrix/DrawnDmx.h"

namespace {

struct Case {
    const char *name;
    int zintSize;      // zint's option2
    int modules;       // rows of the symbol drawn
    double pixels;     // per module
    double angle;
    bool inverted;
    double tilt;
    double growth;
    const char *text = "QUILMARK L FINDER 0123456789";
};

class LFinderSearchTest : public dmxtest::DmxTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        const Case &c = GetParam();
        d = dmxtest::DrawDmx(c.zintSize, c.text, c.pixels, c.angle, c.tilt, 0, kWidth, kHeight, c.inverted, c.growth);
        ASSERT_EQ(d.size, c.modules);
        StartImage(kWidth, kHeight);
        dmxtest::LoadFrame(d.frame);
        tdm = new TdmFinder(bmp, dvi, float(std::max(2.0, 0.6 * c.pixels)));
    }

    std::string Decoded() {
        const int data = tdm->dataCodewords, check = tdm->corrCodewords;
        std::vector<unsigned char> text(DM_TEXT_SIZE, 0), flags(DM_TEXT_SIZE, 0);
        DM_Hidec hidec(ccw_str, text.data(), flags.data(), data, data + check);
        const int length = hidec.ParseCws();
        return std::string(text.begin(), text.begin() + length);
    }

    static constexpr int kWidth = 480, kHeight = 400;
    dmxtest::DrawnDmx d;
};

TEST_P(LFinderSearchTest, FindsTheLTracksAndSizeAndTheCodewordsDecodeToZintsText) {
    ASSERT_EQ(tdm->FindDmx(0), 1);
    const Case &c = GetParam();
    // The mapping matrix: the symbol less the L and the tracks of each region.
    const int border = c.modules > 26 ? 4 : 2;
    EXPECT_EQ(tdm->rows + border, c.modules);
    EXPECT_EQ(tdm->cols + border, c.modules);
    EXPECT_EQ(tdm->multiDataRegions, c.modules > 26 ? 4 : 0);
    EXPECT_EQ(dvi->light_module_flag, c.inverted ? 1 : 0);
    EXPECT_EQ(dvi->noFailedCandidate, 1);
    EXPECT_EQ(Decoded(), c.text);
    // The L's corner is the outer corner of the bottom-left module.
    const MyFloatPoint corner = d.at(0, c.modules);
    EXPECT_NEAR(tdm->lCorner.x, corner.x, 2.0);
    EXPECT_NEAR(tdm->lCorner.y, corner.y, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Frames, LFinderSearchTest,
                         ::testing::Values(Case{"Size22At6px", 7, 22, 6.0, 0, false, 0, 0},
                                           Case{"Size22At4px", 7, 22, 4.0, 0, false, 0, 0},
                                           Case{"Size22At3px", 7, 22, 3.0, 0, false, 0, 0},
                                           Case{"Size14At10px", 3, 14, 10.0, 0, false, 0, 0, "QM 14"},
                                           Case{"Size22Turned90", 7, 22, 6.0, 90, false, 0, 0},
                                           Case{"Size22Turned180", 7, 22, 6.0, 180, false, 0, 0},
                                           Case{"Size22Turned270", 7, 22, 6.0, 270, false, 0, 0},
                                           Case{"Size22Turned15", 7, 22, 6.0, 15, false, 0, 0},
                                           Case{"Size22Turned45", 7, 22, 6.0, 45, false, 0, 0},
                                           Case{"Size22Inverted", 7, 22, 6.0, 0, true, 0, 0},
                                           Case{"Size22Tilted", 7, 22, 6.0, 0, false, 20, 0},
                                           Case{"Size22Growth20", 7, 22, 6.0, 0, false, 0, 0.2},
                                           Case{"Size32FourRegions", 10, 32, 5.0, 0, false, 0, 0}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
