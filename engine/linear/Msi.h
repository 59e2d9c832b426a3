#pragma once

// MSI: the character-framework hooks of symbology code 11. Each digit is four
// bits, a wide bar and narrow space for a 1, a narrow bar and wide space for
// a 0, between a start pattern (wide bar, narrow space) and a stop pattern
// (narrow bar, wide space, narrow bar). Switched on by MsiEnable; whatever its
// value, the modulo-10 check doubles the digit next to the check digit and
// every second one leftwards.

#include <cstdint>

// Sums of the per-digit gains (percent) and narrow-bar-minus-narrow-space
// widths (tenths of a mil), and the digits they were taken from.
extern int MSI_bwg_total;
extern int MSI_bwg_num_chars;
extern int MSI_bwg_mil_total;

// Installs slot 11.
int MSI_install();
// Installs the MSI hooks in the framework.
void MSI_activate();
void MSI_init_scan();
// Accepts 8 n + 5 elements between the margins (n >= 5 digits).
int MSI_post_margins(int found);
// "*" when MSI is on and the end patterns give a reading direction, else 0.
int MSI_start(uint32_t *p);
// The digit whose first bar (in reading order) is at p, or 255 for no digit
// and for the bit patterns 10-15.
int char_MSI(uint32_t *p);
int MSI_stop(uint32_t *p, int count);
// 1 when the modulo-10 check over every digit holds.
int MSI_check(unsigned char *data, int count);
// kind 0: mean gain per digit in percent; else the mean narrow bar minus
// narrow space in tenths of a mil.
int MSI_bwg(int kind);
