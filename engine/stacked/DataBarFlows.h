#pragma once

#include <cstdint>

#include "engine/stacked/CompositePairing.h"

// GS1 DataBar flows over the stored scan lines: every line decoded and the
// symbology elected, then the rows of the symbol found among the lines and
// evenly spaced lines of each row graded.

// One DataBar item (a character segment, or a finder of an Expanded row):
// the first and last stored line where it decoded (-1 = none), whether it was
// seen on the line being graded, and the decodability of its last decode.
struct RssItem {
    int32_t first_line;
    int32_t last_line;
    int32_t found;
    int32_t decodability;
};

constexpr int RSS_ITEMS_LEN = 36;
extern RssItem rssItems[RSS_ITEMS_LEN];

// The items of one symbol row and, in the last slot, their count.
constexpr int ROW_LAYOUT_LEN = 33;
extern int rowLayout[ROW_LAYOUT_LEN];

// 1 when the GS1 DataBar symbol being verified is a stacked variant.
extern int stacked;
// Stored lines spanned by the DataBar rows, and the lines where a composite
// component may lie.
extern int rssFirstScan;
extern int rssLastScan;
extern int composite_region_start;
extern int composite_region_end;
// Where the symbol's bars stood on the lines its verification decoded,
// between the lines where its rows begin and end.
extern LinearExtent rssBars;

// Decodes every stored line as DataBar, Limited and Expanded and elects the
// symbology; 1 when any of the three decoded. During a tilt measurement the
// lines are read in the measuring verify mode with the code decoded before.
// When the lines read an Expanded symbol but for a row, they are stored
// again with the digitiser's range over the symbol's characters (which
// stays until end_rows_window) and decoded once more. A cancelled
// verification reads no line more and decodes nothing.
int image_rss_decode();
// The digitiser's range over an Expanded symbol's rows ends: the lines of
// other flows take the middle of the line again.
void end_rows_window();
// Finds the lines of each row of the decoded symbol and grades evenly spaced
// lines per row into the current accumulator; mult is the samples per pixel
// of the camera re-sampling (1, or 4 once the tilt was measured).
void image_rss_verify(int mult);
// Notes that the decoders saw the item on the current line.
void rss_register_item(int item);
// rowLayout for a row type: 0 a single-row DataBar, 1 its top and 2 its
// bottom row when stacked, 3 Limited, 4 + r row r of an Expanded symbol.
void setup_rss_row_contents(int type);
// The line range all items of rowLayout share: the largest first line and
// the smallest last line (0 and scan_count + 1 without items).
void find_row_scans(int *maxFirst, int *minLast);
// Image column of an element's trailing edge on the current line sampled at
// mult samples per pixel.
int element_column(int element, int mult);
// Height between two stored lines in mils.
int GetSymbolHeight(int lineA, int lineB);
