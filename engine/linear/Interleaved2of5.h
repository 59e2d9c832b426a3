#pragma once

// Interleaved 2 of 5: the character-framework hooks of symbology code 7. A
// pair of digits is ten elements, the first digit in the bars and the second
// in the spaces. Two classifiers, chosen by I25Alg bit 0: the five widest
// elements of each digit (with its own decodability), or a fixed threshold at
// 7/64 of the pair with the traditional element measurements. Also the bar
// width gain and the quiet-zone grade and size in narrow modules. Both
// classifiers hold the start and stop patterns to the threshold of the pair
// next to them.

#include <cstdint>

// Six narrow modules, the unit of the left and right quiet zones, measured
// on the start pattern of the last decode.
extern int left_narrow_unit6;
extern int right_narrow_unit6;
// Sum of the per-pair bar width gains of the scan.
extern int i25_bwg_total;

// Installs slot 7.
int i25_install();
// Installs the hooks of the classifier I25Alg selects in the framework.
void i25_activate();
void i25_init_scan();
// Accepts 10 n + 7 elements between the margins (after a second margin
// search when the first does not fit), requiring 2 n digits.
int i25_post_margins(int found);
// Chooses the reading direction from the end patterns; always 1.
int i25_start(uint32_t *p);
int i25_start_oldansi(uint32_t *p);
// One digit of the pair at p (the first call of a pair reads the elements
// p, p + 2, ... p + 8, the second the other five): the ASCII digit or 255.
int char_i25(uint32_t *p);
int char_i25_oldansi(uint32_t *p);
// Tests the end pattern after the last pair; 0 when it fails.
int i25_stop(uint32_t *p, int count);
// Tests the end pattern after the last pair and measures the traditional
// element deviations; 0 when the end pattern fails.
int i25_stop_oldansi(uint32_t *p, int count);
// End patterns against the threshold of the nearest pair: -1 fails, else the
// decodability (100 unless I25Alg bit 1 asks for the measured one).
int start_decodability(const uint32_t *p);
int stop_decodability(const uint32_t *p);
// Mean bar width gain of the pairs; 0 for any argument but 0.
int i25_bwg(int arg);
// Quiet zones of 9.5 narrow modules: 4 pass, 0 fail (side 0 both, 1 left,
// 2 right).
int i25_qz(int side);
// Quiet-zone size in narrow modules (side 1 left, 2 right, else the
// smaller), shown as graded.
int i25_qz_size(int side);
// Report line `line` of the element widths (or deviations, with tolerance
// or the traditional report): line 0 the start, 1..n the digits, n + 1 the
// stop; null past the last line. The third argument is not used.
char *format_i25_char_info(int line, int tolerance, int unused);
