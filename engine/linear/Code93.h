#pragma once

// Code 93: the character-framework hooks of symbology code 9. A character is
// nine modules in three bars and three spaces; it is read from its four
// edge-to-similar-edge widths, so uniform bar growth does not change it. The
// two modulo-47 check characters are verified and the full-ASCII shift pairs
// expanded; per element the nominal width, deviation and tolerance, per
// character the decodability and bar width gain are measured.

#include <cstdint>

// Raw character values of the last decoded symbol, start (47) to stop (48).
extern unsigned char c93_decode_data[64];
extern uint8_t c93_num_chars;
// Sum of the per-character bar width gains (hundredths of a module) and
// their count.
extern int c93_bwg_total;
extern int c93_bwg_num_chars;

// Installs slot 9.
int c93_install();
// Installs the Code 93 hooks in the framework.
void c93_activate();
void c93_init_scan();
// Accepts 6 n + 1 elements between the margins (n >= 5 characters).
int c93_post_margins(int found);
// The character value (0-48) whose first element is at p, or 255.
int char_c93(uint32_t *p);
// 47 for the start character (after the termination bar when the symbol is
// read backwards), else 0.
int c93_start(uint32_t *p);
// The stop value (47 or 48) at p, else 0.
int c93_stop(uint32_t *p, int count);
// 1 when both check characters agree and the full-ASCII data is valid, after
// the data string replaced the character values; else 0.
int c93_check(unsigned char *data, int count);
// Mean bar width gain per bar, percent of a module.
int c93_bwg(int unused);
// Module count (1-4) of element position (0-5) of a character value, 0 for a
// value above 48.
int extract_element(int position, int value);
// Report line of character i of c93_decode_data: its label and its six
// element widths (or deviations) in reading order, "*" before an element out
// of tolerance, "T" before one of two neighbours whose pair is more than 0.2
// module off; null past the last character.
char *format_c93_char_info(int i, int deviations);
