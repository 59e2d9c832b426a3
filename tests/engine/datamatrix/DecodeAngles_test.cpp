// The lines of the multi-angle table from grades kept by hand, and the reset
// of the table and its orientation index.

#include <gtest/gtest.h>

#include <string>

#include "QuilmarkCore/EngineStartup.h"
#include "engine/datamatrix/DecodeAngles.h"
#include "engine/datamatrix/DmxRun.h"

namespace {

class DecodeAnglesTable : public ::testing::Test {
protected:
    void SetUp() override { InitDecodeAngles(); }
    void TearDown() override { InitDecodeAngles(); }
};

// "%d. %6d     %c(%.1f)": the orientation's number, its degrees 45 + 72 n
// right-aligned in six, five blanks, the letter of the grade (A from 3.5, B
// from 2.5, C from 1.5, D from 0.5) and the grade; the mean as "Average
// Grade:%c(%.1f)"; nothing past the mean.
TEST_F(DecodeAnglesTable, LinesOfOrientationsAndMean)
{
    decodeAngles[0] = {4.0f, 4.0f, 3.0f};
    decodeAngles[1] = {3.0f, 3.0f, 1.0f};
    decodeAngles[2] = {2.0f, 2.0f, 2.0f};
    decodeAngles[3] = {1.0f, 1.0f, 0.0f};
    decodeAngles[4] = {0.0f, 0.0f, 0.0f};
    decodeAngles[DECODE_ANGLE_AVERAGE] = {2.0f, 2.5f, 1.2f};
    const struct {
        int n;
        const char *line;
    } cases[] = {
        {0, "1.     45     A(4.0)"}, {1, "2.    117     B(3.0)"}, {2, "3.    189     C(2.0)"},
        {3, "4.    261     D(1.0)"}, {4, "5.    333     F(0.0)"}, {5, "Average Grade:B(2.5)"},
    };
    for (const auto &c : cases) {
        const char *line = AverageResults(c.n);
        ASSERT_NE(line, nullptr) << c.n;
        EXPECT_STREQ(line, c.line) << c.n;
    }
    EXPECT_EQ(AverageResults(6), nullptr);
    EXPECT_EQ(AverageResults(-1), nullptr);
}

// A mean of nothing graded is no grade: the line says so instead of showing
// the unset 6.0 as a grade A.
TEST_F(DecodeAnglesTable, MeanOfNothingGraded)
{
    EXPECT_STREQ(AverageResults(DECODE_ANGLE_AVERAGE), "Average Grade:N/A");
}

// The reset clears the orientations and the mean and starts a new series at
// index 0 (the first capture then takes the first orientation).
TEST_F(DecodeAnglesTable, ResetClearsGradesAndIndex)
{
    for (DecodeAngleGrades &g : decodeAngles)
        g = {4.0f, 4.0f, 4.0f};
    scan_angle_number = 3;
    InitDecodeAngles();
    EXPECT_EQ(scan_angle_number, 0);
    for (int n = 0; n <= DECODE_ANGLE_AVERAGE; ++n) {
        EXPECT_EQ(decodeAngles[n].best, DECODE_ANGLE_UNSET) << n;
        EXPECT_EQ(decodeAngles[n].iso, DECODE_ANGLE_UNSET) << n;
        EXPECT_EQ(decodeAngles[n].aim, DECODE_ANGLE_UNSET) << n;
    }
}

}  // namespace
