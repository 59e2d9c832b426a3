#pragma once

// Composite components and the symbols read with them: a component beside
// a DataBar or beside the linear part the linear road read, a CC-C over
// its linear part, and a MicroPDF417 or component read on its own.

#include <cstdint>

struct LinearExtent;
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
// The stretch of the lines a linear symbol's component may stand over: its
// bars and, beside them, a sixth of its width (a component stands at most
// a Code 128 character and its stop pattern beyond a short GS1-128).
void window_beside(const LinearExtent &e);
// The DataBar's composite region, found on the lines its extent was read
// on, moved onto the lines now stored: the lines on the side of its rows
// the component stands on (all of them when that side is not known).
void region_beside(const LinearExtent &read);
// The component just read stands where a DataBar's composite puts it,
// beside the decoded DataBar whose linkage flag announces it. (The
// DataBar's graded lines lie a tenth of a row inside its rows, a few
// modules, which the placement allows for.)
bool databar_joins_component(Quilmark *q);
// Codeword grading of a decoded MicroPDF417 or component.
void grade_component_codewords();
// A MicroPDF417 read on its own over all the lines; a composite's component
// read so (CC-A or CC-B) is taken only when takeComponent is set, and true
// is returned when one was left.
bool read_stand_alone_component(Quilmark *q, bool automatic, bool takeComponent);
// A composite whose component the searches above did not join: the linear
// road read a linear symbol that may be its linear part. Its component is
// searched for beside it, the way up the symbol was read, on lines stored
// along its bars' tilt and cut to its columns; the lines are walked from
// the symbol's edge outward, so that the rows found are those next to it.
// A component found there that stands where the composite type puts it
// joins the symbol; an EAN/UPC symbol (which carries no flag announcing a
// component) whose component's rows stand beside it but do not decode is no
// decode: read as a plain symbol, its component would be lost.
void read_component_beside_linear_part(Quilmark *q);
