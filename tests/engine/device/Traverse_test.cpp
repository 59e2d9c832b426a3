#include "engine/device/Traverse.h"

#include <cmath>

#include <gtest/gtest.h>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/linear/LinearReportServices.h"

namespace {

class TraverseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_setup = op_settings1;
        currentSystemSetup = &op_settings1;
        op_settings1.SetTraverseAccel(10);
        board_rev = 0;
        set_ramp_params(0, 0, 0);
    }
    void TearDown() override
    {
        op_settings1 = saved_setup;
        board_rev = 0;
        set_ramp_params(0, 0, 0);
        traverse_control_board = nullptr;
    }
    Settings saved_setup;
};

TEST_F(TraverseTest, RampFollowsTheSetupsAcceleration)
{
    Qmboard board{};
    travtime_init(&board);
    EXPECT_EQ(traverse_control_board, &board);
    EXPECT_EQ(timebase, 250);
    EXPECT_DOUBLE_EQ(Acel, 2000.0);
    EXPECT_EQ(ramp_times[0], 0u);
    EXPECT_EQ(ramp_times[1], static_cast<uint32_t>(500000.0 * std::sqrt(1.0 / 2000.0)));
    EXPECT_EQ(ramp_times[1], 11180u);
    EXPECT_EQ(ramp_times[2], static_cast<uint32_t>(500000.0 * (std::sqrt(2.0 / 2000.0) - std::sqrt(1.0 / 2000.0))));
    EXPECT_LT(ramp_times[999], ramp_times[2]);  // the steps get shorter

    board_rev = 1;
    compute_times();
    EXPECT_EQ(ramp_times[1], static_cast<uint32_t>(2.5 * 500000.0 * std::sqrt(1.0 / 2000.0)));
}

TEST_F(TraverseTest, CustomRampAndBackToTheSetups)
{
    set_ramp_params(50, 40, 30);
    EXPECT_EQ(use_custom_ramp, 1);
    EXPECT_EQ(custom_num_up, 50);
    EXPECT_EQ(custom_num_down, 30);
    EXPECT_EQ(custom_acel, 40);
    EXPECT_DOUBLE_EQ(Acel, 8000.0);

    set_ramp_params(0, 0, 7);  // accel 0 takes the setup's
    EXPECT_EQ(custom_acel, 10);
    EXPECT_EQ(custom_num_up, 50);
    EXPECT_EQ(custom_num_down, 7);

    set_ramp_params(0, 0, 0);
    EXPECT_EQ(use_custom_ramp, 0);
    EXPECT_DOUBLE_EQ(Acel, 2000.0);
}

TEST_F(TraverseTest, NoAccelerationGivesNoRampInsteadOfInfinitePeriods)
{
    op_settings1.SetTraverseAccel(0);
    compute_times();
    for (int i = 0; i < RAMP_STEPS; ++i)
        ASSERT_EQ(ramp_times[i], 0u) << i;
}

TEST_F(TraverseTest, StepPositionBookkeeping)
{
    set_absolute_step_position(100);
    EXPECT_EQ(traverse_step_position, 100);
    EXPECT_EQ(travtime_put_scanner_at_step(4800), 1);
    EXPECT_EQ(traverse_step_position, 4800);
    EXPECT_EQ(travtime_move_scanner(25), 0);
    EXPECT_EQ(dist_to_step(1.0), 9600);
    EXPECT_EQ(dist_to_step(0.5), 4800);
    EXPECT_EQ(dist_to_step(4.2), 40320);
}

TEST_F(TraverseTest, PulseCounterAndSettlingPauseOfTheStandIns)
{
    // The counter's two bytes read 0 from the stubbed port.
    EXPECT_EQ(read_pulse_counter(), 0);
    EXPECT_EQ(time_loop(), 900);
}

// The motorised scanner's count of a sample is the step period at the end
// of the ramp (x 4096) against the samples per step: (16 - the board's
// clock divider) x the sample interval. A count then measures
// count x divider / (factor x 10), in hundredths, as count_to_mil gives it.
TEST_F(TraverseTest, MotorisedScannerMoveFactor)
{
    Qmboard board{};
    board.port8 = 0xE3;  // clock divider 3
    traverse_control_board = &board;
    op_settings1.SetCamera(0);
    op_settings1.SetQuiMaster(1);
    op_settings1.SetTraverseRamp(999);
    compute_times();
    const double period = std::floor(500000.0 * (std::sqrt(999.0 / 2000.0) - std::sqrt(998.0 / 2000.0)));
    ASSERT_EQ(ramp_times[999], static_cast<uint32_t>(period));
    const struct {
        int interval;
        double samples;  // per step
        int count;
    } cases[] = {{40, 13.0 * 40, 32000}, {0, 13.0 * 1000, 1290}};  // no interval: the acquisition's 1000
    for (const auto &c : cases) {
        op_settings1.SetQuimasterSampleIterval(static_cast<int16_t>(c.interval));
        setup_quimaster_move_factor();
        const double hundredths = 100.0 * c.count * c.samples / (period * 4096.0 * 10.0);
        EXPECT_EQ(count_to_mil(c.count), static_cast<int>(std::lround(hundredths))) << c.interval;
    }
    // A custom ramp's length takes the setup's place.
    set_ramp_params(500, 0, 0);
    op_settings1.SetQuimasterSampleIterval(40);
    setup_quimaster_move_factor();
    EXPECT_EQ(count_to_mil(32000),
              static_cast<int>(std::lround(100.0 * 32000 * 13.0 * 40 / (double(ramp_times[500]) * 4096.0 * 10.0))));
}

}  // namespace
