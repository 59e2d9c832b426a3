#pragma once

// The printed report of a Data Matrix symbol and its line builders, which the
// serial output and the XML entry share: general characteristics, quality
// parameters and the AIM parameters.

struct Quilmark;

// Set when the MIL-STD-130 grading found the aperture or the X dimension out
// of its range; read by the XML entry after the printed report.
extern short mil130AperOutOfRange;
extern short mil130XdimOutOfRange;

void print_dmx_report(Quilmark *record);
// Line type of the general characteristics (fixed_words: English labels,
// else the phrase table's); null past the last line or with no Data Matrix
// or QR Code decoded.
char *dmx_general_info_lines(int type, int spare, int fixed_words);
// Quality parameter line type, filling its results slot; null past the last.
char *dmx_grade_lines(int type);
// AIM parameter line type 0 to 4; null past the last.
char *dmx_aim_lines(int type);

// Shared with the XML entry: the MIL-STD-130 suffix chosen when a report
// starts (clearing the two out-of-range flags whenever a MIL-STD-130 grading
// applies), the tilt of a direct-part mark in whole degrees (0 when within
// 5 degrees or not graded so), the nominal X in tenths of a mil, and the
// reflectance of a grey level in tenths of a percent on the grading's scale
// (specular for specular or direct-part-mark grading).
const char *choose_mil130_suffix();
int dmx_tilt_degrees();
int dmx_x_tenths();
int dmx_reflectance_tenths(unsigned grey);

// General characteristics pieces shared with the QR Code report: a label in
// fixed English words or from the phrase table, and the print growth line
// of either axis.
const char *general_label(int fixed_words, int phrase, const char *words);
char *growth_line(bool horizontal, int fixed_words);

// Quality line builders shared with the QR Code report. The pass letter of
// the numeric lines: the MIL-STD-130 letter under a MIL-STD-130 grading, the
// pass grade's letter, or C.
char dmx_pass_letter();
// A numbered line with a percentage (the subscript may be empty).
void dmx_percent_line(int number, const char *subscript, const char *label, int value, char letter, char pass);
// A line whose value is a text (a grade with one decimal) in columns 10 to 12.
void dmx_text_value_line(int number, const char *label, const char *value, char letter, char pass);
// The symbol contrast line ("SC:", "CC:" with NewGrade) and its results slot.
void dmx_contrast_line(int number);
// The modulation ("MOD:", "CMOD:" with NewGrade) or reflectance margin line,
// subscripts a and b, and its results slot.
void dmx_mod_rm_line(int number, bool modulation);
