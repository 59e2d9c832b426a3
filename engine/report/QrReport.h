#pragma once

// The printed report of a QR Code or Micro QR symbol and its line builders,
// which the serial output and the XML entry share: quality parameters, the
// general characteristics of the report and the short list of the serial
// record.

struct Quilmark;

void print_qr_report(Quilmark *record);
// Quality parameter line type, filling its results slot; null past the last.
char *qr_grade_lines(int type);
// General characteristics line type of the report (fixed_words: English
// labels, else the phrase table's); null past the last.
char *qr_general_info_line(int type, int fixed_words);
// The short general characteristics list of the serial record; null past the
// last.
char *qr_general_char(int type);
// 1 for a quality line whose parameter does not apply to the symbol (URP,
// LLP, ALP or VIB graded 6).
int qr_line_not_applicable(int type);
// The pass value of a QR Code grade: the pass grade 1-4, the grade of the
// MIL-STD-130 pass letter for pass grade 5, else 0 (no pass grade).
int qr_pass_value();
// Nominal X dimension of the decoded symbol in tenths of a mil.
int qr_x_tenths();
