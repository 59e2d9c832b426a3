#pragma once

// Code 128 and GS1-128: the character-framework hooks of symbology code 6
// (start, stop in either direction and data characters read by their four
// edge-to-similar-edge distances, the modulo-103 check, code sets A, B and C
// with shifts and FNC1 to FNC4), the bar width gain, quiet-zone grade and
// size, and the encodation lines of the reports.

#include <cstdint>

// Symbol values: 0-102 data and function characters, the three starts, the
// stop, and the stop pattern seen backwards.
constexpr int C128_START_A = 103;
constexpr int C128_START_B = 104;
constexpr int C128_START_C = 105;
constexpr int C128_STOP = 106;
constexpr int C128_STOP_BACKWARDS = 107;
// Decoded-text bytes of the function characters.
constexpr unsigned char C128_FNC1 = 129;
constexpr unsigned char C128_FNC2 = 130;
constexpr unsigned char C128_FNC3 = 131;
constexpr unsigned char C128_FNC4 = 132;
// Room of the per-symbol buffers below: a symbol of more values is no
// decode. The serial form holds two bytes of each of the 63 values at most.
constexpr int C128_BUFFER_LEN = 64;
constexpr int C128_SERIAL_LEN = 2 * C128_BUFFER_LEN;

// Element widths in modules of value 0-107 (107: the stop's last six
// elements read backwards): kind 0-3 the first bar, first space, second bar
// and second space, 4 the third bar, 5 the third space; 0 above 107.
// Code 93 has a function of the same name: each lives in its symbology's
// namespace.
namespace code128 {
int extract_element(int kind, int value);
}
// Symbol value by the key of the four edge distances (255: none).
extern const uint8_t c128_lookup[256];

// The start character of the last decode (103-105) and the current and
// shifted-from code sets (1 = A, 3 = B, 2 = C; original 0 = none).
extern uint8_t c128_start_char_was;
extern uint8_t c128_char_set;
extern uint8_t c128_original_set;
// After a decode: the symbol values (start to stop) and their count, the
// serial form (text with code-set and function markers 129-136), two label
// letters per symbol position, an FNC4 waiting for its data character and
// the composite link flag (the data ends announcing a linked component;
// cleared only by the composite decoder's InitCWbuffs).
extern uint8_t c128_decode_data[C128_BUFFER_LEN];
extern uint8_t c128_num_chars;
extern uint8_t c128_serial_data[C128_SERIAL_LEN];
extern int c128_serial_num_chars;
extern char c128_lines[2][C128_BUFFER_LEN];
extern uint8_t c128_func4_loc;
extern uint8_t c128_link;
// Bar width gain sum and characters of the scan; an edge distance of the
// scan lay outside the middle of its module bin.
extern int c128_bwg_total;
extern int c128_bwg_num_chars;
extern int out_of_tol;
// The capsule-code variant and its type.
extern int do_tassimo;
extern int tassimo_type;

// Installs slot 6.
int c128_install();
// New-symbol and averaging hooks of the slot: each returns its argument.
int c128_init_per_session(int value);
int c128_post_session(int value);
// Sets the framework hooks of Code 128 before the code is tried.
void c128_activate();
// Per-symbol decode parameters, with the image inversion byte.
void initC128Params(int invert);
void c128_init_scan();
// Symbol value (0-107) of the six elements at p, or 255; reverse reads them
// right to left, record feeds the traditional measurements.
int single_char_c128(uint32_t *p, int reverse, int record);
// Character hook: the value at p (107 for the stop seen backwards), or 255.
int char_c128(uint32_t *p);
// 1 when a start character, or the stop read backwards, is at p.
int c128_start(uint32_t *p);
// The character ending the read (103-106), 0 otherwise.
int c128_stop(uint32_t *p, int count);
// 1 when the modulo-103 check passes; interprets the symbol.
int c128_check(unsigned char *values, int count);
// 1 when the elements between the margins make 6k + 1 with k >= 4.
int c128_post_margins(int found);
// Mean bar width gain of the scan's characters, percent of a module.
int c128_bwg(int unused);
// Quiet-zone grade by ten modules: 4 pass, 0 fail (side 0 both, 1 left,
// 2 right).
int c128_qz(int side);
// Quiet zone in modules (side 1 left, 2 right, else the smaller).
int c128_qz_size(int side);
// 1 when the symbol just decoded is GS1-128 (FNC1 first or second).
int c128_f1_ean128_format();

// The decode of a scan kept with its profile, and put back for the reports
// of the scan chosen for them (a profile without a Code 128 decode leaves
// the state as it is).
struct ANSI_Profile;
void c128_keep_decode(ANSI_Profile *profile);
void c128_restore_decode(const ANSI_Profile *profile);

// Report lines. The start letter "A", "B" or "C" of the last decode.
int GetC128StartChar();
void set_lines(int position, char first, char second);
// Row 0-6 of the encodation block of the text report; null past row 6.
const char *c128_character_text_lines(int row);
// Row of the encodation table of the XML report; null past the last value.
const char *c128_character_encodation(int position);
// Element widths (or deviations) of the symbol character at position; null
// past the last value.
const char *format_c128_char_info(int position, int tolerance);
