#pragma once

// Pharmacode: the character-framework hooks of symbology code 10. Two to
// sixteen bars, each narrow or wide, between equal spaces, found around the
// middle of the scan; the number is read in both directions at once and
// reported as the text "F:n R:m". Switched on by EnablePharma.

#include <cstdint>

// Sum of the per-bar gains and their count.
extern int PHARMA_bwg_total;
extern int PHARMA_bwg_num_chars;
// The number read in buffer order and mirrored.
extern long forward_value;
extern long reverse_value;

// Installs slot 10.
int PHARMA_install();
// Installs the Pharmacode hooks in the framework.
void PHARMA_activate();
void PHARMA_init_scan();
// The default margins: element 2 and the last even element less two.
int PHARMA_margins(uint32_t *buffer, unsigned multiple);
// Requires one character per bar between the margins (at least three bars).
int PHARMA_post_margins(int found);
// 1 when a Pharmacode lies around the middle of the scan; its quiet zones
// become the margins.
int pharma_search();
// 1 when the bars of the symbol found can be read (they then are from its
// first bar on), else 0.
int PHARMA_start(uint32_t *p);
// Reads the bar at p into both values; returns 1 or 2 for the mirrored bar.
int char_PHARMA(uint32_t *p);
// Writes the text of the two values; always 1.
int PHARMA_stop(uint32_t *p, int count);
// The least height of the bars of the symbol last decoded, in the units of
// the element widths: three times the mean space between them.
uint32_t pharma_least_bar_height();
int PHARMA_bwg(int unused);
// Quiet zones of four inner spaces: 4 pass, 0 fail (side 0 both, 1 left,
// 2 right).
int pharma_qz(int side);
// Quiet-zone size in multiples of the space next to it (side 1 left, 2
// right, else the smaller), shown as graded.
int pharma_qz_size(int side);
// True when the larger of a and b is less than 1.75 times the smaller.
bool similar_size(long a, long b);
// Pharmacode has no element report: always null.
const char *format_PHARMA_char_info();
