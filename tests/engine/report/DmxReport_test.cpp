#include "engine/report/DmxReport.h"

#include <gtest/gtest.h>

#include <string>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/qr/QrDriver.h"
#include "tests/engine/report/ReportFixture.h"

namespace {

// The parameter lists of the Data Matrix report with no symbol measured:
// their numbering, labels and columns follow the settings alone.
class DmxReportLines : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        set_dmx(nullptr);
        set_dmx_verinfo(nullptr);
        d_decoded = nullptr;
        q_decoded = nullptr;
        op_settings1.SetSimpleReport(0);
        op_settings1.SetNewGrade(0);
        op_settings1.SetSpecularMode(0);
        op_settings1.SetPassGrade(0);
        op_settings1.SetGrMil130m(0);
    }

    // The line's label: from the number to the colon.
    static std::string label(const char *line)
    {
        const std::string text = line != nullptr ? line : "(null)";
        return text.substr(0, text.find(':') + 1);
    }
};

// The single-region list ends with the decode line; the direct-part-mark
// method renames SC, MOD and AG and adds the minimum reflectance; the short
// list numbers the decode line 7 and the minimum reflectance 8.
TEST_F(DmxReportLines, ListsByGrading)
{
    const char *const single[] = {"1.UEC:", "2.SC:",  "3a.MOD:", "3b.RM:", "4.ANU:",  "5.GNU:",  "6.FPD:",
                                  "7.LLS:", "8.BLS:", "9.LQZ:",  "10.BQZ:", "11.TQZ:", "12.RQZ:", "13.TTR:",
                                  "14.RTR:", "15.TCT:", "16.RCT:", "17.AG:", "18.DECODE:"};
    for (int k = 0; k < 19; ++k)
        EXPECT_EQ(label(dmx_grade_lines(k)), single[k]) << k;
    EXPECT_EQ(dmx_grade_lines(19), nullptr);

    op_settings1.SetNewGrade(1);
    EXPECT_EQ(label(dmx_grade_lines(1)), "2.CC:");
    EXPECT_EQ(label(dmx_grade_lines(2)), "3a.CMOD:");
    EXPECT_EQ(label(dmx_grade_lines(17)), "17.DDG:");
    EXPECT_EQ(label(dmx_grade_lines(19)), "19.MR:");
    EXPECT_EQ(dmx_grade_lines(20), nullptr);

    op_settings1.SetSimpleReport(1);
    op_settings1.SetSpecularMode(1);
    EXPECT_EQ(label(dmx_grade_lines(6)), "6.FPD:");
    EXPECT_EQ(label(dmx_grade_lines(7)), "7.DECODE:");
    EXPECT_STREQ(dmx_grade_lines(8), "8.MR:      N/A");
    EXPECT_EQ(dmx_grade_lines(9), nullptr);
    op_settings1.SetNewGrade(0);
    EXPECT_EQ(dmx_grade_lines(8), nullptr);
}

// A symbol of two regions side by side lists its own finder lines, ending
// with the decode line as line 24; one of four regions lists the quadrants.
TEST_F(DmxReportLines, RegionLayoutChoosesTheFinderLines)
{
    DmxVerifyInfo info;
    TdmFinder finder(nullptr, &info, 3.0f);
    set_dmx(&finder);

    finder.multiDataRegions = 2;
    const char *const two[] = {"11a.ULQZ:",  "11b.URQZ:",  "12a.RUQZ:",  "12b.RLQZ:",  "13a.LQTTR:",
                               "13b.RQTTR:", "14a.LQRTR:", "14b.RQRTR:", "15a.LQTCT:", "15b.RQTCT:",
                               "16a.LQRCT:", "16b.RQRCT:", "17.AG:",     "18.DECODE:"};
    for (int k = 11; k < 25; ++k)
        EXPECT_EQ(label(dmx_grade_lines(k)), two[k - 11]) << k;
    EXPECT_EQ(dmx_grade_lines(25), nullptr);

    finder.multiDataRegions = 4;
    EXPECT_EQ(label(dmx_grade_lines(15)), "13a.ULQTTR:");
    EXPECT_EQ(label(dmx_grade_lines(18)), "13d.LRQTTR:");
    set_dmx(nullptr);
}

// Without a measured symbol the error correction budget is 0: the unused
// error correction reads 0 % rather than dividing by it, and grades F.
TEST_F(DmxReportLines, UnusedErrorCorrectionWithoutABudget)
{
    const std::string line = dmx_grade_lines(0);
    EXPECT_EQ(line.substr(0, 16), "1.UEC:      0% F");
    EXPECT_STREQ(guiResults.primary.uec, "F (0%)");
}

// The AIM list: the fixed decode line, the symbol contrast line, print
// growth, and the ANU and UEC lines renumbered 4 and 5.
TEST_F(DmxReportLines, AimList)
{
    const std::string decode = dmx_aim_lines(0);
    EXPECT_EQ(decode.substr(0, 6), "1.DCD:");
    EXPECT_EQ(decode[15], 'A');
    EXPECT_EQ(decode[18], PASS_MARK);
    EXPECT_EQ(label(dmx_aim_lines(1)), "2.SC:");
    EXPECT_EQ(label(dmx_aim_lines(2)), "3.BWG:");
    EXPECT_EQ(label(dmx_aim_lines(3)), "4.ANU:");
    EXPECT_EQ(label(dmx_aim_lines(4)), "5.UEC:");
    EXPECT_EQ(dmx_aim_lines(5), nullptr);
}

// The general characteristics need a decoded Data Matrix or QR Code.
TEST_F(DmxReportLines, GeneralCharacteristicsNeedADecode)
{
    EXPECT_EQ(dmx_general_info_lines(0, 0, 1), nullptr);
}

// The MIL-STD-130 suffix by variant; choosing it for a MIL-STD-130 grading
// clears the two out-of-range flags.
TEST_F(DmxReportLines, MilStd130Suffix)
{
    const struct {
        int variant, pass;
        const char *suffix;
    } cases[] = {{1, 0, "L"}, {2, 0, "L-ch1"}, {4, 0, "M"}, {8, 0, "M-ch1"}, {32, 0, "N-ch1"},
                 {16, 0, "N"}, {0, 5, "N"},     {0, 3, ""}};
    for (const auto &c : cases) {
        op_settings1.SetGrMil130m(static_cast<int8_t>(c.variant));
        op_settings1.SetPassGrade(static_cast<int8_t>(c.pass));
        mil130AperOutOfRange = 1;
        mil130XdimOutOfRange = 1;
        EXPECT_STREQ(choose_mil130_suffix(), c.suffix) << c.variant;
        const bool mil = c.variant != 0 || c.pass == 5;
        EXPECT_EQ(mil130AperOutOfRange, mil ? 0 : 1);
        EXPECT_EQ(mil130XdimOutOfRange, mil ? 0 : 1);
    }
    mil130AperOutOfRange = 0;
    mil130XdimOutOfRange = 0;
}

}  // namespace
