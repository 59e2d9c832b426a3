/*
 * Checks the text that general_element_report writes into a bounded buffer, and the byte count it
 * returns. The text has one line per guard pattern and per data character, each listing its
 * elements' widths. The fixture builds an edge list whose gaps grow by one, so each printed width
 * equals the element's place in the scan.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/report/ElementWidthReport.h"

namespace {

class GeneralElementReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A laser head at 52 per mil: a width in counts is its width in mils.
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        op_settings1.SetCamera(0);
        op_settings1.SetQuiMaster(0);
        op_settings1.SetMilFactor(52);
        // Element n is n wide.
        for (int i = 0; i < kEdges; ++i)
            edges_[i] = i * (i + 1) / 2;
        set_rdir(0, edges_, 0, kEdges - 1, 1);
    }
    void TearDown() override { set_rdir(0, nullptr, 0, 0, 0); }

    static constexpr int kEdges = 70;
    int32_t edges_[kEdges];
};

TEST_F(GeneralElementReportTest, GuardsAndCharactersOfAnEan8)
{
    char buffer[400];
    const int n = general_element_report(buffer, buffer + sizeof buffer, "12345670", 8);
    const std::string expected = "LGB: 1 2 3\n"
                                 "1: 4 5 6 7\n"
                                 "2: 8 9 10 11\n"
                                 "3: 12 13 14 15\n"
                                 "4: 16 17 18 19\n"
                                 "CGB: 20 21 22 23 24\n"
                                 "5: 25 26 27 28\n"
                                 "6: 29 30 31 32\n"
                                 "7: 33 34 35 36\n"
                                 "0: 37 38 39 40\n"
                                 "RGB: 41 42 43\n";
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(n, int(expected.size()));
}

TEST_F(GeneralElementReportTest, CharacterLinesStopFiftyBytesBeforeTheEnd)
{
    // 59 bytes left after the left guard: one character line, then 48.
    char buffer[70];
    const int n = general_element_report(buffer, buffer + sizeof buffer, "012345678905", 12);
    // The other left-half character lines are dropped, yet the centre and right guards still
    // print: 11 + 11 + 20 + 14 = 56 bytes fit in the 70.
    const std::string expected = "LGB: 1 2 3\n"
                                 "0: 4 5 6 7\n"
                                 "CGB: 28 29 30 31 32\n"
                                 "RGB: 57 58 59\n";
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(n, int(expected.size()));

    // A buffer too small for the guards keeps what fits, terminated.
    char tiny[8];
    // Seven characters and the terminator fill the eight bytes, and the count leaves the
    // terminator out.
    EXPECT_EQ(general_element_report(tiny, tiny + sizeof tiny, "05", 2), 7);
    EXPECT_EQ(std::string(tiny), "LGB: 1 ");
}

}  // namespace
