#include "engine/linear/ScanGrading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/SymbologyTable.h"

namespace {

// A symbology slot that nothing installs, filled by the tests with hooks of
// known answers.
constexpr SymbologyCode TEST_CODE = 20;
int test_decodability = 100;

int fixed_decodability() { return test_decodability; }
int worst_char() { return 3; }
int passing_qz(int) { return 4; }
int qz_size(int) { return 10; }

// One element of a hand-made scan: its highest and lowest sample and width,
// and the extreme its edge contrast has as sampled, before the modulation
// correction (-1: the same as after it).
struct Element {
    int high;
    int low;
    int width;
    int uncorrected = -1;
};

class ScanGradingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        op_settings1.SetCamera(1);
        accum = static_cast<ANSI_Accum *>(std::calloc(1, sizeof(ANSI_Accum)));
        ASSERT_NE(accum, nullptr);
        ASSERT_EQ(Accum_Init(accum), 1);
        set_this_ANSI(accum);
        new_symbol();
        accum->symbology = TEST_CODE;
        saved = symbologies[TEST_CODE];
        symbologies[TEST_CODE] = SymbologyHooks{};
        symbologies[TEST_CODE].decodability = fixed_decodability;
        symbologies[TEST_CODE].decodability_char = worst_char;
        symbologies[TEST_CODE].qz = passing_qz;
        symbologies[TEST_CODE].qz_size = qz_size;
        current_symbology = TEST_CODE;
        test_decodability = 100;
        symbolMax = 0;
        symbolMin = 255;
        direct = 0;
        // The modified-defect measure reads the element peaks a digitised
        // line left; these tests lay their elements without one.
        std::memset(element_peaks, 0, sizeof element_peaks);
        std::memset(num_element_peaks, 0, sizeof num_element_peaks);
        set_ansi_calibration(0, 200);
    }

    void TearDown() override
    {
        symbologies[TEST_CODE] = saved;
        Accum_Free(accum);
        std::free(accum);
        this_accum = nullptr;
        this_profile = nullptr;
    }

    // Lays the elements (margin space first, margin space last) into the
    // current scan at index 0 and grades them. Each element's run of accepted
    // extremes is what the digitiser's peak pass leaves for it: a uniform
    // element its one level; a light element with a dip its maximum, the dip
    // and its maximum again; a dark element with a light spot its minimum, the
    // spot and its minimum again.
    int grade(const std::vector<Element> &elements, int decoded = 0)
    {
        data_len = static_cast<uint16_t>(elements.size());
        uint32_t position = 0;
        int peaks = 0;
        for (size_t i = 0; i < elements.size(); ++i) {
            const bool light = i % 2 == 0;
            const int level = light ? elements[i].high : elements[i].low;
            const int inner = light ? elements[i].low : elements[i].high;
            element_peaks[peaks++] = static_cast<int16_t>(level);
            if (inner != level) {
                element_peaks[peaks++] = static_cast<int16_t>(inner);
                element_peaks[peaks++] = static_cast<int16_t>(level);
            }
            num_element_peaks[i] = static_cast<int16_t>(peaks);
            pos_peaks[i] = static_cast<unsigned char>(elements[i].high);
            neg_peaks[i] = static_cast<unsigned char>(elements[i].low);
            uncorrected_peaks[i] =
                static_cast<unsigned char>(elements[i].uncorrected >= 0 ? elements[i].uncorrected : level);
            load_buf[i] = static_cast<uint32_t>(elements[i].width);
            position += load_buf[i];
            run_count[i] = position;
        }
        qmglobal_left = load_buf;
        qmglobal_right = load_buf + elements.size() - 1;
        bound_len = static_cast<int16_t>(elements.size() - 2);
        sample_len = 0;
        // The quiet-zone measure sees the whole profile, margins included.
        symbolMax = 0;
        symbolMin = 255;
        for (const Element &e : elements) {
            symbolMax = e.high > symbolMax ? e.high : symbolMax;
            symbolMin = e.low < symbolMin ? e.low : symbolMin;
        }
        return analog(0, static_cast<int>(elements.size()), decoded);
    }

    // Margin, bar, space, bar, margin: uniform elements at the given levels;
    // innerSpace is the peak of the space between the bars.
    std::vector<Element> two_bars(int light, int dark, int innerSpace)
    {
        return {{light, light, 160}, {dark, dark, 16}, {innerSpace, innerSpace, 16}, {dark, dark, 16},
                {light, light, 160}};
    }

    ANSI_Profile *profile() { return accum->profiles[0]; }

    ANSI_Accum *accum = nullptr;
    SymbologyHooks saved{};
};

TEST(GradeScale, ContinuousGradesInterpolateWithinTheBands)
{
    EXPECT_EQ(value_to_cgrade(GRADE_PARAM_SC, 625), 35);
    EXPECT_EQ(value_to_cgrade(GRADE_PARAM_DECODABILITY, 600), 38);
    EXPECT_EQ(value_to_cgrade(GRADE_PARAM_DEFECTS, 170), 36);
    EXPECT_EQ(value_to_cgrade(GRADE_PARAM_SC, 700), 40);
    EXPECT_EQ(value_to_cgrade(GRADE_PARAM_SC, 149), 0);
    EXPECT_EQ(value_to_cgrade(GRADE_PARAM_MOD, 450), 15);
    // Pass/fail rows: any value at or above 0 is an A.
    EXPECT_EQ(value_to_cgrade(1, 0), 40);
    EXPECT_EQ(value_to_cgrade(10, 500), 0);
}

TEST(GradeScale, LettersOfContinuousGrades)
{
    const struct {
        int cgrade;
        char letter;
    } cases[] = {{35, 'A'}, {34, 'B'}, {25, 'B'}, {24, 'C'}, {15, 'C'}, {5, 'D'}, {4, 'F'}, {0, 'F'}};
    for (const auto &c : cases)
        EXPECT_EQ(cgrade_to_letter(c.cgrade), c.letter) << c.cgrade;
}

TEST(GradeScale, ParameterLetters)
{
    EXPECT_EQ(param_letter_grade(GRADE_PARAM_DECODABILITY, 62), 'A');
    EXPECT_EQ(param_letter_grade(GRADE_PARAM_DECODABILITY, 61), 'B');
    EXPECT_EQ(param_letter_grade(GRADE_PARAM_SC, 40), 'C');
    EXPECT_EQ(param_letter_grade(GRADE_PARAM_DEFECTS, 15), 'A');
    EXPECT_EQ(param_letter_grade(GRADE_PARAM_DEFECTS, 16), 'B');
    EXPECT_EQ(param_letter_grade(GRADE_PARAM_DEFECTS, 31), 'F');
}

TEST(GradeScale, NormalizedDefectLeavesABandBoundItOnlyReachesByRounding)
{
    EXPECT_EQ(normalizedDefect(15, 100), 15);
    EXPECT_EQ(normalizedDefect(23, 150), 16);   // 15.3 %
    EXPECT_EQ(normalizedDefect(30, 150), 20);   // exactly 20 %
    EXPECT_EQ(normalizedDefect(12, 100), 12);
    EXPECT_EQ(normalizedDefect(5, 0), 0);
}

TEST_F(ScanGradingTest, TooFewOrAnEvenNumberOfElementsIsNotGraded)
{
    EXPECT_EQ(analog(0, 3, 1), 0);
    EXPECT_EQ(analog(0, 6, 1), 0);
    EXPECT_EQ(profile()->valid, 0);
}

TEST_F(ScanGradingTest, SymbolContrastBands)
{
    const struct {
        int white;
        int light;
        int grade;
        int percent;
    } cases[] = {
        {200, 140, 3, 69},  // exactly 70 %: B, shown as 69
        {250, 176, 4, 70},  // 70.4 %: A
        {200, 110, 2, 54},  // exactly 55 %: C, shown as 54
        {200, 90, 2, 45},   // 45 %: C
        {200, 80, 1, 39},   // exactly 40 %: D, shown as 39
        {200, 30, 0, 15},
    };
    for (const auto &c : cases) {
        new_symbol();
        set_ansi_calibration(0, c.white);
        grade(two_bars(c.light, 0, c.light));
        EXPECT_EQ(profile()->sc_grade, c.grade) << c.light;
        EXPECT_EQ(profile()->sc_percent, c.percent) << c.light;
        EXPECT_EQ(profile()->sc_raw, c.light) << c.light;
    }
}

TEST_F(ScanGradingTest, RminPassesUpToHalfOfRmax)
{
    grade(two_bars(160, 80, 160));
    EXPECT_EQ(profile()->rmin_grade, 4);
    new_symbol();
    grade(two_bars(160, 81, 160));
    EXPECT_EQ(profile()->rmin_grade, 0);
}

TEST_F(ScanGradingTest, EdgeContrastOfFifteenPercentPassesOnTheCamera)
{
    // Full range 200: 15 % is 30 grey units.
    grade(two_bars(180, 10, 40));
    EXPECT_EQ(profile()->ecmin_grade, 4);
    EXPECT_EQ(profile()->ecmin_percent, 15);
    new_symbol();
    grade(two_bars(180, 10, 39));
    EXPECT_EQ(profile()->ecmin_grade, 0);
    EXPECT_EQ(profile()->ecmin_element, 2);
}

// The narrow space between the bars reads 50 after the modulation correction
// (edge contrast 40, 20 %) but 40 or 39 as sampled (30 or 29, 15 % or 14.5 %
// of the full range 200): the minimum edge contrast is graded on the sampled
// profile at the same boundary, and modulation is that same edge contrast
// over SC 170: 30 / 170 = 17.6 % and 29 / 170 = 17.1 %, both F, where the
// corrected 40 would give 23.5 %.
TEST_F(ScanGradingTest, EdgeContrastAndModulationAreGradedBeforeTheModulationCorrection)
{
    std::vector<Element> e = two_bars(180, 10, 50);
    e[2].uncorrected = 40;
    grade(e);
    EXPECT_EQ(profile()->ecmin_grade, 4);
    EXPECT_EQ(profile()->ecmin_percent, 15);
    EXPECT_EQ(profile()->mod_value, 30);
    EXPECT_EQ(profile()->mod_grade, 0);
    EXPECT_EQ(profile()->mod_cgrade, 0);
    new_symbol();
    e[2].uncorrected = 39;
    grade(e);
    EXPECT_EQ(profile()->ecmin_grade, 0);
    EXPECT_EQ(profile()->ecmin_cgrade, 0);
    EXPECT_EQ(profile()->grade_string[3], 'F');
    EXPECT_EQ(profile()->mod_value, 29);
    EXPECT_EQ(profile()->scan_grade, 0);
}

// Modulation 45 % as sampled (edge contrast 90 of SC 200, D) where the
// corrected profile reads 150 (75 %, A): the grade and the continuous grade
// follow the sampled contrast, and averaging turns it into 45 % beside ECmin
// 45 % and SC 100 %.
TEST_F(ScanGradingTest, ModulationIsTheSampledEdgeContrastOverTheSymbolContrast)
{
    std::vector<Element> e = two_bars(200, 0, 150);
    e[2].uncorrected = 90;
    grade(e, 1);
    EXPECT_EQ(profile()->mod_grade, 1);
    EXPECT_EQ(profile()->mod_value, 90);
    EXPECT_EQ(profile()->mod_cgrade, value_to_cgrade(GRADE_PARAM_MOD, 450));
    EXPECT_EQ(profile()->grade_string[4], 'D');
    add_ansi_results();
    calc_ansi_average(1, nullptr, nullptr, 0);
    EXPECT_EQ(accum->average_profile.mod_value, 45);
    EXPECT_EQ(accum->average_profile.ecmin_percent, 45);
    EXPECT_EQ(accum->average_profile.sc_percent, 1000);  // tenths
}

TEST_F(ScanGradingTest, ModulationOnABandBoundIsMovedBelowIt)
{
    // SC 250, ECmin 174: 69.6 % rounds to the bound 70 of grade B.
    set_ansi_calibration(0, 250);
    grade(two_bars(250, 0, 174));
    EXPECT_EQ(profile()->mod_grade, 3);
    EXPECT_EQ(profile()->mod_value, 173);
    EXPECT_EQ(profile()->mod_cgrade, value_to_cgrade(GRADE_PARAM_MOD, 690));
}

TEST_F(ScanGradingTest, ModulationGradesFollowTheirBands)
{
    set_ansi_calibration(0, 200);
    const struct {
        int inner;
        int grade;
    } cases[] = {{200, 4}, {140, 4}, {139, 3}, {100, 2}, {80, 1}, {79, 0}};
    for (const auto &c : cases) {
        new_symbol();
        grade(two_bars(200, 0, c.inner));
        EXPECT_EQ(profile()->mod_grade, c.grade) << c.inner;
    }
}

TEST_F(ScanGradingTest, DefectsOnABandBoundAreMovedAboveIt)
{
    // SC 150 and a bar with 23 grey units of non-uniformity: 15.3 %.
    set_ansi_calibration(0, 150);
    std::vector<Element> e = two_bars(150, 0, 150);
    e[1].high = 23;
    grade(e);
    EXPECT_EQ(profile()->defects_grade, 3);
    EXPECT_EQ(profile()->defects_value, 24);
    EXPECT_EQ(profile()->defects_element, 1);
    // The continuous grade takes the modified non-uniformity: the spot stands
    // 23 above both shoulders, beyond 7.5 % of the range 150, so it counts
    // whole; 23 / 150 = 15.3 % lies above the bound 15 and counts as 16 %,
    // 40 - 10 + (-160 + 200 + 2) / 5 = 38.
    EXPECT_EQ(scan_modified_ern, 23);
    EXPECT_EQ(profile()->defects_cgrade, 38);
}

TEST_F(ScanGradingTest, MarginNonUniformityIsNoDefect)
{
    std::vector<Element> e = two_bars(200, 0, 200);
    e[0].low = 100;
    e[4].low = 100;
    grade(e);
    EXPECT_EQ(profile()->defects_grade, 4);
    EXPECT_EQ(profile()->defects_value, 0);
}

TEST_F(ScanGradingTest, DecodabilityBands)
{
    const struct {
        int percent;
        int grade;
    } cases[] = {{62, 4}, {61, 3}, {37, 2}, {36, 1}, {24, 0}};
    for (const auto &c : cases) {
        new_symbol();
        test_decodability = c.percent;
        grade(two_bars(200, 0, 200), 1);
        EXPECT_EQ(profile()->decodability_grade, c.grade) << c.percent;
        EXPECT_EQ(profile()->decodability_char, 3);
    }
}

TEST_F(ScanGradingTest, ACleanDecodedScanGradesA)
{
    grade(two_bars(200, 0, 200), 1);
    const ANSI_Profile *p = profile();
    EXPECT_EQ(p->scan_grade, 4);
    EXPECT_EQ(p->scan_cgrade, 40);
    EXPECT_STREQ(p->grade_string, "AAAAAAAAA");
    EXPECT_EQ(p->qz_grade, 4);
    EXPECT_EQ(p->qz_size, 10);
    EXPECT_EQ(p->edge_value, 3);
}

TEST_F(ScanGradingTest, NegativeModeLeavesContrastModulationAndDecodabilityOutOfTheScanGrade)
{
    accum->negative_mode = 1;
    test_decodability = 10;
    // SC 15 % (F) and decodability 10 % (F); everything else passes.
    grade(two_bars(30, 0, 30), 1);
    const ANSI_Profile *p = profile();
    EXPECT_EQ(p->sc_grade, 0);
    EXPECT_EQ(p->decodability_grade, 0);
    EXPECT_EQ(p->grade_string[2], 'F');
    EXPECT_EQ(p->grade_string[7], 'F');
    EXPECT_EQ(p->scan_grade, 4);
    EXPECT_EQ(p->scan_grade_without_sc, 4);
    // The continuous grade keeps them: SC of 15 % lies on the floor of its
    // interpolation, 0.
    EXPECT_EQ(p->sc_cgrade, 0);
    EXPECT_EQ(p->scan_cgrade, 0);
    accum->negative_mode = 0;
    new_symbol();
    grade(two_bars(30, 0, 30), 1);
    EXPECT_EQ(profile()->scan_grade, 0);
}

TEST_F(ScanGradingTest, ReflectancesAreTakenAboveTheBlackLevel)
{
    set_ansi_calibration(20, 220);
    grade(two_bars(200, 40, 200));
    const ANSI_Profile *p = profile();
    EXPECT_EQ(p->rmin_percent, 10);
    EXPECT_EQ(p->rmax_percent, 90);
    EXPECT_EQ(p->sc_percent, 80);
    EXPECT_EQ(p->min_sample, 40);
    EXPECT_EQ(p->max_sample, 200);
}

TEST_F(ScanGradingTest, EqualLevelsNeverDivide)
{
    set_ansi_calibration(100, 100);
    grade(two_bars(200, 0, 200));
    EXPECT_EQ(profile()->rmin_percent, 0);
    EXPECT_EQ(profile()->rmax_percent, 0);
    EXPECT_EQ(profile()->valid, 1);
}

}  // namespace
