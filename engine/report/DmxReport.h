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
// else the phrase table's), the QR Code report's when only a QR Code symbol
// is decoded; null past the last line or with neither decoded.
char *dmx_general_info_lines(int type, int spare, int fixed_words);
// Quality parameter line type, filling its results slot; null past the last.
char *dmx_grade_lines(int type);
// AIM parameter line type 0 to 4; null past the last.
char *dmx_aim_lines(int type);

// Shared with the XML entry: the MIL-STD-130 suffix chosen when a report
// starts (clearing the two out-of-range flags whenever a MIL-STD-130 grading
// applies), the tilt of a direct-part mark in whole degrees (0 when within
// 5 degrees or not graded so) and the nominal X in tenths of a mil.
const char *choose_mil130_suffix();
int dmx_tilt_degrees();
int dmx_x_tenths();
