/*
 * Tests the traditional measures written into an ANSI_Profile: tolerances and deviations, nominal
 * sums, per-size-class statistics, choosing a profile from an accumulator, per-character edge
 * grading in vfyChar, and symbology display names. The recording functions write through the
 * global trad_profile, which SetUp points at a freshly cleared profile; when that global is null
 * they record nothing. Tests for vfyChar need verify_switch at 2 and reset it afterwards, because
 * the grading state and switches are globals shared across tests.
 */
#include "engine/linear/TraditionalMeasures.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/SymbologyTable.h"

namespace {

class TraditionalTest : public ::testing::Test {
protected:
    void SetUp() override {
        op_settings1 = BuiltInSettings();
        op_settings1.SetCamera(1);
        // Sets the mil factor and, with one sample per pixel, fixes the scale used by count_to_mil
        // in the rss_nominal check.
        op_settings1.SetMilFactor(520);
        currentSystemSetup = &op_settings1;
        SetLastUsedSamplesPerPixel(1);
        inputReportStrings = nullptr;
        profile = std::make_unique<ANSI_Profile>();
        trad_profile = profile.get();
        clear_trad_params(trad_profile);
        clear_trad_stats(trad_profile);
    }

    // The profile is destroyed with the fixture, so clearing the global stops later code from
    // writing into freed memory.
    void TearDown() override { trad_profile = nullptr; }

    std::unique_ptr<ANSI_Profile> profile;
};

TEST_F(TraditionalTest, ADeviationBeyondTheMeanToleranceIsOutOfTolerance) {
    // The mean of the tolerances is the limit: -6 stays in, while -7 and 9 go out. Maxima are
    // stored as magnitudes and the sum adds them as 6 + 7 + 9 = 22.
    for (int i = 0; i < 5; ++i) add_trad_tol(6);  // 30 over 5: limit 6
    add_bar_deviation(-6);
    EXPECT_EQ(profile->els_out_of_tolerance, 0);
    add_bar_deviation(-7);
    EXPECT_EQ(profile->els_out_of_tolerance, 1);
    add_bar_deviation(9);
    EXPECT_EQ(profile->els_out_of_tolerance, 2);
    EXPECT_EQ(profile->max_positive_deviation, 9);
    EXPECT_EQ(profile->max_negative_deviation, 7);
    EXPECT_EQ(profile->deviation_sum, 22);
    EXPECT_EQ(profile->deviation_count, 3);
}

TEST_F(TraditionalTest, WithoutTolerancesNoDeviationCountsOut) {
    // With no tolerances recorded, no deviation counts as out of tolerance, however large it is.
    add_bar_deviation(-1000);
    EXPECT_EQ(profile->els_out_of_tolerance, 0);
}

TEST_F(TraditionalTest, OnlyTheFirstTwentyNominalsCount) {
    // Only values 1 to 20 are kept (sum 210); the later five are ignored.
    for (int i = 1; i <= 25; ++i) add_trad_nominal(i);
    EXPECT_EQ(profile->nominal_count, 20);
    EXPECT_EQ(profile->nominal_sum, 210);
}

TEST_F(TraditionalTest, StatisticsStartEmptyAndCollectPerSizeClass) {
    // Minimum starts at INT_MAX and maximum at INT_MIN, so the first value sets both.
    EXPECT_EQ(profile->bar_stats[3].minimum, INT_MAX);
    EXPECT_EQ(profile->space_stats[3].maximum, INT_MIN);
    // A first argument of 1 records a bar and 0 a space; the return value is that class's new
    // count.
    EXPECT_EQ(add_stat_value(1, 1, 12), 1);
    EXPECT_EQ(add_stat_value(1, 1, 8), 2);
    EXPECT_EQ(add_stat_value(0, 1, 30), 1);
    EXPECT_EQ(profile->bar_stats[1].minimum, 8);
    EXPECT_EQ(profile->bar_stats[1].maximum, 12);
    EXPECT_EQ(profile->bar_stats[1].total, 20);
    EXPECT_EQ(profile->space_stats[1].count, 1);
    EXPECT_EQ(add_stat_value(1, 6, 1), 0);  // no such size class
}

TEST_F(TraditionalTest, NothingIsRecordedWithoutAProfile) {
    trad_profile = nullptr;
    add_trad_tol(5);
    add_bar_deviation(5);
    add_trad_nominal(5);
    set_trad_valid(1);
    // Without a profile, count_el_out returns its argument unchanged.
    EXPECT_EQ(count_el_out(3), 3);
    EXPECT_EQ(profile->tolerance_count, 0);
    EXPECT_EQ(profile->trad_valid, 0);
}

// set_trad_valid also copies the global direct and curscan into the profile; direct is reset
// afterwards because it is shared.
TEST_F(TraditionalTest, ValidResultsRecordTheDirectionAndScan) {
    direct = 1;
    curscan = 17;
    set_trad_valid(1);
    EXPECT_EQ(profile->trad_valid, 1);
    EXPECT_EQ(profile->profile_direct, 1);
    EXPECT_EQ(profile->scan_number, 17);
    direct = 0;
}

class SelectProfileTest : public TraditionalTest {
protected:
    // Ten profiles whose char_count is 100 plus the slot and whose direction alternates by slot,
    // so each field shows which slot was picked.
    void SetUp() override {
        TraditionalTest::SetUp();
        accum = std::make_unique<ANSI_Accum>();
        profiles.resize(10);
        for (int i = 0; i < 10; ++i) {
            profiles[i] = std::make_unique<ANSI_Profile>();
            profiles[i]->char_count = 100 + i;
            profiles[i]->profile_direct = i % 2;
            accum->profiles[i] = profiles[i].get();
        }
        accum->committed_scans = 9;
        accum->decoded_averaged_count = 3;
    }

    std::unique_ptr<ANSI_Accum> accum;
    std::vector<std::unique_ptr<ANSI_Profile>> profiles;
};

TEST_F(SelectProfileTest, TakesTheMiddleOfTheProfilesWithTraditionalResults) {
    // Valid slots are 2, 5 and 9. With good_decode_count 0 or 1 slot 2 is picked, with 4 slot 5,
    // and with 6 or 10 slot 9; the pick also sets num_chars, direct and perfect_els from that
    // profile.
    for (int i : {2, 5, 9}) profiles[i]->trad_valid = 1;
    const struct {
        int goodDecodes;
        int slot;
    } cases[] = {{6, 9}, {4, 5}, {1, 2}, {0, 2}, {10, 9}};
    for (const auto &c : cases) {
        accum->good_decode_count = c.goodDecodes;
        ASSERT_EQ(select_trad_profile(accum.get()), 1);
        EXPECT_EQ(trad_profile, profiles[c.slot].get()) << c.goodDecodes;
        EXPECT_EQ(num_chars, 100 + c.slot);
        EXPECT_EQ(direct, c.slot % 2);
        EXPECT_EQ(perfect_els, profiles[c.slot]->perfect_els);
    }
    direct = 0;
}

TEST_F(SelectProfileTest, FallsBackToTheSpareProfileOrNothing) {
    accum->good_decode_count = 4;
    // With no valid profile the result is 0 and trad_profile is null; a valid spare profile is
    // used next, but not once decoded_averaged_count is 0.
    EXPECT_EQ(select_trad_profile(accum.get()), 0);
    EXPECT_EQ(trad_profile, nullptr);
    accum->spare_profile.trad_valid = 1;
    EXPECT_EQ(select_trad_profile(accum.get()), 1);
    EXPECT_EQ(trad_profile, &accum->spare_profile);
    accum->decoded_averaged_count = 0;
    EXPECT_EQ(select_trad_profile(accum.get()), 0);
}

// For PDF417 the selection leaves num_chars as it was instead of copying the profile's count.
TEST_F(SelectProfileTest, APdf417SymbolKeepsItsCharacterCount) {
    profiles[3]->trad_valid = 1;
    accum->symbology = SYMBOLOGY_PDF417;
    num_chars = 7;
    ASSERT_EQ(select_trad_profile(accum.get()), 1);
    EXPECT_EQ(num_chars, 7);
}

struct CharacterCase {
    int widths[4];
    int decodability;
    double minQuality;
};

class VfyCharTest : public TraditionalTest, public ::testing::WithParamInterface<CharacterCase> {
protected:
    void SetUp() override {
        TraditionalTest::SetUp();
        vfyInit();
        // Grading runs only at verify_switch 2; the test at the end shows that 1 leaves everything
        // untouched.
        verify_switch = 2;
        current_symbology = SYMBOLOGY_RSS14;
    }
    void TearDown() override {
        verify_switch = 0;
        TraditionalTest::TearDown();
    }
};

// Four elements over 8 modules; the first two pairs give the character's
// decodability, every pair the minimum quality.
TEST_P(VfyCharTest, GradesTheEdgeToSimilarEdgeDistances) {
    const CharacterCase c = GetParam();
    const int nominal[4] = {2, 1, 2, 3};
    // Eight modules over four elements; the last argument gives the starting element, 0 here and 1
    // (a bar) in the ink-spread test.
    vfyChar(c.widths, 8, 4, nominal, 0);
    EXPECT_EQ(sim_char_decodability, c.decodability);
    EXPECT_NEAR(vfyGrade.minQuality, c.minQuality, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Pairs, VfyCharTest,
                         ::testing::Values(CharacterCase{{20, 10, 20, 30}, 100, 1.0},      // 3, 3, 5 modules
                                           CharacterCase{{20, 15, 15, 30}, 3, 0.0},        // 3.5 modules: quality 0
                                           CharacterCase{{160, 150, 160, 330}, 90, 0.8},   // 80 reads as 90
                                           CharacterCase{{160, 155, 160, 325}, 82, 0.7},   // 70 reads as 82
                                           CharacterCase{{1500, 1545, 1500, 3455}, 93, 0.91},  // 91 reads as 93
                                           CharacterCase{{1500, 1850, 1500, 3150}, 33, 0.3}),  // 30 reads as 33
                         [](const ::testing::TestParamInfo<CharacterCase> &info) {
                             // Names the instances Case0 to Case5 by their index.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(VfyCharTest, MeasuresTheModuleAndInkSpread) {
    init_scan_bwg(0);
    const int widths[4] = {20, 10, 20, 30};
    const int nominal[4] = {2, 1, 2, 3};
    vfyChar(widths, 8, 4, nominal, 0);
    // The module is 80 / 8 = 10; all four elements are counted, and exact widths add no ink
    // spread.
    EXPECT_EQ(vfyGrade.firstModule, 10);
    EXPECT_EQ(vfyGrade.inkSpreadCount, 4.0);
    EXPECT_EQ(vfyGrade.inkSpreadSum, 0.0);
    // count_to_mil(100) at one mil per sample: 100 / 16 + 0.5.
    EXPECT_EQ(rss_nominal(), 6);
    // The result changes between 20 and 21.
    EXPECT_EQ(ChechGuardBars(20), -1);
    EXPECT_EQ(ChechGuardBars(21), 0);
    // The first bar a module too wide, the character read from element 1
    // (a bar): module 90 / 8 = 11.25; ink spread per element, spaces
    // negated: 30 / 11.25 - 2 = 2/3, -(10 / 11.25 - 1) = 1/9,
    // 20 / 11.25 - 2 = -2/9, -(30 / 11.25 - 3) = 1/3. The gain in hundredths
    // of a module is truncated at each step: 66, 77, 54, 87.
    init_scan_bwg(0);
    const int wider[4] = {30, 10, 20, 30};
    vfyChar(wider, 8, 4, nominal, 1);
    EXPECT_EQ(rss_scan_bwg, 87);
    EXPECT_EQ(rss_scan_bwg_count, 4);
    // The sum and count carry on from the first call because init_scan_bwg does not reset
    // vfyGrade; the 8/9 is 2/3 + 1/9 - 2/9 + 1/3, and the count is 4 + 4.
    EXPECT_NEAR(vfyGrade.inkSpreadSum, 8.0 / 9.0, 1e-9);
    EXPECT_EQ(vfyGrade.inkSpreadCount, 8.0);
    // firstModule keeps 10 from the first character even though this one's module is 11.25.
    EXPECT_EQ(vfyGrade.firstModule, 10);
    // lint_div(87, 4) = 2175, a hundredth of it.
    EXPECT_EQ(rss_bwg(), 21);
}

TEST_F(VfyCharTest, DoesNothingOutsideTheVerificationPass) {
    verify_switch = 1;
    sim_char_decodability = 44;
    const int widths[4] = {20, 15, 15, 30};
    const int nominal[4] = {2, 1, 2, 3};
    vfyChar(widths, 8, 4, nominal, 0);
    EXPECT_EQ(sim_char_decodability, 44);
    // Both values stay as set: 44 from the test itself and 1.0 left by vfyInit.
    EXPECT_EQ(vfyGrade.minQuality, 1.0);
}

TEST_F(TraditionalTest, DataBarNamesFollowTheNamingSwitchAndForm) {
    // Without the RSS switch the full GS1 names are shown for both values of the second argument;
    // once it is enabled, the short names are shown.
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_RSS14, 1), "GS1 DataBar");
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_RSSL, 1), "GS1 DataBar Limited");
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_RSSE, 0), "GS1 DataBar Expanded");
    op_settings1.SetRssEnabled(1);
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_RSS14, 1), "RSS14");
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_RSSL, 0), "RSSL");
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_RSSE, 1), "RSSE");
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_C128, 1), "C128");
    EXPECT_STREQ(show_symbology_name(SYMBOLOGY_CCA, 1), "CCA");
    // A code past the table gives the table's first name.
    EXPECT_STREQ(show_symbology_name(40, 1), "NO DECODE");
    EXPECT_EQ(assertion_error(1), 1);
}

}  // namespace
