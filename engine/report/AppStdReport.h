#pragma once

// Application-standard, application-check and coupon sections of the
// printed report.

#include <cstddef>

struct Quilmark;

// Prints the application-standard section from the standards checker's
// results.
void CreateApplicationStandardReport();
// Prints the result lines of the application checks of the symbol's data.
void print_application_specification_report();
// Index 0 runs the application checks of the current symbol's data
// (non-zero); index n > 0 puts result line n - 1 into display_string and is
// 0 when there is none.
int application_report_lines(int index);
// The GS1 data format section of data (and of a composite's secondary data)
// for symbology code, printed, or sent as serial rows while a serial record
// is built; 1 when the data parsed without error.
int print_gs1_report(char *data, char *secondaryData, int code);
// Prints the coupon explanation when the decoded symbol is a coupon.
void print_coupon_report(Quilmark *record);
// True when the decoded symbol is a coupon: a UPC-A whose data begins with
// "5" or an EAN-13 whose data begins with "99", with eleven digits or more
// of main data.
bool decoded_symbol_is_coupon();
// Line index (0-5) of the coupon table of the decoded UPC-A or EAN-13 data
// into display_string, from the last eleven digits of its main data (an
// add-on's '+' and what follows left out); null after the last line and for
// main data shorter than eleven digits.
const char *upca_ean13_coupon_lines(int index);
// Where decoded data holds the FNC1 marker 0x81: 1 first, 2 second, else 0.
unsigned char fnc1_position(const char *data);
// UPC/EAN and DataBar data is GS1 data by nature; Interleaved 2 of 5 under
// GS1 check modes 2 and 4, and under mode 3 with 14 digits (ITF-14).
bool gs1_by_nature(int symbology, int mode, size_t dataLength);
// GS1-128 symbols have no coupon lines: always null.
const char *ean128_coupon_lines();
