/*
 * Drives the traverse's step timer and pulse counter through io_out and io_in port writes, and
 * keeps the step position only as bookkeeping. travtime_init binds the board, programs the counter
 * and the step clock, builds the ramp table and issues a zero-length move. set_ramp_params
 * switches between the setup's ramp and a custom one, then rebuilds the table.
 * setup_quimaster_move_factor reads that table at the ramp's last step together with the board's
 * divider and the sample interval, so compute_times must have run before it.
 */
#include "engine/device/Traverse.h"

#include <cmath>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/linear/LinearReportServices.h"

uint32_t ramp_times[RAMP_STEPS];
int use_custom_ramp = 0;
int custom_num_up = 0;
int custom_num_down = 0;
int custom_acel = 0;
double Acel = 0.0;
int traverse_step_position = 0;
Qmboard *traverse_control_board = nullptr;
int timebase = 0;

namespace {

enum TraversePort {
    STEP_TIMER = 0,
    TIMER_CONTROL = 3,
    PULSE_COUNTER = 4,
    PULSE_CONTROL = 7
};

// Samples a motorised scan averages into one stored sample when the setup
// names none.
constexpr int kDefaultSampleInterval = 1000;

void setup_pulse_counter()
{
    // The control byte goes first, then the counter port takes two bytes in turn, the same pattern
    // the step timer uses below.
    io_out(PULSE_CONTROL, 52);
    io_out(PULSE_COUNTER, 255);
    io_out(PULSE_COUNTER, 255);
}

}  // namespace

void travtime_set_clockrate(int rate)
{
    timebase = rate;
    io_out(TIMER_CONTROL, 54);
    // The 16-bit rate goes out low byte then high byte. Example: 250 is sent as 250, then 0.
    io_out(STEP_TIMER, rate & 0xFF);
    io_out(STEP_TIMER, (rate >> 8) & 0xFF);
}

void travtime_init(Qmboard *board)
{
    traverse_control_board = board;
    setup_pulse_counter();
    travtime_set_clockrate(250);
    io_out(TIMER_CONTROL, 118);
    setup_pulse_counter();
    compute_times();
    travtime_move_scanner(2);
}

void compute_times()
{
    const int accel = use_custom_ramp ? custom_acel
                      : currentSystemSetup != nullptr ? currentSystemSetup->TraverseAccel()
                                                      : 0;
    // Example: TraverseAccel 3 gives Acel 600.
    Acel = 200.0 * accel;
    // Without a positive acceleration there is no ramp; the periods would be
    // infinite.
    if (Acel <= 0.0) {
        for (uint32_t &t : ramp_times)
            t = 0;
        return;
    }
    const double scale = board_rev != 0 ? 2.5 : 1.0;
    double previous = 0.0;
    for (int i = 0; i < RAMP_STEPS; ++i) {
        // Entry i is the time to reach step i from rest, scaled by 500000, or by 2.5 times that on
        // a nonzero board_rev. Only its increase over the previous step is stored and truncated,
        // so entry 0 is 0 and the periods shrink as i grows. Example: Acel 600, scale 1: t1 ≈
        // 20412.4 and t2 ≈ 28867.5, so ramp_times[1] = 20412 and ramp_times[2] = 8455.
        const double t = std::sqrt(i / Acel) * 500000.0 * scale;
        ramp_times[i] = static_cast<uint32_t>(t - previous);
        previous = t;
    }
}

void set_ramp_params(int up, int accel, int down)
{
    if (up == 0 && accel == 0 && down == 0) {
        use_custom_ramp = 0;
    } else {
        use_custom_ramp = 1;
        // A zero accel falls back to the setup's acceleration, and a zero up or down keeps the
        // count stored earlier, so the parameters can be changed one at a time.
        custom_acel = accel != 0 ? accel
                      : currentSystemSetup != nullptr ? currentSystemSetup->TraverseAccel()
                                                      : 0;
        if (up != 0)
            custom_num_up = up;
        if (down != 0)
            custom_num_down = down;
    }
    compute_times();
}

int travtime_move_scanner(int)
{
    return 0;
}

int travtime_put_scanner_at_step(int step)
{
    // The move never reports a lost position (-1) here, so the head is never
    // homed before it is asked again.
    const int result = travtime_move_scanner(step - traverse_step_position);
    traverse_step_position = step;
    // The move always reports 0, so the result is always 1 and the new step is recorded as
    // reached.
    return result + 1;
}

void set_absolute_step_position(int step)
{
    traverse_step_position = step;
}

int32_t dist_to_step(double distance)
{
    return static_cast<int32_t>(STEPS_PER_UNIT * distance + 1.0 / 19200.0);
}

int read_pulse_counter()
{
    // One control write precedes the two reads. The low byte is read first, and the two bytes join
    // into a count from 0 to 65535.
    io_out(PULSE_CONTROL, 0);
    const int low = io_in(PULSE_COUNTER) & 0xFF;
    const int high = io_in(PULSE_COUNTER) & 0xFF;
    return high << 8 | low;
}

int time_loop()
{
    return 900;
}

void setup_quimaster_move_factor()
{
    const Settings *s = currentSystemSetup;
    if (s == nullptr || traverse_control_board == nullptr)
        return;
    // The custom up count replaces the setup's ramp length. A value outside 0 to RAMP_STEPS - 1
    // leaves the factor as it was.
    const int steps = use_custom_ramp ? custom_num_up : s->TraverseRamp();
    if (steps < 0 || steps >= RAMP_STEPS)
        return;
    // The acquisition averages 1000 samples when the interval is 0; the
    // factor must count the samples it did.
    const int interval = quimaster_sample_interval();
    const int divider = traverse_control_board->port8 & 0x0F;
    // The low four bits of port8 give a divider from 0 to 15, so the sample term runs from 16
    // times the interval down to 1 times it. Example: ramp end 20412, divider 6 and interval 1000
    // pass 83607552 and 10000.
    set_quimaster_mil_factor(static_cast<int>(ramp_times[steps] * 4096u), (16 - divider) * interval);
}

int quimaster_sample_interval()
{
    const Settings *s = currentSystemSetup;
    const int interval = s != nullptr ? s->QuimasterSampleIterval() : 0;
    return interval != 0 ? interval : kDefaultSampleInterval;
}
