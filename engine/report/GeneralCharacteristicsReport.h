#pragma once

// The general characteristics of a linear or stacked symbol, its traditional
// (pre-ISO) parameters and the drawing of one scan reflectance profile; also
// the traditional figures and the one pass/fail rule that the printed and
// the XML reports share.

#include <cstddef>

struct ANSI_Accum;
struct ANSI_Profile;

void print_general_info_report(ANSI_Accum *accum, int magnificationArg);
// Grade of section (row) i of the current accumulator as "%c(%d.%d)": its
// letter and its value from the grade in tenths; written into out.
const char *section_grade_text(char *out, size_t size, int section);
// General characteristics line type 0..5 into display_string (its address);
// null for any other type.
char *general_info_text_lines(int type, int magnificationArg);
void print_traditional_report(ANSI_Accum *accum);
// Traditional line 0 (tolerance) or 1 (elements out of tolerance); null for
// any other type.
char *trad_text_lines(int type);
// Draws the scan reflectance profile of a per-scan profile.
void print_srp(const ANSI_Profile *profile);

// Print contrast signal of an accumulator in tenths of a percent; 0 when Rl
// is 0.
int print_contrast_signal(const ANSI_Accum *accum);
// Rounded average module width of the traditional profile in tenths of a
// mil (absolute), and the rounded average wide-to-narrow ratio in tenths;
// 0 without a traditional profile or samples.
int trad_module_width();
// Aspect ratio of a decoded PDF417 (no composite) in tenths: its height over
// rows x the traditional module width; -1 when it does not apply.
int pdf_aspect_ratio();
int trad_average_ratio();
// "Nominal X Dim = " with a width in tenths of a mil, in micrometres (two
// decimals) in metric units, else in mils; label is the phrase to print.
void format_nominal_x(char *line, const char *label, int tenthsOfMil);

// Traditional figures of the selected traditional profile: the tolerance T
// (tenths of a mil), largest growth and reduction as fractions of T, the
// average deviation in percent of the nominal module, and the verdict: a
// width failure when an element grew by T or more or shrank by T or more, a
// PCS failure at 75.0 % or less.
struct TradVerdict {
    int tolerance;
    double growth;
    double reduction;
    long deviationPercent;
    int pcs;
    bool widthFailure;
    bool pcsFailure;
    bool pass;
};
// False when there is no traditional profile with tolerance samples.
bool traditional_verdict(const ANSI_Accum *accum, int symbology, TradVerdict *verdict);
// Traditional tolerance of codes 5..9 in tenths of a mil (0 without a
// profile).
int trad_tolerance_mils();
// Name of a composite component's compaction mode (0 general purpose, 2
// lot/expiry, 3 AI 90; 1 has none).
const char *compression_mode_name(int mode);
