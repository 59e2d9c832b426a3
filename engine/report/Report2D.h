#pragma once

// Builders shared by the two-dimensional and stacked symbol reports: the
// subscripted parameter lines of multi-region lists, the lighting name of the
// formal grade, the codeword matrix listing, the displayable form of decoded
// data and the printed module picture; and the pieces every two-dimensional
// symbology's report shares: grade and formal lines with their notes, the
// pass criterion, the quality parameter lines and their verdict columns, the
// general characteristics labels, the X dimension text, the codeword listing
// of eight to a line, the ASCII values and the detail pages of the results
// record.

#include <cstddef>

// Dots per module of the printed picture: 4 on printer type 2, else 10.
extern int pix_per_module;
// Largest symbol printed as a picture, modules a side.
constexpr int MAX_PRINTED_MODULES = 48;

// Letter line with a subscripted number into display_string; returns the
// length written by the grade step.
int print_subscript_letter_param(int number, const char *subscript, const char *label, int grade);
// Numeric parameter line with a subscripted number into buffer.
void print_subscript_param(char *buffer, const char *label, const char *subscript, int number, int value,
                           char letter, char pass_letter, int at);
// Lighting name (ISO/IEC 29158 notation) of a lighting code.
const char *GetDPMLighting(int code, const char *fallback);
// Next line of the stacked symbol's codeword matrix into display_string (more
// 0 restarts); null when the matrix is done. With indicators, the row
// indicator values go into left_text and right_text (12 bytes each).
char *codeword_text_lines(int more, int indicators, char *left_text, char *right_text);
// Displayable form of decoded data into buffer (buffer_len bytes, terminator
// included; -1: the buffer's current length); data_len -1: up to the NUL.
// Returns the length written.
int FormatStringToDisplay(char *buffer, const char *data, int buffer_len, int data_len);
// Widens the zero-terminated text to two bytes a character, a zero byte
// first, into buffer (twice its length); returns the bytes written.
int ConvertToJIS(char *buffer, const char *text);
// The QR message without zero bytes (at most 199) in display_string.
char *FormatQRString();
// Prints the module picture of the decoded Data Matrix, QR Code or Aztec symbol.
void print_dmx_symbol();
// Draw one module and one error mark of the picture.
void paint_module(int column, int row);
void paint_x_module(int column, int row);

// Bold and double height together.
void print_bold_tall(int on);
// A line of the print-quality page of the results record and its line end.
void file_print_quality_line(const char *text, const char *end);
// '%' into column 13 of a numeric parameter line.
void put_percent_column(char *line);
// "      Pass" or "      Fail" from column 18 by the line's pass mark.
void put_verdict_words(char *line);
// The symbol contrast line's verdict: the light and dark reflectances in
// whole percent as "(%d/%d)" at column 16, then Pass or Fail by the mark
// (with two blanks when the dark reflectance is below 11 %).
void put_contrast_verdict(char *line);
// The lighting of the formal grade, without its slash: the specular mode, or
// else the lighting name of the selected lights.
const char *formal_lighting_name();
// The formal grade "[DPM ]g.0/aa/wavelength" alone.
void formal_grade_form(char *out, size_t size, int grade, bool dpmPrefix);
// The formal grade "[DPM ]g.0/aa/wavelength" with the specular mode, or the
// lighting name when asked.
void formal_grade_line(char *out, size_t size, int grade, bool dpmPrefix, bool lighting);
// The notes after the formal grade: the automatic aperture that did not
// decode, and the HIBC minimum X dimension (x in tenths of a mil) when the
// application standard was checked.
void print_aperture_and_x_notes(int x);
// The pass criterion of a numeric pass grade 1-4: the PASS line when both
// grades reach it, else a FAIL line for each that does not.
void print_pass_criterion(int pass, bool isoPass, bool aimPass);
// "<label><separator>%d.%d mil" of x10 tenths of a mil, or its micrometres.
void format_x_dimension(char *out, size_t size, const char *label, const char *separator, int x10);

// The codewords printed under their heading (bold), eight to a line, a
// codeword marked when marks is set and it differs from the one read; with
// marks the line that explains the mark.
void print_codeword_listing(const char *heading, int count, const int *words, const int *read, bool marks);
// The data-detail page (the ASCII values, then the codewords under their
// heading, with the corrected ones marked and explained when marks is set)
// and the advanced-details page (the modulation values); each line is filed
// whole, and none after the first that does not fit.
void fill_detail_pages(const char *heading, int count, const int *words, const int *read, bool marks);
// "ASCII Values:" and the lines of the decoded bytes, printed.
void print_ascii_values();

// True under a MIL-STD-130 grading: pass grade 5 or a MIL-STD-130 variant.
bool mil130_grading();
// The reflectance of a grey level in tenths of a percent on the grading's
// scale (specular for specular or direct-part-mark grading).
int graded_reflectance_tenths(unsigned grey);

// The pass letter of the numeric quality lines: the MIL-STD-130 letter under
// a MIL-STD-130 grading, the pass grade's letter, or C.
char quality_pass_letter();
// A numbered quality line with a percentage (the subscript may be empty).
void percent_param_line(int number, const char *subscript, const char *label, int value, char letter, char pass);
// A quality line whose value is a text (a grade with one decimal) in columns
// 10 to 12.
void text_value_param_line(int number, const char *label, const char *value, char letter, char pass);
// The symbol contrast line ("SC:", "CC:" with NewGrade) and its results slot.
void symbol_contrast_line(int number);
// The modulation ("MOD:", "CMOD:" with NewGrade) or reflectance margin line,
// subscripts a and b, and its results slot.
void modulation_margin_line(int number, bool modulation);

// The overall ISO/IEC 15415 grade (ISO/IEC 29158 with NewGrade), bold and
// tall, and its formal line, printed and filed on the print-quality page.
void print_overall_iso_grade(char letter, int g);
// The axial non-uniformity line: tenths of a percent with one decimal in
// columns 9 to 12, '%' at 13; and its results slot.
void anu_param_line(int number, char pass);
// The fixed-pattern damage line, its grade with one decimal, and its slot.
void fpd_param_line(int number, int grade, char pass);

// General characteristics pieces: a label in fixed English words or from the
// phrase table, and the print growth line of either axis.
const char *general_label(int fixed_words, int phrase, const char *words);
char *growth_line(bool horizontal, int fixed_words);
