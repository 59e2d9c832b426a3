#include "QuilmarkCore/DmxVerifyInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "QuilmarkCore/Settings.h"

namespace {

class DmxVerifyInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
    }
};

TEST_F(DmxVerifyInfoTest, ConstructionArmsTheRunAndTakesTheAperture) {
    op_settings1.SetImageAperture(static_cast<int16_t>(0x800 | 50));
    auto info = std::make_unique<DmxVerifyInfo>();
    EXPECT_EQ(info->aperture, 0x800 | 50);
    EXPECT_EQ(info->flag_a, 1);
    EXPECT_EQ(info->flag_e, 1);
    EXPECT_EQ(info->flag_b, 0);
    EXPECT_EQ(info->run_counter, 0);
    EXPECT_EQ(info->threshold, 0u);
    EXPECT_EQ(info->work_area_1[273817], 0);
    // A negative field value is sign-extended.
    op_settings1.SetImageAperture(-1);
    EXPECT_EQ(std::make_unique<DmxVerifyInfo>()->aperture, -1);
}

TEST_F(DmxVerifyInfoTest, DviInitRearmsButKeepsMeasurements) {
    auto info = std::make_unique<DmxVerifyInfo>();
    info->run_counter = 7;
    info->run_flag_1 = info->run_flag_2 = info->run_flag_3 = 1;
    info->flag_a = info->flag_e = 0;
    info->flag_b = info->flag_c = info->flag_d = 3;
    info->light_module_flag = 1;
    info->aperture = 60;
    info->threshold = 99;
    info->rmax_grey = 200;
    info->DviInit();
    EXPECT_EQ(info->run_counter, 0);
    EXPECT_EQ(info->run_flag_1 | info->run_flag_2 | info->run_flag_3, 0);
    EXPECT_EQ(info->flag_b | info->flag_c | info->flag_d, 0);
    EXPECT_EQ(info->light_module_flag, 0);
    EXPECT_EQ(info->flag_a, 1);
    EXPECT_EQ(info->flag_e, 1);
    EXPECT_EQ(info->aperture, 60);
    EXPECT_EQ(info->threshold, 99u);
    EXPECT_EQ(info->rmax_grey, 200);
}

TEST_F(DmxVerifyInfoTest, ModulationInReflectanceMode) {
    op_settings1.SetNewGrade(1);
    auto info = std::make_unique<DmxVerifyInfo>();
    info->reflectance_threshold = 50;
    info->rmax = 150;
    info->rmin = 10;
    EXPECT_FLOAT_EQ(info->CalcModWhite(150), 0.99f);
    EXPECT_FLOAT_EQ(info->CalcModWhite(100), 0.5f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(30), 0.5f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(0), 0.99f);
    info->rmax = 50;
    info->rmin = 50;
    EXPECT_FLOAT_EQ(info->CalcModWhite(100), 0.0f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(10), 0.0f);
}

TEST_F(DmxVerifyInfoTest, ModulationInGreyLevelModeIsNotCapped) {
    auto info = std::make_unique<DmxVerifyInfo>();
    info->threshold = 100;
    info->rmax_grey = 180;
    info->rmin_grey = 20;
    EXPECT_FLOAT_EQ(info->CalcModWhite(140), 0.5f);
    EXPECT_FLOAT_EQ(info->CalcModWhite(200), 1.25f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(60), 0.5f);
    EXPECT_FLOAT_EQ(info->CalcModBlack(20), 1.0f);
    info->rmax_grey = 100;
    EXPECT_FLOAT_EQ(info->CalcModWhite(150), 0.0f);
}

}  // namespace
