#pragma once

// Grade letters and overall grades of a two-dimensional symbol, by the
// grading the settings select: ISO/IEC 15415, the direct-part-mark method
// (NewGrade), AIM with print growth, MIL-STD-130 and AS9132 dot-peen marks.
// They read the reported record and finder (set_dmx_verinfo, set_dmx), the
// active settings and the run's flags at the time they are called.
//
// Grade values are 0 F .. 4 A; letters 'A' .. 'D' and 'F', 'X' for a
// parameter without a grade. A better grade has the lower character code; the
// Data Matrix overall letter may also be the PASS code (below 'A') or the
// FAIL code (above 'F').

constexpr char DMX_PASS_CODE = 64;
constexpr char DMX_FAIL_CODE = 'G';

// Parameter types of dmx_letter_grade.
enum DmxParameter : unsigned {
    DMX_PARAM_SC = 3,
    DMX_PARAM_UEC = 10,
    DMX_PARAM_AN = 11,
    DMX_PARAM_GN = 12,
    DMX_PARAM_FIRST_TRANSITION = 13,
    DMX_PARAM_SECOND_TRANSITION = 14,
    DMX_PARAM_AVERAGE_PATTERN = 15,
    DMX_PARAM_TRANSITION_SLOT0 = 16,  // .. 23 slot 7
    DMX_PARAM_PRINT_GROWTH = 24,
    DMX_PARAM_MIN_REFLECTANCE = 25,
    DMX_PARAM_DECODE = 26,
};

// Letter of one parameter's value (units as the parameter's accessor gives
// them); 'X' for an unknown type.
char dmx_letter_grade(unsigned type, int value);
// Symbol contrast, percent.
int dmx_sc_value();
// Error-correction budget, capacity used by the corrected codewords, and the
// unused error correction in percent (never below 0).
int dmx_budget();
int dmx_used();
int dmx_uec_value();
// AIM print growth figure of the worse axis, at most 255.
unsigned char dmx_aimbwg();
// Minimum reflectance for direct-part-mark grading, percent; 100 when it
// cannot be computed.
int min_refl_value();
// Decode grade: 4 or 0.
int DPM_Decode();
// Fixed-pattern grade value of a finder define (1 .. 31); an unknown define
// prints a message and grades 0.
int dmx_finder_grade(unsigned define);
// 1 when the define counts in the overall grade of the symbol's layout.
int dmx_finder_does_grade_apply(unsigned define);
// Average fixed-pattern figure, 0 .. 40.
int dmx_ave_grade_calculator();
int dmx_ag_value();
int fpd_calculate_grade();
// Transition ratio of slot 0 .. 9 in percent; the first-ratio and the
// second-ratio tests' worst.
int dmx_trans_ratio(unsigned index);
int dmx_ltr();
int dmx_btr();
// More than one data region; exactly two.
int dmx_4q();
int dmx_rectsym();
// QR Code pattern grades: 0 fixed pattern damage, 1 .. 3 the finder patterns,
// 4 and 5 the timing patterns, 6 alignment, 7 version and 8 format
// information.
int qr_finder_grade(unsigned type);
// Overall letters by grading.
char dmx_iso_overall_letter();
char qr_iso_overall_letter();
char dmx_aim_overall_letter();
char dmx_mil130m_overall_letter();
char iaqg_overall_letter();
// MIL-STD-130 outcome: 0 fail, 1 pass, 2 the AS9132 result decides.
int GetSpecforMIL130();
// The reported overall letter of a Data Matrix, the PASS or the FAIL code.
char dmx_overall_letter();
// 0, 1 the ISO grade leads, 2 the AS9132 grade leads.
int GetBestSpec();
// The grade by which the direct-part-mark re-decodes are compared.
int PartialDPM_OverallGrade();
// AS9132 report line 1 .. 9 into display_string.
void dot_peen_params(unsigned line);
// The application standard checked the data and failed it (a check that
// never ran fails nothing).
bool app_std_failed();
// The MIL-STD-130 presets of the settings and the record's limits.
int ShowDMXInfo(const void *unused);
