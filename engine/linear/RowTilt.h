#pragma once

// Tilt of stacked and DataBar symbols measured with the two-dimensional edge
// toolkit, and the finder objects the linear drivers threshold a region with.

// Aperture diameter in pixels of the finder objects.
extern float aptdiam;

// Arms (or creates) dvi and tdm for the region, makes it the image's inner
// area (a bound on or beyond the image edge moves one aperture inside),
// centres the finder on it and thresholds the image (ThreshBmp); returns the
// threshold, or 0 when the finder objects cannot be had.
int InitParams(int top, int bottom, int left, int right);
