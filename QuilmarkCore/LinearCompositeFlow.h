#pragma once

// Composite components and the symbols read with them: a component beside
// a DataBar or beside the linear part the linear road read, a CC-C over
// its linear part, and a MicroPDF417 or component read on its own.

#include <cstdint>

struct Quilmark;

// A decoded component of a composite (CC-A, its own versions; CC-B, a
// MicroPDF417 version whose first codeword is 920) or a MicroPDF417.
int32_t component_symbology();
// Grades a detected PDF417 in the current accumulator; one without rows is
// no detection.
void grade_pdf417(Quilmark *q);
// The linear part under a CC-C just read (over it upside down).
bool read_ccc_linear_part();
// Two CC-Cs one above the other read as one PDF417 over both, which stands
// over neither linear part. The lines are stored again down to each GS1-128
// the search saw upright, and the CC-C read over it there is taken with it:
// the lines of the topmost hold its CC-C alone. False, with the lines
// stored again whole and the PDF417 read over them, when none pairs so.
bool read_ccc_over_each_linear_part(Quilmark *q);
// The search for a decoded DataBar's component begins: over the DataBar's
// columns, on lines along the DataBar's tilt, or, where none was measured,
// along the side its bars trace (level lines that read a leaning
// component over all of them may cross its few rows so that they place it
// nowhere near its DataBar). Returns the side of the DataBar's rows its
// composite region lies on: 1 below, -1 above, 0 not known (the region
// holds all lines).
int start_databar_component_search(bool seek);
// Whether the lines now stored read the decoded DataBar's component: first
// over the rows found beside it, walking out from its edge, that read the
// way up a composite stands on that side (on either side where the side is
// not known), then over its composite region as it stands. Another symbol
// beyond those rows, a component of its own facing the DataBar, gives them
// nothing.
bool read_databar_component(int side);
// The lines stored again along the side the DataBar's bars trace, its
// composite region moved onto them; false, nothing done, when that side is
// square to the lines or was not measured.
bool store_along_databar_side(int side);
// The lines stored again along the composite's side, traced by the ends of
// the level lines the last decode pass read.
bool restore_along_composite_side();
// A DataBar's component that the lines along the DataBar's tilt (or its
// side's, or level) did not read. A component may lean otherwise than its
// DataBar, whose tilt lines that met its edges here and there may give
// wrong, and a stacked DataBar's two short rows lean a few degrees off
// their component. It is searched for on level lines, along its own RAP
// column where level lines read its version, and at last along the
// composite's side, traced by the level lines' ends over its rows. False,
// with the lines along that side or level, when none reads it.
bool find_databar_component(int side);
// The component just read stands where a DataBar's composite puts it,
// beside the decoded DataBar whose linkage flag announces it. (The
// DataBar's graded lines lie a tenth of a row inside its rows, a few
// modules, which the placement allows for.)
bool databar_joins_component(Quilmark *q);
// Codeword grading of a decoded MicroPDF417 or component.
void grade_component_codewords();
// A MicroPDF417 read on its own over all the lines; a composite's component
// read so (CC-A or CC-B) is taken only when takeComponent is set, and true
// is returned when one was left. sideSearched tells that the composite
// search, over the whole area, already read the level lines and the lines
// stored along the side their ends trace, and found nothing there: the level
// lines are stored again for the searches that follow, and nothing is read.
bool read_stand_alone_component(Quilmark *q, bool automatic, bool takeComponent, bool sideSearched = false);
// A composite whose component the searches above did not join: the linear
// road read a linear symbol that may be its linear part. Its component is
// searched for beside it, the way up the symbol was read, on lines stored
// along its bars' tilt and cut to its columns; the lines are walked from
// the symbol's edge outward, so that the rows found are those next to it.
// A component found there that stands where the composite type puts it
// joins the symbol; an EAN/UPC symbol (which carries no flag announcing a
// component) whose component's rows stand beside it but read no component
// joining it is a failed composite, as a DataBar or GS1-128 whose flag
// announces a component not found: read as a plain symbol, its component
// would be lost. Rows beside it that settle a version but do not stand as
// its component's leave it no decode.
void read_component_beside_linear_part(Quilmark *q);
