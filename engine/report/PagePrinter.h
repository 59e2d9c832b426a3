#pragma once

// The page printer (printer type 5): report lines are collected in two columns
// of 55 lines and printed a whole page at a time. Also the legacy printer's
// error message.

constexpr int PAGE_ROWS = 55;
constexpr int PAGE_CELL = 41;

// Appends a line to the current column (at most 40 characters of it).
void page_print_text_line(const char *text);
// Prints the page with the printer type set to 1 for the time.
void page_printer_print_page();
// Empties the page and zeroes the counts, the column and the page number.
void page_printer_reset();
// Column (0 or 1) for the following lines.
void set_page_column(int column);
// Shows the printer error for a status on the character display.
void printer_error_handle(int status);
