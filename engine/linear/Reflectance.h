#pragma once

// Grey values against the calibrated black and white levels: the black level
// reads as 0 % reflectance, the white level as 100 %. Every reflectance
// figure of the graders, the reports and the calibration screens goes through
// these conversions.

#include <cstdint>

struct Qmboard;

// The levels in force, in grey units (0 and 4095 until a calibration or a
// driver sets them).
extern int full_black;
extern int full_white;
// Levels computed by callibrate and put in force by calc_full_range.
extern unsigned v0;
extern unsigned v1;
// Set by the direct-part-marking calibration: the measured levels are kept as
// they are instead of being extrapolated to 0 % and 100 %.
extern uint8_t doDPMCalibration;

// Reflectance in tenths of a percent, rounded: 0 below the black level, 1000
// above the white level, 9990 when the two levels are equal.
int ad_to_refl(int value);
// Grey value of a reflectance in tenths of a percent (integer divisions
// truncating towards zero).
int refl_to_ad(int reflectance);
// Grey value of a reflectance in whole percent, truncated.
int refl_to_a2d(int percent);
// Levels from a white and a black measurement of known reflectances (whole
// percent) into v0 and v1. Returns 1, or 0 with v0 and v1 unchanged when the
// two reflectances are equal (no line passes through them). The board is not
// used.
int callibrate(Qmboard *board, int whiteValue, int blackValue, int whiteReflectance, int blackReflectance);
// Puts v0 and v1 in force.
void calc_full_range(Qmboard *board);
void set_full_range(int black, int white);
