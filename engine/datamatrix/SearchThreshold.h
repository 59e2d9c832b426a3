#pragma once

// The black/white threshold of the engine image (bmp) for the two-dimensional
// finders and the row-tilt measurement: from the grey extremes on circles
// around the search centre (or over the whole inner area) and, where the
// set-up asks for it, the histogram threshold of the search window.

// Global threshold of the camera plane found by the last ThreshBmp on it.
extern int image0_gl_thresh;

// radius: of the search disc in pixels (the finder's slineOffset). Sets the
// image's threshold, the finder's search centre and localThresh, gtmax,
// gtmin, gthresh, diameter and dvi's finder threshold; returns the threshold.
int ThreshBmp(float radius);
