/*
 * Checks how an accumulator averages the committed scan profiles of one symbol: the vote on
 * decoded data, rounded means of grades and parameters, section grades, reuse of the last slot and
 * the reset a new symbol makes. Each test starts from a zeroed accumulator on the built-in
 * settings, made current with a fresh symbol begun. It then commits hand-filled profiles through
 * commit() and calls calc_ansi_average(). The engine works through shared globals (settings,
 * accumulator, current profile), so SetUp installs them before any engine call and TearDown frees
 * the accumulator and clears the pointers to it.
 */
#include "engine/linear/Accumulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/Code39.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/SymbologyTable.h"

namespace {

// Committed profiles made by hand: the averaging sees exactly what a grading
// pass would have left in the slots.
class AccumulatorAveragesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        // The engine reads this copy, so settings a test changes (continuous grading, camera, mil
        // factor) reach it without another install.
        currentSystemSetup = &op_settings1;
        accum = static_cast<ANSI_Accum *>(std::calloc(1, sizeof(ANSI_Accum)));
        ASSERT_NE(accum, nullptr);
        // A return of 1 means every slot's buffers were allocated; the tests below index into
        // them.
        ASSERT_EQ(Accum_Init(accum), 1);
        set_this_ANSI(accum);
        // Clears the sums and the first slot, so each test begins a fresh symbol.
        new_symbol();
        // These decode flags are globals; one test sets tlc39_symbol, so both are cleared to start
        // every test with them off.
        symbology_decoded = 0;
        tlc39_symbol = 0;
    }

    void TearDown() override
    {
        Accum_Free(accum);
        std::free(accum);
        // Nulled after the free so nothing later reaches the freed accumulator or its profiles.
        this_accum = nullptr;
        this_profile = nullptr;
    }

    // Commits one graded scan.
    ANSI_Profile *commit(const char *data, int grade = 4, int cgrade = 40)
    {
        // Writes straight into the current slot; add_ansi_results() then commits it and moves
        // this_profile on, so the returned pointer still names the committed slot and a test may
        // change its values before averaging.
        ANSI_Profile *p = this_profile;
        p->valid = 1;
        // A null string stands for a scan that did not decode: decode grade 0, empty data, no
        // characters.
        const bool decoded = data != nullptr;
        p->decode_grade = decoded ? 4 : 0;
        std::strcpy(p->decoded_data, decoded ? data : "");
        p->char_count = decoded ? static_cast<int>(std::strlen(data)) : 0;
        p->scan_grade = static_cast<int8_t>(grade);
        p->scan_cgrade = cgrade;
        p->scan_grade_without_sc = static_cast<int8_t>(grade);
        // The remaining fields get fixed values, so only what a test varies moves the averages.
        p->scan_grade_without_sc_cgrade = 40;
        p->sc_grade_copy = 4;
        p->sc_grade_copy_cgrade = 40;
        p->sc_raw = 200;
        p->sc_percent = 80;
        p->mod_value = 160;
        p->defects_value = 20;
        p->decodability_percent = 70;
        p->qz_grade = 4;
        add_ansi_results();
        return p;
    }

    const ANSI_Profile &average() const { return accum->average_profile; }

    ANSI_Accum *accum = nullptr;
};

TEST_F(AccumulatorAveragesTest, TheDataSeenMostOftenWinsTheVoteAndKeepsItsCount)
{
    for (int i = 0; i < 3; ++i)
        commit("ABC");
    for (int i = 0; i < 4; ++i)
        commit("ABD");
    // Three ABC against four ABD: the data with more scans becomes the average's data, its count
    // the good count, and the runner-up is kept as the misdecode.
    calc_ansi_average(1, nullptr, nullptr, 1);
    EXPECT_STREQ(average().decoded_data, "ABD");
    EXPECT_EQ(accum->good_decode_count, 4);
    EXPECT_EQ(accum->misdecode_count, 3);
    EXPECT_STREQ(accum->misdecode_data, "ABC");
}

TEST_F(AccumulatorAveragesTest, TheCountsFollowTheirDataInTheExchange)
{
    // Once ABD leads 4 to 3, one more ABC only ties: ABD stays.
    for (int i = 0; i < 3; ++i)
        commit("ABC");
    for (int i = 0; i < 4; ++i)
        commit("ABD");
    // This makes it 4 to 4, and a tie leaves the leader in place.
    commit("ABC");
    calc_ansi_average(1, nullptr, nullptr, 1);
    EXPECT_STREQ(average().decoded_data, "ABD");
    EXPECT_EQ(accum->good_decode_count, 4);
    EXPECT_EQ(accum->misdecode_count, 4);
}

TEST_F(AccumulatorAveragesTest, WithoutADecodeEveryValidScanIsAveraged)
{
    commit(nullptr, 1, 10);
    commit(nullptr, 2, 20);
    commit(nullptr, 3, 30);
    // Grades 1, 2 and 3 give a mean of 2.0, kept as 20 tenths; continuous grades 10, 20 and 30
    // give 20.
    calc_ansi_average(1, nullptr, nullptr, 0);
    EXPECT_EQ(accum->averaged_count, 3);
    EXPECT_EQ(average().scan_grade_tenths, 20);
    EXPECT_EQ(average().scan_cgrade, 20);
}

TEST_F(AccumulatorAveragesTest, TheFallbackCanLeaveOutTheFirstAndLastScan)
{
    commit(nullptr, 0, 0);
    commit(nullptr, 3, 30);
    commit(nullptr, 3, 30);
    commit(nullptr, 0, 0);
    // With 0 as the first argument the first and last scans drop out: two grade-3 scans give 30
    // tenths, where all four would give 15.
    calc_ansi_average(0, nullptr, nullptr, 0);
    EXPECT_EQ(accum->averaged_count, 2);
    EXPECT_EQ(average().scan_grade_tenths, 30);
    EXPECT_EQ(average().scan_grade, 3);
}

TEST_F(AccumulatorAveragesTest, AMeanBelowFortyNeverRoundsToForty)
{
    commit("X", 4, 40);
    commit("X", 4, 40);
    commit("X", 4, 39);
    // (40 + 40 + 39) / 3 = 39.67 would round to 40, but the continuous grade is held at 39.
    calc_ansi_average(1, nullptr, nullptr, 0);
    EXPECT_EQ(average().scan_cgrade, 39);
    EXPECT_EQ(average().scan_grade_tenths, 40);
}

TEST_F(AccumulatorAveragesTest, ScansThatDidNotDecodeCountAsFailedWhenIncluded)
{
    commit("X", 4, 40);
    commit("X", 4, 40);
    commit(nullptr, 0, 0);
    commit(nullptr, 0, 0);
    int32_t low = -1;
    int32_t high = -1;
    // commit() sets no min_sample or max_sample, so low and high are written back as 0 over their
    // starting -1.
    calc_ansi_average(1, &low, &high, 1);
    // Decoded scans are averaged over all four committed ones.
    EXPECT_EQ(average().scan_grade_tenths, 20);
    // (4 + 4 + 0 + 0) / 4 = 2.
    EXPECT_EQ(average().scan_grade, 2);
    EXPECT_EQ(average().decode_grade, 4);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
}

TEST_F(AccumulatorAveragesTest, AveragedParametersAreRoundedMeans)
{
    ANSI_Profile *a = commit("X");
    ANSI_Profile *b = commit("X");
    a->mod_value = 150;   // 75 %
    b->mod_value = 141;   // 70.5 % rounds to 71
    a->defects_value = 30;
    b->defects_value = 10;
    a->decodability_percent = 60;
    b->decodability_percent = 65;
    a->min_sample = 10;
    b->min_sample = 13;
    a->max_sample = 200;
    b->max_sample = 210;
    int32_t low = 0;
    int32_t high = 0;
    EXPECT_EQ(calc_ansi_average(1, &low, &high, 1), 4);
    EXPECT_EQ(average().mod_value, 73);
    // The continuous grade is looked up from the mean in tenths of a percent, 73 × 10.
    EXPECT_EQ(average().mod_cgrade, value_to_cgrade(GRADE_PARAM_MOD, 730));
    EXPECT_EQ(average().defects_value, 10);
    // 60 and 65 give 62.5, rounded up to 63.
    EXPECT_EQ(average().decodability_percent, 63);
    // Low and high are the means of min_sample (10 and 13 give 11.5, so 12) and max_sample (200
    // and 210 give 205).
    EXPECT_EQ(low, 12);
    EXPECT_EQ(high, 205);
    // Each scan's sc_percent of 80 comes back as 800 in tenths.
    EXPECT_EQ(average().sc_percent, 800);
    // The worst scan's values stay with their positions.
    EXPECT_EQ(accum->worst_profile.mod_value, 71);
    EXPECT_EQ(accum->worst_profile.defects_value, 15);
}

TEST_F(AccumulatorAveragesTest, ContinuousSectionGradesTakeTheLowestSection)
{
    op_settings1.SetUseContinuousGrading(1);
    const int first[] = {38, 38, 38, 38, 39};   // mean 38.2
    const int second[] = {35, 35, 35, 35, 35};
    for (int c : first)
        commit("X", 4, c);
    for (int c : second)
        commit("X", 3, c);
    set_num_sections(2);
    set_section_info(0, 0, 4);
    set_section_info(1, 5, 9);
    calc_ansi_average(1, nullptr, nullptr, 1);
    // Section means of 38.2 and 35 give 38 and 35; the overall continuous grade takes the lower,
    // 35.
    EXPECT_EQ(show_section_grade(0), 38);
    EXPECT_EQ(show_section_grade(1), 35);
    EXPECT_EQ(average().scan_cgrade, 35);
    EXPECT_EQ(average().scan_grade, 4);
}

TEST_F(AccumulatorAveragesTest, ATlc39SymbolDropsCode39ScansWithoutTheLink)
{
    accum->symbology = SYMBOLOGY_C39;
    tlc39_symbol = 1;
    // This scan lacks the trailing T, so averaging clears it to a non-decode and only the second
    // scan counts as decoded.
    commit("*ABC*");
    commit("*ABC*T");
    calc_ansi_average(1, nullptr, nullptr, 1);
    EXPECT_EQ(accum->profiles[0]->decode_grade, 0);
    EXPECT_STREQ(accum->profiles[0]->decoded_data, "");
    EXPECT_STREQ(average().decoded_data, "*ABC*T");
    EXPECT_EQ(accum->decoded_averaged_count, 1);
}

TEST_F(AccumulatorAveragesTest, PastFiveHundredScansTheLastSlotIsGradedAgain)
{
    for (int i = 0; i < 520; ++i)
        commit("X");
    // Twenty scans past 500: the committed count stops at 500 and slot 500 stays current, each
    // extra scan overwriting it.
    EXPECT_EQ(accum->committed_scans, 500);
    EXPECT_EQ(accum->current_index, 500);
    EXPECT_EQ(this_profile, accum->profiles[500]);
}

TEST_F(AccumulatorAveragesTest, ANewSymbolStartsFromEmptySums)
{
    commit("X");
    calc_ansi_average(1, nullptr, nullptr, 1);
    new_symbol();
    EXPECT_EQ(accum->committed_scans, 0);
    EXPECT_EQ(accum->current_index, 0);
    // The first slot is reset to an all-F grade string, the worst profile restarts at a mod_value
    // of 10000 for any scan's value to replace, and pbuf points at the average's data buffer.
    EXPECT_STREQ(accum->profiles[0]->grade_string, "FFFFFFFFF");
    EXPECT_STREQ(average().decoded_data, "");
    EXPECT_EQ(average().scan_grade_tenths, 0);
    EXPECT_EQ(accum->worst_profile.mod_value, 10000);
    EXPECT_EQ(accum->magnification, 100);
    EXPECT_EQ(pbuf, average().decoded_data);
}

// A new symbol clears the slot of its first scan; each later slot is cleared
// as a scan takes it, so nothing of the symbol before reaches a later scan.
TEST_F(AccumulatorAveragesTest, EverySlotAScanTakesIsEmptyOfTheSymbolBefore)
{
    for (int i = 0; i < 6; ++i) {
        ANSI_Profile *p = commit("OLD", 3, 30);
        // The old scans leave bar statistics, a trad flag and an all-A grade string that must not
        // reach the new symbol's slots.
        p->bar_stats[0] = TradStats{5, 1, 9, 20, 4};
        p->trad_valid = 1;
        std::strcpy(p->grade_string, "AAAAAAAAA");
    }
    calc_ansi_average(1, nullptr, nullptr, 1);
    new_symbol();
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        const ANSI_Profile *p = this_profile;
        ASSERT_EQ(p, accum->profiles[slot]);
        EXPECT_STREQ(p->decoded_data, "");
        EXPECT_STREQ(p->grade_string, "FFFFFFFFF");
        EXPECT_EQ(p->valid, 0);
        EXPECT_EQ(p->decode_grade, 0);
        EXPECT_EQ(p->scan_cgrade, 0);
        EXPECT_EQ(p->trad_valid, 0);
        EXPECT_EQ(p->bar_stats[0].count, 0);
        // An empty TradStats holds INT32_MAX and INT32_MIN as its limits, so the first width
        // recorded sets both.
        EXPECT_EQ(p->bar_stats[0].minimum, INT32_MAX);
        EXPECT_EQ(p->bar_stats[0].maximum, INT32_MIN);
        commit("NEW");
    }
    calc_ansi_average(1, nullptr, nullptr, 1);
    EXPECT_STREQ(average().decoded_data, "NEW");
    // Only the four NEW scans are voted; the OLD data left in slots 4 and 5 does not count.
    EXPECT_EQ(accum->good_decode_count, 4);
    EXPECT_EQ(accum->misdecode_count, 0);
}

TEST_F(AccumulatorAveragesTest, WidthsAreMeasuredAtTheSamplingOfTheSymbolsScans)
{
    // One mil per pixel; a width of 640 sixteenths is 40 samples.
    op_settings1.SetCamera(1);
    op_settings1.SetMilFactor(520);
    InitScanLineCreator(0);
    struct Case {
        int samplesPerPixel;
        int mils;
    };
    // Each case starts its own symbol: 640 sixteenths are 40 samples, 40 mils at one sample per
    // pixel and 10 at four.
    for (const Case c : {Case{1, 40}, Case{4, 10}}) {
        new_symbol();
        SetLastUsedSamplesPerPixel(c.samplesPerPixel);
        // The first scan of a symbol is measured as it was sampled.
        set_this_traditional(accum);
        EXPECT_EQ(GetLastUsedSamplesPerPixel(), c.samplesPerPixel);
        EXPECT_EQ(count_to_mil(640), c.mils);
        commit("X");
        // The commit records the symbol's sampling in the accumulator, and the next
        // set_this_traditional call measures with it rather than with the last sampling used.
        EXPECT_EQ(accum->samples_per_pixel, c.samplesPerPixel);
        // Another sampling in between does not change the symbol's widths.
        SetLastUsedSamplesPerPixel(c.samplesPerPixel == 1 ? 4 : 1);
        set_this_traditional(accum);
        EXPECT_EQ(count_to_mil(640), c.mils) << c.samplesPerPixel << " samples per pixel";
    }
}

}  // namespace
