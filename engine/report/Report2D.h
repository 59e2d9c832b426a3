#pragma once

// Builders shared by the two-dimensional and stacked symbol reports: the
// subscripted parameter lines of multi-region lists, the lighting name of the
// formal grade, the codeword matrix listing, the displayable form of decoded
// data and the printed module picture.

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
// The QR message without zero bytes (at most 199) in display_string.
char *FormatQRString();
// Prints the module picture of the decoded Data Matrix, QR Code or Aztec symbol.
void print_dmx_symbol();
// Draw one module and one error mark of the picture.
void paint_module(int column, int row);
void paint_x_module(int column, int row);
