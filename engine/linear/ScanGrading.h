#pragma once

// ISO/IEC 15416 grading of one scan: the scan reflectance profile of the
// digitised (and, when possible, decoded) scan is measured and graded for
// edge determination, Rmin, symbol contrast, minimum edge contrast,
// modulation, defects, decode, decodability and quiet zone into the current
// profile of the current accumulator. Also the grade scale the other graders
// share: letter grade values 0 F .. 4 A and continuous grades in tenths 0..40.

#include <cstdint>

// Parameter rows of grade_cutoffs.
constexpr int GRADE_PARAM_SC = 3;
constexpr int GRADE_PARAM_ECMIN = 4;
constexpr int GRADE_PARAM_MOD = 5;
constexpr int GRADE_PARAM_DEFECTS = 6;
constexpr int GRADE_PARAM_DECODABILITY = 8;
constexpr int GRADE_PARAM_ROWS = 10;
// Positions of the per-position defect profile.
constexpr int DEFECT_PROFILE_LEN = 1000;

// Per parameter the lower bounds of A, B, C, D and the floor of the
// continuous interpolation, in whole percent (defects negated).
extern const int grade_cutoffs[GRADE_PARAM_ROWS][5];

// Measurements of the scan being graded, in grey units: highest space
// maximum, lowest bar minimum, highest bar minimum, lowest space maximum,
// lowest edge contrast and largest element non-uniformity.
extern uint8_t scan_max_voltage;
extern uint8_t scan_min_voltage;
extern uint8_t scan_max_bar;
extern uint8_t scan_min_space;
extern uint8_t scan_min_edge_contrast;
extern uint8_t scan_max_defect;
// Lowest edge contrast of the profile as sampled, before the digitiser's
// modulation correction lifted narrow spaces and deepened narrow bars; the
// minimum edge contrast is graded on it.
extern uint8_t scan_min_uncorrected_edge_contrast;
// Element positions counted from the left margin space (0); -1 = none.
extern int worst_ec_element;
extern int worst_ec_element_width;
extern int worst_defect_element;
extern int scan_max_element;
extern int scan_min_element;
// Extremes of the two margin spaces, which take part in neither the defects
// nor the edge contrasts.
extern uint8_t left_margin_max;
extern uint8_t left_margin_min;
extern uint8_t right_margin_max;
extern uint8_t right_margin_min;
// Derived by grade_ansi: Rmin, Rmax and SC in grey units above black.
extern uint8_t scan_min_reflectance;
extern uint8_t scan_max_reflectance;
extern uint8_t scan_range;
// White level less black level of the scan being graded.
extern unsigned full_range;

// Per element position the summed non-uniformity of the decoded scans of the
// symbol and their count; the position with the largest sum; the summed
// ranges of the decoded scans and their count.
extern int defect_profile_sum[DEFECT_PROFILE_LEN];
extern int defect_profile_count[DEFECT_PROFILE_LEN];
extern int num_defect_profiles;
extern int defect_profile_max;
extern int defect_profile_loc;
extern int profile_range;
extern int range_count;

// Black and white levels of the next gradings.
void set_ansi_calibration(int black, int white);
// Every scan measurement above back to its empty value.
void reset_scan_measures();
// Grades the scan whose elements load_buf[first] (left margin space) ..
// load_buf[first + count - 1] (right margin space) are; decoded non-zero when
// the scan decoded. Returns grade_ansi's result, or 0 without grading for a
// count below 4 or even.
int analog(int first, int count, int decoded);
// Grades the measured scan into the current profile; returns decoded.
int8_t grade_ansi(int decoded);
// Continuous grade (0..40) of v in tenths of a percent for a parameter row;
// 0 above row 9.
int value_to_cgrade(int parameter, int v);
// Letter of v (whole percent) by the row's bounds of A..D.
char param_letter_grade(int parameter, int v);
char cgrade_to_letter(int cgrade);
// Defect percentage 100 d / sc rounded half up, moved off a band bound it
// only reaches by rounding; 0 when sc is 0 or negative.
int normalizedDefect(int d, int sc);
void clear_defect_profile();
