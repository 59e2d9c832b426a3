#pragma once

#include <cstdint>

#include "engine/linear/DataBar.h"
#include "engine/linear/UpcEan.h"

// GS1 DataBar Limited (code 13): the whole symbol in one scan, a 26-module
// data character, an 18-module check character and another data character
// between the guards, read without a vote. Its module measure
// (rss14L_nominal) is declared with the report services.

// Module width of the last decode in tenths of a position unit.
extern int rss14L_nominal_sum;
// -1 before a decode; after one 41 + the symbol ends where a guard lies
// next to the characters (43 with both guards).
extern int rssL_edge_count;
// 1 after a good code-13 decode.
extern char decoded_rssl;

// Decodes one scan of element widths: 0 not decoded, 1 decoded, 2 decoded
// with the linkage flag; out receives "01" and the GTIN. A reading without
// its guards and two modules of light beyond them decodes once a line near
// it (curscan) has read it too, or once it is the symbol decoded.
int dcd14L(const uint32_t *positions, int count, char *out);
int rss14L_main(uint32_t *widths);
// Grading hooks of slot 13: those of slot 12.
inline constexpr auto rss14L_decodability = rss14_decodability;
inline constexpr auto rss14L_decodability_char = rss14_decodability_char;
inline constexpr auto rss14L_bwg = rss14_bwg;
inline constexpr auto rss14L_qz = rss14_qz;
// Installs slot 13.
int rss14L_install();
// The guard and quiet-zone check of a decoded Limited scan, which also
// refuses a reading made inside a UPC/EAN symbol: 4 pass, 0 fail.
int rssL_extra_decode_check();
// One UPC/EAN character of a four-element group beside the symbol, read
// outwards (kind 0 to the right, 1 to the left), and the settling of an
// ambiguous entry by the bar sum: those of the UPC/EAN decoder.
inline constexpr auto RSS_upc_char_check = upc_char_decode;
inline constexpr auto RSS_upc_disambig = disambig;
void save_good_rssl_decode(int left, int check, int right);
// Forgets the last decode and the readings waiting for another line.
void clear_decoded_rssl();
