#pragma once

// The report line buffer and the builders of its most common lines: numbered
// parameter lines with value, grade letter and pass mark, grade texts, the
// magnification and bar width gain texts, wrapped decoded data and small
// helpers. The same builders serve the printed report, the serial output and
// the XML report (xmlReport set: XML-safe text, nothing printed).

#include <cstdint>

struct Quilmark;

constexpr int DISPLAY_STRING_SIZE = 3000;
constexpr int TEXT_DISPLAY_STRING_SIZE = 181;
// Mark of a passing parameter; a failing one is marked 'X'.
constexpr char PASS_MARK = 0x05;

// One report line; every builder overwrites it from the start.
extern char display_string[DISPLAY_STRING_SIZE];
// Where two report texts are joined.
extern char text_display_string[TEXT_DISPLAY_STRING_SIZE];
// Grade letters by grade value: 0 F, 1 D, 2 C, 3 B, 4 A, 5 X, 6 '-'.
extern const char letter_grades[8];
// Two-letter names of the bytes 0 to 32 (66 letters).
extern const char control_char_letters[67];
// Marks beside a corrected and beside an erased codeword in codeword dumps.
extern char printer_err_char;
extern char printer_erase_char;

// Mode flags set by the writers around their output: printer text, legacy
// display text, serial record text, XML report text.
extern unsigned char print_flag;
extern unsigned char display_flag;
extern unsigned char send_flag;
extern unsigned char xmlReport;
// GS1 function character of the reported message: bit 0 in the first, bit 1
// in the second position.
extern unsigned char gs1FuncFlag;
// Write position of the wrap builder in display_string.
extern int wrap_buf_index;

// Parameter lines. pass is a letter 'A'-'F' (pass when letter is the same or
// better), or 1 pass, 2 not graded, 0 fail; at >= 0 adds " at %3d".
void print_param(char *buffer, const char *label, int number, int value, char letter, char pass, int at);
void print_param_cgrade(char *buffer, const char *label, int number, int value, int cgrade, int threshold,
                        int at);
void print_letter_param(int number, const char *label, int grade, int pass);
void add_DECODE_grade_line();
void add_MR_grade_line(int first, char pass);
// The same two lines under another number (the short parameter list).
void decode_grade_line(int number);
void mr_grade_line(int number, char pass);

// Grade texts, into display_string.
char *print_text_ansi_grade_from_num(int whole, int tenth);
char *print_text_ansi_grade(Quilmark *record);
float GetLinearNumericGrade(Quilmark *record);
char *na_string(const char *label, int kind);
int budget_to_level(int budget);

// Magnification of a UPC/EAN symbol in percent (text into display_string).
int mag_string(int plain);
// Bar width gain text, into display_string.
char *bwg_string(int absolute);

// Decoded data with readable names for unprintable bytes, wrapped at the
// settings' wrap length; count -1: up to the first NUL.
void wrap_print(const char *data, int count);
void wrap_put_one_char(int ch);
void wrap_flush_last_line();
// Free text wrapped at word boundaries, one printed line per piece.
void word_wrap_print(const char *text, int length);

// Copies with unprintable bytes replaced; the number of bytes written.
int make_printable_buffer(char *out, const char *data, int length);
int make_printable_string(char *out, const char *data, int length);
char dec2hex(int n);
char *itoa(int value, char *out, int base);
int CountChars(long n);
void CopyString(char *out, const char *in, int length);
void ReplaceCharacter(char *text, char from, char to);
unsigned ConvertToMetric(int n);
float ConvertToMetricFloat(float x);
int in_list(int k, const int *list, int n);
void setup_element_info(Quilmark *record);
void set_printer_special_chars();
void check_cbar_data(char *data);
