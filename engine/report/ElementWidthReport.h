#pragma once

// Element width report text: the element size and deviation tables of a
// linear symbol, the element width summary, the width list of a symbol found
// but not decoded, and the UPC/EAN traditional tolerance.

struct Quilmark;
struct ANSI_Accum;
struct ANSI_Profile;
struct TradStats;

// 1 while the character element lines print deviations and add each one to
// the traditional statistics.
extern unsigned char doTradParams;
// 0 while element widths are produced, 1 while deviations are.
extern int dev;

// Runs the element lines of the current accumulator's symbology: print 1
// prints them with the summary, 0 only builds them. a and b go to the line
// builders.
void print_report_elements(Quilmark *record, int print, int a, int b);
void element_summary_report(Quilmark *record);
// Width list of an undecoded symbol's best scan.
void element_report(Quilmark *record);
// Adds the UPC/EAN traditional tolerance and nominal module width.
void CalculateUPCTols(int p, int a);
// The UPC/EAN guard and character widths of the measuring frame as text in
// buffer (up to end): count characters, the first half left of the centre
// guard. Character lines stop within 50 bytes of end. Returns the length
// written.
int general_element_report(char *buffer, const char *end, const char *characters, int count);

// Line builders: line 0 the heading, then one line per character; null
// after the last line.
char *c39_element_text_lines(int n);
char *cbar_element_text_lines(int n);
// x is not used; b goes to the Interleaved 2 of 5 formatter.
char *i25_element_text_lines(int n, int x, int b);
// b is not used.
char *c93_element_text_lines(int n, int b);
char *c128_element_text_lines(int n, int b);
// The UPC/EAN table of the current accumulator's code (1 to 4); b goes to
// the magnification text, which every call computes first.
char *upc_element_text_lines(int n, int b);

// The element line function of a symbology (shape shared by the XML
// section): fills display_string with line n and returns it, or null after
// the last line; null function for symbologies without element lines.
using ElementLineFunction = char *(*)(int n, int a, int b);
ElementLineFunction element_line_function(int symbology);

// The per-scan profile whose width statistics the summary shows: the first
// of the first ten scans with decoded data; null when none.
const ANSI_Profile *element_summary_profile(const ANSI_Accum *accum);
// Minimum (kind 1), rounded average (2) or maximum (3) of a width record; 0
// when it is empty or the kind is another value.
int element_summary_value(const TradStats &record, int kind);
// Deviations are left out for Interleaved 2 of 5 graded to GS1-ITF.
bool element_deviations_off(int symbology);
