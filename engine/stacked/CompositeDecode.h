#pragma once

#include <cstdint>

#include "engine/stacked/MultiScanStore.h"

// Composite and MicroPDF417 decoding over the stored scan lines.

// Side of the composite component: 1 above the linear component, 0 below,
// 255 not known.
extern unsigned char composite_on_top;
// Module size in camera pixels x 16, -1 when not measured.
extern int camera_pix_per_module;

// Line range of the last component pass (-1 none): a decode after it reads
// only these lines in camera mode.
extern int uPDFareaTop;
extern int uPDFareaBottom;
// The slope of the lines (scanSlope) the range was found on: lines stored
// again along another tilt are numbered afresh, and the range holds for
// none of them.
extern double uPDFareaSlope;

// The first and last edge (1/16 sample, as the line's edges) of each stored
// line the last decode pass read, 0 where the line held too few elements
// for a row. Over a tilted symbol they trace its sides: they give its tilt
// when its version never settled on the level lines.
extern int32_t firstEdgeOnLine[MAX_STORED_LINES];
extern int32_t lastEdgeOnLine[MAX_STORED_LINES];

// Pixels along a stored line from its first sample to an edge of it (1/16
// sample, as the line's edges) on a line of that many samples a pixel.
double edge_pixel_of(double edge, int samplesPerPixel);

// The stretch of every stored line (pixels along it) that the component's
// passes read, so that a symbol beside the one searched for gives them
// nothing; the whole line when first is negative. The passes read all the
// stored lines of the composite region again.
void set_component_window(double first, double last);
// The stored lines, first to last, beyond which the component's passes
// read none of the composite region while the lines stay stored along the
// slope they have now: those of the rows found beside a linear symbol. A
// layout gives the component every line beyond its linear part, over the
// rows of another composite beyond it, whose RAPs would enter the next
// layout's fit and whose codewords the next decode's votes.
void set_component_lines(int first, int last);
// The current stored line cut to the window: its edges outside it are
// moved onto it, leaving the elements outside without width.
void window_current_line(int line);

// A walk over the stored lines (cut to the window) looking for a
// component's rows beside a linear symbol, from line `from` in steps of
// `step`. A line reads a row the way `direction` gives (ROW_FORWARD or
// ROW_REVERSED; any way when it is 0); with `repeat` set, only while the
// row's RAPs have not read the same over more than `repeat` lines: a
// component's rows are two modules high, while a linear symbol's bars may
// read as one RAP beside a codeword on every line that crosses them, and
// none of such a run's lines reads a row.
struct RowsWalk {
    int from;
    int step;
    int reach;
    int gap;
    int least;
    int limit;
    int32_t direction;
    int repeat;
};
// True when at least `least` lines read a row, the first of them among the
// first `reach` lines, and then *end is the last line before more than
// `gap` lines in a row read none (at most `limit` lines from `from`).
// Leaves the version search and the votes to be started afresh.
bool rows_beside(const RowsWalk &w, int *end);
// Whether the rows the walk finds (rows_beside) read a component whole,
// taken as the composite region: the layout then placed it
// (image_cca_verify) for locate_component.
bool component_read_beside(const RowsWalk &w);
// Decodes stored line `line`, cut to the window, as a line across a
// component's rows: its row records stay in rowData (rdNdx of them), its
// edges in run_count, until the next line is decoded.
void decode_component_line(int line);

// The stored lines the component may lie on: all for a stand-alone
// component, else the composite region, within the component's lines
// (set_component_lines).
void composite_line_range(int *firstLine, int *lastLine);
// Unused error correction in percent, rounded, of a symbol with ecc check
// codewords (two of them kept for detection).
int unused_error_correction(int ecc, int erasures, int errors);

// An EAN/UPC read with its component standing beside it (ean_upc_component)
// that was not read joining it.
extern uint8_t ean_upc_component_unread;
// A linear symbol of that symbology read announces a component: a DataBar
// by its linkage flag, a Code 128 by its link character, an EAN/UPC (which
// carries no flag) by its component seen beside it. Read without
// its component, it is a failed composite. Other symbologies, a component
// among them, announce none.
bool component_announced(int symbology);

// Clears the codeword buffers of the composite decoder and what announced a
// component (Code 128 link, EAN/UPC component rows) before a verification.
void InitCWbuffs();

// Install slots 17 (composite component) and 16 (MicroPDF417) of the
// symbology table.
int cca_install();
// The component's symbology hooks: RAP bar-width gain, quiet-zone grade and
// size.
int cca_bwg(int flag);
int cca_qz(int type);
int cca_qz_size(int type);
int updf_install();
// The last PDF417/MicroPDF417 decode began with a CC-B or a CC-C indicator.
int ccb_found();
int ccc_found();
// The second codeword is the CC-C indicator.
int ccc_check();
