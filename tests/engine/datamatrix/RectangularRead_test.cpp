// Rectangular Data Matrix symbols read whole by the run, upright and turned
// by quarter turns: the clock-track search finds the first data region's own
// track at the solid column that begins the next region, whatever the data
// beside it. And the valley search that finds it, on hand-made profiles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DmxVerify.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/datamatrix/DrawnDmx.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class RectangularRead : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(kWidth, kHeight);
    }

    // zint's rectangular size option2 with the text, drawn at the given
    // module size and turn, blurred by the lens blur's sigma in pixels; the
    // run over the whole frame; its text.
    std::string Read(int option2, const char *text, double pixels, double angle, double blur = 0) {
        const qmtest::Frame frame =
            dmxtest::DrawDmx(option2, text, pixels, angle, 0, 0, kWidth, kHeight, false, 0, blur).frame;
        if (bmp->CopyCameraFrame(frame.pixels.data(), unsigned(kHeight), unsigned(kWidth)) == 0) return "no frame";
        bmp->SetActiveImage(CAMERA_PLANE);
        if (dm_main(bmp, 0, kHeight - 1, 0, kWidth - 1) == 0) return "not read";
        return std::string(reinterpret_cast<const char *>(dm_out()), size_t(dm_len()));
    }

    // The application's 5-mil Data Matrix aperture and pixel factor, the
    // frame blurred by the aperture.
    static void ApplicationAperture() {
        op_settings1.SetPixelMil(200);
        op_settings1.SetMilFactor(570);
        op_settings1.SetDmxAperture(50);
        op_settings1.SetDoBlur(1);
    }
};

// Every rectangular size with three texts (8 x 32 with the texts that its
// region edge hid; 8 x 18 holds five characters), upright and at the three
// quarter turns, 7 pixels per module.
TEST_F(RectangularRead, EverySizeReadsUprightAndAtQuarterTurns) {
    const struct {
        int option2;
        int rows, columns;
        std::vector<const char *> texts;
    } sizes[] = {
        {25, 8, 18, {"- bMX", "9xE D", "AB12"}},
        {26, 8, 32, {"AUDIT-DM 0123", "- bMX", "9xE D"}},
        {27, 12, 26, {"AUDIT-DM 0123", "- bMX", "9xE D"}},
        {28, 12, 36, {"AUDIT-DM 0123", "- bMX", "9xE D"}},
        {29, 16, 36, {"AUDIT-DM 0123", "- bMX", "9xE D"}},
        {30, 16, 48, {"AUDIT-DM 0123", "- bMX", "9xE D"}},
    };
    for (const auto &size : sizes)
        for (const char *text : size.texts)
            for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
                SCOPED_TRACE(::testing::Message() << size.rows << "x" << size.columns << " \"" << text << "\" at "
                                                  << angle);
                EXPECT_EQ(Read(size.option2, text, 7, angle), text);
                EXPECT_EQ(dmx_total_symbol_rows(0), size.rows);
                EXPECT_EQ(dmx_total_symbol_cols(0), size.columns);
            }
}

// The upright 8 x 32 at every module size from 5 to 10 pixels.
TEST_F(RectangularRead, EightByThirtyTwoAtEveryModuleSize) {
    for (const double pixels : {5.0, 6.0, 7.0, 8.0, 9.0, 10.0}) {
        SCOPED_TRACE(pixels);
        EXPECT_EQ(Read(26, "AUDIT-DM 0123", pixels, 0), "AUDIT-DM 0123");
    }
}

// An 8 x 32 of 5-pixel modules turned by 60 degrees, read with the
// application's aperture: the L search traces its bottom side only a little
// past the second region's corner. That region's search lines run one
// region's length along the side all the same, the regions being alike,
// and the second region's tracks are found.
TEST_F(RectangularRead, SecondRegionPastAShortTracedSide) {
    ApplicationAperture();
    EXPECT_EQ(Read(26, "DM18", 5, 60), "DM18");
    EXPECT_EQ(dmx_total_symbol_rows(0), 8);
    EXPECT_EQ(dmx_total_symbol_cols(0), 32);
}

// Modules blurred by a third of a module, read with the application's 5-mil
// aperture and pixel factor: a data column of the first region of a 12 x 36
// counts like its track, and the pair there reads as an 8 x 32 whose second
// region is found but whose codewords fail. The search goes on to the true
// track and fits it on the L's own pair of tracks, not on the second
// region's.
TEST_F(RectangularRead, BlurredTwelveByThirtySixAfterAFailedTwoRegionPair) {
    ApplicationAperture();
    const struct {
        double pixels, angle;
    } frames[] = {{8, 0}, {10, 180}};
    for (const auto &f : frames) {
        SCOPED_TRACE(::testing::Message() << f.pixels << " px at " << f.angle);
        EXPECT_EQ(Read(28, "DM18", f.pixels, f.angle, f.pixels * 0.33), "DM18");
        EXPECT_EQ(dmx_total_symbol_rows(0), 12);
        EXPECT_EQ(dmx_total_symbol_cols(0), 36);
    }
}

// An 8 x 32 of 4-pixel modules, sharp or blurred by a sixth of a module,
// turned so that the short right-hand track of each region gives its outer
// edge only five or six points on a stretch of a few pixels, one of them
// sometimes on a module's corner beside it. A line through them is tilted
// by degrees from the L side it runs along, and the second region, searched
// along the first region's edge, is missed.
TEST_F(RectangularRead, EightByThirtyTwoOfFourPixelModulesTurned) {
    ApplicationAperture();
    const struct {
        double angle, blur;
    } frames[] = {{45, 0}, {50, 0}, {80, 0.17}, {170, 0.17}};
    for (const auto &f : frames) {
        SCOPED_TRACE(::testing::Message() << f.angle << " degrees, blur " << f.blur);
        EXPECT_EQ(Read(26, "DM18", 4, f.angle, 4 * f.blur), "DM18");
        EXPECT_EQ(dmx_total_symbol_rows(0), 8);
        EXPECT_EQ(dmx_total_symbol_cols(0), 32);
    }
}

// The same 8 x 32 blurred by a third of a module and turned 70 degrees: the
// count over the solid column that opens the second region stays as low
// over the second region's first data column, and drops to nothing only
// there. The first region's right-hand edge is crossed from the solid
// column, not from the data column beyond it, whose edges with the solid
// column would tilt the edge and shift the track a module out.
TEST_F(RectangularRead, EightByThirtyTwoBlurredByAThirdWithALongValley) {
    ApplicationAperture();
    EXPECT_EQ(Read(26, "DM18", 4, 70, 4 * 0.33), "DM18");
    EXPECT_EQ(dmx_total_symbol_rows(0), 8);
    EXPECT_EQ(dmx_total_symbol_cols(0), 32);
}

class ValleySearch : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(64, 64);
        tdm = new TdmFinder(bmp, dvi, 2.0f);
        track = tdm->track1;
        track->ReInit();
    }
    // Two skipped lines, then the counts.
    void Profile(const std::vector<int> &counts) {
        track->profile[0] = track->profile[1] = -1;
        for (size_t k = 0; k < counts.size(); ++k) track->profile[k + 2] = counts[k];
        track->lineCount = unsigned(counts.size() + 2);
        track->nextIndex = 0;
    }
    ClockTrack *track = nullptr;
};

// Columns of seven lines from line 2: 3 changes, the clock track's 7, a solid
// column's 1 and the next region's 7 again. The valley, below 15 % of its
// peak, is a candidate though the count climbs back to the peak's; it is
// placed from line 17, the fall itself opening the falling run.
TEST_F(ValleySearch, ValleyBetweenEqualPeaksIsFound) {
    std::vector<int> counts;
    for (const int v : {3, 7, 1, 7})
        for (int k = 0; k < 7; ++k) counts.push_back(v);
    Profile(counts);
    ASSERT_EQ(tdm->FindVallyCandidate(track), 1);
    EXPECT_EQ(track->peakValue, 7);
    EXPECT_EQ(track->peakIndex, 15);
    EXPECT_EQ(track->valleyValue, 1);
    EXPECT_EQ(track->valleyIndex, 17);
    // The search goes on after the valley: the last column's peak with no
    // valley after it is none.
    EXPECT_EQ(tdm->FindVallyCandidate(track), 0);
}

// Under a peak of 7 a dip to 2 is a valley, (2 - 1) x 100 = 100 being below
// 15 x 7 = 105; a dip to 3 is not, (3 - 1) x 100 = 200.
TEST_F(ValleySearch, ValleyMustFallBelowFifteenPercentOfItsPeak) {
    for (const int dip : {2, 3}) {
        SCOPED_TRACE(dip);
        std::vector<int> counts;
        for (const int v : {3, 7, dip, 7})
            for (int k = 0; k < 7; ++k) counts.push_back(v);
        Profile(counts);
        EXPECT_EQ(tdm->FindVallyCandidate(track), dip == 2 ? 1 : 0);
    }
}

}  // namespace
