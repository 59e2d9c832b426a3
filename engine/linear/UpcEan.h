#pragma once

// UPC-A, EAN-13, EAN-8 and UPC-E: the main hooks of symbology codes 1-4, the
// character decoder shared by them and by the 2- and 5-digit add-ons, the
// guard and check-digit tests, and what grading and reports read of a decode.
// Widths are the current scan's load_buf; w[k] below is element k counted
// from qmglobal_left, R[k] from qmglobal_right.

#include <cstdint>

// Width of the last character decoded; decodability (percent) of the last
// character or guard test and of the last 1/7 or 2/8 disambiguation.
extern uint32_t last_sum;
extern uint32_t decodability;
extern uint32_t ambig_decodability;
// Lowest decodability of the decode pass (position in decodability_loc).
extern uint16_t scan_decodability;
// Parity pattern of the last decode (255 after EAN-8).
extern int8_t ean_parity;
// Decodabilities of one UPC-A/EAN-13 decode in scan order: guard, six
// characters, centre guard, six characters, guard.
extern uint32_t dec_values[20];
extern int dec_values_valid;
// The UPC-A form of the last UPC-E decode: 12 digits and a NUL.
extern char expanded[15];

// Main hooks: the characters decoded (0: none); also set num_chars.
int upc_main(uint32_t *buffer);
int ean8_main(uint32_t *buffer);
int upce_main(uint32_t *buffer);
// The digit ("0"-"9", bit 7 set for a left-half character of odd parity)
// of the character at element_ptr, whose pair sums start at pair_ptr; 255
// when the widths match none. kind 1 measures from the right end.
int upc_char_decode(const uint32_t *pair_ptr, const uint32_t *element_ptr, int kind);
// Modules (2-5) of an edge-to-similar-edge measure against a character
// width by the character bins; 0 outside them.
int upc_modules(uint32_t measure, uint32_t width);
// The character of an ambiguous table entry by the bar total.
int disambig(int index, uint32_t bars, uint32_t width);
// Guard tests: 1 pass, 0 fail; each sets decodability.
int upc_left_gbar(const uint32_t *pair_ptr);
int upc_right_gbar(const uint32_t *pair_ptr);
int upc_incenter_gbar(const uint32_t *pair_ptr);
int upc_outcenter_gbar(const uint32_t *pair_ptr);
int upce_left_gbar(const uint32_t *pair_ptr);
// Modules from the first bar to the last of a symbol of that symbology
// code: 95 of UPC-A and EAN-13, 67 of EAN-8, 51 of UPC-E; 0 for others.
int ean_upc_modules(int symbology);
// The symbology code is UPC-A, UPC-E, EAN-8 or EAN-13.
bool is_ean_upc(int symbology);
// 1 when the n ASCII digits pass the modulo-10 check (n = 0 passes).
int upc_check(const char *text, int n);
// UPC-E check digit of a parity byte, 255 for none.
int upce_cd(int parity);
// Expands six UPC-E digits and the check digit into expanded.
void upce_decompress(const char *text);
// Per-position decodabilities for reports: -3 clears, -2 sets validity,
// other negatives give it; 0-14 the value in symbol order.
int show_upc_dec(int index);

// Installs slots 1 (UPC-A), 2 (UPC-E), 3 (EAN-8) and 4 (EAN-13).
int upc_install();
int upce_install();
int ean8_install();
int ean13_install();

// Add-on of the current symbol (2 or 5, 0 none), the element count of the
// add-on being tried and of the one appended to this scan (0 none).
extern int supp_status;
extern int suplen;
extern int scan_addon_elements;
// After a UPC/EAN decode of count characters: non-zero when an add-on was
// appended.
int try_upc_supp(int count);
int try_supp_type(int length);

int upc_decodability();
int upc_decodability_char();
int upc_init_per_session(int unused);
int upc_post_session(int value);
// Quiet-zone grades: 4 pass, 0 fail (side 0 both, 1 left, 2 right of the
// scan).
int upc_qz(int side);
int ean13_qz(int side);
int upce_qz(int side);
int ean8_qz(int side);
// Quiet zone in modules plus one (side 1 the scan's left, 2 its right, 0
// the smaller), shown as graded.
int upc_qz_size(int side);
// Bar width gain: -1 the mean growth of a bar in tenths of a mil, else
// percent of the module.
int upca_bwg(int arg);
int upce_bwg(int arg);
int ean8_bwg(int arg);
// Nominal bar total in thirteenths of a module of the decoded digit at the
// 0-based symbol position, by its number set.
int black_mils(int digit, int position);
// Element-width report lines; bytes written.
int upc_element_report(char *buffer, int capacity, int digits);
int ean8_element_report(char *buffer, int capacity, int digits);
int ean13_element_report(char *buffer, int capacity, int digits);
int upce_element_report(char *buffer, int capacity, int digits);
// Nominal width in thirteenths of a module of element index (0-3) of digit
// in number set A (odd non-zero) or B.
int upc_el_width(int digit, int odd, int reference, int index);
// Magnification of the decoded symbol in percent.
int get_mag_percentage();
