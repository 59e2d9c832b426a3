#pragma once

#include <cstdint>

struct Qmboard;

// The stepper-motor traverse of the older laser instruments. It is never
// present here: the start-up initialises the layer (port writes go nowhere)
// and the step position is kept as bookkeeping; no move or homing runs.

constexpr int RAMP_STEPS = 1000;
constexpr int STEPS_PER_UNIT = 9600;

extern uint32_t ramp_times[RAMP_STEPS];
extern int use_custom_ramp;
extern int custom_num_up;
extern int custom_num_down;
extern int custom_acel;
extern double Acel;
extern int traverse_step_position;
extern Qmboard *traverse_control_board;
extern int timebase;

void travtime_init(Qmboard *board);
void travtime_set_clockrate(int rate);
// Step periods of a constant-acceleration start: ramp_times[i] is the time
// between step i-1 and step i.
void compute_times();
// All three 0 go back to the setup's ramp.
void set_ramp_params(int up, int accel, int down);
// Always 0: the traverse does not move.
int travtime_move_scanner(int steps);
int travtime_put_scanner_at_step(int step);
void set_absolute_step_position(int step);
// Steps of a traverse distance: the integer part of 9600 x + 1/19200.
int32_t dist_to_step(double distance);
// The pulse counter's 16-bit count of steps taken.
int read_pulse_counter();
// The settling pause between two port writes; it does not wait.
int time_loop();
// Hands the motorised scanner's mils per sample to the linear measures: the
// step period at the end of the ramp against the samples taken per step.
void setup_quimaster_move_factor();
// Samples of a motorised scan averaged into one stored sample: the setup's
// QuimasterSampleIterval, 1000 when it is 0.
int quimaster_sample_interval();
