#include "engine/datamatrix/ClockTrack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine/datamatrix/DmxFixture.h"

namespace {

constexpr uint8_t kDark = 20, kLight = 220;
constexpr unsigned kThreshold = 120;

class ClockTrackTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(200, 200);
        Paint([](int, int) { return kLight; });
        bmp->SetActiveImage(CAMERA_PLANE);
        dvi->threshold = kThreshold;
        dvi->rmax = kLight;
        dvi->rmin = kDark;
        dvi->light_module_flag = 0;
        tdm = new TdmFinder(bmp, dvi, 4.0f);
        SetArea(10, 190, 10, 190);
        track = tdm->track1;
        track->verifyInfo = dvi;
        std::memset(CentersBlur, 0, sizeof CentersBlur);
    }
    void Widths(ClockTrack *t, const std::vector<float> &w) {
        for (size_t k = 0; k < w.size(); ++k) t->elementWidths[k] = w[k];
        t->elementCount = int(w.size());
    }
    // A horizontal track of n modules at grid row 1 in CentersBlur, light
    // where (k mod 2) == 1, with the listed modules given the wrong colour.
    void TrackModules(int n, const std::vector<int> &wrong) {
        for (int k = 0; k < n; ++k) {
            bool light = k % 2 == 1;
            for (int w : wrong)
                if (w == k) light = !light;
            CentersBlur[1][k + 1] = light ? kLight : kDark;
        }
        track->isHorizontal = 1;
        track->moduleCount = uint8_t(n);
    }
    ClockTrack *track = nullptr;
};

TEST_F(ClockTrackTest, TransitionsCountedAlongALine) {
    // Stripes five columns wide, dark from column 20.
    Paint([](int, int c) { return c >= 20 && (c / 5) % 2 == 0 ? kDark : kLight; });
    track->lineType = XFROMY;  // row from column
    // Columns 20 .. 69 (one past the end): changes at 25, 30, .., 65.
    EXPECT_EQ(track->CTCountTransitionsOnLine3(MyFloatPoint{50, 20}, MyFloatPoint{50, 68}, 0.0f, 50.0f), 9);
    // Backwards down to the end itself: changes at 64, 59, .., 24.
    EXPECT_EQ(track->CTCountTransitionsOnLine3(MyFloatPoint{50, 68}, MyFloatPoint{50, 20}, 0.0f, 50.0f), 9);
    // The walk passes one pixel beyond the end's column.
    EXPECT_EQ(track->CTCountTransitionsOnLine3(MyFloatPoint{50, 20}, MyFloatPoint{50, 24}, 0.0f, 50.0f), 1);
    // Start equal to end: one step, at most one change.
    EXPECT_EQ(track->CTCountTransitionsOnLine3(MyFloatPoint{50, 25}, MyFloatPoint{50, 25}, 0.0f, 50.0f), 1);
    // The inner area ends the walk.
    EXPECT_EQ(track->CTCountTransitionsOnLine3(MyFloatPoint{50, 170}, MyFloatPoint{50, 199}, 0.0f, 50.0f), 4);
    // The threshold is the record's.
    dvi->threshold = 10;
    EXPECT_EQ(track->CTCountTransitionsOnLine3(MyFloatPoint{50, 20}, MyFloatPoint{50, 69}, 0.0f, 50.0f), 0);
}

TEST_F(ClockTrackTest, InkSpreadFromPairsNearTheMedian) {
    // Marked 6, unmarked 4: each pair gains (6 - 5) / 5.
    Widths(track, {-1, 6, 4, 6, 4, 6, 4, 6, 30});
    track->medianPairWidth = 10;
    track->inkSpread = -7;
    tdm->GetInkSpread(track);
    EXPECT_FLOAT_EQ(track->inkSpread, 0.2f);
    // Pairs off the median by a quarter or more are left out.
    Widths(track, {-1, 6, 4, 6, 4, 9, 4, 6, 30});
    tdm->GetInkSpread(track);
    EXPECT_FLOAT_EQ(track->inkSpread, 0.2f);
    // Fewer than four elements or no qualifying pair: unchanged.
    track->inkSpread = -7;
    Widths(track, {-1, 6, 4});
    tdm->GetInkSpread(track);
    EXPECT_EQ(track->inkSpread, -7.0f);
    Widths(track, {-1, 16, 4, 16, 4, 16});
    tdm->GetInkSpread(track);
    EXPECT_EQ(track->inkSpread, -7.0f);
}

TEST_F(ClockTrackTest, MedianBarAndSpaceNearestTheMiddle) {
    // From the middle (element 5) the downward search meets (3, 4) and the
    // upward one (7, 8), both two away: the upward one wins.
    Widths(track, {-1, 5, 5, 6, 4, 4, 5, 7, 3, 5, 5});
    track->medianPairWidth = 10;
    ASSERT_EQ(tdm->GetMedianBarSpace(track), 1);
    EXPECT_EQ(track->medianBarIndex, 7);
    EXPECT_EQ(track->medianSpaceIndex, 8);
    // A nearer pair below the middle, (4, 5), wins; its odd element is the bar.
    Widths(track, {-1, 5, 5, 6, 4, 6, 5, 7, 3, 5, 5});
    ASSERT_EQ(tdm->GetMedianBarSpace(track), 1);
    EXPECT_EQ(track->medianBarIndex, 5);
    EXPECT_EQ(track->medianSpaceIndex, 4);
    track->medianPairWidth = 13;
    EXPECT_EQ(tdm->GetMedianBarSpace(track), 0);
    EXPECT_EQ(track->medianBarIndex, 0);
}

TEST_F(ClockTrackTest, BarWidthGainIsTheMarkedShare) {
    Widths(track, {-1, 6, 4, 6, 4, 6});
    EXPECT_FLOAT_EQ(tdm->GetClockTrackInkSpread(track, nullptr), 18.0f / 26.0f);
    ClockTrack *other = tdm->track2;
    Widths(other, {-1, 4, 6});
    EXPECT_FLOAT_EQ(tdm->GetClockTrackInkSpread(track, other), 22.0f / 36.0f);
    // By region layout.
    tdm->horzTrack = track;
    tdm->vertTrack = other;
    EXPECT_FLOAT_EQ(tdm->GetHorizontalBWG(), 18.0f / 26.0f);
    EXPECT_FLOAT_EQ(tdm->GetVerticalBWG(), 4.0f / 10.0f);
    tdm->multiDataRegions = 4;
    tdm->clockTracks[5] = track;
    tdm->clockTracks[7] = other;
    EXPECT_FLOAT_EQ(tdm->GetVerticalBWG(), 22.0f / 36.0f);
    tdm->multiDataRegions = 2;
    tdm->clockTracks[3] = other;
    EXPECT_FLOAT_EQ(tdm->GetVerticalBWG(), 4.0f / 10.0f);
}

struct RegularityCase {
    const char *name;
    std::vector<int> wrong;
    int grade;  // at every level above 0
};

TEST_F(ClockTrackTest, RegularityTable) {
    // 22 modules: the percentages of failing modules decide, unless three
    // fail within one window of five.
    const RegularityCase cases[] = {
        {"regular", {}, 4},
        {"one missing transition", {6}, 4},
        {"two in a window", {6, 8}, 4},                    // 9.1 %
        {"three spread out", {2, 9, 16}, 3},              // 13.6 %
        {"four spread out", {2, 8, 14, 20}, 2},           // 18.2 %
        {"five spread out", {1, 6, 11, 15, 19}, 1},       // 22.7 %
        {"six spread out", {0, 4, 8, 12, 16, 20}, 0},     // 27.3 %
        {"three in a window", {6, 8, 10}, 0},
    };
    for (const RegularityCase &c : cases) {
        TrackModules(22, c.wrong);
        unsigned char grades[5] = {9, 9, 9, 9, 9};
        track->CTRegularityTest2(grades, 0, 0);
        for (int level = 1; level <= 4; ++level) EXPECT_EQ(grades[level], c.grade) << c.name << " level " << level;
        EXPECT_EQ(grades[0], 4) << c.name;  // nothing grades below 0
    }
}

TEST_F(ClockTrackTest, RegularityPhaseFollowsPolarityAndDirection) {
    // A vertical track down grid column 3, light first as a right-hand track.
    for (int k = 0; k < 12; ++k) CentersBlur[k + 1][3] = k % 2 == 0 ? kLight : kDark;
    track->isHorizontal = 0;
    track->moduleCount = 12;
    unsigned char grades[5];
    track->CTRegularityTest2(grades, 0, 2);
    EXPECT_EQ(grades[4], 4);
    // Read as inverted, every module has the wrong colour.
    dvi->light_module_flag = 1;
    track->CTRegularityTest2(grades, 0, 2);
    EXPECT_EQ(grades[4], 0);
}

TEST_F(ClockTrackTest, TransitionRatioOfTheQuietZoneAgainstTheTrack) {
    // Horizontal track at row 50 in five-pixel modules from column 20; its
    // quiet zone at row 44; grid columns j at column 22 + 5 (j - 1).
    Paint([](int r, int c) { return r >= 47 && r < 53 && c >= 20 && ((c - 20) / 5) % 2 == 0 ? kDark : kLight; });
    tdm->cols = tdm->rows = 8;
    for (int j = 0; j <= 10; ++j) {
        dvi->measuredCentres[1][j] = MyFloatPoint{50, float(17 + 5 * j)};
        dvi->measuredCentres[0][j] = MyFloatPoint{44, float(17 + 5 * j)};
    }
    TempEdgeInfo side{};
    side.lineType = XFROMY;
    track->parallelSide = &side;
    track->lineType = XFROMY;
    track->fitSlope = 0;
    tdm->horzTrack = track;
    // Columns 17 .. 62 of the track: changes at 20, 25, .., 60.
    EXPECT_FLOAT_EQ(tdm->CTTransitionRatioTest2(0), 0.0f);
    // A dark spot in the quiet zone: two changes count as one.
    for (int c = 30; c < 33; ++c) camera_rows[44][c] = kDark;
    EXPECT_FLOAT_EQ(tdm->CTTransitionRatioTest2(0), 1.0f / 9.0f);
    // A track line without changes gives 0.
    for (int j = 0; j <= 10; ++j) dvi->measuredCentres[1][j].x = 100;
    EXPECT_FLOAT_EQ(tdm->CTTransitionRatioTest2(0), 0.0f);
}

TEST_F(ClockTrackTest, VerticalTransitionRatioReadsTheTrackColumnAndTheColumnOutsideIt) {
    // Right-hand track of a 10 x 10 symbol (grid column 10) at column 80 in
    // five-pixel modules from row 20, its quiet zone (grid column 11) at 86.
    Paint([](int r, int c) { return c >= 77 && c < 83 && r >= 20 && ((r - 20) / 5) % 2 == 0 ? kDark : kLight; });
    tdm->cols = tdm->rows = 8;
    for (int i = 0; i <= 11; ++i) {
        dvi->measuredCentres[i][9] = MyFloatPoint{float(17 + 5 * i), 74};  // data column beside the track
        dvi->measuredCentres[i][10] = MyFloatPoint{float(17 + 5 * i), 80};
        dvi->measuredCentres[i][11] = MyFloatPoint{float(17 + 5 * i), 86};
    }
    TempEdgeInfo side{};
    side.lineType = YFROMX;
    track->parallelSide = &side;
    track->lineType = YFROMX;
    track->fitSlope = 0;
    tdm->vertTrack = track;
    EXPECT_FLOAT_EQ(tdm->CTTransitionRatioTest2(1), 0.0f);
    for (int r = 40; r < 43; ++r) camera_rows[r][86] = kDark;
    // Rows 67 down to 22 of the track: changes at 65, 60, .., 25.
    EXPECT_FLOAT_EQ(tdm->CTTransitionRatioTest2(1), 1.0f / 9.0f);
}

TEST_F(ClockTrackTest, CopyTakesWhatTheLaterStagesRead) {
    ClockTrack *src = tdm->track1, *dst = tdm->track2;
    src->isHorizontal = 1;
    src->pairPitch = 12.5f;
    src->profile[0] = 7;
    src->profile[CT_COPIED_LINES - 1] = 8;
    src->profile[CT_COPIED_LINES] = 9;
    src->lineDistance[3] = 4.5f;
    src->fitIntercept = 3.0f;
    src->fitInterceptCopy = 3.0f;
    src->elementWidths[2] = 6.5f;
    src->elementCount = 3;
    src->centres[0] = MyFloatPoint{1, 2};
    src->centres[1] = MyFloatPoint{3, 4};
    src->centres[2] = MyFloatPoint{5, 6};
    src->moduleCount = 22;
    src->savedAfter = MyFloatPoint{7, 8};
    dst->profile[CT_COPIED_LINES] = -1;
    dst->lineDistance[3] = -1;
    dst->fitInterceptCopy = -1;
    dst->centres[2] = MyFloatPoint{-1, -1};
    tdm->horzCount = 2;
    copy_ct(src, dst);
    EXPECT_EQ(dst->isHorizontal, 1);
    EXPECT_EQ(dst->pairPitch, 12.5f);
    EXPECT_EQ(dst->profile[0], 7);
    EXPECT_EQ(dst->profile[CT_COPIED_LINES - 1], 8);
    EXPECT_EQ(dst->profile[CT_COPIED_LINES], -1);
    EXPECT_EQ(dst->lineDistance[3], -1.0f);
    EXPECT_EQ(dst->fitIntercept, 3.0f);
    EXPECT_EQ(dst->fitInterceptCopy, -1.0f);
    EXPECT_EQ(dst->elementWidths[2], 6.5f);
    EXPECT_EQ(dst->centres[1].y, 4.0f);
    EXPECT_EQ(dst->centres[2].x, -1.0f);  // beyond the finder's count
    EXPECT_EQ(dst->moduleCount, 22);
    EXPECT_EQ(dst->savedAfter.y, 8.0f);

    // The save copies are armed on the finder's image.
    tdm->horzTrack = src;
    tdm->vertTrack = dst;
    save_left_ct.image = nullptr;
    tdm->SaveCTInfo();
    EXPECT_EQ(save_left_ct.image, bmp);
    EXPECT_EQ(save_left_ct.pairPitch, 12.5f);
    EXPECT_EQ(save_right_ct.isHorizontal, 1);
}

TEST_F(ClockTrackTest, ReInitRestartsTheValleySearch) {
    track->lastValue = track->peakValue = track->peakIndex = track->valleyIndex = track->stopValue = 5;
    track->nextIndex = 5;
    track->valleyValue = 3;
    track->lineCount = 40;
    track->ReInit();
    EXPECT_EQ(track->peakIndex, 0);
    EXPECT_EQ(track->nextIndex, 0u);
    EXPECT_EQ(track->valleyValue, CT_NO_VALLEY);
    EXPECT_EQ(track->lineCount, 40u);  // the profile stays
}

}  // namespace
