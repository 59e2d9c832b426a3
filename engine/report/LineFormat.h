#pragma once

// Formatting steps shared by the parameter line builders. Lines are
// DISPLAY_STRING_SIZE-byte buffers; every step cuts at the buffer's end.

// Letter of a grade value 0-6; 'X' outside that range.
char grade_letter(int grade);
// printf-style append to a zero-terminated line.
void appendf(char *line, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Pads a line with blanks to width characters.
void pad_line(char *line, int width);
// Head and value of a numbered parameter line: "%d%s.%-8s" (at < 0) or
// "%d%s.%4s", then three blanks for a negative value, "##" for a value above
// 99 after a label longer than 6 characters (else "%2d" at column 11), "###"
// for 1000 and more (appended, or at column 10 when hashesAtColumn) or "%3d"
// at column 10; then " at %3d" when at >= 0.
void param_line_head(char *line, int number, const char *subscript, const char *label, int value, int at,
                     bool hashesAtColumn);
// Pass mark of a line: a pass letter 'A'-'F' passes a letter that is the same
// or better; then 1 gives 0x05, 2 a blank, 0 'X'; any other value 0 (no mark).
int param_mark(char letter, char pass);
// Pass threshold of a letter line: the MIL-STD-130 letters (byte 233 for the
// labels "MOD:" and "RM:", else byte 232) under MIL-STD-130 grading, else
// pass, or 2 when pass is 0.
int letter_line_threshold(const char *label, int pass);
