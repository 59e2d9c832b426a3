#include "QuilmarkCore/CalibrationMeasures.h"

#include <gtest/gtest.h>

#include <vector>

#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/device/CameraCalibration.h"
#include "tests/QuilmarkCore/ImageEngineFixture.h"

namespace {

class CalibrationMeasures : public qmtest::ImageEngineTest {
protected:
    void SetUp() override { StartEngine(100, 100); }

    // A 100 x 100 frame: the first dark pixels at 40, then light ones at 180,
    // the last bright ones at 250.
    static std::vector<uint8_t> Levels(int dark, int light)
    {
        std::vector<uint8_t> f(100 * 100, 250);
        for (int i = 0; i < dark; ++i)
            f[i] = 40;
        for (int i = dark; i < dark + light; ++i)
            f[i] = 180;
        return f;
    }
};

TEST_F(CalibrationMeasures, BrightLevelLeavesOutTheBrightestTwoPerMille)
{
    struct Row {
        int dark, light;
        unsigned rmax;
    } const rows[] = {
        // 20 pixels at 250 are exactly the 0.2 % of 10,000 left out.
        {5000, 4980, 180},
        // 100 at 250: 80 stay, (4900 x 180 + 80 x 250) / 4980 = 181.1.
        {5000, 4900, 181},
        // Only 10 bright pixels: the 0.2 % reaches into the dark ones, which
        // are then all the window has left to measure.
        {9990, 0, 40},
    };
    for (const Row& r : rows) {
        const std::vector<uint8_t> f = Levels(r.dark, r.light);
        HandOver(f);
        EXPECT_EQ(FindCalRmax(0, camera_rows, 0, 100, 0, 100), r.rmax) << r.dark << " " << r.light;
        EXPECT_EQ(FindCalRmaxSingleDimArray(f.data(), 100, 0, 0, 100, 0, 100), r.rmax) << r.dark << " " << r.light;
    }
}

TEST_F(CalibrationMeasures, SingleArrayMeasuresOnlyItsWindow)
{
    // The window is columns 10 to 59 of a 200-byte stride; outside it all 255.
    std::vector<uint8_t> f(200 * 40, 255);
    for (int r = 0; r < 40; ++r)
        for (int c = 10; c < 60; ++c)
            f[r * 200 + c] = c < 35 ? 30 : 150;
    EXPECT_EQ(FindCalRmaxSingleDimArray(f.data(), 200, 0, 0, 40, 10, 60), 150u);
    EXPECT_EQ(FindCalRmaxSingleDimArray(nullptr, 200, 0, 0, 40, 10, 60), 0u);
}

TEST_F(CalibrationMeasures, RegionAveragesWithACountAndKeepsThemWithout)
{
    CalMaxMin[0] = 1001;
    CalMaxMin[1] = 303;
    CalMaxMin[2] = 4;
    FindRegionRmaxRmin();
    EXPECT_EQ(CalMaxMin[0], 250);
    EXPECT_EQ(CalMaxMin[1], 75);
    EXPECT_EQ(gtmax, 250u);
    EXPECT_EQ(gtmin, 75u);

    CalMaxMin[0] = 900;
    CalMaxMin[1] = 100;
    CalMaxMin[2] = 0;
    gtmax = 7;
    FindRegionRmaxRmin();
    EXPECT_EQ(CalMaxMin[0], 900);
    EXPECT_EQ(CalMaxMin[1], 100);
    EXPECT_EQ(gtmax, 7u);
}

} // namespace

namespace {

// The inspected zone and the decodable height of a camera verification:
// pixels x MilFactor / 52 in tenths of a mil, so mils at MilFactor / 520 a
// pixel; micrometres (x 25.4) in metric units.
TEST(ResultHeights, InspectionZoneAndDecodableHeightFollowTheMilFactor)
{
    op_settings1 = BuiltInSettings();
    currentSystemSetup = &op_settings1;
    op_settings1.SetCamera(1);
    op_settings1.SetMilFactor(1300);
    op_settings1.SetPixelMil(200);
    first_scan = 30;
    last_scan = 10;
    EXPECT_EQ(GetIspectionZone(), 50);
    EXPECT_FLOAT_EQ(GetDecodableSymbolHeight(10, 30), 50.0f);
    op_settings1.SetMetricSystem(1);
    EXPECT_EQ(GetIspectionZone(), 1270);
    EXPECT_FLOAT_EQ(GetDecodableSymbolHeight(10, 30), 1270.0f);
    // Without a calibrated pixel size the default optics: 915 / 52.
    op_settings1.SetMetricSystem(0);
    op_settings1.SetPixelMil(0);
    EXPECT_FLOAT_EQ(GetDecodableSymbolHeight(10, 30), 20 * 915.0f / 52.0f / 10.0f);
}

// Before any application standard ran, the report getters end their cursors
// at once and leave every text as it was, so a report loop over them stops.
TEST(ApplicationStandardOutcome, WithNoStandardAppliedTheCursorsEndAndNoTextIsWritten)
{
    applicationStdMain = new ApplicationStdMain();
    int i = 0, j = 0;
    char out[16] = "unchanged";
    unsigned char coupon[16] = "unchanged";
    GetReportString(&i, &j, out, out);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(j, -1);
    i = 0;
    GetWarningString(&i, out);
    EXPECT_EQ(i, -1);
    i = 0;
    GetErrorString(&i, out);
    EXPECT_EQ(i, -1);
    GetUIILabel(out);
    GetUIIString(out);
    CreateHeaderString(out, out);
    AppStdGetBatchLotData(out);
    AppStdCouponInterpretation(coupon, sizeof coupon);
    EXPECT_STREQ(out, "unchanged");
    EXPECT_STREQ(reinterpret_cast<char *>(coupon), "unchanged");
    EXPECT_NE(IsAppStdNotChecked(), 0);
    EXPECT_EQ(IsAcceptanceValid(), 0);
    EXPECT_STREQ(GetAppStdHeader(), "");
    EXPECT_STREQ(GetAcceptanceStr(), "");
    EXPECT_EQ(AppStdIsCoupon8110(), 0);
    delete applicationStdMain;
    applicationStdMain = nullptr;
}

}  // namespace
