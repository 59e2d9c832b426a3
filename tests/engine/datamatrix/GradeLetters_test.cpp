// Grade letters, overall grades and result values of two-dimensional
// symbols, on filled records: the cut-offs of ISO/IEC 15415, the
// direct-part-mark and AIM gradings, MIL-STD-130 and AS9132.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DmxFixture.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportLines.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/datamatrix/DotQuality.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/device/CameraCalibration.h"
#include "engine/report/ReportText.h"

namespace {

// Each test gets a 64 x 48 image and a finder of aperture 3, registered through set_dmx and
// set_dmx_verinfo so the free grading functions read this finder and dvi; the auto-mode flags,
// dmx_errorcount and as9132valid start at zero, and lum_factors is saved for TearDown.
class GradeLettersTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(64, 48);
        tdm = new TdmFinder(bmp, dvi, 3.0f);
        set_dmx(tdm);
        set_dmx_verinfo(dvi);
        inAutoMode = 0;
        autoModeDecoded = 0;
        dmx_errorcount = 0;
        as9132valid = 0;
        savedFactors = lum_factors;
    }

    // lum_factors is a global the tests change, so it is put back, and the finder and verify info
    // are unregistered before the base teardown runs.
    void TearDown() override {
        lum_factors = savedFactors;
        set_dmx(nullptr);
        set_dmx_verinfo(nullptr);
        DmxTest::TearDown();
    }

    // A symbol of rows x cols data modules and its codewords.
    void Symbol(int rows, int cols, int data, int check) {
        tdm->rows = rows;
        tdm->cols = cols;
        tdm->dataCodewords = data;
        tdm->corrCodewords = check;
    }

    LuminationFactors savedFactors{};
};

// Each parameter is probed on both sides of a cut-off: higher is better for SC, UEC and
// reflectance, lower for AN, GN and print growth, while 40 is the best average pattern figure and
// both 39 and 41 grade B. An unknown type gives 'X'.
TEST_F(GradeLettersTest, LetterCutOffs) {
    const struct {
        unsigned type;
        int value;
        int newGrade;
        char letter;
    } cases[] = {
        {DMX_PARAM_SC, 70, 0, 'A'},  {DMX_PARAM_SC, 69, 0, 'B'},  {DMX_PARAM_SC, 30, 0, 'D'},
        {DMX_PARAM_SC, 19, 0, 'F'},  {DMX_PARAM_SC, 30, 1, 'A'},  {DMX_PARAM_SC, 24, 1, 'C'},
        {DMX_PARAM_SC, 14, 1, 'F'},  {DMX_PARAM_UEC, 62, 0, 'A'}, {DMX_PARAM_UEC, 61, 0, 'B'},
        {DMX_PARAM_UEC, 24, 0, 'F'}, {DMX_PARAM_AN, 60, 0, 'A'},  {DMX_PARAM_AN, 61, 0, 'B'},
        {DMX_PARAM_AN, 121, 0, 'F'}, {DMX_PARAM_GN, 38, 0, 'A'},  {DMX_PARAM_GN, 39, 0, 'B'},
        {DMX_PARAM_GN, 76, 0, 'F'},  {DMX_PARAM_AVERAGE_PATTERN, 40, 0, 'A'},
        {DMX_PARAM_AVERAGE_PATTERN, 39, 0, 'B'}, {DMX_PARAM_AVERAGE_PATTERN, 41, 0, 'B'},
        {DMX_PARAM_AVERAGE_PATTERN, 24, 0, 'F'}, {DMX_PARAM_PRINT_GROWTH, 50, 0, 'A'},
        {DMX_PARAM_PRINT_GROWTH, 51, 0, 'B'}, {DMX_PARAM_PRINT_GROWTH, 101, 0, 'F'},
        {DMX_PARAM_MIN_REFLECTANCE, 5, 0, 'A'}, {DMX_PARAM_MIN_REFLECTANCE, 4, 0, 'F'},
        {DMX_PARAM_DECODE, 0, 0, 'F'}, {DMX_PARAM_DECODE, 4, 0, 'A'}, {99, 0, 0, 'X'},
    };
    // The grading mode is set per case because SC has two tables: 30 grades D with newGrade 0 but
    // A with 1.
    for (const auto &c : cases) {
        op_settings1.SetNewGrade(int8_t(c.newGrade));
        EXPECT_EQ(dmx_letter_grade(c.type, c.value), c.letter) << c.type << " " << c.value << " " << c.newGrade;
    }
    // Grid non-uniformity is graded on its truncated percentage.
    dvi->gridNonuniformity = 38.9f;
    EXPECT_EQ(dmx_gnu(), 38);
}

TEST_F(GradeLettersTest, ErrorCorrectionBudgetAndUnusedShare) {
    // 10 x 10: 5 check codewords, a budget of 4.
    Symbol(8, 8, 3, 5);
    EXPECT_EQ(dmx_budget(), 4);
    EXPECT_EQ(dmx_uec_value(), 100);
    dmx_errorcount = 1;
    // One correction halves the share to 50, below the UEC cut-off of 62, so it grades B.
    EXPECT_EQ(dmx_uec_value(), 50);
    EXPECT_EQ(dmx_letter_grade(DMX_PARAM_UEC, dmx_uec_value()), 'B');
    // More corrections than the budget holds is no negative share.
    dmx_errorcount = 3;
    EXPECT_EQ(dmx_uec_value(), 0);
    // 16 x 16: the whole 12 check codewords.
    Symbol(14, 14, 12, 12);
    EXPECT_EQ(dmx_budget(), 12);
}

TEST_F(GradeLettersTest, CodewordGradeAgainstTheNotionalErrorCorrection) {
    Symbol(14, 14, 10, 10);
    // One codeword at F: worse than every level, U = 10 - 2 = 8, 80 %.
    const float oneAtF[5] = {20, 19, 19, 19, 19};
    std::memcpy(tdm->moduleModCounts, oneAtF, sizeof oneAtF);
    // The counts array is filled by ModCalcRemainder, passed through ModCalcUEC and then graded,
    // in the same order for both passes below.
    int counts[5];
    tdm->ModCalcRemainder(counts);
    tdm->ModCalcUEC(counts);
    EXPECT_EQ(tdm->ModComputeFinalGrade(counts), 4);
    // Three codewords at C: 40 % at the A and B levels; the direct-part-mark
    // table grades 40 % as 3, the standard one as 2.
    const float threeAtC[5] = {20, 20, 20, 17, 17};
    for (const int newGrade : {0, 1}) {
        op_settings1.SetNewGrade(int8_t(newGrade));
        // moduleModCounts is copied again in each pass so both grading modes start from the same
        // five counts.
        std::memcpy(tdm->moduleModCounts, threeAtC, sizeof threeAtC);
        tdm->ModCalcRemainder(counts);
        tdm->ModCalcUEC(counts);
        EXPECT_EQ(tdm->ModComputeFinalGrade(counts), newGrade != 0 ? 3 : 2);
    }
}

TEST_F(GradeLettersTest, PrintGrowthFigureSaturates) {
    // The two shared track buffers serve as the horizontal and vertical tracks; only widths 1 and
    // 2 of the three elements are set, the same on both.
    ClockTrack *h = &mem1, *v = &mem2;
    tdm->horzTrack = h;
    tdm->vertTrack = v;
    for (ClockTrack *t : {h, v}) {
        t->elementCount = 3;
        t->elementWidths[1] = 6.0f;
        t->elementWidths[2] = 4.0f;
    }
    // A dark share of 0.6: |0.1 / 0.15| x 100 = 66.
    EXPECT_EQ(dmx_aimbwg(), 66);
    EXPECT_EQ(dmx_letter_grade(DMX_PARAM_PRINT_GROWTH, dmx_aimbwg()), 'B');
    // 0.95 gives 300: kept at 255, graded F, never wrapped to an A.
    h->elementWidths[1] = 19.0f;
    h->elementWidths[2] = 1.0f;
    EXPECT_EQ(dmx_aimbwg(), 255);
    EXPECT_EQ(dmx_letter_grade(DMX_PARAM_PRINT_GROWTH, dmx_aimbwg()), 'F');
    // Detached so the finder keeps no pointer to mem1 and mem2 after the test.
    tdm->horzTrack = tdm->vertTrack = nullptr;
}

TEST_F(GradeLettersTest, MinimumReflectanceWithoutCalibrationIsNotComputed) {
    dvi->lightMean = 150;
    op_settings1.SetWhiteRef(80);
    op_settings1.SetPotSettings2(20);
    op_settings1.SetPotSettings3(200);
    // Exposure units up to 8 are no time: no quotient.
    lum_factors.gain = 8;
    EXPECT_EQ(min_refl_value(), 100);
    lum_factors.gain = 28;
    EXPECT_EQ(min_refl_value(), 36);
    // With the third pot setting at zero the figure is 100 again, even at gain 28.
    op_settings1.SetPotSettings3(0);
    EXPECT_EQ(min_refl_value(), 100);
}

TEST_F(GradeLettersTest, ConfidenceOfTheTracks) {
    dvi->rmax = 220;
    dvi->rmin = 20;
    // 100 x 1.0 / 200 = 0.5: x = 0.25 x 100 / 1.15 = 21.7, confidence 78.
    dvi->confidenceMargin = 1.0f;
    EXPECT_EQ(calc_confidence(), 78);
    // The pass flag follows the confidence just computed: 78 passes, and 0 below fails.
    EXPECT_EQ(get_confidence_passed(), 1);
    dvi->confidenceMargin = 0.2f;
    EXPECT_EQ(calc_confidence(), 100);
    dvi->confidenceMargin = 4.0f;
    EXPECT_EQ(calc_confidence(), 0);
    EXPECT_EQ(get_confidence_passed(), 0);
    // No contrast: nothing to divide by, and no confidence.
    dvi->rmin = 220;
    EXPECT_EQ(calc_confidence(), 0);
}

// With no multiple data regions defines 1 to 9 apply and 10 up do not; with 2 or 4 regions the
// table picks single defines on either side, with 31 applying and 32 not.
TEST_F(GradeLettersTest, FinderDefinesByLayout) {
    const struct {
        int regions;
        unsigned define;
        int applies;
    } cases[] = {{0, 1, 1}, {0, 9, 1},  {0, 10, 0}, {0, 30, 0}, {2, 5, 0},  {2, 9, 1},  {2, 14, 0},
                 {2, 18, 1}, {2, 22, 0}, {2, 26, 1}, {2, 31, 1}, {2, 32, 0}, {4, 8, 0},  {4, 14, 1},
                 {4, 22, 1}, {4, 31, 1}};
    for (const auto &c : cases) {
        tdm->multiDataRegions = static_cast<unsigned char>(c.regions);
        EXPECT_EQ(dmx_finder_does_grade_apply(c.define), c.applies) << c.regions << " " << c.define;
    }
    tdm->multiDataRegions = 0;
    // An undefined define prints a line on stdout and grades 0; the capture checks its exact text.
    testing::internal::CaptureStdout();
    EXPECT_EQ(dmx_finder_grade(40), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "UNDEFINED FINDER DEFINE: 40\n");
}

TEST_F(GradeLettersTest, AverageFixedPatternFigure) {
    tdm->multiDataRegions = 0;
    // Every segment and track grade starts at 4, so only the entries lowered below move the
    // figure.
    for (auto &g : dvi->segmentGrades) g = 4;
    for (auto &g : dvi->trackGrades) g = 4;
    dvi->trGrades[8] = dvi->trGrades[9] = 4;
    dvi->lGapGrade[0] = 3;
    dvi->lGapGrade[1] = 4;
    dvi->segmentGrades[4] = 2;  // the left quiet zone
    dvi->trackGrades[0] = 1;    // the top clock track
    // 2 x (3 + 4 + 2 + 4 + 1) = 28: D.
    EXPECT_EQ(dmx_ave_grade_calculator(), 28);
    // A figure of 28 grades D (1) both as finder define 9 and as the fixed-pattern grade.
    EXPECT_EQ(dmx_finder_grade(9), 1);
    EXPECT_EQ(fpd_calculate_grade(), 1);
    // The direct-part-mark figure adds the level-1 entries.
    op_settings1.SetNewGrade(1);
    dvi->lGapLevel1[0] = dvi->lGapLevel1[1] = 4;
    dvi->qzLevel1[0] = dvi->qzLevel1[1] = 4;
    dvi->clockSideLevel1 = 0;
    EXPECT_EQ(dmx_ave_grade_calculator(), 32);
}

TEST_F(GradeLettersTest, SolidSegmentTables) {
    Symbol(18, 18, 18, 14);
    // The threshold of 120 between rmax 220 and rmin 20 leaves every CentersBlur value light
    // except the two set to 20.
    dvi->threshold = 120;
    dvi->rmax = 220;
    dvi->rmin = 20;
    dvi->light_module_flag = 0;
    std::memset(CentersBlur, 220, sizeof CentersBlur);
    // One dark module among 20 of the top quiet zone and of the left one: 5 %.
    CentersBlur[0][6] = 20;
    CentersBlur[6][0] = 20;
    MySignedPoint list[DMX_MAX_FINDER_LIST];
    int count = 0;
    unsigned char profile[5];
    // The first run grades 4 and the second 3, each through a profile string that
    // FinderGetGradeFromString turns into a grade.
    tdm->FinderQZTest3(MySignedPoint{-1, 0}, MySignedPoint{-1, 19}, profile, list, &count);
    EXPECT_EQ(FinderGetGradeFromString(profile), 4);
    tdm->FinderQZTest3(MySignedPoint{0, -1}, MySignedPoint{19, -1}, profile, list, &count);
    EXPECT_EQ(FinderGetGradeFromString(profile), 3);
    // Both dark quiet-zone modules are listed, once each.
    tdm->FinderQZTest3(MySignedPoint{0, -1}, MySignedPoint{19, -1}, profile, list, &count);
    EXPECT_EQ(count, 2);
}

TEST_F(GradeLettersTest, FinderListIsBounded) {
    // One spare slot past DMX_MAX_FINDER_LIST, so a count that ran over by one would still write
    // inside the array.
    static MySignedPoint list[DMX_MAX_FINDER_LIST + 1];
    int count = 0;
    tdm->AddModuleToBadList(3, 4, list, &count);
    tdm->AddModuleToBadList(3, 4, list, &count);
    EXPECT_EQ(count, 1);
    // The (100 + k / 50, k % 50) pairs are all distinct and differ from (3, 4), so only the cap
    // stops the count.
    for (int k = 0; k < DMX_MAX_FINDER_LIST + 10; ++k) tdm->AddModuleToBadList(100 + k / 50, k % 50, list, &count);
    EXPECT_EQ(count, DMX_MAX_FINDER_LIST);
}

TEST_F(GradeLettersTest, MilStd130Presets) {
    op_settings1.SetGrMil130m(1);
    op_settings1.SetPrintAve(1);
    op_settings1.SetNewGrade(1);
    op_settings1.SetDotPeen(1);
    // For variant 1, ShowDMXInfo clears print average, new grade and dot peen, turns on the AIM
    // print, sets both pass letters to B and the aperture and X-dimension limits to 50 and 150.
    ShowDMXInfo(nullptr);
    EXPECT_EQ(op_settings1.PrintAve(), 0);
    EXPECT_EQ(op_settings1.NewGrade(), 0);
    EXPECT_EQ(op_settings1.DotPeen(), 0);
    EXPECT_EQ(op_settings1.PrintAim(), 1);
    EXPECT_EQ(op_settings1.Mil130PassGrade(), 'B');
    EXPECT_EQ(op_settings1.Mil130ExceptPassGrade(), 'B');
    EXPECT_EQ(dvi->mil130MinAperture, 50);
    EXPECT_EQ(dvi->mil130MaxXdim, 150);

    // Settings go back to the built-in ones so variant 8 is not applied on top of the variant-1
    // changes.
    op_settings1 = BuiltInSettings();
    op_settings1.SetGrMil130m(8);
    op_settings1.SetNewGrade(1);
    ShowDMXInfo(nullptr);
    EXPECT_EQ(op_settings1.Mil130PassGrade(), 'C');
    EXPECT_EQ(op_settings1.Mil130ExceptPassGrade(), 'C');
    EXPECT_EQ(dvi->mil130MinAperture, 75);
    EXPECT_EQ(dvi->mil130MaxAperture, 250);
    EXPECT_EQ(GetMaxMil130Xdim(), 250);
}

TEST_F(GradeLettersTest, MilStd130OutcomeIsReportedAsPassOrLetter) {
    Symbol(14, 14, 12, 12);
    // Decoded text, no failed candidate, contrast 220 over 20 and all grades at 4 make a symbol
    // that grades A with only print average on.
    d_decoded = dmxtest::decoded_text();
    dvi->noFailedCandidate = 1;
    dvi->rmax = 220;
    dvi->rmin = 20;
    op_settings1.SetV0(0);
    op_settings1.SetV1(255);
    dvi->modGrade = dvi->rmGrade = 4;
    for (auto &g : dvi->segmentGrades) g = 4;
    for (auto &g : dvi->trackGrades) g = 4;
    dvi->lGapGrade[0] = dvi->lGapGrade[1] = 4;
    dvi->trGrades[8] = dvi->trGrades[9] = 4;
    // ISO grading alone: the letter.
    op_settings1.SetPrintAve(1);
    EXPECT_EQ(dmx_overall_letter(), 'A');
    // MIL-STD-130 (variant 2, pass letters B): a good symbol passes ...
    op_settings1.SetGrMil130m(2);
    ShowDMXInfo(nullptr);
    EXPECT_EQ(dmx_overall_letter(), DMX_PASS_CODE);
    // ... and one whose modulation is worse than the exception pass letter
    // fails, the report showing its letter.
    dvi->modGrade = 1;
    // GetSpecforMIL130 returns 0 once modulation is at 1, and the overall letter then reports D
    // instead of the pass code.
    EXPECT_EQ(GetSpecforMIL130(), 0);
    EXPECT_EQ(dmx_overall_letter(), 'D');
    // Cleared so the shared decoded text is not left to later tests.
    d_decoded = nullptr;
}

TEST_F(GradeLettersTest, As9132LetterAndLines) {
    dvi->rmax = 220;
    dvi->rmin = 20;
    op_settings1.SetV0(0);
    op_settings1.SetV1(255);
    dvi->anglePass = 1;
    dvi->dotPass = 1;
    dvi->distortionAngle = 3.5f;
    dvi->totalModules = 484;
    dvi->failedModules = 12;
    // 12 of 484 modules is 2.48 %, shown as 2.5 % by the fifth report line.
    dvi->failedFraction = 12.0f / 484.0f;
    EXPECT_EQ(iaqg_overall_letter(), 'A');
    dvi->dotPass = 0;
    EXPECT_EQ(iaqg_overall_letter(), 'F');
    dot_peen_params(1);
    EXPECT_STREQ(display_string, "DA(Degrees): 3.50       Pass");
    dot_peen_params(3);
    EXPECT_STREQ(display_string, "Total Modules:484");
    dot_peen_params(5);
    EXPECT_STREQ(display_string, "Total Modules failed:2.5% FAIL");
    // Symbol contrast of 20 % or less fails whatever the dots.
    dvi->dotPass = 1;
    // 220 - 169 = 51 grey levels, 20 % of 255.
    dvi->rmin = 169;
    EXPECT_EQ(iaqg_overall_letter(), 'F');
}

TEST_F(GradeLettersTest, ClockTrackDotsPrintOnlyThisEvaluationsRecords) {
    // Static and 8-byte aligned because clock_track_dots hands this byte buffer back as
    // ClockTrackDot records.
    alignas(8) static unsigned char dots[CT_INFO_SIZE];
    left_ct_info = dots;
    Symbol(8, 8, 3, 5);
    d_decoded = dmxtest::decoded_text();
    ClockTrackDot *top = clock_track_dots(0);
    // Every record of the top track holds 9.0 and 7.5; the count of 3 limits how many are printed.
    for (int k = 0; k < AS9132_CT_RECORDS; ++k) top[k] = ClockTrackDot{0, k, 9.0f, 7.5f};
    left_ct_count = 3;
    // Five of a 10-module track would be read; three were measured.
    EXPECT_STREQ(PrepareAS9132AdvancedInfo(0, 0), "7.5 7.5 7.5 ");
    // The second argument picks the field: 0 prints the 7.5 values, 1 the 9.0 ones.
    EXPECT_STREQ(PrepareAS9132AdvancedInfo(0, 1), "9.0 9.0 9.0 ");
    // Reset so the static buffer is not left in use by other tests.
    left_ct_info = nullptr;
    left_ct_count = 0;
    d_decoded = nullptr;
}

TEST_F(GradeLettersTest, GreyExtremesOfAFewPixels) {
    // Grey rises by one per row and per column from 40, so the selected 10 to 20 square runs from
    // 60 at its top-left corner to 80.
    Paint([](int r, int c) { return 40 + r + c; });
    areaIsSelected = 1;
    codeTop = 10;
    codeBottom = 20;
    codeLeft = 10;
    codeRight = 20;
    // 100 pixels: n = (int)(0.5 + 0.2) = 0, so the maximum is 255.
    FindRmaxRmin(0);
    EXPECT_EQ(gtmax, 255u);
    EXPECT_EQ(gtmin, 60u);
    EXPECT_EQ(CalMaxMin[1], 60);
    areaIsSelected = 0;
}

}  // namespace
