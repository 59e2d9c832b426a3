#pragma once

// Finding Aztec bull's-eyes in a region of the image and measuring one:
// a ring-count map of the thresholded region, its peaks as ranked
// candidates, their vertical confirmation, and for one candidate at a time
// the centre, the axis lines, the module size and the polarity, into
// AztecSymbol. Regions run from top to bottom - 1 and left to right - 1.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"
#include "engine/aztec/AztecSymbol.h"

// Set when no edge record could be had for a side-line trace.
extern int16_t abort_flag;

// The ring-count map of the region into the black-image plane: the number
// of colour boundaries between a pixel and the top, left and right of the
// region, odd on dark pixels.
void LocateBullsEye(int top, int bottom, int left, int right);
// Peaks of the map rising and falling over at least three rings along the
// rows, ranked by ring count and then by plateau width.
void SearchBullsEyeCandidate(int top, int bottom, int left, int right);
// Removes candidate index; the later ones move up.
void remove_pat(int index);
// Keeps the candidates whose ring counts also fall by three rings up and
// down, at the first column of their plateau that shows it.
void CheckVerticalPatterns(int top, int bottom);
// Appends, ranked, the candidates of the last search whose counts one
// reversal of a ring breaks along the row or down the column (a module of
// the wrong colour in a ring, or a ring that took a smaller count on one
// side) and whose image shows rings crossed evenly; their number.
int SearchDamagedBullsEyes(int top, int bottom);
// Measures the next candidate as a bull's-eye of `rings` rings; 1 when one
// was built, 0 when none is left or the edge records ran out.
int CreateAztecPattern(int top, int bottom, int left, int right, int rings);
// The first point from start along dir (diagonally when straight is 0)
// whose thresholded value differs; (10000, 10000) past the window.
MyPoint StepTransition(MyPoint start, DIRECTION dir, uint16_t straight);
// Traces the edge met from start along dir into the finder's current edge
// record: 1 traced, 0 not, -1 no record.
int16_t FindBorderLine(MyPoint start, DIRECTION dir);
// 1 when the point lies in the image's search window.
int CheckIntPoints(MyPoint p);
int CheckPoints(MyFloatPoint p);
// 1 when the lines meet at a right angle within 5 degrees.
int CheckLinesPerp(const Aline *a, const Aline *b);
// The centre between the centre module's edges along both axes, or the
// symbol's centre when the two widths disagree.
MyFloatPoint VerifySymbolCenter(AZTEC_SYMBOL *symbol);
// Module size from the ring edges along both axes, -1 when the four
// measurements disagree.
float VerifyModuleSpace(AZTEC_SYMBOL *symbol, float rings);
