#pragma once

#include "engine/stacked/ComponentRows.h"

// Whether a two-dimensional component and a linear symbol of one frame form
// one composite symbol, where a component found in the stored lines stands,
// and the tilt of a linear symbol measured from where its bars begin on the
// lines that read it.
//
// A composite is printed as one symbol: the component stands directly over
// its linear part (under it when the frame shows the symbol upside down),
// joined to it by the separator pattern, on the columns its composite type
// fixes, and a DataBar linear part carries a flag that announces it. A MicroPDF417, or a component standing anywhere else (another
// composite's, beside, shifted, too far away), belongs to no linear symbol.

enum class ComponentKind { MicroPdf417, CcA, CcB };

// The two parts along the symbol's rows in modules, counted from the
// symbol's left whichever way up the frame shows it.
struct CompositePlacement {
    int linear;          // the linear symbol's symbology code
    bool stackedDataBar; // a DataBar Stacked: its component has two columns
    bool linked;         // its linkage flag (DataBar)
    ComponentKind component;
    int columns;         // the component's data columns
    double componentLeft;
    double componentRight;
    double linearLeft;   // the linear symbol's first bar
    double linearRight;  // its last bar
    // From the component's last row to the first line that read the linear
    // symbol, on the linear symbol's side.
    double gap;
};

bool component_joins(const CompositePlacement &p);
// The kind of the component or MicroPDF417 the last decode read.
ComponentKind decoded_component_kind();

// Where a component of one kind stands over a linear symbol on the stored
// lines: its left and right edge (pixels along a line, in the frame's
// order), a module in pixels, whether the frame shows it upside down (its
// rows right to left), and its rows' layout.
struct ComponentPlace {
    double left = 0.0;
    double right = 0.0;
    double module = 0.0;
    bool upsideDown = false;
    const RowLayout *row = nullptr;
};

// Where along the lines the composite type puts a component of that kind
// over an EAN/UPC whose bars the lines read from firstBar to lastBar
// (pixels, in the frame's order; module pixels a module), the component
// before its first line where the frame shows the symbol upside down. False
// for other linear symbols, whose component may stand at several places
// along them.
bool component_span(int linear, bool upsideDown, ComponentKind kind, double firstBar, double lastBar,
                    double module, ComponentPlace *place);
// The pixel along the line where that pattern of the place's rows begins
// in the frame's order; false where its rows hold none.
bool pattern_pixel(const ComponentPlace &c, RowPattern p, double *at);
// The data columns of the component the composite type puts over that
// linear symbol (of either kind), 0 for none.
int component_columns(int linear);

// A component the layout placed in the stored lines (image_cca_verify), as
// the frame shows it.
struct ComponentInFrame {
    ComponentKind kind;
    int columns;
    // Its rows read right to left: the symbol is upside down and its linear
    // part lies before its first line.
    bool upsideDown;
    // Its stored line nearest the linear part.
    int line;
    // Pixels along the line of its left and right edge, and of a module.
    double left;
    double right;
    double module;
    // Where along the line its edge line was read (its right RAP).
    double at;
};

// False when the layout found no line that reads the component's right
// RAP beside another.
bool locate_component(ComponentInFrame *c);

// A least-squares line through the positions (along the line, pixels) at
// which the bars of a symbol begin on successive lines: the symbol's side.
// The rows of a stacked symbol begin where each begins: each row is a group
// of its own, and the side is the one the row read on most lines traces.
struct SideFit {
    int n;
    // The current group's sums.
    int groupCount;
    double sumLine;
    double sumPosition;
    double sumLineLine;
    double sumLinePosition;
    double sumPositionPosition;
    // The largest finished group: its count and sums about its own means.
    int bestCount;
    double spreadLine;
    double spreadLinePosition;
    double spreadPosition;
    // The last point added.
    int lastLine;
    double lastPosition;
};

// Where a linear symbol stands on the stored lines that read it: its first
// and last line, its first and last bar on each (pixels along the line),
// the side its first bars trace, and the slope of the lines (scanSlope)
// that read it.
struct LinearExtent {
    int first_line;
    int last_line;
    double first_line_first_bar;
    double first_line_last_bar;
    double last_line_first_bar;
    double last_line_last_bar;
    SideFit side;
    double lines_slope;
};

// An empty extent on the lines now stored.
void clear_extent(LinearExtent *e);
// The extent moved onto the lines now stored, should they have been
// stored again along another tilt since it was read.
void onto_stored_lines(LinearExtent *e);
void add_extent_read(LinearExtent *e, int line, double firstBar, double lastBar);
// The reads that follow belong to the next row of the symbol.
void next_side_group(SideFit *f);
// Pixels along the line per line of the side; false with fewer than three
// points on distinct lines, and where the points stand as no straight side
// within a few degrees of square to the lines stands.
bool side_lean(const SideFit &f, double *lean);

// The placement of a linear symbol against a component located on the
// lines now stored. The symbol's reading nearest the component may lie up
// to lineSlack lines further from it than where its bars begin.
CompositePlacement placement_against(const ComponentInFrame &c, int linear, bool stackedDataBar, bool linked,
                                     const LinearExtent &e, int lineSlack);

// A linear symbol's bars on a line of those now stored: where the outer
// bars of one of its readings stand along that line (pixels, the one
// nearer the line's start first), carried there along the symbol's side;
// the pixels they move along from one line to the next; and the pixels
// along these lines of one along the reading's line, across the bars.
struct BarsOnLine {
    double firstBar;
    double lastBar;
    double lean;
    double scale;
};
// The bars of the extent's first line (its last line where `last`), read on
// lines of the extent's slope, carried onto stored line `line`.
BarsOnLine bars_on_stored_line(const LinearExtent &read, bool last, int line);

// Stores the lines again, with their reflectance peaks, square to the
// symbol's side (its bars), so that they run along its component's rows:
// true then, with a new symbol in the current accumulator. False, nothing
// done, when the side is square to the lines or was not measured.
bool store_along_side(const LinearExtent &e);
