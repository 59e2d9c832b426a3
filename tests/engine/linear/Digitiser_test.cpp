#include "engine/linear/Digitiser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"

namespace {

constexpr unsigned char kLight = 200;
constexpr unsigned char kDark = 20;

// A camera line of hand-made samples: runs of (grey, length) from sample 0.
struct Stretch {
    unsigned char grey;
    int length;
};

class DigitiserTest : public ::testing::Test {
protected:
    void SetUp() override {
        op_settings1 = BuiltInSettings();
        op_settings1.SetCamera(1);
        currentSystemSetup = &op_settings1;
        qm.current_accum = nullptr;
        symbolLeftPos = symbolRightPos = -1;
        symbolMax = 0;
        symbolMin = 255;
        curscan = 0;
        std::memset(deltarray, 0, sizeof deltarray);
    }

    static void Line(const std::vector<Stretch> &runs) {
        unsigned n = 0;
        for (const Stretch &r : runs)
            for (int i = 0; i < r.length; ++i) real_samples[n++] = r.grey;
        sample_len = n;
    }

    static unsigned Digitise(int mode = 0) {
        data_len = static_cast<uint16_t>(prepare_camera_scan(mode, 100, 500, 0));
        return data_len;
    }

    static std::vector<uint32_t> Widths() { return std::vector<uint32_t>(load_buf, load_buf + data_len); }
};

// Quiet zones to both ends, a bar of 10, a space of 10 and a bar of 20
// samples: the line starts with pseudo-edges 20, 10 and 0 samples outside
// the left range end (sample 32) and ends with those 0, 10 and 20 samples
// outside the right one (sample 368), every pseudo-element 10 samples wide.
TEST_F(DigitiserTest, QuietZonesRunningIntoBothRangeEndsCloseWithPseudoElements) {
    Line({{kLight, 150}, {kDark, 10}, {kLight, 10}, {kDark, 20}, {kLight, 210}});
    ASSERT_EQ(Digitise(), 9u);
    EXPECT_EQ(global_thresh, (kLight + kDark) / 2 - 2);
    const std::vector<uint32_t> expected = {22 * 16, 160, 1880, 160, 160, 320, 2856, 160, 160};
    EXPECT_EQ(Widths(), expected);
    EXPECT_EQ(edges[0], 12u * 16);
    EXPECT_EQ(edges[9], 388u * 16);
    EXPECT_EQ(max_left_index, 7);
    // The running sums are the trailing edges of the elements.
    for (int j = 0; j < 9; ++j) EXPECT_EQ(run_count[j], edges[j + 1]) << j;
    // The threshold crossing is interpolated between the two samples.
    EXPECT_EQ(edges[3], 149u * 16 + 8);
    EXPECT_EQ(lthreshes[3], uint32_t((kLight + kDark) / 2));
}

TEST_F(DigitiserTest, ALineEndingInsideABarAtTheRangeEndStartsWithOnePseudoSpace) {
    Line({{kDark, 60}, {kLight, 100}, {kDark, 10}, {kLight, 200}});
    ASSERT_EQ(Digitise(), 7u);
    // Pseudo-space of 10 samples (22..32) before the bar cut at the range end.
    EXPECT_EQ(edges[0], 22u * 16);
    EXPECT_EQ(edges[1], 32u * 16);
    EXPECT_EQ(load_buf[0], 32u * 16);
    EXPECT_EQ(load_buf[1], 60u * 16 - 8 - 32 * 16);  // the cut bar up to its crossing at 59.5
}

TEST_F(DigitiserTest, AUniformLineFailsTheContrastTest) {
    Line({{kLight, 400}});
    EXPECT_EQ(Digitise(), 0u);
    Line({{120, 180}, {110, 40}, {120, 180}});  // darkest sample beyond three quarters of the way
    EXPECT_EQ(Digitise(), 0u);
}

TEST_F(DigitiserTest, NoiseThresholdZeroRejectsEveryLine) {
    op_settings1.SetNoiseThresh(0);
    Line({{kLight, 150}, {kDark, 10}, {kLight, 240}});
    EXPECT_EQ(Digitise(), 0u);
}

struct ThresholdCase {
    int8_t negativeMode;
    int8_t aggressive;
    int global;
    int local;
};

class DigitiserThresholdTest : public DigitiserTest, public ::testing::WithParamInterface<ThresholdCase> {};

// Range 180 between 20 and 200.
TEST_P(DigitiserThresholdTest, GlobalAndEdgeThresholdsFollowTheModes) {
    const ThresholdCase c = GetParam();
    op_settings1.SetNegativeMode(c.negativeMode);
    op_settings1.SetAggressiveDigitizing(c.aggressive);
    Line({{kLight, 150}, {kDark, 10}, {kLight, 10}, {kDark, 20}, {kLight, 210}});
    ASSERT_EQ(Digitise(), 9u);
    EXPECT_EQ(global_thresh, c.global);
    for (int i = 3; i <= 6; ++i) EXPECT_EQ(lthreshes[i], uint32_t(c.local)) << i;
    // Whatever the threshold, the edges of a sharp bar of 10 samples lie
    // between the same pairs of samples.
    EXPECT_NEAR(double(load_buf[3]), 160.0, 8.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DigitiserThresholdTest,
                         ::testing::Values(ThresholdCase{0, 0, 108, 110},     // mean - 2, edges at the mean
                                           ThresholdCase{1, 0, 162, 132},     // four fifths - 2, five eighths
                                           ThresholdCase{2, 0, 54, 87},       // one fifth - 2, three eighths
                                           ThresholdCase{1, 2, 162, 132},     // aggressive ignored
                                           ThresholdCase{0, 2, 74, 110},      // 30 % of the range
                                           ThresholdCase{0, 1, 92, 110}),     // 40 % of the range
                         [](const ::testing::TestParamInfo<ThresholdCase> &info) {
                             return "Negative" + std::to_string(info.param.negativeMode) + "Aggressive" +
                                    std::to_string(info.param.aggressive);
                         });

TEST_F(DigitiserTest, MoreThan511EdgesAreCutAndTheUnclosedLastWidthDropped) {
    std::vector<Stretch> runs = {{kLight, 100}};
    for (int i = 0; i < 400; ++i) {
        runs.push_back({kDark, 3});
        runs.push_back({kLight, 3});
    }
    runs.push_back({kLight, 100});
    Line(runs);
    const unsigned n = Digitise(1);
    EXPECT_EQ(num_edges, 511);
    ASSERT_EQ(n, 510u);
    // Every width is a measurement: none is formed against an empty entry.
    for (unsigned j = 1; j < n; ++j) EXPECT_LT(load_buf[j], sample_len * 16u) << j;
    EXPECT_LE(run_count[n - 1], sample_len * 16u);
}

TEST_F(DigitiserTest, ALineWhoseStartLiesInTheGuardBandHasNoWidthsAndNotThoseOfTheLastLine) {
    Line({{kLight, 150}, {kDark, 10}, {kLight, 10}, {kDark, 20}, {kLight, 210}});
    ASSERT_EQ(Digitise(), 9u);
    // The brightest sample of the start run lies inside the guard band: no
    // pass stores an edge.
    std::vector<Stretch> runs = {{kDark, 10}, {kLight, 10}, {250, 1}, {kLight, 100}, {kDark, 79}};
    Line(runs);
    EXPECT_EQ(Digitise(), 0u);
}

// A space and a bar of 8 samples each: f = 0.571 - 0.051 x 2 = 0.469.
TEST_F(DigitiserTest, ModulationCorrectionLiftsNarrowSpacesAndDeepensNarrowBars) {
    mid_max = 200;
    mid_min = 20;
    std::memset(edges, 0, sizeof edges);
    const uint32_t positions[] = {0, 100, 108, 116, 200, 252, 260};
    for (int i = 0; i < 7; ++i) edges[i] = positions[i] * 16;
    unsigned char samples[260];
    for (int i = 0; i < 260; ++i)
        samples[i] = i < 100 ? 200 : i < 108 ? 60 : i < 116 ? 150 : i < 200 ? 20 : i < 252 ? 200 : 61;
    correctMod(samples, 260);
    EXPECT_EQ(samples[50], 200);   // 100 samples wide: unchanged
    EXPECT_EQ(samples[104], 41);   // 60 x 0.531 + 20 x 0.469 + 0.5 = 41.74
    EXPECT_EQ(samples[112], 173);  // 150 x 0.531 + 200 x 0.469 + 0.5 = 173.95
    EXPECT_EQ(samples[150], 20);   // 84 samples wide
    EXPECT_EQ(samples[230], 200);  // 52 samples wide
    EXPECT_EQ(samples[258], 42);   // 61 x 0.531 + 20 x 0.469 + 0.5 = 42.27 ...
    EXPECT_EQ(samples[259], 43);   // ... and the last sample keeps its direction bit
}

// Bars of 16 samples at 20 around a space of 8 at 150, between quiet zones
// at 200: the correction lifts the space to 150 x 0.531 + 200 x 0.469 + 0.5
// = 173 and leaves the bars (already at the darkest level) alone; the peaks
// as sampled are kept for the edge contrast. Elements: 1 a pseudo-space, 2
// the quiet zone, 3 to 5 the bars and the space.
TEST_F(DigitiserTest, ThePeakPassKeepsTheExtremesAsSampledBeforeTheCorrection) {
    Line({{kLight, 150}, {kDark, 16}, {150, 8}, {kDark, 16}, {kLight, 150}});
    ASSERT_EQ(Digitise(1), 9u);
    EXPECT_EQ(mid_max, kLight);
    EXPECT_EQ(mid_min, kDark);
    EXPECT_EQ(max_peaks[4], 173);
    EXPECT_EQ(uncorrected_peaks[4], 150);
    EXPECT_EQ(uncorrected_peaks[3], kDark);
    EXPECT_EQ(uncorrected_peaks[5], kDark);
    EXPECT_EQ(uncorrected_peaks[2], kLight);
    // On the next line, whose wide elements the correction leaves alone, the
    // space keeps its own peak, not the last line's.
    Line({{kLight, 150}, {kDark, 60}, {190, 60}, {kDark, 60}, {kLight, 150}});
    ASSERT_EQ(Digitise(1), 9u);
    EXPECT_EQ(max_peaks[4], 190);
    EXPECT_EQ(uncorrected_peaks[4], 190);
}

TEST_F(DigitiserTest, ModulationCorrectionLeavesElementsOf48SamplesAlone) {
    mid_max = 200;
    mid_min = 20;
    std::memset(edges, 0, sizeof edges);
    const uint32_t positions[] = {0, 48, 96, 144};
    for (int i = 0; i < 4; ++i) edges[i] = positions[i] * 16;
    unsigned char samples[144];
    for (int i = 0; i < 144; ++i) samples[i] = (i / 48) % 2 == 0 ? 150 : 60;
    correctMod(samples, 144);
    for (int i = 0; i < 144; ++i) EXPECT_EQ(samples[i], (i / 48) % 2 == 0 ? 150 : 60) << i;
}

TEST_F(DigitiserTest, PeakPassFindsTheDeepestInnerExtremeOfEachElement) {
    op_settings1.SetElementNoiseThresh(8);
    // A quiet zone with a dip to 120 at samples 60..62 and a bar with a
    // light spot of 70 at 161..162, darker (15) after the spot.
    std::vector<Stretch> runs = {{kLight, 60}, {120, 3}, {kLight, 87}, {kDark, 11}, {70, 2}, {15, 7}, {kLight, 230}};
    Line(runs);
    ASSERT_EQ(Digitise(1), 7u);
    // Element 2 (quiet zone): maximum 200, dip 120 confirmed at sample 63.
    EXPECT_EQ(max_peaks[2], kLight);
    EXPECT_EQ(min_peaks[2], 120);
    EXPECT_FLOAT_EQ(def_col[2], 100 + (63 - 33) / 4.0f);
    EXPECT_FLOAT_EQ(def_row[2], 0.0f);
    // Element 3 (bar): minimum 15, inner maximum 70 confirmed at sample 163.
    EXPECT_EQ(min_peaks[3], 15);
    EXPECT_EQ(max_peaks[3], 70);
    EXPECT_FLOAT_EQ(def_col[3], 100 + (163 - 33) / 4.0f);
    // The bar's run in element_peaks: minimum, inner maximum, and the darker
    // end appended as a further minimum.
    const int begin = num_element_peaks[2];
    ASSERT_EQ(num_element_peaks[3] - begin, 3);
    EXPECT_EQ(element_peaks[begin], kDark);
    EXPECT_EQ(element_peaks[begin + 1], 70);
    EXPECT_EQ(element_peaks[begin + 2], 15);
    // Shoulders 50 and 55 above the spot, both beyond 7.5 % of the range:
    // the larger counts whole.
    EXPECT_EQ(calculate_modified_defect(2, 3, kDark, kLight), 55);
    EXPECT_EQ(scan_modified_ern, 55);
    EXPECT_DOUBLE_EQ(scan_modified_defect, 55.0 / 180.0);
}

TEST_F(DigitiserTest, LadderLinesCountDefectRowsDownFromTheLineEnd) {
    op_settings1.SetCamera(1 | 4);
    curscan = 42;
    std::vector<Stretch> runs = {{kLight, 60}, {120, 3}, {kLight, 87}, {kDark, 20}, {kLight, 230}};
    Line(runs);
    ASSERT_EQ(Digitise(1), 7u);
    EXPECT_FLOAT_EQ(def_row[2], 500 - (63 - 33) / 4.0f);
    EXPECT_FLOAT_EQ(def_col[2], 42.0f);
}

TEST_F(DigitiserTest, ModifiedDefectOfTwoElementsOrAnEmptyRangeIsZero) {
    scan_modified_ern = 5;
    scan_modified_defect = 0.5;
    EXPECT_EQ(calculate_modified_defect(2, 2, 20, 200), 0);
    EXPECT_EQ(scan_modified_ern, 0);
    EXPECT_EQ(scan_modified_defect, 0.0);
    EXPECT_EQ(calculate_modified_defect(2, 5, 200, 200), 0);
}

TEST_F(DigitiserTest, ModifiedDefectCountsAShallowShoulderInProportion) {
    // Light element 2: maximum 200, dip to 100, then a shoulder only 9 above
    // the dip (5 % of a range of 180, below the 7.5 % knee of 13.5).
    num_element_peaks[1] = 0;
    element_peaks[0] = 200;
    element_peaks[1] = 100;
    element_peaks[2] = 109;
    num_element_peaks[2] = 3;
    EXPECT_EQ(calculate_modified_defect(1, 3, 20, 200), int(100 * (9 / 13.5)));
}

TEST_F(DigitiserTest, FlippingTheScanDirectionReversesTheWidths) {
    const uint32_t widths[] = {352, 160, 1880, 160, 320};
    load_buf = deltarray + 1;
    for (int i = 0; i < 5; ++i) load_buf[i] = widths[i];
    data_len = 5;
    flip_scan_direction();
    const std::vector<uint32_t> expected = {320, 160, 1880, 160, 352};
    EXPECT_EQ(Widths(), expected);
    EXPECT_EQ(run_count[4], 352u + 160 + 1880 + 160 + 320);
}

TEST_F(DigitiserTest, TheMiddleZoneFollowsTheLockedSymbolWindow) {
    ANSI_Accum *accum = new ANSI_Accum();
    accum->window_lock = 1;
    accum->window_left = 150;
    accum->window_right = 300;
    qm.current_accum = accum;
    Line({{kLight, 150}, {kDark, 10}, {kLight, 10}, {kDark, 20}, {kLight, 210}});
    EXPECT_EQ(Digitise(), 9u);
    EXPECT_EQ(midpoint, 225u);
    EXPECT_EQ(op_settings1.Mid_Zone(), 75);
    qm.current_accum = nullptr;
    delete accum;
}

}  // namespace
