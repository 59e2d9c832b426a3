// The direct-part-mark sequence grades each re-decode once, seen through the
// text decodes that reach the encodation analysis (this binary wraps its
// calls): one at 50 % and one at 80 % of X, the 80 % result then reported
// as it was graded.

#include <gtest/gtest.h>

#include "engine/appstd/EncodationAnalysis.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/datamatrix/GradeLetters.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/datamatrix/DrawnDmx.h"

// The calls the wrappers of EncodationRows_test.cpp count.
extern int dataMatrixTextDecodes;

namespace {

constexpr int kWidth = 640, kHeight = 480;

class DpmGrading : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(kWidth, kHeight);
        encodationAnalysis = new EncodationAnalysis();
        op_settings1.SetDmxAperture(50);
        op_settings1.SetDoBlur(1);
    }
    void TearDown() override {
        delete encodationAnalysis;
        encodationAnalysis = nullptr;
        DmxTest::TearDown();
    }
};

// 8 px modules: X = 8 x 915 / 52 = 140.8 tenths of a mil, re-decodes at 70
// and 112; the clean symbol grades alike at both and is reported at 80 %.
TEST_F(DpmGrading, EachReDecodeIsGradedOnce) {
    op_settings1.SetNewGrade(1);
    const qmtest::Frame frame = dmxtest::DrawDmx(7, "QUILMARK-22-SQUARE", 8, 0, 0, 0, kWidth, kHeight).frame;
    ASSERT_EQ(bmp->CopyCameraFrame(frame.pixels.data(), unsigned(kHeight), unsigned(kWidth)), 1);
    bmp->SetActiveImage(CAMERA_PLANE);
    dataMatrixTextDecodes = 0;
    ASSERT_NE(dm_main(bmp, 0, kHeight - 1, 0, kWidth - 1), 0);
    EXPECT_EQ(dpm_decoded1, 1);
    EXPECT_EQ(dpm_decoded2, 1);
    EXPECT_EQ(GetDecodedAperture(), 112);
    EXPECT_EQ(dataMatrixTextDecodes, 2);
    EXPECT_EQ(dmx_iso_overall_letter(), 'A');
}

}  // namespace
