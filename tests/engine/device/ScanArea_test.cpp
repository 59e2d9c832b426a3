/*
 * Tests of the scan-area module, where two areas are kept in shared globals with one selected at a
 * time. Their start, end and step counts come from the two scanarea files, and each test writes
 * its own files into its temporary folder. The tests cover positions interpolated along the
 * selected area and checked against the traverse length in steps, setters that change the selected
 * area and mark it for writing, and text placement that wraps to the next row.
 */
#include "engine/device/ScanArea.h"

#include <gtest/gtest.h>

#include "QuilmarkCore/Settings.h"
#include "tests/support/TempDir.h"

namespace {

class ScanAreaTest : public ::testing::Test {
protected:
    // The areas, the selection and the write mark are process-wide, so each test starts from
    // zeroed areas with area 0 selected and nothing marked.
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();  // traverse length 4: 38400 steps
        currentSystemSetup = &op_settings1;
        area1 = ScanArea{};
        area2 = ScanArea{};
        set_scanarea(0);
        should_write_file = 0;
    }

    qmtest::TempDir dir_;
};

// With no files the areas stay zero, and a step count below two reads as one.
TEST_F(ScanAreaTest, MissingFilesLeaveZeroAreasThatReportOneStep)
{
    EXPECT_EQ(init_scanarea(), &area1);
    EXPECT_EQ(area1.start_position, 0);
    EXPECT_EQ(area2.end_position, 0);
    EXPECT_EQ(num_steps(), 1);
    EXPECT_EQ(area1.num_steps, 1);
}

TEST_F(ScanAreaTest, BothFilesAreReadAndCurrentStepsReset)
{
    qmtest::writeFile(dir_.file(scanarea_file_1), "100 400 4\n");
    qmtest::writeFile(dir_.file(scanarea_file_2), "-5 70 12\n");
    area1.current_step = 3;
    area2.current_step = 8;
    EXPECT_EQ(init_scanarea(), &area1);
    EXPECT_EQ(area1.start_position, 100);
    EXPECT_EQ(area1.end_position, 400);
    EXPECT_EQ(area1.num_steps, 4);
    EXPECT_EQ(area1.current_step, 0);
    EXPECT_EQ(area2.start_position, -5);
    EXPECT_EQ(area2.num_steps, 12);
    EXPECT_EQ(area2.current_step, 0);
    EXPECT_EQ(set_scanarea(1), &area2);
    EXPECT_EQ(num_steps(), 12);
}

TEST_F(ScanAreaTest, AMissingFirstFileStopsTheReading)
{
    qmtest::writeFile(dir_.file(scanarea_file_2), "1 2 30\n");
    // The first file is missing, so the second is never read and area 2 keeps its zero step count.
    read_scanarea_file();
    EXPECT_EQ(area2.num_steps, 0);
}

TEST_F(ScanAreaTest, StepCountsBelowTwoBecomeOne)
{
    for (const char *text : {"0 0 0\n", "0 0 1\n", "0 0 -3\n"}) {
        qmtest::writeFile(dir_.file(scanarea_file_1), text);
        init_scanarea();
        EXPECT_EQ(num_steps(), 1) << text;
        EXPECT_EQ(area1.num_steps, 1) << text;
    }
}

TEST_F(ScanAreaTest, CurrentPositionInterpolatesBetweenTheEnds)
{
    area1 = ScanArea{100, 400, 4, 2};
    EXPECT_EQ(current_position(), 300);  // 100 + 300 / 3 * 2
    area1 = ScanArea{100, 200, 4, 3};
    EXPECT_EQ(current_position(), 199);  // the division comes first: 100 / 3 * 3
    area1 = ScanArea{100, 400, 1, 2};
    EXPECT_EQ(current_position(), 700);  // one step counts as one interval
}

// A start or an end past the traverse's 38400 steps gives 9600 instead of an interpolated
// position.
TEST_F(ScanAreaTest, PositionsBeyondTheTraverseGive9600)
{
    EXPECT_EQ(get_tlen_steps(), 38400);
    area1 = ScanArea{38401, 100, 4, 1};
    EXPECT_EQ(current_position(), 9600);
    area1 = ScanArea{0, 38401, 4, 1};
    EXPECT_EQ(current_position(), 9600);
}

TEST_F(ScanAreaTest, TraverseLengthsAbove100AreTenthsAbove100)
{
    op_settings1.SetTraverseLength(105);
    EXPECT_EQ(get_tlen_steps(), 4800);  // 0.5 units
    // Exactly 100 is not above 100, so it counts as whole units: 100 x 9600 = 960000.
    op_settings1.SetTraverseLength(100);
    EXPECT_EQ(get_tlen_steps(), 960000);
}

TEST_F(ScanAreaTest, AnIllegalAreaNumberKeepsTheSelection)
{
    set_scanarea(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(set_scanarea(2), &area2);
    EXPECT_EQ(set_scanarea(-1), &area2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Illegal ScanArea Number\nIllegal ScanArea Number\n");
    EXPECT_EQ(this_area, &area2);
}

TEST_F(ScanAreaTest, SettersChangeTheSelectedAreaAndMarkIt)
{
    set_scanarea(1);
    set_start_position(10);
    set_end_position(20);
    set_num_steps(100);
    EXPECT_EQ(area2.start_position, 10);
    EXPECT_EQ(area2.end_position, 20);
    EXPECT_EQ(area2.num_steps, 100);
    EXPECT_EQ(area1.num_steps, 0);
    EXPECT_EQ(should_write_file, 1);
    // next_step returns its argument and advances current_step each time, so two calls leave it at
    // 2.
    EXPECT_EQ(next_step(7), 7);
    EXPECT_EQ(next_step(8), 8);
    EXPECT_EQ(area2.current_step, 2);
}

TEST_F(ScanAreaTest, DisplayStringWrapsAfterColumn99)
{
    EXPECT_EQ(DisplayString("abc", 1, 5), 1);
    // Four characters from column 98 pass column 99, so the returned row moves from 0 to 1.
    EXPECT_EQ(DisplayString("abcd", 0, 98), 1);
    EXPECT_EQ(DisplayString("", 2, 0), 2);
}

}  // namespace
