#pragma once

// Codabar: the character-framework hooks of symbology code 8. A character is
// four bars and three spaces, one or three bars wide, followed by a gap; the
// start and stop are the letters A-D, kept in the data as "a"-"d". The stop
// hook grades every character again against the symbol's mean narrow and
// wide widths and fills the traditional element measurements.

#include <cstdint>

// Sum of the per-character bar width gains of the scan (narrow bars against
// narrow spaces, percent), and the gain of the last character read.
extern int cbar_bwg_total;
extern int cbar_char_bwg;

// Installs slot 8.
int cbar_install();
// The main hook: the framework's loop, and when it reads nothing, again with
// the elements classed against the character width.
int cbar_main(uint32_t *buffer);
// Installs the Codabar hooks in the framework.
void cbar_activate();
void cbar_init_scan();
// Accepts 8 n - 1 elements between the margins (n >= 3 characters).
int cbar_post_margins(int found);
// The character whose first bar is at p (ASCII, start and stop letters in
// lower case when read in their own direction), or 255.
int char_cbar(uint32_t *p);
// The start letter "a"-"d" (setting direct for a symbol read from its stop),
// else 0.
int cbar_start(uint32_t *p);
// The stop letter "a"-"d" after the grading pass over every character, else 0.
int cbar_stop(uint32_t *p, int count);
// Mean per-character bar width gain.
int cbar_bwg(int unused);
// Report line of the element widths: line k the widths of character k; with
// tolerance or the traditional report the deviations, two lines per
// character. Null past the last line.
char *format_cbar_char_info(int line, int tolerance);
