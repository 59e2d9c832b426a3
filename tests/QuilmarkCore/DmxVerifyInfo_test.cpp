/*
 * Checks DmxVerifyInfo against the process-wide settings record. Construction copies the record's
 * image aperture and arms the run flags. DviInit re-arms those flags but keeps the measured
 * values. CalcModWhite and CalcModBlack give modulation in a reflectance mode or a grey-level
 * mode, picked by the record's NewGrade setting. MeasuredCentreAt reads the measured grid with
 * bounds checks. Each test runs on the built-in record that SetUp installs, so whatever a test
 * sets on op_settings1 is what a DmxVerifyInfo built afterwards reads.
 */
#include "QuilmarkCore/DmxVerifyInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "QuilmarkCore/Settings.h"

namespace {

class DmxVerifyInfoTest : public ::testing::Test {
protected:
    // Saves the globals before overwriting them so that TearDown can put back exactly what the
    // process had. currentSystemSetup must point at op_settings1, because that is the record
    // construction reads.
    void SetUp() override {
        savedSettings = op_settings1;
        savedSetup = currentSystemSetup;
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
    }

    // The settings are the process's own: a test verifying later (an engine
    // started in a child of this process) must not find this one's aperture.
    void TearDown() override {
        op_settings1 = savedSettings;
        currentSystemSetup = savedSetup;
    }

    // Copies of the process's record and setup pointer as they were before the test, put back in
    // TearDown.
    Settings savedSettings;
    Settings *savedSetup = nullptr;
};

TEST_F(DmxVerifyInfoTest, ConstructionArmsTheRunAndTakesTheAperture) {
    // 0x800 | 50 is 2098, which fits the int16_t field, so the constructor must carry it over
    // unchanged.
    op_settings1.SetImageAperture(static_cast<int16_t>(0x800 | 50));
    auto info = std::make_unique<DmxVerifyInfo>();
    EXPECT_EQ(info->aperture, 0x800 | 50);
    EXPECT_EQ(info->noFailedCandidate, 1);
    EXPECT_EQ(info->reducedApertureDecoded, 1);
    EXPECT_EQ(info->eccFailed, 0);
    EXPECT_EQ(info->measuredCentresValid, 0);
    EXPECT_EQ(info->threshold, 0u);
    const MyFloatPoint last = info->measuredCentres[DVI_MEASURED_GRID - 1][DVI_MEASURED_GRID - 1];
    EXPECT_EQ(last.x, 0.0f);
    EXPECT_EQ(last.y, 0.0f);
    EXPECT_EQ(info->circleColors[DVI_IDEAL_GRID - 1][DVI_IDEAL_GRID - 1], 0);
    // A negative field value is sign-extended.
    op_settings1.SetImageAperture(-1);
    EXPECT_EQ(std::make_unique<DmxVerifyInfo>()->aperture, -1);
}

TEST_F(DmxVerifyInfoTest, DviInitRearmsButKeepsMeasurements) {
    auto info = std::make_unique<DmxVerifyInfo>();
    info->ctInfoSaved = 1;
    info->measuredCentresValid = 1;
    info->noFailedCandidate = info->reducedApertureDecoded = 0;
    info->eccFailed = info->eccFailRegions = info->lWidthCheck = 3;
    info->light_module_flag = 1;
    info->aperture = 60;
    info->threshold = 99;
    info->rmax = 200;
    info->lightMean = 180;
    info->measuredCentres[1][1] = MyFloatPoint{12.5f, 30.25f};
    // DviInit clears the per-run flags and re-arms noFailedCandidate and reducedApertureDecoded to
    // 1. It leaves aperture, threshold, the grey extremes, the means and the grid points as they
    // were.
    info->DviInit();
    EXPECT_EQ(info->ctInfoSaved, 0);
    EXPECT_EQ(info->measuredCentresValid, 0);
    EXPECT_EQ(info->eccFailed | info->eccFailRegions | info->lWidthCheck, 0);
    EXPECT_EQ(info->light_module_flag, 0);
    EXPECT_EQ(info->noFailedCandidate, 1);
    EXPECT_EQ(info->reducedApertureDecoded, 1);
    EXPECT_EQ(info->aperture, 60);
    EXPECT_EQ(info->threshold, 99u);
    EXPECT_EQ(info->rmax, 200);
    EXPECT_EQ(info->lightMean, 180u);
    EXPECT_EQ(info->measuredCentres[1][1].x, 12.5f);
    EXPECT_EQ(info->measuredCentres[1][1].y, 30.25f);
}

TEST_F(DmxVerifyInfoTest, ModulationInReflectanceMode) {
    op_settings1.SetNewGrade(1);
    auto info = std::make_unique<DmxVerifyInfo>();
    info->reflectance_threshold = 50;
    info->lightMean = 150;
    info->darkMean = 10;
    // The grey extremes play no part here.
    info->threshold = 100;
    info->rmax = 250;
    info->rmin = 90;
    // The expected values fit (x − reflectance_threshold) / (lightMean − reflectance_threshold),
    // capped at 0.99. 100 gives 50 / 100 = 0.5, and 150 gives 1.0, which is capped. For black the
    // form is (threshold − x) / (threshold − darkMean): 30 gives 20 / 40 = 0.5, and 0 gives 1.25,
    // which is capped.
    EXPECT_FLOAT_EQ(info->CalcModWhite(150), 0.99f);
    EXPECT_FLOAT_EQ(info->CalcModWhite(100), 0.5f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(30), 0.5f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(0), 0.99f);
    info->lightMean = 50;
    info->darkMean = 50;
    // With the means equal to the threshold the divisor is zero, and the result is expected to be
    // 0 rather than a division fault.
    EXPECT_FLOAT_EQ(info->CalcModWhite(100), 0.0f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(10), 0.0f);
}

TEST_F(DmxVerifyInfoTest, ModulationInGreyLevelModeIsNotCapped) {
    auto info = std::make_unique<DmxVerifyInfo>();
    info->threshold = 100;
    info->rmax = 180;
    info->rmin = 20;
    // Nor do the population means here.
    info->reflectance_threshold = 50;
    info->lightMean = 60;
    info->darkMean = 40;
    // Here the form is (x − threshold) / (rmax − threshold): 140 gives 40 / 80 = 0.5, and 200
    // gives 1.25, which stays uncapped. For black it is (threshold − x) / (threshold − rmin): 60
    // gives 40 / 80 = 0.5.
    EXPECT_FLOAT_EQ(info->CalcModWhite(140), 0.5f);
    EXPECT_FLOAT_EQ(info->CalcModWhite(200), 1.25f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(60), 0.5f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(20), 1.0f);
    info->rmax = 100;
    // rmax equal to threshold leaves no span, and the expected result is 0.
    EXPECT_FLOAT_EQ(info->CalcModWhite(150), 0.0f);
}

TEST_F(DmxVerifyInfoTest, MeasuredCentresOutsideTheGridReadAsTheOrigin) {
    auto info = std::make_unique<DmxVerifyInfo>();
    info->measuredCentres[0][0] = MyFloatPoint{1.0f, 2.0f};
    info->measuredCentres[DVI_MEASURED_GRID - 1][DVI_MEASURED_GRID - 1] = MyFloatPoint{3.0f, 4.0f};
    info->measuredCentres[1][0] = MyFloatPoint{5.0f, 6.0f};
    EXPECT_EQ(MeasuredCentreAt(info.get(), 0, 0).y, 2.0f);
    EXPECT_EQ(MeasuredCentreAt(info.get(), DVI_MEASURED_GRID - 1, DVI_MEASURED_GRID - 1).x, 3.0f);
    // Row 1 column 0 must return its own point, not the first row's, which shows the row index
    // steps a whole row.
    EXPECT_EQ(MeasuredCentreAt(info.get(), 1, 0).x, 5.0f);
    struct Index {
        int row, column;
    };
    // Just past either end, and a column one past the last that would land
    // on the next row's first entry if the grid were read as one array.
    for (const Index &i : {Index{-1, 0}, Index{0, -1}, Index{DVI_MEASURED_GRID, 0}, Index{0, DVI_MEASURED_GRID},
                           Index{DVI_MEASURED_GRID + 40, DVI_MEASURED_GRID + 40}}) {
        const MyFloatPoint p = MeasuredCentreAt(info.get(), i.row, i.column);
        EXPECT_EQ(p.x, 0.0f) << i.row << "," << i.column;
        EXPECT_EQ(p.y, 0.0f) << i.row << "," << i.column;
    }
}

}  // namespace
