#pragma once

// Tilt of stacked and DataBar symbols measured with the two-dimensional edge
// toolkit, and the finder objects the linear drivers threshold a region with.

#include <cstdint>

struct TempEdgeInfo;

// Aperture diameter in pixels of the finder objects.
extern float aptdiam;
// 1 while a tilt measurement's decode pass runs (the decoders then add the
// points of their chosen characters); 1 in compute_process_done once a
// measurement finished.
extern int16_t compute_process;
extern int16_t compute_process_done;
// Points of tilt list 0: the finder's current edge line and its count.
extern TempEdgeInfo *tilt_line;
extern int pindex;
// Tilt list 1 (PDF417 stop patterns), null outside a PDF417 measurement; its
// count is its numpoints.
extern TempEdgeInfo *edgeinfo2;
// Reading direction of the first point of the measurement, -1 before any.
extern int scanDir;

// Adds the point (codeTop + a, codeLeft + b - 32) to tilt list 0 or 1 when
// its reading direction is the measurement's; the image threshold becomes the
// stored scan's. Other lists, and points beyond the line's capacity, are
// dropped.
void add_point_to_line(int list, int direction, float a, float b);
// Adds to tilt list `list` the edge at `edge` sixteenths of a sample along
// stored line `line`, read in `direction`: to its sixteenth, as the
// digitiser found it (whole samples leave the side of a short symbol off by
// up to a sample over its few lines, degrees of tilt), in the list's
// (row, column) order whichever way the lines run.
void add_edge_point(int list, int direction, int line, uint32_t edge);
// The preparation of a tilt measurement: finder objects armed, a fresh edge
// line as tilt list 0, no points; false when the finder objects cannot be
// had.
bool prepare_tilt_measurement();

// Arms (or creates) dvi and tdm for the region, makes it the image's inner
// area (a bound on or beyond the image edge moves one aperture inside),
// centres the finder on it and thresholds the image (ThreshBmp); returns the
// threshold, or 0 when the finder objects cannot be had.
int InitParams(int top, int bottom, int left, int right);
