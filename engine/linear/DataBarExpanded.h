#pragma once

#include <cstdint>

#include "engine/linear/DataBar.h"

// GS1 DataBar Expanded and Expanded Stacked (code 14): the characters read
// beside the finder patterns of each scan are voted per segment type over
// the scans; once the check character's count of segments is covered the
// segments are joined in the finder sequence's order, checked and decoded
// into GS1 element strings. Also the symbol geometry of the last good decode
// (segments, finders, rows) that the stacked-scan flows use.

// 1 after a good code-14 decode.
extern char decoded_rsse;
// Stored lines from the first decode of the symbol to the first line after
// it that did not decode (-1 = none); tilt points come only from this range.
extern int start_good_scan;
extern int end_good_scan;
// The character the tilt measurement follows (-1: the first one read) and
// its segment type; the measurement sets them before each pass.
extern int decChar;
extern int decCharType;
// Makes the character followed the symbol's character that the row pass
// saw on the most stored lines of the good range; none (-1) when no line
// of the range read one.
void choose_tilt_character();

// Decodes one scan of element widths: 0 not decoded, 1 decoded, 2 decoded
// with the linkage flag; out receives the element strings.
int dcd14E(const uint32_t *positions, int count, char *out);
int rss14e_main(uint32_t *widths);
// Grading hooks of slot 14: those of slot 12.
inline constexpr auto rss14e_decodability = rss14_decodability;
inline constexpr auto rss14e_decodability_char = rss14_decodability_char;
inline constexpr auto rss14e_bwg = rss14_bwg;
inline constexpr auto rss14e_qz = rss14_qz;
// Installs slot 14.
int rss14e_install();
// Empties the segment vote for a new symbol.
void init14E();
// True when the vote holds the check character but some segment of its
// symbol was read on no line: a row of a stacked symbol that no line
// digitised. from and to receive where the characters read stand on their
// lines (sixteenths of a sample).
bool rsse_rows_unread(int *from, int *to);
void save_good_rsse_decode();
void clear_decoded_rsse();
// The decoded text of the 12-bit segments of bits (count bits) for the
// encodation method type; 1, or 0 when the bits hold no valid data.
// fnc1Latches as for dcdBits.
int dcdEBits(const uint16_t *bits, int count, int type, char *out, bool fnc1Latches = true);

// Geometry of the last good decode.
int NumESegments();
// Finder k of the symbol's finder sequence (2 x value + 1 for the second
// form).
int FinderValue(int k);
// Item of the finder of segment a (24 + its finder code).
int FinderRSSType(int a);
// Segment type of segment a of the symbol (0 the check character).
int EIndexToType(int a);
int RowOfSegment(int item);
int NumERows();
// Rows of the items of the symbol from the lines on which they were seen.
void fillSegRows();
// rowLayout for Expanded row r.
void setup_RSSE_row(int row);
