#pragma once

// The printed report of a linear symbol, and the ISO/IEC 15416 parameter lines
// that the printed report, the serial output and the XML report share.

#include <cstddef>

struct Quilmark;
struct ANSI_Accum;
struct ANSI_Profile;

// Report of the current accumulator's symbol.
void print_linear_report(Quilmark *record);
// The symbol part: symbology, data, overall grade, averages and warnings.
void print_ansi_report(Quilmark *record);
// Results record of the current accumulator's symbol: its names, and its
// data unless data is null (then the data already filed is kept).
void file_symbol_results(Quilmark *record, const char *data);
// The laser emulation line of the settings' laser simulation mode.
void print_laser_emulation_line();
// Average parameter line type 0..8 of the current accumulator into
// display_string (its address), filling the results slots; null for any
// other type.
char *ansi_results_text_lines(int type);

// Letter of a numeric grade: 3.5 and up 'A', 2.5 'B', 1.5 'C', 0.5 'D', else
// 'F'.
char NumToLetter(float grade);
// Value of a grade letter: 'A' 4 .. 'D' 1, anything else 0.
int letter_to_value(char letter);
// A text into a fixed field of size bytes, cut to fit; a results slot
// "%c (%ld%%)".
void put_text(char *field, size_t size, const char *text);
void set_slot(char *slot, char letter, long value);
// Pass letter and continuous pass grade (tenths) of the settings' pass grade;
// 'C' and 15 when none is set.
char linear_pass_letter();
int linear_pass_cgrade();
// A UPC/EAN symbol whose required add-on was not found.
bool linear_addon_missing(const Quilmark *record, int symbology);
// Number of committed scans of an accumulator, and of those that decoded.
int linear_scan_count(const ANSI_Accum *accum);
int linear_decoded_scan_count(const ANSI_Accum *accum);
// Per-scan profile s of an accumulator, or null past its committed scans.
ANSI_Profile *linear_scan_profile(const ANSI_Accum *accum, int s);
// Smallest quiet zone (modules) of the scans the averages were taken over;
// where the zone grades A, of those of them whose zones passed.
int linear_min_quiet_zone(const ANSI_Accum *accum);

// Element count of the best undecoded scan (the no-decode record's scan).
int linear_undecoded_element_count(const ANSI_Accum *accum);

// Shared shaping of the parameter lines: Rl/Rd value and letter; a
// "%3d/%-3d" pair written into columns 8 to 14 (a second number of 100 or
// more moves column 15 to 16); the quiet-zone value columns;
// the "      Pass"/"      Fail" verdict from the mark column, with the '%'
// at column 13 for the percentage lines.
int rl_rd_value(int rl, int rd, char *letter);
void put_pair_columns(char *line, int first, int second);
void put_quiet_zone_columns(char *line, int value, int symbology);
void put_verdict(char *line, int markColumn, int type);
// The parameter line types whose value is a percentage: SC, MinEC, MOD,
// defects and decodability.
bool linear_percent_line(int type);
