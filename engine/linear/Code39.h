#pragma once

// Code 39: the character-framework hooks of symbology code 5, with the TLC39
// link (a "T" character one gap after the stop), the per-character ratio,
// decodability and bar width gain, the traditional element measurements and
// the quiet-zone grade by the measured nominal module.

#include <cstdint>

// Sum of the per-character bar width gains of the scan; mean of the
// per-character wide-to-narrow ratios (tenths) once the stop is read.
extern int c39_bwg_total;
extern unsigned ave_ratio;
// The last character read was one of "$/+%", and its bar width gain.
extern int was_special;
extern int c39_char_bwg;
// A "T" was read one gap after the stop: in this scan, and in any scan of
// the current symbol (cleared for each new symbol).
extern uint8_t tlc39_scan;
extern uint8_t tlc39_symbol;
// Quiet zones of the scan in modules; -1 while not measured.
extern int c39__left_qz_size_on_this_scan;
extern int c39__right_qz_size_on_this_scan;

// Installs slot 5.
int c39_install();
// Installs the Code 39 hooks in the framework.
void c39_activate();
void c39_init_scan();
int c39_post_margins(int found);
// The character whose first bar is at p, or 255.
int char_c39(uint32_t *p);
// '*' when a start character is at p (setting direct for a backwards read),
// else 0.
int c39_start(uint32_t *p);
// '*' (or 'T' appended forwards) when the symbol ends correctly, else 0;
// also computes the traditional measurements and looks for the TLC39 link.
int c39_stop(uint32_t *p, int count);
// Mean per-character bar width gain.
int c39_bwg(int unused);
// Quiet-zone grade by 9.5 nominal modules: 4 pass, 0 fail (side 0 both,
// 1 left, 2 right).
int c39_qz(int side);
// Quiet zone in modules: side 1 the scan's left, 2 its right, else the
// smaller.
int c39_qz_size(int side);
// Report line i of the element widths (or deviations) into display_string;
// null past the last line.
char *format_c39_char_info(int i, int deviations);
